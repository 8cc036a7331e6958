// The spreads panel's answers to its list's commands and drags: the selected-image records,
// removals, the drag picture, images dragged out of the album, the paste and spread moves.
#include "SpreadsView.h"

#include "SpreadView.h"

#include <album/AlbumManager.h>
#include <album/SpreadElement.h>
#include <album/TimelineElement.h>
#include <clipboard/PasteboardContainer.h>
#include <document/FVProjectDocument.h>
#include <foundation/LeftRightIndexes.h>
#include <projectwindow/FVProjectWindow.h>
#include <projectwindow/timeline/TimelineViewInterface.h>


namespace {

constexpr int kSpreadsDragPictureSide = 160;

} // namespace

void SpreadsView::tableViewShouldRemoveTimelineElements(AnimatedTableView *,
                                                        const QList<qint64> &timelineIndexes)
{
    AlbumManager *album = albumManager();
    if (!album || timelineIndexes.isEmpty())
        return;
    // The selection is dropped before the elements are removed, while what it refers to still
    // exists.
    deselectAllImagesAndShouldDeselectTimelineElement(true, false);
    album->removeTimelineElementsAtIndexes(timelineIndexes);
    if (m_parentWindow) {
        m_parentWindow->updateTimelineView();
        m_parentWindow->updateSpreadsView();
        m_parentWindow->updateImagesBrowser();
        m_parentWindow->updateStatusArea();
    }
}

// Builds the small picture shown under the mouse. An index out of range, a null element or a
// missing picture gives a null image.
QImage SpreadsView::draggingItemsImageWithSelectedIndex(qint64 timelineIndex)
{
    const AlbumManager *album = albumManager();
    if (!album)
        return {};
    const QList<TimelineElementPtr> &timeline = album->arrayTimelineElements();
    if (timelineIndex < 0 || timelineIndex >= timeline.size() || !timeline.at(timelineIndex))
        return {};
    const QImage picture = pictureForUUID(timeline.at(timelineIndex)->imageUUID());
    if (picture.isNull())
        return {};
    const qreal ratio = devicePixelRatioF();
    // The picture is scaled in device pixels and then tagged with the ratio, so it stays sharp at
    // the intended size. At ratio 2, a 3000 x 1500 picture becomes 320 x 160 pixels and is drawn
    // as 160 x 80.
    QImage scaled = picture.scaled(QSize(kSpreadsDragPictureSide, kSpreadsDragPictureSide) * ratio,
                                   Qt::KeepAspectRatio, Qt::SmoothTransformation);
    scaled.setDevicePixelRatio(ratio);
    return scaled;
}

// Decides by the release point whether images dragged from the list leave the album; the removal
// itself, with its refreshes, is left to the method above.
void SpreadsView::tableViewFinishDragingAtPoint(AnimatedTableView *, const QPoint &globalPoint,
                                                const QList<qint64> &timelineIndexes)
{
    // Works in global coordinates, like the point it is given. A hidden widget contains nothing,
    // so releasing where a hidden timeline would be still removes the images.
    const auto contains = [&globalPoint](const QWidget *widget) {
        return widget && widget->isVisible()
               && QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size()).contains(globalPoint);
    };
    if (contains(this))
        return;
    if (m_timelineView && contains(m_timelineView->panelWidget()))
        return;
    // Released outside both strips: the images leave the album, as one undo step.
    tableViewShouldRemoveTimelineElements(m_spreadsTable, timelineIndexes);
}

void SpreadsView::tableViewShouldPaste(AnimatedTableView *)
{
    // The timeline pastes: before the first selected spread, else after the active one, and
    // selects what it pasted.
    if (m_timelineView)
        m_timelineView->shouldPasteElementsFromLocalPasteboardAndAutoSelectCells(true);
}

void SpreadsView::tableViewDidExchangeCellsAtIndexesToIndexes(AnimatedTableView *tableView,
                                                              const IndexSet &indexes,
                                                              const IndexSet &toIndexes)
{
    AlbumManager *album = albumManager();
    if (!isOwnTable(tableView) || !album || indexes.isEmpty() || toIndexes.isEmpty())
        return;
    // One spread is moved per call, from the first index of one set to the first of the other;
    // further indexes are not read. Both sets were checked for being empty, so each has a first
    // index.
    album->moveSpreadAtIndex(indexes.firstIndex(), toIndexes.firstIndex());
    if (m_parentWindow) {
        m_parentWindow->updateTimelineView();
        m_parentWindow->updateSpreadsView();
        m_parentWindow->updateStatusArea();
    }
}
