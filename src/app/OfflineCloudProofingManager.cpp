#include "OfflineCloudProofingManager.h"

#include <foundation/DefaultsCenter.h>

bool OfflineCloudProofingManager::hasProofingProperties() const
{
    return !DefaultsCenter::sharedInstance().webApiGlobalUrls().isEmpty();
}

void OfflineCloudProofingManager::updateUserLoginTokenWithCompletionBlock(
    std::function<void(int status)> done)
{
    if (done)
        done(0);
}

void OfflineCloudProofingManager::updateRecentProjectsProofingAlbumPropertiesWithCompletionBlock(
    std::function<void(std::optional<QStringList> projectAddresses)> done)
{
    if (done)
        done(std::nullopt);
}

QStringList OfflineCloudProofingManager::projectAddressesForPackageId(
    const QString &packageId) const
{
    QStringList addresses;
    const QVariantMap stored = DefaultsCenter::sharedInstance().webApiGlobalUrls();
    for (auto it = stored.cbegin(); it != stored.cend(); ++it) {
        if (it.value().toMap().contains(packageId))
            addresses.append(it.key());
    }
    return addresses;
}

void OfflineCloudProofingManager::logoutUserWithAccessToken(const std::optional<QString> &,
                                                            std::function<void(bool success)> done)
{
    if (done)
        done(false);
}
