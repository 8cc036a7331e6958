// The spreads panel's drop callbacks: each checks its precondition, makes exactly one album
// edit (which records its own undo step) and asks the window for its refreshes in a fixed
// order. Also the import of dropped files, the question before images already placed are placed
// again, the removal of images dragged out, and the release of a timeline drag.
#include "SpreadsView.h"

#include "SpreadImageView.h"
#include "SpreadView.h"
#include "SpreadsTimelineOperations.h"

#include <album/AlbumManager.h>
#include <album/TimelineElement.h>
#include <document/FVProjectDocument.h>
#include <foundation/AlertService.h>
#include <foundation/DefaultsCenter.h>
#include <foundation/LocalizedStrings.h>
#include <foundation/Utilities+Alerts.h>
#include <images/ImagesManager.h>
#include <platform/KeyMapping.h>
#include <platform/Log.h>
#include <projectwindow/FVProjectWindow.h>
#include <projectwindow/ImagesAlreadyUsedQuestion.h>
#include <projectwindow/ScrollSyncHandler.h>
#include <projectwindow/timeline/TimelineViewInterface.h>
#include <templates/TemplateLayout.h>

#include <QCursor>
#include <QGuiApplication>

namespace {

// Asks for the modifier state at the moment of the call. The exchange callbacks below are not
// handed a withCMDPressed flag, so they use this instead.
bool spreadsCommandNow()
{
    return KeyMapping::hasCommand(QGuiApplication::queryKeyboardModifiers());
}

// Timeline positions of a drop that lie inside the timeline, in ascending order.
QList<qint64> spreadsTimelinePositions(const IndexSet &indexes, const AlbumManager &album)
{
    QList<qint64> positions;
    const qint64 count = album.arrayTimelineElements().size();
    // The early exit relies on the ascending walk: once one index reaches the count, every later
    // one lies outside too. With 5 elements, {1, 4, 7} gives [1, 4]. The result may be empty,
    // which the drop callbacks treat as nothing to do.
    for (qint64 index : indexes) {
        if (index >= count)
            break;
        positions.append(index);
    }
    return positions;
}

// Warnings about images without a colour profile (unless only the upload check is asked) and
// about images already uploaded for proofing.
void spreadsVerifyDroppedImages(ImagesManager &images, bool alreadyExportedOnly,
                                const QStringList &uuids)
{
    // The profile check sits behind the flag, while the upload check below runs in both cases.
    // Both answer through a callback, and the user sees an alert only when something was found.
    if (!alreadyExportedOnly)
        images.detectImagesWithoutColorProfileForUUIDS(uuids, [](bool found, const QString &text) {
            if (found)
                Utilities::displayAlertWithImagesWithoutColorProfileInfoString(text);
        });
    images.detectAlreadyUploadedImagesForUUIDSWithComplitionBlock(
        [](bool found, const QString &text) {
            if (found)
                Utilities::displayAlertWithImagesWhichAlreadyUploadedInfoString(text);
        });
}

// A missing result and an empty text both mean that there is nothing to report, so no alert
// appears in either case.
void spreadsReportInvalidImports(ImagesManager &images)
{
    if (const std::optional<QString> invalid = images.getInvalidImportedNames();
        invalid && !invalid->isEmpty())
        Utilities::displayAlertWithInvalidPath(*invalid);
}

} // namespace

// A null source, or one that is not a widget, fails the cast and counts as foreign. Otherwise the
// two top-level windows are compared, so a drag from another project window gives false.
bool SpreadsView::isOwnWindowSource(const QObject *source) const
{
    const auto *widget = qobject_cast<const QWidget *>(source);
    return widget && widget->window() == window();
}

// Puts the question as an alert on this window, with the buttons the question supplies, and hands
// back its verdict. Callers must ask before they edit the album and stop when the result is false.
bool SpreadsView::allowDroppingWithUUIDS(const QStringList &uuids)
{
    return ImagesAlreadyUsedQuestion::allowDroppingWithUUIDs(
        albumManager(), uuids,
        [](const QStringList &buttons) {
            return AlertWithHelp::alertWithMessageText(localized("Image/ImagesAlreadyUsedAlertTitle"),
                                                       buttons, QUrl(), QString());
        },
        window());
}

// Handles images dropped between spreads. The table, the album and the list are checked before the
// question, so the user is not asked about a drop that could not be carried out anyway.
void SpreadsView::tableViewDidReceiveDropWithUUIDsAtIndexes(AnimatedTableView *tableView,
                                                           const QStringList &uuids,
                                                           const LeftRightIndexes &indexes,
                                                           bool withCMDPressed)
{
    AlbumManager *album = albumManager();
    if (!isOwnTable(tableView) || !album || uuids.isEmpty())
        return;
    if (!allowDroppingWithUUIDS(uuids)) {
        // The table is told of the refusal, and the method leaves before the album is touched, so
        // a refused drop changes nothing and needs no refresh.
        tableView->refuseCurrentDrop();
        return;
    }
    album->processUUIDsAddedToSpreadsViewBetweenIndexes(uuids, indexes, withCMDPressed);
    // The refreshes follow the finished edit, so the views are asked to update from an album that
    // already holds the images. A panel without a parent window still makes the edit and skips
    // them.
    if (m_parentWindow) {
        m_parentWindow->updateTimelineView();
        m_parentWindow->updateSpreadsView();
        m_parentWindow->updateImagesBrowser();
        m_parentWindow->updateStatusArea();
    }
    if (m_timelineView)
        m_timelineView->deselectAllCells();
    m_spreadsTable->setFocus(Qt::OtherFocusReason);
}

// Handles images dropped onto one spread. The cast yields null both for a null target and for a
// cell of another class, so a single check covers the two.
void SpreadsView::tableViewCellDidReceiveDropWithUUIDs(AnimatedTableView *tableView,
                                                      AnimatedTableViewCell *target,
                                                      const QStringList &uuids,
                                                      bool withCMDPressed)
{
    auto *cell = qobject_cast<SpreadView *>(target);
    AlbumManager *album = albumManager();
    if (!isOwnTable(tableView) || !cell || !album || uuids.isEmpty())
        return;
    if (!allowDroppingWithUUIDS(uuids)) {
        tableView->refuseCurrentDrop();
        return;
    }
    // The side and the hot corner are not arguments of this callback; they are read from the cell,
    // which must still carry the values set while the drop was being aimed.
    album->processUUIDsAddedToSpreadAtIndex(uuids, cell->index(), qint32(cell->dropSpreadSide()),
                                            cell->hotCornerDropAlignement(), withCMDPressed);
    if (m_parentWindow) {
        m_parentWindow->updateTimelineView();
        m_parentWindow->updateImagesBrowser();
        m_parentWindow->updateSpreadsView();
        m_parentWindow->updateStatusArea();
    }
    if (m_timelineView)
        m_timelineView->deselectAllCells();
    forceScrollToSpread(cell);
    m_spreadsTable->setFocus(Qt::OtherFocusReason);
}

// Handles timeline elements dropped between spreads. They belong to the album already, so the
// question about images placed before is not asked here.
void SpreadsView::tableViewDidReceiveDropWithIndexesAtIndexes(AnimatedTableView *tableView,
                                                             const IndexSet &elementIndexes,
                                                             const LeftRightIndexes &indexes,
                                                             bool withCMDPressed)
{
    AlbumManager *album = albumManager();
    if (!isOwnTable(tableView) || !album)
        return;
    const QList<qint64> positions = spreadsTimelinePositions(elementIndexes, *album);
    if (positions.isEmpty())
        return;
    const SpreadElementPtr created =
        album->processIndexesAddedToSpreadsViewBetweenIndexes(positions, indexes, withCMDPressed);
    if (m_parentWindow) {
        m_parentWindow->updateTimelineView();
        m_parentWindow->timelineView()->deselectAllCells();
        m_parentWindow->updateSpreadsView();
        m_parentWindow->updateImagesBrowser();
        m_parentWindow->updateStatusArea();
        ScrollSyncHandler *sync = m_parentWindow->scrollSyncHandler();
        // The edit may return no spread, and the window may have no sync handler, so both are
        // checked. This method scrolls only when the setting reads 0.
        if (created && sync && DefaultsCenter::sharedInstance().newSpreadCreatedSync() == 0)
            sync->scrollSpreadsViewToSpreadIndex(created->index(), true);
    }
}

// Moves timeline elements onto an existing spread, then scrolls to wherever that spread has ended
// up. The positions, the cell count and the source spread must be read before the edit, because
// the edit can move elements and remove spreads.
void SpreadsView::tableViewCellDidReceiveDropWithIndexes(AnimatedTableView *tableView,
                                                        AnimatedTableViewCell *target,
                                                        const IndexSet &elementIndexes,
                                                        bool withCMDPressed)
{
    auto *cell = qobject_cast<SpreadView *>(target);
    AlbumManager *album = albumManager();
    if (!isOwnTable(tableView) || !cell || !album)
        return;
    const QList<qint64> positions = spreadsTimelinePositions(elementIndexes, *album);
    if (positions.isEmpty())
        return;
    // What the scroll afterwards needs: spreads emptied before the target move it left.
    const qint64 cellsBefore = m_spreadsTable->cellsCount();
    const qint64 target0 = cell->index();
    // positions.last() is a valid index here: the helper dropped everything past the end, and an
    // empty list has already returned.
    const TimelineElementPtr last = album->arrayTimelineElements().at(positions.last());
    // Without an element the source falls back to the target itself. The comparison sourceSpread <
    // target0 is then false, and the scroll goes to the unshifted index.
    const qint64 sourceSpread = last ? last->spreadIndex() : target0;
    // The call returns true when it changed nothing. The method then leaves early, which spares
    // the refreshes and keeps the current selection and scroll position.
    const bool unchanged = album->processIndexesAddedToSpreadAtIndex(
        positions, target0, qint32(cell->dropSpreadSide()), cell->hotCornerDropAlignement(),
        withCMDPressed);
    if (unchanged)
        return;
    adjustImagesTableForCurrentZoom();
    if (m_parentWindow) {
        m_parentWindow->updateTimelineView();
        m_parentWindow->timelineView()->deselectAllCells();
        m_parentWindow->updateImagesBrowser();
        m_parentWindow->updateStatusArea();
    }
    // The target shifts left by the number of lost cells when the last moved element came from a
    // spread before it. With 10 cells, target 6 and source 2, a drop to 9 cells gives removed = 1
    // and a scroll to 5. With source 8 the target stays at 6. A table that kept its size or grew
    // also leaves the index as it was.
    const qint64 removed = cellsBefore - m_spreadsTable->cellsCount();
    SpreadView *scrollTo = removed > 0 && sourceSpread < target0
                               ? spreadViewAtIndex(target0 - removed)
                               : spreadViewAtIndex(target0);
    forceScrollToSpread(scrollTo);
    deselectAllImagesAndShouldDeselectTimelineElement(true, true);
}

// Shared by both file drops. It starts the import, shows the progress window and calls placement
// with the images that remain once that window reports back. Placement is not called when nothing
// is left, and it may run after the caller has returned, so it must not hold references to the
// caller's locals.
void SpreadsView::runFileImport(const QStringList &paths,
                                const std::function<void(const QStringList &uuids)> &placement)
{
    FVProjectDocument *doc = document();
    ImagesManager *images = doc ? doc->imagesManager() : nullptr;
    if (!images || paths.isEmpty())
        return;
    images->setIsProgressDelegateRequired(true);
    // No result at all is treated like an empty list, so both take the early exit below.
    const QStringList uuids =
        images->processPathsAddedToProjectAllowDuplicates(paths, true).value_or(QStringList());
    if (uuids.isEmpty() || !m_parentWindow) {
        // No progress window is shown on this path, so the request made above is withdrawn before
        // the reports.
        images->setIsProgressDelegateRequired(false);
        spreadsReportInvalidImports(*images);
        spreadsVerifyDroppedImages(*images, true, {});
        return;
    }
    // The panel can be destroyed while the import runs. The guarded pointer then turns null, and
    // the callback fetches the document and its images manager anew instead of keeping raw
    // pointers to them.
    QPointer<SpreadsView> panel(this);
    m_parentWindow->imageImport().showImprotingProgressWindow(
        [panel, uuids, placement](const QStringList &canceled) {
            FVProjectDocument *doc = panel ? panel->document() : nullptr;
            ImagesManager *images = doc ? doc->imagesManager() : nullptr;
            if (!images)
                return;
            QStringList remaining;
            for (const QString &uuid : uuids) {
                // An image stays only if the manager still knows it and it was not cancelled. From
                // [a, b, c] with b cancelled and c no longer in the manager, [a] is left.
                if (images->arrayUUIDs().contains(uuid) && !canceled.contains(uuid))
                    remaining.append(uuid);
            }
            // Warnings come before the images are placed. The invalid names are reported last,
            // even when nothing remained to place.
            spreadsVerifyDroppedImages(*images, false, remaining);
            if (!remaining.isEmpty())
                placement(remaining);
            spreadsReportInvalidImports(*images);
        });
}

void SpreadsView::tableViewDidReceiveDropWithPathsAtIndexes(AnimatedTableView *tableView,
                                                           const QStringList &paths,
                                                           const LeftRightIndexes &indexes,
                                                           bool withCMDPressed)
{
    if (!isOwnTable(tableView) || paths.isEmpty())
        return;
    // The gap and the key state are copied into the callback, since the references passed to this
    // method may be gone by the time the import finishes.
    QPointer<SpreadsView> panel(this);
    runFileImport(paths, [panel, indexes, withCMDPressed](const QStringList &uuids) {
        // The album is looked up again when the placement runs; a closed panel or a missing album
        // ends it without an edit.
        AlbumManager *album = panel ? panel->albumManager() : nullptr;
        if (!album)
            return;
        album->processUUIDsAddedToSpreadsViewBetweenIndexes(uuids, indexes, withCMDPressed);
        if (FVProjectWindow *window = panel->parentWindow()) {
            window->updateImagesBrowser();
            window->updateTimelineView();
            window->updateSpreadsView();
            window->updateStatusArea();
        }
        if (panel->m_timelineView)
            panel->m_timelineView->deselectAllCells();
    });
}

void SpreadsView::tableViewCellDidReceiveDropWithPaths(AnimatedTableView *tableView,
                                                      AnimatedTableViewCell *target,
                                                      const QStringList &paths,
                                                      bool withCMDPressed)
{
    auto *cell = qobject_cast<SpreadView *>(target);
    // A cell without a spread is refused as well, because the identifier taken from that spread is
    // the only way back to the target after the import.
    if (!isOwnTable(tableView) || !cell || !cell->spreadElement() || paths.isEmpty())
        return;
    // The target is kept by its spread's identifier: cells are rebound and spreads may move
    // while the import runs.
    const QString spreadId = cell->spreadElement()->uuid();
    // The side is saved now, as it belongs to this drop and the cell may take another value while
    // the import runs.
    const qint32 side = qint32(cell->dropSpreadSide());
    QPointer<SpreadsView> panel(this);
    runFileImport(paths, [panel, spreadId, side, withCMDPressed](const QStringList &uuids) {
        AlbumManager *album = panel ? panel->albumManager() : nullptr;
        if (!album)
            return;
        const QList<SpreadElementPtr> &spreads = album->spreadsForCurrentPublishingDestination();
        // Searches the current spreads for the saved identifier and skips null entries. If the
        // target was spread 3 and one before it has been removed, the search finds it at 2. The
        // value -1 remains when the spread no longer exists.
        qint64 index = -1;
        for (qsizetype i = 0; i < spreads.size(); ++i) {
            if (spreads.at(i) && spreads.at(i)->uuid() == spreadId) {
                index = i;
                break;
            }
        }
        // Only the placement is given up here. The images were imported before this callback ran,
        // and they stay in the project.
        if (index < 0) {
            FV_LOG(QStringLiteral("The spread the files were dropped on is gone; %1 imported "
                                  "images stay unplaced.")
                       .arg(uuids.size()));
            return;
        }
        // The spread may have no cell at this moment, in which case alignment 0 is passed.
        const SpreadView *now = panel->spreadViewAtIndex(index);
        album->processUUIDsAddedToSpreadAtIndex(uuids, index, side,
                                                now ? now->hotCornerDropAlignement() : 0,
                                                withCMDPressed);
        if (FVProjectWindow *window = panel->parentWindow()) {
            window->updateTimelineView();
            window->updateImagesBrowser();
            window->updateSpreadsView();
            window->updateStatusArea();
        }
        panel->m_spreadsTable->setFocus(Qt::OtherFocusReason);
    });
}

void SpreadsView::tableViewCellShouldExchangeUUIDAtIndex(AnimatedTableView *, SpreadView *cell,
                                                         qint64 index, const QString &uuid)
{
    AlbumManager *album = albumManager();
    // The question stands last in the condition, so short-circuiting keeps it from appearing when
    // the cell, its spread or the album is missing.
    if (!cell || !cell->spreadElement() || !album || !allowDroppingWithUUIDS({uuid}))
        return;
    album->exchangeUUIDAtIndex(index, uuid, cell->spreadElement()->index(), spreadsCommandNow());
    adjustImagesTableForCurrentZoom();
    if (m_parentWindow) {
        m_parentWindow->updateTimelineView();
        m_parentWindow->updateImagesBrowser();
    }
    m_spreadsTable->setFocus(Qt::OtherFocusReason);
    forceScrollToSpread(cell);
}

// Swaps two placed images. All four positions are qint64 and the destination names its image
// before its spread, the reverse of the source pair, so the compiler will not notice two swapped
// arguments.
void SpreadsView::tableViewSourceIndexSourceImageIndexDestinationImageIndexDestinationIndex(
    AnimatedTableView *, qint64 sourceSpread, qint64 sourceImage, qint64 destinationImage,
    qint64 destinationSpread)
{
    AlbumManager *album = albumManager();
    if (!album)
        return;
    // Looked up before the edit, while the index is sure to mean the spread the image was dropped
    // on.
    SpreadView *destination = spreadViewAtIndex(destinationSpread);
    album->exchangeImageAtSpread(sourceSpread, sourceImage, destinationImage, destinationSpread,
                                 spreadsCommandNow());
    adjustImagesTableForCurrentZoom();
    if (m_parentWindow) {
        m_parentWindow->updateTimelineView();
        m_parentWindow->updateImagesBrowser();
    }
    forceScrollToSpread(destination);
}

// Ends a timeline drag: the elements leave the album if the mouse was released outside both this
// panel and the timeline. A release over either one changes nothing.
void SpreadsView::tableViewFinishDragingAtPointTimelineIndexes(AnimatedTableView *,
                                                              const IndexSet &timelineIndexes)
{
    AlbumManager *album = albumManager();
    if (!album || !m_parentWindow)
        return;
    QWidget *top = m_parentWindow;
    const QPoint mouse = top->mapFromGlobal(QCursor::pos());
    // Both the mouse and the panel's rectangle are expressed in the window's coordinates, or the
    // comparison would be meaningless. A panel at (0, 400) of size 800 x 300 covers y from 400 to
    // 699, so a release at y = 350 lies outside. A null panel contains nothing.
    const auto inPanel = [top, mouse](QWidget *panel) {
        return panel && QRect(panel->mapTo(top, QPoint(0, 0)), panel->size()).contains(mouse);
    };
    if (inPanel(this) || (m_timelineView && inPanel(m_timelineView->panelWidget())))
        return;
    album->removeTimelineElementsAtIndexes(spreadsTimelinePositions(timelineIndexes, *album));
    m_parentWindow->updateSpreadsView();
    m_parentWindow->updateImagesBrowser();
    m_parentWindow->updateTimelineView();
    deselectAllImagesAndShouldDeselectTimelineElement(true, true);
}

QImage SpreadsView::tableViewImageForUUID(AnimatedTableView *, const QString &uuid)
{
    FVProjectDocument *doc = document();
    return doc && doc->imagesManager() ? doc->imagesManager()->thumbnailForUUID(uuid) : QImage();
}

// Places images without a drag by calling the drop callbacks, so the same question, edit and
// refreshes apply. A negative index, or one without a cell, adds them after the last spread: with
// 4 spreads the gap is {4, 4}. Without an album the callback returns by itself.
void SpreadsView::addImageUUIDs(const QStringList &uuids, qint64 spreadIndex)
{
    if (SpreadView *cell = spreadIndex >= 0 ? spreadViewAtIndex(spreadIndex) : nullptr) {
        tableViewCellDidReceiveDropWithUUIDs(m_spreadsTable, cell, uuids, false);
        return;
    }
    const AlbumManager *album = albumManager();
    const qint64 end = album ? album->currentSpreadsCount() : 0;
    tableViewDidReceiveDropWithUUIDsAtIndexes(m_spreadsTable, uuids, {end, end}, false);
}

// Routes a release from the timeline to one of three edits: a drop between spreads when no cell is
// hit, an exchange when a single element lands on a frame, or a drop onto the spread in the
// remaining cases.
void SpreadsView::acceptIndexesFromTimelineAtPoint(const QPointF &windowPoint, bool withCommand)
{
    AlbumManager *album = albumManager();
    if (!album)
        return;
    const std::optional<IndexSet> read =
        SpreadDropRules::timelineIndexesOnNamedBoard(album->arrayTimelineElements().size());
    if (!read || read->isEmpty())
        return;
    const IndexSet &indexes = *read;
    // The point arrives in window coordinates, so it is mapped separately for the list and,
    // further down, for the cell.
    const QPointF listPoint = m_spreadsTable->mapFrom(window(), windowPoint.toPoint());
    auto *cell = qobject_cast<SpreadView *>(m_spreadsTable->cellAtPoint(listPoint));
    ScrollSyncHandler *sync = m_parentWindow ? m_parentWindow->scrollSyncHandler() : nullptr;
    if (!cell) {
        const qint64 at = m_spreadsTable->getIndexOfNewSpreadAtPoint(listPoint);
        tableViewDidReceiveDropWithIndexesAtIndexes(m_spreadsTable, indexes, {at, at}, withCommand);
        return;
    }
    const bool option = SpreadDropRules::optionInEffect(
        QGuiApplication::queryKeyboardModifiers(), DefaultsCenter::sharedInstance().optionKeyAction());
    const QPointF cellPoint = cell->mapFrom(window(), windowPoint.toPoint());
    const qint32 hotCorner = cell->isPointOnBackGroundArea(cellPoint);
    // A nonzero hot corner means the point lies on the background, so no frame is looked up. The
    // null view then sends the drop to the last branch.
    const std::pair<qint64, SpreadImageView *> frame =
        hotCorner == 0 ? cell->imageViewIndexAtPoint(cellPoint)
                       : std::pair<qint64, SpreadImageView *>{IndexSet::kNotFound, nullptr};
    // Must come before the drop, because the callback for a drop on a cell reads the side from the
    // cell. The call at the end of the method restores it for both branches.
    cell->updatePageDropSideAtPoint(cellPoint);
    if (frame.second && indexes.count() == 1 && !option) {
        const TimelineElementPtr source = album->arrayTimelineElements().at(indexes.firstIndex());
        const TimelineElementPtr destination = cell->getTimelineElementForImageView(frame.second);
        // The orientation serves as a first guess. It is replaced by the real frame type when the
        // source spread has a cell with a layout and the image index fits its views. With 2 views,
        // index 2 fails the range check and the guess stands.
        qint32 sourceType = source && source->isLandscape() ? SpreadDropRules::kHorizontalFrame
                                                            : SpreadDropRules::kVerticalFrame;
        if (SpreadView *sourceCell = source ? spreadViewAtIndex(source->spreadIndex()) : nullptr;
            sourceCell && sourceCell->spreadElement() && sourceCell->spreadElement()->layout()
            && source->realIndexInSpread() >= 0
            && source->realIndexInSpread() < sourceCell->arrayImageViews().size())
            sourceType = sourceCell->getLayoutFrameTypeForImageView(
                sourceCell->arrayImageViews().at(source->realIndexInSpread()));
        const bool allowed = SpreadDropRules::isSupportedSourceLayoutType(
            sourceType, cell->getLayoutFrameTypeForImageView(frame.second), false,
            source && source->isLandscape(), destination && destination->isLandscape(),
            spreadsCommandNow());
        if (!allowed) {
            FV_LOG(QStringLiteral("we drop timeline element on not supported frame!"));
        } else if (source == destination) {
            FV_LOG(QStringLiteral("we drop timeline element at the same position!"));
        } else if (source && destination) {
            // Scroll syncing is held back around the exchange and the deselection, and it has to
            // be released again on this same path.
            if (sync)
                sync->setDisallowNextSync(true);
            m_spreadsTable->spreadElementAtIndexShouldExchangeImage(
                source->spreadIndex(), source->realIndexInSpread(),
                destination->realIndexInSpread(), destination->spreadIndex());
            deselectAllImagesAndShouldDeselectTimelineElement(true, true);
            if (sync)
                sync->setDisallowNextSync(false);
        }
    } else {
        // The callback below takes the alignment from the cell, so it is set first and cleared to
        // 0 afterwards, or a later drop could pick it up. Two or more elements use 0.
        cell->setHotCornerDropAlignement(indexes.count() == 1 ? hotCorner : 0);
        if (sync)
            sync->setDisallowNextSync(true);
        tableViewCellDidReceiveDropWithIndexes(m_spreadsTable, cell, indexes, withCommand);
        if (sync)
            sync->setDisallowNextSync(false);
        cell->setHotCornerDropAlignement(0);
    }
    cell->restorePageDropSide();
}
