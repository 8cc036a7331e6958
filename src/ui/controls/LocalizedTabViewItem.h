#pragma once
#include <QString>
#include <QWidget>

class QTabWidget;

/// A page of a tab widget whose tab label is a localisation key.
/// The builder of its interface sets the key and calls awakeFromNib(); one made in code is
/// never localised.
class LocalizedTabViewItem : public QWidget
{
    Q_OBJECT
public:
    using QWidget::QWidget;

    /// Replaces the label with the localised text of the key, once.
    void awakeFromNib();

    QString localizableString() const { return m_localizableString; }
    void setLocalizableString(const QString &key) { m_localizableString = key; }

    /// The tab's label: the tab widget's text for this page, or the page's own until it is in
    /// one.
    QString label() const;
    void setLabel(const QString &label);

private:
    QTabWidget *tabWidget() const;

    QString m_localizableString;
    QString m_label;
};
