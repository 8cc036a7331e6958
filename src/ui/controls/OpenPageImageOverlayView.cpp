/*
 * Renders a veil, an edge band, a thirds grid and guide lines into an image that paintEvent()
 * shows, or a placeholder text in their place. The grid is driven by showGrid() and by the pointer
 * entering or leaving, both subject to m_gridVisibility; in automatic mode a timer can end it.
 * Setters such as setInsideRect() and setGridVisibility() only store state, which shows at the
 * next repaint. Rectangles stay y-up until renderOverlay() flips them.
 */
#include "OpenPageImageOverlayView.h"

#include "ImageViewFrames.h"

#include <images/ImageLabel.h>

#include <QEnterEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>

#include <cmath>

namespace {

QColor overlayComponentColor(quint64 type)
{
    // A type without a colour of its own is drawn in red.
    return ImageLabel::colorForComponentType(type).value_or(QColor(Qt::red));
}

} // namespace

OpenPageImageOverlayView::OpenPageImageOverlayView(QWidget *parent)
    : QWidget(parent), m_hideTimer(new QTimer(this))
{
    // Lets the crop view beneath show through wherever the layer stays clear.
    setAttribute(Qt::WA_TranslucentBackground);
    setMouseTracking(true);
    m_hideTimer->setSingleShot(true);
    m_hideTimer->setInterval(kGridHideDelayMilliseconds);
    connect(m_hideTimer, &QTimer::timeout, this, &OpenPageImageOverlayView::hideGrid);
}

void OpenPageImageOverlayView::scheduleHide()
{
    // Starting a running timer restarts it, so the grid goes a full interval after the last call,
    // not the first.
    m_hideTimer->start();
}

void OpenPageImageOverlayView::showGrid(bool show, bool hideAfterDelay)
{
    // The wish is stored first and then overruled by the two fixed modes.
    m_showGrid = show;
    if (m_gridVisibility == GridAutomatic) {
        // Cancels a hide still pending from an earlier call; without hideAfterDelay the grid then
        // stays until something else hides it.
        m_hideTimer->stop();
        if (hideAfterDelay)
            scheduleHide();
    } else if (m_gridVisibility == GridAlwaysShown) {
        m_showGrid = true;
    } else if (m_gridVisibility == GridAlwaysHidden) {
        m_showGrid = false;
    }
    update();
}

void OpenPageImageOverlayView::hideGrid()
{
    m_showGrid = false;
    update();
}

void OpenPageImageOverlayView::setInsideRect(const QRectF &rect)
{
    m_insideRect = rect;
    // A frame ends the placeholder, as renderOverlay() draws one or the other.
    m_drawPlaceHolderString = false;
}

void OpenPageImageOverlayView::setGridVisibility(qint32 mode)
{
    // Going back to automatic leaves the grid as it is until the next showGrid() or pointer event.
    m_gridVisibility = mode;
    if (mode == GridAlwaysShown)
        m_showGrid = true;
    else if (mode == GridAlwaysHidden)
        m_showGrid = false;
}

void OpenPageImageOverlayView::drawPlaceholderText(const QString &text)
{
    m_placeholderString = text;
    m_drawPlaceHolderString = true;
}

void OpenPageImageOverlayView::enterEvent(QEnterEvent *event)
{
    QWidget::enterEvent(event);
    if (m_isMouseOverTheView)
        return;
    m_isMouseOverTheView = true;
    if (m_gridVisibility == GridAutomatic) {
        m_hideTimer->stop();
        m_showGrid = true;
    }
    // Needed in every mode, because the guide lines' colours depend on the pointer as well.
    update();
}

void OpenPageImageOverlayView::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    if (!m_isMouseOverTheView)
        return;
    m_isMouseOverTheView = false;
    if (m_gridVisibility == GridAutomatic) {
        m_hideTimer->stop();
        // The grid lingers for the timer's interval after the pointer has left.
        scheduleHide();
    }
    update();
}

QList<QRectF> OpenPageImageOverlayView::gridLineRects() const
{
    const QRectF &i = m_insideRect;
    if (!(i.width() > 0 && i.height() > 0) || m_drawPlaceHolderString)
        return {};
    // Thirds are measured on a rectangle 2 larger per side when there is a stroke, but counted
    // from one 4 larger. A stroked 300 x 200 rectangle at the origin gives steps of 101 and 68, so
    // vertical lines at 97 and 198 and horizontal ones at 64 and 132.
    const QRectF stroke = m_strokeColor.isValid() ? i.adjusted(-2, -2, 2, 2) : i;
    const double cw = std::round(float(stroke.width() / 3));
    const double ch = std::round(float(stroke.height() / 3));
    const QRectF g = i.adjusted(-4, -4, 4, 4);
    QList<QRectF> lines;
    for (int k = 1; k <= 2; ++k) {
        lines.append(QRectF(g.x() + k * cw, g.y(), 1, g.height()));
        lines.append(QRectF(g.x(), g.y() + k * ch, g.width(), 1));
    }
    return lines;
}

QList<QRectF> OpenPageImageOverlayView::lineRects(const LinePositions &p, const QSizeF &size)
{
    QList<QRectF> lines;
    const double w = size.width();
    const double h = size.height();
    // Each band lies on the outer side of its position: left = 10 covers 9 to 10, right = 90
    // covers 90 to 91, so the space between stays uncovered.
    if (p.left > 0)
        lines.append(QRectF(p.left - 1, 0, 1, h));
    if (p.top > 0)
        lines.append(QRectF(0, p.top, w, 1));
    if (p.right > 0)
        lines.append(QRectF(p.right, 0, 1, h));
    if (p.bottom > 0)
        lines.append(QRectF(0, p.bottom - 1, w, 1));
    if (p.insideLeft > 0)
        lines.append(QRectF(p.insideLeft - 1, 0, 1, h));
    if (p.insideRight > 0)
        lines.append(QRectF(p.insideRight, 0, 1, h));
    return lines;
}

QImage OpenPageImageOverlayView::renderOverlay(qreal devicePixelRatio) const
{
    const QSizeF size(width(), height());
    // Sized in device pixels, while the ratio set next lets the painter work in points: 200 x 100
    // at ratio 2 makes a 400 x 200 image.
    QImage layer((size * devicePixelRatio).toSize(), QImage::Format_ARGB32_Premultiplied);
    layer.setDevicePixelRatio(devicePixelRatio);
    layer.fill(Qt::transparent);
    QPainter painter(&layer);
    const double h = size.height();
    const auto qt = [h](const QRectF &up) { return ImageViewFrames::flipped(up, h); };
    if (m_drawPlaceHolderString) {
        QFont font = painter.font();
        font.setBold(true);
        font.setPixelSize(14);
        painter.setFont(font);
        const QFontMetricsF metrics(font);
        const double measured = metrics.horizontalAdvance(m_placeholderString);
        const double x = std::round(float((size.width() - measured) / 2));
        // Half of the text box's height of 20 below the middle, which centres it vertically.
        const double y = h / 2 - 10;
        painter.setPen(QColor::fromHsvF(0, 0, 0.7f, 1));
        painter.drawText(qt(QRectF(x, y, measured, 20)), Qt::AlignLeft | Qt::AlignVCenter,
                         m_placeholderString);
        return layer;
    }
    const QRectF &i = m_insideRect;
    // Without a frame the layer stays fully clear: neither veil nor guide lines are drawn.
    if (!(i.width() > 0 && i.height() > 0))
        return layer;
    // Plain fills replace what is beneath: a clear inside colour cuts the veil out.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    if (m_backgroundColor.isValid())
        painter.fillRect(QRectF(QPointF(0, 0), size), m_backgroundColor);
    if (m_insideColor.isValid())
        painter.fillRect(qt(i), m_insideColor);
    // Blending is needed again for the band and the grid, whose alpha of 128 would otherwise
    // replace the picture's veil instead of tinting it.
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    if (m_strokeColor.isValid()) {
        QPainterPath band;
        // Odd-even filling leaves the inner rectangle out, so only a ring 4 wide around the frame
        // is painted.
        band.setFillRule(Qt::OddEvenFill);
        band.addRect(qt(i.adjusted(-4, -4, 4, 4)));
        band.addRect(qt(i));
        painter.fillPath(band, m_strokeColor);
    }
    if (m_showGrid) {
        const QColor gridColor(236, 236, 236, 128);
        for (const QRectF &line : gridLineRects())
            painter.fillRect(qt(line), gridColor);
    }
    // Guide lines replace the pixels beneath, so their colour doesn't mix with veil or grid where
    // they cross.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    if (!m_hideBleedLines) {
        // The pointer's presence chooses the type number by which the colour is looked up.
        const QColor color = overlayComponentColor(m_isMouseOverTheView ? 3 : 4);
        for (const QRectF &line : lineRects(m_bleedPositions, size))
            painter.fillRect(qt(line), color);
    }
    if (!m_hideSafeZoneLines) {
        const QColor color = overlayComponentColor(m_isMouseOverTheView ? 6 : 7);
        for (const QRectF &line : lineRects(m_safeZonePositions, size))
            painter.fillRect(qt(line), color);
    }
    return layer;
}

void OpenPageImageOverlayView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // The layer is rendered anew at each repaint, at the screen's own resolution.
    painter.drawImage(QPointF(0, 0), renderOverlay(devicePixelRatioF()));
}
