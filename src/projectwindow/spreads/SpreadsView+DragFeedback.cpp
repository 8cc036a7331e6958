// What the spreads panel shows while a drag moves over the list: the target frame tinted white
// (allowed) or red (its orientation refuses), the target spread or page veiled with its hot
// corner, the drop-place marker in a gap, the hint under the pointer and the status text.
#include "SpreadsView.h"

#include "SpreadImageRecords.h"
#include "SpreadImageView.h"
#include "SpreadView.h"
#include "SpreadsTimelineOperations.h"

#include <album/AlbumManager.h>
#include <album/TimelineElement.h>
#include <document/FVProjectDocument.h>
#include <foundation/DefaultsCenter.h>
#include <foundation/LocalizedStrings.h>
#include <images/ImageResource.h>
#include <images/ImagesManager.h>
#include <platform/KeyMapping.h>
#include <projectwindow/FVProjectWindow.h>
#include <ui/collection/DragPasteboard.h>

#include <QGuiApplication>
#include <QMimeData>

namespace {

// Status states of the window's status area while dragging.
constexpr qint32 kSpreadsDragStatusNone = 0;
constexpr qint32 kSpreadsDragStatusSwitch = 4;
constexpr qint32 kSpreadsDragStatusAdd = 5;
constexpr qint32 kSpreadsDragStatusIncompatible = 6;
// Hint types of the force-drop hint.
constexpr quint64 kSpreadsForceDropHint = 0;
constexpr quint64 kSpreadsBackgroundDropHint = 2;

} // namespace

SpreadView *SpreadsView::overlaySpreadView() const
{
    return m_overlaySpreadView;
}

SpreadImageView *SpreadsView::overlayImageView() const
{
    return m_overlayImageView;
}

QColor SpreadsView::allowedDropTint()
{
    return QColor::fromRgbF(1.0, 1.0, 1.0, 0.65);
}

QColor SpreadsView::refusedDropTint()
{
    return QColor::fromRgbF(190.0 / 255, 50.0 / 255, 50.0 / 255, 0.65);
}

bool SpreadsView::tableViewIsAllowedDragging(AnimatedTableView *tableView,
                                             const QMimeData *mimeData, const QObject *source,
                                             const QPointF &globalPoint)
{
    return !isOwnTable(tableView) || isAllowedDraggingAtPoint(mimeData, source, globalPoint);
}

void SpreadsView::tableViewDraggingExited(AnimatedTableView *tableView)
{
    if (!isOwnTable(tableView))
        return;
    hideAllOverlay();
    updateDropStatus(kSpreadsDragStatusNone, std::nullopt);
}

void SpreadsView::updateDropStatus(qint32 state, const std::optional<QString> &info)
{
    if (m_parentWindow)
        m_parentWindow->updateStatusAreaWithState(state, info);
}

bool SpreadsView::isAllowedDraggingAtPoint(const QMimeData *mimeData, const QObject *source,
                                           const QPointF &globalPoint)
{
    m_lastDragGlobalPoint = globalPoint;
    bool allowed = true;
    bool refused = false;
    bool frameTargeted = false;
    qint64 targetSpread = -1;
    const QPointF listPoint = QPointF(m_spreadsTable->mapFromGlobal(globalPoint.toPoint()));
    const bool outside = !QRectF(m_spreadsTable->rect()).contains(listPoint);
    auto *cell = outside ? nullptr
                         : qobject_cast<SpreadView *>(m_spreadsTable->cellAtPoint(listPoint));
    const QPointF cellPoint = cell ? cell->cellPointFromGlobal(globalPoint) : QPointF();
    const Qt::KeyboardModifiers modifiers = QGuiApplication::queryKeyboardModifiers();
    const bool command = KeyMapping::hasCommand(modifiers);
    const bool option = SpreadDropRules::optionInEffect(
        modifiers, DefaultsCenter::sharedInstance().optionKeyAction());
    const AlbumManager *album = albumManager();
    const qint64 timelineCount = album ? album->arrayTimelineElements().size() : 0;
    const auto destinationFrame = [&]() -> SpreadImageView * {
        return cell->isPointOnBackGroundArea(cellPoint) ? nullptr
                                                        : cell->imageViewAtPoint(cellPoint);
    };

    const std::optional<SelectedImageRecords> records =
        mimeData && isOwnWindowSource(source) ? SpreadImageRecords::recordsFromMimeData(mimeData)
                                              : std::nullopt;
    const QStringList uuids = mimeData && isOwnWindowSource(source)
                                  ? SpreadDropRules::identifiersOfDrag(mimeData)
                                  : QStringList();
    std::optional<IndexSet> indexes;
    if (!mimeData)
        indexes = SpreadDropRules::timelineIndexesOnNamedBoard(timelineCount);
    else if (source && !records && uuids.isEmpty())
        indexes = SpreadDropRules::timelineIndexesOfDrag(mimeData, timelineCount);
    const QStringList paths = mimeData && !records && uuids.isEmpty() && !indexes
                                  ? DragPasteboard::localFilePaths(mimeData)
                                  : QStringList();

    if (records && !records->isEmpty()) {
        if (m_timelineOperations)
            m_timelineOperations->setDraggingItems(quint64(m_selectedItemsArray.size()));
        if (!outside && !cell) {
            overlaySpreadView(nullptr, true, true, QPointF());
        } else if (cell && records->size() == 1) {
            const SelectedImageRecord entry = records->first();
            targetSpread = cell->index();
            SpreadView *sourceCell = spreadViewAtIndex(entry.spreadIndex);
            SpreadImageView *sourceFrame =
                sourceCell && entry.imageIndex < sourceCell->arrayImageViews().size()
                    ? sourceCell->arrayImageViews().at(entry.imageIndex)
                    : nullptr;
            const qint32 hot = cell->isPointOnBackGroundArea(cellPoint);
            SpreadImageView *frame = destinationFrame();
            if (!frame || option) {
                if (entry.spreadIndex != cell->index() || hot)
                    overlaySpreadView(cell, true, false, cellPoint);
                else {
                    refused = true;
                    hideAllOverlay();
                }
            } else {
                const TimelineElementPtr from =
                    sourceCell && sourceFrame ? sourceCell->getTimelineElementForImageView(sourceFrame)
                                              : nullptr;
                const TimelineElementPtr to = cell->getTimelineElementForImageView(frame);
                allowed = SpreadDropRules::isSupportedSourceLayoutType(
                    sourceCell && sourceFrame ? sourceCell->getLayoutFrameTypeForImageView(sourceFrame)
                                              : SpreadDropRules::kHorizontalFrame,
                    cell->getLayoutFrameTypeForImageView(frame), false, from && from->isLandscape(),
                    to && to->isLandscape(), command);
                frameTargeted = true;
                if (sourceFrame == frame) {
                    refused = true;
                    hideAllOverlay();
                } else {
                    overlayCustomImageView(frame, allowed, true);
                }
            }
        } else if (cell) {
            targetSpread = cell->index();
            const bool oneSpread =
                std::all_of(records->cbegin(), records->cend(), [&](const SelectedImageRecord &r) {
                    return r.spreadIndex == records->first().spreadIndex;
                });
            if (oneSpread && records->first().spreadIndex == cell->index()) {
                targetSpread = -1;
                hideAllOverlay();
            } else {
                overlaySpreadView(cell, true, true, cellPoint);
            }
        }
    } else if (!uuids.isEmpty() || !paths.isEmpty()) {
        const qint64 count = uuids.isEmpty() ? paths.size() : uuids.size();
        if (outside) {
            // Nothing to show outside the list.
        } else if (cell) {
            targetSpread = cell->index();
            SpreadImageView *frame = uuids.size() == 1 ? destinationFrame() : nullptr;
            if (uuids.size() == 1 && (!frame || option)) {
                overlaySpreadView(cell, true, false, cellPoint);
            } else if (frame) {
                const ImagesManager *images =
                    document() ? document()->imagesManager() : nullptr;
                const ImageResource *image =
                    images ? images->imageResourceWithUUID(uuids.first()) : nullptr;
                allowed = SpreadDropRules::isSupportedSourceLayoutType(
                    image && image->isLandscape() ? SpreadDropRules::kHorizontalFrame
                                                  : SpreadDropRules::kVerticalFrame,
                    cell->getLayoutFrameTypeForImageView(frame), true, false, false, command);
                frameTargeted = true;
                if (frame->uuid() == uuids.first()) {
                    refused = true;
                    allowed = true;
                    hideAllOverlay();
                } else {
                    overlayCustomImageView(frame, allowed, true);
                }
            } else {
                overlaySpreadView(cell, true, true, cellPoint);
            }
            m_spreadsTable->resetDrawingOfDropPlace();
        } else {
            hideAllOverlay();
            m_spreadsTable->displayDropPlaceAtPoint(listPoint, count);
        }
    } else if (indexes) {
        if (outside || indexes->isEmpty()) {
            hideAllOverlay();
        } else if (cell) {
            targetSpread = cell->index();
            const SpreadElementPtr spread = cell->spreadElement();
            const QList<TimelineElementPtr> elements =
                spread ? spread->timelineElements() : QList<TimelineElementPtr>();
            const QList<TimelineElementPtr> &timeline = album->arrayTimelineElements();
            const qint32 hot = cell->isPointOnBackGroundArea(cellPoint);
            if (indexes->count() == 1) {
                const TimelineElementPtr element = timeline.at(indexes->firstIndex());
                const bool contained = elements.contains(element);
                SpreadImageView *frame = destinationFrame();
                if (!frame || option) {
                    if (!contained || hot) {
                        const bool only = elements.size() == 1 && element
                                          && elements.first()->uuid() == element->uuid();
                        overlaySpreadView(cell, true, only, cellPoint);
                    } else {
                        refused = true;
                        hideAllOverlay();
                    }
                } else {
                    qint32 sourceType = element && element->isLandscape()
                                            ? SpreadDropRules::kHorizontalFrame
                                            : SpreadDropRules::kVerticalFrame;
                    SpreadView *sourceCell = element ? spreadViewAtIndex(element->spreadIndex())
                                                     : nullptr;
                    if (sourceCell && sourceCell->spreadElement()
                        && sourceCell->spreadElement()->layout() && element->realIndexInSpread() >= 0
                        && element->realIndexInSpread() < sourceCell->arrayImageViews().size())
                        sourceType = sourceCell->getLayoutFrameTypeForImageView(
                            sourceCell->arrayImageViews().at(element->realIndexInSpread()));
                    const TimelineElementPtr to = cell->getTimelineElementForImageView(frame);
                    allowed = SpreadDropRules::isSupportedSourceLayoutType(
                        sourceType, cell->getLayoutFrameTypeForImageView(frame), false,
                        element && element->isLandscape(), to && to->isLandscape(), command);
                    frameTargeted = true;
                    const bool ownPlace =
                        contained && element->imageUUID() == frame->uuid()
                        && elements.indexOf(element) == cell->arrayImageViews().indexOf(frame);
                    if (ownPlace) {
                        refused = true;
                        hideAllOverlay();
                    } else {
                        overlayCustomImageView(frame, allowed, true);
                    }
                }
            } else {
                bool oneSpread = true;
                qint64 spreadOfAll = -2;
                for (qint64 index : *indexes) {
                    const qint64 s = timeline.at(index) ? timeline.at(index)->spreadIndex() : -1;
                    if (spreadOfAll == -2)
                        spreadOfAll = s;
                    oneSpread = oneSpread && s == spreadOfAll;
                }
                if (oneSpread && spreadOfAll == cell->index()) {
                    refused = true;
                    hideAllOverlay();
                } else {
                    overlaySpreadView(cell, true, true, cellPoint);
                }
            }
            m_spreadsTable->resetDrawingOfDropPlace();
        } else {
            hideAllOverlay();
            m_spreadsTable->displayDropPlaceAtPoint(listPoint, indexes->count());
        }
    } else {
        // Nothing this list takes: another program's text or a foreign payload.
        hideAllOverlay();
        updateDropStatus(kSpreadsDragStatusNone, std::nullopt);
        return false;
    }

    if (!refused && allowed && frameTargeted)
        updateDropStatus(kSpreadsDragStatusSwitch, localized("StatusSwitchImages"));
    else if (!refused && allowed && targetSpread >= 0)
        updateDropStatus(kSpreadsDragStatusAdd,
                         localized("StatusImageWillBeAddedToSpread").arg(targetSpread + 1));
    else if (!refused && !allowed)
        updateDropStatus(kSpreadsDragStatusIncompatible,
                         localized("StatusIncompatibleDestinationFrameOrientation"));
    else
        updateDropStatus(kSpreadsDragStatusNone, std::nullopt);
    return allowed;
}

void SpreadsView::overlaySpreadView(SpreadView *cell, bool hideOverlayFromImage,
                                    bool hideHotCorners, const QPointF &cellPoint)
{
    if (cell) {
        hideHintView();
        cell->updateOverlayInsideRectAtPoint(cellPoint);
    }
    if (cell != m_overlaySpreadView) {
        if (m_overlaySpreadView)
            m_overlaySpreadView->hideSpreadOverlay();
        m_overlaySpreadView = cell;
        if (cell) {
            cell->showSpreadOverlay();
            cell->updateOverlayInsideRectAtPoint(cellPoint);
        }
    }
    const bool designer = m_parentWindow && m_parentWindow->isDesignerViewMode();
    if (cell && !designer && !hideHotCorners) {
        if (cell->isSupportedHotCornerDrop())
            cell->showBackgroundDropArea();
        if (cell->showBackgroundDropAreaAtPoint(cellPoint) == 1)
            showHintViewWithType(kSpreadsBackgroundDropHint);
        else
            hideHintView();
    } else if (hideHotCorners) {
        hideHintView();
        if (cell)
            cell->hideBackgroundDropArea();
    }
    if (hideOverlayFromImage && m_overlayImageView) {
        hideHintView();
        m_overlayImageView->setOverlayColor(QColor());
        m_overlayImageView = nullptr;
    }
}

void SpreadsView::overlayCustomImageView(SpreadImageView *view, bool canDrop, bool showHint)
{
    const QColor tint = canDrop ? allowedDropTint() : refusedDropTint();
    const bool sameColour = m_overlayImageView
                            && m_overlayImageView->overlayColor().rgb() == tint.rgb();
    if (view != m_overlayImageView || !sameColour) {
        if (m_overlayImageView)
            m_overlayImageView->setOverlayColor(QColor());
        m_overlayImageView = view;
        if (view)
            view->setOverlayColor(tint);
    }
    const bool designer = m_parentWindow && m_parentWindow->isDesignerViewMode();
    if (!canDrop && showHint && !designer)
        showHintViewWithType(kSpreadsForceDropHint);
    else
        hideHintView();
    overlaySpreadView(nullptr, false, !showHint, QPointF());
}

void SpreadsView::hideAllOverlay()
{
    if (m_overlaySpreadView)
        overlaySpreadView(nullptr, false, false, QPointF());
    if (m_overlayImageView)
        overlayCustomImageView(nullptr, true, false);
    m_spreadsTable->resetDrawingOfDropPlace();
    hideHintView();
    m_spreadsTable->unsetCursor();
}

void SpreadsView::showHintViewWithType(quint64 type)
{
    if (!m_forceDropHintView)
        return;
    QWidget *host = m_forceDropHintView->parentWidget();
    m_forceDropHintView->updatePositionWithType(
        type, host ? host->mapFromGlobal(m_lastDragGlobalPoint.toPoint())
                   : m_lastDragGlobalPoint.toPoint());
    if (m_forceDropHintView->isHidden()) {
        m_forceDropHintView->show();
        m_forceDropHintView->raise();
    }
}

void SpreadsView::hideHintView()
{
    if (m_forceDropHintView && !m_forceDropHintView->isHidden())
        m_forceDropHintView->hide();
}

void SpreadsView::dropFromTimelineIsOnView(bool onView)
{
    m_spreadsTable->setDraggingIsInside(onView);
    m_spreadsTable->update();
}
