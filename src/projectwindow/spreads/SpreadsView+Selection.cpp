// The spreads panel's two selections (spreads, and images on spreads), both mirrored in the
// timeline; its answers to the album's spread insertions and removals; the spread bar's
// buttons, the template-switching block and the spread grid's items.
#include "SpreadsView.h"

#include "SpreadBarView.h"
#include "SpreadImageView.h"
#include "SpreadView.h"
#include "SpreadsTimelineOperations.h"

#include <album/AlbumManager.h>
#include <album/TimelineElement.h>
#include <document/FVProjectDocument.h>
#include <foundation/AlbumComponentsValidator.h>
#include <foundation/DefaultsCenter.h>
#include <platform/NotificationCenter.h>
#include <projectwindow/FVProjectWindow.h>
#include <projectwindow/ScrollSyncHandler.h>
#include <projectwindow/timeline/TimelineViewInterface.h>

#include <QTimer>

namespace {
// An outline hidden by hideSelectionForImagesWithTimelineIndexes comes back after this time,
// unless a later call restarts or stops the timer first.
constexpr int kSpreadsHiddenSelectionMilliseconds = 5000;
constexpr const char *kSpreadContextViewShouldUpdate = "SpreadContextViewShouldUpdate";
constexpr const char *kSelectedSpreadElementKey = "selectedSpreadElement";

// An empty set gives an empty list; the numbers keep the order in which the set yields them.
QVariantList spreadsSelectionVariant(const IndexSet &indexes)
{
    QVariantList list;
    for (qint64 index : indexes)
        list.append(index);
    return list;
}
} // namespace

void SpreadsView::setTimelineView(TimelineViewInterface *timelineView)
{
    // The same object is kept under two interfaces: m_timelineView for plain timeline commands,
    // m_timelineOperations for mirroring the selections. Each use tests its own pointer, so the
    // panel also works with a timeline that offers only the first.
    m_timelineView = timelineView;
    // The timeline answers the spreads' own requests when it implements them.
    if (auto *operations = dynamic_cast<SpreadsTimelineOperations *>(timelineView))
        m_timelineOperations = operations;
}

// Template switching block

void SpreadsView::disableTemplateSwitchingWithDelay(double seconds)
{
    // The block runs from the latest call, because a pending timer is stopped before the new one
    // starts: two calls of 2 s made at 0 s and at 1 s lift it at 3 s.
    m_shouldDisableTemplateSwitching = true;
    cancelPreviousScheduledDisablingTemplateSwitching();
    m_enableTemplateSwitchingTimer.setSingleShot(true);
    // Negative delays count as zero and fractions round to whole milliseconds: 0.3 gives 300, and
    // -1 gives 0, which lifts the block on the next pass of the event loop.
    m_enableTemplateSwitchingTimer.start(int(std::lround(std::max(seconds, 0.0) * 1000)));
}

// Stops the timer only; the flag stays as it is. A caller that does not start the timer again must
// also call enableTemplateSwitching, as setNewTemplateForSpreadIndex does, or the block outlasts
// its delay.
void SpreadsView::cancelPreviousScheduledDisablingTemplateSwitching()
{
    m_enableTemplateSwitchingTimer.stop();
}

// Runs on the timeout of m_enableTemplateSwitchingTimer, connected in customInit, and directly
// when a blocked press is used up.
void SpreadsView::enableTemplateSwitching()
{
    m_shouldDisableTemplateSwitching = false;
}

// Spread selection

IndexSet SpreadsView::timelineIndexesForSelectedSpreads(const IndexSet &spreadIndexes) const
{
    IndexSet timeline;
    for (qint64 spread : spreadIndexes) {
        // A spread whose cell is absent or not bound adds nothing, so the result can cover fewer
        // spreads than were asked for.
        const SpreadView *cell = spreadViewAtIndex(spread);
        if (!cell || !cell->spreadElement())
            continue;
        for (const TimelineElementPtr &element : cell->spreadElement()->timelineElements()) {
            // Null elements and negative indexes are left out, so the set holds real timeline
            // positions only.
            if (element && element->index() >= 0)
                timeline.addIndex(element->index());
        }
    }
    return timeline;
}

// An empty set is passed on as well; that is how spreadCountDidChangeScrollingTo tells the
// timeline that no spread is selected any more.
void SpreadsView::updateSpreadSelectionInTimelineWithIndexes(const IndexSet &spreadIndexes)
{
    if (m_timelineOperations)
        m_timelineOperations->updateSpreadSelectionWithTimelineIndexes(
            timelineIndexesForSelectedSpreads(spreadIndexes));
}

IndexSet SpreadsView::selectedTimelineIndexesForRelatedSpreads() const
{
    return timelineIndexesForSelectedSpreads(m_spreadsTable->selection());
}

// Gives null for an index outside the table, for a position without a cell and for a cell of
// another class, so callers must test the result.
SpreadView *SpreadsView::spreadViewAtIndex(qint64 index) const
{
    if (index < 0 || index >= m_spreadsTable->cellsCount())
        return nullptr;
    return qobject_cast<SpreadView *>(m_spreadsTable->cellAtIndex(index));
}

void SpreadsView::deselectAllSpreads()
{
    m_spreadsTable->deselectAllCells();
}

void SpreadsView::selectSpreadAtIndex(qint64 spreadIndex)
{
    m_spreadsTable->selectCellAtIndex(spreadIndex);
}

void SpreadsView::selectAllSpreads()
{
    m_spreadsTable->selectAllCells();
}

QList<qint64> SpreadsView::selectedSpreadIndexes() const
{
    return m_spreadsTable->selection().toList();
}

// The table reports its selection here. The notification for the context view goes out first, then
// the timeline gets the matching elements; reports from a table other than the panel's own are
// dropped.
void SpreadsView::tableViewDidSelectCellsAtIndexes(AnimatedTableView *tableView,
                                                   const IndexSet &indexes)
{
    if (!isOwnTable(tableView))
        return;
    QVariantMap userInfo;
    // With nothing selected the key is missing rather than holding an empty list, so a receiver
    // has to test for the key.
    if (!indexes.isEmpty())
        userInfo.insert(QString::fromLatin1(kSelectedSpreadElementKey),
                        spreadsSelectionVariant(indexes));
    NotificationCenter::defaultCenter().postNotification(
        QString::fromLatin1(kSpreadContextViewShouldUpdate), document(), userInfo);
    updateSpreadSelectionInTimelineWithIndexes(indexes);
}

// Image selection

void SpreadsView::selectImageAtIndex(qint64 indexInSpread, qint64 spreadIndex,
                                     bool selectTimelineElement)
{
    // Toggles one image: a selected view loses its flag and its record, an unselected one gains
    // both. A spreadIndex of -1 names no image and only clears the spread selection; any other
    // index outside the table changes no selection. The panel repaints in each case.
    if (spreadIndex != -1 && spreadIndex >= 0 && spreadIndex < m_spreadsTable->cellsCount()) {
        SpreadView *cell = spreadViewAtIndex(spreadIndex);
        // The cell has to carry the asked index itself and own a view at that position; otherwise
        // nothing is toggled.
        if (cell && cell->index() == spreadIndex && indexInSpread >= 0
            && indexInSpread < cell->arrayImageViews().size()) {
            SpreadImageView *view = cell->arrayImageViews().at(indexInSpread);
            const QList<TimelineElementPtr> elements =
                cell->spreadElement() ? cell->spreadElement()->timelineElements()
                                      : QList<TimelineElementPtr>();
            // Views and timeline elements are paired by position. A view beyond the end of the
            // element list can still be toggled, but it has no element: with three elements, the
            // view at position 3 gets null here.
            const TimelineElementPtr element =
                indexInSpread < elements.size() ? elements.at(indexInSpread) : nullptr;
            if (view->isSelected()) {
                view->setSelected(false);
                // The flag on the view and the record must change together, since the drag image
                // is built from the records while the frames draw the flag. The pair of spread and
                // image index identifies the record; the loop ends at the removal because the
                // positions behind it have shifted.
                for (qsizetype i = 0; i < m_selectedItemsArray.size(); ++i) {
                    const SelectedImageRecord &item = m_selectedItemsArray.at(i);
                    if (item.imageIndex == indexInSpread && item.spreadIndex == spreadIndex) {
                        m_selectedItemsArray.removeAt(i);
                        break;
                    }
                }
            } else {
                view->setSelected(true);
                // A record without an element stores -1, which is why
                // draggingItemsImageWithSelectedIndex asks hasTimelineIndex before it uses the
                // number.
                m_selectedItemsArray.append(
                    {.spreadIndex = spreadIndex,
                     .imageIndex = indexInSpread,
                     .timelineIndex = element ? element->index() : -1});
            }
            // This follows both branches, so the timeline is handed the element on a deselection
            // too.
            if (selectTimelineElement && element && m_timelineOperations)
                m_timelineOperations->selectTimelineElement(element);
            // Image selection and spread selection exclude each other.
            if (!m_spreadsTable->selection().isEmpty())
                m_spreadsTable->deselectAllCells();
        }
    } else if (spreadIndex == -1) {
        // No image record is touched here; deselectAllImagesAndShouldDeselectTimelineElement is
        // the method that clears those.
        m_spreadsTable->deselectAllCells();
    }
    update();
}

// Translates the UUID into a position on the spread and leaves the rest to selectImageAtIndex, so
// calling it twice selects and then deselects. If the UUID occurs twice on one spread the first
// view is taken, and an unknown one changes nothing.
void SpreadsView::selectImageWithUUID(const QString &uuid, qint64 spreadIndex,
                                      bool selectTimelineElement)
{
    const SpreadView *cell = spreadIndex == -1 ? nullptr : spreadViewAtIndex(spreadIndex);
    if (!cell)
        return;
    const QList<SpreadImageView *> &views = cell->arrayImageViews();
    for (qsizetype k = 0; k < views.size(); ++k) {
        if (views.at(k)->uuid() == uuid) {
            selectImageAtIndex(k, spreadIndex, selectTimelineElement);
            return;
        }
    }
}

void SpreadsView::selectImageRelatedToTimelineUUID(const QString &uuid)
{
    const AlbumManager *album = albumManager();
    if (!album)
        return;
    const QList<TimelineElementPtr> &elements = album->arrayTimelineElements();
    // The search runs from the end, so of several elements with the same UUID the last one counts:
    // with matches at 3 and 7, the one at 7 is used. Null entries are passed over.
    for (qsizetype i = elements.size() - 1; i >= 0; --i) {
        if (elements.at(i) && elements.at(i)->uuid() == uuid) {
            // An element whose spread index is -1 takes the branch without an image there, which
            // only clears the spread selection.
            selectImageAtIndex(elements.at(i)->realIndexInSpread(), elements.at(i)->spreadIndex(),
                               true);
            return;
        }
    }
}

// Goes through the views of the cells instead of the records, so a view flagged without a record
// is cleared too. The second argument concerns the timeline alone: it decides whether the timeline
// reports its own deselection.
void SpreadsView::deselectAllImagesAndShouldDeselectTimelineElement(bool deselectTimelineElement,
                                                                   bool notifySelectionChange)
{
    // Starts from the records, so that records whose views are already gone still lead to the one
    // repaint at the end.
    bool deselected = !m_selectedItemsArray.isEmpty();
    for (SpreadView *cell : m_spreadsTable->spreadCells()) {
        if (!cell->framesBound())
            continue; // no views, so nothing selected
        for (SpreadImageView *view : cell->arrayImageViews()) {
            if (view->isSelected()) {
                view->setSelected(false);
                deselected = true;
            }
        }
    }
    m_selectedItemsArray.clear();
    // A caller passes false to clear the panel and leave the timeline's selection standing.
    if (deselectTimelineElement && m_timelineView)
        m_timelineView->deselectAllCellsAndNotifySelectionChange(notifySelectionChange);
    // The frames draw their own selection; a repaint of the panel would repaint every cell.
    if (deselected)
        update();
}

void SpreadsView::syncSelectedImagesOnSpreadWithTimeline()
{
    if (m_timelineOperations)
        m_timelineOperations->deselectGhostTimelineElements();
}

void SpreadsView::hideSelectionForImagesWithTimelineIndexes(bool hide,
                                                           const IndexSet &timelineIndexes,
                                                           bool animated)
{
    (void)animated; // the outline is painted; it goes at once
    const AlbumManager *album = albumManager();
    if (album) {
        const QList<TimelineElementPtr> &elements = album->arrayTimelineElements();
        for (qint64 index : timelineIndexes) {
            // Ending the loop here, instead of skipping one entry, relies on the set yielding its
            // indexes in ascending order: with 10 elements and the indexes 2, 8, 12 and 15 it ends
            // at 12, and 15 needs no look.
            if (index >= elements.size())
                break;
            const TimelineElementPtr &element = elements.at(index);
            // A null element, or one whose spread has no cell, is skipped; the others are found by
            // their position within the spread.
            if (SpreadView *cell = element ? spreadViewAtIndex(element->spreadIndex()) : nullptr)
                cell->hideSelectionForImageAtIndex(hide, element->realIndexInSpread());
        }
    }
    // One timer serves every hidden outline, so another hide starts the five seconds afresh for
    // those hidden earlier as well.
    m_showHiddenSelectionTimer.stop();
    if (hide) {
        m_showHiddenSelectionTimer.setSingleShot(true);
        m_showHiddenSelectionTimer.start(kSpreadsHiddenSelectionMilliseconds);
    }
}

// The timeout of m_showHiddenSelectionTimer ends here. The hidden indexes are not stored anywhere
// in the panel, so all cells are asked to show their outlines.
void SpreadsView::showAllHiddenSelection()
{
    for (SpreadView *cell : m_spreadsTable->spreadCells())
        cell->showAllHiddenSelection();
}

QImage SpreadsView::draggingItemsImageWithSelectedIndex(qint64 index) const
{
    // The selection records become timeline indexes, since the timeline draws the drag image.
    // Without its operations the result is a null image.
    IndexSet indexes;
    for (const SelectedImageRecord &item : m_selectedItemsArray) {
        if (item.hasTimelineIndex())
            indexes.addIndex(item.timelineIndex);
    }
    return m_timelineOperations ? m_timelineOperations->createDragImageWithIndexes(indexes, index)
                                : QImage();
}

// Album callbacks

void SpreadsView::spreadCountDidChangeScrollingTo(qint64 index, bool suppressSync)
{
    if (m_parentWindow)
        m_parentWindow->updateStatusArea();
    // The positions have shifted, so the old selection would now name other spreads; it is cleared
    // before the scroll.
    m_spreadsTable->deselectAllCells();
    // The timeline is told directly, so its mirrored selection does not depend on the table
    // reporting the deselection.
    updateSpreadSelectionInTimelineWithIndexes({});
    ScrollSyncHandler *sync = m_parentWindow ? m_parentWindow->scrollSyncHandler() : nullptr;
    // Only a setting of 0 lets the list scroll to the changed spread; the selection is cleared and
    // the status area updated whatever the setting.
    if (sync && DefaultsCenter::sharedInstance().newSpreadCreatedSync() == 0) {
        // A caller may already be holding synchronisation off, as
        // tableViewShouldRemoveTimelineElements does while the album removes elements. The
        // handler's flag is therefore replaced for this one scroll and then put back.
        const bool remembered = sync->disallowNextSync();
        sync->setDisallowNextSync(suppressSync);
        sync->scrollSpreadsViewToSpreadIndex(index, true);
        sync->setDisallowNextSync(remembered);
    }
}

void SpreadsView::spreadsViewShouldAddCellAtIndex(qint64 index)
{
    // The cell goes in before the scroll, which needs the new position to exist in the table.
    m_spreadsTable->addCellAtIndexAnimated(index, true);
    spreadCountDidChangeScrollingTo(index, false);
    if (AlbumManager *album = albumManager()) {
        const QList<SpreadElementPtr> &spreads = album->spreadsForCurrentPublishingDestination();
        // The spread grid reads this mark through spreadInfoWithOutputThumbnailWidth. The bounds
        // are checked because the index comes from outside and the album's list may be shorter.
        if (index >= 0 && index < spreads.size())
            spreads.at(index)->setWasChanged(true);
    }
}

// Afterwards the list goes to the spread before the removed one: removing 4 leads to 3, while
// removing 0 stays at 0.
void SpreadsView::spreadsViewShouldRemoveCellAtIndex(qint64 index)
{
    m_spreadsTable->removeCellAtIndexAnimated(index, true);
    // Coming back from the designer the list stays where it is.
    spreadCountDidChangeScrollingTo(index == 0 ? 0 : index - 1,
                                    m_parentWindow && m_parentWindow->isBackTransitionInDesigner());
}

// The two group forms change the cells and nothing more; unlike the single forms they clear no
// selection, do not scroll and leave the status area alone.
void SpreadsView::spreadsViewShouldAddCellsAtIndexes(const QList<qint64> &indexes)
{
    m_spreadsTable->addCellsAtIndexesAnimated(IndexSet::fromList(indexes), true);
}

void SpreadsView::spreadsViewShouldRemoveCellsAtIndexes(const QList<qint64> &indexes)
{
    m_spreadsTable->removeCellsAtIndexesAnimated(IndexSet::fromList(indexes), true);
}

void SpreadsView::spreadsViewShouldSelectCellAtIndex(qint64 index)
{
    // An already selected cell is left alone, which spares the delegate a second report. Otherwise
    // the index joins the current selection instead of replacing it.
    const AnimatedTableViewCell *cell = m_spreadsTable->cellAtIndex(index);
    if (cell && cell->selected())
        return;
    m_spreadsTable->addCellAtIndexToSelectionNotifyDelegate(index, true);
}

void SpreadsView::spreadsViewShouldUpdate()
{
    // Every spread whose cell has finished updating asks, and the status area's spread grid
    // draws every spread of the album: an album that opens (or relays out) asks once per spread,
    // so the asks of one turn of the event loop share one refresh after them.
    if (!m_parentWindow || m_statusUpdatePending)
        return;
    m_statusUpdatePending = true;
    // With this view as context, Qt drops the call if the view is destroyed before the timer
    // fires.
    QTimer::singleShot(0, this, [this] {
        // Cleared before the refresh, so that an ask arriving during updateStatusArea schedules a
        // new one instead of being lost.
        m_statusUpdatePending = false;
        if (m_parentWindow)
            m_parentWindow->updateStatusArea();
    });
}

// Spread bar

void SpreadsView::setNewTemplateForCell(SpreadView *cell, bool nextTemplate)
{
    // A blocked press returns before anything changes, so both selections survive it.
    if (m_shouldDisableTemplateSwitching || !cell || !cell->spreadElement())
        return;
    // Both selections go before the album is asked, and stay cleared even if it finds no other
    // layout.
    deselectAllSpreads();
    deselectAllImagesAndShouldDeselectTimelineElement(true, true);
    AlbumManager *album = albumManager();
    if (!album)
        return;
    const qint64 spreadIndex = cell->spreadElement()->index();
    const bool switched = nextTemplate ? album->updateWithNextLayoutSpreadAtIndex(quint64(spreadIndex))
                                       : album->updateWithPreviousLayoutSpreadAtIndex(
                                           quint64(spreadIndex));
    if (m_parentWindow)
        m_parentWindow->updateContextView();
    // Buttons count from the left: 0 is the previous layout, 2 the next. The hint appears at the
    // button that was pressed in vain.
    if (!switched)
        cell->spreadBar()->showHintRelatedToButton(nextTemplate ? 2 : 0);
}

void SpreadsView::tableViewCellDidClickLeftOptionButton(AnimatedTableView *, SpreadView *cell)
{
    setNewTemplateForCell(cell, false);
}

void SpreadsView::tableViewCellDidClickRightOptionButton(AnimatedTableView *, SpreadView *cell)
{
    setNewTemplateForCell(cell, true);
}

void SpreadsView::tableViewCellDidClickDeleteOptionButton(AnimatedTableView *, SpreadView *cell)
{
    if (!cell || !cell->spreadElement())
        return;
    // The button works through the timeline: it collects the positions of the spread's elements
    // and has those removed from the album.
    IndexSet timeline;
    for (const TimelineElementPtr &element : cell->spreadElement()->timelineElements()) {
        if (element && element->index() >= 0)
            timeline.addIndex(element->index());
    }
    ScrollSyncHandler *sync = m_parentWindow ? m_parentWindow->scrollSyncHandler() : nullptr;
    // Read before the removal, because the callbacks that follow can move the active spread.
    qint64 active = sync ? sync->activeSpreadIndex() : 0;
    tableViewShouldRemoveTimelineElements(m_spreadsTable, timeline);
    // The list ends one spread before the one that was active: 5 leads to 4, and 0 stays at 0.
    if (active != 0)
        --active;
    if (sync)
        sync->scrollSpreadsViewToSpreadIndex(active, true);
}

void SpreadsView::tableViewShouldRemoveTimelineElements(AnimatedTableView *,
                                                        const IndexSet &timelineIndexes)
{
    ScrollSyncHandler *sync = m_parentWindow ? m_parentWindow->scrollSyncHandler() : nullptr;
    // Held off while the album and three views change, so that they do not scroll each other from
    // half-updated positions; a single sync follows at the end.
    if (sync)
        sync->setDisallowNextSync(true);
    // The album comes first, since the views updated below show its content.
    if (AlbumManager *album = albumManager())
        album->removeTimelineElementsAtIndexes(timelineIndexes.toList());
    if (m_parentWindow) {
        m_parentWindow->updateSpreadsView();
        m_parentWindow->updateTimelineView();
        m_parentWindow->updateImagesBrowser();
    }
    deselectAllImagesAndShouldDeselectTimelineElement(true, true);
    if (sync) {
        // The flag ends as false whatever it was on entry, so a caller that holds synchronisation
        // off itself has to set it again.
        sync->setDisallowNextSync(false);
        sync->updateSpreadsViewSyncAnimated(true);
    }
}

void SpreadsView::forceScrollToSpread(SpreadView *cell)
{
    ScrollSyncHandler *sync = m_parentWindow ? m_parentWindow->scrollSyncHandler() : nullptr;
    if (!sync || !cell || !cell->spreadElement())
        return;
    // The flag is lifted for this scroll alone and then restored, so the scroll is let through
    // even while a caller holds synchronisation off.
    const bool remembered = sync->disallowNextSync();
    sync->setDisallowNextSync(false);
    sync->scrollSpreadsViewToSpreadIndex(cell->spreadElement()->index(), true);
    sync->setDisallowNextSync(remembered);
}

bool SpreadsView::setNewTemplateForSpreadIndex(qint64 spreadIndex, bool nextTemplate)
{
    SpreadView *cell = spreadViewAtIndex(spreadIndex);
    const SpreadElementPtr spread = cell ? cell->spreadElement() : nullptr;
    if (spread && spread->layout() && !spread->uuids().isEmpty()) {
        // A press while switching is blocked is swallowed once and unblocks switching; the
        // answer tells whether the layout really changed.
        const bool blocked = m_shouldDisableTemplateSwitching;
        // setNewTemplateForCell returns nothing, so the layout pointer before and after tells
        // whether the press had an effect.
        const TemplateLayoutPtr before = spread->originalLayout();
        setNewTemplateForCell(cell, nextTemplate);
        // This has to come after setNewTemplateForCell, which reads the flag; unblocking first
        // would let the blocked press switch the layout.
        cancelPreviousScheduledDisablingTemplateSwitching();
        enableTemplateSwitching();
        m_spreadsTable->resetSpreadBarHighliting();
        return !blocked && spread->originalLayout() != before;
    }
    // Reached by a spread without a layout or without images. The hint is given up to 24 images;
    // beyond that the answer is a silent false.
    if (cell && spread && spread->uuids().size() <= 24)
        cell->spreadBar()->showHintRelatedToButton(nextTemplate ? 2 : 0);
    return false;
}

void SpreadsView::removeSpreadAtIndex(qint64 spreadIndex)
{
    SpreadView *cell = spreadViewAtIndex(spreadIndex);
    if (!cell)
        return;
    // The delete button's path does the removal. It returns at once for a cell without a spread,
    // but both selections are still cleared below.
    tableViewCellDidClickDeleteOptionButton(m_spreadsTable, cell);
    deselectAllImagesAndShouldDeselectTimelineElement(true, true);
    m_spreadsTable->deselectAllCells();
}

void SpreadsView::spreadInfoWithOutputThumbnailWidth(
    qint64 width, const std::function<void(const QList<SGDCollectionItemObject> &)> &completion)
{
    QList<SGDCollectionItemObject> items;
    // Only cells the table lists as visible are reported. The keys are copied first and each cell
    // is looked up again, so one that has gone in the meantime is skipped.
    const QList<qint64> indexes = m_spreadsTable->visibleCells().keys();
    for (qint64 index : indexes) {
        auto *cell = qobject_cast<SpreadView *>(m_spreadsTable->visibleCells().value(index));
        const SpreadElementPtr spread = cell ? cell->spreadElement() : nullptr;
        if (!spread)
            continue;
        // One element with an abnormal scale factor is enough for the warning icon; null elements
        // do not count.
        bool normal = true;
        for (const TimelineElementPtr &element : spread->timelineElements()) {
            if (element
                && !AlbumComponentsValidator::isOutputImageQualityNormal(
                    element->outputImageScaleFactor())) {
                normal = false;
                break;
            }
        }
        // No drop tint in the thumbnail.
        const QColor tint = m_overlayImageView ? m_overlayImageView->overlayColor() : QColor();
        // The tint is saved and put back for each item. Leaving the loop body between the two
        // steps would leave the overlay without its colour.
        if (m_overlayImageView)
            m_overlayImageView->setOverlayColor(QColor());
        SGDCollectionItemObject item;
        item.setWasChanged(spread->wasChanged());
        // A negative width means that no output width is wanted.
        item.setObjImgData(width < 0 ? cell->spreadThumbnailImage()
                                     : cell->spreadThumbnailImageWithOutputWidth(width));
        item.setObjUUID(spread->uuid());
        item.setObjBadgeCount(qint64(spread->cloudProofingTasks()));
        item.setNeedShowWarningIcon(!normal);
        item.setActive(cell->isActive());
        items.append(item);
        if (m_overlayImageView)
            m_overlayImageView->setOverlayColor(tint);
    }
    // Called before this method returns, also with an empty list when no visible cell has a
    // spread.
    if (completion)
        completion(items);
}
