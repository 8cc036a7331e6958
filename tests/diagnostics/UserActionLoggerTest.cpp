/*
 * Runs UserActionLogger against a temporary folder, private defaults and a clock the tests set by
 * hand, so times, file names and saved bytes can be checked exactly. An action passes through two
 * stages: logging it appends a record to the queue, and starting or ending the returned UserAction
 * enters it in the table of performed actions. The first tests check these stages, the tag
 * matching and the timing in memory. The later ones save, build a second logger over the same
 * folder and defaults, and look at what was reloaded, rolled over or removed.
 */
#include "DiagnosticsTestSupport.h"

#include <diagnostics/UserActionLogger.h>
#include <foundation/BuiltInPasswords.h>
#include <foundation/EncryptedContainer.h>
#include <platform/UserDefaults.h>

#include <TestFiles.h>

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

namespace {

} // namespace

class UserActionLoggerTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

    // Builds a logger over the fixture's folder, defaults and clock. Calling it again in the same
    // test acts as a restart, because the folder and the defaults keep what the previous logger
    // stored. Just two names are registered here, so a test that logs any other name gets a null
    // action.
    std::unique_ptr<UserActionLogger> makeLogger()
    {
        UserActionLogger::Environment environment;
        environment.userDataFolder = m_dir.filePath(QStringLiteral("User Data"));
        // The lambda captures the fixture and reads `clock` at the time of each call, so a test
        // can move time forward after the logger is built.
        environment.now = [this] { return clock; };
        environment.defaults = &defaults;
        environment.saveIntervalMilliseconds = 0;
        auto logger = std::make_unique<UserActionLogger>(std::move(environment));
        logger->registerActionWithName(QStringLiteral("SpreadSelected"));
        logger->registerActionWithName(QStringLiteral("NextTemplateClicked"));
        return logger;
    }
    QString logFilePath(const UserActionLogger &logger) const
    {
        return QDir(logger.pathToLoggedData()).filePath(logger.activeLogFileName());
    }
    /// The saved log, decrypted.
    QByteArray savedLog(const QString &path) const
    {
        // A log that cannot be decrypted becomes an empty array here, so the test fails on its
        // comparison instead of on an exception from an empty optional.
        const std::optional<QByteArray> plain = EncryptedContainer::dataFromContainer(
            readFile(path), BuiltInPasswords::password(PasswordRole::Log));
        return plain.value_or(QByteArray());
    }

    // Declared before `defaults`, whose initializer asks this folder for the path of the settings
    // file. Members are initialized in the order of their declaration.
    QTemporaryDir m_dir;
    UserDefaults defaults{m_dir.filePath(QStringLiteral("settings.plist"))};
    // The half second is exact in binary, so it can be compared as text after it has gone through
    // a JSON file.
    double clock = 800'000'000.5;
};

namespace {

// Optional because the logger takes tags as an optional list, where std::nullopt stands for no
// tags.
const std::optional<QStringList> kSpreadBar = QStringList{QStringLiteral("area:SpreadBar")};

} // namespace

// Separates logging from performing: the name counts as performed once the action has been
// started, not when it is logged.
TEST_F(UserActionLoggerTest, OnlyRegisteredNamesAreRecordedAndEndingEntersTheTable)
{
    auto logger = makeLogger();
    EXPECT_EQ(logger->logInstantAction(QStringLiteral("Unknown"), kSpreadBar, std::nullopt),
              nullptr);
    EXPECT_TRUE(logger->recordedActionsQueue().isEmpty());
    EXPECT_FALSE(logger->actionWasPerformedBefore(QStringLiteral("Unknown")));

    std::unique_ptr<UserAction> action =
        logger->logInstantAction(QStringLiteral("SpreadSelected"), kSpreadBar, QStringLiteral("H"));
    ASSERT_NE(action, nullptr);
    EXPECT_FALSE(logger->actionWasPerformedBefore(QStringLiteral("SpreadSelected")));
    action->startInstantAction();
    EXPECT_TRUE(action->actionWasPerformed());
    EXPECT_TRUE(logger->actionWasPerformedBefore(QStringLiteral("SpreadSelected")));
    // Starts as the opposite of the expected answer, so the check also proves that the logger
    // wrote to it.
    bool shortcut = false;
    EXPECT_EQ(logger->countOfActionCalls(QStringLiteral("SpreadSelected"), kSpreadBar, &shortcut), 1);
    EXPECT_TRUE(shortcut);

    // The record is taken at logging: zero times, not performed.
    const QVariantMap record = logger->recordedActionsQueue().first().toMap();
    EXPECT_EQ(record.value(QStringLiteral("name")).toString(), QStringLiteral("SpreadSelected"));
    EXPECT_EQ(record.value(QStringLiteral("tags")).toStringList(), *kSpreadBar);
    EXPECT_EQ(record.value(QStringLiteral("keyboardShortcut")).toString(), QStringLiteral("H"));
    EXPECT_EQ(record.value(QStringLiteral("endTime")).toLongLong(), 0);
    EXPECT_FALSE(record.value(QStringLiteral("actionWasPerformed")).toBool());
}

// Calls are counted per logging and not per start. The first pass logs and starts the action,
// which creates the entry. The second and third find it performed and skip the start, yet the
// count still reaches 3.
TEST_F(UserActionLoggerTest, EachLoggingUnderAMatchingTagSetCountsACall)
{
    auto logger = makeLogger();
    const QString name = QStringLiteral("NextTemplateClicked");
    for (int i = 0; i < 3; ++i) {
        std::unique_ptr<UserAction> action = logger->logInstantAction(name, kSpreadBar, std::nullopt);
        if (!logger->actionWasPerformedBefore(name))
            action->startInstantAction();
    }
    bool shortcut = true;
    EXPECT_EQ(logger->countOfActionCalls(name, kSpreadBar, &shortcut), 3);
    EXPECT_FALSE(shortcut);
    EXPECT_EQ(logger->recordedActionsQueue().size(), 3);

    // No entries: 0 and false.
    shortcut = true;
    EXPECT_EQ(logger->countOfActionCalls(QStringLiteral("SpreadSelected"), kSpreadBar, &shortcut), 0);
    EXPECT_FALSE(shortcut);
}

// Tags match as a whole set. The entry logged with "b", "a" is found by "a", "b", but neither by
// the subset "a" nor by the superset "a", "b", "c".
TEST_F(UserActionLoggerTest, TagSetsMatchWhateverTheirOrder)
{
    auto logger = makeLogger();
    const QString name = QStringLiteral("SpreadSelected");
    // The returned action is a temporary that dies at the end of this statement. The lookups below
    // therefore depend on what the logger itself keeps.
    logger->logInstantAction(name, QStringList{QStringLiteral("b"), QStringLiteral("a")},
                             std::nullopt)
        ->startInstantAction();
    // A second entry under the same name, without tags. Both std::nullopt and an empty list must
    // find this one and not the tagged one.
    logger->logInstantAction(name, std::nullopt, std::nullopt)->startInstantAction();
    struct Case
    {
        const char *what;
        std::optional<QStringList> tags;
        bool matches;
        // Read only when an entry is found, so its value in the non-matching cases has no effect.
        qint64 expectedEntryTags; // tags of the entry found
    };
    const Case cases[] = {
        {"a and b", QStringList{QStringLiteral("a"), QStringLiteral("b")}, true, 2},
        {"no tags", std::nullopt, true, 0},
        {"an empty list", QStringList{}, true, 0},
        {"only a", QStringList{QStringLiteral("a")}, false, 0},
        {"a, b and c", QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")},
         false, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const std::optional<QVariantMap> entry = logger->performedActionWithName(name, c.tags);
        EXPECT_EQ(entry.has_value(), c.matches);
        EXPECT_EQ(logger->actionWasPerformedBefore(name, c.tags), c.matches);
        if (entry) {
            EXPECT_EQ(entry->value(QStringLiteral("tags")).toStringList().size(),
                      c.expectedEntryTags);
        }
    }
}

// Entry times are relative to the origin set by resetTimeStartpoint(). With the origin at 1000, a
// start at 1010.25 is stored as 10.25 and an end at 1012.75 as 12.75, which gives a duration of
// 2.5 seconds.
TEST_F(UserActionLoggerTest, TimedActionsMeasureFromTheOrigin)
{
    auto logger = makeLogger();
    clock = 1000.0;
    logger->resetTimeStartpoint();
    EXPECT_EQ(logger->timeStartpoint(), 1000);
    std::unique_ptr<UserAction> action =
        logger->logDefiniteAction(QStringLiteral("SpreadSelected"), kSpreadBar, std::nullopt);
    clock = 1010.25;
    action->startAction();
    clock = 1012.75;
    action->endAction();
    EXPECT_DOUBLE_EQ(action->duration(), 2.5);
    const QVariantMap entry =
        logger->performedActionWithName(QStringLiteral("SpreadSelected"), kSpreadBar).value();
    EXPECT_DOUBLE_EQ(entry.value(QStringLiteral("startTime")).toDouble(), 10.25);
    EXPECT_DOUBLE_EQ(entry.value(QStringLiteral("endTime")).toDouble(), 12.75);
    // The dictionary form gives the duration in whole seconds: 2.5 reads back as 2.
    EXPECT_EQ(action->dictionaryRepresentation().value(QStringLiteral("duration")).toLongLong(), 2);

    // Elapsed time is now minus the entry's own origin and end.
    clock = 1100.0;
    // The entry ended at 1000 + 12.75 = 1012.75, so at 1100 the result is 87.25 seconds.
    EXPECT_DOUBLE_EQ(logger->timeIntervalSinceActionWasPerformed(QStringLiteral("SpreadSelected")),
                     1100.0 - 1012.75);
    EXPECT_DOUBLE_EQ(
        logger->timeIntervalSinceActionWasPerformed(QStringLiteral("SpreadSelected"), kSpreadBar),
        1100.0 - 1012.75);
    // The answers for a missing entry differ. A name never performed gives -1 when asked without
    // tags but 0 when asked with them, while a performed name under tags that do not match gives
    // -1. Callers cannot test for one value alone.
    EXPECT_EQ(logger->timeIntervalSinceActionWasPerformed(QStringLiteral("NextTemplateClicked")),
              -1.0);
    EXPECT_EQ(logger->timeIntervalSinceActionWasPerformed(QStringLiteral("NextTemplateClicked"),
                                                          kSpreadBar),
              0.0);
    EXPECT_EQ(logger->timeIntervalSinceActionWasPerformed(QStringLiteral("SpreadSelected"),
                                                          QStringList{QStringLiteral("x")}),
              -1.0);
}

TEST_F(UserActionLoggerTest, SavesWriteBothFilesRollOverAndARestartReloadsThem)
{
    auto logger = makeLogger();
    const QString firstFile = logger->activeLogFileName();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9a-f]{32}\\.dat$")).match(firstFile).hasMatch());
    EXPECT_EQ(defaults.stringForKey(QStringLiteral("ActiveLogFileName")), firstFile);
    logger->logInstantAction(QStringLiteral("SpreadSelected"), kSpreadBar, std::nullopt)
        ->startInstantAction();
    // The save has to come before the restart below: makeLogger() runs before the assignment
    // releases the old logger, so the new one reads the files while the old one still exists.
    logger->saveRecordedData();

    // A restart reads the encrypted log and the plain table.
    logger = makeLogger();
    EXPECT_EQ(logger->activeLogFileName(), firstFile);
    EXPECT_EQ(logger->recordedActionsQueue().size(), 1);
    EXPECT_TRUE(logger->actionWasPerformedBefore(QStringLiteral("SpreadSelected")));
    EXPECT_EQ(jqOutput(readFile(logger->pathToActionsData()), QStringLiteral(".SpreadSelected[0].callsCount")),
              QStringLiteral("1"));
    // The origin is not reset in this test, and the stored end time equals the full clock value.
    EXPECT_EQ(jqOutput(readFile(logger->pathToActionsData()), QStringLiteral(".SpreadSelected[0].endTime")),
              QStringLiteral("800000000.5"));

    // The reloaded record and these 1000 make 1001. The save writes all of them to the first file,
    // then the logger goes on with a new file name and an empty queue.
    for (int i = 0; i < 1000; ++i)
        logger->logInstantAction(QStringLiteral("NextTemplateClicked"), std::nullopt, std::nullopt);
    logger->saveRecordedData();
    // The logger already has its new name at this point, so the path is built from it and the name
    // is swapped back to the first one.
    EXPECT_EQ(jqOutput(savedLog(logFilePath(*logger).replace(logger->activeLogFileName(), firstFile)),
                       QStringLiteral("length")),
              QStringLiteral("1001"));
    const QString secondFile = logger->activeLogFileName();
    EXPECT_NE(secondFile, firstFile);
    EXPECT_TRUE(logger->recordedActionsQueue().isEmpty());

    logger->logInstantAction(QStringLiteral("SpreadSelected"), kSpreadBar, std::nullopt);
    logger->saveRecordedData();
    EXPECT_EQ(jqOutput(savedLog(logFilePath(*logger)), QStringLiteral("[.[].name]")),
              QStringLiteral("[\"SpreadSelected\"]"));
    // Saving into the second file must leave the first untouched, still with 1001 records.
    EXPECT_EQ(jqOutput(savedLog(QDir(logger->pathToLoggedData()).filePath(firstFile)),
                       QStringLiteral("length")),
              QStringLiteral("1001"));
}

// An array loads whether it is encrypted or plain, while any other content gives an empty queue.
// The cases share one folder and one set of defaults, so each overwrites the log file that the
// case before it used.
TEST_F(UserActionLoggerTest, StoredLogsOfEveryShapeLoadOrStartEmpty)
{
    struct Case
    {
        const char *what;
        QByteArray contents;
        bool encrypt;
        qsizetype expectedRecords;
    };
    // "x" is not a registered name but is still counted among the 2 loaded records: registration
    // limits what is logged, not what is loaded.
    const QByteArray records = R"([{"name":"SpreadSelected","durationType":0},{"name":"x"}])";
    const Case cases[] = {
        {"encrypted array", records, true, 2},
        {"plain array", records, false, 2},
        {"an object", R"({"name":"SpreadSelected"})", false, 0},
        {"no JSON", "garbage", false, 0},
        {"an encrypted object", R"({"a":1})", true, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        auto logger = makeLogger();
        const QString path = logFilePath(*logger);
        // The logger is destroyed before the file is planted, so nothing it does while closing can
        // replace these contents.
        logger.reset();
        const QByteArray bytes =
            c.encrypt ? EncryptedContainer::containerFromData(
                            c.contents, BuiltInPasswords::password(PasswordRole::Log))
                            .value()
                      : c.contents;
        ASSERT_TRUE(writeFile(path, bytes));
        logger = makeLogger();
        EXPECT_EQ(logger->recordedActionsQueue().size(), c.expectedRecords);
        EXPECT_EQ(logFilePath(*logger), path); // the stored name is kept
    }
}

// The defaults hold no active file name here, which makes this a first launch although the folder
// already has files. The planted table with its 5 calls must not count, and the save then writes
// an empty table.
TEST_F(UserActionLoggerTest, AFirstLaunchIgnoresAnOldTableAndOldLogFilesAreBounded)
{
    const QString userData = m_dir.filePath(QStringLiteral("User Data"));
    ASSERT_TRUE(writeFile(userData + QStringLiteral("/fvcurrentuser.dat"),
                          R"({"SpreadSelected":[{"callsCount":5}]})"));
    const QString cached = userData + QStringLiteral("/Cached/");
    // Five files more than the limit, named with 32 hexadecimal digits like the logger's own: i =
    // 10 gives 31 zeros and an "a". "notes.dat" does not fit that pattern and has to survive.
    for (int i = 0; i < UserActionLogger::kKeptOlderLogFiles + 5; ++i)
        ASSERT_TRUE(writeFile(cached + QStringLiteral("%1.dat").arg(i, 32, 16, QLatin1Char('0')),
                              "[]"));
    ASSERT_TRUE(writeFile(cached + QStringLiteral("notes.dat"), "mine"));

    auto logger = makeLogger();
    EXPECT_FALSE(logger->actionWasPerformedBefore(QStringLiteral("SpreadSelected")));
    logger->saveRecordedData();
    EXPECT_EQ(jqOutput(readFile(logger->pathToActionsData()), QStringLiteral(".")),
              QStringLiteral("{}"));
    const QStringList left = QDir(cached).entryList(QDir::Files);
    // The kept older files, the active one and the file of another naming.
    EXPECT_EQ(left.size(), UserActionLogger::kKeptOlderLogFiles + 2);
    EXPECT_TRUE(left.contains(QStringLiteral("notes.dat")));
    EXPECT_TRUE(left.contains(logger->activeLogFileName()));
}
