#pragma once
#include "CloudProofingManagerInterface.h"

/// The cloud-proofing manager of this build until the cloud-proofing client exists: it reads
/// the proofing entries stored in the settings and reaches no service (a token is never valid,
/// a logout never succeeds).
class OfflineCloudProofingManager final : public CloudProofingManagerInterface
{
public:
    bool hasProofingProperties() const override;
    bool hasRecentProjectWithProofing() const override { return false; }
    void updateUserLoginTokenWithCompletionBlock(std::function<void(int status)> done) override;
    void updateRecentProjectsProofingAlbumPropertiesWithCompletionBlock(
        std::function<void(std::optional<QStringList> projectAddresses)> done) override;
    /// The entries of the setting webApiGlobalUrls (project address text -> {package id ->
    /// properties}) that hold the package.
    QStringList projectAddressesForPackageId(const QString &packageId) const override;
    void logoutUserWithAccessToken(const std::optional<QString> &accessToken,
                                   std::function<void(bool success)> done) override;
    /// The first entry stored for the address in webApiGlobalUrls.
    std::optional<QVariantMap> readProofingInfoForProjectWithPath(
        const QString &projectAddress) const override;
    /// There is no login to start without the service: logged.
    void loginWithNewAccount() override;
    QWidget *loginWindow() const override { return nullptr; }
};
