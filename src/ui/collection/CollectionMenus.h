#pragma once
#include <QList>
#include <QString>
#include <QVariant>

class QAction;
class QObject;
class QWidget;

/// Context menus of the collection views: items made from titles, shown at the pointer as the
/// platform's context menus are. An item's data carries what it stands for (a localisation
/// key, a position), so choices are told apart by it and never by their translated titles.
namespace CollectionMenus {

/// A new item owned by `parent`; an enabled item can be chosen, a disabled one is shown
/// greyed. The key equivalent ("x" with the Command flag, "\x7f" for Delete) is only shown:
/// the views handle their shortcuts themselves.
QAction *createMenuItem(QObject *parent, const QString &title, const QVariant &data, bool enabled,
                        const QString &keyEquivalent = {}, quint64 modifierFlags = 0);
/// A separator item.
QAction *createSeparator(QObject *parent);
/// Shows the items as a context menu of `view` at the pointer and returns the chosen item
/// after the menu has closed; null when the menu was dismissed.
QAction *showPopupMenu(QWidget *view, const QList<QAction *> &items);

} // namespace CollectionMenus
