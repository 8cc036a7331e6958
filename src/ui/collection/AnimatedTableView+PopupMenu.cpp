// Context menus of the list and grid views: built from titles or ready items, tagged by
// position, and every choice delivered to onPopupMenu.
#include "AnimatedTableView.h"
#include "CollectionMenus.h"

#include <QAction>

void AnimatedTableView::showPopupMenuWithItems(const QStringList &titles,
                                               const IndexSet &inactiveIndexes,
                                               const IndexSet &markedIndexes)
{
    QList<QAction *> items;
    for (qsizetype position = 0; position < titles.size(); ++position) {
        QAction *item = CollectionMenus::createMenuItem(this, titles.at(position),
                                                        QVariant(qint64(position)),
                                                        !inactiveIndexes.contains(position));
        // Only a checkable action can show a check mark, so both properties are set. Unmarked
        // items stay uncheckable.
        if (markedIndexes.contains(position)) {
            item->setCheckable(true);
            item->setChecked(true);
        }
        items.append(item);
    }
    showPopupMenuWithMenuItems(items);
}

// Tags the items, shows the menu and hands the choice to onPopupMenu. A menu closed without a
// choice calls nothing.
void AnimatedTableView::showPopupMenuWithMenuItems(const QList<QAction *> &items)
{
    for (qsizetype position = 0; position < items.size(); ++position) {
        QAction *item = items.at(position);
        // Separators get no tag but still use up a position: an item, a separator and another item
        // are tagged 0, none and 2. Data already stored in a ready item is overwritten.
        if (item && !item->isSeparator())
            item->setData(qint64(position));
    }
    QAction *chosen = CollectionMenus::showPopupMenu(this, items);
    if (chosen)
        onPopupMenu(chosen);
    // Menus and items are made for one showing.
    for (QAction *item : items) {
        // Items with another parent belong to someone else and are kept. Deletion is deferred to
        // the event loop, so the chosen action outlives the handling above.
        if (item && item->parent() == this)
            item->deleteLater();
    }
}

QAction *AnimatedTableView::createMenuItemWithTitle(const QString &title, bool isEnable,
                                                    const QString &keyEquivalent,
                                                    quint64 keyEquivalentModifierMask)
{
    // The item starts without a tag, since showPopupMenuWithMenuItems assigns its position when
    // the menu is shown.
    return CollectionMenus::createMenuItem(this, title, QVariant(), isEnable, keyEquivalent,
                                           keyEquivalentModifierMask);
}

QAction *AnimatedTableView::createMenuItemWithTitle(const QString &title, bool isEnable,
                                                    const QString &keyEquivalent,
                                                    quint64 keyEquivalentModifierMask,
                                                    qint64 state)
{
    QAction *item =
        createMenuItemWithTitle(title, isEnable, keyEquivalent, keyEquivalentModifierMask);
    // A state of 1 gives a checked item; other values leave it without a mark.
    if (state == 1) {
        item->setCheckable(true);
        item->setChecked(true);
    }
    return item;
}
