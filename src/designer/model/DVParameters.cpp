/*
 * Collects what the designer needs to open on one spread into a single object. The factory takes
 * the spread from the album's list, or makes one for index -1, and swaps out a layout the designer
 * cannot edit before it reads sizes and colours, so the copied values describe the spread as it
 * will open. Album, template library and settings supply the rest, while a missing album or a bad
 * index ends the work early with null.
 */
#include "DVParameters.h"

#include "DVTemplateLayout.h"

#include <album/AlbumDocument.h>
#include <album/AlbumManager.h>
#include <foundation/DefaultsCenter.h>
#include <librarydb/DBLibraryWrapper.h>
#include <librarydb/TemplatesManager.h>
#include <platform/FVError.h>
#include <platform/Log.h>
#include <templates/TemplateLibrary.h>

namespace {

// Whether the spread's layout is a stored template: only a custom template that the
// project's index does not hold is not.
bool isInitialTemplateSaved(const SpreadElement &spread, AlbumDocument &document)
{
    const TemplateLayoutPtr original = spread.originalLayout();
    if (!original || !original->isCustomTemplate())
        return true;
    // Reached for custom templates only. Without a project index there is nowhere to look the key
    // up, so the template counts as not stored.
    const DBLibraryWrapper *index = document.projectLibraryWrapper();
    return index && index->readCustomTemplateWithUniqueKey(original->uniqueKey()) != nullptr;
}

} // namespace

std::unique_ptr<DVParameters> DVParameters::createForSpreadAtIndex(AlbumDocument &document,
                                                                   qint64 spreadIndex,
                                                                   const QString &documentName,
                                                                   FVError *error)
{
    AlbumManager *album = document.albumManager();
    if (!album)
        return failWith<std::unique_ptr<DVParameters>>(
            error, kDesignerModelErrorDomain, DesignerModelErrorNoAlbum,
            QStringLiteral("The project has no album to design."));

    auto parameters = std::make_unique<DVParameters>();
    SpreadElementPtr spread;
    // Only -1 asks for a new spread; -2, or 5 in a list of five spreads, fails the range check
    // below.
    if (spreadIndex == -1) {
        spread = SpreadElement::createWithDocument(&document);
        spread->configureEmptySpread();
        parameters->createdAsEmpty = true;
    } else {
        const QList<SpreadElementPtr> &spreads = album->spreadsForCurrentPublishingDestination();
        if (spreadIndex < 0 || spreadIndex >= spreads.size())
            return failWith<std::unique_ptr<DVParameters>>(
                error, kDesignerModelErrorDomain, DesignerModelErrorNoSpread,
                QStringLiteral("There is no spread %1 to design.").arg(spreadIndex));
        // This copies the pointer, not the spread, so configuring it below changes the element
        // that the album's list holds.
        spread = spreads.at(spreadIndex);
        // A layout the designer cannot edit (thousands of frames from a library or a project
        // file, or geometry out of bounds) opens as a frameless layout, as too many images do.
        const TemplateLayoutPtr layout = spread->layout();
        // The original is checked only when the fitted layout passes, so the log names one
        // problem. A null layout leaves the text empty and is caught by the condition further
        // down.
        const TemplateLayoutPtr original = spread->originalLayout();
        QString problem = layout ? DVTemplateLayout::designProblem(*layout) : QString();
        if (problem.isEmpty() && original)
            problem = DVTemplateLayout::designProblem(*original);
        if (!problem.isEmpty())
            FV_LOG(QStringLiteral("The designer opens spread %1 without its layout: %2.")
                       .arg(spreadIndex)
                       .arg(problem));
        // Exactly the permitted number of images still opens with its layout: with a limit of 24,
        // 24 pass and 25 do not. Only a design problem is logged above; the other two cases switch
        // without a message.
        if (!layout || !problem.isEmpty()
            || spread->uuids().size() > DVTemplateLayout::kMaxImageFrames) {
            spread->configureEmptySpread();
            parameters->hasNotInitialTemplate = true;
        }
    }

    // Fetched only now because configureEmptySpread may have given the spread other layouts;
    // pointers taken earlier could describe the replaced ones.
    const TemplateLayoutPtr original = spread->originalLayout();
    const TemplateLayoutPtr layout = spread->layout();
    const TemplateLayoutPtr layoutBleed = spread->layoutBleed();
    parameters->originalTemplateSize = original ? original->spreadSize() : QSizeF();
    parameters->layoutBleedSize = layout ? layout->spreadSize() : QSizeF();
    parameters->layoutNoBleedSize = layoutBleed ? layoutBleed->spreadSize() : QSizeF();

    // The last name in the list decides the gap. An empty list, or a name without a library, gives
    // 0.
    const QStringList libraries = document.arrayLibrariesNames();
    const TemplateLibraryPtr library =
        libraries.isEmpty() ? nullptr
                            : TemplatesManager::globalManager()->libraryWithName(libraries.last());
    parameters->libraryGap = library ? library->templateGapWidth() : 0.0;
    parameters->spreadGap = spread->templateLayoutGapDistance();
    parameters->maxSpreadGap = album->maxGapDistanceForCurrentAlbum();
    parameters->gapUnitType = spread->templateLayoutGapUnitType();
    parameters->dpi = album->outputDpi();
    parameters->bleedZone = album->bleedSizeInInches(false);
    parameters->insideBleed = spread->pageSide() == PageSide::Both
                                  ? album->doublePageInsideBleedWidthInInches(false)
                                  : album->singlePageInsideBleedWidthInInches(false);
    parameters->safeZone = album->safeZoneInInches(false);
    parameters->safeZoneGutter = album->safeZoneGutterInInches(false);
    parameters->outputAlbumSize = album->outputSizeInInches(false);

    const DefaultsCenter &settings = DefaultsCenter::sharedInstance();
    parameters->showSafeZoneGuides = settings.designerViewShowSafeZone();
    parameters->showSmartGuides = settings.designerViewShowSmartGuides();
    parameters->displayMode = qint32(settings.designerViewMode());

    parameters->spreadLeftPageColor = spread->leftPageColor();
    parameters->spreadRigtPageColor = spread->rightPageColor();
    parameters->defaultBorderColor = album->defaultFrameBorderColor();
    parameters->defaultBorderUnitType = album->defaultFrameBorderType();
    parameters->defaultBorderWidth = album->defaultFrameBorderValue();
    parameters->spreadPageSide = qint32(spread->pageSide());
    parameters->spreadElement = spread;
    parameters->documentName = documentName;
    // Judged after any replacement above, so an emptied spread is rated by the original layout it
    // has now.
    parameters->initialTemplateSaved = isInitialTemplateSaved(*spread, document);
    // Points into the album, so the parameters must not be used after the album is gone.
    parameters->proofingImageNumberManager = &album->proofingImageNumbersManager();
    return parameters;
}
