#pragma once
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

class AddItemWithNameWindowControllerDelegate;
class QLineEdit;
class QPushButton;
class QWidget;

/// The small prompt that asks for a name (a text field with a placeholder, OK and Cancel),
/// shown by its owner inside a popover. It neither checks nor stores the name: its owner decides
/// through the delegate and reads `newName()`.
class AddItemWithNameWindowController final : public QObject
{
    Q_OBJECT
public:
    enum WindowMode : qint32 { RenameMode = 0, AddMode = 1 };

    explicit AddItemWithNameWindowController(QObject *parent = nullptr);
    ~AddItemWithNameWindowController() override;

    /// The prompt's view, made on first use (the placeholder is applied then). Owned by the
    /// caller once it places it (a popover takes it).
    QWidget *view();
    bool isViewLoaded() const { return m_view != nullptr; }

    void onBtnOK();
    void onBtnCancel();
    QString newName() const;
    /// Puts the text into the name field (the view must be loaded).
    void setName(const QString &name);
    /// Shown only when set before the view loads.
    void setPlaceholder(const QString &placeholder) { m_placeholderString = placeholder; }

    void setDelegate(AddItemWithNameWindowControllerDelegate *delegate) { m_delegate = delegate; }
    AddItemWithNameWindowControllerDelegate *delegate() const { return m_delegate; }
    /// Free for the owner's use; never read here.
    QStringList arrayUUIDs() const { return m_arrayUUIDs; }
    void setArrayUUIDs(const QStringList &uuids) { m_arrayUUIDs = uuids; }
    /// 1 add, 0 rename; any other value makes OK do nothing.
    qint32 windowMode() const { return m_windowMode; }
    void setWindowMode(qint32 mode) { m_windowMode = mode; }
    /// The item being renamed (the owner's number); only kept.
    qint64 renameItemTag() const { return m_renameItemTag; }
    void setRenameItemTag(qint64 tag) { m_renameItemTag = tag; }

    QPushButton *btnOK() const { return m_btnOK; }
    QPushButton *btnCancel() const { return m_btnCancel; }
    QLineEdit *txtNewName() const { return m_txtNewName; }

private:
    void loadView();

    QPointer<QWidget> m_view;
    QPushButton *m_btnOK = nullptr;
    QPushButton *m_btnCancel = nullptr;
    QLineEdit *m_txtNewName = nullptr;
    AddItemWithNameWindowControllerDelegate *m_delegate = nullptr; // not owned
    QStringList m_arrayUUIDs;
    QString m_placeholderString;
    qint32 m_windowMode = AddMode;
    qint64 m_renameItemTag = 0;
};
