#pragma once
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>
#include <optional>

class QWidget;

/// What the application shell asks of the cloud-proofing manager. Completions may come on any
/// thread; the shell takes them to the main thread.
class CloudProofingManagerInterface
{
public:
    virtual ~CloudProofingManagerInterface() = default;
    /// Proofing properties of at least one project are stored.
    virtual bool hasProofingProperties() const = 0;
    /// One of the recent projects has a stored proofing package.
    virtual bool hasRecentProjectWithProofing() const = 0;
    /// Checks and refreshes the login token; status 1 means it is valid.
    virtual void updateUserLoginTokenWithCompletionBlock(std::function<void(int status)> done) = 0;
    /// Refreshes the proofing state of the recent projects; the completion gets the address
    /// texts of the projects refreshed (none after a failure).
    virtual void updateRecentProjectsProofingAlbumPropertiesWithCompletionBlock(
        std::function<void(std::optional<QStringList> projectAddresses)> done) = 0;
    /// The address texts of the stored projects of a proofing package.
    virtual QStringList projectAddressesForPackageId(const QString &packageId) const = 0;
    /// Logs the user out (the stored token when none is given).
    virtual void logoutUserWithAccessToken(const std::optional<QString> &accessToken,
                                           std::function<void(bool success)> done) = 0;
    /// The stored proofing properties of the project at the address text (a recent document's
    /// absolute "file:" address); none when none are stored.
    virtual std::optional<QVariantMap> readProofingInfoForProjectWithPath(
        const QString &projectAddress) const = 0;
    /// Starts the proofing login anew.
    virtual void loginWithNewAccount() = 0;
    /// The login window, when it was ever made.
    virtual QWidget *loginWindow() const = 0;
};
