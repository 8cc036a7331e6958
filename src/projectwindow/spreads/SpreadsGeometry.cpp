/*
 * Turns sizes in pixels, template units and view points into the rectangles, insets and scroll
 * positions of the spreads row. Nothing is kept between calls, so results depend on the arguments
 * alone, and in dividerIndexes also on the callback. The functions chain through their arguments:
 * a reference size feeds the row insets, and both feed the cell size and the ghost slot. A place
 * taken by viewMiddle before a relayout goes back in through scrollXForViewMiddle afterwards.
 */
#include "SpreadsGeometry.h"

#include <templates/TemplateSpace.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace SpreadsGeometry {

namespace {
constexpr double kTemplateWidth = TemplateSpace::kWidth;
constexpr double kTextFrameRelativeLeftMargin = 0.3f;

// Tests the denominator alone: zero, infinity and NaN there give 0, while a NaN numerator still
// passes through.
double spreadsRatioOrZero(double numerator, double denominator)
{
    return denominator == 0 || !std::isfinite(denominator) ? 0.0 : numerator / denominator;
}
} // namespace

float roundedSingle(double value)
{
    return std::round(float(value));
}

QSizeF referenceCellSize(bool hasLibraries, const QSizeF &outputSize, const QSizeF &bleedSize,
                         double innerBleed)
{
    if (!hasLibraries || outputSize.width() <= 0)
        return {0, 0};
    // Scale from output pixels to template units. With a template width of 2048, an output of 4096
    // x 2048 without bleed gives f = 0.5, so sw = 2048 and sh = 1024, and the result is 2053 x
    // 1037.
    const double f = kTemplateWidth / outputSize.width();
    // The inner bleed comes off the width only; the height loses just the outer bleed, top and
    // bottom.
    const double sw = kTemplateWidth - 2 * (bleedSize.width() * f + innerBleed * f);
    const double sh = outputSize.height() * f - 2 * bleedSize.height() * f;
    return {std::max(0.0f, roundedSingle(sw + 5)), std::max(0.0f, roundedSingle(sh + 5 + 8))};
}

EdgeInsets rowInsets(bool fitMode, const QSizeF &referenceSize, const QSizeF &visible,
                     double panelWidth, const QSizeF &outputSize)
{
    EdgeInsets insets;
    if (fitMode) {
        // The height a cell would have if it filled the visible width less 8. For 1008 x 700
        // visible and a 2000 x 1000 reference, fh = 500 and m = 100, giving 108 and 92. The floor
        // of 10 keeps m - 8 at 2 or more.
        const double fh =
            spreadsRatioOrZero((visible.width() - 8) * referenceSize.height(), referenceSize.width());
        const double m = std::max<double>(roundedSingle((visible.height() - fh) / 2), 10);
        insets = {8 + m, 0, m - 8, 14};
    } else {
        insets = {26, 0, 10, 0};
    }
    // Needs the top and bottom insets set above: sw is the spread's width at the height they
    // leave. The left and right values of both branches are then overwritten. A panel of 1000 with
    // sw = 594 gives 200 on the left and 214 on the right.
    const double sw = spreadsRatioOrZero(
        (visible.height() - insets.top - insets.bottom) * outputSize.width(), outputSize.height());
    insets.left = std::abs(roundedSingle((panelWidth - std::abs(sw) - 6) / 2));
    insets.right = 14 + insets.left;
    return insets;
}

EdgeInsets spreadCellInsets()
{
    return {2, 15, 1, 15};
}

QSizeF listCellSize(const QSizeF &referenceSize, double scrollViewHeight,
                    const EdgeInsets &bounds, const EdgeInsets &cell)
{
    // The width follows from the floored height, before the extra 5 is added, so those 5 points
    // don't widen the cell. With 300 high, 36 of row insets and 3 of cell insets, height is 261; a
    // 2:1 reference gives 522 x 266.
    const float height = std::max(
        0.0f, std::floor(float(scrollViewHeight
                               - (bounds.top + bounds.bottom + cell.top + cell.bottom))));
    const float width =
        referenceSize.height() == 0
            ? 0.0f
            : std::floor(float(height * referenceSize.width() / referenceSize.height()));
    return {width, height + 5};
}

QRectF ghostSpreadFrame(const QSizeF &referenceSize, double scrollViewHeight,
                        const EdgeInsets &bounds, const EdgeInsets &cell,
                        const std::optional<QRectF> &lastCell, const QSizeF &listSize)
{
    const float g =
        referenceSize.height() == 0
            ? 0.0f
            : std::floor(float((scrollViewHeight - (bounds.top + bounds.bottom + 10))
                                   * referenceSize.width() / referenceSize.height()
                               - 0.5));
    // After a last cell the slot starts one cell gap further on: x 100, width 500 and insets of 15
    // + 15 give 630. Without cells it is centred in the list. The returned frame then lies 5
    // inside g on either side.
    const double x0 = lastCell ? lastCell->x() + lastCell->width() + cell.left + cell.right
                               : roundedSingle((listSize.width() - g) / 2);
    const double height =
        listSize.height() - (bounds.top + bounds.bottom + cell.top + cell.bottom + 10 + 8);
    const double y =
        roundedSingle(listSize.height() / 2) - roundedSingle((height + 5) / 2) + 7;
    return {std::abs(x0 + 5), y, std::max(0.0, double(g) - 10), std::max(0.0, height)};
}

double centeredScrollX(const QRectF &cellFrame, double visibleWidth)
{
    // Not clamped: a cell at x 600, 200 wide, in a view of 1000 gives 200, but the same cell at x
    // 0 gives -400.
    return roundedSingle(cellFrame.x() - (visibleWidth - cellFrame.width()) / 2);
}

std::optional<ViewMiddle> viewMiddle(const QList<QRectF> &cellFrames, double scrollX,
                                     double visibleWidth)
{
    // Written as a negated comparison so that a NaN width is turned away too.
    if (cellFrames.isEmpty() || !(visibleWidth > 0) || !std::isfinite(scrollX))
        return std::nullopt;
    const double middle = scrollX + visibleWidth / 2;
    qsizetype nearest = 0;
    double distance = std::numeric_limits<double>::infinity();
    for (qsizetype i = 0; i < cellFrames.size(); ++i) {
        const QRectF &frame = cellFrames.at(i);
        // Zero inside a cell, else the gap to its nearer edge. The strict comparison below keeps
        // the earlier cell on a tie: with cells at 0 to 200 and 230 to 430, a middle of 215 is 15
        // from both and picks the first, with across = 1.075.
        const double away = middle < frame.left()    ? frame.left() - middle
                            : middle > frame.right() ? middle - frame.right()
                                                     : 0.0;
        if (away < distance) {
            distance = away;
            nearest = i;
        }
    }
    const QRectF &frame = cellFrames.at(nearest);
    // The width is the divisor of across, so a cell without one gives no place.
    if (!(frame.width() > 0))
        return std::nullopt;
    return ViewMiddle{.cell = qint64(nearest), .across = (middle - frame.left()) / frame.width()};
}

double scrollXForViewMiddle(const ViewMiddle &middle, const QRectF &cellFrame, double visibleWidth)
{
    // Inverse of viewMiddle for the cell's new frame, up to rounding. An across of 1.075 on a cell
    // now 400 wide at x 0 in a view of 400 gives 430 - 200 = 230.
    return roundedSingle(cellFrame.left() + middle.across * cellFrame.width() - visibleWidth / 2);
}

QList<QRectF> dropPlaceDots(qint64 draggedItems, double centerOfDragPlace, double listHeight)
{
    const qint64 count = std::clamp<qint64>(draggedItems, 0, 6);
    QList<QRectF> dots;
    const double x = centerOfDragPlace - 8 - 15;
    // The column is count * 14 - 6 high, as the last dot has no gap after it. Three dots in a list
    // 100 high start at y 37, 51 and 65.
    double y = (listHeight - double(count) * (6 + 8) + 6) / 2 + 5;
    for (qint64 i = 0; i < count; ++i, y += 14)
        dots.append(QRectF(x, y, 8, 8));
    return dots;
}

QList<qint64> dividerIndexes(const QPointF &point, qint64 count, double left, double right,
                             double pitch, const std::function<QRectF(qint64)> &rectForIndex)
{
    if (count <= 0 || pitch <= 0)
        return {};
    // A point left of the first pitch clamps to the first gap instead of wrapping around.
    const qint64 k =
        std::clamp<qint64>(qint64(std::floor((point.x() - left - right - pitch) / pitch)), 0,
                           count - 1);
    // The index is only an estimate from the pitch; the real frame decides whether the point is
    // inside the cell or on which side of it.
    const QRectF r = rectForIndex(k);
    if (r.contains(point))
        return {};
    if (point.x() < r.x())
        return k == 0 ? QList<qint64>{0} : QList<qint64>{k - 1, k};
    // For the last cell k + 1 equals count, so the pair can name an index one past the end.
    if (point.x() > r.x() + r.width())
        return {k, k + 1};
    return {};
}

CellLayout spreadCellLayout(const QSizeF &cellSize, double boundsX, double barHeight)
{
    const double w = cellSize.width();
    const double h = cellSize.height();
    CellLayout layout;
    // 13 below and 5 above make up the 18 taken off the height. A cell of 522 x 266 at boundsX 0
    // gets a content of 512 x 248.
    layout.content = QRectF(boundsX + 5, 13, roundedSingle(w - 10), h - 18);
    layout.divider = QRectF(roundedSingle(w / 2 - 1), 13, 2, std::abs(h - 18));
    layout.bar = QRectF(boundsX, h - barHeight, w, barHeight);
    layout.overlay = layout.content;
    layout.shadowSource = QRectF(boundsX + 5, 13, w - 10, h - 18);
    layout.hotCorner = QRectF((boundsX + w) / 2 - 30, layout.content.y() + 6, 60, 32);
    return layout;
}

QRectF toYDown(const QRectF &rect, double height)
{
    // Its own inverse: in a parent 100 high, y 10 with height 20 becomes 70, and 70 becomes 10
    // again.
    return {rect.x(), height - rect.y() - rect.height(), rect.width(), rect.height()};
}

QRectF scaledRectFromRect(const QRectF &rect, const QSizeF &parent, const QSizeF &bounds)
{
    const float rx = float(spreadsRatioOrZero(rect.x(), parent.width()));
    const float ry = float(spreadsRatioOrZero(rect.y(), parent.height()));
    const float rw = float(spreadsRatioOrZero(rect.width(), parent.width()));
    const float rh = float(spreadsRatioOrZero(rect.height(), parent.height()));
    // The half point before rounding makes a whole size one larger: 100 becomes 100.5 and then
    // 101. Positions don't get it.
    return {roundedSingle(bounds.width() * rx), roundedSingle(bounds.height() * ry),
            roundedSingle(bounds.width() * rw + 0.5), roundedSingle(bounds.height() * rh + 0.5)};
}

double displayScaleFactor(double contentWidth, const QSizeF &outputSize, const QSizeF &bleedSize,
                          double innerBleed)
{
    // Both bleeds count twice, once for each side: 4196 wide with bleeds of 40 and 10 leaves 4096,
    // so a content width of 512 gives 0.125.
    const double trimmed = outputSize.width() - 2 * (bleedSize.width() + innerBleed);
    return trimmed <= 0 ? 0.0 : contentWidth / trimmed;
}

QRectF frameWithoutInnerBleed(const QRectF &frame, bool innerBleedLeft, bool innerBleedRight,
                              double innerBleedUnits)
{
    QRectF result = frame;
    if (innerBleedLeft) {
        // setX moves the left edge and keeps the right one, so the width shrinks by itself: x 100,
        // width 200 and 10 units give x 110, width 190.
        result.setX(result.x() + innerBleedUnits);
    }
    if (innerBleedRight)
        result.setWidth(result.width() - innerBleedUnits);
    return result;
}

QRectF contentRectForTemplateRect(const QRectF &templateRect, const QSizeF &spreadSize,
                                  const QSizeF &contentSize)
{
    // Flipped in template units, before scaling, because scaledRectFromRect keeps y as it is.
    const QRectF flipped(templateRect.x(),
                         spreadSize.height() - templateRect.y() - templateRect.height(),
                         templateRect.width(), templateRect.height());
    return scaledRectFromRect(flipped, spreadSize, contentSize);
}

QRectF exactContentRectForTemplateRect(const QRectF &templateRect, const QSizeF &spreadSize,
                                       const QSizeF &contentSize)
{
    // Scales in double without the half point or rounding of contentRectForTemplateRect, so the
    // two can differ by about a point.
    const double sx = spreadsRatioOrZero(contentSize.width(), spreadSize.width());
    const double sy = spreadsRatioOrZero(contentSize.height(), spreadSize.height());
    return {templateRect.x() * sx,
            (spreadSize.height() - templateRect.y() - templateRect.height()) * sy,
            templateRect.width() * sx, templateRect.height() * sy};
}

double textFieldMargin(double height)
{
    return roundedSingle(height * kTextFrameRelativeLeftMargin);
}

QRectF shadowFrame(const QRectF &source, bool active)
{
    // The active shadow reaches 8 further down, which makes room for the pointer that shadowShape
    // draws there.
    const double d = active ? 8 : 0;
    return {source.x() - 5, source.y() - 5 - d, source.width() + 10, source.height() + 10 + d};
}

QPolygonF shadowShape(const QRectF &bounds, bool active)
{
    const double x = bounds.x();
    const double w = bounds.width();
    const double h = bounds.height();
    if (!active)
        return QPolygonF(QRectF(x + 5, bounds.y() + 5, w - 10, h - 10));
    // Takes the bounds to start at the origin. A 100 x 50 source gets a 110 x 68 frame, and the
    // body from 5 to 105 and from 13 to 63 has the source's size again; the pointer's tip reaches
    // down to y 5.
    return QPolygonF({{x + 5, 13}, {x + 5, h - 5}, {w - 5, h - 5}, {w - 5, 13}, {w / 2 + 6, 13},
                      {w / 2, 5}, {w / 2 - 6, 13}, {x + 5, 13}});
}

QRectF shadowSelectionRect(const QRectF &bounds, bool active)
{
    const double d = active ? 8 : 0;
    // Runs 2 points outside the body of shadowShape, leaving the pointer out.
    return {bounds.x() + 3, bounds.y() + 3 + d, bounds.width() - 6, bounds.height() - 6 - d};
}

BarButtons barButtonOrigins(const QSizeF &barSize, const QSizeF &leftSize,
                            const QSizeF &centerSize, const QSizeF &rightSize)
{
    const auto centredY = [&barSize](const QSizeF &size) {
        return double(roundedSingle((barSize.height() - size.height()) / 2));
    };
    BarButtons buttons;
    buttons.center = {roundedSingle((barSize.width() - centerSize.width()) / 2),
                      centredY(centerSize)};
    // The side buttons hang on the centre button's rounded x, so it must be set first. In a bar of
    // 300, a centre of 40 sits at 130, a left button of 30 at 89 and the right one at 181.
    buttons.left = {buttons.center.x() - leftSize.width() - 11, centredY(leftSize)};
    buttons.right = {buttons.center.x() + centerSize.width() + 11, centredY(rightSize)};
    return buttons;
}

Notice layoutNotice(const QSizeF &viewSize, const QSizeF &textSize, qint64 imageCount)
{
    const bool limit = imageCount >= kImageLimit;
    const QSizeF icon = limit ? QSizeF(54, 73) : QSizeF(54, 54);
    const double drop = limit ? 12 : 0;
    const double w = viewSize.width();
    const double h = viewSize.height();
    Notice notice;
    // The text's centre lies half an icon height below the middle, and the icon stands on the
    // middle or 12 below it. In a view 400 high, a text of 20 spans 163 to 183 under an icon from
    // 200 to 254.
    notice.text = QRectF(w / 2 - textSize.width() / 2, h / 2 - textSize.height() / 2 - icon.height() / 2,
                         textSize.width(), textSize.height());
    notice.icon = QRectF(roundedSingle(std::abs(w / 2 - 27)), roundedSingle(std::abs(h / 2 - drop)),
                         icon.width(), icon.height());
    return notice;
}

Notice missingImagesNotice(const QSizeF &viewSize, const QSizeF &textSize)
{
    const double w = viewSize.width();
    const double h = viewSize.height();
    // 17.5 and 11 are half the icon's height and width.
    return {QRectF((w - textSize.width()) / 2, h / 2 - textSize.height() / 2 - 17.5,
                   textSize.width(), textSize.height()),
            QRectF(std::abs(w / 2 - 11), std::abs(h / 2), 22, 35)};
}

Notice ghostNotice(const QSizeF &viewSize, double textHeight)
{
    const double w = viewSize.width();
    const double h = viewSize.height();
    // With y down the icon ends at the middle and the text starts below it: in a slot 300 high
    // with a text of 20, the icon spans 92 to 150 and the text starts at 169.
    return {QRectF(0, h / 2 - textHeight / 2 + 29, w, h),
            QRectF(roundedSingle(std::abs(w / 2 - 36.5)), roundedSingle(std::abs(h / 2 - 58)), 73,
                   58)};
}

QRectF leftPageRect(const QSizeF &viewSize)
{
    const double half = roundedSingle(viewSize.width() / 2);
    return {0, 0, half, viewSize.height()};
}

QRectF rightPageRect(const QSizeF &viewSize)
{
    // Both halves take the rounded-up half width: an odd width reaches one point past the edge.
    const double half = roundedSingle(viewSize.width() / 2);
    return {half, 0, half, viewSize.height()};
}

QRectF singlePageCoverRect(const QSizeF &viewSize, qint32 pageSide)
{
    // Any side other than 2 covers the right half. The half width stays unrounded, unlike in the
    // page rectangles above.
    return {pageSide == 2 ? 0.0 : viewSize.width() / 2, 0, viewSize.width() / 2,
            viewSize.height()};
}

} // namespace SpreadsGeometry
