/*
 * Sets up one design session on a spread and answers its geometry: the zoom, the conversions
 * between template units, view points and output pixels, and the limits of the editable area. A
 * session begins in create, which refuses inputs the later divisions could not take, converts the
 * spread, records where its image frames stood, then makes the tools and helper managers. The view
 * conversions share m_contentScale, which starts at 0, so a zoom must be set before view points
 * are turned back into template units. Despite the names, layoutBleedSize is the trim area and
 * layoutNoBleedSize the whole spread with bleed.
 */
#include "DVManager.h"

#include "DVDropManager.h"
#include "DVManagerDelegate.h"
#include "DVPasteboardManager.h"
#include "DVTemplateConverter.h"

#include <album/AlbumDocument.h>
#include <album/AlbumImageLookup.h>
#include <designer/objects/DVFrame.h>
#include <foundation/Utilities.h>
#include <platform/FVError.h>
#include <platform/UndoManager.h>
#include <templates/LayoutBounds.h>
#include <templates/TemplateSpace.h>
#include <templates/LayoutFrame.h>

#include <cmath>
#include <limits>

namespace {

// The whole output spread with its bleed, in template units.
constexpr double kDesignerSpreadWidth = TemplateSpace::kWidth;

// Narrowed to single precision and rounded to a whole number, halves away from zero.
double roundedViewValue(double value)
{
    // Narrowing first can change the result: 2.49999999 becomes 2.5 as a float and so rounds to 3,
    // not 2.
    return double(std::round(float(value)));
}

// Zero, negative, infinite and NaN lengths all fail; the comparison alone would let infinity
// through.
bool isPositiveLength(double value)
{
    return std::isfinite(value) && value > 0.0;
}

} // namespace

// The checks run from the outside in, since each one dereferences what the one before it has
// proved present. On success the caller owns the manager, and the manager owns the parameters.
std::unique_ptr<DVManager> DVManager::create(std::unique_ptr<DVParameters> parameters,
                                             const DVToolsFactory &toolsFactory, FVError *error)
{
    using Result = std::unique_ptr<DVManager>;
    if (!parameters || !parameters->spreadElement)
        return failWith<Result>(error, kDesignerModelErrorDomain, DesignerModelErrorNoSpread,
                                QStringLiteral("The designer was given no spread."));
    if (!parameters->spreadElement->layout())
        return failWith<Result>(error, kDesignerModelErrorDomain, DesignerModelErrorNoLayout,
                                QStringLiteral("The spread has no layout to design."));
    // The layout's own sizes divide the conversions and the way back into a template.
    if (const QString problem =
            DVTemplateLayout::designProblem(*parameters->spreadElement->layout());
        !problem.isEmpty())
        return failWith<Result>(error, kDesignerModelErrorDomain, DesignerModelErrorUnusableLayout,
                                QStringLiteral("The spread's layout cannot be designed: %1.")
                                    .arg(problem));
    // Both sizes have to pass, and the message reports both, so either one may be the cause.
    if (!LayoutBounds::isUsableSpreadSize(parameters->layoutBleedSize)
        || !LayoutBounds::isUsableSpreadSize(parameters->originalTemplateSize))
        return failWith<Result>(
            error, kDesignerModelErrorDomain, DesignerModelErrorUnusableLayout,
            QStringLiteral("The spread's layout is %1 units and its template %2; both must be "
                           "from %3 to %4 units to design the spread.")
                .arg(LayoutBounds::describe(parameters->layoutBleedSize),
                     LayoutBounds::describe(parameters->originalTemplateSize))
                .arg(LayoutBounds::kMinSpreadUnits)
                .arg(LayoutBounds::kMaxTemplateUnits));
    // These two widths form the ratio in outputPixelsPerTemplateUnit, which divides by one and is
    // itself used as a divisor on the way back, so neither may be zero.
    if (!isPositiveLength(parameters->outputAlbumSize.width())
        || !isPositiveLength(parameters->layoutNoBleedSize.width()))
        return failWith<Result>(
            error, kDesignerModelErrorDomain, DesignerModelErrorNoOutputSize,
            QStringLiteral("The album's output width is %1 pixels and the spread is %2 units "
                           "wide; both must be positive to design the spread.")
                .arg(parameters->outputAlbumSize.width())
                .arg(parameters->layoutNoBleedSize.width()));
    // An album without a resolution reads as the largest number; no spread is printed at it.
    if (parameters->dpi <= 0 || parameters->dpi == std::numeric_limits<qint64>::max())
        return failWith<Result>(
            error, kDesignerModelErrorDomain, DesignerModelErrorNoResolution,
            QStringLiteral("The album's output resolution (%1) must be positive to design the "
                           "spread.")
                .arg(parameters->dpi));

    // The constructor is private, so std::make_unique cannot reach it. The move empties the
    // parameters argument; from here on the inputs are read through the manager.
    Result manager(new DVManager(std::move(parameters)));
    DVParameters &inputs = *manager->m_parameters;
    // The converter is handed a manager that so far holds only its parameters: no layout, tools or
    // helper managers, and a content scale of 0. The frame records below read the converted
    // layout, so this has to come first.
    manager->m_designerLayout = DVTemplateConverter::convertSpreadElementToDesignerTemplate(
        *inputs.spreadElement, *manager, inputs.proofingImageNumberManager);
    for (const DVFramePtr &frame : manager->m_designerLayout->allImageFrames())
        manager->m_startedImageFrames.insert(
            frame->uuid(), DVStartedImageFrame{.frame = frame->frame(), .index = frame->index()});
    // The same rectangles are kept a second time because setStartedImageFramesDictionary can
    // replace the first record during the visit, while this one goes on holding the opening
    // positions.
    for (const DVFramePtr &frame : manager->m_designerLayout->allImageFrames())
        manager->m_openedImageFrames.insert(frame->uuid(), frame->frame());
    // Without an original layout the list stays empty and the designer still opens. Otherwise the
    // rectangles keep the order of arrayFrames.
    if (const TemplateLayoutPtr stored =
            inputs.spreadElement ? inputs.spreadElement->originalLayout() : nullptr) {
        for (const LayoutFramePtr &frame : stored->arrayFrames())
            manager->m_storedTemplateFrames.append(frame->frame());
    }
    // The factory runs once the layout and frame records exist, so tools may read them while being
    // built. With an empty factory m_tools stays as default-built, which is why the cleanup code
    // tests the tools for null.
    if (toolsFactory)
        manager->m_tools = toolsFactory(*manager);
    // Both helpers get a plain pointer back to this manager, which owns them, so neither may be
    // used after it is gone.
    manager->m_dropManager = std::make_unique<DVDropManager>(manager.get());
    manager->m_pasteboardManager = std::make_unique<DVPasteboardManager>(manager.get());
    manager->m_initialTemplateSaved = inputs.initialTemplateSaved;
    return manager;
}

DVManager::DVManager(std::unique_ptr<DVParameters> parameters)
    : m_parameters(std::move(parameters))
{
}

DVManager::~DVManager()
{
    // m_undoManager is a QPointer, so it reads as null if the undo manager was destroyed first,
    // and then there is nothing to clear.
    if (!m_undoManager)
        return;
    // This covers the selection tool, which is why that tool is missing from the list below.
    removeAllUndo();
    // The destructor body runs before the members are destroyed, so these addresses are still
    // those of the living objects.
    const void *targets[] = {this,
                             m_dropManager.get(),
                             m_pasteboardManager.get(),
                             m_tools.frameTool.get(),
                             m_tools.textTool.get(),
                             m_tools.guidesManager.get(),
                             m_tools.ratioManager.get()};
    for (const void *target : targets) {
        if (target)
            m_undoManager->removeAllActionsWithTarget(target);
    }
}

// Swaps the layout only; the records of started, opened and stored frames keep the values they
// had.
void DVManager::setDesignerLayout(const DVTemplateLayoutPtr &layout)
{
    m_designerLayout = layout;
}

// The destructor clears just the undo manager set last. Actions already registered with an earlier
// one stay there when it is replaced.
void DVManager::setUndoManager(UndoManager *undoManager)
{
    m_undoManager = undoManager;
}

void DVManager::removeAllUndo()
{
    if (m_undoManager && m_tools.selectionTool)
        m_undoManager->removeAllActionsWithTarget(m_tools.selectionTool.get());
}

// An empty identifier, a spread without a document and a document without an image lookup all give
// false. The spread itself needs no test, since create refuses to open without one.
bool DVManager::isProjectImage(const QString &imageUUID) const
{
    if (imageUUID.isEmpty())
        return false;
    const AlbumDocument *document = m_parameters->spreadElement->document();
    const AlbumImageLookup *images = document ? document->imageLookup() : nullptr;
    return images && images->imageResourceWithUUID(imageUUID) != nullptr;
}

// Scales

void DVManager::calculateContentScaleForViewSize(const QSizeF &viewSize)
{
    // Sets the zoom outright: the limits applied by recalculateContenScale do not hold here, so a
    // small view may bring the scale below the lowest zoom.
    m_contentScale = calculateFitScaleCoeficientForViewSize(viewSize);
}

double DVManager::calculateFitScaleCoeficientForViewSize(const QSizeF &viewSize) const
{
    // Display mode 1 adds the bleed on both sides of each axis, hence twice the bleed.
    const bool showsBleed = m_parameters->displayMode == 1;
    const QSizeF bleed = normalizedBleedSize();
    QSizeF spread = m_parameters->layoutBleedSize;
    if (showsBleed)
        spread += 2 * bleed;
    // A spread without a usable size gives scale 0 instead of a division by zero.
    if (!isPositiveLength(spread.width()) || !isPositiveLength(spread.height()))
        return 0.0;
    // Width is tried first, and height takes over only if it overflows. A 2,000 by 1,000 spread in
    // a 1,000 by 400 view starts at 0.5, where it is 500 high, and so ends at 0.4.
    double scale = viewSize.width() / spread.width();
    QSizeF scaled = scaledSpreadSizeWithScale(scale);
    if (showsBleed)
        scaled += 2 * bleed * scale;
    // The trim height was rounded before this test, so without bleed a height of 400.3 still
    // counts as fitting 400.
    if (scaled.height() > viewSize.height())
        scale = viewSize.height() / spread.height();
    return scale;
}

bool DVManager::recalculateContenScale(double factor)
{
    // Both limits follow the one-to-one scale, so that must be set first; while it is 0, a
    // positive scale is pinned to 0. With a one-to-one scale of 0.5 the range is 0.025 to 1.0, and
    // doubling a scale of 0.8 gives 1.0, not 1.6.
    const double lowest = MIN_ZOOM_PERCENTAGE * m_scaleOneToOneValue;
    const double highest = MAX_ZOOM_FACTOR * m_scaleOneToOneValue;
    const double scale = factor * m_contentScale;
    if (lowest <= scale && scale <= highest)
        m_contentScale = scale;
    else if (scale > highest)
        m_contentScale = highest;
    else if (scale < lowest)
        m_contentScale = lowest;
    else
        return false;
    return true;
}

QSizeF DVManager::scaledSpreadSizeWithScale(double scale) const
{
    const QSizeF size = m_parameters->layoutBleedSize * scale;
    return QSizeF(std::abs(roundedViewValue(size.width())),
                  std::abs(roundedViewValue(size.height())));
}

QSizeF DVManager::scaledSpreadSize() const
{
    return scaledSpreadSizeWithScale(m_contentScale);
}

QSizeF DVManager::scaledSpreadSizeForDVRullers() const
{
    // The rulers span the bleed too, so this takes layoutNoBleedSize where scaledSpreadSize takes
    // layoutBleedSize.
    const QSizeF size = m_parameters->layoutNoBleedSize * m_contentScale;
    return QSizeF(std::abs(roundedViewValue(size.width())),
                  std::abs(roundedViewValue(size.height())));
}

// Conversions

QRectF DVManager::scaleFrame(const QRectF &templateFrame) const
{
    // Position and size are rounded separately, so the right edge may differ from the rounded true
    // edge: x 10.4 and width 10.4 at scale 1 end at 20, though 20.8 would round to 21.
    const double s = m_contentScale;
    QRectF rect(roundedViewValue(templateFrame.x() * s), roundedViewValue(templateFrame.y() * s),
                roundedViewValue(templateFrame.width() * s),
                roundedViewValue(templateFrame.height() * s));
    if (rect.width() == 0.0)
        rect.setWidth(1.0);
    if (rect.height() == 0.0)
        rect.setHeight(1.0);
    return rect;
}

QRectF DVManager::scaleFrameWithoutRounding(const QRectF &templateFrame) const
{
    const double s = m_contentScale;
    QRectF rect(templateFrame.x() * s, templateFrame.y() * s, templateFrame.width() * s,
                templateFrame.height() * s);
    // The substitute is one view point, so converting the result back gives 1 / scale template
    // units rather than the original 0.
    if (rect.width() == 0.0)
        rect.setWidth(1.0);
    if (rect.height() == 0.0)
        rect.setHeight(1.0);
    return rect;
}

QPointF DVManager::scalePointToTemplateCoordinates(const QPointF &viewPoint) const
{
    return viewPoint / m_contentScale;
}

QRectF DVManager::scaleFrameToTemplateCoordinates(const QRectF &viewFrame) const
{
    const double s = m_contentScale;
    return QRectF(viewFrame.x() / s, viewFrame.y() / s, viewFrame.width() / s,
                  viewFrame.height() / s);
}

double DVManager::outputPixelsPerTemplateUnit() const
{
    // With an output 8,192 pixels wide and a spread of 2,048 units this is 4.
    return m_parameters->outputAlbumSize.width() / m_parameters->layoutNoBleedSize.width();
}

QRectF DVManager::scaleFrameFromTemplateToOutputCoordinates(const QRectF &templateFrame) const
{
    const double k = outputPixelsPerTemplateUnit();
    return QRectF(templateFrame.x() * k, templateFrame.y() * k, templateFrame.width() * k,
                  templateFrame.height() * k);
}

QRectF DVManager::printedViewRect(const QRectF &viewRect) const
{
    // Template units cancel out: 4 pixels per unit at a content scale of 0.5 make 8 pixels per
    // view point. A content scale of 0 gives infinity, and the rectangle is then returned
    // unchanged.
    const double pixelsPerPoint = outputPixelsPerTemplateUnit() / m_contentScale;
    if (!std::isfinite(pixelsPerPoint) || !(pixelsPerPoint > 0.0))
        return viewRect;
    // The spread layer's origin is the trim area's corner; the renderers count from the bleed's.
    const QPointF bleed(m_parameters->bleedZone.width(), m_parameters->bleedZone.height());
    // The bleed is added before rounding and taken off after, since a fractional bleed shifts
    // where the whole pixels fall. With 8 pixels per point and a bleed of 30, x 10.3 lies at pixel
    // 112.4; rounded to 112, it comes back as 10.25.
    const QRectF printed = Utilities::roundFrameComponents(
        QRectF(viewRect.x() * pixelsPerPoint + bleed.x(), viewRect.y() * pixelsPerPoint + bleed.y(),
               viewRect.width() * pixelsPerPoint, viewRect.height() * pixelsPerPoint));
    return QRectF((printed.x() - bleed.x()) / pixelsPerPoint,
                  (printed.y() - bleed.y()) / pixelsPerPoint, printed.width() / pixelsPerPoint,
                  printed.height() / pixelsPerPoint);
}

QPointF DVManager::scalePointFromOutputToTemplateCoordinates(const QPointF &outputPoint) const
{
    return outputPoint / outputPixelsPerTemplateUnit();
}

QRectF DVManager::scaleFrameFromOutputToTemplateCoordinates(const QRectF &outputFrame) const
{
    const double k = outputPixelsPerTemplateUnit();
    return QRectF(outputFrame.x() / k, outputFrame.y() / k, outputFrame.width() / k,
                  outputFrame.height() / k);
}

QSizeF DVManager::normalizedBleedSize() const
{
    // The bleed zone is in output pixels. At an output width of 8,192, a bleed of 32 pixels
    // becomes 8 template units. The other normalized methods use the same ratio.
    return m_parameters->bleedZone * (kDesignerSpreadWidth / m_parameters->outputAlbumSize.width());
}

double DVManager::normalizedInsideBleed() const
{
    return m_parameters->insideBleed * kDesignerSpreadWidth / m_parameters->outputAlbumSize.width();
}

QSizeF DVManager::normalizedSafeZone() const
{
    return m_parameters->safeZone * (kDesignerSpreadWidth / m_parameters->outputAlbumSize.width());
}

double DVManager::normalizedSafeZoneGutter() const
{
    return m_parameters->safeZoneGutter * kDesignerSpreadWidth
           / m_parameters->outputAlbumSize.width();
}

QSizeF DVManager::outputLayoutBleedSize() const
{
    return m_parameters->layoutBleedSize
           * (m_parameters->outputAlbumSize.width() / kDesignerSpreadWidth);
}

QSizeF DVManager::scaledBleedSize() const
{
    return normalizedBleedSize() * m_contentScale;
}

double DVManager::scaledInsideBleed() const
{
    return normalizedInsideBleed() * m_contentScale;
}

double DVManager::calculateFontScaleCoeficient() const
{
    // 72 typographic points make an inch, and dpi pixels do too. At 4 pixels per unit and 300 dpi,
    // one template unit is 4 x 72 / 300 = 0.96 points.
    return outputPixelsPerTemplateUnit() * 72.0 / double(m_parameters->dpi);
}

// Bounds

DVTemplateBounds DVManager::templateBoundsForSpreadSize(const QSizeF &spreadSize) const
{
    const double w = spreadSize.width();
    const double h = spreadSize.height();
    // Side 0 opens the whole spread, side 2 the right half, and other values the left half. For a
    // spread 2,000 wide, side 2 allows x from 1,000 to 2,000. Y is limited by the full height in
    // each case.
    switch (m_parameters->spreadPageSide) {
    case 0:
        return DVTemplateBounds{.minX = 0, .minY = 0, .maxX = w, .maxY = h};
    case 2:
        return DVTemplateBounds{.minX = w / 2, .minY = 0, .maxX = w, .maxY = h};
    default:
        return DVTemplateBounds{.minX = 0, .minY = 0, .maxX = w / 2, .maxY = h};
    }
}

QRectF DVManager::adjustTemplateSelectionFrame(const QRectF &frame) const
{
    return adjustTemplateSelectionFrame(frame, false);
}

QRectF DVManager::adjustTemplateSelectionFrame(const QRectF &frame, bool adjustSize) const
{
    const QSizeF spread = m_designerLayout ? m_designerLayout->spreadSize() : QSizeF();
    double spreadWidth = spread.width();
    const double spreadHeight = spread.height();
    const DVTemplateBounds bounds = templateBoundsForSpreadSize(spread);
    // The move branch below places the right edge by spreadWidth, so for the left page it has to
    // equal maxX, half the spread.
    if (m_parameters->spreadPageSide == 1)
        spreadWidth /= 2;

    bool horizontalAxis = true;
    bool verticalAxis = true;
    // One axis is left free only when a single guide is selected and no frame is: a guide whose
    // horizontal() is true is clamped in x, another one in y. In other cases both axes are
    // clamped.
    if (m_designerLayout && m_designerLayout->selectedFrames().isEmpty()) {
        const QList<DVStaticGuidePtr> guides = m_designerLayout->selectedGuides();
        if (guides.size() == 1) {
            horizontalAxis = guides.first()->horizontal();
            verticalAxis = !horizontalAxis;
        }
    }

    QRectF result = frame;
    if (horizontalAxis) {
        if (frame.x() < bounds.minX)
            result.moveLeft(bounds.minX);
        // With a right limit of 2,000, a frame at x 1,900 and 300 wide moves to x 1,700 at full
        // width, or, when resizing, stays at 1,900 and is cut to a width of 100.
        if (frame.x() + frame.width() > bounds.maxX) {
            if (adjustSize)
                result.setWidth(bounds.maxX - result.x());
            else
                result.moveLeft(spreadWidth - frame.width());
        }
    }
    if (verticalAxis) {
        if (frame.y() < bounds.minY)
            result.moveTop(bounds.minY);
        if (frame.y() + frame.height() > bounds.maxY) {
            if (adjustSize)
                result.setHeight(bounds.maxY - result.y());
            else
                result.moveTop(spreadHeight - frame.height());
        }
    }
    return result;
}

QRectF DVManager::adjustTemplateSelectionFrame(const QRectF &frame,
                                               const QRectF &resetToBodingBox) const
{
    // This overload measures against the whole spread from 0, whatever page side is being edited.
    const QSizeF spread = m_designerLayout ? m_designerLayout->spreadSize() : QSizeF();
    QRectF result = frame;
    if (frame.x() < 0)
        result.moveLeft(resetToBodingBox.x());
    if (frame.y() < 0)
        result.moveTop(resetToBodingBox.y());
    // The size is restored separately from the position, so leaving at the right puts back the old
    // width without touching the left edge.
    if (frame.x() + frame.width() > spread.width())
        result.setWidth(resetToBodingBox.width());
    if (frame.y() + frame.height() > spread.height())
        result.setHeight(resetToBodingBox.height());
    return result;
}

bool DVManager::isFrameExeedTemplateBounds(const QRectF &frame) const
{
    const DVTemplateBounds bounds = templateBoundsForSpreadSize(
        m_designerLayout ? m_designerLayout->spreadSize() : QSizeF());
    // The comparisons are strict, so a frame lying exactly on a bound is still inside.
    return frame.x() < bounds.minX || frame.y() < bounds.minY
           || frame.x() + frame.width() > bounds.maxX || frame.y() + frame.height() > bounds.maxY;
}

QRectF DVManager::proportionalyAdjustFrameToEmplateBounds(const QRectF &frame) const
{
    const DVTemplateBounds bounds = templateBoundsForSpreadSize(
        m_designerLayout ? m_designerLayout->spreadSize() : QSizeF());
    QRectF result = frame;
    // The top left corner stays put. A frame at x 1,800, 400 by 200, with a right limit of 2,048
    // is cut to 248 wide and 200 x 248 / 400 = 124 high.
    if (frame.x() + frame.width() > bounds.maxX) {
        const double width = bounds.maxX - frame.x();
        result.setWidth(width);
        result.setHeight(frame.height() * width / frame.width());
    }
    if (frame.y() + frame.height() > bounds.maxY) {
        const double height = bounds.maxY - frame.y();
        result.setWidth(result.width() * height / frame.height());
        result.setHeight(height);
    }
    return result;
}
