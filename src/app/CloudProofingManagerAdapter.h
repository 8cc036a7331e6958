#pragma once
#include "CloudProofingManagerInterface.h"

class FVCloudProofingManager;

/// The shell's view of the cloud-proofing manager: each call goes to the manager, and the
/// recent-projects refresh to the manager's installed refresh.
class CloudProofingManagerAdapter final : public CloudProofingManagerInterface
{
public:
    explicit CloudProofingManagerAdapter(FVCloudProofingManager &manager);

    bool hasProofingProperties() const override;
    bool hasRecentProjectWithProofing() const override;
    void updateUserLoginTokenWithCompletionBlock(std::function<void(int status)> done) override;
    void updateRecentProjectsProofingAlbumPropertiesWithCompletionBlock(
        std::function<void(std::optional<QStringList> projectAddresses)> done) override;
    QStringList projectAddressesForPackageId(const QString &packageId) const override;
    void logoutUserWithAccessToken(const std::optional<QString> &accessToken,
                                   std::function<void(bool success)> done) override;
    std::optional<QVariantMap> readProofingInfoForProjectWithPath(
        const QString &projectAddress) const override;
    void loginWithNewAccount() override;
    QWidget *loginWindow() const override;

    FVCloudProofingManager &manager() const { return m_manager; }

    /// Installs the program's manager for the documents and the shell: the document's proofing
    /// manager, the recent list and the logout command of the running application delegate.
    static void installInApplication(FVCloudProofingManager &manager);

private:
    FVCloudProofingManager &m_manager;
};
