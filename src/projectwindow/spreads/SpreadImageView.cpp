#include "SpreadImageView.h"

#include <ui/controls/SkinImages.h>

#include <QEvent>
#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>
#include <QtMath>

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

void SpreadImageView::hideSelection(bool hide)
{
    if (m_selectionHidden == hide)
        return;
    m_selectionHidden = hide;
    update();
}

void SpreadImageView::setOverlayColor(const QColor &color)
{
    if (m_overlayColor == color)
        return;
    m_overlayColor = color;
    update();
}

void SpreadImageView::setWarningIconAlignment(qint64 alignment)
{
    if (m_warningIconAlignment == alignment)
        return;
    m_warningIconAlignment = alignment;
    update();
}

void SpreadImageView::showWarningIcon(const QString &toolTip)
{
    m_warningIconShown = true;
    setToolTip(toolTip);
    update();
}

void SpreadImageView::hideWarningIcon()
{
    if (!m_warningIconShown && toolTip().isEmpty())
        return;
    m_warningIconShown = false;
    setToolTip(QString());
    update();
}

QRectF SpreadImageView::warningIconRect() const
{
    // The small icon on small frames, as the shared image view does.
    const double side = std::min(width(), height()) < 100 ? 14 : 22;
    constexpr double kMargin = 4;
    const double y = height() - side - kMargin;
    const double x = m_warningIconAlignment == kWarningIconBottomCentre
                         ? (width() - side) / 2
                         : width() - side - kMargin;
    return {x, y, side, side};
}

void SpreadImageView::updateImageNumberCaption(const QString &caption)
{
    if (m_imageNumberCaption == caption)
        return;
    m_imageNumberCaption = caption;
    update();
}

void SpreadImageView::setHiddenImageNumber(bool hidden)
{
    if (m_imageNumberHidden == hidden)
        return;
    m_imageNumberHidden = hidden;
    update();
}

bool SpreadImageView::event(QEvent *event)
{
    // The tool tip belongs to the icon; the view passes mouse events to its cell otherwise.
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        if (m_warningIconShown && warningIconRect().contains(help->pos()))
            QToolTip::showText(help->globalPos(), toolTip(), this);
        else
            QToolTip::hideText();
        return true;
    }
    return QWidget::event(event);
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
        // The element's tilt is in radians.
        painter.rotate(qRadiansToDegrees(m_parameters.rotateAngle));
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
    if (m_overlayColor.isValid() && m_overlayColor.alpha() > 0)
        painter.fillRect(bounds, m_overlayColor);
    if (m_selected && !m_selectionHidden) {
        painter.setPen(QPen(QColor(255, 210, 3), 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(bounds.adjusted(1, 1, -1, -1));
    }
    if (m_warningIconShown) {
        const QRectF icon = warningIconRect();
        const QPixmap picture = SkinImages::imageNamed(
            icon.width() < 20 ? QStringLiteral("small-warning-icon")
                              : QStringLiteral("warning-icon"),
            devicePixelRatioF());
        if (!picture.isNull())
            painter.drawPixmap(icon, picture, QRectF(picture.rect()));
        else
            painter.fillRect(icon, QColor(230, 160, 0));
    }
    if (!m_imageNumberHidden && !m_imageNumberCaption.isEmpty()) {
        QFont font = painter.font();
        font.setPixelSize(10);
        font.setBold(true);
        painter.setFont(font);
        const QRectF text = painter.boundingRect(bounds, Qt::AlignLeft | Qt::AlignTop,
                                                 m_imageNumberCaption)
                                .adjusted(-3, -1, 3, 1)
                                .translated(4, 4);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0, 0, 0, 150));
        painter.drawRoundedRect(text, 3, 3);
        painter.setPen(Qt::white);
        painter.drawText(text, Qt::AlignCenter, m_imageNumberCaption);
    }
}
