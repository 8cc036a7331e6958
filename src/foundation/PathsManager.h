#pragma once
#include <QByteArray>
#include <QString>

#include <functional>

/// Where the program keeps its files, and the housekeeping of what grows old there.
///
/// Per-user files live in the application-support folder (AppLocations); shipped files in the
/// resource folder (ResourceLocator). Every path is computed anew on each call and nothing is
/// created by the path functions: callers make a folder with checkFolderExistsAtPath() before
/// they write into it. The clean-up functions remove only what lies inside the program's own
/// folders: symbolic links are never followed nor removed.
class PathsManager
{
public:
    static PathsManager &sharedManager();

    // Roots
    /// The user's home folder (despite the name).
    QString pathDocuments() const;
    QString pathApplicationSupport() const;

    // Below the application-support folder
    QString pathCachedProjectResources() const;     // "Cached Project Resources"
    QString pathUserLibraries() const;              // "User Libraries"
    QString pathToCashedLibraries() const;          // "Cached Libraries"
    QString pathCustomPresets() const;              // "Custom Presets"
    QString pathToPrintAlbumProperties() const;     // "Print Album Properties"
    QString backupFolder() const;                   // "Backup"
    QString pathToProjectVersionFolder() const;     // "Project Versions"
    QString pathAutosaveRecovery() const;           // "Autosave Recovery"
    QString pathMetrics() const;                    // "Metrics"
    QString pathLogsFolder() const;                 // "Logs"
    QString pathToTemporaryTemplateLayouts() const; // "tmp"
    QString pathConfigFile() const;                 // "fvconfig.data"
    QString pathUserData() const;                   // "User Data"
    QString pathCachedUserData() const;             // "User Data/Cached"
    QString pathToLikesStorage() const;             // "User Data/Likes"
    QString pathToPopularityFolder() const;         // "User Data/Template Usage"
    QString pathLogFile() const;                    // "User Data/userlogs.log"

    // Shipped and system files
    /// Template libraries shipped with the program: "Libraries" in the resource folder.
    QString pathLibraries() const;
    /// The ExifTool program (Debian's package).
    QString pathExifTool() const;
    /// Where crash reports of the program are collected.
    QString pathSystemCrashReports() const;

    /// Creates the folder and its missing parents when nothing exists at the path; failures are
    /// ignored.
    static void checkFolderExistsAtPath(const QString &path);

    /// Removes the image-cache folders of projects that are not open: all of them when forced,
    /// else those modified more than 90 days ago.
    void clearCashImagesFolder(bool force);
    /// Removes project backups (".fvproj") older than 180 days, leaving an empty ".purged"
    /// marker for each.
    void clearOldBackupFiles();
    /// Removes cached template-index databases (".db") older than 90 days with their ".bundle".
    void clearOldCachedLibraries();
    /// True when the image cache takes more than a tenth of the free space of its volume;
    /// `cacheSizeInMegabytes` receives the cache size (1 MB = 1,000,000 bytes), rounded.
    bool isCachedImagesFolderTooBig(qint64 *cacheSizeInMegabytes = nullptr) const;

    static constexpr qint64 kCachedImagesMaxAge = 7776000;    // 90 days, in seconds
    static constexpr qint64 kBackupMaxAge = 15552000;         // 180 days
    static constexpr qint64 kCachedLibrariesMaxAge = 7776000; // 90 days
    static constexpr double kCachedImagesMaxShareOfFreeSpace = 0.1;

private:
    PathsManager() = default;
};

/// Free bytes that a data write through the checked helpers must leave on the volume.
inline constexpr qint64 MIN_RESERVE_MEMMORY_SIZE = 5242880;
