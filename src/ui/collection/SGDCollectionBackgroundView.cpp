/*
 * Keeps a column of dots worked out when the drop position changes and paints it on each repaint,
 * until the dots are removed or replaced.
 */
#include "SGDCollectionBackgroundView.h"

#include <QPainter>
#include <QPainterPath>

SGDCollectionBackgroundView::SGDCollectionBackgroundView(QWidget *parent) : QWidget(parent) {}

void SGDCollectionBackgroundView::drawDropIndictorsCountOnPoint(qint64 count, const QPointF &point)
{
    const qreal gaps = count < 1 ? 0 : 4.0 * qreal(count - 1);
    // The bottom of the column, counted upwards: with height 200, y 50 and 3 dots, 200 - 50 - (12
    // + 8) / 2 = 140, so the dots start at 140, 148 and 156, centred on 150.
    const qreal base = qreal(height()) - point.y() - (4.0 * qreal(count) + gaps) * 0.5;
    m_dropIndicators.clear();
    for (qint64 i = 0; i < count; ++i)
        m_dropIndicators.append(QRectF(point.x() + 4, base + 8.0 * qreal(i), 4, 4));
    update();
}

void SGDCollectionBackgroundView::removeDropIndicators()
{
    m_dropIndicators.clear();
    update();
}

void SGDCollectionBackgroundView::paintEvent(QPaintEvent *)
{
    if (m_dropIndicators.isEmpty())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(dropIndicatorColor());
    // Flips each dot back to downward y: at height 200 the one at 140 is drawn from 56.
    const qreal h = qreal(height());
    for (const QRectF &dot : std::as_const(m_dropIndicators)) {
        // The radius exceeds the side, so the platform drew each as a circle.
        painter.drawEllipse(QRectF(dot.x(), h - dot.y() - dot.height(), dot.width(), dot.height()));
    }
}
