/*
 * Answers proofing queries from the webApiGlobalUrls setting, which is read afresh on each query,
 * so the class keeps no state of its own. The completion methods call their callback before they
 * return, so a caller must be ready for the answer during the call itself; an empty callback is
 * skipped.
 */
#include "OfflineCloudProofingManager.h"

#include <foundation/DefaultsCenter.h>
#include <platform/Log.h>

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
    // No value, as distinct from an empty list, which would be an answer naming no projects.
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

std::optional<QVariantMap> OfflineCloudProofingManager::readProofingInfoForProjectWithPath(
    const QString &projectAddress) const
{
    const QVariantMap project =
        DefaultsCenter::sharedInstance().webApiGlobalUrls().value(projectAddress).toMap();
    // An empty map has no first entry to dereference below; an unknown address ends here too.
    if (project.isEmpty())
        return std::nullopt;
    // QVariantMap is sorted by key, so "first" means the smallest package id, not the oldest
    // entry.
    const QVariant first = project.cbegin().value();
    if (first.typeId() != QMetaType::QVariantMap)
        return std::nullopt;
    return first.toMap();
}

void OfflineCloudProofingManager::loginWithNewAccount()
{
    FV_LOG(QStringLiteral("cloud proofing is not available in this build: no login"));
}
