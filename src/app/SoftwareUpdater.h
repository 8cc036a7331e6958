#pragma once
#include <QUrl>

/// Asked before every check whether now is a good moment.
class SoftwareUpdaterDelegate
{
public:
    virtual ~SoftwareUpdaterDelegate() = default;
    virtual bool updaterMayCheckForUpdates() = 0;
    virtual bool updaterShouldPromptForPermissionToCheckForUpdates() = 0;
};

/// The software-update check: a feed address, a check interval and a check on demand. It tells
/// the user of a newer version; it never downloads or runs anything.
class SoftwareUpdater
{
public:
    virtual ~SoftwareUpdater() = default;
    virtual void setFeedURL(const QUrl &url) = 0;
    virtual QUrl feedURL() const = 0;
    /// Seconds between automatic checks.
    virtual void setUpdateCheckInterval(double seconds) = 0;
    virtual double updateCheckInterval() const = 0;
    virtual void setDelegate(SoftwareUpdaterDelegate *delegate) = 0; // not owned
    /// A check the user asked for: it tells the result whatever it is.
    virtual void checkForUpdates() = 0;
};
