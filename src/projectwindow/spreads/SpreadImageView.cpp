#include "SpreadImageView.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

SpreadImageView::SpreadImageView(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void SpreadImageView::updateFromUUID(const QString &uuid)
{
    if (uuid == m_uuid && (m_requested || uuid.isEmpty()))
        return;
    m_uuid = uuid;
    m_picture = QImage();
    m_requested = false;
    update();
}

void SpreadImageView::setParameters(const Parameters &parameters)
{
    m_parameters = parameters;
    update();
}

void SpreadImageView::setSelected(bool selected)
{
    if (m_selected == selected)
        return;
    m_selected = selected;
    update();
}

QRectF SpreadImageView::cropRect(const QSizeF &pictureSize, const QSizeF &frameSize, double zoom,
                                 const QPointF &offset, const QSizeF &parentSize)
{
    if (pictureSize.isEmpty() || frameSize.isEmpty())
        return {};
    const double fill = std::max(frameSize.width() / pictureSize.width(),
                                 frameSize.height() / pictureSize.height());
    const double scale = fill * (zoom > 0 ? zoom : 1.0);
    const QSizeF shown = pictureSize * scale;
    const double unit = parentSize.width() > 0 ? frameSize.width() / parentSize.width() : 0.0;
    return {(frameSize.width() - shown.width()) / 2 + offset.x() * unit,
            (frameSize.height() - shown.height()) / 2 + offset.y() * unit, shown.width(),
            shown.height()};
}

void SpreadImageView::paintEvent(QPaintEvent *)
{
    if (!m_requested && !m_uuid.isEmpty()) {
        m_requested = true;
        if (m_source)
            m_picture = m_source(m_uuid);
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF bounds(rect());
    painter.setClipRect(bounds);
    if (m_picture.isNull()) {
        painter.fillRect(bounds, QColor(220, 220, 220));
    } else {
        painter.save();
        painter.setOpacity(std::clamp(m_parameters.opacity, 0.0, 1.0));
        painter.translate(bounds.center());
        painter.rotate(m_parameters.rotateAngle);
        // Flip types: 1 horizontal, 2 vertical, 3 both.
        painter.scale((m_parameters.flipType & 1) ? -1 : 1, (m_parameters.flipType & 2) ? -1 : 1);
        painter.translate(-bounds.center());
        painter.drawImage(cropRect(m_picture.size(), bounds.size(), m_parameters.zoom,
                                   m_parameters.originOffset, m_parameters.parentFrame.size()),
                          m_picture);
        painter.restore();
    }
    if (m_parameters.strokeWidth > 0 && m_parameters.strokeColor.isValid()) {
        const double w = m_parameters.strokeWidth;
        painter.setPen(QPen(m_parameters.strokeColor, w));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(bounds.adjusted(w / 2, w / 2, -w / 2, -w / 2));
    }
    if (m_selected) {
        painter.setPen(QPen(QColor(255, 210, 3), 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(bounds.adjusted(1, 1, -1, -1));
    }
}
