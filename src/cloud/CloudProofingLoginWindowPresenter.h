#pragma once
#include <QUrl>

class QWidget;

/// The cloud-proofing login window as the proofing manager drives it: the web page where the
/// user logs in to the service. The login-window work fills it in; until then the manager uses
/// SilentLoginWindowPresenter, which keeps the flag and shows nothing. Main thread.
class CloudProofingLoginWindowPresenter
{
public:
    virtual ~CloudProofingLoginWindowPresenter() = default;
    /// The window is to be used for cloud proofing (its page acts on the login hooks).
    virtual void setShouldUseCloudProofing(bool use) = 0;
    virtual bool shouldUseCloudProofing() const = 0;
    /// Loads the login page at `loginUrl` (an https address of the proofing host).
    virtual void updateWithLoginUrl(const QUrl &loginUrl) = 0;
    virtual void showWindow() = 0;
    /// The window, once it exists; null before.
    virtual QWidget *window() const = 0;
};

/// The presenter before a login window exists: it records the flag and shows nothing.
class SilentLoginWindowPresenter final : public CloudProofingLoginWindowPresenter
{
public:
    void setShouldUseCloudProofing(bool use) override { m_shouldUseCloudProofing = use; }
    bool shouldUseCloudProofing() const override { return m_shouldUseCloudProofing; }
    void updateWithLoginUrl(const QUrl &) override {}
    void showWindow() override {}
    QWidget *window() const override { return nullptr; }

private:
    bool m_shouldUseCloudProofing = false;
};
