// The timeline strip's paste: the program's pasteboard read through the checked decoder, the
// images whose files are gone left out, the place chosen, and the paste handed to the panel.
#include "TimelineCollectionView.h"

#include "TimelineElementView.h"
#include "TimelinePasteItems.h"

#include <album/AlbumManager.h>
#include <album/SpreadElement.h>
#include <album/TimelineElement.h>
#include <clipboard/ImagePateboardItem.h>
#include <clipboard/PasteboardContainer.h>
#include <clipboard/PasteboardPathPolicy.h>
#include <clipboard/SpreadPasteboardItem.h>
#include <document/FVProjectDocument.h>
#include <foundation/AlertService.h>
#include <foundation/LocalizedStrings.h>
#include <images/ImageResource.h>
#include <images/ImagesManager.h>
#include <platform/CrashReportClient.h>
#include <platform/Log.h>
#include <projectwindow/FVProjectWindow.h>
#include <projectwindow/ScrollSyncHandler.h>
#include <projectwindow/spreads/SpreadsViewInterface.h>
#include <ui/collection/AnimatedTableViewDragDelegate.h>

#include <QPointer>
#include <QTimer>
#include <QUrl>

namespace {

// The limit applies to missing paths only; images without a path are listed in full, whatever
// their number.
constexpr qsizetype kPasteReportListedPaths = 10;

/// The report's text: a line per missing path (the first ten), a line per image without a
/// path, and the count of the paths not listed.
QString pasteMissingFilesText(const QStringList &missingPaths, const QStringList &unnamedImages,
                              QString *extraText)
{
    QString text;
    for (qsizetype i = 0; i < missingPaths.size() && i < kPasteReportListedPaths; ++i)
        text += QStringLiteral(" - %1\n").arg(missingPaths.at(i));
    for (const QString &name : unnamedImages)
        text += QStringLiteral(" - %1\n").arg(name);
    // With 12 missing paths this is 2 and the plural text is used; 11 paths give the singular
    // text. Ten or fewer give zero or a negative number, and extraText stays as the caller passed
    // it.
    const qsizetype more = missingPaths.size() - kPasteReportListedPaths;
    if (more == 1)
        *extraText = localized("ExportMoreImageAlertText").arg(1);
    else if (more > 1)
        *extraText = localized("ExportMoreImagesAlertText").arg(more);
    return text;
}

} // namespace

// Where a paste lands, and the cells it selects afterwards.
struct TimelineCollectionView::PastePlace
{
    // Unchanged remains when choosePastePlace() finds no spread, cell or end position to use. The
    // paste then still goes through pasteNextToTarget(), which treats every value but BeforeTarget
    // alike.
    enum Placement { Unchanged, AtEnd, BeforeTarget, AfterTarget };
    Placement placement = Unchanged;
    // A cell index. choosePastePlace() leaves it at -1 only for the end of an empty timeline, but
    // paste() may lower it by one afterwards, so later steps must accept -1 again.
    qint64 targetIndex = -1;
    // Worked out before the paste, as the indexes the new cells should have after it, so it has to
    // be compared with the new cell count before it is used.
    IndexSet selectionRange;
};

namespace {

// The images of a paste whose files are still there, and what to report of the others.
struct PastedImages
{
    // uuids and paths run in parallel: the same position in both belongs to the same image,
    // because they are appended together.
    QStringList uuids;
    QStringList paths;
    // Holds each path once, while unnamedImages can repeat a name.
    QStringList missingPaths;
    QStringList unnamedImages;
};

/// Images whose files are gone leave the paste; the others keep their canonical paths.
PastedImages takeImportableImages(PasteboardContainer &container, FVProjectDocument &document)
{
    PastedImages result;
    const QList<ImagePateboardItemPtr> items = container.imagePasteboardItems();
    QList<ImagePateboardItemPtr> gone;
    // Walks backwards, so items A, B, C give the paths C, B, A. The container keeps its own order,
    // so positions in these lists do not match positions in its item list.
    for (auto it = items.crbegin(); it != items.crend(); ++it) {
        ImagePateboardItem &item = **it;
        const QString path = item.pathToOriginalFile();
        if (const std::optional<QString> file = PasteboardPathPolicy::importableFilePath(path)) {
            // Written back into the item so that the container and the paths list name the same
            // file.
            item.setPathToOriginalFile(*file);
            result.uuids.append(item.imageUuid());
            result.paths.append(*file);
            continue;
        }
        // Only collected here; the removal waits until the loop is done.
        gone.append(*it);
        if (path.isEmpty()) {
            // A paste that brings nothing must say why, also for images without a path.
            const ImageResource *known =
                document.imagesManager()
                    ? document.imagesManager()->imageResourceWithUUID(item.imageUuid())
                    : nullptr;
            // The name comes from this project's images when the UUID is known there; otherwise
            // the UUID itself is shown, so the line is not left blank.
            result.unnamedImages.append(known ? known->name() : item.imageUuid());
        } else if (!result.missingPaths.contains(path)) {
            // Several items may point to one missing file. It is listed once and also counts once
            // towards the number of paths not listed.
            result.missingPaths.append(path);
        }
    }
    // Items are matched by address, not by UUID, so if two items share a UUID only the one that
    // failed is removed.
    TimelinePasteItems::removeImageItems(container, [&gone](const ImagePateboardItem &item) {
        return std::any_of(gone.cbegin(), gone.cend(),
                           [&item](const ImagePateboardItemPtr &g) { return g.get() == &item; });
    });
    return result;
}

/// The timeline position of the spread's first (or last) element, -1 without one.
qint64 firstElementOf(const SpreadElementPtr &spread, bool last)
{
    const QList<TimelineElementPtr> &elements = spread->timelineElements();
    if (elements.isEmpty())
        return -1;
    // A null element gives -1 just like an empty spread; choosePastePlace() later turns that into
    // cell 0.
    const TimelineElementPtr &element = last ? elements.last() : elements.first();
    return element ? element->index() : -1;
}

} // namespace

// Runs in a fixed order: read the board, drop images without files, choose the place, hand over,
// then scroll, select and report. The place and the future selection are computed from the state
// before the hand-over, because the hand-over can change the cell count.
void TimelineCollectionView::paste(bool autoSelectCells)
{
    FVProjectDocument *document = projectDocument();
    AlbumManager *album = albumManager();
    if (!document || !album)
        return;
    // Only the checked decoder reads the board; anything it refuses pastes nothing, and the
    // user is told why.
    FVError refusal;
    const PasteboardContainerPtr container = PasteboardContainer::containerFromPasteboard(&refusal);
    // A null container without an error ends the paste silently; the alert appears only when there
    // is a reason to show.
    if (!container && !refusal.isNull())
        PasteboardContainer::showPasteRefusedAlert(refusal, window());
    if (!container || container->imagePasteboardItems().isEmpty())
        return;
    // The empty check matters because an empty document URL also gives an empty string, and two
    // empty strings would otherwise count as the same project.
    const QString identifier = container->projectIdentifier();
    const bool sameProject =
        !identifier.isEmpty() && identifier == document->fileURL().toString(QUrl::FullyEncoded);

    // This changes the container, so it must come before the item list is read below; pasted then
    // holds only images whose files can be imported.
    const PastedImages images = takeImportableImages(*container, *document);
    const QList<ImagePateboardItemPtr> pasted = container->imagePasteboardItems();
    // Nothing is left to paste, so only the report is made; the scroll sync and the drop style are
    // still untouched.
    if (pasted.isEmpty()) {
        reportMissingPasteFiles(images.missingPaths, images.unnamedImages);
        return;
    }
    const bool sameParameters = album->checkIfPasteboardHasSameParametersAsCurrentProject(*container);
    // Spreads made with other parameters lose their original layout before the container reaches
    // the album or a delegate.
    if (container->containsSpreads() && !sameParameters) {
        for (const SpreadPasteboardItemPtr &spread : container->spreadElements())
            spread->setOriginalLayout(nullptr);
    }
    // An empty result ends the paste before scroll sync is blocked, so there is nothing to restore
    // on that path.
    std::optional<PastePlace> place = choosePastePlace(*album, images.uuids.size());
    if (!place)
        return;
    // For spreads with matching parameters the index moves to the cell before the target: a paste
    // before cell 4 goes on with 3, and one before cell 0 with -1. The selection range was built
    // from the old index and is not shifted. pasteAtEnd() does not use this index.
    if (sameParameters && container->containsSpreads()
        && place->placement != PastePlace::AfterTarget)
        place->targetIndex -= 1;

    // Hand-over.
    ScrollSyncHandler *sync = m_parentWindow ? m_parentWindow->scrollSyncHandler() : nullptr;
    // Sync is blocked only around the hand-over. Any early return added before the matching call
    // below would leave it blocked.
    if (sync)
        sync->setDisallowNextSync(true);
    ImagesManager *manager = document->imagesManager();
    const std::optional<QList<ImageResource *>> known =
        manager ? manager->imageResourcesWithUUIDs(images.uuids) : std::nullopt;
    // The matching identifier alone is not enough: the images manager must also find images for
    // the UUIDs. Otherwise the paste takes the route for foreign content, which works from file
    // paths.
    const bool local = sameProject && known && !known->isEmpty();
    qint64 targetIndex = place->placement == PastePlace::AtEnd
                             ? pasteAtEnd(container, pasted, images.paths, local)
                             : pasteNextToTarget(container, pasted, images.paths, local, *place);
    if (sync)
        sync->setDisallowNextSync(false);

    // Finishing: show and select what came in.
    if (!timelineCellAtIndex(targetIndex) && targetIndex >= cellsCount())
        targetIndex -= 1;
    if (sync && targetIndex >= 0)
        sync->scrollTimelineViewToElementIndex(targetIndex, true);
    const IndexSet &selectionRange = place->selectionRange;
    // The range assumes one new cell per image. If fewer cells arrived and its last index does not
    // exist, nothing is selected rather than a part of it.
    if (autoSelectCells && !selectionRange.isEmpty() && selectionRange.lastIndex() < cellsCount())
        selectCellsAtIndexes(selectionRange);
    reportMissingPasteFiles(images.missingPaths, images.unnamedImages);
}

// Does nothing when both lists are empty, so paste() can call it after every completed hand-over.
void TimelineCollectionView::reportMissingPasteFiles(const QStringList &missingPaths,
                                                     const QStringList &unnamedImages)
{
    if (missingPaths.isEmpty() && unnamedImages.isEmpty())
        return;
    QPointer<TimelineCollectionView> guard(this);
    // The alert is modal, so it is opened from the event loop after paste() has returned. The
    // lists are captured by value because the caller's are gone by then, and with this as context
    // Qt drops the shot if the view is destroyed first.
    QTimer::singleShot(
        kMissingFilesReportDelayMilliseconds, this, [guard, missingPaths, unnamedImages] {
            QString extra;
            const QString text = pasteMissingFilesText(missingPaths, unnamedImages, &extra);
            AlertWithHelp alert = AlertWithHelp::alertWithMessageText(
                localized("PasteItemsHaveMissedFiles"), {localized("OkPopupAlertButton")},
                QStringLiteral("error_main_add_missing_files"),
                QStringLiteral("%1 %2").arg(text, extra));
            alert.request().parentWindow = guard ? guard->window() : nullptr;
            alert.runModal();
        });
}

// The first match wins: a selected spread, then the end, then the selected cells, then the active
// spread, and last cell 0. As a side effect it sets m_dragPlaceStyle for all but the end and the
// last fallback.
std::optional<TimelineCollectionView::PastePlace> TimelineCollectionView::choosePastePlace(
    const AlbumManager &album, qint64 imageCount)
{
    ScrollSyncHandler *sync = m_parentWindow ? m_parentWindow->scrollSyncHandler() : nullptr;
    // Without a window or sync handler this is -1, the same as having no active spread.
    const qint64 activeSpread = sync ? sync->activeSpreadIndex() : -1;
    const QList<SpreadElementPtr> &spreads = album.spreadsForCurrentPublishingDestination();
    const qint64 cellCountBefore = cellsCount();
    PastePlace place;
    // Used as it stands by the branch for selected cells; the other branches overwrite it.
    place.targetIndex = m_selection.isEmpty() ? -1 : m_selection.firstIndex();
    const SpreadsViewInterface *spreadsList =
        m_parentWindow ? m_parentWindow->spreadsView() : nullptr;
    const QList<qint64> selectedSpreads =
        spreadsList ? spreadsList->selectedSpreadIndexes() : QList<qint64>();
    if (!selectedSpreads.isEmpty()) {
        const qint64 first = selectedSpreads.first();
        // The selection comes from the spreads panel and the list from the album, so the index is
        // checked before use. A mismatch is logged and cancels the paste.
        if (first < 0 || first >= spreads.size()) {
            const QString warning =
                QStringLiteral("%1 [Line %2] Warning!!! The spread with index %3 is absent.")
                    .arg(QString::fromLatin1(Q_FUNC_INFO))
                    .arg(__LINE__)
                    .arg(first);
            FV_LOG(warning);
            CrashReportClient::shared().report(QStringLiteral("warning"), Q_FUNC_INFO, __FILE__,
                                               __LINE__, warning);
            return std::nullopt;
        }
        place.targetIndex = firstElementOf(spreads.at(first), false);
        place.placement = PastePlace::BeforeTarget;
        m_dragPlaceStyle = TimelineDropStyle::BeforeSpreadStart;
    } else if ((m_selection.isEmpty() && activeSpread == -1)
               || album.arrayTimelineElements().isEmpty()) {
        place.placement = PastePlace::AtEnd;
        place.targetIndex = cellCountBefore - 1;
    } else if (!m_selection.isEmpty()) {
        place.placement = PastePlace::BeforeTarget;
        m_dragPlaceStyle = TimelineDropStyle::BeforeSpreadStart;
    } else if (activeSpread >= 0 && activeSpread < spreads.size()) {
        // The last element of the active spread, so that the paste lands behind the whole spread.
        place.targetIndex = firstElementOf(spreads.at(activeSpread), true);
        place.placement = PastePlace::AfterTarget;
        m_dragPlaceStyle = TimelineDropStyle::AfterSpreadEnd;
    } else {
        place.targetIndex = -1;
    }
    // Catches empty spreads and the fallback, which then aim at cell 0. Only an end paste into an
    // empty timeline keeps -1.
    if (place.targetIndex < 0)
        place.targetIndex = place.placement == PastePlace::AtEnd ? -1 : 0;
    // With 10 cells and 3 images, an end paste selects 10 to 12, a paste after cell 4 selects 5 to
    // 7, and one before cell 4 selects 4 to 6.
    const qint64 rangeStart = place.placement == PastePlace::AtEnd ? cellCountBefore
                              : place.placement == PastePlace::AfterTarget
                                  ? place.targetIndex + 1
                                  : std::max<qint64>(place.targetIndex, 0);
    for (qint64 i = 0; i < imageCount; ++i)
        place.selectionRange.addIndex(rangeStart + i);
    return place;
}

// Both routes that add spreads straight through the album manager need this, as no delegate takes
// part in adding them. The strip reloads even without a parent window.
void TimelineCollectionView::refreshPanelsAfterSpreadsPaste()
{
    reloadDataAnimated(false);
    if (m_parentWindow) {
        m_parentWindow->updateSpreadsView();
        m_parentWindow->updateContextView();
        // Photos a cut had left unused are placed again.
        m_parentWindow->updateImagesBrowser();
    }
}

// Spreads from this project go straight to the album, its single images to the timeline delegate,
// and everything else to the drag delegate with the file paths. paste() has already checked that
// the album manager exists, and this relies on it.
qint64 TimelineCollectionView::pasteAtEnd(const PasteboardContainerPtr &container,
                                          const QList<ImagePateboardItemPtr> &pastedImages,
                                          const QStringList &paths, bool local)
{
    AlbumManager *album = albumManager();
    const bool containsSpreads = container->containsSpreads();
    const qint64 cellCountBefore = cellsCount();
    // With 10 cells the gap is 9 and 10; in an empty timeline it is -1 and 0.
    const LeftRightIndexes gap{cellCountBefore - 1, cellCountBefore};
    qint64 targetIndex = cellCountBefore;
    if (local && containsSpreads) {
        if (m_timelineDelegate)
            m_timelineDelegate->checkSpreadsTemplateFilterAfterCopingInProject(*container);
        album->pasteboardContainerAddedToTimelineBetweenIndexes(*container, gap, true, false);
        refreshPanelsAfterSpreadsPaste();
        // Spreads move the returned index one further: 10 cells give 11 instead of 10. It can lie
        // past the end, which paste() corrects.
        targetIndex += 1;
    } else if (local) {
        if (m_timelineDelegate)
            m_timelineDelegate->tableViewDidReceivePasteWithElementsAtIndexes(this, pastedImages,
                                                                              gap, false);
    } else {
        if (m_dragDelegate)
            m_dragDelegate->tableViewDidReceivePasteWithPathsPasteboardContainerAtIndexes(
                this, paths, container, gap);
        if (containsSpreads)
            targetIndex += 1;
    }
    return targetIndex;
}

// Uses the same three routes as pasteAtEnd(), but aims at one cell. The returned index is the one
// paste() scrolls to.
qint64 TimelineCollectionView::pasteNextToTarget(const PasteboardContainerPtr &container,
                                                 const QList<ImagePateboardItemPtr> &pastedImages,
                                                 const QStringList &paths, bool local,
                                                 const PastePlace &place)
{
    AlbumManager *album = albumManager();
    const bool containsSpreads = container->containsSpreads();
    qint64 targetIndex = place.targetIndex;
    // The cell next to which the paste lands must be a live cell.
    if (!timelineCellAtIndex(targetIndex) && targetIndex >= 0 && targetIndex < cellsCount()) {
        scrollRectToVisible(m_row.rect(targetIndex));
        scrollViewDidScroll();
    }
    // Looked up only after the scroll. It can still be null, for example for index -1; only the
    // route for single local images needs it, the others work with the index.
    TimelineElementView *target = timelineCellAtIndex(targetIndex);
    if (local && containsSpreads) {
        if (m_timelineDelegate)
            m_timelineDelegate->checkSpreadsTemplateFilterAfterCopingInProject(*container);
        // The last argument is true for AfterTarget and also for Unchanged. For BeforeTarget with
        // matching parameters, the index has already been lowered by paste().
        album->pasteboardContainerAddedToTimelineCellAtIndex(
            *container, targetIndex, false, place.placement != PastePlace::BeforeTarget);
        refreshPanelsAfterSpreadsPaste();
        targetIndex += 1;
    } else if (local) {
        if (m_timelineDelegate && target)
            m_timelineDelegate->tableViewCellDidReceivePasteWithElements(this, target, pastedImages,
                                                                         false);
    } else {
        if (m_dragDelegate)
            m_dragDelegate->tableViewDidReceivePasteWithPathsAtIndexPasteboardContainer(
                this, paths, targetIndex, container);
        if (containsSpreads)
            targetIndex += 1;
    }
    // Replaces the BeforeSpreadStart that choosePastePlace() sets for a paste before the target.
    // pasteAtEnd() leaves the style alone.
    m_dragPlaceStyle = TimelineDropStyle::AfterSpreadEnd;
    return targetIndex;
}
