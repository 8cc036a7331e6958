// The order in which the user selected cells, and the preview order built from it.
#include "AnimatedTableView.h"

#include <ui/controls/SystemBeep.h>

#include <QKeyEvent>
#include <QSet>

// Brings the list in line with m_selection after a change. Without Shift the known picks stay and
// new ones go in front; with Shift, or once all cells are selected, the list is rebuilt from
// nothing. In a larger table, [5] with {2, 5, 7} selected becomes [7, 2, 5], while the same
// selection with Shift gives [2, 5, 7].
void AnimatedTableView::updateRecentlySelectedIndexesWithShiftPressed(bool shiftPressed)
{
    if (m_selection.isEmpty()) {
        m_recentlySelectedIndexes.clear();
        return;
    }
    // After a deselection the list is at least as long as the selection, and the entries no longer
    // selected go.
    if (!shiftPressed && m_recentlySelectedIndexes.size() >= m_selection.count()) {
        m_recentlySelectedIndexes.removeIf(
            [this](qint64 index) { return !m_selection.contains(index); });
    }
    if (m_selection.count() == m_cellsCount || shiftPressed)
        m_recentlySelectedIndexes.clear();
    QSet<qint64> listed(m_recentlySelectedIndexes.cbegin(), m_recentlySelectedIndexes.cend());
    QList<qint64> front;
    for (qint64 index : m_selection) {
        if (listed.contains(index))
            continue;
        listed.insert(index);
        // Without Shift only the first index put into an empty list is appended; the later ones go
        // to front. A rebuild over cells 0 to 2 therefore gives [2, 1, 0].
        if ((m_recentlySelectedIndexes.isEmpty() && front.isEmpty()) || shiftPressed)
            m_recentlySelectedIndexes.append(index);
        else
            front.prepend(index);
    }
    // Put in front one by one, so the highest of the new indexes ends up first.
    if (!front.isEmpty())
        m_recentlySelectedIndexes = front + m_recentlySelectedIndexes;
}

void AnimatedTableView::addAllSelecionToRecentlySelectedIndexes()
{
    m_recentlySelectedIndexes = m_selection.toList();
}

void AnimatedTableView::removeAllSelectionFromRecentlySelectedIndexes()
{
    m_recentlySelectedIndexes.clear();
}

void AnimatedTableView::createAllRecentlySelectedIndexes()
{
    // Entries of cells removed since they were selected would keep the walk from ending.
    m_recentlySelectedIndexes.removeIf(
        [this](qint64 index) { return index < 0 || index >= m_cellsCount; });
    m_allRecentlySelectedIndexes = m_recentlySelectedIndexes;
    if (m_allRecentlySelectedIndexes.size() >= m_cellsCount)
        return;
    const QSet<qint64> recent(m_recentlySelectedIndexes.cbegin(), m_recentlySelectedIndexes.cend());
    // Starts at the last pick, which is skipped as already listed, and goes round once at most.
    // With 6 cells and picks [4, 2] the walk visits 2, 3, 4, 5, 0, 1 and the order becomes [4, 2,
    // 3, 5, 0, 1].
    qint64 r = m_recentlySelectedIndexes.isEmpty() ? 0 : m_recentlySelectedIndexes.last();
    for (qint64 step = 0; step < m_cellsCount && m_allRecentlySelectedIndexes.size() < m_cellsCount;
         ++step) {
        const qint64 i = r >= m_cellsCount ? 0 : r;
        if (!recent.contains(i))
            m_allRecentlySelectedIndexes.append(i);
        r = i + 1;
    }
}

bool AnimatedTableView::recentlySelectedIndexesContainsIndex(qint64 index) const
{
    return m_recentlySelectedIndexes.contains(index);
}

bool AnimatedTableView::acceptsPreviewPanelControl(PreviewPanel *) const
{
    return m_supportQuickLook;
}

void AnimatedTableView::beginPreviewPanelControl(PreviewPanel *panel)
{
    if (!m_supportQuickLook || !panel)
        return;
    m_previewPanel = panel;
    panel->setDataSource(this, this);
}

void AnimatedTableView::endPreviewPanelControl(PreviewPanel *)
{
    m_previewPanel = nullptr;
}

// Counts the order as createAllRecentlySelectedIndexes last built it; a selection change alone
// doesn't alter it.
qint64 AnimatedTableView::numberOfPreviewItems() const
{
    return m_allRecentlySelectedIndexes.size();
}

std::optional<PreviewItem> AnimatedTableView::previewItemAtIndex(qint64) const
{
    return std::nullopt;
}

void AnimatedTableView::showQuickLookPanel()
{
    if (m_selection.isEmpty()) {
        SystemBeep::beep();
        return;
    }
    // The order is built before the panel gets its data source, since numberOfPreviewItems reads
    // it.
    createAllRecentlySelectedIndexes();
    if (PreviewPanel::sharedPreviewPanelExists() && PreviewPanel::sharedPreviewPanel()->isVisible()) {
        PreviewPanel::sharedPreviewPanel()->orderOut();
        endPreviewPanelControl(PreviewPanel::sharedPreviewPanel());
        return;
    }
    PreviewPanel *panel = PreviewPanel::sharedPreviewPanel();
    if (acceptsPreviewPanelControl(panel))
        beginPreviewPanelControl(panel);
    panel->setDataSource(this, this);
    panel->makeKeyAndOrderFront();
}

bool AnimatedTableView::event(QEvent *event)
{
    // Accepting the override makes Qt deliver the key to this widget as an ordinary press instead
    // of firing the shortcut.
    if (event->type() == QEvent::ShortcutOverride
        && takesKeyBeforeMenus(*static_cast<QKeyEvent *>(event))) {
        event->accept();
        return true;
    }
    return QWidget::event(event);
}

void AnimatedTableView::keyPressEvent(QKeyEvent *event)
{
    if (event->text() == QLatin1String(" ") && event->modifiers() == Qt::NoModifier &&
        m_supportQuickLook) {
        showQuickLookPanel();
        event->accept();
        return;
    }
    // Any other key, or a space with a modifier, goes to QWidget, whose default handling leaves it
    // to the parent.
    QWidget::keyPressEvent(event);
}
