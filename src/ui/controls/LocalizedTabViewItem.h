#pragma once
#include "LocalizableKey.h"

#include <QWidget>

class QTabWidget;

/// A page of a tab widget whose tab label is a localisation key.
class LocalizedTabViewItem : public QWidget, public LocalizableKey
{
    Q_OBJECT
public:
    using QWidget::QWidget;

    /// Replaces the label with the localised text of the key, once.
    void awakeFromNib();

    /// The tab's label: the tab widget's text for this page, or the page's own until it is in
    /// one.
    QString label() const;
    void setLabel(const QString &label);

private:
    QTabWidget *tabWidget() const;

    QString m_label;
};
