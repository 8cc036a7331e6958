#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <optional>

/// The system profiler's report for a data type and "-xml" (see SystemProfiler): a list of one
/// dictionary per data type with "_dataType" and "_items".
using SystemProfileReader = std::function<QVariant(const QStringList &arguments)>;

/// An application that can open a file, or that is running.
struct ApplicationCandidate
{
    QString path;         // the program's path
    QString shortVersion; // its short version text; empty when unknown
    friend bool operator==(const ApplicationCandidate &, const ApplicationCandidate &) = default;
};

/// Where applications come from: those that open Photoshop files, and the running ones with a
/// given identifier. The default reads the desktop entries of the XDG data folders and knows no
/// running application.
class ApplicationFinder
{
public:
    virtual ~ApplicationFinder() = default;
    virtual QList<ApplicationCandidate> applicationsOpeningPhotoshopFiles() const = 0;
    virtual QList<ApplicationCandidate> runningApplications(const QString &identifier) const = 0;
};

/// Probes of the machine: the Photoshop to open images with, the pointing devices, a virtual
/// machine. Every call probes afresh.
class SystemManager
{
public:
    /// The reader every probe of the diagnostics uses (Utilities::readSystemProfilerWithArguments
    /// unless set); an empty reader restores that.
    static void setSystemProfileReader(SystemProfileReader reader);
    static QVariant readSystemProfile(const QString &dataType);
    /// Not owned; null restores the desktop-entry finder.
    static void setApplicationFinder(const ApplicationFinder *finder);

    static void detectNewestInstalledPhotoshopAndSaveToUserDefaults();
    static std::optional<QString> detectNewestInstalledPhotoshop();
    static std::optional<QString> detectNewestInstalledPhotoshopWithApplications(
        const QList<ApplicationCandidate> &applications);
    static std::optional<QString> detectLaunchedPhotoshopVersion();
    /// "Adobe Photoshop" and one of "CS4", "CS5", "CS6", "CC", "20" in the path.
    static bool isPhotoshopPath(const QString &path);
    /// -1, 0 or 1: versions compared component by component as whole numbers.
    static int compareVersions(const QString &left, const QString &right);

    static void checkForTrackPadConected(const QVariantList &items, bool *trackpad, bool *mouse);
    static bool isSupportMagicMauseFor(const QString &manufacturer, const QString &productID);
    /// The properties of every device of Bluetooth profile items ("device_title": a list of
    /// dictionaries from device name to properties), in order.
    static QList<QVariantMap> bluetoothDeviceProperties(const QVariantList &items);
    /// Flags are only set, never cleared.
    static void detectMagicMouse(bool *magicMouse, bool *trackpad, bool *externalMouse);

    /// "\n Possible virtual machine environment detected: VMware" (or VirtualBox), or nothing.
    static std::optional<QString> checkForVM();
};

/// Photoshop candidates from desktop entries (".desktop" files) under `folders`: those whose
/// MimeType lists "image/vnd.adobe.photoshop"; the path is the program of its Exec line (the
/// entry's own path when it has none), the version the first dotted number of its Name.
QList<ApplicationCandidate> photoshopCandidatesFromDesktopEntries(const QStringList &folders);
