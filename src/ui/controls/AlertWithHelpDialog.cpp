#include "AlertWithHelpDialog.h"

#include "ModalRun.h"

#include <foundation/AlertService.h>
#include <foundation/LocalizedStrings.h>
#include <foundation/Utilities+Alerts.h>

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

namespace {

// Button and check box titles carry company names and other texts as they are: an "&" is no
// keyboard mnemonic there.
QString literalTitle(QString title)
{
    return title.replace(QLatin1Char('&'), QLatin1String("&&"));
}

} // namespace

AlertWithHelpDialog::AlertWithHelpDialog(QWidget *parent)
    : QMessageBox(parent)
{
    setTextFormat(Qt::PlainText);
    setIcon(QMessageBox::Warning);
}

AlertWithHelpDialog::~AlertWithHelpDialog() = default;

std::unique_ptr<AlertWithHelpDialog> AlertWithHelpDialog::alertWithMessageText(
    const QString &messageText, const QStringList &buttonsTitles, const QString &helpButtonTitle,
    const QUrl &helpUrl, const QString &informativeText, QWidget *parent)
{
    auto alert = std::make_unique<AlertWithHelpDialog>(parent);
    alert->setText(messageText);
    for (const QString &title : buttonsTitles) {
        if (!title.isEmpty())
            alert->addAlertButton(title);
    }
    // An alert always has a button that ends it, even when the caller gave only a help page.
    if (alert->m_alertButtons.isEmpty())
        alert->addAlertButton(LocalizedStrings::text(QStringLiteral("OkPopupAlertButton")));
    alert->setInformativeText(informativeText);
    // The message box reads its informative text as markup when it looks like markup.
    if (auto *label = alert->findChild<QLabel *>(QStringLiteral("qt_msgbox_informativelabel")))
        label->setTextFormat(Qt::PlainText);
    if (!helpUrl.isEmpty())
        alert->addHelpButton(helpButtonTitle, helpUrl);
    AlertRequest titles;
    for (const QString &title : buttonsTitles) {
        if (!title.isEmpty())
            titles.buttonTitles.append(title);
    }
    alert->setEscapeButtonIndex(titles.escapeButton());
    return alert;
}

std::unique_ptr<AlertWithHelpDialog> AlertWithHelpDialog::alertForRequest(
    const AlertRequest &request, QWidget *parent)
{
    auto alert =
        alertWithMessageText(request.messageText, request.buttonTitles, request.helpButtonTitle,
                             request.helpUrl, request.informativeText, parent);
    switch (request.style) {
    case AlertStyle::Informational:
        alert->setIcon(QMessageBox::Information);
        break;
    case AlertStyle::Critical:
        alert->setIcon(QMessageBox::Critical);
        break;
    case AlertStyle::Warning:
        alert->setIcon(QMessageBox::Warning);
        break;
    }
    alert->setEscapeButtonIndex(request.escapeButton());
    if (request.defaultButtonIndex > 0 && request.defaultButtonIndex < alert->m_alertButtons.size())
        alert->setDefaultButton(
            qobject_cast<QPushButton *>(alert->m_alertButtons.at(request.defaultButtonIndex)));
    if (request.showsSuppressionButton) {
        const QString title =
            request.suppressionButtonTitle.isEmpty()
                ? LocalizedStrings::text(QStringLiteral("AlertSuppressionButtonTitle"))
                : request.suppressionButtonTitle;
        alert->setCheckBox(new QCheckBox(literalTitle(title), alert.get()));
    }
    return alert;
}

void AlertWithHelpDialog::addAlertButton(const QString &title)
{
    QPushButton *button = addButton(literalTitle(title), QMessageBox::AcceptRole);
    if (m_alertButtons.isEmpty())
        setDefaultButton(button);
    m_alertButtons.append(button);
}

void AlertWithHelpDialog::setEscapeButtonIndex(int index)
{
    // Every button has the accept role, which keeps them in the caller's order; the message box
    // would otherwise press whichever it finds first. Once set, the escape button cannot be
    // taken back (the box ignores a null one), so it is set once, here.
    if (index < 0 && m_alertButtons.size() == 1)
        index = 0;
    m_escapeButton = index >= 0 && index < m_alertButtons.size() ? m_alertButtons.at(index) : nullptr;
    if (m_escapeButton)
        setEscapeButton(m_escapeButton);
}

void AlertWithHelpDialog::addHelpButton(const QString &title, const QUrl &url)
{
    m_helpUrl = url;
    QPushButton *button = addButton(literalTitle(title), QMessageBox::HelpRole);
    // Return must never open a web page: the help button is pressed on purpose only, and it
    // does not become the default when it has the focus.
    button->setAutoDefault(false);
    button->setDefault(false);
    // The message box ends on every button of its button box; the help button's clicks are
    // taken away from it so that the alert stays up.
    if (auto *box = findChild<QDialogButtonBox *>())
        disconnect(button, &QAbstractButton::clicked, box, nullptr);
    connect(button, &QAbstractButton::clicked, this, [this] { helpButtonDidClick(); });
    m_helpButton = button;
}

bool AlertWithHelpDialog::helpButtonDidClick()
{
    Utilities::openURLInBrowser(m_helpUrl);
    return false;
}

int AlertWithHelpDialog::returnCodeForButton(const QAbstractButton *button) const
{
    const qsizetype index = m_alertButtons.indexOf(const_cast<QAbstractButton *>(button));
    return index < 0 ? 0 : AlertFirstButtonReturn + int(index);
}

int AlertWithHelpDialog::runModal()
{
    // Ended without a button (its window went away, taking the alert along): the answer that
    // changes nothing.
    const int unanswered = m_escapeButton ? returnCodeForButton(m_escapeButton)
                                          : AlertFirstButtonReturn + int(m_alertButtons.size()) - 1;
    const QPointer<AlertWithHelpDialog> alive(this);
    // The window under the alert is drawn before the alert's loop starts, and has the keyboard
    // back when it ends.
    ModalRun::exec(this);
    if (!alive)
        return unanswered;
    const int code = returnCodeForButton(clickedButton());
    return code != 0 ? code : unanswered;
}
