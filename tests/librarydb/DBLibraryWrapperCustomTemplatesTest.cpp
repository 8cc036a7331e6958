/*
 * Checks how user-made templates are saved, updated, removed, loaded and searched. A template
 * lives in three places that must agree: a JSON file in the library's user folder, a row in the
 * in-memory custom_templates table and a shared object in a list. Search results come from rows
 * and are turned into objects by position, so a row's id has to stay its list position plus one.
 * The tests change one place through DBLibraryWrapper or write files directly, then compare the
 * others. The fixture builds its index for the Search library first, because saving is refused for
 * a library the index does not hold.
 */
#include "IndexSnapshot.h"
#include "SearchFixtures.h"

#include <RecordingAlertService.h>

#include <librarydb/DBLibraryWrapper.h>
#include <librarydb/TemplatesManager.h>

#include <foundation/AlertService.h>
#include <foundation/FVJSON.h>
#include <foundation/PathsManager.h>
#include <foundation/Utilities+SystemQueries.h>
#include <platform/Assert.h>
#include <platform/NotificationCenter.h>
#include <platform/ResourceLocator.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cmath>
#include <functional>

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

// Named: the tests below derive from its fixture (see cmake/FolvaraTarget.cmake).
namespace DBLibraryWrapperCustomTemplatesTestLocal {

QString customFolder()
{
    return PathsManager::sharedManager().pathUserLibraries() + QStringLiteral("/Search");
}

// The file name is the unique key itself, so two templates with the same key share one file, and a
// key with path characters could point outside the folder.
QString customFile(const TemplateLayoutPtr &layout)
{
    return customFolder() + QLatin1Char('/') + layout->uniqueKey() + QStringLiteral(".json");
}

// Modification times one minute apart, oldest first, set instead of waiting between writes.
void setModificationTimesInOrder(const QStringList &paths)
{
    // Starting an hour back keeps the times in the past for lists of up to sixty files; the third
    // file, for example, is dated 58 minutes ago.
    const QDateTime start = QDateTime::currentDateTimeUtc().addSecs(-3600);
    for (qsizetype i = 0; i < paths.size(); ++i) {
        QFile file(paths.at(i));
        // Setting a file time needs an open file, and ReadWrite leaves the contents alone, whereas
        // WriteOnly by itself would empty the file. A failed ASSERT in this helper returns from
        // the helper only, and the calling test goes on with the failure recorded.
        ASSERT_TRUE(file.open(QIODevice::ReadWrite)) << paths.at(i).toStdString();
        ASSERT_TRUE(file.setFileTime(start.addSecs(60 * i), QFileDevice::FileModificationTime));
    }
}

// Writes the document without going through the index, so a test can place files that saving would
// refuse. The result is false if the layout cannot be expressed as JSON, the file cannot be opened
// or the write is short. The order of the && chain matters, since bytes may only be dereferenced
// once it is known to hold a value.
bool writeDocument(const QString &path, const TemplateLayout &layout)
{
    const std::optional<QByteArray> bytes = FVJSON::JSONDataRepresentation(layout.jsonObject());
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    return bytes && file.open(QIODevice::WriteOnly) && file.write(*bytes) == bytes->size();
}

QList<QVariantMap> customRows(const DBLibraryWrapper &index)
{
    // Reads the rows from a serialized copy of the database and not through the index's own
    // getters, so a mismatch between the table and the object list becomes visible.
    const IndexSnapshot snapshot(index.serializedInmemoryDatabase().value_or(QByteArray()));
    return snapshot.rows(QStringLiteral("SELECT id, unique_key, contents_expanded, page_side, "
                                        "type, is_3_2_ratio, content_hash FROM custom_templates "
                                        "ORDER BY id"));
}

QStringList customKeysOf(const LayoutList &layouts)
{
    QStringList keys;
    for (const TemplateLayoutPtr &layout : layouts)
        keys.append(layout ? layout->uniqueKey() : QStringLiteral("<null>"));
    return keys;
}

class DBLibraryWrapperCustomTemplatesTest : public ::testing::Test
{
protected:
    void SetUp() override { index.updateWithLibraryWithNames({"Search"}, true); }

    // Members are constructed in this order and destroyed in reverse, so the folders exist before
    // the index is built and outlive it.
    SearchLibraryFolders folders;
    DBLibraryWrapper index;
};

} // namespace DBLibraryWrapperCustomTemplatesTestLocal

using namespace DBLibraryWrapperCustomTemplatesTestLocal;

TEST_F(DBLibraryWrapperCustomTemplatesTest, SavedTemplatesSurviveARestartAndAreFound)
{
    const TemplateLayoutPtr first = customLayout("Search", 1, "v h h ");
    const TemplateLayoutPtr second = customLayout("Search", 2, "h h ");
    ASSERT_TRUE(index.saveCustomTemplateLayout(first));
    ASSERT_TRUE(index.saveCustomTemplateLayout(second));
    EXPECT_TRUE(QFileInfo(customFile(first)).isFile());
    EXPECT_TRUE(DBLibraryWrapper::isValidCustomTemplateJsonFile(customFile(first)));
    EXPECT_EQ(index.customTemplateCount(), 2);
    // The list holds shared pointers, so this compares identity: the index must keep the very
    // objects that were saved, not copies.
    EXPECT_EQ(index.customTemplates(), (LayoutList{first, second}));

    // A new index over the same home: restored from the index cache, customs from their files.
    DBLibraryWrapper restarted;
    restarted.updateWithLibraryWithNames({"Search"}, true);
    const QList<QVariantMap> rows = customRows(restarted);
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows.at(0).value("id").toLongLong(), 1);
    EXPECT_EQ(rows.at(0).value("unique_key").toString(), first->uniqueKey());
    EXPECT_EQ(rows.at(0).value("page_side").toLongLong(), -1);
    ASSERT_EQ(restarted.customTemplates().size(), 2);
    // The document keeps rounded frames, so the digest is that of the layout read back.
    const QString digest = restarted.customTemplates().first()->contentHash();
    EXPECT_EQ(rows.at(0).value("content_hash").toString(), digest);

    const FullSearch search = fullQuery(restarted, "1v2h");
    ASSERT_TRUE(search.exact);
    EXPECT_EQ(search.exact->first()->uniqueKey(), first->uniqueKey());
    EXPECT_TRUE(search.exact->first()->isCustomTemplate());
    // The custom template comes first and the library's own matches follow in their usual order.
    // Dropping the first entry leaves only layouts that numbersOf can name by their fixture
    // numbers.
    EXPECT_EQ(numbersOf(LayoutList(search.exact->mid(1))), (QList<qint64>{1, 7, 4, 8}));
    const TemplateLayoutPtr found = restarted.readCustomTemplateWithUniqueKey(second->uniqueKey());
    ASSERT_TRUE(found);
    EXPECT_EQ(found->contentExpanded(), "h h ");
    // The lookup gives back the object already in the list. An empty or unknown digest gives no
    // list at all, which callers must tell apart from a list with entries.
    EXPECT_EQ(restarted.readCustomTemplatesWithContentHash(digest),
              (LayoutList{restarted.customTemplates().first()}));
    EXPECT_FALSE(restarted.readCustomTemplatesWithContentHash(QString()));
    EXPECT_FALSE(restarted.readCustomTemplatesWithContentHash("0123"));
}

TEST_F(DBLibraryWrapperCustomTemplatesTest, SaveReachesEveryIndexOfTheLibraryAndPostsInOrder)
{
    DBLibraryWrapper sameLibrary;
    sameLibrary.updateWithLibraryWithNames({"Search"}, true);
    DBLibraryWrapper unbuilt;

    const TemplateLayoutPtr layout = customLayout("Search", 1, "v h h ");
    QStringList events;
    QObject context;
    for (const char *name : {DBLibraryWrapper::kCustomTemplateWillSaveNotification,
                             DBLibraryWrapper::kCustomTemplateDidSaveNotification}) {
        // Passing the layout as sender limits the observer to notifications about this one
        // template. The name is captured by value because the handler runs during the save, after
        // the loop variable has gone.
        NotificationCenter::defaultCenter().addObserver(
            QString::fromLatin1(name), layout.get(), &context,
            [&, name](const Notification &notification) {
                EXPECT_EQ(notification.objectValue.value<TemplateLayoutPtr>(), layout);
                // Noting whether the file exists at this moment proves the order: the first
                // notification must come before the write and the second after it.
                events.append(QStringLiteral("%1 file:%2")
                                  .arg(name)
                                  .arg(QFileInfo::exists(customFile(layout))));
            });
    }
    ASSERT_TRUE(index.saveCustomTemplateLayout(layout));
    EXPECT_EQ(events, (QStringList{"CustomTemplateWillSaveNotification file:0",
                                   "CustomTemplateDidSaveNotification file:1"}));
    // The other index of the same library gets the same object at once, without reading the folder
    // again. The index that was never built for a library stays empty.
    EXPECT_EQ(sameLibrary.customTemplates(), (LayoutList{layout}));
    EXPECT_EQ(unbuilt.customTemplateCount(), 0);

    // Saving the same object again adds no row anywhere; its file is written again.
    events.clear();
    // A repeated save still reports success and posts both notifications, so the return value does
    // not mean that a row was added.
    EXPECT_TRUE(index.saveCustomTemplateLayout(layout));
    EXPECT_EQ(index.customTemplateCount(), 1);
    EXPECT_EQ(sameLibrary.customTemplateCount(), 1);
    EXPECT_EQ(events.size(), 2);

    // A template of another library: nothing is added here and no file is written.
    const TemplateLayoutPtr other = customLayout("Other", 3, "h h ");
    EXPECT_FALSE(index.saveCustomTemplateLayout(other));
    EXPECT_EQ(index.customTemplateCount(), 1);
    EXPECT_FALSE(QFileInfo::exists(PathsManager::sharedManager().pathUserLibraries() + "/Other/"
                                   + other->uniqueKey() + ".json"));

    // A null layout is treated as a programming error and throws, unlike the refusals above, which
    // return false.
    EXPECT_THROW(index.saveCustomTemplateLayout(nullptr), AssertionFailureException);
}

TEST_F(DBLibraryWrapperCustomTemplatesTest, UpdateAndRemoveKeepRowsListAndFilesInStep)
{
    const TemplateLayoutPtr a = customLayout("Search", 1, "v h h ");
    const TemplateLayoutPtr b = customLayout("Search", 2, "h h ");
    ASSERT_TRUE(index.saveCustomTemplateLayout(a));
    ASSERT_TRUE(index.saveCustomTemplateLayout(b));

    // Update: same key, other frames.
    const TemplateLayoutPtr changed = customLayout("Search", 1, "h v h ");
    bool updatedPosted = false;
    QObject context;
    NotificationCenter::defaultCenter().addObserver(
        DBLibraryWrapper::kCustomTemplateDidUpdateNotification, &context,
        [&](const Notification &n) {
            updatedPosted = n.objectValue.value<TemplateLayoutPtr>() == changed;
        });
    ASSERT_TRUE(index.updateCustomTemplateLayout(changed));
    EXPECT_TRUE(updatedPosted);
    // The new object takes the old one's position. Appending it instead would break the link
    // between row ids and list positions.
    EXPECT_EQ(index.customTemplates(), (LayoutList{changed, b}));
    EXPECT_EQ(customRows(index).at(0).value("contents_expanded").toString(), "h v h ");
    QFile file(customFile(changed));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().contains("\"content_expanded\":\"h v h \""));
    file.close();
    EXPECT_EQ(index.readCustomTemplateWithUniqueKey(a->uniqueKey()), changed);
    // An update never turns into an insert, so an unknown key is refused.
    EXPECT_FALSE(index.updateCustomTemplateLayout(customLayout("Search", 9, "h ")))
        << "a key that was never saved";

    // Remove, then save another: the new row gets an id never used, its object goes to the
    // end, and the removed object stays, so every id is still its position plus one.
    ASSERT_TRUE(index.removeCustomTemplate(*b));
    EXPECT_FALSE(QFileInfo::exists(customFile(b)));
    EXPECT_FALSE(index.removeCustomTemplate(*b)) << "no file any more";
    // The count follows the table's rows, not the list, which still holds the removed object.
    EXPECT_EQ(index.customTemplateCount(), 1);
    const TemplateLayoutPtr c = customLayout("Search", 3, "h h ");
    ASSERT_TRUE(index.saveCustomTemplateLayout(c));
    EXPECT_EQ(index.customTemplates(), (LayoutList{changed, b, c}));
    const QList<QVariantMap> rows = customRows(index);
    ASSERT_EQ(rows.size(), 2);
    // Row 3 belongs to the third list entry, c. Had b been dropped from the list, id 3 would point
    // past the end of two entries, and the search below could not return c.
    EXPECT_EQ(rows.at(1).value("id").toLongLong(), 3);
    EXPECT_EQ(fullQuery(index, "2h").exact->first(), c);

    EXPECT_EQ(index.customSavedTemplateCount({a->uniqueKey(), b->uniqueKey(), c->uniqueKey()}), 2);
    // The count is of matching rows, not of the keys passed in, so a key given twice counts once
    // and the removed key above counts nothing.
    EXPECT_EQ(index.customSavedTemplateCount({c->uniqueKey(), c->uniqueKey()}), 1);
    EXPECT_EQ(index.customSavedTemplateCount({}), 0);
}

TEST_F(DBLibraryWrapperCustomTemplatesTest, KeysAndLibraryNamesMustNameAFileInTheFolder)
{
    QTemporaryDir outside;
    const QString root = PathsManager::sharedManager().pathUserLibraries();
    struct Case
    {
        const char *name;
        QString libraryName;
        QString uniqueKey;
    };
    // A relative path from the user libraries to a folder elsewhere, used to build names that
    // climb out of the root.
    const QString escape = QDir(root).relativeFilePath(outside.path());
    const Case cases[] = {
        {"parent folder as library", "..", "Xk---1"},
        {"library with a slash", "Search/" + escape, "Xk---1"},
        {"key with a slash", "Search", "../../" + escape + "/Xk---1"},
        {"key with a backslash", "Search", "Xk\\---1"},
        {"empty key", "Search", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const TemplateLayoutPtr layout = customLayout("Search", 7, "h h ");
        layout->setLibraryName(c.libraryName);
        // Only library name and key are replaced after a valid layout has been made, so a refusal
        // can come from nothing but the names.
        layout->setUniqueKey(c.uniqueKey);
        // An empty path is the refusal signal, and save, remove and update must all respect it
        // before touching the disk.
        EXPECT_TRUE(DBLibraryWrapper::customTemplateFilePath(*layout).isEmpty());
        EXPECT_FALSE(index.saveCustomTemplateLayout(layout));
        EXPECT_FALSE(index.removeCustomTemplate(*layout));
        EXPECT_FALSE(index.updateCustomTemplateLayout(layout));
    }
    EXPECT_EQ(index.customTemplateCount(), 0);
    EXPECT_TRUE(QDir(outside.path()).isEmpty());

    // A library folder that is a link to elsewhere is not written through, and a file there
    // is not removed.
    QDir().mkpath(root);
    // QFile::link does not replace an existing entry, so this also requires that the refused saves
    // above left no Search folder behind.
    ASSERT_TRUE(QFile::link(outside.path(), customFolder()));
    const TemplateLayoutPtr layout = customLayout("Search", 8, "h h ");
    // This has exactly the name that removal would look for if the link were followed, so its
    // survival shows that the link is checked and not just the text of the path.
    const QString victim = outside.filePath(layout->uniqueKey() + ".json");
    ASSERT_TRUE(writeDocument(victim, *layout));
    EXPECT_TRUE(DBLibraryWrapper::customTemplateFilePath(*layout).isEmpty());
    EXPECT_FALSE(index.saveCustomTemplateLayout(layout));
    EXPECT_FALSE(index.removeCustomTemplate(*layout));
    EXPECT_TRUE(QFileInfo::exists(victim));
    EXPECT_EQ(QDir(outside.path()).entryList(QDir::Files).size(), 1);
    EXPECT_EQ(index.customTemplateCount(), 0);
}

TEST_F(DBLibraryWrapperCustomTemplatesTest, LoadingSkipsInvalidFilesAndOrdersByCreation)
{
    // Created in the order c, a, b; listed by name a, b, c.
    const TemplateLayoutPtr first = customLayout("Search", 1, "v h h ");
    const TemplateLayoutPtr second = customLayout("Search", 2, "h h ");
    const TemplateLayoutPtr third = customLayout("Search", 3, "h ");
    ASSERT_TRUE(writeDocument(customFolder() + "/c.json", *first));
    ASSERT_TRUE(writeDocument(customFolder() + "/a.json", *second));
    ASSERT_TRUE(writeDocument(customFolder() + "/b.json", *third));
    // The same key again, newer: skipped. Other extensions and invalid documents: ignored.
    const TemplateLayoutPtr duplicate = customLayout("Search", 1, "h h h ");
    // The name sorts before c.json, so a loader going by name would keep this newer copy. Going by
    // modification time, c.json is read first and its "v h h " wins.
    ASSERT_TRUE(writeDocument(customFolder() + "/0-duplicate.json", *duplicate));
    // Made within a moment, the files are told apart by their modification times.
    setModificationTimesInOrder({customFolder() + "/c.json", customFolder() + "/a.json",
                                 customFolder() + "/b.json", customFolder() + "/0-duplicate.json"});
    // A valid document, so only its extension can keep it out.
    ASSERT_TRUE(writeDocument(customFolder() + "/other.txt", *customLayout("Search", 4, "h ")));
    QFile invalid(customFolder() + "/invalid.json");
    ASSERT_TRUE(invalid.open(QIODevice::WriteOnly));
    // This parses as JSON but has a number where the frames belong, so the check of its structure
    // has to reject it. The torn file below is cut after 40 bytes and fails at parsing already.
    invalid.write(R"({"type": "spread", "frames": 3})");
    invalid.close();
    QFile torn(customFolder() + "/torn.json");
    ASSERT_TRUE(torn.open(QIODevice::WriteOnly));
    torn.write(
        FVJSON::JSONDataRepresentation(customLayout("Search", 5, "h ")->jsonObject())->left(40));
    torn.close();

    LogCapture log;
    DBLibraryWrapper loaded;
    loaded.updateWithLibraryWithNames({"Search"}, true);
    EXPECT_EQ(customKeysOf(loaded.customTemplates()),
              (QStringList{first->uniqueKey(), second->uniqueKey(), third->uniqueKey()}));
    // Skipped files must not use up an id. With three rows from six candidate files, ids 1 to 3
    // still match list positions 0 to 2.
    const QList<QVariantMap> rows = customRows(loaded);
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows.at(1).value("id").toLongLong(), 2);
    EXPECT_EQ(rows.at(1).value("unique_key").toString(), second->uniqueKey());
    EXPECT_EQ(loaded.customTemplates().at(0)->contentExpanded(), "v h h ") << "the older file";
    EXPECT_TRUE(log.contains("Duplicate layout with unique key " + first->uniqueKey()));
    // The search returns the layout of row 2 for row 2.
    const FullSearch search = fullQuery(loaded, "2h");
    ASSERT_TRUE(search.exact);
    EXPECT_EQ(search.exact->first(), loaded.customTemplates().at(1));

    // No folder, or a folder of other files: nothing.
    DBLibraryWrapper none;
    none.readCustomTemplatesFromFolder(customFolder() + "-missing");
    EXPECT_EQ(none.customTemplateCount(), 0);
    EXPECT_TRUE(none.customTemplates().isEmpty());
}

TEST_F(DBLibraryWrapperCustomTemplatesTest, WithoutTheSchemaNothingLoads)
{
    const TemplateLayoutPtr layout = customLayout("Search", 1, "v h h ");
    ASSERT_TRUE(index.saveCustomTemplateLayout(layout));
    ASSERT_TRUE(
        QFile::remove(ResourceLocator::resourceDirectory() + "/custom_template_schema_1_0_0.json"));
    // A file that cannot be checked counts as invalid, even though the index wrote it itself a
    // moment ago. Loading follows the same rule and ends up empty instead of accepting unchecked
    // files.
    EXPECT_FALSE(DBLibraryWrapper::isValidCustomTemplateJsonFile(customFile(layout)));
    DBLibraryWrapper loaded;
    loaded.updateWithLibraryWithNames({"Search"}, true);
    EXPECT_EQ(loaded.customTemplateCount(), 0);
}

TEST_F(DBLibraryWrapperCustomTemplatesTest, FailedLoadLeavesTableAndListEmptyTogether)
{
    const TemplateLayoutPtr a = customLayout("Search", 1, "v h h ");
    const TemplateLayoutPtr b = customLayout("Search", 2, "h h ");
    const TemplateLayoutPtr c = customLayout("Search", 3, "h ");
    for (const TemplateLayoutPtr &layout : {a, b, c})
        ASSERT_TRUE(index.saveCustomTemplateLayout(layout));
    // Fixes the load order as a, b, c, so that the insert refused below is the last one and there
    // is earlier work to roll back.
    setModificationTimesInOrder({customFile(a), customFile(b), customFile(c)});
    DBLibraryWrapper loaded;
    loaded.updateWithLibraryWithNames({"Search"}, true);
    ASSERT_EQ(loaded.customTemplateCount(), 3);

    // Clearing removes rows and objects but leaves the table in place, which the trigger created
    // next depends on.
    loaded.clearInmemoryDatabaseAndStoredObjects();
    EXPECT_EQ(loaded.customTemplateCount(), 0);
    EXPECT_TRUE(loaded.customTemplates().isEmpty());

    // The third insert fails: the first two go back with it.
    ASSERT_TRUE(loaded.updateInmemoryDatabaseWithRequest(UpdateRequest{
        QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON custom_templates WHEN "
                       "NEW.unique_key = '%1' BEGIN SELECT RAISE(ABORT, 'refused'); END")
            .arg(c->uniqueKey()),
        {}}));
    LogCapture log;
    loaded.readCustomTemplatesFromFolder(customFolder());
    // Without a rollback two rows would remain. The list must be emptied as well, because leftover
    // objects would shift the positions that later row ids refer to.
    EXPECT_EQ(loaded.customTemplateCount(), 0);
    EXPECT_TRUE(loaded.customTemplates().isEmpty());
    EXPECT_TRUE(log.contains("Folvara could not load custom templates!"));
    // The text raised by the trigger must reach the log, so the cause of a failed load can be
    // found there.
    EXPECT_TRUE(log.contains("refused"));

    ASSERT_TRUE(loaded.updateInmemoryDatabaseWithRequest(UpdateRequest{"DROP TRIGGER refuse", {}}));
    loaded.readCustomTemplatesFromFolder(customFolder());
    const QList<QVariantMap> rows = customRows(loaded);
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows.at(0).value("id").toLongLong(), 1) << "the rolled-back ids are given again";
    EXPECT_EQ(customKeysOf(loaded.customTemplates()),
              (QStringList{a->uniqueKey(), b->uniqueKey(), c->uniqueKey()}));
    // Loading the same folder again adds nothing: its keys are already there.
    loaded.readCustomTemplatesFromFolder(customFolder());
    // The keys decide what is new, so a second load neither doubles the rows nor appends objects
    // without a row.
    EXPECT_EQ(loaded.customTemplateCount(), 3);
    EXPECT_EQ(loaded.customTemplates().size(), 3);
}

TEST_F(DBLibraryWrapperCustomTemplatesTest, LookupsByKeyAreExact)
{
    const TemplateLayoutPtr underscore = customLayout("Search", 1, "h h ");
    underscore->setUniqueKey("Search_a---k1");
    const TemplateLayoutPtr letter = customLayout("Search", 2, "h h ");
    letter->setUniqueKey("SearchXa---k1");
    // Saved alone first, so a pattern match would have only this wrong row to return. In SQL LIKE,
    // "_" matches one arbitrary character, "%" matches a run of them, and SQLite ignores ASCII
    // case; the three lookups below would each succeed under LIKE and must fail here.
    ASSERT_TRUE(index.saveCustomTemplateLayout(letter));
    EXPECT_FALSE(index.readCustomTemplateWithUniqueKey("Search_a---k1"));
    EXPECT_FALSE(index.readCustomTemplateWithUniqueKey("searchxa---k1"));
    EXPECT_FALSE(index.readCustomTemplateWithUniqueKey("Search%"));
    ASSERT_TRUE(index.saveCustomTemplateLayout(underscore));
    EXPECT_EQ(index.readCustomTemplateWithUniqueKey("Search_a---k1"), underscore);
    EXPECT_EQ(index.readCustomTemplateWithUniqueKey("SearchXa---k1"), letter);

    // Updating the key with "_" changes only its own row and object.
    const TemplateLayoutPtr changed = customLayout("Search", 3, "h ");
    changed->setUniqueKey("Search_a---k1");
    ASSERT_TRUE(index.updateCustomTemplateLayout(changed));
    EXPECT_EQ(index.customTemplates(), (LayoutList{letter, changed}));
    // Row 1 is the template with the letter X. An update by pattern would have changed it along
    // with row 2.
    EXPECT_EQ(customRows(index).at(0).value("contents_expanded").toString(), "h h ");
}

TEST_F(DBLibraryWrapperCustomTemplatesTest, NotEnoughFreeSpaceRefusesTheSave)
{
    RecordingAlertService alerts;
    // Stands in for the real volume query and reports almost no free space. The replacement
    // applies to the whole process, so it has to be taken back before a later save can succeed.
    Utilities::setVolumeSizeQuery([](const QString &, FVError *) {
        return std::optional<std::pair<qint64, qint64>>(std::pair<qint64, qint64>{1000000000, 100});
    });
    const TemplateLayoutPtr layout = customLayout("Search", 1, "h h ");
    bool posted = false;
    QObject context;
    NotificationCenter::defaultCenter().addObserver(
        DBLibraryWrapper::kCustomTemplateWillSaveNotification, &context,
        [&](const Notification &) { posted = true; });
    // EXPECT and not ASSERT: the test must go on to the line that restores the query even if this
    // check fails.
    EXPECT_FALSE(index.saveCustomTemplateLayout(layout));
    Utilities::setVolumeSizeQuery({});
    // Runs pending events before the alerts are counted, so one that was queued is counted too.
    QCoreApplication::processEvents();
    // The space check comes before the first notification, so observers never hear of a save that
    // does not start.
    EXPECT_FALSE(posted);
    EXPECT_EQ(index.customTemplateCount(), 0);
    EXPECT_FALSE(QFileInfo::exists(customFile(layout)));
    EXPECT_EQ(alerts.alerts.size(), 1);

    // An update that cannot be written changes nothing and keeps the old file.
    ASSERT_TRUE(index.saveCustomTemplateLayout(layout));
    QFile file(customFile(layout));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();
    Utilities::setVolumeSizeQuery([](const QString &, FVError *) {
        return std::optional<std::pair<qint64, qint64>>(std::pair<qint64, qint64>{1000000000, 100});
    });
    const TemplateLayoutPtr changed = customLayout("Search", 1, "h ");
    EXPECT_FALSE(index.updateCustomTemplateLayout(changed));
    Utilities::setVolumeSizeQuery({});
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The old file must be intact byte for byte, so the update may not truncate it before knowing
    // that the new contents fit. Row and list keep the old template as well.
    EXPECT_EQ(file.readAll(), before);
    EXPECT_EQ(index.customTemplates(), (LayoutList{layout}));
    EXPECT_EQ(customRows(index).at(0).value("contents_expanded").toString(), "h h ");
}

TEST(DBLibraryWrapperCustomTemplateRulesTest, ThreeToTwoRatioOfEveryFrame)
{
    struct Case
    {
        QList<QRectF> frames;
        bool expected;
    };
    // The ratio is long side to short side, so 200 by 300 passes like 300 by 200. The limit lies
    // between 300 / 210 = 1.43, which is 0.07 off and accepted, and 300 / 216 = 1.39, which is
    // 0.11 off and refused. One square frame spoils the whole layout, a zero height must not be
    // divided by, and a layout without frames gives false.
    const Case cases[] = {
        {{{0, 0, 300, 200}, {0, 0, 200, 300}}, true},
        {{{0, 0, 300, 210}}, true},  // 1.43, 0.07 from 1.5
        {{{0, 0, 300, 216}}, false}, // 1.39
        {{{0, 0, 300, 200}, {0, 0, 300, 300}}, false},
        {{{0, 0, 300, 0}}, false},
        {{}, false},
    };
    for (const Case &c : cases) {
        TemplateLayout layout;
        for (const QRectF &rect : c.frames) {
            auto frame = std::make_shared<LayoutFrame>();
            frame->setFrame(rect);
            layout.arrayFrames().append(frame);
        }
        EXPECT_EQ(DBLibraryWrapper::isAllFramesHas3To2RatioInTemplateLayout(layout), c.expected)
            << c.frames.size();
    }
}

TEST(DBLibraryWrapperCustomTemplateRulesTest, CustomListsGoInFront)
{
    const auto a = std::make_shared<TemplateLayout>();
    const auto b = std::make_shared<TemplateLayout>();
    const auto c = std::make_shared<TemplateLayout>();
    // Two empty lists give no list, the same as two absent ones, so callers need to test for a
    // missing result only.
    EXPECT_FALSE(DBLibraryWrapper::addCustomTemplates(LayoutList(), LayoutList()));
    EXPECT_FALSE(DBLibraryWrapper::addCustomTemplates(OptionalLayoutList(), OptionalLayoutList()));
    EXPECT_EQ(DBLibraryWrapper::addCustomTemplates(LayoutList{c}, LayoutList{a, b}),
              (LayoutList{c, a, b}));
    // Absent custom templates leave the library's list as it is.
    EXPECT_EQ(DBLibraryWrapper::addCustomTemplates(OptionalLayoutList(), LayoutList{a}),
              (LayoutList{a}));
}

TEST_F(DBLibraryWrapperCustomTemplatesTest, TemplatesOfUnusableGeometryAreNeitherSavedNorLoaded)
{
    const double nan = std::nan("");
    const struct
    {
        const char *name;
        // Damages one property of an otherwise valid layout, so the refusal can be put down to
        // that property.
        std::function<void(TemplateLayout &)> spoil;
    } cases[] = {
        {"frame of 1e308",
         [](TemplateLayout &l) { l.arrayFrames().first()->setFrame({1e308, 1e308, 1e308, 1e308}); }},
        {"NaN frame", [nan](TemplateLayout &l) { l.arrayFrames().first()->setFrame({nan, 0, 10, 10}); }},
        {"zero width", [](TemplateLayout &l) { l.setSpreadSize({0, 1024}); }},
        {"negative million-unit frame",
         [](TemplateLayout &l) { l.arrayFrames().first()->setFrame({-1e6, -1e6, 10, 10}); }},
    };
    // Incremented before use, so the spoiled layouts get numbers 11 to 14 and cannot share a key
    // with the good one, number 1.
    int number = 10;
    int written = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const TemplateLayoutPtr layout = customLayout("Search", ++number, "h h ");
        c.spoil(*layout);
        // A new capture for each case, so a message from an earlier case cannot satisfy the check.
        LogCapture log;
        EXPECT_FALSE(index.saveCustomTemplateLayout(layout));
        EXPECT_FALSE(QFileInfo::exists(customFile(layout)));
        EXPECT_TRUE(log.contains(QStringLiteral("did not save custom template")));
        // A file written by something else is not loaded (JSON cannot hold every case).
        if (writeDocument(customFolder() + QStringLiteral("/%1.json").arg(number), *layout))
            ++written;
    }
    // NaN has no form in JSON, so not every case needs to reach the disk. At least two must,
    // otherwise the load below would have nothing to reject and would prove nothing.
    EXPECT_GE(written, 2);
    const TemplateLayoutPtr good = customLayout("Search", 1, "h ");
    ASSERT_TRUE(index.saveCustomTemplateLayout(good));

    LogCapture log;
    DBLibraryWrapper loaded;
    loaded.updateWithLibraryWithNames({"Search"}, true);
    // Only the valid template comes back, which also shows that bad files beside it do not make
    // the whole load fail.
    EXPECT_EQ(customKeysOf(loaded.customTemplates()), QStringList{good->uniqueKey()});
    EXPECT_TRUE(log.contains(QStringLiteral("was left out")));
}
