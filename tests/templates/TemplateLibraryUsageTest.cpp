/*
 * Exercises how a TemplateLibrary counts the projects that open it and use its templates, and how
 * it turns those counts into a whole-number popularity. Projects are recorded in a temporary store
 * in memory, savePopularity writes that store to an encrypted file, and a global update copies it
 * to the local store. Scoring combines the local and global stores, weighted by the number of
 * projects in the temporary one. The fixture names the library and reads its stores before a test
 * body runs, and the helpers write and read store files past the library's own state.
 */
#include <templates/TemplateLibrary.h>

#include <foundation/BuiltInPasswords.h>
#include <foundation/PathsManager.h>
#include <foundation/ProjectContext.h>
#include <foundation/Utilities+SystemQueries.h>

#include <RecordingAlertService.h>
#include "TestEnvironment.h"
#include "TestFiles.h"

#include <QCoreApplication>
#include <QUrl>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <atomic>
#include <thread>
#include <vector>

using nlohmann::json;

// Named: the tests below derive from its fixture (see cmake/FolvaraTarget.cmake).
namespace TemplateLibraryUsageTestLocal {

// An open project as the usage store reads it: its identifier and the layouts its spreads show.
class TestProject final : public ProjectContext
{
public:
    explicit TestProject(QString uuid, QStringList spreadLayoutKeys = {})
        : m_uuid(std::move(uuid))
        , m_spreadLayoutKeys(std::move(spreadLayoutKeys))
    {
    }
    QString projectUUID() const override { return m_uuid; }
    QStringList arrayLibrariesNames() const override { return {QStringLiteral("Classic")}; }
    QUrl fileURL() const override { return {}; }
    QString fullPathOnDisk() const override { return {}; }
    QObject *projectWindow() const override { return nullptr; }
    QStringList originalLayoutUniqueKeysOfCurrentSpreads() const override
    {
        return m_spreadLayoutKeys;
    }
    // Changes the spreads of a project that may already be recorded. The library asks the project
    // for its keys during a call, so the next call works with the new list.
    void setSpreadLayoutKeys(const QStringList &keys) { m_spreadLayoutKeys = keys; }

private:
    QString m_uuid;
    QStringList m_spreadLayoutKeys;
};

QString usagePassword()
{
    return BuiltInPasswords::password(PasswordRole::Usage);
}

// Creates the folder first, since a test may just have removed it. The return type has to be void
// because ASSERT_TRUE leaves with a plain return; that ends this helper only, so the calling test
// runs on after a failed write.
void writeStore(const QString &path, const json &store)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    const std::string text = store.dump();
    ASSERT_TRUE(TemplateLibrary::saveData(QByteArray::fromStdString(text), path, usagePassword()));
}

// Gives a null json when no data can be read, and a discarded one when the decrypted text is not
// JSON, as the last argument of parse turns exceptions off. In both cases a comparison with an
// expected store fails without ending the test.
json readStore(const QString &path)
{
    const std::optional<QByteArray> data = TemplateLibrary::readDataFromFile(path, usagePassword());
    if (!data)
        return {};
    return json::parse(data->toStdString(), nullptr, false);
}

json projectList(int count)
{
    // Starting from an array keeps a count of 0 an empty list; a default json would stay null.
    json projects = json::array();
    for (int i = 0; i < count; ++i)
        projects.push_back("P" + std::to_string(i));
    return projects;
}

class TemplateLibraryUsageTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The name is part of the store paths, so it has to be set before the read.
        library.setName(QStringLiteral("Classic"));
        library.readPopularity();
    }

    // Declared before the library, so it is constructed first and destroyed last.
    ScopedFolvaraHome home;
    TemplateLibrary library;
};

} // namespace TemplateLibraryUsageTestLocal

using namespace TemplateLibraryUsageTestLocal;

TEST_F(TemplateLibraryUsageTest, StorePaths)
{
    const QString folder = PathsManager::sharedManager().pathToPopularityFolder() + "/Classic/";
    EXPECT_EQ(library.localPopularityStoragePath(true), folder + "temporary_local_usage.dat");
    EXPECT_EQ(library.localPopularityStoragePath(false), folder + "local_usage.dat");
    EXPECT_EQ(library.globalPopularityStoragePath(), folder + "global_usage.dat");
    // With no files on disk both stores still have their keys, so recording and scoring start from
    // empty containers and not from null.
    EXPECT_EQ(library.localTemporaryPopularityDictionary(),
              json::parse(R"({"all_projects": [], "templates": {}})"));
    EXPECT_EQ(library.globalPopularityDictionary(), json::parse(R"({"templates": {}})"));
}

// Recording is idempotent per project identifier: P1 opens the library twice and uses the template
// twice, yet is listed once. A null project is ignored. The order P1, P2 matters as well, since
// JSON arrays compare element by element.
TEST_F(TemplateLibraryUsageTest, OpeningAndLayoutChangesAreRecordedOnce)
{
    TestProject first("P1");
    TestProject second("P2");
    library.libraryUsedInProject(&first);
    library.libraryUsedInProject(&first);
    library.libraryUsedInProject(&second);
    library.libraryUsedInProject(nullptr);
    EXPECT_TRUE(library.popularityDictionaryChanged());

    library.projectUsedTemplate(&first, "Classic---_1");
    library.projectUsedTemplate(&first, "Classic---_1");
    library.projectUsedTemplate(&second, "Classic---_1");
    EXPECT_EQ(library.localTemporaryPopularityDictionary(), json::parse(R"({
        "all_projects": ["P1", "P2"],
        "templates": {"Classic---_1": {"used_in_projects": ["P1", "P2"]}}})"));
}

// Removal depends on the project's current spreads and not on the call alone, so the spreads have
// to be up to date before a template is reported as unused.
TEST_F(TemplateLibraryUsageTest, UnusedTemplateStaysWhileAnotherSpreadShowsIt)
{
    TestProject project("P1");
    library.projectUsedTemplate(&project, "Classic---_1");

    // A second spread of the project still has the template: the project stays recorded.
    project.setSpreadLayoutKeys({"Classic---_9", "Classic---_1"});
    library.projectUnusedTemplate(&project, "Classic---_1");
    EXPECT_EQ(library.localTemporaryPopularityDictionary()["templates"]["Classic---_1"],
              json::parse(R"({"used_in_projects": ["P1"]})"));

    // No spread shows it any more: the project leaves the list, the entry stays.
    project.setSpreadLayoutKeys({"Classic---_9"});
    library.projectUnusedTemplate(&project, "Classic---_1");
    EXPECT_EQ(library.localTemporaryPopularityDictionary()["templates"]["Classic---_1"],
              json::parse(R"({"used_in_projects": []})"));
    // A key without an entry changes nothing.
    library.projectUnusedTemplate(&project, "Classic---_2");
    // Checked with contains because indexing a mutable json object creates the key it looks for.
    EXPECT_FALSE(
        library.localTemporaryPopularityDictionary()["templates"].contains("Classic---_2"));
}

TEST_F(TemplateLibraryUsageTest, PopularityFollowsTheFormula)
{
    // For n projects the weight is 0.175 * (1 + erfc((n - 5) / sqrt 6)). At n = 5, erfc(0) = 1
    // gives 0.35. At n = 0, erfc is about 1.996 and gives 0.5243. For large n it falls to 0 and
    // leaves 0.175, so local usage never loses its influence entirely.
    EXPECT_NEAR(TemplateLibrary::localUsageWeight(0), 0.52432, 1e-5);
    EXPECT_NEAR(TemplateLibrary::localUsageWeight(5), 0.35, 1e-7);
    EXPECT_NEAR(TemplateLibrary::localUsageWeight(1000), 0.175, 1e-7);

    struct Case
    {
        const char *name;
        int projectsOpened; // in the temporary store
        json localStore;    // std::nullptr_t: no file
        json globalStore;
        // (w * local + (1 - w) * global) * 100, cut to a whole number.
        qint64 popularity;
    };
    // The json library turns a braced list into an object when each element is a pair that starts
    // with a string. That is why the maps below carry an extra pair of braces.
    const json key = "Classic---_1";
    // Second case: five opened projects give w = 0.35, two users out of four local projects give
    // 0.5, so 0.35 * 0.5 + 0.65 * 0.2 = 0.305 and the result is 30. Third case: w = 0.5243 with
    // local 1 and global 0 gives 52. An empty project list must yield local 0 and no division by
    // zero.
    const QList<Case> cases = {
        {"no files", 0, nullptr, nullptr, 0},
        {"five projects, local 0.5, global 0.2", 5,
         json{{"all_projects", projectList(4)},
              {"templates", {{key, {{"used_in_projects", {"P0", "P1"}}}}}}},
         json{{"templates", {{key, {{"value", 0.2}}}}}}, 30},
        {"no projects, local 1, global 0", 0,
         json{{"all_projects", projectList(1)},
              {"templates", {{key, {{"used_in_projects", {"P0"}}}}}}},
         nullptr, 52},
        {"local store without projects gives local 0", 0,
         json{{"all_projects", json::array()},
              {"templates", {{key, {{"used_in_projects", {"P0", "P1"}}}}}}},
         nullptr, 0},
        {"damaged shapes read as empty", 3,
         json{{"all_projects", "P0"}, {"templates", {{key, "used"}}}},
         json{{"templates", {{key, {{"value", "high"}}}}}}, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts without files, so a store that is null in the table is really absent
        // from disk.
        QDir(PathsManager::sharedManager().pathToPopularityFolder()).removeRecursively();
        if (!c.localStore.is_null())
            writeStore(library.localPopularityStoragePath(false), c.localStore);
        if (!c.globalStore.is_null())
            writeStore(library.globalPopularityStoragePath(), c.globalStore);
        // The read replaces what the previous case left in memory. Without it the third case would
        // still count five projects and score 35 in place of 52.
        library.readPopularity();
        // Projects are opened after the read, which would otherwise drop them. Their number sets
        // the weight but leaves the local share alone, as that comes from the local store.
        for (int i = 0; i < c.projectsOpened; ++i) {
            TestProject project(QStringLiteral("Opened%1").arg(i));
            library.libraryUsedInProject(&project);
        }
        EXPECT_EQ(library.getPopularityForTemplate("Classic---_1"), c.popularity);
        EXPECT_EQ(library.getPopularityForTemplate("Classic---_unknown"), 0);
    }
}

TEST_F(TemplateLibraryUsageTest, SavedUsageIsReadBackAndDamagedFilesAreReplaced)
{
    // A temporary store that does not decrypt: the library starts empty.
    const QString temporaryPath = library.localPopularityStoragePath(true);
    QDir().mkpath(QFileInfo(temporaryPath).absolutePath());
    {
        // The inner block closes the file, and so flushes it, before the library reads it.
        QFile damaged(temporaryPath);
        ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
        damaged.write("not a container at all");
    }
    library.readPopularity();
    EXPECT_EQ(library.localTemporaryPopularityDictionary()["all_projects"], json::array());

    TestProject project("P1");
    library.libraryUsedInProject(&project);
    library.projectUsedTemplate(&project, "Classic---_4");
    // Replaces the damaged file and clears the changed flag.
    library.savePopularity();
    EXPECT_FALSE(library.popularityDictionaryChanged());
    const json saved = readStore(temporaryPath);
    EXPECT_EQ(saved, library.localTemporaryPopularityDictionary());
    EXPECT_FALSE(readFile(temporaryPath).contains("P1")) << "the store is encrypted";

    // A second library of the same name resolves to the same paths, so equality here proves the
    // trip through the file and not just the memory of the first one.
    TemplateLibrary reread;
    reread.setName("Classic");
    reread.readPopularity();
    EXPECT_EQ(reread.localTemporaryPopularityDictionary(), saved);
    // Nothing is unsaved after a read: a save writes nothing.
    const QByteArray before = readFile(temporaryPath);
    reread.savePopularity();
    EXPECT_EQ(readFile(temporaryPath), before);
}

TEST_F(TemplateLibraryUsageTest, RefusedWriteKeepsTheChangeAndTheOldFile)
{
    RecordingAlertService alerts;
    TestProject first("P1");
    library.libraryUsedInProject(&first);
    library.savePopularity();
    const QByteArray old = readFile(library.localPopularityStoragePath(true));
    // An empty result would make the later comparison with the old content meaningless.
    ASSERT_FALSE(old.isEmpty());

    // With this volume query in place the save is refused. The query is shared state outside the
    // fixture and has to be reset; only EXPECT checks lie in between, so a failed check still
    // reaches the reset.
    Utilities::setVolumeSizeQuery(
        [](const QString &, FVError *) -> std::optional<std::pair<qint64, qint64>> {
            return std::make_pair(qint64(1) << 40, qint64(1000));
        });
    TestProject second("P2");
    library.libraryUsedInProject(&second);
    library.savePopularity();
    library.savePopularity();
    // Lets anything posted to the event loop arrive before the alerts are counted. Two refused
    // saves in a row may raise one alert only.
    QCoreApplication::processEvents();
    EXPECT_TRUE(library.popularityDictionaryChanged());
    EXPECT_EQ(readFile(library.localPopularityStoragePath(true)), old);
    EXPECT_EQ(alerts.alerts.size(), 1);

    Utilities::setVolumeSizeQuery({});
    // The retry succeeds without recording P2 again, because the refused saves left the change in
    // memory and the flag set.
    library.savePopularity();
    EXPECT_FALSE(library.popularityDictionaryChanged());
    EXPECT_EQ(readStore(library.localPopularityStoragePath(true))["all_projects"],
              json::parse(R"(["P1", "P2"])"));
}

TEST_F(TemplateLibraryUsageTest, GlobalUsageUpdateCopiesTheTemporaryStore)
{
    TestProject project("P1");
    library.libraryUsedInProject(&project);
    library.projectUsedTemplate(&project, "Classic---_1");
    // The test makes no save of its own before this call. The argument becomes the new global
    // store, while the temporary store is what ends up in the local one.
    library.updatePopularityWithGlobalTemplaesUsage(
        json::parse(R"({"templates": {"Classic---_1": {"value": 0.5}}})"));

    EXPECT_EQ(readFile(library.localPopularityStoragePath(false)),
              readFile(library.localPopularityStoragePath(true)));
    EXPECT_DOUBLE_EQ(library.globalTemplatePopularity("Classic---_1"), 0.5);
    // One project lists the template and one project is recorded, so the share is 1 / 1.
    EXPECT_DOUBLE_EQ(library.localTemplatePopularity("Classic---_1"), 1.0);
    // One project: w = 0.175 * (1 + erfc(-4 / sqrt 6)), popularity (w + 0.5 (1 - w)) * 100.
    const double w = TemplateLibrary::localUsageWeight(1);
    // Here w is about 0.5213, which gives 0.5213 + 0.2393 = 0.7607 and a popularity of 76.
    EXPECT_EQ(library.getPopularityForTemplate("Classic---_1"), qint64((w + 0.5 * (1 - w)) * 100));

    // An absent global store removes the file as well as the values in memory.
    library.updatePopularityWithGlobalTemplaesUsage(std::nullopt);
    EXPECT_FALSE(QFileInfo::exists(library.globalPopularityStoragePath()));
    EXPECT_DOUBLE_EQ(library.globalTemplatePopularity("Classic---_1"), 0.0);
}

TEST_F(TemplateLibraryUsageTest, RecordingFromSeveralThreadsWhileSaving)
{
    // The opening work of projects records on its queue while the main thread saves.
    constexpr int kThreads = 4;
    constexpr int kProjectsPerThread = 150;
    std::atomic<bool> done{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // Captures t by value, since the loop variable changes while the thread runs. Each thread
        // builds its own projects, so the library is the only object they share.
        threads.emplace_back([this, t] {
            for (int i = 0; i < kProjectsPerThread; ++i) {
                TestProject project(QStringLiteral("T%1-%2").arg(t).arg(i));
                library.libraryUsedInProject(&project);
                library.projectUsedTemplate(&project, QStringLiteral("Classic---_%1").arg(i % 7));
            }
        });
    }
    // Joining happens on a separate thread so that the main thread can go on saving until the last
    // recorder has ended.
    std::thread waiter([&] {
        for (std::thread &thread : threads)
            thread.join();
        done = true;
    });
    while (!done) {
        library.savePopularity();
        library.getPopularityForTemplate("Classic---_1");
    }
    // Destroying a thread that is still joinable would terminate the process.
    waiter.join();
    // Picks up what was recorded after the last save of the loop.
    library.savePopularity();

    const json store = library.localTemporaryPopularityDictionary();
    // 4 * 150 = 600 distinct identifiers; a smaller number means a lost update.
    EXPECT_EQ(store["all_projects"].size(), size_t(kThreads * kProjectsPerThread));
    size_t uses = 0;
    // Every project uses one of seven templates, so the lists add up to 600 again: three keys with
    // 88 projects and four with 84.
    for (const auto &entry : store["templates"].items())
        uses += entry.value()["used_in_projects"].size();
    EXPECT_EQ(uses, size_t(kThreads * kProjectsPerThread));
    EXPECT_EQ(readStore(library.localPopularityStoragePath(true)), store);
}
