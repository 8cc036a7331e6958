// Drags of cells out of the table, the live reordering fed by the table's own drag, and drops
// onto the table.
#include "AnimatedTableView.h"

#include "AnimatedTableViewCell.h"
#include "AnimatedTableViewDragDelegate.h"
#include "AnimatedTableView_p.h"

#include <foundation/DragAndDrop.h>
#include <platform/KeyMapping.h>
#include <platform/ResourceLocator.h>
#include <ui/controls/SkinImages.h>

#include <QDrag>
#include <QDropEvent>
#include <QGuiApplication>
#include <QMimeData>
#include <QPainter>
#include <QPixmap>
#include <QTimer>

#include <cmath>

// Starts drags of cells, reorders the cells while the table's own drag moves over it, and answers
// drops. A session takes its text from the drag delegate, begins on a later turn of the event loop
// and finishes in draggingSessionEnded. Incoming events are compared with m_sessionMimeData to
// tell the table's own drag from a foreign one. The operation chosen on entry is kept in
// m_dropOperation and answers the later moves and the drop, while m_exitPending holds back a leave
// until it proves to be a real one.
void AnimatedTableView::startDraggingSessionWithEvent(const TableMouseEvent &event)
{
    if (m_draggingSessionStarted)
        return;
    QString text;
    if (!m_indexesOfDraggedCells.isEmpty() && m_dragDelegate) {
        // A single dragged cell is carried alone; with several, the whole selection supplies the
        // text.
        const IndexSet indexes =
            m_indexesOfDraggedCells.count() == 1 ? m_indexesOfDraggedCells : m_selection;
        text = m_dragDelegate->tableViewStringForDragFromIndexes(this, indexes);
    }
    // Without a delegate, dragged cells or text no session begins, and the started flag stays
    // false so that a later event can try again.
    if (text.isEmpty())
        return;

    (void)event;
    // Set before the timer fires, so that further calls in the meantime do not queue a second
    // session.
    m_draggingSessionStarted = true;
    m_dragImage = pictureForDrag(text);
    // AppKit begins a session after the event that asked for it; QDrag::exec would block here.
    QTimer::singleShot(0, this, [this, text] {
        // The flag may have been cleared between the request and this turn of the event loop, for
        // example by draggingExited.
        if (!m_draggingSessionStarted)
            return;
        // The button came up before the session could begin: the release ended the drag.
        if (!m_dragSessionRunner && QGuiApplication::mouseButtons() == Qt::NoButton) {
            m_draggingSessionStarted = false;
            m_dragImage = QImage();
            return;
        }
        auto *drag = new QDrag(this);
        QMimeData *mimeData = DragPasteboard::mimeDataWithText(text);
        // The drag owns the mime data. This pointer serves to recognise the table's own drag in
        // incoming events and is cleared after the session, so that a later object at the same
        // address is not taken for it.
        m_sessionMimeData = mimeData;
        drag->setMimeData(mimeData);
        if (!m_dragImage.isNull()) {
            QPixmap picture = QPixmap::fromImage(m_dragImage);
            drag->setPixmap(picture);
            drag->setHotSpot(dragHotSpot(picture.deviceIndependentSize()));
        }
        m_session = drag;
        // The call returns when the drag is over, so enter, move and drop events on this table are
        // handled while it is still on the stack. The cleanup therefore has to follow it.
        const Qt::DropAction result = m_dragSessionRunner
                                          ? m_dragSessionRunner(drag)
                                          : drag->exec(Qt::CopyAction, Qt::CopyAction);
        draggingSessionEnded(result);
        m_sessionMimeData = nullptr;
        if (m_session)
            m_session->deleteLater();
    });
}

QPoint AnimatedTableView::dragHotSpot(const QSizeF &pictureSize) const
{
    // Where the platform hung the picture: its left edge the press's x left of the pointer, its
    // bottom edge below the pointer by half the press's height over the cell's bottom.
    const qreal fromBottom = m_sizeOfCell.height() - m_tapedPointInCell.y();
    const qreal x = std::clamp(m_tapedPointInCell.x(), 0.0, pictureSize.width());
    // For a cell 100 high pressed at y = 70, fromBottom is 30, and a picture 60 high gets its hot
    // spot at 60 - 15 = 45. The clamps keep the spot inside a picture smaller than the press
    // offset.
    const qreal y = std::clamp(pictureSize.height() - fromBottom / 2, 0.0, pictureSize.height());
    return QPoint(int(std::lround(x)), int(std::lround(y)));
}

QImage AnimatedTableView::pictureForDrag(const QString &text)
{
    // The drag text is split at slashes to get the identifiers, so the delegate has to join them
    // that way for the picture lookup to work. A null picture falls through to the placeholder.
    if (m_dragDelegate) {
        const QImage picture =
            m_dragDelegate->tableViewImageForUUIDs(this, text.split(QLatin1Char('/')));
        if (!picture.isNull())
            return picture;
    }
    return missingImagePicture();
}

QImage AnimatedTableView::missingImagePicture() const
{
    QImage base(ResourceLocator::pathForResource(QString::fromLatin1(kMissingImageName),
                                                 QStringLiteral("png")));
    if (base.isNull())
        return {};
    // A PNG may load in an indexed format, which QPainter cannot draw into.
    base = base.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const qreal ratio = devicePixelRatioF();
    const QPixmap icon =
        SkinImages::imageNamed(QString::fromLatin1(kMissingImageIconName), ratio);
    {
        // The inner scope ends the painter before the image is read again for scaling.
        QPainter painter(&base);
        if (!icon.isNull()) {
            const qreal x = std::round((base.width() - kMissingImageIconWidth) / 2);
            const qreal y = std::round((base.height() - kMissingImageIconHeight) / 2);
            painter.drawPixmap(QRectF(x, y, kMissingImageIconWidth, kMissingImageIconHeight), icon,
                               QRectF(icon.rect()));
        }
    }
    const QSizeF size = scaledSizeForImage(QSizeF(base.size()));
    // A target under one point in either direction leaves nothing to show, so the unscaled picture
    // is returned.
    if (size.width() < 1 || size.height() < 1)
        return base;
    // Scaled in device pixels and then marked with the ratio: a size of 100 x 50 at ratio 2
    // becomes 200 x 100 pixels that still draw as 100 x 50.
    QImage scaled = base.scaled((size * ratio).toSize(), Qt::KeepAspectRatio,
                                Qt::SmoothTransformation);
    scaled.setDevicePixelRatio(ratio);
    return scaled;
}

QSizeF AnimatedTableView::scaledSizeForImage(const QSizeF &imageSize) const
{
    const qreal total = totalCellWidth();
    const qreal w = imageSize.width();
    const qreal h = imageSize.height();
    if (w <= 0 || h <= 0)
        return {};
    // The longer side takes the total cell width: with a total of 120, an image of 400 x 200
    // becomes 120 x 60 and one of 200 x 400 becomes 60 x 120.
    if (w > h)
        return QSizeF(total, total * h / w);
    return QSizeF(total * w / h, total);
}

QSizeF AnimatedTableView::marginsForCell(AnimatedTableViewCell *) const
{
    return {};
}

void AnimatedTableView::draggingSessionMovedToPoint(const QPointF &point)
{
    if (!m_draggingSessionStarted || !m_draggingIsInside || !m_allowsDraggingOfCells
        || m_indexesOfDraggedCells.isEmpty())
        return;
    // Taking the press offset from the pointer gives the corner of the dragged cell: a press at
    // (20, 10) inside the cell and a pointer at (220, 60) give 200 and 50.
    processDraggingOfCellsWithLocalPointXDiffYDiff(point,
                                                   float(point.x() - m_tapedPointInCell.x()),
                                                   float(point.y() - m_tapedPointInCell.y()));
    m_dragging = true;
    m_startPoint = point;
}

void AnimatedTableView::draggingSessionEnded(Qt::DropAction)
{
    m_dragImage = QImage();
    m_draggingIsInside = false;
    m_draggingSessionStarted = false;
    // A processed move sets m_dragging; without it there is no reordering to complete.
    if (m_dragging)
        finishDragging();
    m_dragSelectionRect = QRectF();
    updateOverlay();
    update();
}

DragPasteboard::DragOperation AnimatedTableView::draggingEntered(const TableDragInfo &info)
{
    // A refusal returns before the inside flag is set, and draggingSessionMovedToPoint does
    // nothing without that flag.
    if (DragAndDrop::dragAndDropShouldBeBlocked(this) || !m_acceptsDrop)
        return DragPasteboard::DragOperation::None;
    setDraggingIsInside(true);
    return DragPasteboard::operationForDrop(info.mimeData);
}

void AnimatedTableView::updateDraggingItemsForDrag(const TableDragInfo &info)
{
    // draggingEntered marks the drag as inside, so the pile has to be prepared before that call;
    // afterwards this method returns here.
    if (!m_acceptsDrop || m_draggingIsInside)
        return;
    const QStringList paths = DragPasteboard::localFilePaths(info.mimeData);
    if (paths.isEmpty())
        return;
    // A picture already present is kept. Otherwise the first file stands for all of them, at 32
    // points or more per side: 32 at ratio 2 asks for 64 pixels.
    if (m_dragImage.isNull()) {
        const qreal total = std::max<qreal>(totalCellWidth(), 32);
        const qreal ratio = devicePixelRatioF();
        QImage picture = DragPasteboard::pictureOfFile(
            paths.first(), QSizeF(total * ratio, total * ratio).toSize());
        if (!picture.isNull()) {
            picture.setDevicePixelRatio(ratio);
            m_dragImage = picture;
        }
    }
    // A count above 0 is what makes dragMovedOverCell move the pile with the pointer.
    m_dropPileCount = paths.size();
    m_dropPilePoint = info.position;
}

void AnimatedTableView::draggingExited()
{
    m_draggingIsInside = false;
    m_draggingSessionStarted = false;
    m_dropPileCount = 0;
    updateOverlay();
    update();
}

bool AnimatedTableView::prepareForDragOperation(const TableDragInfo &)
{
    return m_acceptsDrop;
}

bool AnimatedTableView::performDragOperation(const TableDragInfo &)
{
    // Accepting a drop here only resets the drag state and repaints; the dropped data is not read.
    if (m_acceptsDrop) {
        m_draggingIsInside = false;
        m_draggingSessionStarted = false;
        m_dropPileCount = 0;
        updateOverlay();
        update();
    }
    return m_acceptsDrop;
}

void AnimatedTableView::dropItemsFromFinder(const QVariantMap &drop)
{
    if (!m_dragDelegate)
        return;
    // A missing key reads as kNotFound, the same value finderDropForPaths stores when there is no
    // gap under the point.
    const LeftRightIndexes gap{
        .left = drop.value(QString::fromLatin1(kFinderDropLeftIndexKey),
                           LeftRightIndexes::kNotFound)
                    .toLongLong(),
        .right = drop.value(QString::fromLatin1(kFinderDropRightIndexKey),
                            LeftRightIndexes::kNotFound)
                     .toLongLong()};
    m_dragDelegate->tableViewDidReceiveDropWithPathsAtIndexes(
        this, drop.value(QString::fromLatin1(kFinderDropFilesKey)).toStringList(), gap,
        drop.value(QString::fromLatin1(kFinderDropCommandPressedKey)).toBool());
}

QVariantMap AnimatedTableView::finderDropForPaths(const QStringList &paths, const QPointF &point,
                                                  bool commandPressed) const
{
    // One index in the set gives the same value on both sides, since first and last coincide.
    const IndexSet sides = cellsIndexesOfDividerFromPoint(point);
    return {{QString::fromLatin1(kFinderDropFilesKey), paths},
            {QString::fromLatin1(kFinderDropLeftIndexKey),
             sides.isEmpty() ? LeftRightIndexes::kNotFound : sides.firstIndex()},
            {QString::fromLatin1(kFinderDropRightIndexKey),
             sides.isEmpty() ? LeftRightIndexes::kNotFound : sides.lastIndex()},
            {QString::fromLatin1(kFinderDropCommandPressedKey), commandPressed}};
}

void AnimatedTableView::scheduleDropItemsFromFinder(const QVariantMap &drop)
{
    // The map is captured by value and so outlives the caller. With the table as context, the call
    // is dropped if the table is destroyed first.
    QTimer::singleShot(kFinderDropDelayMilliseconds, this, [this, drop] { dropItemsFromFinder(drop); });
}

TableDragInfo AnimatedTableView::dragInfoOf(const QDropEvent *event) const
{
    return {.mimeData = event->mimeData(), .position = event->position(),
            .modifiers = event->modifiers()};
}

void AnimatedTableView::noteDragEnteredCell()
{
    // Makes the check queued by dragLeaveEvent return without ending the drag.
    m_exitPending = false;
}

void AnimatedTableView::dragEnterEvent(QDragEnterEvent *event)
{
    m_exitPending = false;
    const TableDragInfo info = dragInfoOf(event);
    // The table's own running session is left out, so that only other drags get the file pile.
    if (event->mimeData() != m_sessionMimeData || !m_draggingSessionStarted)
        updateDraggingItemsForDrag(info);
    m_dropOperation = draggingEntered(info);
    if (m_dropOperation == DragPasteboard::DragOperation::None) {
        event->setDropAction(Qt::IgnoreAction);
        event->ignore();
        return;
    }
    event->setDropAction(DragPasteboard::dropAction(m_dropOperation));
    event->accept();
    updateOverlay();
}

void AnimatedTableView::dragMovedOverCell(const TableDragInfo &info)
{
    m_exitPending = false;
    // Cells are reordered for the table's own session alone; a foreign drag just moves the pile
    // below.
    if (m_draggingSessionStarted && info.mimeData == m_sessionMimeData)
        draggingSessionMovedToPoint(info.position);
    if (m_dropPileCount > 0) {
        m_dropPilePoint = info.position;
        updateOverlay();
    }
}

void AnimatedTableView::dragMoveEvent(QDragMoveEvent *event)
{
    dragMovedOverCell(dragInfoOf(event));
    // Moves do not decide anew: a drag refused on entry stays refused until it enters again.
    if (m_dropOperation == DragPasteboard::DragOperation::None) {
        event->ignore();
        return;
    }
    event->setDropAction(DragPasteboard::dropAction(m_dropOperation));
    event->accept();
}

void AnimatedTableView::dragLeaveEvent(QDragLeaveEvent *event)
{
    // A drag that passes onto a cell taking drops itself leaves the table and enters the cell
    // at once; only a leave that no such enter follows is a drag leaving the table.
    m_exitPending = true;
    // The check runs once control is back in the event loop. An enter or a move over a cell that
    // arrives before it clears the flag, and the drag state stays as it was.
    QTimer::singleShot(0, this, [this] {
        if (!m_exitPending)
            return;
        m_exitPending = false;
        m_dropOperation = DragPasteboard::DragOperation::None;
        draggingExited();
    });
    event->accept();
}

void AnimatedTableView::dropEvent(QDropEvent *event)
{
    const TableDragInfo info = dragInfoOf(event);
    if (!prepareForDragOperation(info)) {
        event->ignore();
        return;
    }
    // Reset first, so that a refusal left from an earlier drop is not counted against this one.
    // The flag is read only after performDragOperation has accepted.
    m_currentDropRefused = false;
    if (!performDragOperation(info) || takeCurrentDropRefused()) {
        event->ignore();
        m_dropOperation = DragPasteboard::DragOperation::None;
        return;
    }
    event->setDropAction(DragPasteboard::dropAction(m_dropOperation));
    event->accept();
    // Cleared last, because the line setting the drop action still needs the operation chosen on
    // entry.
    m_dropOperation = DragPasteboard::DragOperation::None;
}
