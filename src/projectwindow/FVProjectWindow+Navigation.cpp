/*
 * Moves the window between spreads and turns commands such as deleting, switching a template or
 * jumping to a UUID into calls on the spreads list, the timeline and the scroll handler. The
 * active index lives in the scroll handler, and -1 there stands for the ghost spread that follows
 * the last one. The spreads come from the document's album for the current publishing destination.
 * Mind the two meanings of the results: navigation, template and delete commands return true when
 * they had nothing to do, whereas the jumps to a UUID, an image or a proofing task return true
 * when they found their target.
 */
#include "FVProjectWindow.h"

#include "DesignerAreaInterface.h"
#include "ScrollSyncHandler.h"
#include "browser/ImageBrowserViewInterface.h"
#include "inspector/RightPanelSuperviewInterface.h"
#include "spreads/SpreadsViewInterface.h"
#include "timeline/TimelineViewInterface.h"

#include <album/AlbumManager.h>
#include <album/SpreadElement.h>
#include <album/TimelineElement.h>
#include <document/FVProjectDocument.h>

#include <algorithm>

namespace {

/// The inspector's section of the spread's cloud-proofing review.
constexpr qint64 kSpreadCloudProofingSection = 32;

// One shared empty list, so that currentSpreads can return a reference even without a document; a
// reference to a local list would dangle.
const QList<SpreadElementPtr> &noSpreads()
{
    static const QList<SpreadElementPtr> empty;
    return empty;
}

} // namespace

qint64 FVProjectWindow::activeSpreadIndex() const
{
    return m_scrollSyncHandler->activeSpreadIndex();
}

void FVProjectWindow::scrollSpreadsViewToSpreadIndex(qint64 spreadIndex, bool animated)
{
    m_scrollSyncHandler->scrollSpreadsViewToSpreadIndex(spreadIndex, animated);
}

namespace {

// Callers can loop over the result or take its size without null checks, since a missing document
// or album gives the empty list.
const QList<SpreadElementPtr> &currentSpreads(const FVProjectDocument *document)
{
    const AlbumManager *album = document ? document->albumManager() : nullptr;
    return album ? album->spreadsForCurrentPublishingDestination() : noSpreads();
}

} // namespace

// With 5 spreads, index 4 is already the last (5 == 4 + 1) and gives true, while index 2 or the
// ghost spread's -1 scrolls to 4 and gives false. With no spreads and -1 the test also holds, 0 ==
// 0: nothing is scrolled and the result is false.
bool FVProjectWindow::jumpToLastSpread()
{
    const qint64 active = activeSpreadIndex();
    const qint64 count = currentSpreads(m_document).size();
    if (count == active + 1)
        return active != -1;
    m_scrollSyncHandler->scrollSpreadsViewToSpreadIndex(count - 1, true);
    return false;
}

bool FVProjectWindow::jumpToFirstSpread()
{
    if (activeSpreadIndex() == 0)
        return true;
    m_scrollSyncHandler->scrollSpreadsViewToSpreadIndex(0, true);
    return false;
}

// From 3 it goes to 2, from the ghost spread to the last spread, and at 0 it reports true because
// nothing precedes it. The hint and the focus are dealt with in every case.
bool FVProjectWindow::navigateToPreviousSpread()
{
    const qint64 active = activeSpreadIndex();
    bool unhandled = false;
    if (active >= 1)
        m_scrollSyncHandler->scrollSpreadsViewToSpreadIndex(active - 1, true);
    else if (active == -1)
        unhandled = jumpToLastSpread();
    else
        unhandled = true;
    hideHintThenFocusTimeline(QStringLiteral("HandToolSelected"));
    // The index is asked for again, since the request above may have changed it.
    if (m_isFitModeActivated)
        m_spreadsView->centerCellForFitMode(activeSpreadIndex());
    return unhandled;
}

// With 5 spreads, index 1 goes to 2 and index 4 goes on to the ghost spread. On the ghost spread
// nothing moves, yet the result is false, so the command counts as handled. With no spreads no
// index is below 0, so count - 1 is never worked out and cannot wrap around.
bool FVProjectWindow::navigateToNextSpread()
{
    const qint64 active = activeSpreadIndex();
    const quint64 count = quint64(currentSpreads(m_document).size());
    bool unhandled = false;
    // Taken as unsigned: the ghost spread's -1 never counts as a spread before the end.
    if (quint64(active) < count) {
        if (quint64(active) == count - 1)
            m_scrollSyncHandler->scrollSpreadsViewToGhostSpread();
        else
            m_scrollSyncHandler->scrollSpreadsViewToSpreadIndex(active + 1, true);
    } else if (active != -1) {
        unhandled = true;
    }
    hideHintThenFocusTimeline(QStringLiteral("HandToolSelected"));
    if (m_isFitModeActivated)
        m_spreadsView->centerCellForFitMode(activeSpreadIndex());
    return unhandled;
}

bool FVProjectWindow::showPreviousTemplate()
{
    return switchActiveSpreadTemplate(false);
}

bool FVProjectWindow::showNextTemplate()
{
    return switchActiveSpreadTemplate(true);
}

// The list's answer is inverted, because true means unhandled here. The ghost spread has no
// template to switch, but the hint is still dealt with and the result is false.
bool FVProjectWindow::switchActiveSpreadTemplate(bool nextTemplate)
{
    bool unhandled = false;
    const qint64 active = activeSpreadIndex();
    if (active != -1) {
        unhandled = !m_spreadsView->setNewTemplateForSpreadIndex(active, nextTemplate);
        m_scrollSyncHandler->makeSpreadsCollectionViewFirstResponder();
    }
    hideHintThenFocusTimeline(QStringLiteral("NextTemplateClicked"));
    return unhandled;
}

void FVProjectWindow::hideHintThenFocusTimeline(const QString &actionName)
{
    // The focus change is passed as a callback and not made here, so hideHintsPopoverForAction
    // decides when the timeline gets the keys.
    m_hints->hideHintsPopoverForAction(
        actionName, [this] { makeFirstResponder(m_timelineView->collectionView()); });
}

bool FVProjectWindow::deleteActiveSpread()
{
    const qint64 active = activeSpreadIndex();
    // The ghost spread is no element of the album, so there is nothing to remove and the command
    // stays unhandled.
    if (active == -1)
        return true;
    m_spreadsView->removeSpreadAtIndex(active);
    return false;
}

bool FVProjectWindow::removeSelectedFrame()
{
    return !m_timelineView->removeSelectedTimelineElementsInSpreadWithIndex(activeSpreadIndex());
}

bool FVProjectWindow::deselectAllTimelineElements()
{
    return !m_timelineView->deselectTimelineElements();
}

void FVProjectWindow::deselectAllImagesInImageBrowser()
{
    m_imageBrowserView->deselectAllImages();
}

void FVProjectWindow::addImagesWithUUIDtoActiveSpread(const QStringList &uuids)
{
    // In designer mode the images go to the open design alone; the active spread in the list gets
    // none.
    if (m_isDesignerViewMode) {
        m_designer->addImageToDesignerViewWithUUIDs(uuids);
        return;
    }
    m_spreadsView->addImageUUIDs(uuids, activeSpreadIndex());
}

// Without selectSpread the view only scrolls and the user's selection stays. The list is searched
// in order, null entries are passed over, and the first match ends the search.
bool FVProjectWindow::jumpToSpreadWithUUID(const QString &spreadUUID, bool selectSpread)
{
    if (spreadUUID.isNull())
        return false;
    for (const SpreadElementPtr &spread : currentSpreads(m_document)) {
        if (!spread || spread->uuid() != spreadUUID)
            continue;
        if (selectSpread) {
            m_spreadsView->deselectAllImagesAndShouldDeselectTimelineElement(true, false);
            m_spreadsView->deselectAllSpreads();
            m_spreadsView->selectSpreadAtIndex(spread->index());
        }
        m_scrollSyncHandler->scrollSpreadsViewToSpreadIndex(spread->index(), true);
        return true;
    }
    return false;
}

// Looks for the timeline element first and falls back to its spread when the album has no such
// element. Both UUIDs must be given, even though the spread's is used only in the fallback.
bool FVProjectWindow::jumpToImage(const QString &timelineElementUUID, const QString &spreadUUID,
                                  quint64)
{
    if (timelineElementUUID.isNull() || spreadUUID.isNull())
        return false;
    const AlbumManager *album = m_document ? m_document->albumManager() : nullptr;
    if (!album)
        return false;
    for (const TimelineElementPtr &element : album->arrayTimelineElements()) {
        if (!element || element->uuid() != timelineElementUUID)
            continue;
        // The old selection goes in the timeline and in the spreads list before the new one is
        // made, so the target alone ends up selected.
        m_timelineView->deselectAllCellsAndNotifySelectionChange(true);
        m_spreadsView->deselectAllSpreads();
        m_spreadsView->selectImageAtIndex(element->realIndexInSpread(), element->spreadIndex(),
                                          true);
        m_scrollSyncHandler->scrollSpreadsViewToSpreadIndex(element->spreadIndex(), true);
        if (m_isDesignerViewMode)
            m_designer->addSelectionBoxAroundFrameWithImageUUID(element->imageUUID());
        return true;
    }
    for (const SpreadElementPtr &spread : album->spreadsForCurrentPublishingDestination()) {
        if (!spread || spread->uuid() != spreadUUID)
            continue;
        m_timelineView->deselectAllCellsAndNotifySelectionChange(true);
        m_spreadsView->deselectAllSpreads();
        m_spreadsView->selectSpreadAtIndex(spread->index());
        m_scrollSyncHandler->scrollSpreadsViewToSpreadIndex(spread->index(), true);
        return true;
    }
    return false;
}

// Takes the first spread in list order with a task count other than 0, selects it, scrolls to it
// and opens its section in the inspector. It returns false when no spread has tasks.
bool FVProjectWindow::jumpToFirstSpreadWithIncompleateProofingStatus()
{
    for (const SpreadElementPtr &spread : currentSpreads(m_document)) {
        if (!spread || spread->cloudProofingTasks() == 0)
            continue;
        m_spreadsView->deselectAllSpreads();
        m_spreadsView->selectSpreadAtIndex(spread->index());
        m_scrollSyncHandler->scrollSpreadsViewToSpreadIndex(spread->index(), true);
        m_rightPanelSuperview->openColapsibleView(kSpreadCloudProofingSection);
        return true;
    }
    return false;
}

void FVProjectWindow::reSelectedSpread()
{
    // The indexes are held in a local list because the calls below clear the selection they came
    // from. Sorting makes the spreads come back in ascending order: 4, 1, 2 are selected as 1, 2,
    // 4.
    QList<qint64> selection = m_spreadsView->selectedSpreadIndexes();
    std::sort(selection.begin(), selection.end());
    m_spreadsView->deselectAllImagesAndShouldDeselectTimelineElement(true, false);
    m_spreadsView->deselectAllSpreads();
    for (const qint64 index : std::as_const(selection))
        m_spreadsView->selectSpreadAtIndex(index);
}
