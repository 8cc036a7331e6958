/*
 * Keeps a page's label in step with its tab: writes go to the page's own copy and to the tab,
 * while reads prefer the tab.
 */
#include "LocalizedTabViewItem.h"

#include <QTabWidget>

void LocalizedTabViewItem::awakeFromNib()
{
    if (const std::optional<QString> text = localizedText(localizableString()))
        setLabel(*text);
}

QTabWidget *LocalizedTabViewItem::tabWidget() const
{
    // A page lies in the tab widget's stack, one level below the tab widget.
    for (QWidget *parent = parentWidget(); parent; parent = parent->parentWidget()) {
        // The nearest tab widget decides: for a widget nested deeper inside a page, indexOf gives
        // -1 and the result is null.
        if (auto *tabs = qobject_cast<QTabWidget *>(parent))
            return tabs->indexOf(const_cast<LocalizedTabViewItem *>(this)) >= 0 ? tabs : nullptr;
    }
    return nullptr;
}

QString LocalizedTabViewItem::label() const
{
    if (QTabWidget *tabs = tabWidget())
        return tabs->tabText(tabs->indexOf(const_cast<LocalizedTabViewItem *>(this)));
    return m_label;
}

void LocalizedTabViewItem::setLabel(const QString &label)
{
    m_label = label;
    if (QTabWidget *tabs = tabWidget())
        tabs->setTabText(tabs->indexOf(this), label);
}
