#pragma once
#include <QList>
#include <QMessageBox>
#include <QUrl>

#include <memory>

struct AlertRequest;

/// The program's error and warning alert: the caller's buttons in order and, when a support
/// page is known, a last button that opens the page and leaves the alert up. Texts are plain
/// text: never read as markup.
class AlertWithHelpDialog final : public QMessageBox
{
    Q_OBJECT
public:
    explicit AlertWithHelpDialog(QWidget *parent = nullptr);
    ~AlertWithHelpDialog() override;

    /// Empty titles are skipped; without any title the alert has the standard single "OK"
    /// button. A help button titled `helpButtonTitle` is added last when `helpUrl` is set.
    static std::unique_ptr<AlertWithHelpDialog> alertWithMessageText(
        const QString &messageText, const QStringList &buttonsTitles,
        const QString &helpButtonTitle, const QUrl &helpUrl, const QString &informativeText,
        QWidget *parent = nullptr);
    /// The alert of a request (its suppression check box included).
    static std::unique_ptr<AlertWithHelpDialog> alertForRequest(const AlertRequest &request,
                                                                QWidget *parent = nullptr);

    /// Opens the help page in the web browser and answers false: the alert stays up.
    bool helpButtonDidClick();
    QUrl helpUrl() const { return m_helpUrl; }
    void setHelpUrl(const QUrl &url) { m_helpUrl = url; }

    /// The buttons that end the alert, in the caller's order.
    QList<QAbstractButton *> alertButtons() const { return m_alertButtons; }
    QAbstractButton *helpButton() const { return m_helpButton; }
    /// The button Escape and the window's close button press; null when Escape does nothing.
    QAbstractButton *escapeAlertButton() const { return m_escapeButton; }

    /// Shows the alert modally: 1000 for the first button, 1001 for the second, ...
    int runModal();
    /// The code of a button of this alert; 0 for any other.
    int returnCodeForButton(const QAbstractButton *button) const;

private:
    void addAlertButton(const QString &title);
    void addHelpButton(const QString &title, const QUrl &url);
    void setEscapeButtonIndex(int index);

    QList<QAbstractButton *> m_alertButtons; // children
    QAbstractButton *m_helpButton = nullptr; // child
    QAbstractButton *m_escapeButton = nullptr; // one of m_alertButtons
    QUrl m_helpUrl;
};
