/*
 * Forwards the delegate's cloud-proofing calls to the proofing manager and connects that manager
 * to the application. The forwarding methods keep no results of their own. installInApplication
 * supplies what the manager needs from outside: the state refresh, a login window presenter, the
 * recent documents and the handler for the logout button. The presenter and the refresher are
 * function statics, because the manager is given only their addresses.
 */
#include "CloudProofingManagerAdapter.h"

#include "AppDelegate.h"
#include "ProjectDocumentController.h"

#include <cloud/CloudProofingLoginWindowPresenter.h>
#include <cloud/CloudProofingStateRefresh.h>
#include <cloud/CloudProofingStateRefresher.h>
#include <cloud/FVCloudProofingLoginWindowController.h>
#include <cloud/FVCloudProofingManager.h>
#include <platform/Dispatch.h>

namespace {

/// The login window, made when it is first needed: making it starts the web engine.
class LazyLoginWindowPresenter final : public CloudProofingLoginWindowPresenter
{
public:
    // Before the window exists the wish is kept in m_use; afterwards the window holds it and m_use
    // is no longer read.
    void setShouldUseCloudProofing(bool use) override
    {
        if (m_made)
            m_made->setShouldUseCloudProofing(use);
        else
            m_use = use;
    }
    bool shouldUseCloudProofing() const override
    {
        // Reading the flag does not create the window.
        return m_made ? m_made->shouldUseCloudProofing() : m_use;
    }
    void updateWithLoginUrl(const QUrl &loginUrl) override { made().updateWithLoginUrl(loginUrl); }
    void showWindow() override { made().showWindow(); }
    QWidget *window() const override { return m_made ? m_made->window() : nullptr; }

private:
    // Creates the window on first need and passes on the stored wish before the caller's own
    // action. If the user refused earlier, m_use is false, and the new window learns that before
    // it gets a URL or is shown.
    FVCloudProofingLoginWindowController &made()
    {
        if (!m_made) {
            m_made = &FVCloudProofingLoginWindowController::instance();
            m_made->setShouldUseCloudProofing(m_use);
        }
        return *m_made;
    }

    // Not owned: it points at the object that instance() returns by reference. Null means the
    // window has not been needed yet.
    FVCloudProofingLoginWindowController *m_made = nullptr;
    bool m_use = true; // the window wants cloud proofing until the user refuses
};

} // namespace

CloudProofingManagerAdapter::CloudProofingManagerAdapter(FVCloudProofingManager &manager)
    : m_manager(manager)
{
}

bool CloudProofingManagerAdapter::hasProofingProperties() const
{
    return m_manager.hasProofingProperties();
}

bool CloudProofingManagerAdapter::hasRecentProjectWithProofing() const
{
    return m_manager.hasRecentProjectWithProofing();
}

void CloudProofingManagerAdapter::updateUserLoginTokenWithCompletionBlock(
    std::function<void(int status)> done)
{
    m_manager.updateUserLoginTokenWithCompletionBlock(std::move(done));
}

void CloudProofingManagerAdapter::updateRecentProjectsProofingAlbumPropertiesWithCompletionBlock(
    std::function<void(std::optional<QStringList> projectAddresses)> done)
{
    // The work is done by the refresh object set on the manager, which takes the manager as an
    // argument.
    m_manager.stateRefresh().updateRecentProjectsProofingAlbumPropertiesWithCompletionBlock(
        m_manager, std::move(done));
}

QStringList CloudProofingManagerAdapter::projectAddressesForPackageId(
    const QString &packageId) const
{
    return m_manager.projectPathsForPackageId(packageId);
}

void CloudProofingManagerAdapter::logoutUserWithAccessToken(
    const std::optional<QString> &accessToken, std::function<void(bool success)> done)
{
    m_manager.logoutUserWithAccessToken(accessToken, std::move(done));
}

std::optional<QVariantMap> CloudProofingManagerAdapter::readProofingInfoForProjectWithPath(
    const QString &projectAddress) const
{
    return m_manager.readProofingInfoForProjectWithPath(projectAddress);
}

void CloudProofingManagerAdapter::loginWithNewAccount()
{
    m_manager.loginWithNewAccount();
}

QWidget *CloudProofingManagerAdapter::loginWindow() const
{
    // With the lazy presenter installed this is null until a login URL or a show request has
    // created the window.
    return m_manager.loginWindowPresenter().window();
}

void CloudProofingManagerAdapter::installInApplication(FVCloudProofingManager &manager)
{
    ProjectProofingManager::setShared(&manager);
    // One refresh for the process; its chain starts once, when it is first installed (the
    // manager's own start went to the silent refresh).
    static CloudProofingStateRefresher refresher;
    // Guards against a second interval chain when this function runs again; the other hooks are
    // simply set anew. The refresher is set before the update call, so the chain starts with it in
    // place.
    static bool refreshInstalled = false;
    if (!refreshInstalled) {
        refreshInstalled = true;
        manager.setStateRefresh(&refresher);
        manager.updateProofingPropertiesWithInterval();
    }
    // Being static, it keeps a stored refusal across repeated installs.
    static LazyLoginWindowPresenter loginWindow;
    manager.setLoginWindowPresenter(&loginWindow);
    // The running delegate's, asked each time: tests and launches make delegates of their own.
    manager.setRecentDocumentsProvider([] {
        // No delegate, or a delegate without a document controller, gives an empty list.
        const AppDelegate *delegate = AppDelegate::shared();
        ProjectDocumentController *documents = delegate ? delegate->documentController() : nullptr;
        return documents ? documents->recentDocumentURLs() : QList<QUrl>();
    });
    manager.setProofingLogoutButtonEnableHandler([](bool enable) {
        // Captures the flag by value, since it may run after the handler has returned. The
        // delegate is looked up inside, so it is the one current when the change is applied, and
        // it is touched on the main thread.
        const auto apply = [enable] {
            if (AppDelegate *delegate = AppDelegate::shared())
                delegate->setProofingLogoutButtonEnable(enable);
        };
        // On the main thread the button changes before the handler returns; from another thread
        // the change is handed to the main one.
        if (Dispatch::isMainThread())
            apply();
        else
            Dispatch::main(nullptr, apply);
    });
}
