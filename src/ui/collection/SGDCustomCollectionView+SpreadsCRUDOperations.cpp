// Cut, copy, paste and delete of whole spreads from the spread grid, by context menu and by
// shortcut, and the updating flag the grid's owner reads while it carries them out.
#include "SGDCustomCollectionView.h"

#include "CollectionMenus.h"
#include "SGDCollectionItemViewCustom.h"
#include "SGDCustomCollectionViewDelegate.h"

#include <clipboard/PasteboardContainer.h>
#include <foundation/LocalizedStrings.h>

#include <QAction>

namespace {

// The open-tasks entry's data: it is told apart from the operations by it.
constexpr const char *kJumpToTasksData = "MenuItemIncompleteTasks";

// One row ties a key to its conditions and its operation code. Where needsCommand is false the
// modifiers are not looked at, so Shift with Delete deletes too.
struct Shortcut
{
    qint64 keyCode;
    bool needsCommand;
    bool needsSpreadsOnPasteboard;
    qint64 operation;
};

// In the order they are tried. With Command, other modifiers held with it do not matter.
constexpr Shortcut kShortcuts[] = {
    {KeyMapping::KeyCodeX, true, false, SGDCustomCollectionView::OperationCut},
    {KeyMapping::KeyCodeC, true, false, SGDCustomCollectionView::OperationCopy},
    {KeyMapping::KeyCodeV, true, true, SGDCustomCollectionView::OperationPaste},
    {KeyMapping::KeyCodeDelete, false, false, SGDCustomCollectionView::OperationDelete},
    {KeyMapping::KeyCodeForwardDelete, false, false, SGDCustomCollectionView::OperationDelete},
};

} // namespace

QAction *SGDCustomCollectionView::createMenuItemWithTitleIsEnableKeyEquivalentKeyEquivalentModifierMask(
    const QString &titleKey, bool enabled, const QString &keyEquivalent, quint64 modifierFlags)
{
    return CollectionMenus::createMenuItem(this, LocalizedStrings::text(titleKey), titleKey,
                                           enabled, keyEquivalent, modifierFlags);
}

// The choice is carried out before this returns. showContextPopupMenu depends on that, because it
// deletes the actions right afterwards.
void SGDCustomCollectionView::showPopupMenuWithMenuItems(const QList<QAction *> &items)
{
    QAction *chosen = CollectionMenus::showPopupMenu(this, items);
    if (chosen)
        onPopupMenu(chosen);
}

// Sums the badge values of the selected items: badges of 2 and 3 give 5. An index for which
// itemAtIndex answers null adds nothing.
qint64 SGDCustomCollectionView::incompleteTaskCount() const
{
    qint64 count = 0;
    for (qint64 index : m_selectionIndexes) {
        if (SGDCollectionItemViewCustom *item = itemAtIndex(index))
            count += item->badgeValue();
    }
    return count;
}

void SGDCustomCollectionView::showContextPopupMenu()
{
    // The entries act on the selection, so without one no menu appears, not even to paste.
    if (m_selectionIndexes.isEmpty())
        return;
    QList<QAction *> items;
    const qint64 tasks = incompleteTaskCount();
    // A jump needs one target, so the entry appears for a single selected item, and the count in
    // its title is that item's own badge value.
    if (m_isInternetConnectionAvailable && tasks > 0 && m_selectionIndexes.count() == 1) {
        items.append(CollectionMenus::createMenuItem(
            this, localized(kMenuItemIncompleteTasks).arg(tasks),
            QString::fromLatin1(kJumpToTasksData), true));
        items.append(CollectionMenus::createSeparator(this));
    }
    const quint64 command = KeyMapping::ModifierCommand;
    items.append(createMenuItemWithTitleIsEnableKeyEquivalentKeyEquivalentModifierMask(
        QString::fromLatin1(kMenuItemCut), true, QStringLiteral("x"), command));
    items.append(createMenuItemWithTitleIsEnableKeyEquivalentKeyEquivalentModifierMask(
        QString::fromLatin1(kMenuItemCopy), true, QStringLiteral("c"), command));
    items.append(createMenuItemWithTitleIsEnableKeyEquivalentKeyEquivalentModifierMask(
        QString::fromLatin1(kMenuItemPaste), isSpreadInPasteboard(), QStringLiteral("v"),
        command));
    // 0x7f is the ASCII delete character. The mask of 0 agrees with the Delete rows of kShortcuts,
    // which need no Command.
    items.append(createMenuItemWithTitleIsEnableKeyEquivalentKeyEquivalentModifierMask(
        QString::fromLatin1(kMenuItemDelete), true, QString(QChar(0x7f)), 0));
    showPopupMenuWithMenuItems(items);
    // The actions serve this one menu. They can go now because onPopupMenu has already read the
    // data of the chosen one.
    qDeleteAll(items);
}

void SGDCustomCollectionView::onPopupMenu(QAction *item)
{
    if (!item)
        return;
    // The action's data, not its translated title, picks the operation, so the choice works the
    // same in every language. Data that matches no key does nothing.
    const QString key = item->data().toString();
    if (key == QLatin1String(kMenuItemCut))
        runSpreadOperation(OperationCut);
    else if (key == QLatin1String(kMenuItemCopy))
        runSpreadOperation(OperationCopy);
    else if (key == QLatin1String(kMenuItemPaste))
        runSpreadOperation(OperationPaste);
    else if (key == QLatin1String(kMenuItemDelete))
        runSpreadOperation(OperationDelete);
    else if (key == QLatin1String(kJumpToTasksData) && m_selectionIndexes.count() == 1)
        jumpToSpreadAtIndex(m_selectionIndexes.firstIndex());
}

qint64 SGDCustomCollectionView::spreadCountInPasteboard() const
{
    // The landed decoder with its class allow-list: damaged bytes hold no spreads.
    return PasteboardContainer::numberOfSpreadsOnPasteboard();
}

bool SGDCustomCollectionView::isSpreadInPasteboard() const
{
    return spreadCountInPasteboard() > 0;
}

bool SGDCustomCollectionView::runCRUDOperationForShortcut(const KeyMapping::KeyStroke &stroke)
{
    if (m_selectionIndexes.isEmpty())
        return false;
    for (const Shortcut &shortcut : kShortcuts) {
        if (stroke.keyCode != shortcut.keyCode)
            continue;
        if (shortcut.needsCommand && !stroke.hasModifiers(KeyMapping::ModifierCommand))
            continue;
        // Without spreads to paste the row is passed over; no later row has this key, so the
        // result is false.
        if (shortcut.needsSpreadsOnPasteboard && !isSpreadInPasteboard())
            continue;
        runSpreadOperation(shortcut.operation);
        return true;
    }
    return false;
}

void SGDCustomCollectionView::runSpreadOperation(qint64 operation)
{
    if (!m_collectionDelegate)
        return;
    // The flag is true just around the delegate's call. It drops before updateContentDidFinish, so
    // a delegate reading it there sees false.
    setCollectionViewIsUpdatingContent(true);
    m_collectionDelegate->runSpreadCRUDOperationForSpreadAtIndexes(operation, m_selectionIndexes);
    setCollectionViewIsUpdatingContent(false);
    m_collectionDelegate->updateContentDidFinish();

    // Copy takes the default branch and leaves the selection alone. After Cut and Delete the old
    // indexes could point at other spreads that moved up into those places, so they are cleared.
    switch (operation) {
    case OperationCut:
    case OperationDelete:
        deselectAllItems();
        break;
    case OperationPaste: {
        const qint64 count = spreadCountInPasteboard();
        // Read before deselectAllItems empties the set. The value is the selection as the
        // delegate's call left it, which can be shorter if the content was refilled meanwhile.
        const qint64 first = m_selectionIndexes.firstIndex();
        deselectAllItems();
        // With nothing selected any more the paste ends with nothing selected.
        if (first == IndexSet::kNotFound)
            break;
        selectItemAtIndexWithCmdKeyAndShiftKey(first, false, false);
        if (count > 1)
            selectItemAtIndexWithCmdKeyAndShiftKey(first + count - 1, false, true);
        break;
    }
    default:
        break;
    }
}
