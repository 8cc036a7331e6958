// The roads by which images enter the album through the timeline: identifiers and files dropped
// into a gap or onto a cell, pastes from this or another project, and spread images dropped
// on a cell. Each road ends in one album operation, which records the undo step.
#include "TimelineView.h"

#include "TimelineElementView.h"
#include "TimelinePasteItems.h"
#include "TimelinePasteSuitability.h"

#include <album/AlbumManager.h>
#include <clipboard/ImagePateboardItem.h>
#include <clipboard/PasteboardContainer.h>
#include <clipboard/PasteboardPathPolicy.h>
#include <document/FVProjectDocument.h>
#include <foundation/AlertService.h>
#include <foundation/DefaultsCenter.h>
#include <foundation/LocalizedStrings.h>
#include <foundation/Utilities.h>
#include <foundation/Utilities+Alerts.h>
#include <images/ImageResource.h>
#include <images/ImagesManager.h>
#include <platform/Log.h>
#include <projectwindow/FVProjectWindow.h>
#include <projectwindow/ImagesAlreadyUsedQuestion.h>
#include <projectwindow/ScrollSyncHandler.h>
#include <projectwindow/browser/ImageBrowserViewInterface.h>
#include <projectwindow/browser/ImageImportingVerification.h>
#include <projectwindow/spreads/SpreadsViewInterface.h>

#include <QPointer>
#include <QUrl>

namespace {

// Keeps the first occurrence of each path and the order given, so a, b, a comes out as a, b. Both
// importers run their list through it before the images manager sees the paths.
QStringList timelineDropsWithoutDuplicates(const QStringList &paths)
{
    QStringList unique = paths;
    unique.removeDuplicates();
    return unique;
}

// Shows one alert with the text the images manager hands back, and stays silent when it hands back
// nothing. The drop importer uses it, the paste importer does not.
void timelineDropsReportInvalidNames(ImagesManager *images)
{
    if (const std::optional<QString> refused = images->getInvalidImportedNames())
        Utilities::displayAlertWithInvalidPath(*refused);
}

} // namespace

// Puts the question about images already in use before the album is touched. Both identifier drops
// call it first and, on false, refuse the drop and change nothing.
bool TimelineView::allowDroppingWithUUIDS(const QStringList &uuids)
{
    const char *message = uuids.size() == 1 ? "ImageAlreadyUsedAlertTitle" : "ImagesAlreadyUsedAlertTitle";
    return ImagesAlreadyUsedQuestion::allowDroppingWithUUIDs(
        albumManager(), uuids,
        [message](const QStringList &buttons) {
            return AlertWithHelp::plainAlertWithMessageText(localized(message), buttons, QString());
        },
        window());
}

// Turns identifiers into image resources, lets the image browser order them, and turns them back.
// An identifier with no resource drops out, so the result can be shorter than the input; without a
// browser view the given order stays.
QStringList TimelineView::sortedUUIDs(const QStringList &uuids) const
{
    ImagesManager *images = imagesManager();
    if (!images)
        return {};
    QList<ImageResourcePtr> resources;
    for (const QString &uuid : uuids) {
        if (ImageResourcePtr image = images->dictImageResources().value(uuid))
            resources.append(image);
    }
    if (m_parentWindow && m_parentWindow->imageBrowserView())
        resources = m_parentWindow->imageBrowserView()->sortImageResources(resources);
    QStringList sorted;
    for (const ImageResourcePtr &image : std::as_const(resources))
        sorted.append(image->uuid());
    return sorted;
}

// Refresh after an import: the window's other views come first and the strip last, because
// adjustImagesTableForCurrentZoom asks the spreads list for its selected spreads and has to find
// it up to date.
void TimelineView::updateUIElements()
{
    if (m_parentWindow) {
        m_parentWindow->updateSpreadsView();
        m_parentWindow->updateImagesBrowser();
        m_parentWindow->updateStatusArea();
    }
    adjustImagesTableForCurrentZoom();
}

// Refresh after a paste or a drop on a cell: the strip is laid out first, then the other views.
// Both selections are cleared at the end, since an insertion can shift positions and the old
// indexes would then point at other images.
void TimelineView::updateViewsAfterPaste()
{
    adjustImagesTableForCurrentZoom();
    if (m_parentWindow) {
        m_parentWindow->updateSpreadsView();
        m_parentWindow->updateImagesBrowser();
        m_parentWindow->updateStatusArea();
    }
    if (m_spreadsView)
        m_spreadsView->deselectAllSpreads();
    m_timelineTable->deselectAllCells();
}

// The side of the target cell on which a drop lands, taken from the style the strip holds at this
// moment. Styles 0 and 3 mean before; 1, 4 and also None (-1) give true, which means after.
bool TimelineView::dropAfterForStrip() const
{
    return !dropLandsBeforeCell(m_timelineTable->dragPlaceStyle());
}

void TimelineView::scrollTimelineToIndexWhenNotSyncing(qint64 index)
{
    if (DefaultsCenter::sharedInstance().newSpreadCreatedSync() == 0 && m_parentWindow
        && m_parentWindow->scrollSyncHandler())
        m_parentWindow->scrollSyncHandler()->scrollTimelineViewToElementIndex(index, true);
}

// Identifiers

void TimelineView::tableViewDidReceiveDropWithUUIDsAtIndexes(AnimatedTableView *tableView,
                                                            const QStringList &uuids,
                                                            const LeftRightIndexes &indexes,
                                                            bool withCMDPressed)
{
    AlbumManager *album = albumManager();
    if (!isOwnTable(tableView) || !album || uuids.isEmpty())
        return;
    if (!allowDroppingWithUUIDS(uuids)) {
        tableView->refuseCurrentDrop();
        return;
    }
    // The album changes first, because the reload asks this view for the cell count and sizes, and
    // these come from the album's elements.
    album->processUUIDsAddedToTimelineBetweenIndexes(uuids, indexes, withCMDPressed);
    m_timelineTable->reloadDataAnimated(false);
    if (m_parentWindow) {
        m_parentWindow->updateSpreadsView();
        m_parentWindow->updateImagesBrowser();
        m_parentWindow->updateStatusArea();
    }
    if (m_spreadsView)
        m_spreadsView->deselectAllSpreads();
    m_timelineTable->deselectAllCells();
    if (DefaultsCenter::sharedInstance().newSpreadCreatedSync() == 0 && m_parentWindow
        && m_parentWindow->scrollSyncHandler())
        m_parentWindow->scrollSyncHandler()->updateTimelineViewSyncAnimated(true);
    m_timelineTable->setFocus();
}

void TimelineView::tableViewCellDidReceiveDropWithUUIDs(AnimatedTableView *tableView,
                                                       AnimatedTableViewCell *cell,
                                                       const QStringList &uuids,
                                                       bool withCMDPressed)
{
    AlbumManager *album = albumManager();
    if (!isOwnTable(tableView) || !album || !cell || uuids.isEmpty())
        return;
    if (!allowDroppingWithUUIDS(uuids)) {
        tableView->refuseCurrentDrop();
        return;
    }
    // Taken before the album changes: updateViewsAfterPaste reloads the strip, and a recycled cell
    // may carry another index afterwards. The scroll below still needs the place of the drop.
    const qint64 index = cell->index();
    album->processUUIDsAddedToTimelineCellAtIndex(uuids, index, withCMDPressed, dropAfterForStrip());
    updateViewsAfterPaste();
    scrollTimelineToIndexWhenNotSyncing(index);
    m_timelineTable->setFocus();
}

// Files

void TimelineView::importDroppedPathsThen(const QStringList &paths,
                                          std::function<void(const QStringList &uuids)> place)
{
    // Imports the paths, lets the progress window finish when there is a parent window, and then
    // calls `place` with the identifiers that remain, in browser order. `place` is not called when
    // nothing came in or everything was cancelled.
    ImagesManager *images = imagesManager();
    FVProjectDocument *doc = document();
    if (!images || !doc)
        return;
    // Switched on ahead of the import, and off again as soon as it is known that nothing came in,
    // or else in `done`.
    images->setIsProgressDelegateRequired(true);
    const QStringList uuids =
        images->processPathsAddedToProjectAllowDuplicates(timelineDropsWithoutDuplicates(paths), true)
            .value_or(QStringList());
    if (uuids.isEmpty()) {
        images->setIsProgressDelegateRequired(false);
        timelineDropsReportInvalidNames(images);
        return;
    }
    // `done` may run after this method has returned, when the view or the document may be gone.
    // The guarded pointers are null then and the callback leaves at once. The `place` callbacks
    // capture a bare `this` and rely on that check.
    QPointer<TimelineView> guard(this);
    QPointer<FVProjectDocument> guardedDocument(doc);
    auto done = [guard, guardedDocument, uuids, place = std::move(place)](const QStringList &canceled) {
        if (!guard || !guardedDocument)
            return;
        // The import is over: nothing waits for the progress window any more.
        guardedDocument->imagesManager()->setIsProgressDelegateRequired(false);
        // With a, b and c imported and b cancelled, a and c are kept. sortedUUIDs then puts them
        // in the browser's order, so where there is a browser the order of the dropped paths does
        // not decide the order in the album.
        const QStringList kept = Utilities::removeObjectsFromArray(uuids, canceled);
        ImageImportingVerification::checkExportedImageOnlyForAlreadyExportedVerification(
            false, kept, guardedDocument);
        const QStringList ordered = guard->sortedUUIDs(kept);
        if (!ordered.isEmpty())
            place(ordered);
        // Asked again because `place` changes the album, the selection and the focus, and whatever
        // reacts to that could close the view or the document.
        if (guard && guardedDocument)
            timelineDropsReportInvalidNames(guardedDocument->imagesManager());
    };
    // Without a window there is no progress to show and nothing can be cancelled, so `done` runs
    // at once with an empty list and `place` is over before this method returns.
    if (m_parentWindow)
        m_parentWindow->imageImport().showImprotingProgressWindow(done);
    else
        done({});
}

void TimelineView::tableViewDidReceiveDropWithPathsAtIndexes(AnimatedTableView *tableView,
                                                            const QStringList &paths,
                                                            const LeftRightIndexes &indexes,
                                                            bool withCMDPressed)
{
    if (!isOwnTable(tableView) || paths.isEmpty())
        return;
    importDroppedPathsThen(paths, [this, indexes, withCMDPressed](const QStringList &uuids) {
        if (AlbumManager *album = albumManager())
            album->processUUIDsAddedToTimelineBetweenIndexes(uuids, indexes, withCMDPressed);
        updateUIElements();
        deselectAllCells();
        m_timelineTable->setFocus();
    });
}

void TimelineView::tableViewCellDidReceiveDropWithPaths(AnimatedTableView *tableView,
                                                       AnimatedTableViewCell *cell,
                                                       const QStringList &paths,
                                                       bool withCMDPressed)
{
    if (!isOwnTable(tableView) || !cell || paths.isEmpty())
        return;
    QPointer<AnimatedTableViewCell> target(cell);
    importDroppedPathsThen(paths, [this, target, withCMDPressed](const QStringList &uuids) {
        AlbumManager *album = albumManager();
        // The cell may have scrolled away during the import: nothing to place next to.
        if (!album || !target)
            return;
        const qint64 index = target->index();
        album->processUUIDsAddedToTimelineCellAtIndex(uuids, index, withCMDPressed,
                                                      dropAfterForStrip());
        updateUIElements();
        deselectAllCells();
        scrollTimelineToIndexWhenNotSyncing(index);
        m_timelineTable->setFocus();
    });
}

// Pastes

void TimelineView::tableViewDidReceivePasteWithElementsAtIndexes(
    AnimatedTableView *tableView, const QList<ImagePateboardItemPtr> &items,
    const LeftRightIndexes &indexes, bool withCMDPressed)
{
    AlbumManager *album = albumManager();
    if (!isOwnTable(tableView) || !album || items.isEmpty())
        return;
    album->processCopiedItemsAddedToTimelineBetweenIndexes(items, indexes, withCMDPressed);
    updateViewsAfterPaste();
    m_timelineTable->setFocus();
    // The right side of the gap is the position to show: for a paste between cells 2 and 3 it is
    // 3, and before the first cell, gap (-1, 0), it is 0.
    scrollTimelineToIndexWhenNotSyncing(indexes.right);
}

void TimelineView::tableViewCellDidReceivePasteWithElements(AnimatedTableView *tableView,
                                                           AnimatedTableViewCell *cell,
                                                           const QList<ImagePateboardItemPtr> &items,
                                                           bool withCMDPressed)
{
    AlbumManager *album = albumManager();
    if (!isOwnTable(tableView) || !album || !cell || items.isEmpty())
        return;
    const qint64 index = cell->index();
    album->processCopiedItemsAddedToTimelineCellAtIndex(items, index, withCMDPressed,
                                                        dropAfterForStrip());
    updateViewsAfterPaste();
    m_timelineTable->setFocus();
    scrollTimelineToIndexWhenNotSyncing(index);
}

void TimelineView::checkPasteboardContainerForSuitablePaste(PasteboardContainer &container)
{
    AlbumManager *album = albumManager();
    FVProjectDocument *doc = document();
    if (!album || !doc)
        return;
    // Collects what the paste is measured against: the last of the document's library names, empty
    // when there are none, and the name of the current filter mode, which counts as 0 without a
    // window.
    const QStringList libraries = doc->arrayLibrariesNames();
    TimelinePasteSuitability::Target target;
    target.albumLibraryName = libraries.isEmpty() ? QString() : libraries.last();
    target.templateFilterName = ProjectCommands::convertCurrentTemplateIndexIntoString(
        m_parentWindow ? m_parentWindow->commands().currentProjectFilterMode() : 0);
    target.alertParent = this;
    TimelinePasteSuitability::checkPasteboardContainerForSuitablePaste(container, *album, target);
}

void TimelineView::checkSpreadsTemplateFilterAfterCopingInProject(PasteboardContainer &container)
{
    checkPasteboardContainerForSuitablePaste(container);
}

void TimelineView::importPastedPathsThen(const QStringList &paths,
                                         const PasteboardContainerPtr &container,
                                         std::function<void(PasteboardContainer &container)> place)
{
    // Imports the files behind a paste and then hands the trimmed container to `place`. The
    // container is checked first, then the files are imported, then items without an imported file
    // leave it, and only a container that still has items is placed.
    ImagesManager *images = imagesManager();
    FVProjectDocument *doc = document();
    if (!images || !doc || !container)
        return;
    images->cleanArrayOfAlreadyUploadedImages();
    checkPasteboardContainerForSuitablePaste(*container);
    images->setIsProgressDelegateRequired(true);
    // Only regular files with an importable extension; never a folder search.
    QStringList files;
    for (const QString &path : paths) {
        if (const std::optional<QString> file = PasteboardPathPolicy::importableFilePath(path))
            files.append(*file);
    }
    files = timelineDropsWithoutDuplicates(files);
    // Asked before the import, so that the difference from the result gives the images that are
    // new here. If b was known and the paste brings a and b, `added` holds only a, and only a goes
    // through the check for exported images.
    const QStringList before = images->uuidsWithPathsToOriginalFiles(files);
    const QStringList all = files.isEmpty() ? QStringList() : images->processPathsPastedToProject(files);
    if (all.isEmpty()) {
        images->setIsProgressDelegateRequired(false);
        return;
    }
    const QStringList added = Utilities::removeObjectsFromArray(all, before);
    QPointer<TimelineView> guard(this);
    QPointer<FVProjectDocument> guardedDocument(doc);
    auto done = [guard, guardedDocument, added, container, place = std::move(place)](
                    const QStringList &canceled) {
        if (!guard || !guardedDocument)
            return;
        ImagesManager *library = guardedDocument->imagesManager();
        library->setIsProgressDelegateRequired(false);
        ImageImportingVerification::checkExportedImageOnlyForAlreadyExportedVerification(
            false, Utilities::removeObjectsFromArray(added, canceled), guardedDocument);
        // One cancelled image is enough to stop treating the container as whole spreads, since a
        // spread could then lack an image.
        if (!canceled.isEmpty())
            container->setContainsSpreads(false);
        // Images whose files did not come in leave the paste (cancelled, or unknown here).
        TimelinePasteItems::removeImageItems(*container, [library, &canceled](const ImagePateboardItem &item) {
            // An item stays only if its original file path leads to a non-empty identifier that
            // was not cancelled. The lookup goes by path, so an image that was in the project
            // before the paste stays as well.
            const QStringList uuid = library->uuidsWithPathsToOriginalFiles({item.pathToOriginalFile()});
            return uuid.isEmpty() || uuid.first().isEmpty() || canceled.contains(uuid.first());
        });
        if (container->imagePasteboardItems().isEmpty()) {
            FV_LOG(QStringLiteral("Nothing of the paste came into the project."));
            return;
        }
        place(*container);
        guard->updateUIElements();
    };
    // The progress window is needed only while images are still loading. Otherwise `done` runs
    // straight away with nothing cancelled, and the paste is complete when this method returns.
    if (images->loadingInProcess() && m_parentWindow) {
        m_parentWindow->imageImport().showImprotingProgressWindow(done);
    } else {
        images->setIsProgressDelegateRequired(false);
        done({});
    }
}

void TimelineView::tableViewDidReceivePasteWithPathsPasteboardContainerAtIndexes(
    AnimatedTableView *tableView, const QStringList &paths, const PasteboardContainerPtr &container,
    const LeftRightIndexes &indexes)
{
    if (!isOwnTable(tableView))
        return;
    importPastedPathsThen(paths, container, [this, indexes](PasteboardContainer &pasted) {
        if (AlbumManager *album = albumManager())
            album->pasteboardContainerAddedToTimelineBetweenIndexes(pasted, indexes, true, false);
    });
}

void TimelineView::tableViewDidReceivePasteWithPathsAtIndexPasteboardContainer(
    AnimatedTableView *tableView, const QStringList &paths, qint64 index,
    const PasteboardContainerPtr &container)
{
    if (!isOwnTable(tableView))
        return;
    // Read now and handed to the callback as a value: the strip's drop style may be a different
    // one by the time a long import ends.
    const bool dropAfter = dropAfterForStrip();
    importPastedPathsThen(paths, container, [this, index, dropAfter](PasteboardContainer &pasted) {
        if (AlbumManager *album = albumManager())
            album->pasteboardContainerAddedToTimelineCellAtIndex(pasted, index, false, dropAfter);
    });
}

void TimelineView::shouldPasteElementsFromLocalPasteboardAndAutoSelectCells(bool autoSelect)
{
    m_timelineTable->paste(autoSelect);
}

// Spread images dropped on a cell, and the drag picture

void TimelineView::timelineElementShouldInsertTimeleineAtIndexesBeforeCell(
    TimelineElementView *cell, const IndexSet &indexes, bool beforeCell)
{
    AlbumManager *album = albumManager();
    if (!album || !cell || indexes.isEmpty())
        return;
    const qint64 target = cell->index();
    // True means the move left the order as it was. The current selection is then set again and
    // nothing is reloaded; it is copied first so that the strip does not read the set it is
    // rewriting.
    if (album->moveTimelineElementsFromIndexes(indexes.toList(), target, beforeCell, 0)) {
        const IndexSet selection = m_timelineTable->selection();
        m_timelineTable->selectCellsAtIndexes(selection);
        return;
    }
    if (m_parentWindow)
        m_parentWindow->updateSpreadsView();
    m_timelineTable->deselectAllCells();
    m_timelineTable->reloadDataAnimated(false);
    m_timelineTable->update();
    if (m_parentWindow && m_parentWindow->scrollSyncHandler())
        m_parentWindow->scrollSyncHandler()->scrollTimelineViewToElementIndex(target, true);
}

QImage TimelineView::tableViewImageForUUID(AnimatedTableView *tableView, const QString &uuid)
{
    ImagesManager *images = imagesManager();
    return isOwnTable(tableView) && images ? images->thumbnailForUUID(uuid) : QImage();
}
