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
    // Null while no spread is veiled.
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
    // Must differ from the allowed tint in its colour and not just its alpha:
    // overlayCustomImageView compares rgb(), which leaves alpha out.
    return QColor::fromRgbF(190.0 / 255, 50.0 / 255, 50.0 / 255, 0.65);
}

bool SpreadsView::tableViewIsAllowedDragging(AnimatedTableView *tableView,
                                             const QMimeData *mimeData, const QObject *source,
                                             const QPointF &globalPoint)
{
    // Another table's drag is let through without any feedback; only the list's own table is
    // judged.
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

// One drag over the list: where it is, what it carries, and the feedback worked out for it.
struct SpreadsView::DragTarget
{
    QPointF listPoint;
    // Outside the list there is no cell either, yet the payload is still read and its handler
    // still runs.
    bool outside = false;
    SpreadView *cell = nullptr;
    QPointF cellPoint;
    bool command = false;
    bool option = false;
    // Read only from a drag that began in this window, like the identifiers.
    std::optional<SelectedImageRecords> records;
    QStringList uuids;
    std::optional<IndexSet> indexes;
    // Filled last, when the drag gave no records, identifiers or indexes.
    QStringList paths;
    // The feedback.
    bool allowed = true;
    // Separate from allowed: a refused drop would change nothing, so it clears the status text,
    // but it does not by itself turn the drag away.
    bool refused = false;
    // Set when the drop would go to a frame rather than to the spread, which selects the switch
    // text over the add text.
    bool frameTargeted = false;
    // Zero-based; -1 means no spread to name in the status.
    qint64 targetSpread = -1;

    /// The frame under the point, none over the spread's background.
    SpreadImageView *destinationFrame() const
    {
        // Needs a cell, so callers check for one first.
        return cell->isPointOnBackGroundArea(cellPoint) ? nullptr
                                                        : cell->imageViewAtPoint(cellPoint);
    }
    /// Refused: the drop would leave everything where it is.
    void refuse(SpreadsView &view)
    {
        refused = true;
        view.hideAllOverlay();
    }
};

bool SpreadsView::isAllowedDraggingAtPoint(const QMimeData *mimeData, const QObject *source,
                                           const QPointF &globalPoint)
{
    // Kept because showHintViewWithType places the hint from it later in the same pass.
    m_lastDragGlobalPoint = globalPoint;
    DragTarget drag;
    drag.listPoint = QPointF(m_spreadsTable->mapFromGlobal(globalPoint.toPoint()));
    drag.outside = !QRectF(m_spreadsTable->rect()).contains(drag.listPoint);
    drag.cell = drag.outside
                    ? nullptr
                    : qobject_cast<SpreadView *>(m_spreadsTable->cellAtPoint(drag.listPoint));
    drag.cellPoint = drag.cell ? drag.cell->cellPointFromGlobal(globalPoint) : QPointF();
    // Asks for the keys held right now; the state kept from the last delivered event can lag
    // behind during a drag.
    const Qt::KeyboardModifiers modifiers = QGuiApplication::queryKeyboardModifiers();
    drag.command = KeyMapping::hasCommand(modifiers);
    drag.option = SpreadDropRules::optionInEffect(
        modifiers, DefaultsCenter::sharedInstance().optionKeyAction());
    const AlbumManager *album = albumManager();
    const qint64 timelineCount = album ? album->arrayTimelineElements().size() : 0;

    if (mimeData && isOwnWindowSource(source)) {
        drag.records = SpreadImageRecords::recordsFromMimeData(mimeData);
        drag.uuids = SpreadDropRules::identifiersOfDrag(mimeData);
    }
    // Without mime data the indexes come from the named board. With it, they are looked for only
    // when the drag has a source object and gave neither records nor identifiers.
    if (!mimeData)
        drag.indexes = SpreadDropRules::timelineIndexesOnNamedBoard(timelineCount);
    else if (source && !drag.records && drag.uuids.isEmpty())
        drag.indexes = SpreadDropRules::timelineIndexesOfDrag(mimeData, timelineCount);
    if (mimeData && !drag.records && drag.uuids.isEmpty() && !drag.indexes)
        drag.paths = DragPasteboard::localFilePaths(mimeData);

    // Records win over identifiers and paths, and those over indexes. A record list that is
    // present but empty has already kept the index and path reads above from running, so without
    // identifiers it ends in the last branch.
    if (drag.records && !drag.records->isEmpty()) {
        showPlacedImagesDrag(drag);
    } else if (!drag.uuids.isEmpty() || !drag.paths.isEmpty()) {
        showImportedImagesDrag(drag);
    } else if (drag.indexes) {
        showTimelineImagesDrag(drag);
    } else {
        // Nothing this list takes: another program's text or a foreign payload.
        hideAllOverlay();
        updateDropStatus(kSpreadsDragStatusNone, std::nullopt);
        return false;
    }
    // Comes after the handler, whose flags it turns into the status text.
    reportDragStatus(drag);
    return drag.allowed;
}

void SpreadsView::showPlacedImagesDrag(DragTarget &drag)
{
    const SelectedImageRecords &records = *drag.records;
    SpreadView *cell = drag.cell;
    if (m_timelineOperations)
        m_timelineOperations->setDraggingItems(quint64(m_selectedItemsArray.size()));
    // Over a gap, both the spread's veil and the frame's tint go. Outside the list none of the
    // branches applies and the overlays stay as they are.
    if (!drag.outside && !cell) {
        overlaySpreadView(nullptr, true, true, QPointF());
    } else if (cell && records.size() == 1) {
        const SelectedImageRecord entry = records.first();
        drag.targetSpread = cell->index();
        // The source spread may have no cell at hand; the code below then goes on with a
        // horizontal frame type and no source element.
        SpreadView *sourceCell = spreadViewAtIndex(entry.spreadIndex);
        SpreadImageView *sourceFrame =
            sourceCell && entry.imageIndex < sourceCell->arrayImageViews().size()
                ? sourceCell->arrayImageViews().at(entry.imageIndex)
                : nullptr;
        const qint32 hot = cell->isPointOnBackGroundArea(drag.cellPoint);
        SpreadImageView *frame = drag.destinationFrame();
        // Without a frame under the point, or with the option key in effect, the image goes to the
        // spread as a whole. On its own spread that counts only over the background area;
        // elsewhere nothing would change, so it is refused.
        if (!frame || drag.option) {
            if (entry.spreadIndex != cell->index() || hot)
                overlaySpreadView(cell, true, false, drag.cellPoint);
            else
                drag.refuse(*this);
            return;
        }
        const TimelineElementPtr from =
            sourceCell && sourceFrame ? sourceCell->getTimelineElementForImageView(sourceFrame)
                                      : nullptr;
        const TimelineElementPtr to = cell->getTimelineElementForImageView(frame);
        // Both frame types, both elements' orientations and the command key go into the decision.
        // A false result tints the frame red and makes the whole check answer false.
        drag.allowed = SpreadDropRules::isSupportedSourceLayoutType(
            sourceCell && sourceFrame ? sourceCell->getLayoutFrameTypeForImageView(sourceFrame)
                                      : SpreadDropRules::kHorizontalFrame,
            cell->getLayoutFrameTypeForImageView(frame), false, from && from->isLandscape(),
            to && to->isLandscape(), drag.command);
        drag.frameTargeted = true;
        if (sourceFrame == frame)
            drag.refuse(*this);
        else
            overlayCustomImageView(frame, drag.allowed, true);
    } else if (cell) {
        drag.targetSpread = cell->index();
        const bool oneSpread =
            std::all_of(records.cbegin(), records.cend(), [&](const SelectedImageRecord &r) {
                return r.spreadIndex == records.first().spreadIndex;
            });
        // Images that all come from the spread under the pointer would stay there. Resetting
        // targetSpread suppresses the add text: two images of spread 2 over spread 2 show nothing,
        // while one of spread 2 and one of spread 3 veil it.
        if (oneSpread && records.first().spreadIndex == cell->index()) {
            drag.targetSpread = -1;
            hideAllOverlay();
        } else {
            overlaySpreadView(cell, true, true, drag.cellPoint);
        }
    }
}

void SpreadsView::showImportedImagesDrag(DragTarget &drag)
{
    const QStringList &uuids = drag.uuids;
    SpreadView *cell = drag.cell;
    const qint64 count = uuids.isEmpty() ? drag.paths.size() : uuids.size();
    if (drag.outside)
        return; // Nothing to show outside the list.
    if (!cell) {
        hideAllOverlay();
        // Follows hideAllOverlay, which resets the marker, and returns before the reset at the end
        // of this method for the same reason.
        m_spreadsTable->displayDropPlaceAtPoint(drag.listPoint, count);
        return;
    }
    drag.targetSpread = cell->index();
    // A frame is a target for a single identifier only; several images, or files from outside, go
    // to the spread.
    SpreadImageView *frame = uuids.size() == 1 ? drag.destinationFrame() : nullptr;
    if (uuids.size() == 1 && (!frame || drag.option)) {
        overlaySpreadView(cell, true, false, drag.cellPoint);
    } else if (frame) {
        const ImagesManager *images = document() ? document()->imagesManager() : nullptr;
        const ImageResource *image =
            images ? images->imageResourceWithUUID(uuids.first()) : nullptr;
        // The source has no frame here, so its type comes from the image's orientation; an image
        // that can't be found counts as vertical.
        drag.allowed = SpreadDropRules::isSupportedSourceLayoutType(
            image && image->isLandscape() ? SpreadDropRules::kHorizontalFrame
                                          : SpreadDropRules::kVerticalFrame,
            cell->getLayoutFrameTypeForImageView(frame), true, false, false, drag.command);
        drag.frameTargeted = true;
        if (frame->uuid() == uuids.first()) {
            drag.refuse(*this);
            // The frame already shows this image, so the orientation result no longer matters and
            // must not make the drag disallowed.
            drag.allowed = true;
        } else {
            overlayCustomImageView(frame, drag.allowed, true);
        }
    } else {
        overlaySpreadView(cell, true, true, drag.cellPoint);
    }
    // Over a cell, a marker left from an earlier gap has to go.
    m_spreadsTable->resetDrawingOfDropPlace();
}

void SpreadsView::showTimelineImagesDrag(DragTarget &drag)
{
    const IndexSet &indexes = *drag.indexes;
    SpreadView *cell = drag.cell;
    if (drag.outside || indexes.isEmpty()) {
        hideAllOverlay();
        return;
    }
    if (!cell) {
        hideAllOverlay();
        m_spreadsTable->displayDropPlaceAtPoint(drag.listPoint, indexes.count());
        return;
    }
    drag.targetSpread = cell->index();
    if (indexes.count() == 1) {
        showOneTimelineImageDrag(drag);
    } else {
        const QList<TimelineElementPtr> &timeline = albumManager()->arrayTimelineElements();
        bool oneSpread = true;
        // -2 means no spread read yet; -1 is taken, as it stands for a missing element. Spreads 4,
        // 4, 5 set it to 4 and turn oneSpread false at the third.
        qint64 spreadOfAll = -2;
        for (qint64 index : indexes) {
            const qint64 s = timeline.at(index) ? timeline.at(index)->spreadIndex() : -1;
            if (spreadOfAll == -2)
                spreadOfAll = s;
            oneSpread = oneSpread && s == spreadOfAll;
        }
        // All the images are on this spread already, so the drop would change nothing.
        if (oneSpread && spreadOfAll == cell->index())
            drag.refuse(*this);
        else
            overlaySpreadView(cell, true, true, drag.cellPoint);
    }
    m_spreadsTable->resetDrawingOfDropPlace();
}

void SpreadsView::showOneTimelineImageDrag(DragTarget &drag)
{
    SpreadView *cell = drag.cell;
    const SpreadElementPtr spread = cell->spreadElement();
    const QList<TimelineElementPtr> elements =
        spread ? spread->timelineElements() : QList<TimelineElementPtr>();
    const QList<TimelineElementPtr> &timeline = albumManager()->arrayTimelineElements();
    const qint32 hot = cell->isPointOnBackGroundArea(drag.cellPoint);
    const TimelineElementPtr element = timeline.at(drag.indexes->firstIndex());
    // Tells a move within this spread from one that brings the element in; it decides both the
    // refusal and the own-place test below.
    const bool contained = elements.contains(element);
    SpreadImageView *frame = drag.destinationFrame();
    if (!frame || drag.option) {
        if (!contained || hot) {
            // When the dragged element is the spread's sole one, the hot corners are hidden, as
            // this value is passed on as hideHotCorners.
            const bool only =
                elements.size() == 1 && element && elements.first()->uuid() == element->uuid();
            overlaySpreadView(cell, true, only, drag.cellPoint);
        } else {
            drag.refuse(*this);
        }
        return;
    }
    qint32 sourceType = element && element->isLandscape() ? SpreadDropRules::kHorizontalFrame
                                                          : SpreadDropRules::kVerticalFrame;
    SpreadView *sourceCell = element ? spreadViewAtIndex(element->spreadIndex()) : nullptr;
    // An element already placed in a layout is judged by its frame's type instead of its own
    // orientation. The index is checked at both ends before it picks a view.
    if (sourceCell && sourceCell->spreadElement() && sourceCell->spreadElement()->layout()
        && element->realIndexInSpread() >= 0
        && element->realIndexInSpread() < sourceCell->arrayImageViews().size())
        sourceType = sourceCell->getLayoutFrameTypeForImageView(
            sourceCell->arrayImageViews().at(element->realIndexInSpread()));
    const TimelineElementPtr to = cell->getTimelineElementForImageView(frame);
    drag.allowed = SpreadDropRules::isSupportedSourceLayoutType(
        sourceType, cell->getLayoutFrameTypeForImageView(frame), false,
        element && element->isLandscape(), to && to->isLandscape(), drag.command);
    drag.frameTargeted = true;
    // The image's identifier alone would also match another frame showing the same image, so the
    // element's position on the spread must equal the frame's as well.
    const bool ownPlace = contained && element->imageUUID() == frame->uuid()
                          && elements.indexOf(element) == cell->arrayImageViews().indexOf(frame);
    if (ownPlace)
        drag.refuse(*this);
    else
        overlayCustomImageView(frame, drag.allowed, true);
}

void SpreadsView::reportDragStatus(const DragTarget &drag)
{
    // The frame case is tested before the spread case because targetSpread is set for both. A
    // refused drop falls through to the empty status, and spread index 0 is reported as 1.
    if (!drag.refused && drag.allowed && drag.frameTargeted)
        updateDropStatus(kSpreadsDragStatusSwitch, localized("StatusSwitchImages"));
    else if (!drag.refused && drag.allowed && drag.targetSpread >= 0)
        updateDropStatus(kSpreadsDragStatusAdd,
                         localized("StatusImageWillBeAddedToSpread").arg(drag.targetSpread + 1));
    else if (!drag.refused && !drag.allowed)
        updateDropStatus(kSpreadsDragStatusIncompatible,
                         localized("StatusIncompatibleDestinationFrameOrientation"));
    else
        updateDropStatus(kSpreadsDragStatusNone, std::nullopt);
}

// Moves the veil to the given cell, at most one at a time; a null cell removes it. The two flags
// say whether a tinted frame is cleared too and whether the hot corners stay away.
void SpreadsView::overlaySpreadView(SpreadView *cell, bool hideOverlayFromImage,
                                    bool hideHotCorners, const QPointF &cellPoint)
{
    if (cell) {
        hideHintView();
        cell->updateOverlayInsideRectAtPoint(cellPoint);
    }
    // Veiling happens only when the cell changes, while the inside rectangle above follows each
    // move within it.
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
        // A result of 1 brings up the background hint; any other result hides it again.
        if (cell->showBackgroundDropAreaAtPoint(cellPoint) == 1)
            showHintViewWithType(kSpreadsBackgroundDropHint);
        else
            hideHintView();
    } else if (hideHotCorners) {
        hideHintView();
        if (cell)
            cell->hideBackgroundDropArea();
    }
    // Clears the tint directly: overlayCustomImageView ends by calling this method, so going
    // through it would bring control back here.
    if (hideOverlayFromImage && m_overlayImageView) {
        hideHintView();
        m_overlayImageView->setOverlayColor(QColor());
        m_overlayImageView = nullptr;
    }
}

// Tints one frame at a time and removes the spread's veil, so a drag shows either a frame or a
// spread as its target. A null view clears the tint.
void SpreadsView::overlayCustomImageView(SpreadImageView *view, bool canDrop, bool showHint)
{
    const QColor tint = canDrop ? allowedDropTint() : refusedDropTint();
    // Compared along with the view because pressing the command key can change the verdict over
    // the same frame, which then needs the other tint.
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
    // The first flag must be false, or the tint just set would be wiped. The second is false when
    // a hint is wanted, since hiding the hot corners also hides the hint shown just above.
    overlaySpreadView(nullptr, false, !showHint, QPointF());
}

// Clears the veil, tint, marker, hint and cursor. Callers that want a drop-place marker must draw
// it after this call.
void SpreadsView::hideAllOverlay()
{
    if (m_overlaySpreadView)
        overlaySpreadView(nullptr, false, false, QPointF());
    if (m_overlayImageView)
        overlayCustomImageView(nullptr, true, false);
    m_spreadsTable->resetDrawingOfDropPlace();
    // Needed even after the two calls above: they are skipped when nothing is overlaid, and a hint
    // could still be up.
    hideHintView();
    m_spreadsTable->unsetCursor();
}

void SpreadsView::showHintViewWithType(quint64 type)
{
    if (!m_forceDropHintView)
        return;
    QWidget *host = m_forceDropHintView->parentWidget();
    // The position is updated on every call, so a visible hint follows the pointer; showing and
    // raising happen only when it was hidden. Without a parent the global point is used as it is.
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
    // The flag is set before the repaint is requested, so the table draws with the new state.
    m_spreadsTable->setDraggingIsInside(onView);
    m_spreadsTable->update();
}
