#pragma once
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>

class QObject;

/// The number a modal alert answers with: 1000 for the first button, 1001 for the second.
enum AlertReturnCode : int {
    AlertFirstButtonReturn = 1000,
    AlertSecondButtonReturn = 1001,
    AlertThirdButtonReturn = 1002,
};

enum class AlertKind {
    Help,  // the alert-with-help control (help button when it has a help address)
    Plain, // the platform's standard alert
};

/// The icon of an alert. Errors and questions with consequences are warnings (the default);
/// notes that report no failure are informational.
enum class AlertStyle {
    Warning,
    Informational,
    Critical,
};

/// One alert as model code asks for it. Every text is plain text and is shown exactly as it
/// stands: never read as a format, never as markup.
struct AlertRequest
{
    AlertKind kind = AlertKind::Help;
    QString messageText;
    QString informativeText;
    /// Button titles in order (empty titles already left out); the first answers 1000.
    QStringList buttonTitles;
    /// The help anchor the alert was built with, if any.
    QString helpAnchor;
    /// Opened in the default browser by the help button, which leaves the alert open; an empty
    /// address means no help button.
    QUrl helpUrl;
    /// Localised "ViewSolutionPopupAlertButton" whenever helpUrl is set.
    QString helpButtonTitle;
    AlertStyle style = AlertStyle::Warning;
    /// The button Return presses, by its place in buttonTitles: the first (the safe answer by
    /// convention) unless a caller says otherwise. The help button never is.
    int defaultButtonIndex = 0;
    /// The button Escape and the window's close button press, by its place in buttonTitles;
    /// kAutomaticEscapeButton leaves the choice to escapeButton(). It must be a button that
    /// changes nothing: Escape never saves, exports or deletes.
    int escapeButtonIndex = kAutomaticEscapeButton;
    bool showsSuppressionButton = false;
    QString suppressionButtonTitle;
    /// Window the alert belongs to (shown as its sheet), not owned; null for an app-modal alert
    /// over the window the user is in.
    QPointer<QObject> parentWindow;
    /// Shown over parentWindow, but holding back the whole program instead of that window.
    bool applicationModal = false;

    bool hasHelpButton() const { return !helpUrl.isEmpty(); }
    /// The place of the button Escape presses: escapeButtonIndex when it names a button, else
    /// the Cancel button (titled "CancelAlertButton" or "CancelExportButtonTitle"), else the
    /// only button; -1 when there is none, and Escape then does nothing.
    int escapeButton() const;

    static constexpr int kAutomaticEscapeButton = -1;
};

struct AlertResponse
{
    int buttonNumber = AlertFirstButtonReturn;
    bool suppressionButtonChecked = false;
    friend bool operator==(const AlertResponse &, const AlertResponse &) = default;
};

/// Shows alerts for code below the interface. The interface layer installs the real one at
/// start-up; tests install a recording double. Model code reaches it through AlertWithHelp.
class AlertService
{
public:
    virtual ~AlertService() = default;
    /// Shows the alert modally and answers the pressed button. Called on the main thread only.
    virtual AlertResponse runModal(const AlertRequest &alert) = 0;

    /// The installed service, or null.
    static AlertService *shared();
    /// Installs `service` (not owned; null removes it).
    static void setShared(AlertService *service);
};

/// An alert, not yet shown, in the shape of the alert-with-help control.
class AlertWithHelp
{
public:
    /// Buttons in order (empty titles skipped); when the help-anchor table maps `alertHandle`
    /// to an address, one more button titled "ViewSolutionPopupAlertButton" opens it.
    static AlertWithHelp alertWithMessageText(const QString &messageText,
                                              const QStringList &buttonsTitles,
                                              const QString &alertHandle,
                                              const QString &informativeText);
    /// The same with the help address given directly; an empty address gives no help button.
    static AlertWithHelp alertWithMessageText(const QString &messageText,
                                              const QStringList &buttonsTitles, const QUrl &helpUrl,
                                              const QString &informativeText);
    /// The same with the caller's help button title.
    static AlertWithHelp alertWithMessageText(const QString &messageText,
                                              const QStringList &buttonsTitles,
                                              const QString &helpButtonTitle, const QUrl &helpUrl,
                                              const QString &informativeText);
    /// The platform's standard alert: no help button.
    static AlertWithHelp plainAlertWithMessageText(const QString &messageText,
                                                   const QStringList &buttonsTitles,
                                                   const QString &informativeText);

    AlertRequest &request() { return m_request; }
    const AlertRequest &request() const { return m_request; }
    /// Names the button Escape presses (by its place among the non-empty titles), for an alert
    /// whose harmless answer is not titled Cancel.
    AlertWithHelp &withEscapeButton(int index)
    {
        m_request.escapeButtonIndex = index;
        return *this;
    }

    /// Shows the alert modally on the main thread and answers the pressed button (1000, 1001, ...).
    /// Without an installed service the alert is logged and answers 1000.
    int runModal();
    /// The same, also telling whether the suppression check box was ticked.
    AlertResponse runModalWithResponse();

private:
    AlertRequest m_request;
};
