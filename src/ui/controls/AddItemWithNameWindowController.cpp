/*
 * Builds the name prompt's view on first request and turns its buttons into delegate calls. OK and
 * Return in the field both end in onBtnOK, which picks the add or rename call from the mode;
 * Cancel has one call for both. The prompt passes itself along and does not close anything, so the
 * delegate reads the name and ends the display.
 */
#include "AddItemWithNameWindowController.h"

#include "AddItemWithNameWindowControllerDelegate.h"

#include <foundation/LocalizedStrings.h>

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>

AddItemWithNameWindowController::AddItemWithNameWindowController(QObject *parent)
    : QObject(parent)
{
}

AddItemWithNameWindowController::~AddItemWithNameWindowController()
{
    // A view nobody placed belongs to the prompt.
    if (m_view && !m_view->parent())
        delete m_view;
}

QWidget *AddItemWithNameWindowController::view()
{
    if (!m_view)
        loadView();
    return m_view;
}

void AddItemWithNameWindowController::loadView()
{
    m_view = new QWidget;
    m_view->setObjectName(QStringLiteral("AddItemWithNameWindowController"));
    m_txtNewName = new QLineEdit(m_view);
    m_txtNewName->setObjectName(QStringLiteral("txtNewName"));
    m_btnCancel =
        new QPushButton(LocalizedStrings::text(QStringLiteral("CancelButtonTitle")), m_view);
    m_btnCancel->setObjectName(QStringLiteral("btnCancel"));
    m_btnOK = new QPushButton(LocalizedStrings::text(QStringLiteral("OkPopupAlertButton")), m_view);
    m_btnOK->setObjectName(QStringLiteral("btnOK"));
    m_btnOK->setDefault(true);
    connect(m_btnOK, &QPushButton::clicked, this, &AddItemWithNameWindowController::onBtnOK);
    connect(m_btnCancel, &QPushButton::clicked, this,
            &AddItemWithNameWindowController::onBtnCancel);
    // A default button answers Return only inside a QDialog; this connection makes Return work in
    // other windows too.
    connect(m_txtNewName, &QLineEdit::returnPressed, this,
            &AddItemWithNameWindowController::onBtnOK);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_btnCancel);
    buttons->addWidget(m_btnOK);
    auto *layout = new QVBoxLayout(m_view);
    layout->addWidget(m_txtNewName);
    layout->addLayout(buttons);
    // Comes after the layouts are filled, because the height is taken from their size hint.
    m_view->resize(260, m_view->sizeHint().height());

    m_txtNewName->setPlaceholderText(m_placeholderString);
}

void AddItemWithNameWindowController::onBtnOK()
{
    if (!m_delegate)
        return;
    // The mode is read at each press, so it may still be changed after the view has loaded.
    if (m_windowMode == AddMode)
        m_delegate->addItemWithNameWindowShouldEndWithOK(this);
    else if (m_windowMode == RenameMode)
        m_delegate->renameItemWithNameWindowShouldEndWithOK(this);
}

void AddItemWithNameWindowController::onBtnCancel()
{
    if (m_delegate)
        m_delegate->addItemWithNameWindowShouldEndWithCancel(this);
}

QString AddItemWithNameWindowController::newName() const
{
    // An empty result means either an empty field or a view that was never loaded.
    return m_txtNewName ? m_txtNewName->text() : QString();
}

void AddItemWithNameWindowController::setName(const QString &name)
{
    // Before the view loads the name is dropped, unlike the placeholder, which is kept for
    // loadView.
    if (m_txtNewName)
        m_txtNewName->setText(name);
}
