/*
 * Exercises the program's folder layout and its clean-up rules on real files in temporary folders.
 * The fixture gives the shared manager a home of its own, and the tests plant files with chosen
 * ages, run a clean-up and look at what is left on disk. Open projects, links to outside folders
 * and dates in the future are tried as well. Free space is set by the test, so the size check does
 * not depend on the machine. The last test calls the folder scan directly.
 */
#include "FoundationTestSupport.h"
#include "TestProjectDocument.h"

#include <foundation/PathsManager.h>
#include <foundation/Utilities+SystemQueries.h>

#include <platform/CrashReportClient.h>

#include <TestEnvironment.h>

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <dirent.h>

using namespace FoundationTest;

// Named: the tests below derive from its fixture (see cmake/FolvaraTarget.cmake).
namespace PathsManagerTestLocal {

class PathsManagerTest : public ::testing::Test
{
protected:
    // The manager is shared by the whole process while the home below is set up anew for each
    // test, so ask it for paths inside the test rather than keeping them.
    PathsManager &paths = PathsManager::sharedManager();
    ScopedFolvaraHome m_home;
    QTemporaryDir m_outside; // a folder of the user's that is none of the program's

    // Expected place under the program's data folder. An empty name gives the folder itself with a
    // trailing slash, hence the path cleaning where results are compared.
    QString data(const QString &relative) const
    {
        return m_home.filePath(QStringLiteral("data/") + relative);
    }

    /// A folder with one file, both dated `days` ago.
    QString agedFolder(const QString &path, double days)
    {
        writeFile(path + QStringLiteral("/image.jpg"), "jpeg");
        setModificationTime(path + QStringLiteral("/image.jpg"), daysAgo(days));
        // The folder is dated last, because writing the file into it would renew its date.
        setModificationTime(path, daysAgo(days));
        return path;
    }

    // A negative number of days dates the file in the future.
    QString agedFile(const QString &path, double days, const QByteArray &contents = "x")
    {
        writeFile(path, contents);
        setModificationTime(path, daysAgo(days));
        return path;
    }
};

} // namespace PathsManagerTestLocal

using namespace PathsManagerTestLocal;

TEST_F(PathsManagerTest, EveryPathHasItsNameAndFoldersAreMadeOnDemand)
{
    struct Case
    {
        QString path;
        QString relative;
        bool isFolder;
    };
    // A parent stands before its children: making User Data/Cached first would also bring User
    // Data into being, and the check that a path does not exist before it is made would fail.
    const Case cases[] = {
        {paths.pathApplicationSupport(), QString(), true},
        {paths.pathCachedProjectResources(), QStringLiteral("Cached Project Resources"), true},
        {paths.pathUserLibraries(), QStringLiteral("User Libraries"), true},
        {paths.pathToCashedLibraries(), QStringLiteral("Cached Libraries"), true},
        {paths.pathCustomPresets(), QStringLiteral("Custom Presets"), true},
        {paths.pathToPrintAlbumProperties(), QStringLiteral("Print Album Properties"), true},
        {paths.backupFolder(), QStringLiteral("Backup"), true},
        {paths.pathToProjectVersionFolder(), QStringLiteral("Project Versions"), true},
        {paths.pathMetrics(), QStringLiteral("Metrics"), true},
        {paths.pathLogsFolder(), QStringLiteral("Logs"), true},
        {paths.pathToTemporaryTemplateLayouts(), QStringLiteral("tmp"), true},
        {paths.pathUserData(), QStringLiteral("User Data"), true},
        {paths.pathCachedUserData(), QStringLiteral("User Data/Cached"), true},
        {paths.pathToLikesStorage(), QStringLiteral("User Data/Likes"), true},
        {paths.pathToPopularityFolder(), QStringLiteral("User Data/Template Usage"), true},
        {paths.pathConfigFile(), QStringLiteral("fvconfig.data"), false},
        {paths.pathLogFile(), QStringLiteral("User Data/userlogs.log"), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.relative.toStdString());
        EXPECT_EQ(QDir::cleanPath(c.path), QDir::cleanPath(data(c.relative)));
        // Only the application support folder may exist already; asking for another path must not
        // create it.
        EXPECT_FALSE(QFileInfo::exists(c.path) && c.path != paths.pathApplicationSupport());
        if (c.isFolder) {
            PathsManager::checkFolderExistsAtPath(c.path);
            EXPECT_TRUE(QFileInfo(c.path).isDir());
        }
    }
    EXPECT_EQ(paths.pathDocuments(), m_home.filePath(QStringLiteral("home")));
    EXPECT_EQ(paths.pathLibraries(), testResourceDirectory() + QStringLiteral("/Libraries"));
    EXPECT_EQ(paths.pathExifTool(), QStringLiteral("/usr/bin/exiftool"));
    EXPECT_TRUE(
        paths.pathSystemCrashReports().startsWith(paths.pathDocuments() + QLatin1Char('/')));

    // An existing file is left as it is.
    writeFile(paths.pathConfigFile(), "<templates_manager></templates_manager>");
    PathsManager::checkFolderExistsAtPath(paths.pathConfigFile());
    EXPECT_TRUE(QFileInfo(paths.pathConfigFile()).isFile());
}

TEST_F(PathsManagerTest, ImageCachesGoByAgeExceptThoseOfOpenProjects)
{
    const QString cache = paths.pathCachedProjectResources();
    struct Case
    {
        const char *name;
        double days;
        bool keptUnforced;
    };
    // The limit is 90 days, tried an hour to each side: 1.0 / 24 of a day.
    const Case cases[] = {
        {"A-young", 1, true},
        {"B-89-days", 89, true},
        {"C-just-under-90-days", 90 - 1.0 / 24, true},
        {"D-just-over-90-days", 90 + 1.0 / 24, false},
        {"E-91-days", 91, false},
        {"F-a-year", 365, false},
    };
    for (const Case &c : cases)
        agedFolder(cache + QLatin1Char('/') + QLatin1String(c.name), c.days);
    agedFolder(cache + QStringLiteral("/OPEN-PROJECT"), 400);
    agedFile(cache + QStringLiteral("/.DS_Store"), 400);
    // Registered as open until the end of the test, so both clean-ups below meet it. Its UUID
    // equals the folder's name, which is what spares that 400-day-old folder.
    const TestProjectDocument open(QStringLiteral("OPEN-PROJECT"));

    paths.clearCashImagesFolder(false);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(QFileInfo::exists(cache + QLatin1Char('/') + QLatin1String(c.name)),
                  c.keptUnforced);
    }
    EXPECT_TRUE(QFileInfo(cache + QStringLiteral("/OPEN-PROJECT/image.jpg")).isFile());
    EXPECT_TRUE(QFileInfo::exists(cache + QStringLiteral("/.DS_Store")));

    paths.clearCashImagesFolder(true);
    // Forcing removes the young folders as well, yet still spares the open project and the loose
    // file. Without QDir::Hidden the dot file would not be listed.
    EXPECT_EQ(QDir(cache).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList({QStringLiteral(".DS_Store"), QStringLiteral("OPEN-PROJECT")}));
}

TEST_F(PathsManagerTest, CleanUpNeverReachesOutsideThroughLinks)
{
    const QString cache = paths.pathCachedProjectResources();
    const QString outsideFolder = agedFolder(m_outside.filePath(QStringLiteral("photos")), 400);
    const QString outsideFile = agedFile(m_outside.filePath(QStringLiteral("keep.fvproj")), 400);
    PathsManager::checkFolderExistsAtPath(cache);
    // A link as an entry of the cache, and a link inside an old cache folder.
    ASSERT_TRUE(QFile::link(outsideFolder, cache + QStringLiteral("/LINKED")));
    setModificationTime(cache + QStringLiteral("/LINKED"), daysAgo(400));
    const QString oldCache = agedFolder(cache + QStringLiteral("/OLD"), 400);
    ASSERT_TRUE(QFile::link(outsideFolder, oldCache + QStringLiteral("/inner")));
    // Adding the link renewed the folder's date, so it is set back to make the folder old again.
    setModificationTime(oldCache, daysAgo(400));
    // Backups and cached libraries that are links to the user's files.
    PathsManager::checkFolderExistsAtPath(paths.backupFolder());
    ASSERT_TRUE(QFile::link(outsideFile, paths.backupFolder() + QStringLiteral("/linked.fvproj")));
    ASSERT_TRUE(
        QFile::link(m_outside.path(), paths.backupFolder() + QStringLiteral("/linked-folder")));
    PathsManager::checkFolderExistsAtPath(paths.pathToCashedLibraries());
    ASSERT_TRUE(
        QFile::link(outsideFile, paths.pathToCashedLibraries() + QStringLiteral("/linked.db")));

    // Forced, so age cannot be what spares the link in the cache.
    paths.clearCashImagesFolder(true);
    paths.clearOldBackupFiles();
    paths.clearOldCachedLibraries();

    EXPECT_FALSE(QFileInfo::exists(oldCache));
    EXPECT_TRUE(QFileInfo(cache + QStringLiteral("/LINKED")).isSymLink());
    // The OLD folder was removed with a link to this folder inside it; the photo survives only if
    // the link is deleted and not followed.
    EXPECT_TRUE(QFileInfo(outsideFolder + QStringLiteral("/image.jpg")).isFile());
    EXPECT_TRUE(QFileInfo(outsideFile).isFile());
    EXPECT_TRUE(QFileInfo(paths.backupFolder() + QStringLiteral("/linked.fvproj")).isSymLink());
    EXPECT_FALSE(QFileInfo::exists(paths.backupFolder() + QStringLiteral("/linked.purged")));
    // A marker here would mean that the backup clean-up had followed the link and treated the
    // user's project as a backup.
    EXPECT_FALSE(QFileInfo::exists(m_outside.filePath(QStringLiteral("keep.purged"))));
    EXPECT_TRUE(
        QFileInfo(paths.pathToCashedLibraries() + QStringLiteral("/linked.db")).isSymLink());
}

TEST_F(PathsManagerTest, OldBackupsLeaveAnEmptyPurgedMarker)
{
    const QString backup = paths.backupFolder();
    struct Case
    {
        const char *path;
        double days;
        bool removed;
    };
    // The limit falls between 179 and 181 days and holds in both directions, so a date 181 days
    // ahead counts as old too. Subfolders are searched as well. The suffix must match in case:
    // Upper.FVPROJ stays at 400 days.
    const Case cases[] = {
        {"young.fvproj", 10, false},
        {"sub/179-days.fvproj", 179, false},
        {"sub/181-days.fvproj", 181, true},
        {"sub/deeper/two-years.fvproj", 730, true},
        {"from-the-future.fvproj", -181, true},
        {"sub/old-notes.txt", 400, false},
        {"sub/Upper.FVPROJ", 400, false},
    };
    for (const Case &c : cases)
        agedFile(backup + QLatin1Char('/') + QLatin1String(c.path), c.days, "project");
    // A marker already in place with 12 bytes in it must end up empty, and must not block the
    // removal.
    agedFile(backup + QStringLiteral("/sub/181-days.purged"), 1, "stale marker");

    paths.clearOldBackupFiles();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path);
        const QString path = backup + QLatin1Char('/') + QLatin1String(c.path);
        EXPECT_EQ(QFileInfo::exists(path), !c.removed);
        // The marker takes the backup's place under its base name: sub/181-days.fvproj leaves
        // sub/181-days.purged. A file that stays must have none.
        const QString marker = QFileInfo(path).path() + QLatin1Char('/')
                               + QFileInfo(path).completeBaseName() + QStringLiteral(".purged");
        EXPECT_EQ(QFileInfo(marker).isFile(), c.removed);
        if (c.removed) {
            EXPECT_EQ(QFileInfo(marker).size(), 0);
        }
    }

    // A second run finds no old backup and leaves the markers as they are.
    const QString marker = backup + QStringLiteral("/sub/181-days.purged");
    // Three days back, so a rewritten marker would show a newer time. The time is then read back
    // from the file, as the file system may round it.
    setModificationTime(marker, daysAgo(3));
    const QDateTime markerTime = QFileInfo(marker).lastModified();
    paths.clearOldBackupFiles();
    EXPECT_EQ(QFileInfo(marker).lastModified(), markerTime);
}

TEST_F(PathsManagerTest, OldCachedIndexesGoWithTheirBundles)
{
    const QString cached = paths.pathToCashedLibraries();
    // The .db file decides for its pair: old.db at 91 days takes a one-day-old bundle along, while
    // young.db at 89 days keeps a bundle of 200 days. A bundle without a .db stays even at 400
    // days, and future.db, dated 91 days ahead, goes.
    agedFile(cached + QStringLiteral("/old.db"), 91);
    agedFolder(cached + QStringLiteral("/old.bundle"), 1);
    agedFile(cached + QStringLiteral("/young.db"), 89);
    agedFolder(cached + QStringLiteral("/young.bundle"), 200);
    agedFolder(cached + QStringLiteral("/orphan.bundle"), 400);
    agedFile(cached + QStringLiteral("/library_version.txt"), 400);
    agedFile(cached + QStringLiteral("/future.db"), -91);

    paths.clearOldCachedLibraries();
    const QStringList left =
        QDir(cached).entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name);
    EXPECT_EQ(left,
              QStringList({QStringLiteral("library_version.txt"), QStringLiteral("orphan.bundle"),
                           QStringLiteral("young.bundle"), QStringLiteral("young.db")}));
}

TEST_F(PathsManagerTest, ImageCacheIsTooBigAboveATenthOfTheFreeSpace)
{
    ScopedVolumeSize volume(1000000000, 100000000); // 100 MB free
    qint64 megabytes = -1;
    EXPECT_FALSE(paths.isCachedImagesFolderTooBig(&megabytes));
    EXPECT_EQ(megabytes, -1); // no cache folder: nothing measured

    struct Case
    {
        qint64 bytes;
        qint64 megabytes;
        bool tooBig;
    };
    // A tenth of the free 100 MB is 10 MB, and sizes are compared in whole megabytes after
    // rounding: 10499999 bytes count as 10, which is not above 10, while 10500000 count as 11.
    const Case cases[] = {
        {10000000, 10, false},
        {10499999, 10, false},
        {10500000, 11, true},
        {11000000, 11, true},
    };
    const QString file = paths.pathCachedProjectResources() + QStringLiteral("/P/big.jpg");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.bytes);
        writeFile(file);
        // Resizing sets the length without writing out megabytes of data.
        QFile(file).resize(c.bytes);
        EXPECT_EQ(paths.isCachedImagesFolderTooBig(&megabytes), c.tooBig);
        EXPECT_EQ(megabytes, c.megabytes);
        EXPECT_EQ(volume.askedFolder, paths.pathCachedProjectResources());
    }
}

TEST_F(PathsManagerTest, UnreadableVolumeMakesTheCacheCheckAnswerNo)
{
    // The folder has to exist, or the check would end before it asks for the volume size.
    PathsManager::checkFolderExistsAtPath(paths.pathCachedProjectResources());
    ScopedVolumeSize volume(std::nullopt, std::nullopt);
    CrashReportClient::shared().clear();
    LogCapture log;
    EXPECT_FALSE(paths.isCachedImagesFolderTooBig());
    EXPECT_TRUE(log.contains(QStringLiteral("Could not read attributes of folder: ")));
    EXPECT_FALSE(CrashReportClient::shared().entries().isEmpty());
}

TEST(ScanDirectoryTest, WalksEverythingButDotFolders)
{
    QTemporaryDir dir;
    writeFile(dir.filePath(QStringLiteral("a.jpg")));
    writeFile(dir.filePath(QStringLiteral(".DS_Store")));
    writeFile(dir.filePath(QStringLiteral("sub/b.jpg")));
    writeFile(dir.filePath(QStringLiteral("sub/deeper/c.jpg")));
    writeFile(dir.filePath(QStringLiteral(".hidden/secret.jpg")));
    QFile::link(dir.filePath(QStringLiteral("sub")), dir.filePath(QStringLiteral("link")));

    const auto walk = [](const QByteArray &folder, int *result) {
        QSet<QByteArray> seen;
        *result = scanDirectory(
            folder,
            [](const QByteArray &path, const struct dirent *, void *user) {
                // The lambda captures nothing; the set reaches it through the user pointer.
                static_cast<QSet<QByteArray> *>(user)->insert(path);
            },
            &seen);
        return seen;
    };
    const QByteArray root = QFile::encodeName(dir.path());
    int result = 1;
    const QSet<QByteArray> seen = walk(root, &result);
    EXPECT_EQ(result, 0);
    // Folders carry a trailing slash. The link to sub is listed like a file and not entered, and
    // .hidden is missing with its contents, though the dot file .DS_Store is there.
    const QSet<QByteArray> expected = {
        root + "/a.jpg",       root + "/.DS_Store",        root + "/sub/", root + "/sub/b.jpg",
        root + "/sub/deeper/", root + "/sub/deeper/c.jpg", root + "/link"};
    EXPECT_EQ(seen, expected);
    // A root with a trailing slash must not give paths with a double one.
    EXPECT_EQ(walk(root + "/", &result), expected);

    LogCapture log;
    EXPECT_TRUE(walk(root + "/missing", &result).isEmpty());
    EXPECT_EQ(result, -1);
}
