/*
 * Calculates rectangles, hit areas and stacking values for the canvas from its arguments alone; no
 * function keeps state, so the order of calls does not matter. One group places the spread, the
 * scroll origin, the rulers and the palette, mostly on whole points through roundf. Another serves
 * painting: it cuts covered areas out of a fill and tells whether an exposed area touches an
 * outline. The palette functions form a pair that turns a stored place into a frame and back.
 */
#include "DVCanvasGeometry.h"

#include <foundation/Utilities.h>

#include <QRegion>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace DVCanvasGeometry {

double roundf(double value)
{
    return double(std::round(float(value)));
}

// QRectF::contains also accepts points on the far edges. Leaving those out here means that a point
// on the edge shared by two adjoining rectangles belongs to just one of them.
bool pointInRect(const QPointF &point, const QRectF &rect)
{
    return point.x() >= rect.left() && point.x() < rect.left() + rect.width()
           && point.y() >= rect.top() && point.y() < rect.top() + rect.height();
}

QRectF eventRect(const QRectF &spreadBounds, qint32 spreadPageSide, const QSizeF &scaledBleed,
                 bool includeBleed)
{
    QRectF rect = spreadBounds;
    const bool singlePage = spreadPageSide == 1 || spreadPageSide == 2;
    if (singlePage) {
        // setX moves the left edge and keeps the right one, which changes the width, so the width
        // has to be set afterwards. With bounds 800 wide, side 2 gives x 400 and width 400.
        rect.setX(spreadPageSide == 1 ? 0.0 : spreadBounds.width() / 2.0);
        rect.setWidth(spreadBounds.width() / 2.0);
    }
    if (!includeBleed)
        return rect;
    const double bw = scaledBleed.width();
    const double bh = scaledBleed.height();
    // The origin moves out by one bleed and the size grows by two (setX and setY would move
    // the near edge only, and the far edge would end a bleed too far out).
    rect.moveTop(rect.y() - bh);
    // A height of 600 with a bleed of 10 becomes 620, starting at -10.
    rect.setHeight(rect.height() + 2.0 * bh);
    if (singlePage) {
        rect.setWidth(rect.width() + bw);
    } else {
        rect.moveLeft(rect.x() - bw);
        rect.setWidth(rect.width() + 2.0 * bw);
    }
    return rect;
}

QList<QRectF> partsLeftUncovered(const QRectF &rect, const QList<QRectF> &covered,
                                 const QTransform &deviceTransform)
{
    const QTransform &t = deviceTransform;
    // A cover can only be cut out as upright rectangles when the transform neither turns, shears
    // nor mirrors. In the other cases the whole rectangle is returned, which costs some double
    // painting but leaves no hole. The negated comparisons also catch NaN.
    if (covered.isEmpty() || t.type() > QTransform::TxScale || !(t.m11() > 0.0) || !(t.m22() > 0.0)
        || rect.isEmpty())
        return {rect};
    // The limit of 1e7 keeps the conversions to int below in range.
    const QRectF device = t.mapRect(rect);
    if (!std::isfinite(device.left()) || !std::isfinite(device.right())
        || !std::isfinite(device.top()) || !std::isfinite(device.bottom())
        || std::max(std::abs(device.left()), std::abs(device.right())) > 1e7
        || std::max(std::abs(device.top()), std::abs(device.bottom())) > 1e7)
        return {rect};
    // Pieces meet on whole device pixels, where a fill's rounding puts both neighbours' edges;
    // the outer edges stay the rectangle's own, so they round as one fill of it does.
    const QRect outer(
        QPoint(int(std::floor(device.left())), int(std::floor(device.top()))),
        QPoint(int(std::ceil(device.right())) - 1, int(std::ceil(device.bottom())) - 1));
    // `outer` holds each pixel the rectangle touches, `inside` only those it covers fully. Device
    // edges 10.3 and 20.6 give pixels 10 to 20 for `outer` and 11 to 19 for `inside`. The -1 is
    // there because QRect's corner constructor takes the last pixel, not the edge after it.
    const QRect inside(
        QPoint(int(std::ceil(device.left())), int(std::ceil(device.top()))),
        QPoint(int(std::floor(device.right())) - 1, int(std::floor(device.bottom())) - 1));
    QRegion left(outer);
    for (const QRectF &area : covered) {
        const QRectF d = t.mapRect(area);
        if (!d.isValid() || !std::isfinite(d.left()) || !std::isfinite(d.top())
            || !std::isfinite(d.right()) || !std::isfinite(d.bottom()))
            continue;
        // A pixel to spare inside: the cover's own edges round as they may.
        const double l = std::max(std::ceil(d.left()) + 1.0, double(inside.left()));
        // A cover from 10.3 to 50.7 in device pixels yields l = 12 and r = 49, so pixels 12 to 48
        // are left out. Clamping to `inside` keeps partly covered border pixels in the fill; the
        // +1 turns QRect's last pixel into an edge.
        const double r = std::min(std::floor(d.right()) - 1.0, double(inside.right() + 1));
        const double u = std::max(std::ceil(d.top()) + 1.0, double(inside.top()));
        const double b = std::min(std::floor(d.bottom()) - 1.0, double(inside.bottom() + 1));
        // Covers too small to keep anything after the spare pixel are ignored.
        if (r > l && b > u)
            left -= QRect(int(l), int(u), int(r - l), int(b - u));
    }
    // With nothing cut out, the rectangle goes back unchanged instead of through the conversion to
    // pixels and back.
    if (left == QRegion(outer))
        return {rect};
    const auto toItemX = [&](int x) { return (double(x) - t.dx()) / t.m11(); };
    const auto toItemY = [&](int y) { return (double(y) - t.dy()) / t.m22(); };
    QList<QRectF> parts;
    // A region's rectangles do not overlap, so no pixel is filled twice. If the covers took
    // everything, the loop does not run and the empty result means nothing to fill.
    for (const QRect &part : left) {
        const int x1 = part.left();
        const int x2 = part.left() + part.width();
        const int y1 = part.top();
        const int y2 = part.top() + part.height();
        // Edges on the outer border take the rectangle's own coordinate, since the pixel edge was
        // rounded outwards and would enlarge the fill. Cut edges are mapped back: device 30 with
        // an offset of 10 and a scale of 2 is 10 in the item.
        const double itemLeft = x1 == outer.left() ? rect.left() : toItemX(x1);
        const double itemRight = x2 == outer.left() + outer.width() ? rect.right() : toItemX(x2);
        const double itemTop = y1 == outer.top() ? rect.top() : toItemY(y1);
        const double itemBottom = y2 == outer.top() + outer.height() ? rect.bottom() : toItemY(y2);
        parts.append(QRectF(QPointF(itemLeft, itemTop), QPointF(itemRight, itemBottom)));
    }
    return parts;
}

QRect wholePointsInside(const QRectF &rect)
{
    // The near edges round up and the far ones down: 0.4 to 5.7 becomes 1 to 5, a width of 4. A
    // rectangle holding no whole point ends with a size of 0 or less and gives a null QRect.
    const double left = std::ceil(rect.left());
    const double top = std::ceil(rect.top());
    const double width = std::floor(rect.right()) - left;
    const double height = std::floor(rect.bottom()) - top;
    // Canvas coordinates stay far inside an int; anything else (NaN, huge) is no area.
    constexpr double kLimit = 1e8;
    // Written as a negated "all in range", because comparisons with NaN are false and NaN so ends
    // up here too.
    if (!(width > 0.0 && height > 0.0 && std::abs(left) < kLimit && std::abs(top) < kLimit
          && width < kLimit && height < kLimit))
        return QRect();
    return QRect(int(left), int(top), int(width), int(height));
}

bool rectReachesOutline(const QRectF &exposed, const QRectF &outline)
{
    // Half the pen on either side of each edge, with a point to spare for the rounding.
    constexpr double kReach = 1.5;
    const QRectF outer = outline.adjusted(-kReach, -kReach, kReach, kReach);
    const QRectF inner = outline.adjusted(kReach, kReach, -kReach, -kReach);
    if (!exposed.intersects(outer))
        return false;
    // An exposed area wholly within `inner` touches no edge. An outline only 2 wide has no inner
    // part left, so whatever meets `outer` reaches it.
    return inner.isEmpty() || !inner.contains(exposed);
}

bool isSelectedFrameBackground(const QRectF &frame, double layoutHeight)
{
    // A start above the layout counts as 0, so in that case the height alone is compared with
    // layoutHeight. The 0.01 absorbs rounding in the template units.
    return frame.y() < 0.01
           && std::abs(std::max(frame.y(), 0.0) + frame.height() - layoutHeight) < 0.01;
}

QRectF visiblePartOfSpread(const QRectF &spreadFrame, const QRectF &visibleRect)
{
    QRectF part = spreadFrame;
    const double visibleRight = visibleRect.x() + visibleRect.width();
    const double visibleBottom = visibleRect.y() + visibleRect.height();
    // When the spread sticks out on both sides, the right edge is the one cut; vertically it is
    // the top. A spread from 0 to 500 seen through 100 to 400 keeps x 0 and becomes 400 wide.
    if (part.x() + part.width() > visibleRight) {
        part.setWidth(visibleRight - part.x());
    } else if (part.x() < visibleRect.x()) {
        const double cut = visibleRect.x() - part.x();
        part.moveLeft(visibleRect.x());
        part.setWidth(part.width() - cut);
    }
    if (part.y() < visibleRect.y()) {
        // The overhang is measured before moveTop, which changes y but not the height; the height
        // then shrinks by that amount so the lower edge stays put.
        const double cut = visibleRect.y() - part.y();
        part.moveTop(visibleRect.y());
        part.setHeight(part.height() - cut);
    } else if (part.y() + part.height() > visibleBottom) {
        part.setHeight(visibleBottom - part.y());
    }
    return part;
}

QRectF centredSpreadFrame(const QSizeF &spreadSize)
{
    // A spread 1000 wide starts at (40000 - 1000) / 2 = 19500.
    return QRectF(roundf((kCanvasSide - spreadSize.width()) / 2.0),
                  roundf((kCanvasSide - spreadSize.height()) / 2.0), spreadSize.width(),
                  spreadSize.height());
}

QRectF spreadFrameMovedByHalfDelta(const QRectF &spreadFrame, const QPointF &delta)
{
    QRectF frame = spreadFrame;
    // Half the growth goes to each side, so the spread keeps its place relative to the view's
    // middle.
    frame.moveTo(roundf(frame.x() + delta.x() / 2.0), roundf(frame.y() + delta.y() / 2.0));
    return frame;
}

QRectF centredInVisibleRect(const QRectF &rect, const QRectF &visibleRect)
{
    QRectF centred = rect;
    centred.moveTo(visibleRect.x() + roundf((visibleRect.width() - rect.width()) / 2.0),
                   visibleRect.y() + roundf((visibleRect.height() - rect.height()) / 2.0));
    return centred;
}

QPointF centredScrollOrigin(const QSizeF &viewSize)
{
    // Uses the same formula as centredSpreadFrame, so view and spread share the canvas's centre,
    // apart from rounding.
    return QPointF(roundf((kCanvasSide - viewSize.width()) / 2.0),
                   roundf((kCanvasSide - viewSize.height()) / 2.0));
}

double guidesDrawerZPositionAtCreation(qsizetype layerCount)
{
    // The unsigned negation of the count, as the layer tree was first stacked.
    return double(std::uint64_t(0) - std::uint64_t(layerCount));
}

double selectionBoxZPosition(qsizetype layerCount)
{
    // Doubles just below 2^64 lie 2048 apart, so for small counts this rounds to 2^64, as does the
    // guides drawer's value for a small count other than 0.
    return double(~std::uint64_t(layerCount));
}

QRectF transitionRulersFrame(bool horizontal, double currentX, const QSizeF &rulerSize,
                             const QSizeF &parentSize, const QSizeF &mainAreaSize,
                             double scrollViewWidth)
{
    if (horizontal)
        return QRectF(currentX, 0.0, scrollViewWidth, rulerSize.height());
    // As tall as the parent, with its lower edge where the main area ends.
    return QRectF(currentX, mainAreaSize.height() - parentSize.height(), rulerSize.width(),
                  parentSize.height());
}

std::optional<QRectF> paletteFrameFromStoredRect(const QRectF &stored, const QSizeF &areaSize)
{
    // QRectF::isNull looks at the size only, so the origin is tested separately.
    if (stored.isNull() && stored.topLeft().isNull())
        return std::nullopt;
    // In an area of 1000 by 500, a 200 by 100 palette stored at (0.5, 0.25) gets x = 0.5 * 800 +
    // 18 = 418. Its foot is 0.25 * 400 = 100 above the bottom, so y = 500 - 100 - 100 = 300.
    const double x = roundf(stored.x() * (areaSize.width() - stored.width()) + RULER_VIEW_HEIGHT);
    const double yUp = roundf(stored.y() * (areaSize.height() - stored.height()));
    return QRectF(x, areaSize.height() - yUp - stored.height(), stored.width(), stored.height());
}

QRectF storedRectForPaletteFrame(const QRectF &paletteFrame, const QSizeF &areaSize)
{
    const double yUp = areaSize.height() - paletteFrame.y() - paletteFrame.height();
    // Inverse of paletteFrameFromStoredRect: x 418 gives (418 - 18) / 800 = 0.5. The free space is
    // the divisor, so the area must differ in size from the palette on both axes.
    return QRectF((paletteFrame.x() - RULER_VIEW_HEIGHT) / (areaSize.width() - paletteFrame.width()),
                  yUp / (areaSize.height() - paletteFrame.height()), paletteFrame.width(),
                  paletteFrame.height());
}

QRectF paletteFrameClearOfRulers(const QRectF &paletteFrame, std::optional<double> topRulerBottom)
{
    QRectF frame = paletteFrame;
    // The palette is pushed right or down only when it lies too near the edge; moveLeft and
    // moveTop keep its size.
    if (frame.x() < RULER_VIEW_HEIGHT)
        frame.moveLeft(RULER_VIEW_HEIGHT);
    if (topRulerBottom && frame.y() < *topRulerBottom)
        frame.moveTop(*topRulerBottom);
    return frame;
}

QRectF removeBleedSizeFromFrame(const QRectF &rect, const QSizeF &bleed, const QSizeF &layoutSize,
                                bool checkZeroValue)
{
    constexpr double kSmallestSide = 5.0;
    QRectF r = rect;
    if (r.x() < 0.0 || (checkZeroValue && r.x() == 0.0)) {
        // x -10 and width 110 with a bleed of 10 become x 0 and width 100; a width of 12 stops at
        // 5 instead of 2.
        r.setWidth(std::max(r.width() - bleed.width(), kSmallestSide));
        r.moveLeft(0.0);
    }
    if (r.y() < 0.0 || (checkZeroValue && rect.y() == 0.0)) {
        r.setHeight(std::max(r.height() - bleed.height(), kSmallestSide));
        r.moveTop(0.0);
    }
    // The cut at the layout's edge comes last because it depends on the origin as moved above.
    if (r.x() + r.width() > layoutSize.width())
        r.setWidth(layoutSize.width() - r.x());
    if (r.y() + r.height() > layoutSize.height())
        r.setHeight(layoutSize.height() - r.y());
    return r;
}

double titleZoomPercent(double contentScale, double scaleOneToOneValue)
{
    // The scale is rounded to four decimals before the division: 0.5 against a one-to-one scale of
    // 0.4 gives 5000 / 0.4 / 100 = 125. scaleOneToOneValue must not be 0.
    const double zoom = std::round(contentScale * 10000.0) / scaleOneToOneValue / 100.0;
    return Utilities::truncateValue(zoom, 2);
}

} // namespace DVCanvasGeometry
