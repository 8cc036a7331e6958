#pragma once
#include "LayoutFrame.h"
#include "PageSide.h"
#include "TemplateLayout.h"

#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QStringList>

#include <functional>
#include <optional>

/// Stateless functions that move a template layout's frames: fitting a layout to an output
/// size, and the frame connections and gaps below. All run synchronously on the caller's
/// thread.
///
/// Connections are the `LayoutFrame::connections` bits (2 left, 4 top, 8 right, 16 bottom; 1
/// alone means none recorded); side bits are added and never cleared here. Gaps are lengths in
/// the units of the rectangles they concern.
namespace TemplateTranslationUtilities {

// Fitting a layout to the output size
//
// Fits a layout drawn in template units to the output size of one album spread: scale to the
// album's proportions, bleed on the spread's edges, inner bleed at the fold, the library's
// edge margins; also the same fit backwards, bleed on one frame, and the move between the
// fitted layout and the layout shown on screen. Rectangles are (x, y, width, height) with y
// growing downwards.

/// Receives (fitted layout, fitted layout with bleed); both null for a null layout.
using TranslationCompletion =
    std::function<void(const TemplateLayoutPtr &translated, const TemplateLayoutPtr &withBleed)>;

/// The launch argument that turns the edge-margin rule off for custom templates without a
/// format version.
inline constexpr const char *kDisableEdgeTranslationArgument = "-disableEdgeTranslation";
/// The factor that turns a library edge margin into template units.
inline constexpr double kEdgeMarginDpi = 300.0;

/// True when the launch arguments contain exactly "-disableEdgeTranslation".
bool isDisabledEdgeTranslation();
/// The launch arguments read by `isDisabledEdgeTranslation()`; std::nullopt (the default)
/// reads the application's own arguments. Lets a test or an embedding caller state them.
void setLaunchArguments(const std::optional<QStringList> &arguments);
/// True for a library template; for a custom template false when the edge translation is
/// disabled, else true only when the layout has no format version.
bool isEdgeTranslationSupportedByTemplateLayout(const TemplateLayout &layout);

/// (W - 2 * (bw + ib), H - 2 * bh): the visible spread into which a template is scaled.
QSizeF scaledSpreadSizeWithOutputSize(const QSizeF &outputSize, const QSizeF &bleedSizes,
                                      double innerBleedWidth);
/// Each component divided by f = parent width / target width (f in single precision); the
/// target's origin and both heights are not used.
QRectF scaledRectFromRect(const QRectF &rect, const QSizeF &parentSize, const QRectF &currentRect);
/// True when m + 0.5 rounded is at least d + 0.5 rounded (halves away from zero, single
/// precision).
bool isEdgedistanceMatch(double distance, double maxEdgeDistance);
/// True when a distance, rounded to 3 decimals, is at most the single-precision 0.1.
bool isDistanceTouchingEdge(double distance);

/// Fits `layout` (template units) to the output spread and calls `completionBlock` with the
/// fitted layout (the visible spread, `spreadSize` (Sw, Sh)) and the layout with bleed (the
/// whole output page, `spreadSize` (W, H)) before returning. Both are new copies; `layout` is
/// not changed. A null layout, or one whose spread size is out of LayoutBounds (the fit
/// divides by it), gives (null, null); a null block is not called.
/// `edgeMargins`: the library's margins (the largest counts); std::nullopt means a margin of
/// 1.0, an empty list or a layout without a physical width turns the margin rule off. `dpi`
/// takes no part in the computation. A zero output size is a broken invariant.
void translateTemplateLayout(const TemplateLayoutPtr &layout, const QSizeF &outputSize,
                             const QSizeF &bleedSizes, double innerBleedWidth, qint64 dpi,
                             PageSide pageSide, const std::optional<QList<double>> &edgeMargins,
                             const TranslationCompletion &completionBlock);
/// The frame's rectangle moved by (dx, dy) into the output page, then by the inner bleed to
/// its page's side of the gutter. The frame is not changed.
QRectF adjustLayoutFrameForOutput(const LayoutFrame &frame, double xOffset, double yOffset,
                                  double innerBleedWidth, double gutter);
/// A copy of the frame moved into the output page: dx and dy centre the scaled spread in the
/// output, the gutter lies at half the output width.
LayoutFramePtr createLayoutFrameForOutput(const LayoutFrame &frame,
                                          const QSizeF &initialSpreadsSize,
                                          const QSizeF &outputSpreadSize, double innerBleed);
/// A fitted layout taken back into template units of `templateSize`. Bleed flags are kept,
/// inner bleed is not taken back. Bleed sizes and inner bleed width are not used. Null for a
/// null layout, and when the fitted size or `templateSize` is out of LayoutBounds.
TemplateLayoutPtr createOriginalTemplateLayoutFromTranslated(const TemplateLayoutPtr &translated,
                                                             const QSizeF &templateSize,
                                                             PageSide pageSide,
                                                             const QSizeF &bleedSizes,
                                                             double innerBleedWidth);

/// In place: outer bleed on the sides the frame touches in a spread of `spreadSize`, and the
/// inner-bleed flags (without a move) for edges on the fold.
void adjustLayoutFrame(LayoutFrame &frame, const QSizeF &bleedSizes, double insideBleed,
                       const QSizeF &spreadSize);
/// In place: takes the outer bleed back and clears all six flags; true when any was set. The
/// bleed sizes are not used.
bool removeBleedForLayoutFrame(LayoutFrame &frame, const QSizeF &bleedSizes,
                               const QSizeF &spreadSize);
/// A copy of the frame with `modifyLayoutFrameForDisplay` applied.
LayoutFramePtr translateLayoutFrameForDisplay(const LayoutFrame &frame, double innerBleed);
/// In place: takes the fit's inner-bleed extension back for display.
void modifyLayoutFrameForDisplay(LayoutFrame &frame, double innerBleed);

// Frame connections and gaps

/// A gap in album units (inches for the album's gap, with the dpi) in template units:
/// gap × dpi × spreadSize width ÷ physicalSpreadSize width. std::nullopt when the layout has
/// no physical width (or the result is not finite): there is then no gap to detect or change.
/// A zero gap is 0 in any units.
std::optional<double> gapDistanceInTemplateUnits(double gap, qint64 dpi,
                                                 const TemplateLayout &layout);

/// With `lessMaxDetection`: 0.1 < d <= m. Without: d lies less than 1 from m (the whole part
/// of |d - m|, rounded to 1 decimal, is 0).
bool isGapExistForDistance(double distance, double maxDistance, bool lessMaxDetection);
/// The test without the flag for d - 1, d or d + 1 (d lies less than 2 from m).
bool isGapExistForAlignment(double distance, double maxDistance);

/// Adds to both masks the sides on which `frame` and `thatRelatesToInnerFrame` face each other
/// across the gap (edge distances rounded to 3 decimals; only the inner frame's bits guard a
/// test). True when any side was found.
bool getConnectionBitmaskForFrame(const QRectF &frame, qint64 &frameBitmask,
                                  const QRectF &thatRelatesToInnerFrame, qint64 &innerFrameBitmask,
                                  double maxGapDistance, bool lessMaxDetection);

/// Sets the connections of every frame in place. The gap is in album units and converted with
/// the layout's sizes (see gapDistanceInTemplateUnits); with the flag the converted gap gets
/// 0.5 added. A layout without a physical width gets no connections.
void findConnectionsForTemplateLayout(TemplateLayout &layout, double defaultGapDistance,
                                      bool lessMaxDetection, qint64 dpi);

/// For a designer layout whose frames have no connections yet: records the connections of
/// frames that touch each other. `allIsZeroGap`, when given (and the layout has two frames or
/// more), tells whether it is such a zero-gap layout with touching frames.
void findConnectionsForDesignerTemplateLayout(TemplateLayout &layout, double defaultGapDistance,
                                              bool *allIsZeroGap = nullptr);

/// A copy of the layout whose connected sides moved so that every connected gap changes from
/// the old to the new value; rectangles rounded to 1 decimal.
TemplateLayoutPtr translateTemplateLayout(const TemplateLayout &layout, double withNewGapsDistance,
                                          double oldGapsDistance);

/// In place: both offsets (old − new) ÷ 2.
void restoreGapForLayoutFrames(const QList<LayoutFramePtr> &layoutFrames, double oldGapDistance,
                               double newGapDistance);
/// In place: horizontal offset g × (sx − 1) ÷ 2, vertical g × (sy − 1) ÷ 2, where the scale's
/// width is sx and its height sy.
void restoreGapForLayoutFrames(const QList<LayoutFramePtr> &layoutFrames,
                               double requiredGapDistance, const QSizeF &resizeGapScale);
/// In place, per frame by its bits: 2 moves the left edge, 4 the top edge (by the offsets,
/// outward), 8 the right edge, 16 the bottom edge. No rounding.
void adjustLayoutFramesGap(const QList<LayoutFramePtr> &layoutFrames, double horizontalOffset,
                           double verticalOffset);

/// A copy of the fitted layout at output pixels (× scaleFactor, whole numbers), with nearly
/// equal edges snapped and every connected gap set to `requiredGapDistance` (output pixels).
/// `maxGapDistance` is the template gap (template units) that tells connected frames of
/// `originalLayout`, whose frames correspond by position.
TemplateLayoutPtr translateAndAlignTemplateLayout(const TemplateLayout &layout,
                                                  const TemplateLayout &originalLayout,
                                                  double scaleFactor, double requiredGapDistance,
                                                  double maxGapDistance);
/// Snaps nearly equal edges (at most 1 apart) of the layout's frames in place.
void alignFrameInTemplateLayout(TemplateLayout &layout, const TemplateLayout &originalLayout,
                                double maxGapDistance);

/// The distance between one frame's right edge and the other's left edge (either way round),
/// rounded to 3 decimals, lies in (0.1, m].
bool checkIfFrameHasLeftToRightConnection(const QRectF &frame,
                                          const QRectF &thatRelatesToInnerFrame,
                                          double maxGapDistance);
/// The same with bottom and top edges.
bool checkIfFrameHasTopToBottomConnection(const QRectF &frame,
                                          const QRectF &thatRelatesToInnerFrame,
                                          double maxGapDistance);
/// 0 < |v| <= 1.
bool isEdgesMisaligned(double difference);
/// `frame` with each edge moved onto the box's when the two are misaligned.
QRectF alignFrame(const QRectF &frame, const QRectF &toEnclosingBoundingBox);
/// Origin: the least left and top edges; "size": the greatest right and bottom edges (edges,
/// not a width and height). No frames: (2147483647, 2147483647, 0, 0).
QRectF getBoundingBoxOfTemplateLayout(const TemplateLayout &layout);

} // namespace TemplateTranslationUtilities
