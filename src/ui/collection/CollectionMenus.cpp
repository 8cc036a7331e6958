#include "CollectionMenus.h"

#include <platform/KeyMapping.h>

#include <QAction>
#include <QCursor>
#include <QKeySequence>
#include <QMenu>
#include <QWidget>

namespace CollectionMenus {

QAction *createMenuItem(QObject *parent, const QString &title, const QVariant &data, bool enabled,
                        const QString &keyEquivalent, quint64 modifierFlags)
{
    auto *item = new QAction(title, parent);
    item->setData(data);
    item->setEnabled(enabled);
    if (!keyEquivalent.isEmpty()) {
        const QKeyCombination combination =
            KeyMapping::keyEquivalentCombination(keyEquivalent, modifierFlags);
        if (combination.key() != Qt::Key_unknown && combination.toCombined() != 0) {
            item->setShortcut(QKeySequence(combination));
            // Shown only: the views take their keys themselves.
            item->setShortcutContext(Qt::WidgetShortcut);
        }
    }
    return item;
}

QAction *createSeparator(QObject *parent)
{
    auto *item = new QAction(parent);
    item->setSeparator(true);
    return item;
}

QAction *showPopupMenu(QWidget *view, const QList<QAction *> &items)
{
    QMenu menu(view);
    for (QAction *item : items)
        menu.addAction(item);
    QAction *chosen = menu.exec(QCursor::pos());
    return chosen && chosen->isEnabled() && !chosen->isSeparator() ? chosen : nullptr;
}

} // namespace CollectionMenus
