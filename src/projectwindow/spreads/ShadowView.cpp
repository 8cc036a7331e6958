/*
 * Paints a filled shape with a soft shadow and keeps the result in a pixmap. A paint event asks
 * shadowPixmap for the picture, which calls paintShadow only when the look, size or pixel ratio
 * has changed or the pixmap was released, and then copies the exposed parts. The setters only
 * store a value and request a repaint; the comparison in shadowPixmap notices the change.
 */
#include "ShadowView.h"

#include "SpreadsGeometry.h"

#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>

#include <algorithm>
#include <cmath>

ShadowView::ShadowView(double shadowRadius, double shadowOpacity, const QColor &shadowColor,
                       QWidget *parent)
    : QWidget(parent)
    , m_shadowRadius(shadowRadius)
    , m_shadowOpacity(shadowOpacity)
    , m_shadowColor(shadowColor)
{
    // The view surrounds the cell it shades, so mouse events must pass through it to the widgets
    // below.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void ShadowView::setSourceRect(const QRectF &source)
{
    // The source is y-down; the frame grows 5 points around it and the tab's 8 points below.
    const double d = m_active ? 8 : 0;
    // A source at (10, 20) of 100 by 50 gives (5, 15) with 110 by 60, or 110 by 68 while active.
    setGeometry(QRectF(source.x() - 5, source.y() - 5, source.width() + 10,
                       source.height() + 10 + d)
                    .toRect());
    update();
}

void ShadowView::setDrawSelection(bool draw)
{
    if (m_drawSelection == draw)
        return;
    m_drawSelection = draw;
    update();
}

void ShadowView::setFillColor(const QColor &color)
{
    m_fillColor = color;
    update();
}

void ShadowView::setSelectionColor(const QColor &color)
{
    m_selectionColor = color;
    update();
}

QPixmap ShadowView::shadowPixmap(qreal devicePixelRatio)
{
    // Holds everything that can change the picture after construction. The shadow's radius,
    // opacity and colour are fixed by the constructor and need no place here; a new changeable
    // property must be added, or the old picture would stay.
    const CachedLook look{size(),
                          devicePixelRatio,
                          m_active,
                          m_drawSelection,
                          m_fillColor.rgba(),
                          m_selectionColor.rgba(),
                          m_selectionColor.isValid()};
    // After releaseShadowPixmap the look still matches, so the null check is what causes a new
    // drawing.
    if (look == m_cachedLook && !m_cachedPixmap.isNull())
        return m_cachedPixmap;
    m_cachedLook = look;
    m_cachedPixmap = QPixmap();
    if (size().isEmpty() || devicePixelRatio <= 0)
        return m_cachedPixmap;
    // The pixmap is allocated in device pixels: a view of 100 by 50 at ratio 2 needs 200 by 100.
    // Painting still uses widget units, because the ratio is set on the pixmap.
    QPixmap pixmap((QSizeF(size()) * devicePixelRatio).toSize());
    pixmap.setDevicePixelRatio(devicePixelRatio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    paintShadow(painter);
    // Painting must end before the pixmap is copied to the cache.
    painter.end();
    m_cachedPixmap = pixmap;
    return m_cachedPixmap;
}

void ShadowView::paintEvent(QPaintEvent *event)
{
    const QPixmap pixmap = shadowPixmap(devicePixelRatioF());
    if (pixmap.isNull())
        return;
    QPainter painter(this);
    const qreal ratio = pixmap.devicePixelRatio();
    // Only what is exposed: the page above hides most of the shape.
    for (const QRect &exposed : event->region()) {
        // The source rectangle is in the pixmap's own pixels, the target in widget units, hence
        // the multiplication.
        const QRectF source(exposed.x() * ratio, exposed.y() * ratio, exposed.width() * ratio,
                            exposed.height() * ratio);
        painter.drawPixmap(QRectF(exposed), pixmap, source);
    }
}

void ShadowView::paintShadow(QPainter &painter) const
{
    painter.setRenderHint(QPainter::Antialiasing);
    // The shapes are y-up; one flip turns them into the widget's coordinates.
    painter.translate(0, height());
    painter.scale(1, -1);
    const QRectF bounds(0, 0, width(), height());
    QPainterPath shape;
    shape.addPolygon(SpreadsGeometry::shadowShape(bounds, m_active));
    shape.closeSubpath();

    // The shadow is cast by the outline stroked 1.7 wide with round caps and joins, blurred
    // over the radius: a few widening passes of falling opacity.
    QPainterPathStroker stroker;
    stroker.setCapStyle(Qt::RoundCap);
    stroker.setJoinStyle(Qt::RoundJoin);
    // At least one pass, so a radius of 0 does not divide by zero. A radius of 3 gives 6 passes,
    // with widths from 7.7 down to 2.7.
    const int passes = std::max(1, int(std::ceil(m_shadowRadius * 2)));
    for (int pass = passes; pass >= 1; --pass) {
        stroker.setWidth(1.7 + 2.0 * m_shadowRadius * pass / passes);
        QColor color = m_shadowColor;
        // Each pass has the same alpha; where the strokes overlap, near the outline, it adds up to
        // a darker shadow. Opacity 0.4 with an opaque colour and 6 passes gives 0.1 each.
        color.setAlphaF(std::clamp(m_shadowOpacity * m_shadowColor.alphaF() / passes * 1.5, 0.0,
                                   1.0));
        painter.fillPath(stroker.createStroke(shape), color);
    }
    // Filled after the shadow, so an opaque fill hides the half of the strokes that lies inside
    // the shape.
    painter.fillPath(shape, m_fillColor);

    // The selection colour is invalid until it is set, and then no outline is drawn even if
    // selection is on.
    if (m_drawSelection && m_selectionColor.isValid()) {
        painter.setPen(QPen(m_selectionColor, 4));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(SpreadsGeometry::shadowSelectionRect(bounds, m_active));
    }
}
