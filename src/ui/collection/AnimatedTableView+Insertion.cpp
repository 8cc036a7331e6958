// Cells inserted and removed by the owning panel, the requests of the cells, and the
// clipboard writers of the copy commands.
#include "AnimatedTableView.h"

#include "AnimatedTableViewCell.h"
#include "AnimatedTableViewDataSource.h"
#include "AnimatedTableViewDelegate.h"
#include "AnimatedTableViewDragDelegate.h"
#include "AnimatedTableView_p.h"
#include "CellGeometry.h"

#include <clipboard/NamedPasteboard.h>

#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMimeData>
#include <QParallelAnimationGroup>
#include <QPropertyAnimation>
#include <QSequentialAnimationGroup>
#include <QUrl>

namespace {

// The system clipboard's own payloads (the mirror of "copyCutPastePasteboard") stay on it when a
// copy adds file addresses or names, so another instance can still paste what was copied.
void keepOwnPayloads(QMimeData *into)
{
    // Callers must run this before setMimeData, which replaces the whole clipboard content and
    // with it the payloads read here.
    const QMimeData *current = QGuiApplication::clipboard()->mimeData();
    if (!current)
        return;
    const QString prefix = QString::fromLatin1(DragPasteboard::kPrivateMimePrefix);
    // Formats without the private prefix are left behind, so stale text or addresses from an
    // earlier copy do not mix with the new ones.
    for (const QString &format : current->formats()) {
        if (format.startsWith(prefix))
            into->setData(format, current->data(format));
    }
}

// A 2 x 2 square in the middle of a slot, where inserted cells grow from and removed ones
// shrink to.
QRectF centreSquare(const QRectF &slot)
{
    // A slot at 100,50 sized 80 x 40 has its centre at 140,70, so the square starts at 139,69.
    return QRectF(slot.x() + slot.width() / 2 - 1, slot.y() + slot.height() / 2 - 1, 2, 2);
}

// No start value is set, so Qt takes the cell's geometry at the moment the animation starts.
// Animations queued later in a sequence therefore continue from where the earlier ones left the
// cell.
QPropertyAnimation *frameAnimation(QWidget *cell, const QRectF &to, int milliseconds,
                                   QObject *parent)
{
    auto *animation = new QPropertyAnimation(cell, "geometry", parent);
    animation->setDuration(milliseconds);
    animation->setEndValue(CellGeometry::pixelRect(to));
    return animation;
}

} // namespace

void AnimatedTableView::addCellAtIndexAnimated(qint64 index, bool animated)
{
    if (index < 0)
        return;
    // This path leaves m_cellsCount as it is and just reloads.
    if (!m_usesAnimation || !animated || !m_dataSource) {
        reloadDataAnimated(false);
        return;
    }
    // An animation still running would go on moving cells towards rectangles of the old layout, so
    // it is stopped before the count and origins change.
    stopRunningAnimation();
    ++m_cellsCount;
    // The origins must cover the added cell before its rectangle is asked for; otherwise an index
    // at the end would fall outside them.
    recalculateOriginsForCellsCount(m_cellsCount);
    const QRectF newRect = rectForCellAtIndex(index);
    AnimatedTableViewCell *newCell = m_dataSource->tableViewCellForIndex(this, index);
    if (newCell) {
        if (newCell->parentWidget() != this)
            newCell->setParent(this);
        newCell->setGeometry(CellGeometry::pixelRect(newRect));
        newCell->setDelegate(this);
        newCell->setIndex(index);
        newCell->show();
    }

    auto *group = new QParallelAnimationGroup(this);
    const AnimatedTableLayout::IndexRange range = visibleRange();
    // The shifted cells go into a fresh map because the keys of m_visibleCells still hold the old
    // indexes while it is being read. Inserting at 2 turns shown cells 2 and 3 into 3 and 4, and
    // cell 1 keeps its index.
    QMap<qint64, AnimatedTableViewCell *> moved;
    for (qint64 k = range.location; k < range.location + range.length; ++k) {
        AnimatedTableViewCell *cell = m_visibleCells.value(k);
        if (!cell || cell == newCell)
            continue;
        if (cell->index() >= index) {
            cell->setIndex(cell->index() + 1);
            group->addAnimation(frameAnimation(cell, rectForCellAtIndex(cell->index()),
                                               kInsertAnimationMilliseconds, group));
        }
        moved.insert(cell->index(), cell);
    }
    // Shown cells outside the range keep their keys shifted too, so none is left orphaned.
    for (auto it = m_visibleCells.cbegin(); it != m_visibleCells.cend(); ++it) {
        AnimatedTableViewCell *cell = it.value();
        // Keys inside the range were handled by the loop above; without this test those cells
        // would be shifted twice.
        if (cell == newCell || range.contains(it.key()))
            continue;
        if (cell->index() >= index)
            cell->setIndex(cell->index() + 1);
        moved.insert(cell->index(), cell);
    }
    m_visibleCells = moved;
    if (newCell) {
        // The old holder is queued before the insert, since queueCell drops a map entry only while
        // it still points to that cell.
        if (AnimatedTableViewCell *previous = m_visibleCells.value(index); previous && previous != newCell)
            queueCell(previous);
        m_visibleCells.insert(index, newCell);
        if (m_hasFadeEffect)
            newCell->fadeIn();
    }
    runAnimation(group);
    reloadDataAnimated(false);
}

// The indexes are positions in the table as it stands after the insertion. New cells start as a
// tiny square in the middle of their slots, and one parallel group then grows them while the shown
// cells slide to their shifted places.
void AnimatedTableView::addCellsAtIndexesAnimated(const IndexSet &indexes, bool animated)
{
    if (indexes.isEmpty())
        return;
    if (!m_usesAnimation || !animated || !m_dataSource) {
        reloadDataAnimated(false);
        return;
    }
    stopRunningAnimation();
    m_cellsCount += indexes.count();
    recalculateOriginsForCellsCount(m_cellsCount);

    // Shown cells move up past every inserted index, as the single insertion does.
    QMap<qint64, AnimatedTableViewCell *> shifted;
    // Relies on the set running in ascending order, since each step up can bring the next inserted
    // index into reach. Inserting 1 and 3, the cell at 2 moves to 3 because of the 1 and then to 4
    // because of the 3, while the cell at 1 stops at 2.
    for (AnimatedTableViewCell *cell : std::as_const(m_visibleCells)) {
        qint64 newIndex = cell->index();
        for (qint64 inserted : indexes) {
            if (inserted <= newIndex)
                ++newIndex;
            else
                break;
        }
        cell->setIndex(newIndex);
        shifted.insert(newIndex, cell);
    }
    m_visibleCells = shifted;

    for (qint64 inserted : indexes) {
        const qint64 index = std::min(inserted, m_cellsCount);
        AnimatedTableViewCell *cell = m_dataSource->tableViewCellForIndex(this, index);
        if (!cell)
            continue;
        if (cell->parentWidget() != this)
            cell->setParent(this);
        // The small square is the start of the growth: the group below animates from this geometry
        // to the full rectangle.
        cell->setGeometry(CellGeometry::pixelRect(centreSquare(rectForCellAtIndex(index))));
        cell->setDelegate(this);
        cell->setIndex(index);
        cell->show();
        if (AnimatedTableViewCell *previous = m_visibleCells.value(index); previous && previous != cell)
            queueCell(previous);
        m_visibleCells.insert(index, cell);
    }

    auto *group = new QParallelAnimationGroup(this);
    for (auto it = m_visibleCells.cbegin(); it != m_visibleCells.cend(); ++it)
        group->addAnimation(frameAnimation(it.value(), rectForCellAtIndex(it.key()),
                                           kGroupAnimationMilliseconds, group));
    runAnimation(group);
    reloadDataAnimated(false);
}

void AnimatedTableView::removeCellAtIndexAnimated(qint64 index, bool)
{
    if (index < 0 || index >= m_cellsCount)
        return;
    reloadDataAnimated(false);
}

// Runs two phases one after the other: the shown cells at the given indexes shrink to the middle
// of their slots, then the cells in m_visibleCells move to the rectangles of their keys.
void AnimatedTableView::removeCellsAtIndexesAnimated(const IndexSet &indexes, bool animated)
{
    if (indexes.isEmpty())
        return;
    if (!m_usesAnimation || !animated) {
        reloadDataAnimated(false);
        return;
    }
    stopRunningAnimation();
    // Ownership is nested: the sequence belongs to the table, both phases to the sequence, and the
    // frame animations to their phase.
    auto *sequence = new QSequentialAnimationGroup(this);
    auto *shrink = new QParallelAnimationGroup(sequence);
    for (qint64 index : indexes) {
        // The set ascends, so the first index past the end means the rest are past it too.
        if (index >= m_cellsCount)
            break;
        if (AnimatedTableViewCell *cell = m_visibleCells.value(index))
            shrink->addAnimation(frameAnimation(cell, centreSquare(rectForCellAtIndex(index)),
                                                kGroupAnimationMilliseconds, shrink));
    }
    sequence->addAnimation(shrink);
    recalculateOriginsForCellsCount(m_cellsCount);
    auto *settle = new QParallelAnimationGroup(sequence);
    for (auto it = m_visibleCells.cbegin(); it != m_visibleCells.cend(); ++it)
        settle->addAnimation(frameAnimation(it.value(), rectForCellAtIndex(it.key()),
                                            kGroupAnimationMilliseconds, settle));
    sequence->addAnimation(settle);
    runAnimation(sequence);
    m_selection.removeIndexes(indexes);
}

// Deleting from a selected cell offers the whole selection, otherwise just that cell. With 2, 3
// and 5 selected, a request from cell 3 offers all three and one from cell 4 offers 4 alone.
void AnimatedTableView::cellDidSelectToDeleteItself(AnimatedTableViewCell *cell)
{
    if (!m_delegate || !cell)
        return;
    // Read before the delegate is called, because the callback may itself change the selection.
    const bool cellSelected = cell->selected();
    const IndexSet offered = cellSelected ? m_selection : IndexSet::withIndex(cell->index());
    // The answer has three cases: no value means nothing happens, false reloads but keeps the
    // selection, and true also clears the selection if the cell was part of it.
    const std::optional<bool> deleted =
        m_delegate->tableViewDidSelectToDeleteCellsAtIndexes(this, offered);
    if (!deleted)
        return;
    if (*deleted && cellSelected)
        deselectAllCells();
    reloadDataAnimated(m_usesAnimation);
}

void AnimatedTableView::cellDidReceiveDoubleClick(AnimatedTableViewCell *cell)
{
    if (m_delegate && cell)
        m_delegate->tableViewDidDoubleClickCellAtIndex(this, cell->index());
}

// The drop callbacks for identifiers, paths and indexes add the table as sender and pass the rest
// on unchanged. Without a drag delegate the drop is ignored.
void AnimatedTableView::cellDidReceiveDropWithUUIDs(AnimatedTableViewCell *cell,
                                                    const QStringList &uuids, bool withCMDPressed)
{
    if (m_dragDelegate)
        m_dragDelegate->tableViewCellDidReceiveDropWithUUIDs(this, cell, uuids, withCMDPressed);
}

void AnimatedTableView::cellDidReceiveDropWithPaths(AnimatedTableViewCell *cell,
                                                    const QStringList &paths, bool withCMDPressed)
{
    if (m_dragDelegate)
        m_dragDelegate->tableViewCellDidReceiveDropWithPaths(this, cell, paths, withCMDPressed);
}

void AnimatedTableView::cellDidReceiveDropWithIndexes(AnimatedTableViewCell *cell,
                                                      const IndexSet &indexes, bool withCMDPressed)
{
    if (m_dragDelegate)
        m_dragDelegate->tableViewCellDidReceiveDropWithIndexes(this, cell, indexes, withCMDPressed);
}

// Goes to the named copy, cut and paste pasteboard. It is cleared first, so the new item replaces
// what was there instead of joining it.
void AnimatedTableView::writeToLocalPasteboardFromattedData(const QByteArray &data)
{
    PasteboardItem item;
    item.setData(QString::fromLatin1(NamedPasteboard::kPublicData), data);
    NamedPasteboard *pasteboard = NamedPasteboard::pasteboardWithName(
        QString::fromLatin1(NamedPasteboard::kCopyCutPastePasteboardName));
    pasteboard->clearContents();
    pasteboard->writeObjects({item});
}

// Offers one copy in several formats so the receiving program can choose: the addresses
// themselves, and the file names one per line as plain text, as single-column rows and as HTML. An
// empty list leaves the clipboard untouched.
void AnimatedTableView::writeToGeneralPasteboardUrls(const QList<QUrl> &urls)
{
    if (urls.isEmpty())
        return;
    QStringList names;
    names.reserve(urls.size());
    for (const QUrl &url : urls)
        names.append(url.fileName());
    const QString text = names.join(QLatin1Char('\n'));
    QStringList escaped;
    escaped.reserve(names.size());
    // File names may contain ampersands or angle brackets, which would otherwise be read as markup
    // in the HTML format.
    for (const QString &name : std::as_const(names))
        escaped.append(name.toHtmlEscaped());

    auto *mimeData = new QMimeData;
    mimeData->setUrls(urls);
    mimeData->setText(text);
    mimeData->setData(QStringLiteral("text/tab-separated-values"), text.toUtf8());
    mimeData->setHtml(escaped.join(QLatin1Char('\n')));
    keepOwnPayloads(mimeData);
    // The clipboard takes ownership of the object, so it must not be deleted here.
    QGuiApplication::clipboard()->setMimeData(mimeData);
}

// Offers plain text alone, without addresses, rows or HTML. The private payloads are copied over
// before the clipboard is replaced, as in the method above.
void AnimatedTableView::writeFilenamesTogeneralPasteboard(const QString &text)
{
    auto *mimeData = new QMimeData;
    mimeData->setText(text);
    keepOwnPayloads(mimeData);
    QGuiApplication::clipboard()->setMimeData(mimeData);
}
