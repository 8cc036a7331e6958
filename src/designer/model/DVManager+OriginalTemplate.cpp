// The edited layout back into a template at the library template's size.
#include "DVManager.h"

#include "DVTemplateConverter.h"

#include <designer/objects/DVFrame.h>
#include <designer/objects/DVImageFrame.h>
#include <platform/Log.h>
#include <templates/LayoutBounds.h>
#include <templates/LayoutFrame.h>
#include <templates/TemplateSpace.h>
#include <templates/TemplateTranslationUtilities.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

namespace {

// A frame taken back from the canvas lies within this of where its template stored it (template
// units); the stored frame is found by its place, the stored order being the spread's own.
constexpr double kStoredFrameTolerance = 0.5;

double edgeDistance(const QRectF &a, const QRectF &b)
{
    return std::max({std::abs(a.left() - b.left()), std::abs(a.top() - b.top()),
                     std::abs(a.right() - b.right()), std::abs(a.bottom() - b.bottom())});
}

} // namespace

void DVManager::keepStoredFrames(TemplateLayout &layout, const QList<bool> &untouched) const
{
    QList<bool> used(m_storedTemplateFrames.size(), false);
    for (qsizetype k = 0; k < untouched.size(); ++k) {
        if (!untouched.at(k))
            continue;
        const LayoutFramePtr &frame = layout.arrayFrames().at(k);
        qsizetype nearest = -1;
        double distance = kStoredFrameTolerance;
        for (qsizetype j = 0; j < m_storedTemplateFrames.size(); ++j) {
            const double d = edgeDistance(frame->frame(), m_storedTemplateFrames.at(j));
            if (!used.at(j) && d <= distance) {
                nearest = j;
                distance = d;
            }
        }
        if (nearest >= 0) {
            used[nearest] = true;
            frame->setFrame(m_storedTemplateFrames.at(nearest));
        }
    }
}

TemplateLayoutPtr DVManager::createOriginalTemplateLayout(bool rearrange)
{
    return createOriginalTemplateLayoutWithRearragne(rearrange, false);
}

TemplateLayoutPtr DVManager::createOriginalTemplateLayoutWithRearragne(bool rearrange,
                                                                     bool isForSave,
                                                                     QString *problem)
{
    DVTemplateLayout &designerLayout = *m_designerLayout;
    DVParameters &inputs = *m_parameters;
    const double physicalWidth = designerLayout.physicalSpreadSize().width();
    const double q = physicalWidth > 0 ? TemplateSpace::kWidth / physicalWidth : 0.0;
    const QSizeF bleed = inputs.bleedZone * q;
    const double innerBleed = inputs.insideBleed * q;

    // The reading order below moves image frame k with layout frame k.
    if (rearrange)
        designerLayout.alignLayoutFramesWithImageFrames();
    bool allIsZeroGap = false;
    TemplateTranslationUtilities::findConnectionsForDesignerTemplateLayout(
        designerLayout, inputs.spreadGap, &allIsZeroGap);
    if (!designerLayout.isCustomTemplate())
        designerLayout.updateCustomTemplateUniqueKey(QString());
    designerLayout.updateCustomTemplateVersion();

    // A frame nobody moved or resized keeps the numbers its template stored: taking it back
    // from the canvas would round it anew on every visit.
    QList<bool> untouched;
    for (const LayoutFramePtr &layoutFrame : designerLayout.arrayFrames()) {
        bool still = false;
        for (const DVFramePtr &frame : designerLayout.allImageFrames()) {
            if (frame->originalLayoutFramePtr() != layoutFrame)
                continue;
            const auto opened = m_openedImageFrames.constFind(frame->uuid());
            still = opened != m_openedImageFrames.constEnd() && *opened == frame->frame();
            break;
        }
        untouched.append(still);
    }

    TemplateLayoutPtr layout = TemplateTranslationUtilities::createOriginalTemplateLayoutFromTranslated(
        m_designerLayout, inputs.originalTemplateSize, PageSide(inputs.spreadPageSide), bleed,
        innerBleed);
    if (!layout) {
        if (problem)
            *problem = QStringLiteral("the spread's sizes %1 and %2 cannot be taken back to its template")
                           .arg(LayoutBounds::describe(designerLayout.spreadSize()),
                                LayoutBounds::describe(inputs.originalTemplateSize));
        return nullptr;
    }
    layout->setGuides(designerLayout.staticGuidesJsonObjects());

    if (allIsZeroGap && !isForSave) {
        inputs.spreadGap = 0;
        inputs.spreadElement->updateTemplateLayoutGapDistance(0);
    }
    // Back from the spread's gap to the library's, both in units of the library template. The
    // spread's gap lies between the fitted frames as the album fits them (scaled up by the
    // whole spread's width over the trim width) and has grown with the template since.
    const double fittedWidth = designerLayout.spreadSize().width();
    const double fitScale = fittedWidth > 0 ? inputs.layoutNoBleedSize.width() / fittedWidth : 1.0;
    const double libraryGap = gapInTemplateUnits(inputs.libraryGap, *layout);
    const double spreadGap = gapInTemplateUnits(inputs.spreadGap, *layout) * fitScale;
    layout = TemplateTranslationUtilities::translateTemplateLayout(*layout, libraryGap, spreadGap);
    if (layout && layout->arrayFrames().size() == untouched.size())
        keepStoredFrames(*layout, untouched);

    const QString thin = QStringLiteral(" Thin");
    const QString clean = QStringLiteral(" Clean");
    if (layout->libraryName().contains(thin) || layout->uniqueKey().contains(thin)) {
        layout->setLibraryName(layout->libraryName().replace(thin, clean));
        layout->setUniqueKey(layout->uniqueKey().replace(thin, clean));
    }

    DVTemplateConverter::validateBackgroundFrames(*layout, rearrange ? &designerLayout : nullptr);
    if (const std::optional<RearrangementResult> order =
            DVTemplateConverter::getRearrangesForTemplateLayout(*layout)) {
        if (rearrange)
            designerLayout.sortFramesWithRearrange(*order);
        DVTemplateConverter::sortFramesInTemplateLayout(*layout, *order);
    }
    DVTemplateConverter::buildCorrectParametersForTemplateLayout(*layout);
    // What goes on from here is saved as the user's template and written into the project.
    if (const QString found = LayoutBounds::layoutProblem(*layout); !found.isEmpty()) {
        FV_LOG(QStringLiteral("The designed layout is not made a template: %1.").arg(found));
        if (problem)
            *problem = found;
        return nullptr;
    }
    return layout;
}

DVSpreadDesign DVManager::createSpreadDesignForSaving()
{
    DVSpreadDesign design;
    for (const DVObjectPtr &object : m_designerLayout->frames()) {
        if (!LayoutBounds::isUsableFrame(object->frame())) {
            design.problem = LayoutBounds::describe(object->frame());
            return design;
        }
    }
    // Built on a copy: the reading order and the tidying of the build must not reorder what
    // the canvas shows.
    const DVTemplateLayoutPtr shown = m_designerLayout;
    m_designerLayout = DVTemplateLayout::initWithDesignerTemplateLayout(*shown);
    QString notMade;
    design.templateLayout = createOriginalTemplateLayoutWithRearragne(true, true, &notMade);
    const DVTemplateLayoutPtr built = std::exchange(m_designerLayout, shown);
    // Without its template the save would keep the spread's old layout: the design is not
    // stored, and the save says so.
    if (!design.templateLayout) {
        design.problem = notMade.isEmpty() ? QStringLiteral("no template could be made of it") : notMade;
        return design;
    }

    // Image frame k of the built copy stands where template frame k does.
    QList<DVFramePtr> frames;
    for (const DVObjectPtr &object : built->frames()) {
        if (const DVFramePtr frame = DVTemplateLayout::asImageFrame(object))
            frames.append(frame);
    }
    const auto holdsPhoto = [](const DVFramePtr &frame) {
        return frame->imageFrame() && !frame->imageFrame()->uuid().isEmpty();
    };
    QList<qsizetype> order;
    for (qsizetype k = 0; k < frames.size(); ++k) {
        if (holdsPhoto(frames.at(k)))
            order.append(k);
    }
    for (qsizetype k = 0; k < frames.size(); ++k) {
        if (!holdsPhoto(frames.at(k)))
            order.append(k);
    }
    for (const qsizetype k : std::as_const(order)) {
        if (holdsPhoto(frames.at(k)))
            design.imageUUIDs.append(frames.at(k)->imageFrame()->uuid());
        design.frameUUIDs.append(frames.at(k)->uuid());
    }
    const QList<LayoutFramePtr> templateFrames = design.templateLayout->arrayFrames();
    if (templateFrames.size() != frames.size()) {
        FV_LOG(QStringLiteral("The design's template has %1 frames for %2 image frames")
                   .arg(templateFrames.size())
                   .arg(frames.size()));
        return design;
    }
    // A spread shows its photo k in its frame k: the empty frames go after the others.
    bool moved = false;
    QList<LayoutFramePtr> reordered;
    reordered.reserve(templateFrames.size());
    for (qsizetype k = 0; k < order.size(); ++k) {
        reordered.append(templateFrames.at(order.at(k)));
        moved = moved || order.at(k) != k;
    }
    if (!moved)
        return design;
    // A background frame is the first; an empty one that went back is none.
    if (order.first() != 0)
        design.templateLayout->setBackgroundFrameAlignment(0);
    design.templateLayout->setArrayFrames(reordered);
    DVTemplateConverter::buildCorrectParametersForTemplateLayout(*design.templateLayout);
    return design;
}
