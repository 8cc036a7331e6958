#pragma once
#include <QList>
#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QSizeF>
#include <QTransform>

#include <optional>

/// The designer canvas's geometry as plain functions, so that tests check it as tables without a
/// widget. Canvas rectangles are in the canvas's own space (view points, y down); the specification
/// of the palette's stored place counts y upwards, and `palette...` below convert at that one
/// boundary.
namespace DVCanvasGeometry {

/// The canvas is one square of this many view points.
inline constexpr double kCanvasSide = 40000.0;
/// Thickness of the rulers; the palette keeps this far from the canvas's left and top edges.
inline constexpr double RULER_VIEW_HEIGHT = 18.0;
/// Free space round the spread when it is fitted into the view.
inline constexpr double DEFAULT_SPREAD_MARGIN = 25.0;
/// At least this much of the spread stays visible along each axis while scrolling.
inline constexpr double kVisibleSpreadPart = 100.0;

/// Narrowed to single precision and rounded to a whole number, halves away from zero.
double roundf(double value);

/// Whether `point` lies in `rect` with the minimum edges inside and the maximum edges outside.
bool pointInRect(const QPointF &point, const QRectF &rect);

/// The part of the spread layer's bounds where events count: the page that exists for a single
/// page side (1 left, 2 right; 0 both), grown by the bleed when `includeBleed` (all round for
/// both pages, on the outer side only for a single page).
QRectF eventRect(const QRectF &spreadBounds, qint32 spreadPageSide, const QSizeF &scaledBleed,
                 bool includeBleed);

/// The whole points that lie inside `rect` (a point counts when all of it does).
QRect wholePointsInside(const QRectF &rect);
/// The parts of `rect` (in a painter's coordinates, `deviceTransform` its device transform) to
/// fill when everything inside the `covered` rectangles is painted over opaquely afterwards: each
/// part filled with QPainter::fillRect gives exactly the device pixels one fill of `rect` gives,
/// less the whole device pixels lying a pixel or more inside a covered rectangle. Just `rect`
/// when the transform is more than a scale and a move.
QList<QRectF> partsLeftUncovered(const QRectF &rect, const QList<QRectF> &covered,
                                 const QTransform &deviceTransform);
/// Whether `exposed` reaches the pixels of a one-point outline stroked along `outline`'s edges.
bool rectReachesOutline(const QRectF &exposed, const QRectF &outline);

/// Whether a frame (template units) runs from the top of the layout to its bottom, `height`
/// being the layout's height including its bleed.
bool isSelectedFrameBackground(const QRectF &frame, double layoutHeight);

/// The spread's frame cut to the visible rectangle, one edge per axis.
QRectF visiblePartOfSpread(const QRectF &spreadFrame, const QRectF &visibleRect);

/// The spread of `spreadSize` centred on the canvas, origin rounded.
QRectF centredSpreadFrame(const QSizeF &spreadSize);
/// The spread frame moved by half of how much the view grew, each coordinate rounded.
QRectF spreadFrameMovedByHalfDelta(const QRectF &spreadFrame, const QPointF &delta);
/// The rectangle centred in the visible rectangle, its offsets rounded.
QRectF centredInVisibleRect(const QRectF &rect, const QRectF &visibleRect);
/// The top-left point that centres a view of `viewSize` on the canvas.
QPointF centredScrollOrigin(const QSizeF &viewSize);

/// Stacking values: the guides drawer when the content is first made over `layerCount` layers
/// (2^64 - n as a double, 0 for none); the selection box (2^64 - 1 - n as a double).
double guidesDrawerZPositionAtCreation(qsizetype layerCount);
double selectionBoxZPosition(qsizetype layerCount);
/// The missing page's placeholder lies over every other item of the spread.
inline constexpr double kPagePlaceholderZPosition = 9.223372036854776e18;

/// A ruler's frame in its parent (the main view, `parentSize`) for a main-area frame of
/// `mainAreaSize`: the horizontal ruler along the top, as wide as the scroll view; the vertical
/// one along the left edge, its foot at the main area's height. `currentX` stays.
QRectF transitionRulersFrame(bool horizontal, double currentX, const QSizeF &rulerSize,
                             const QSizeF &parentSize, const QSizeF &mainAreaSize,
                             double scrollViewWidth);

/// The palette's place from the stored rectangle (origin: fractions of the free space right of
/// the vertical ruler and above the bottom; size: the palette's) in an area of `areaSize`; none
/// when the stored rectangle is the zero rectangle.
std::optional<QRectF> paletteFrameFromStoredRect(const QRectF &stored, const QSizeF &areaSize);
/// The rectangle to store for the palette's frame in an area of `areaSize`.
QRectF storedRectForPaletteFrame(const QRectF &paletteFrame, const QSizeF &areaSize);
/// The palette moved right of the vertical ruler and below the horizontal one (whose lower edge
/// is `topRulerBottom`; none without a top ruler); the size never changes.
QRectF paletteFrameClearOfRulers(const QRectF &paletteFrame, std::optional<double> topRulerBottom);

/// A rectangle in output pixels counted from the trimmed edge instead of the bleed's: where it
/// starts left of (or, with `checkZeroValue`, at) 0 the bleed `bleed` comes off its size (never
/// below 5) and it starts at 0; a rectangle reaching past the layout (`layoutSize`, output pixels)
/// is cut there.
QRectF removeBleedSizeFromFrame(const QRectF &rect, const QSizeF &bleed, const QSizeF &layoutSize,
                                bool checkZeroValue);

/// The zoom shown in the title, in per cent of real size, to two decimals.
double titleZoomPercent(double contentScale, double scaleOneToOneValue);

} // namespace DVCanvasGeometry
