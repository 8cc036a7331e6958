/*
 * Fits a template's frames to an output page, and takes fitted frames back to template units. On
 * the way out, frames are scaled and centred, edges on the page's edge are extended into the
 * bleed, and flags on the frame record this; the caller receives one layout relative to the page
 * and one relative to the whole output. The way back relies on those flags, since an edge in the
 * bleed no longer lies on the page's edge. Smaller functions do single steps for one frame. The
 * state kept between calls is an override of the launch arguments, guarded by a mutex.
 */
#include "TemplateTranslationUtilities.h"

#include "LayoutBounds.h"

#include <foundation/Utilities.h>
#include <platform/Assert.h>
#include <platform/Log.h>

#include <QCoreApplication>
#include <QMutex>
#include <QMutexLocker>

#include <cmath>
#include <algorithm>

namespace {

// Comparisons with 0.1 are made against its single-precision value.
const double kPointOne = double(0.1f);
// Start of the running maximum over the library's edge margins.
constexpr float kEdgeMarginStart = -2147483648.0f;

// A static inside a function is built on first use, and C++ makes that initialisation thread-safe,
// so the order of static objects across the program does not matter.
QMutex &launchArgumentsMutex()
{
    static QMutex mutex;
    return mutex;
}

// Returns a reference to shared state: hold launchArgumentsMutex for as long as it is read or
// written. An empty optional means that the application's own arguments apply.
std::optional<QStringList> &launchArgumentsOverride()
{
    static std::optional<QStringList> arguments;
    return arguments;
}

double roundedTo(double value, qint64 decimals)
{
    return Utilities::truncateValue(value, decimals);
}

// Half of a width, rounded to a whole number in single precision (the page-side shift).
double halfWidthShift(double width)
{
    // Halves round away from zero: a width of 2048 shifts by 1024, one of 2049 by 1025. The way
    // out and the way back both use the template's width, so the two shifts cancel out.
    return double(std::round(float(width / 2.0)));
}

// The edge setters take the new edge in single precision and keep the opposite edge.
void setLeftEdge(QRectF &rect, double value)
{
    // The width gives up what the left edge gains, so the right edge stays. For x 10, width 100
    // and a new edge of -5, the difference is -15 and the width becomes 115, still ending at 110.
    const float edge = float(value);
    const float difference = float(double(edge) - rect.x());
    const double width = rect.width() - double(difference);
    rect.setRect(double(edge), rect.y(), width, rect.height());
}

void setRightEdge(QRectF &rect, double value)
{
    // The width is counted from the current x, so the left edge has to be final before this is
    // called. An edge to the left of x gives a negative width.
    rect.setWidth(double(float(value)) - rect.x());
}

void setTopEdge(QRectF &rect, double value)
{
    const float edge = float(value);
    const float difference = float(double(edge) - rect.y());
    const double height = rect.height() - double(difference);
    rect.setRect(rect.x(), double(edge), rect.width(), height);
}

void setBottomEdge(QRectF &rect, double value)
{
    rect.setHeight(double(float(value)) - rect.y());
}

// The edge margin in template units; std::nullopt when no frame can be near an edge: an empty
// margin list, or a layout without a physical width to convert with.
std::optional<double> edgeMarginInTemplateUnits(const std::optional<QList<double>> &edgeMargins,
                                                double templateWidth, double physicalWidth)
{
    // Without a list the margin is 1; with one, its largest value counts. The list being absent
    // and the list being empty are therefore different cases.
    float margin = 1.0f;
    if (edgeMargins) {
        if (edgeMargins->isEmpty())
            return std::nullopt;
        margin = kEdgeMarginStart;
        for (const double value : *edgeMargins)
            margin = std::max(margin, float(value));
    }
    if (physicalWidth == 0.0)
        return std::nullopt;
    // The same conversion as for gaps, margin * dpi * template width / physical width, but with a
    // fixed dpi.
    const double converted = double(margin) * TemplateTranslationUtilities::kEdgeMarginDpi
                             * templateWidth / physicalWidth;
    if (!std::isfinite(converted))
        return std::nullopt;
    return converted;
}

bool matchesMargin(double distance, const std::optional<double> &margin)
{
    // An absent margin matches no distance, which turns the margin handling off for all four
    // edges.
    return margin && TemplateTranslationUtilities::isEdgedistanceMatch(distance, *margin);
}

// The vertical centring of both fit directions: the frame's centre keeps the template's
// vertical offset from the middle, scaled by `scale`. Exact, so that a fit backwards and a fit
// again give every edge back where it was.
double centredY(const QRectF &scaled, const QRectF &original, double targetHeight,
                double sourceHeight, double scale)
{
    // The y of `scaled` cancels out, so its height is what counts. Take a frame at y 100, height
    // 200, in a template 1000 high, with scale 0.5 and a target 600 high: its centre is 300 above
    // the middle, so the new one is 150 above 300, and y becomes 150 - 50 = 100.
    const double targetOffset = targetHeight / 2.0 - (scaled.y() + scaled.height() / 2.0);
    const double sourceOffset = sourceHeight / 2.0 - (original.y() + original.height() / 2.0);
    return scaled.y() + targetOffset - sourceOffset * scale;
}

// Where the page's top and bottom edges lie in template units when the template is centred in
// a spread taller than itself (fitted height over scale): above and below the template's own
// edges by the margin the centring leaves. Without such a margin, the template's edges.
std::pair<double, double> pageEdgesInTemplate(double templateHeight, double fittedHeight,
                                              double scale)
{
    // For a template 1000 high, a fitted height of 600 and a scale of 0.5, the page is 1200
    // template units high, so its edges lie at -100 and 1100. The scale must be fitted over
    // template, not the reverse.
    const double margin = std::max(0.0, (fittedHeight / scale - templateHeight) / 2.0);
    return {-margin, templateHeight + margin};
}

// A frame that reaches into the bleed is taken back with that edge on the template's edge.
// One whose visible part is thinner than the margin the fit centred the template in cannot
// stand there (its far edge would lie beyond the template's edge): that edge goes to the page's
// edge instead, which the fit takes for an edge as well, so its visible part comes back as it
// was. Across, a frame inside out keeps its visible part at the template's edge.
void keepVisiblePartAtBleedEdges(QRectF &rect, const LayoutFrame &frame, const QRectF &fitted,
                                 const QSizeF &fittedSize, const QSizeF &templateSize, double scale)
{
    // Turns a visible length on the fitted page into template units. A frame lying wholly in the
    // bleed has a negative length there and ends up with size 0 instead of inside out.
    const auto visible = [scale](double length) { return std::max(length, 0.0) * scale; };
    if (rect.width() < 0.0 && frame.hasBleedOnLeft())
        rect.setWidth(visible(fitted.right()));
    else if (rect.width() < 0.0 && frame.hasBleedOnRight())
        rect.setLeft(templateSize.width() - visible(fittedSize.width() - fitted.left()));
    // This function's scale is template over fitted, hence the inverse for pageEdgesInTemplate.
    const auto [pageTop, pageBottom] =
        pageEdgesInTemplate(templateSize.height(), fittedSize.height(), 1.0 / scale);
    // With a template 1000 high, a page 600 high and a scale of 2, a frame whose bottom is at 5
    // comes back with its bottom at -90. From a top of 0 its height would be -90; from the page's
    // edge at -100 it is 10, which is the visible 5 times 2.
    if (rect.height() < kPointOne && frame.hasBleedOnTop() && pageTop < 0.0)
        setTopEdge(rect, pageTop);
    else if (rect.height() < kPointOne && frame.hasBleedOnBottom()
             && pageBottom > templateSize.height())
        setBottomEdge(rect, pageBottom);
    // Reached with a negative height when the page's edge did not help or there is no margin. It
    // has to follow the step above, which would otherwise find nothing left to correct.
    if (rect.height() < 0.0 && frame.hasBleedOnTop())
        rect.setHeight(visible(fitted.bottom()));
    else if (rect.height() < 0.0 && frame.hasBleedOnBottom())
        rect.setTop(templateSize.height() - visible(fittedSize.height() - fitted.top()));
}

} // namespace

bool TemplateTranslationUtilities::isDisabledEdgeTranslation()
{
    QStringList arguments;
    {
        // The list is copied under the lock and searched after it is released. An override wins
        // even when it is an empty list, and without an application object the arguments stay
        // empty.
        QMutexLocker locker(&launchArgumentsMutex());
        if (launchArgumentsOverride())
            arguments = *launchArgumentsOverride();
        else if (QCoreApplication::instance())
            arguments = QCoreApplication::arguments();
    }
    return arguments.contains(QString::fromLatin1(kDisableEdgeTranslationArgument));
}

// Replaces the application's arguments for later queries; passing std::nullopt brings them back
// into effect.
void TemplateTranslationUtilities::setLaunchArguments(const std::optional<QStringList> &arguments)
{
    QMutexLocker locker(&launchArgumentsMutex());
    launchArgumentsOverride() = arguments;
}

bool TemplateTranslationUtilities::isEdgeTranslationSupportedByTemplateLayout(
    const TemplateLayout &layout)
{
    // Templates that are not custom return here, so the launch argument affects custom ones alone.
    // Those must also have an empty format version.
    if (!layout.isCustomTemplate())
        return true;
    if (isDisabledEdgeTranslation())
        return false;
    return layout.formatVersion().isEmpty();
}

QSizeF TemplateTranslationUtilities::scaledSpreadSizeWithOutputSize(const QSizeF &outputSize,
                                                                    const QSizeF &bleedSizes,
                                                                    double innerBleedWidth)
{
    // The inner bleed is taken off the width alone, twice, once for each page. An output of 3000
    // by 1500 with bleeds of 30 and an inner bleed of 10 leaves 2920 by 1440.
    return QSizeF(outputSize.width() - 2.0 * (bleedSizes.width() + innerBleedWidth),
                  outputSize.height() - 2.0 * bleedSizes.height());
}

QRectF TemplateTranslationUtilities::scaledRectFromRect(const QRectF &rect,
                                                        const QSizeF &parentSize,
                                                        const QRectF &currentRect)
{
    // The factor comes from the widths and is applied to both axes, so proportions are kept
    // whatever the two heights are. From a parent 2048 wide to a rectangle 1024 wide it is 2, and
    // x 100 becomes 50. The target's width must not be 0.
    const double factor = double(float(parentSize.width() / currentRect.width()));
    return QRectF(rect.x() / factor, rect.y() / factor, rect.width() / factor,
                  rect.height() / factor);
}

bool TemplateTranslationUtilities::isEdgedistanceMatch(double distance, double maxEdgeDistance)
{
    // std::round rounds halves away from zero.
    return std::round(float(maxEdgeDistance + 0.5)) >= std::round(float(distance + 0.5));
}

// Expects an absolute distance, since a negative value would count as touching.
bool TemplateTranslationUtilities::isDistanceTouchingEdge(double distance)
{
    return roundedTo(distance, 3) <= kPointOne;
}

void TemplateTranslationUtilities::translateTemplateLayout(
    const TemplateLayoutPtr &layout, const QSizeF &outputSize, const QSizeF &bleedSizes,
    double innerBleedWidth, qint64 dpi, PageSide pageSide,
    const std::optional<QList<double>> &edgeMargins, const TranslationCompletion &completionBlock)
{
    Q_UNUSED(dpi);
    FV_ASSERT(!(outputSize.width() == 0.0 && outputSize.height() == 0.0),
              QStringLiteral("output size should not be zero"));
    // The fit divides by the template's width: a layout without a size has no fit.
    if (layout && !LayoutBounds::isUsableSpreadSize(layout->spreadSize()))
        FV_LOG(QStringLiteral("The layout %1 is not fitted: its spread size %2 is not usable")
                   .arg(layout->uniqueKey(), LayoutBounds::describe(layout->spreadSize())));
    // The completion is called here too, with two null layouts, so a caller that waits for it gets
    // an answer and has to check for null.
    if (!layout || !LayoutBounds::isUsableSpreadSize(layout->spreadSize())) {
        if (completionBlock)
            completionBlock(nullptr, nullptr);
        return;
    }
    const bool noEdgeTranslation = !isEdgeTranslationSupportedByTemplateLayout(*layout);

    const double templateWidth = layout->spreadSize().width();
    const double templateHeight = layout->spreadSize().height();
    const std::optional<double> margin =
        edgeMarginInTemplateUnits(edgeMargins, templateWidth, layout->physicalSpreadSize().width());

    TemplateLayoutPtr translated = layout->copy();
    // A last single page is laid out on the right half of the template. Shifting it left by half
    // the width comes before the edge tests, which measure from 0.
    if (pageSide == PageSide::LastSinglePage) {
        const double shift = halfWidthShift(templateWidth);
        for (const LayoutFramePtr &frame : translated->arrayFrames())
            frame->setFrame(frame->frame().translated(-shift, 0));
    }

    const double bleedWidth = bleedSizes.width();
    const double bleedHeight = bleedSizes.height();
    const QSizeF scaledSize =
        scaledSpreadSizeWithOutputSize(outputSize, bleedSizes, innerBleedWidth);
    const double scaledWidth = scaledSize.width();
    const double scaledHeight = scaledSize.height();
    translated->setSpreadSize(scaledSize);
    // Half of what the page lacks against the output: the outer bleed plus the inner bleed across,
    // the bleed alone down. For an output 3000 wide and a page 2920 wide it is 40.
    const double xOffset = (outputSize.width() - scaledWidth) / 2.0;
    const double yOffset = (outputSize.height() - scaledHeight) / 2.0;
    const double scale = scaledWidth / templateWidth;
    const double fold = templateWidth / 2.0;

    // A frame whose edge lies on the page's edge beyond a template centred with a margin
    // (one taken back from the designer so) reaches into the bleed as one on the template's.
    const auto [pageTop, pageBottom] = pageEdgesInTemplate(templateHeight, scaledHeight, scale);
    const auto touchesTop = [pageTop](double y) {
        return isDistanceTouchingEdge(std::abs(y))
               || (pageTop < 0.0 && isDistanceTouchingEdge(std::abs(y - pageTop)));
    };
    const auto touchesBottom = [pageBottom, templateHeight](double bottom) {
        return isDistanceTouchingEdge(std::abs(bottom - templateHeight))
               || (pageBottom > templateHeight
                   && isDistanceTouchingEdge(std::abs(bottom - pageBottom)));
    };

    for (const LayoutFramePtr &frame : translated->arrayFrames()) {
        // The edge tests below use this rectangle, in template units, while `rect` takes the
        // results in fitted units. Mixing the two would make one edge's change disturb the test of
        // the next.
        const QRectF original = frame->frame();
        QRectF rect = scaledRectFromRect(original, QSizeF(templateWidth, templateHeight),
                                         QRectF(0, 0, scaledWidth, scaledHeight));
        rect.moveTop(centredY(rect, original, scaledHeight, templateHeight, scale));

        // An edge on the template's edge goes out to the bleed and sets its flag. One within the
        // margin keeps its own scaled distance to the page's edge. Other edges stay where scaling
        // and centring put them.
        if (isDistanceTouchingEdge(std::abs(original.x()))) {
            setLeftEdge(rect, -bleedWidth);
            frame->setHasBleedOnLeft(true);
        } else if (matchesMargin(original.x(), margin) && original.x() > kPointOne
                   && !noEdgeTranslation) {
            setLeftEdge(rect, original.x() * scale);
        }

        const double rightDistance = std::abs(original.x() + original.width() - templateWidth);
        if (isDistanceTouchingEdge(rightDistance)) {
            setRightEdge(rect, scaledWidth + bleedWidth);
            frame->setHasBleedOnRight(true);
        } else if (matchesMargin(rightDistance, margin) && rightDistance > kPointOne
                   && !noEdgeTranslation) {
            // The width is counted from the x settled above, so the left edge has to be handled
            // before the right one; the same goes for top and bottom.
            rect.setWidth(scaledWidth - rect.x() - rightDistance * scale);
        }

        if (touchesTop(original.y())) {
            setTopEdge(rect, -bleedHeight);
            frame->setHasBleedOnTop(true);
        } else if (matchesMargin(original.y(), margin) && original.y() != 0.0
                   && !noEdgeTranslation) {
            // Centring alone would add the spare height: with a template 1000 high, a page 600
            // high and a scale of 0.5, a top edge at 8 lands at 54. Measured from the page's edge
            // it lies at 4.
            setTopEdge(rect, original.y() * scale);
        }

        const double bottomDistance = std::abs(original.y() + original.height() - templateHeight);
        if (touchesBottom(original.y() + original.height())) {
            setBottomEdge(rect, scaledHeight + bleedHeight);
            frame->setHasBleedOnBottom(true);
        } else if (matchesMargin(bottomDistance, margin) && bottomDistance > kPointOne
                   && !noEdgeTranslation) {
            rect.setHeight(scaledHeight - rect.y() - bottomDistance * scale);
        }

        // A frame that ends at the fold is widened across it by the inner bleed.
        // adjustLayoutFrameForOutput later moves the two pages apart by the same amount, which
        // makes room for the extension.
        if (innerBleedWidth > 0.0) {
            if (isDistanceTouchingEdge(std::abs(original.x() - fold))) {
                rect.setRect(rect.x() - innerBleedWidth, rect.y(), rect.width() + innerBleedWidth,
                             rect.height());
                frame->setHasInnerBleedOnLeft(true);
            }
            if (isDistanceTouchingEdge(std::abs(original.x() + original.width() - fold))) {
                rect.setWidth(rect.width() + innerBleedWidth);
                frame->setHasInnerBleedOnRight(true);
            }
        }
        frame->setFrame(rect);
    }

    // The copy is taken after the loop because the output adjustment reads the inner bleed flags
    // set there.
    TemplateLayoutPtr withBleed = translated->copy();
    withBleed->setSpreadSize(outputSize);
    const double gutter = outputSize.width() / 2.0;
    for (const LayoutFramePtr &frame : withBleed->arrayFrames())
        frame->setFrame(
            adjustLayoutFrameForOutput(*frame, xOffset, yOffset, innerBleedWidth, gutter));

    // The first layout has its origin at the page's corner, so bled edges are negative or beyond
    // its size; the second has its origin at the output's corner.
    if (completionBlock)
        completionBlock(translated, withBleed);
}

// Moves a frame from page to output coordinates and away from the gutter by the inner bleed. With
// an offset of 40, an inner bleed of 10 and a gutter at 1500, a frame starting at -30 goes to 10
// and then to 0, while one extended over the fold to 1450 goes to 1490 and then to 1500.
QRectF TemplateTranslationUtilities::adjustLayoutFrameForOutput(const LayoutFrame &frame,
                                                                double xOffset, double yOffset,
                                                                double innerBleedWidth,
                                                                double gutter)
{
    QRectF rect = frame.frame().translated(xOffset, yOffset);
    if (innerBleedWidth <= 0.0)
        return rect;
    const bool innerLeft = frame.hasInnerBleedOnLeft();
    const bool innerRight = frame.hasInnerBleedOnRight();
    const bool startsLeftOfGutter = rect.x() < gutter;
    const bool endsRightOfGutter = rect.x() + rect.width() > gutter;
    // A frame that runs across the gutter without an inner bleed belongs to both pages and stays
    // where the offset put it.
    if (startsLeftOfGutter && endsRightOfGutter && !innerLeft && !innerRight)
        return rect;
    // The flags decide before the position does, because an extended frame already reaches over
    // the gutter. A frame with both flags is not shifted.
    if ((startsLeftOfGutter && !innerLeft) || (innerRight && !innerLeft))
        rect.translate(-innerBleedWidth, 0);
    else if ((!startsLeftOfGutter && !innerRight) || (innerLeft && !innerRight))
        rect.translate(innerBleedWidth, 0);
    return rect;
}

LayoutFramePtr TemplateTranslationUtilities::createLayoutFrameForOutput(
    const LayoutFrame &frame, const QSizeF &initialSpreadsSize, const QSizeF &outputSpreadSize,
    double innerBleed)
{
    LayoutFramePtr result = frame.copy();
    // Centres the initial spread in the output. This equals the offset of translateTemplateLayout
    // when the initial size is its fitted page size.
    const double xOffset = (outputSpreadSize.width() - initialSpreadsSize.width()) / 2.0;
    const double yOffset = (outputSpreadSize.height() - initialSpreadsSize.height()) / 2.0;
    result->setFrame(adjustLayoutFrameForOutput(frame, xOffset, yOffset, innerBleed,
                                                outputSpreadSize.width() / 2.0));
    return result;
}

// Reverses the fit with the two sizes in swapped roles. Returns null for a missing layout or an
// unusable size, so callers have to check the result.
TemplateLayoutPtr TemplateTranslationUtilities::createOriginalTemplateLayoutFromTranslated(
    const TemplateLayoutPtr &translated, const QSizeF &templateSize, PageSide pageSide,
    const QSizeF &bleedSizes, double innerBleedWidth)
{
    Q_UNUSED(bleedSizes);
    Q_UNUSED(innerBleedWidth);
    if (!translated)
        return nullptr;
    // Both widths divide: sizes out of bounds give no layout.
    if (!LayoutBounds::isUsableSpreadSize(translated->spreadSize())
        || !LayoutBounds::isUsableSpreadSize(templateSize)) {
        FV_LOG(QStringLiteral("The layout %1 is not taken back to its template: the sizes %2 and "
                              "%3 are not both usable")
                   .arg(translated->uniqueKey(), LayoutBounds::describe(translated->spreadSize()),
                        LayoutBounds::describe(templateSize)));
        return nullptr;
    }
    TemplateLayoutPtr result = TemplateLayout::initWithTemplate(*translated);
    result->setSpreadSize(templateSize);

    const double fittedWidth = translated->spreadSize().width();
    const double fittedHeight = translated->spreadSize().height();
    const double templateWidth = templateSize.width();
    const double templateHeight = templateSize.height();
    const double scale = templateWidth / fittedWidth;
    // No margin list is at hand here, so the default margin of 1 applies.
    const std::optional<double> margin = edgeMarginInTemplateUnits(
        std::nullopt, fittedWidth, translated->physicalSpreadSize().width());
    const bool noEdgeTranslation = !isEdgeTranslationSupportedByTemplateLayout(*translated);

    for (const LayoutFramePtr &frame : result->arrayFrames()) {
        const QRectF original = frame->frame();
        QRectF rect = scaledRectFromRect(original, QSizeF(fittedWidth, fittedHeight),
                                         QRectF(0, 0, templateWidth, templateHeight));
        rect.moveTop(centredY(rect, original, templateHeight, fittedHeight, scale));

        // The flag decides, not the distance: a bled left edge lies at minus the bleed width and
        // would not pass for touching. It returns to 0 whatever the bleed was.
        if (frame->hasBleedOnLeft())
            setLeftEdge(rect, 0);
        else if (matchesMargin(original.x(), margin) && original.x() > kPointOne
                 && !noEdgeTranslation)
            setLeftEdge(rect, original.x() * scale);

        const double rightDistance = std::abs(original.x() + original.width() - fittedWidth);
        if (frame->hasBleedOnRight())
            setRightEdge(rect, templateWidth);
        else if (matchesMargin(rightDistance, margin) && rightDistance > kPointOne
                 && !noEdgeTranslation)
            rect.setWidth(templateWidth - rect.x() - rightDistance * scale);

        if (frame->hasBleedOnTop())
            setTopEdge(rect, 0);
        else if (matchesMargin(original.y(), margin) && original.y() > kPointOne
                 && !noEdgeTranslation)
            setTopEdge(rect, original.y() * scale);

        const double bottomDistance = std::abs(original.y() + original.height() - fittedHeight);
        if (frame->hasBleedOnBottom())
            setBottomEdge(rect, templateHeight);
        else if (matchesMargin(bottomDistance, margin) && bottomDistance > kPointOne
                 && !noEdgeTranslation)
            rect.setHeight(templateHeight - rect.y() - bottomDistance * scale);

        // This has to follow the four edge steps, since it corrects sizes that they made negative
        // or too thin.
        keepVisiblePartAtBleedEdges(rect, *frame, original, QSizeF(fittedWidth, fittedHeight),
                                    QSizeF(templateWidth, templateHeight), scale);
        frame->setFrame(rect);
    }

    // Shifted back last, because the edges above are measured on the single page starting at 0.
    if (pageSide == PageSide::LastSinglePage) {
        const double shift = halfWidthShift(templateWidth);
        for (const LayoutFramePtr &frame : result->arrayFrames())
            frame->setFrame(frame->frame().translated(shift, 0));
    }
    return result;
}

// The bleed step for one frame already in the spread's own units, without scaling or centring. It
// sets flags and clears none.
void TemplateTranslationUtilities::adjustLayoutFrame(LayoutFrame &frame, const QSizeF &bleedSizes,
                                                     double insideBleed, const QSizeF &spreadSize)
{
    const QRectF original = frame.frame();
    QRectF rect = original;
    const double width = spreadSize.width();
    const double height = spreadSize.height();
    if (isDistanceTouchingEdge(std::abs(original.x()))) {
        setLeftEdge(rect, -bleedSizes.width());
        frame.setHasBleedOnLeft(true);
    }
    if (isDistanceTouchingEdge(std::abs(original.x() + original.width() - width))) {
        setRightEdge(rect, width + bleedSizes.width());
        frame.setHasBleedOnRight(true);
    }
    if (isDistanceTouchingEdge(std::abs(original.y()))) {
        setTopEdge(rect, -bleedSizes.height());
        frame.setHasBleedOnTop(true);
    }
    if (isDistanceTouchingEdge(std::abs(original.y() + original.height() - height))) {
        setBottomEdge(rect, height + bleedSizes.height());
        frame.setHasBleedOnBottom(true);
    }
    // At the fold the flags alone are set; unlike in translateTemplateLayout, the rectangle is not
    // widened.
    if (insideBleed > 0.0) {
        const double fold = width / 2.0;
        if (isDistanceTouchingEdge(std::abs(original.x() - fold)))
            frame.setHasInnerBleedOnLeft(true);
        if (isDistanceTouchingEdge(std::abs(original.x() + original.width() - fold)))
            frame.setHasInnerBleedOnRight(true);
    }
    frame.setFrame(rect);
}

bool TemplateTranslationUtilities::removeBleedForLayoutFrame(LayoutFrame &frame,
                                                             const QSizeF &bleedSizes,
                                                             const QSizeF &spreadSize)
{
    Q_UNUSED(bleedSizes);
    // Taken before the mask is cleared below. The result tells whether a bit was set, not whether
    // an edge moved.
    const bool hadBleed = frame.layoutBitMask() != 0;
    QRectF rect = frame.frame();
    // Pulls bled edges back to the spread's edges; left precedes right and top precedes bottom, as
    // the second of each pair measures from the first.
    if (frame.hasBleedOnLeft())
        setLeftEdge(rect, 0);
    if (frame.hasBleedOnRight())
        setRightEdge(rect, spreadSize.width());
    if (frame.hasBleedOnTop())
        setTopEdge(rect, 0);
    if (frame.hasBleedOnBottom())
        setBottomEdge(rect, spreadSize.height());
    frame.setFrame(rect);
    frame.setLayoutBitMask(0);
    return hadBleed;
}

LayoutFramePtr TemplateTranslationUtilities::translateLayoutFrameForDisplay(
    const LayoutFrame &frame, double innerBleed)
{
    LayoutFramePtr result = frame.copy();
    modifyLayoutFrameForDisplay(*result, innerBleed);
    return result;
}

// Takes off the inner bleed that translateTemplateLayout added at the fold. The flags stay set, so
// a second call on the same frame would trim it again.
void TemplateTranslationUtilities::modifyLayoutFrameForDisplay(LayoutFrame &frame,
                                                               double innerBleed)
{
    QRectF rect = frame.frame();
    if (frame.hasInnerBleedOnLeft())
        rect.setRect(rect.x() + innerBleed, rect.y(), rect.width() - innerBleed, rect.height());
    if (frame.hasInnerBleedOnRight())
        rect.setWidth(rect.width() - innerBleed);
    frame.setFrame(rect);
}
