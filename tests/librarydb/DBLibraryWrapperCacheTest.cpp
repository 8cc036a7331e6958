/*
 * Exercises the life of a library index's cache: building it from library files, restoring it from
 * the encrypted database and its three archives, and rebuilding it when either part is unusable.
 * The fixture tests share one path: a key is hashed from library names, versions and build, the
 * key names the files, and an index filled from them is read back as table rows and layout keys
 * for comparison. A process-wide layout cache sits beside the files and outlives a single index,
 * so tests must evict it before they can prove that the archives were read. The last two tests
 * check that memory cache alone.
 */
#include "IndexSnapshot.h"
#include "LibraryFixtures.h"
#include "UserDataFixtures.h"

#include <librarydb/DBLibraryWrapper.h>
#include <librarydb/TemplatesCache.h>
#include <librarydb/TemplatesManager.h>
#include <templates/TemplateLibrary.h>

#include <foundation/ApplicationVersion.h>
#include <foundation/PathsManager.h>
#include <foundation/Utilities.h>
#include <platform/FVError.h>

#include "TestEnvironment.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

// Named: the tests below derive from its fixture (see cmake/FolvaraTarget.cmake).
namespace DBLibraryWrapperCacheTestLocal {

// Takes a copy of the in-memory database, so later changes to the index do not show in a snapshot
// already made. A serialization without a result becomes an empty byte array here.
IndexSnapshot cacheSnapshot(const DBLibraryWrapper &index)
{
    return IndexSnapshot(index.serializedInmemoryDatabase().value_or(QByteArray()));
}

// What a test compares between a built and a restored index.
struct IndexContents
{
    // Rows of three tables, one table after another and by id within each; column "t" carries the
    // table name, so equal ids from different tables stay distinguishable.
    QList<QVariantMap> rows;
    // The three key lists come from the layout objects and not from the rows, so they also show
    // whether a restore brought the layouts back.
    QStringList spreadKeys;
    QStringList backgroundKeys;
    QStringList pageKeys;
};

// Keeps the order of the list, so comparing two results also compares the order of the layouts.
// The pointers are dereferenced unchecked: a null layout in the list would crash the test.
QStringList cacheKeysOf(const QList<TemplateLayoutPtr> &layouts)
{
    QStringList keys;
    for (const TemplateLayoutPtr &layout : layouts)
        keys.append(layout->uniqueKey());
    return keys;
}

// Reads the index both ways: the rows through SQL on one snapshot, the keys through the public
// layout lists. The fixed table order and ORDER BY id make two results comparable position by
// position.
IndexContents contentsOf(const DBLibraryWrapper &index)
{
    IndexContents contents;
    const IndexSnapshot rows = cacheSnapshot(index);
    for (const char *table : {"templates_index", "templates_background", "page_based_templates"}) {
        // One arg() call fills both places, because QString::arg() replaces every occurrence of
        // the lowest-numbered marker.
        contents.rows += rows.rows(
            QStringLiteral("SELECT '%1' AS t, id, unique_key, like_state FROM %1 ORDER BY id")
                .arg(table));
    }
    contents.spreadKeys = cacheKeysOf(index.spreadBaseTemplates());
    contents.backgroundKeys = cacheKeysOf(index.spreadBaseTemplatesWithBackground());
    contents.pageKeys = cacheKeysOf(index.pageBaseTemplates());
    return contents;
}

// Every row of the index leads to a layout (its binding was made or rebuilt).
void expectEveryRowHasALayout(const DBLibraryWrapper &index)
{
    const IndexSnapshot rows = cacheSnapshot(index);
    // Pairs the kind that layoutForRow() expects with the name of the table that the SQL needs; a
    // wrong pairing would look up ids in the wrong table.
    const struct
    {
        TemplateTableKind kind;
        const char *table;
    } tables[] = {{TemplateTableKind::SpreadBased, "templates_index"},
                  {TemplateTableKind::SpreadBasedWithBackground, "templates_background"},
                  {TemplateTableKind::PageBased, "page_based_templates"}};
    for (const auto &t : tables) {
        for (const QVariantMap &row : rows.rows(
                 QStringLiteral("SELECT id, unique_key, contents_expanded, full_spread_layout, "
                                "full_bleed_layout, is_3_2_ratio, b_alignment FROM %1")
                     .arg(t.table))) {
            // The row's own columns are handed back to the index, so the lookup is tested with the
            // values that were stored and not with values the test worked out.
            const TemplateLayoutPtr layout = index.layoutForRow(
                t.kind, row.value("id").toLongLong(), row.value("contents_expanded").toString(),
                row.value("full_spread_layout").toBool(), row.value("full_bleed_layout").toBool(),
                row.value("is_3_2_ratio").toBool(), row.value("b_alignment").toLongLong());
            EXPECT_TRUE(layout) << t.table << " row " << row.value("id").toLongLong();
        }
    }
}

// Gives a test two shipped libraries, "Wedding" and "Travel", in folders of its own. GoogleTest
// makes a new fixture object for each test, while TemplatesCache::shared() and the templates
// manager live as long as the process and must be reset by hand.
class DBLibraryWrapperCacheTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Entries left by an earlier test would let a restore succeed without reading the
        // archives.
        TemplatesCache::shared().evictAll();
        ASSERT_TRUE(
            writeLibraryBelow(folders.shippedRoot(), "Wedding", userDataLibrary("wedding")));
        ASSERT_TRUE(writeLibraryBelow(folders.shippedRoot(), "Travel", userDataLibrary("travel")));
        // A version other than Wedding's 1.0 makes the two parts of a key distinguishable. It has
        // to be set before loadLibraries(), so that the manager sees 2.5.
        ASSERT_TRUE(setLibraryVersion(folders.shippedRoot() + "/Travel/Travel.db", 2.5));
        TemplatesManager::globalManager()->loadLibraries(true);
    }
    void TearDown() override
    {
        // Runs while the folders member still exists, since members are destroyed only after
        // TearDown(). It also runs when a test stopped at a failed ASSERT.
        TemplatesCache::shared().evictAll();
        TemplatesManager::globalManager()->loadLibraries(true);
    }

    static QString cacheFolder() { return PathsManager::sharedManager().pathToCashedLibraries(); }

    ScopedLibraryFolders folders;
};

} // namespace DBLibraryWrapperCacheTestLocal

using namespace DBLibraryWrapperCacheTestLocal;

// Spells out the text behind a key: for each name in turn the name, an underscore, the version
// with four decimals and another underscore, then the build. The order of the names counts, so
// Wedding with Travel and Travel with Wedding have different keys. An unknown name is hashed with
// version 0.0000, and an empty list leaves the build alone.
TEST_F(DBLibraryWrapperCacheTest, KeyNamesTheLibrariesTheirVersionsAndTheBuild)
{
    const QString build = ApplicationVersion::buildID();
    struct Case
    {
        QStringList names;
        QString hashed;
    };
    const QList<Case> cases = {
        {{"Wedding"}, "Wedding_1.0000_" + build},
        {{"Wedding", "Travel"}, "Wedding_1.0000_Travel_2.5000_" + build},
        {{"Travel", "Wedding"}, "Travel_2.5000_Wedding_1.0000_" + build},
        {{"Nowhere"}, "Nowhere_0.0000_" + build},
        {{}, build},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.hashed.toStdString());
        const QString key = DBLibraryWrapper::getLibrariesNameHashString(c.names);
        EXPECT_EQ(key, Utilities::stringMD5HashWithString(c.hashed));
        // An MD5 hash has 128 bits, which makes 32 hexadecimal digits.
        EXPECT_EQ(key.size(), 32);
    }
    // The build is written out here. The cases above take it from buildID() and would follow a
    // changed value without failing.
    EXPECT_EQ(Utilities::stringMD5HashWithString("Wedding_1.0000_16009023"),
              DBLibraryWrapper::getLibrariesNameHashString({"Wedding"}))
        << "the build of this program is 16009023";
}

TEST_F(DBLibraryWrapperCacheTest, AnIndexFindsItsLibrariesThroughItsLookup)
{
    // "Alias" is no library the templates manager knows; this index's lookup knows it.
    const TemplateLibraryPtr wedding =
        TemplatesManager::globalManager()->libraryWithName("Wedding");
    ASSERT_TRUE(wedding);
    // Holds the library pointer by value and answers for a single name; other names, "Wedding"
    // included, get a null pointer.
    const LibraryLookup lookup = [wedding](const QString &name) {
        return name == QLatin1String("Alias") ? wedding : TemplateLibraryPtr();
    };
    const QString build = ApplicationVersion::buildID();
    // The hashed text takes the requested name but the version of the library found:
    // "Alias_1.0000_" with the lookup, "Alias_0.0000_" without it.
    EXPECT_EQ(DBLibraryWrapper::getLibrariesNameHashString({"Alias"}, lookup),
              Utilities::stringMD5HashWithString("Alias_1.0000_" + build));
    EXPECT_EQ(DBLibraryWrapper::getLibrariesNameHashString({"Alias"}),
              Utilities::stringMD5HashWithString("Alias_0.0000_" + build));

    DBLibraryWrapper unknown;
    unknown.updateWithLibraryWithNames({"Alias"}, true);
    EXPECT_TRUE(contentsOf(unknown).rows.isEmpty());

    // This index has another key than the one above (version 1.0000 against 0.0000), so an empty
    // index cached under the first key cannot be restored here.
    DBLibraryWrapper index(lookup);
    index.updateWithLibraryWithNames({"Alias"}, true);
    DBLibraryWrapper byName;
    byName.updateWithLibraryWithNames({"Wedding"}, true);
    ASSERT_FALSE(contentsOf(byName).rows.isEmpty());
    // Rows include unique_key, so equality also shows that the requested name "Alias" does not end
    // up in the stored keys.
    EXPECT_EQ(contentsOf(index).rows, contentsOf(byName).rows);
    EXPECT_EQ(contentsOf(index).spreadKeys, contentsOf(byName).spreadKeys);
    // The same lookup must be passed again, because without it the question would be asked about
    // the key with version 0.0000.
    EXPECT_TRUE(DBLibraryWrapper::isCachedLibraryExist({"Alias"}, lookup));
}

// Opens the same two libraries four times and tells by side effects where the index came from: the
// bytes of the database file, the file dates, the number of process-wide entries and the log. The
// steps depend on each other, as each open starts from the files and memory that the one before
// left.
TEST_F(DBLibraryWrapperCacheTest, BuildRestoreAndProcessWideCache)
{
    const QString key = DBLibraryWrapper::getLibrariesNameHashString({"Wedding", "Travel"});
    const QString databasePath = DBLibraryWrapper::cachedDatabasePath(key);
    const QString archiveFolder = DBLibraryWrapper::cachedArchiveFolderPath(key);
    EXPECT_FALSE(DBLibraryWrapper::isCachedLibraryExist({"Wedding", "Travel"}));

    // A like that the index shows and the cache file does not.
    TemplateLibraryPtr wedding = TemplatesManager::globalManager()->libraryWithName("Wedding");
    ASSERT_TRUE(wedding);

    // First open: built from the library files, cache files written.
    DBLibraryWrapper first;
    first.updateWithLibraryWithNames({"Wedding", "Travel"}, true);
    EXPECT_EQ(first.librariesHashString(), key);
    ASSERT_TRUE(DBLibraryWrapper::isCachedLibraryExist({"Wedding", "Travel"}));
    // The layouts are archived in three files within one folder, named after the key with a suffix
    // for each.
    for (const char *suffix : {"_sp", "_bg", "_pb"})
        EXPECT_TRUE(QFileInfo(archiveFolder + "/" + key + suffix).isFile()) << suffix;
    EXPECT_EQ(readFile(cacheFolder() + "/library_version.txt"), QByteArray("1.0.0"));
    const IndexContents built = contentsOf(first);
    ASSERT_FALSE(built.rows.isEmpty());
    ASSERT_FALSE(built.spreadKeys.isEmpty());
    ASSERT_FALSE(built.pageKeys.isEmpty());
    // Taken from the spread list, so that the like set below must show up in templates_index.
    const QString likedKey = built.spreadKeys.first();
    EXPECT_EQ(TemplatesCache::shared().count(), 0) << "a build makes no process-wide entry";

    // The database file is encrypted; decrypted it holds the index with neutral states.
    const QByteArray cachedFile = readFile(databasePath);
    // A plain SQLite file begins with this text, so its absence shows that the file is not stored
    // as a readable database.
    EXPECT_FALSE(cachedFile.startsWith("SQLite format 3"));
    // Decrypted before the like is set. The later comparison with cachedFile finds the bytes
    // unchanged, so this copy also speaks for the file after the like.
    const std::optional<QByteArray> decrypted =
        DBLibraryWrapper::decryptedDatabaseAtPath(databasePath);
    ASSERT_TRUE(decrypted);

    // The library's like is addressed by the library name and unique key of a layout made on the
    // spot; no layout object of the index is needed.
    auto liked = std::make_shared<TemplateLayout>();
    liked->setLibraryName("Wedding");
    liked->setUniqueKey(likedKey);
    wedding->setLikeState(LikeState::Liked, *liked, false);

    // Second open: restored from the files, which stay as they are but get a fresh date (the
    // clean-up removes cache files unused for 90 days).
    const QDateTime longAgo = QDateTime::currentDateTime().addDays(-100);
    // Moves both dates 100 days back, beyond the 90 days, so a recent date afterwards can only
    // come from the second open.
    ASSERT_TRUE(Utilities::updateModificationDate(longAgo, databasePath));
    ASSERT_TRUE(Utilities::updateModificationDate(longAgo, archiveFolder));
    DBLibraryWrapper second;
    second.updateWithLibraryWithNames({"Wedding", "Travel"}, true);
    EXPECT_EQ(readFile(databasePath), cachedFile) << "a restore does not rewrite the cache";
    // One day is a wide margin between "100 days ago" and "just now", so the precision of file
    // times does not matter.
    const QDateTime yesterday = QDateTime::currentDateTime().addDays(-1);
    EXPECT_GT(QFileInfo(databasePath).lastModified(), yesterday);
    EXPECT_GT(QFileInfo(archiveFolder).lastModified(), yesterday);
    const IndexContents restored = contentsOf(second);
    EXPECT_EQ(restored.spreadKeys, built.spreadKeys);
    EXPECT_EQ(restored.backgroundKeys, built.backgroundKeys);
    EXPECT_EQ(restored.pageKeys, built.pageKeys);
    ASSERT_EQ(restored.rows.size(), built.rows.size());
    // Whole rows cannot be compared with the built ones, because like_state differs for the liked
    // layout. The size check above keeps at(i) within range.
    for (qsizetype i = 0; i < restored.rows.size(); ++i) {
        const QVariantMap &row = restored.rows.at(i);
        EXPECT_EQ(row.value("unique_key"), built.rows.at(i).value("unique_key"));
        // Expects 0 for the liked key in templates_index and 1 elsewhere. The table name is part
        // of the condition, so the same key in another table would still have to be neutral.
        EXPECT_EQ(row.value("like_state").toLongLong(),
                  row.value("unique_key").toString() == likedKey
                          && row.value("t") == "templates_index"
                      ? 0
                      : 1);
    }
    expectEveryRowHasALayout(second);
    // Restoring puts the layouts into the process-wide cache, whereas the build above left it
    // empty.
    EXPECT_EQ(TemplatesCache::shared().count(), 1);
    EXPECT_EQ(IndexSnapshot(*decrypted)
                  .value("SELECT count(*) FROM templates_index WHERE like_state != 1")
                  .toLongLong(),
              0)
        << "the cached database holds neutral states only";

    // Third open: the lists come from the process-wide cache; the archives are not read.
    for (const char *suffix : {"_sp", "_bg", "_pb"})
        ASSERT_TRUE(writeFile(archiveFolder + "/" + key + suffix, "damaged"));
    DBLibraryWrapper third;
    third.updateWithLibraryWithNames({"Wedding", "Travel"}, true);
    // A rebuild would have changed these bytes, as the fourth open shows. Unchanged bytes together
    // with correct keys mean that the damaged archives were not needed.
    EXPECT_EQ(readFile(databasePath), cachedFile);
    EXPECT_EQ(contentsOf(third).spreadKeys, built.spreadKeys);
    EXPECT_EQ(contentsOf(third).pageKeys, built.pageKeys);
    expectEveryRowHasALayout(third);

    // Without the process-wide entry the damaged archives make the restore fail: rebuilt.
    TemplatesCache::shared().evictAll();
    // Must exist before the fourth open, whose message it is to catch.
    LogCapture log;
    DBLibraryWrapper fourth;
    fourth.updateWithLibraryWithNames({"Wedding", "Travel"}, true);
    EXPECT_TRUE(log.contains("Appliation could not load old templates"));
    EXPECT_NE(readFile(databasePath), cachedFile) << "the cache was built again";
    EXPECT_EQ(contentsOf(fourth).spreadKeys, built.spreadKeys);
    expectEveryRowHasALayout(fourth);
    // The rebuild replaces the archives too, not just the database.
    EXPECT_FALSE(readFile(archiveFolder + "/" + key + "_sp").startsWith("damaged"));
}

// Breaks one part of a complete cache at a time and expects the next open to give the same index
// and to leave a usable cache. Damage to either the database or a single archive is enough to make
// the pair unusable.
TEST_F(DBLibraryWrapperCacheTest, DamagedOrHalfCacheIsBuiltAgain)
{
    const QString key = DBLibraryWrapper::getLibrariesNameHashString({"Wedding"});
    const QString databasePath = DBLibraryWrapper::cachedDatabasePath(key);
    const QString archiveFolder = DBLibraryWrapper::cachedArchiveFolderPath(key);
    DBLibraryWrapper first;
    first.updateWithLibraryWithNames({"Wedding"}, true);
    const IndexContents built = contentsOf(first);

    struct Case
    {
        const char *name;
        std::function<void()> damage;
        bool layoutsInMemory = false; // a restore before left the process-wide entry
    };
    // The lambdas capture the paths by reference, which holds because they run within this test.
    // An ASSERT inside one returns from that lambda only: the failure is recorded, but the loop
    // goes on.
    const QList<Case> cases = {
        {"database is no container",
         [&] { ASSERT_TRUE(writeFile(databasePath, "not a container")); }},
        {"archive folder missing", [&] { QDir(archiveFolder).removeRecursively(); }},
        {"database missing", [&] { QFile::remove(databasePath); }},
        {"one archive of three damaged",
         [&] { ASSERT_TRUE(writeFile(archiveFolder + "/" + key + "_pb", "damaged")); }},
        {"database damaged, layouts in memory",
         [&] { ASSERT_TRUE(writeFile(databasePath, "not a container")); }, true},
    };
    // The cases run in sequence on the same files. Each one relies on the rebuild of the previous
    // case having left a complete cache to damage.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Without this, layouts still in memory could stand in for the archives, and the archive
        // cases would prove nothing.
        TemplatesCache::shared().evictAll();
        // The inner index is gone when the block ends, but its process-wide entry stays. The
        // damaged database then meets layouts that are still available in memory.
        if (c.layoutsInMemory) {
            DBLibraryWrapper restored;
            restored.updateWithLibraryWithNames({"Wedding"}, true);
            ASSERT_EQ(TemplatesCache::shared().count(), 1);
        }
        c.damage();
        DBLibraryWrapper index;
        index.updateWithLibraryWithNames({"Wedding"}, true);
        const IndexContents contents = contentsOf(index);
        EXPECT_EQ(contents.rows.size(), built.rows.size());
        EXPECT_EQ(contents.spreadKeys, built.spreadKeys);
        EXPECT_TRUE(DBLibraryWrapper::isCachedLibraryExist({"Wedding"}));
        // Decrypting works again, which the text "not a container" would not allow; the file has
        // really been replaced.
        EXPECT_TRUE(DBLibraryWrapper::decryptedDatabaseAtPath(databasePath));
    }
}

// The return value of the update reports on the cache files, not on the index: false with an error
// text can go along with a fully usable index.
TEST_F(DBLibraryWrapperCacheTest, ACacheThatCannotBeWrittenIsReportedAndTheIndexStillFills)
{
    const QString key = DBLibraryWrapper::getLibrariesNameHashString({"Wedding"});
    {
        // A full disk: every cache file is refused, each named with the disk.
        ScopedVolumeSize volume(qint64(1) << 40, 0);
        // This index and the full disk live in one block, so the volume object is gone before the
        // last build, which must be able to write.
        DBLibraryWrapper index;
        FVError error;
        EXPECT_FALSE(index.updateWithLibraryWithNames({"Wedding"}, true, &error));
        EXPECT_FALSE(contentsOf(index).rows.isEmpty());
        EXPECT_TRUE(error.message.contains("disk is full")) << error.message.toStdString();
        // Both the database path and an archive name must appear, so reporting cannot stop at the
        // first file that was refused.
        EXPECT_TRUE(error.message.contains(DBLibraryWrapper::cachedDatabasePath(key)))
            << error.message.toStdString();
        EXPECT_TRUE(error.message.contains(key + "_sp")) << error.message.toStdString();
        EXPECT_FALSE(DBLibraryWrapper::isCachedLibraryExist({"Wedding"}));
    }
    // A file where the cache folder should be.
    QDir(cacheFolder()).removeRecursively();
    // A plain file now has the folder's path, so no cache file can be created below it.
    ASSERT_TRUE(writeFile(cacheFolder(), "in the way"));
    DBLibraryWrapper blocked;
    FVError error;
    EXPECT_FALSE(blocked.updateWithLibraryWithNames({"Wedding"}, true, &error));
    EXPECT_FALSE(contentsOf(blocked).rows.isEmpty());
    EXPECT_TRUE(error.message.contains(cacheFolder())) << error.message.toStdString();

    // With room again the cache is written and the build says so.
    QFile::remove(cacheFolder());
    // Neither the blocking file nor the old folder is left at this point, so the build has to
    // create the folder itself.
    DBLibraryWrapper written;
    // The error object still comes from the blocked attempt; only the return value tells success
    // here.
    EXPECT_TRUE(written.updateWithLibraryWithNames({"Wedding"}, true, &error));
    EXPECT_TRUE(DBLibraryWrapper::isCachedLibraryExist({"Wedding"}));
}

// The cache folder belongs to one version text. When library_version.txt differs or is missing,
// the cached libraries are removed before the new one is kept, while foreign files stay.
TEST_F(DBLibraryWrapperCacheTest, OtherVersionTextEmptiesTheCacheFolder)
{
    const QString folder = cacheFolder();
    // Has the form of a real key, 32 hexadecimal digits, so files named after it count as cache
    // files.
    const QString staleKey = QStringLiteral("0123456789abcdef0123456789abcdef");
    ASSERT_TRUE(writeFile(folder + "/library_version.txt", "0.9.0"));
    ASSERT_TRUE(writeFile(folder + "/" + staleKey + ".db", "stale"));
    ASSERT_TRUE(writeFile(folder + "/" + staleKey + ".bundle/" + staleKey + "_sp", "stale"));
    ASSERT_TRUE(writeFile(folder + "/notes.txt", "not the cache's"));
    // Shares the ending of a cached database but not the form of its name, so it shows that the
    // clean-up does not go by ".db" alone.
    ASSERT_TRUE(writeFile(folder + "/Keep.db", "not the cache's either"));

    DBLibraryWrapper index;
    index.updateWithLibraryWithNames({"Wedding"}, true);

    EXPECT_EQ(readFile(folder + "/library_version.txt"), QByteArray("1.0.0"));
    EXPECT_FALSE(QFileInfo::exists(folder + "/" + staleKey + ".db"));
    EXPECT_FALSE(QFileInfo::exists(folder + "/" + staleKey + ".bundle"));
    EXPECT_EQ(readFile(folder + "/notes.txt"), QByteArray("not the cache's"));
    EXPECT_TRUE(QFileInfo::exists(folder + "/Keep.db"));
    EXPECT_TRUE(DBLibraryWrapper::isCachedLibraryExist({"Wedding"}));
    EXPECT_FALSE(contentsOf(index).rows.isEmpty());

    // A missing version file empties the folder as well.
    QFile::remove(folder + "/library_version.txt");
    EXPECT_FALSE(DBLibraryWrapper::isNewLibraryVersionExist());
    DBLibraryWrapper again;
    // Opens Travel and not Wedding: had Wedding been opened, its cache would exist again and its
    // removal could not be seen.
    again.updateWithLibraryWithNames({"Travel"}, true);
    EXPECT_FALSE(DBLibraryWrapper::isCachedLibraryExist({"Wedding"}));
    EXPECT_TRUE(DBLibraryWrapper::isCachedLibraryExist({"Travel"}));
    EXPECT_TRUE(DBLibraryWrapper::isNewLibraryVersionExist());
}

// The caching run must leave one cache per shipped library and none for a combination, even while
// a user library hides a shipped one.
TEST_F(DBLibraryWrapperCacheTest, CachingRunBuildsEveryShippedLibraryAlone)
{
    // A user library with a shipped library's name is set aside for the run.
    ASSERT_TRUE(writeLibraryBelow(folders.userRoot(), "Wedding", userDataLibrary("mine")));
    TemplatesManager::globalManager()->loadLibraries(true);
    // Confirms the starting point: after the reload the user library answers to the shared name.
    // Otherwise the check after the run would pass without showing anything.
    ASSERT_TRUE(TemplatesManager::globalManager()->libraryWithName("Wedding")->isUsers());

    TemplatesManager::globalManager()->buildCashedLibrary();
    // Looked up again after the run, since the name now has to lead to the shipped library.
    const TemplateLibraryPtr wedding =
        TemplatesManager::globalManager()->libraryWithName("Wedding");
    ASSERT_TRUE(wedding);
    EXPECT_FALSE(wedding->isUsers());
    EXPECT_TRUE(DBLibraryWrapper::isCachedLibraryExist({"Wedding"}));
    EXPECT_TRUE(DBLibraryWrapper::isCachedLibraryExist({"Travel"}));
    EXPECT_FALSE(DBLibraryWrapper::isCachedLibraryExist({"Wedding", "Travel"}));
    // Builds the key from its text, so this check does not depend on getLibrariesNameHashString()
    // finding the right library.
    EXPECT_TRUE(QFileInfo::exists(DBLibraryWrapper::cachedDatabasePath(
        Utilities::stringMD5HashWithString("Wedding_1.0000_" + ApplicationVersion::buildID()))));
}

// The number of cached entries grows with memory in steps, and 0 stands for no limit. The
// fractions probe the steps: 2.9 GiB still gives 2 while 3.5 gives 4, and 8.9 still gives 8 while
// 9 lifts the limit.
TEST(TemplatesCacheTest, CountLimitFollowsPhysicalMemory)
{
    constexpr quint64 GiB = quint64(1) << 30;
    struct Case
    {
        double gibibytes;
        qsizetype limit;
    };
    const QList<Case> cases = {{1, 2}, {2.9, 2}, {3.5, 4}, {4, 4},
                               {8, 8}, {8.9, 8}, {9, 0},   {64, 0}};
    // The product is computed as a double, so 2.9 GiB is possible, and the cast then cuts it to
    // whole bytes.
    for (const Case &c : cases)
        EXPECT_EQ(TemplatesCache::countLimitForPhysicalMemory(quint64(c.gibibytes * GiB)), c.limit)
            << c.gibibytes;
    // The real amount depends on the machine, so only a nonzero answer can be expected.
    EXPECT_GT(TemplatesCache::physicalMemory(), 0u);
}

// Walks one cache through eviction by use, a lowered limit, no limit and full eviction. Reading an
// entry counts as use, so the lookups in the checks are themselves part of the sequence.
TEST(TemplatesCacheTest, LeastRecentlyUsedEntriesGoFirst)
{
    TemplatesCache cache(2);
    // Makes entries of different templatesCount, so that a found entry can be told from the others
    // by its number.
    const auto entry = [](qsizetype count) {
        TemplatesCache::Entry e;
        for (qsizetype i = 0; i < count; ++i)
            e.pageBaseTemplates.append(std::make_shared<TemplateLayout>());
        e.templatesCount = count;
        return e;
    };
    cache.setObject("a", entry(1));
    cache.setObject("b", entry(2));
    ASSERT_TRUE(cache.object("a")); // "a" is now the most recent
    // The third entry exceeds the limit of 2. "b" goes although it was stored after "a", because
    // "a" has been read since.
    cache.setObject("c", entry(3));
    EXPECT_TRUE(cache.object("a"));
    EXPECT_FALSE(cache.object("b"));
    EXPECT_EQ(cache.object("c")->templatesCount, 3);
    EXPECT_EQ(cache.count(), 2);

    // Lowering the limit evicts at once. "c" was read last by the checks above, so "a" is the one
    // to go.
    cache.setCountLimit(1);
    EXPECT_EQ(cache.count(), 1);
    EXPECT_TRUE(cache.object("c"));
    // With 0 nothing is evicted: "c", "d" and "e" stay together, and entries without layouts count
    // like others.
    cache.setCountLimit(0);
    cache.setObject("d", entry(0));
    cache.setObject("e", entry(0));
    EXPECT_EQ(cache.count(), 3);
    cache.evictAll();
    EXPECT_EQ(cache.count(), 0);
    EXPECT_FALSE(cache.object("c"));
}
