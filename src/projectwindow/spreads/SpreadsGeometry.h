#pragma once
#include <ui/controls/EdgeInsets.h>

#include <QList>
#include <QPolygonF>
#include <QRectF>
#include <QSizeF>
#include <functional>
#include <optional>

/// The spreads list's geometry as pure functions. Panel, cell and content view work y-up (origin
/// bottom left) as the drawing rules state them; the list and template space are y-down. Each
/// function says which; `toYDown` converts a y-up rectangle for Qt once. A zero size or divisor
/// gives a zero size, zero insets or a factor of 0, never NaN.
namespace SpreadsGeometry {

/// A drop on a spread cell: the whole spread or one page of a page-based layout.
enum class DropSide : qint32 { WholeSpread = 0, RightPage = 1, LeftPage = 2 };

/// Rounded to the nearest whole number in single precision, halves away from zero.
float roundedSingle(double value);

/// The album's trimmed spread in template units (2,048 wide) plus the fixed margins; zero without
/// template libraries or with a zero output width. Sizes in output pixels.
QSizeF referenceCellSize(bool hasLibraries, const QSizeF &outputSize, const QSizeF &bleedSize,
                         double innerBleed);

/// Margins of the whole row. `visible` is the list's visible size, `panelWidth` the panel's.
EdgeInsets rowInsets(bool fitMode, const QSizeF &referenceSize, const QSizeF &visible,
                     double panelWidth, const QSizeF &outputSize);

/// Cell insets around every spread cell.
EdgeInsets spreadCellInsets();

/// The cell size the list lays out from the reference size and its scroll view's height.
QSizeF listCellSize(const QSizeF &referenceSize, double scrollViewHeight,
                    const EdgeInsets &bounds, const EdgeInsets &cell);

/// The ghost slot in the list's (y-down) coordinates; `lastCell` is the last cell's frame.
QRectF ghostSpreadFrame(const QSizeF &referenceSize, double scrollViewHeight,
                        const EdgeInsets &bounds, const EdgeInsets &cell,
                        const std::optional<QRectF> &lastCell, const QSizeF &listSize);

/// The scroll x that puts a cell in the horizontal middle of the visible width.
double centeredScrollX(const QRectF &cellFrame, double visibleWidth);

/// Where the middle of the visible width falls in the row: the cell nearest to it and how far
/// across that cell (0 its left edge, 1 its right edge, beyond them in the gap beside it).
struct ViewMiddle
{
    qint64 cell = -1;
    double across = 0.5;
    friend bool operator==(const ViewMiddle &, const ViewMiddle &) = default;
};
/// The middle of a view `visibleWidth` wide scrolled to `scrollX` over the row's cell frames
/// (list coordinates, in row order); none without cells or width.
std::optional<ViewMiddle> viewMiddle(const QList<QRectF> &cellFrames, double scrollX,
                                     double visibleWidth);
/// The scroll x that puts the place `middle` names in the middle again, with its cell now at
/// `cellFrame`: a cell centred stays centred.
double scrollXForViewMiddle(const ViewMiddle &middle, const QRectF &cellFrame,
                            double visibleWidth);

/// The dots of the drop-place marker (list coordinates): at most 6, 8 x 8, 14 apart.
QList<QRectF> dropPlaceDots(qint64 draggedItems, double centerOfDragPlace, double listHeight);

/// The two cells on either side of the gap under `x` in a one-row list of `count` cells with
/// pitch `pitch`; empty inside a cell, above or below one, or without cells. `rectForIndex`
/// gives a cell's frame. The index is clamped, never wrapped.
QList<qint64> dividerIndexes(const QPointF &point, qint64 count, double left, double right,
                             double pitch, const std::function<QRectF(qint64)> &rectForIndex);

/// Where a spread cell puts its parts, in the cell's y-up coordinates.
struct CellLayout
{
    QRectF content;
    QRectF divider;
    QRectF bar;
    QRectF overlay;
    /// What the shadow view is given: it grows itself around it.
    QRectF shadowSource;
    QRectF hotCorner;
};
CellLayout spreadCellLayout(const QSizeF &cellSize, double boundsX, double barHeight);

/// A y-up rectangle inside a parent `height` high, in y-down coordinates.
QRectF toYDown(const QRectF &rect, double height);

/// A rectangle inside a parent of size `parent` mapped onto `bounds` (y of the input is kept:
/// flip first). Widths and heights gain half a point before rounding.
QRectF scaledRectFromRect(const QRectF &rect, const QSizeF &parent, const QSizeF &bounds);

/// View points per output pixel: the content width over the trimmed spread width.
double displayScaleFactor(double contentWidth, const QSizeF &outputSize, const QSizeF &bleedSize,
                          double innerBleed);

/// A layout frame in template units with the inner bleed `innerBleedUnits` removed at the fold.
QRectF frameWithoutInnerBleed(const QRectF &frame, bool innerBleedLeft, bool innerBleedRight,
                              double innerBleedUnits);

/// A template-space (y-down) frame placed in the content view, y-up, as the cell shows it.
QRectF contentRectForTemplateRect(const QRectF &templateRect, const QSizeF &spreadSize,
                                  const QSizeF &contentSize);
/// The same frame where it lies exactly, unrounded: where the print places its photo.
QRectF exactContentRectForTemplateRect(const QRectF &templateRect, const QSizeF &spreadSize,
                                       const QSizeF &contentSize);

/// The text field's margin for a field `height` high after sizing.
double textFieldMargin(double height);

/// What a shadow view takes for the rectangle of the thing that casts it (y-up).
QRectF shadowFrame(const QRectF &source, bool active);
/// The shadow's shape and the selection outline's rectangle in the view's y-up bounds.
QPolygonF shadowShape(const QRectF &bounds, bool active);
QRectF shadowSelectionRect(const QRectF &bounds, bool active);

/// The three bar buttons' x, centred with 11-point gaps; y centred.
struct BarButtons
{
    QPointF left;
    QPointF center;
    QPointF right;
};
BarButtons barButtonOrigins(const QSizeF &barSize, const QSizeF &leftSize,
                            const QSizeF &centerSize, const QSizeF &rightSize);

/// A spread with no layout shows the image-limit notice from this many images on.
constexpr qint64 kImageLimit = 25;

/// The no-layout or image-limit notice: text and icon rectangles (y-up) in a W x H view.
struct Notice
{
    QRectF text;
    QRectF icon;
};
Notice layoutNotice(const QSizeF &viewSize, const QSizeF &textSize, qint64 imageCount);
/// The missing-images notice (y-up).
Notice missingImagesNotice(const QSizeF &viewSize, const QSizeF &textSize);
/// The ghost slot's text and icon (the slot is y-down).
Notice ghostNotice(const QSizeF &viewSize, double textHeight);

/// Page rectangles of a W x H content view: left, right (each the half width rounded).
QRectF leftPageRect(const QSizeF &viewSize);
QRectF rightPageRect(const QSizeF &viewSize);
/// The single-page cover (y-up); `pageSide` 2 covers the left half, 1 the right.
QRectF singlePageCoverRect(const QSizeF &viewSize, qint32 pageSide);

} // namespace SpreadsGeometry
