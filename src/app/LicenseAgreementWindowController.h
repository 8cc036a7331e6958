#pragma once
#include "ShellWindowController.h"

#include <QObject>

#include <functional>
#include <memory>

class QPushButton;
class QTextBrowser;

/// The end-user agreement, shown modally at launch until the user has accepted it once.
/// Accepting records the setting isAcceptedLicenseAgreement and closes the window; declining
/// (or closing the window) asks whether to quit, and quits on Yes. Main thread only.
class LicenseAgreementWindowController final : public QObject, public ShellWindowController
{
    Q_OBJECT
public:
    /// `terminate` ends the program (the launch stops where it is).
    explicit LicenseAgreementWindowController(std::function<void()> terminate,
                                              QObject *parent = nullptr);
    ~LicenseAgreementWindowController() override;

    QWidget *window() override;

    void onAcceptLicense();
    void onDeclineLicense();

    /// The agreement's text: the resource "EULA" (HTML); empty when it cannot be read.
    static QString agreementText();

    QTextBrowser *licenseAgrrementTextView() const { return m_licenseAgrrementTextView; }
    QPushButton *acceptButton() const { return m_acceptButton; }
    QPushButton *declineButton() const { return m_declineButton; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void windowDidLoad();

    std::function<void()> m_terminate;
    std::unique_ptr<QWidget> m_window;
    QTextBrowser *m_licenseAgrrementTextView = nullptr;
    QPushButton *m_acceptButton = nullptr;
    QPushButton *m_declineButton = nullptr;
    bool m_accepted = false;
};
