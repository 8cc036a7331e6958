/*
 * Checks the settings store against real property list files in a temporary home folder. Most
 * tests write through one UserDefaults object and read the result through a second one on the same
 * path, which proves that a value came from the file and not from memory. Values reach the file in
 * three ways: an explicit synchronize, destruction of the store, or a delayed automatic save. The
 * remaining tests cover registered fallbacks, damaged input, type conversion, use from several
 * threads and the shared store that follows the settings folder.
 */
#include <platform/AppLocations.h>
#include <platform/FVError.h>
#include <platform/UserDefaults.h>

#include <QDateTime>
#include <QFile>
#include <QTimeZone>

#include <TestEnvironment.h>
#include <TestFiles.h>

#include <gtest/gtest.h>

#include <limits>
#include <thread>
#include <vector>

namespace {

} // namespace

// The samples are chosen for what a text format easily loses: markup characters and non-ASCII
// letters, the largest 64-bit integer, which a double cannot hold exactly, a fraction without an
// exact binary form, and bytes that include a zero, hence the explicit length of 2.
TEST(UserDefaultsTest, ValuesPersistAcrossInstances)
{
    ScopedFolvaraHome home;
    const QString path = home.filePath(QStringLiteral("config/test.plist"));
    const QVariantMap values{
        {QStringLiteral("text"), QStringLiteral("Größe <&> 写真")},
        {QStringLiteral("flag"), true},
        {QStringLiteral("max"), std::numeric_limits<qint64>::max()},
        {QStringLiteral("negative"), qint64(-42)},
        {QStringLiteral("real"), 0.1},
        {QStringLiteral("bytes"), QByteArray("\x00\xff", 2)},
        {QStringLiteral("date"), QDateTime(QDate(2023, 5, 1), QTime(8, 0, 1), QTimeZone::utc())},
        {QStringLiteral("list"), QVariantList{QStringLiteral("a"), qint64(1), QVariantList{}}},
        {QStringLiteral("map"),
         QVariantMap{{QStringLiteral("albumName"), QStringLiteral("Wedding")}}},
    };
    {
        UserDefaults defaults(path);
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            defaults.setValue(it.key(), it.value());
        // Setting a value changes only the memory copy; the flag stays up until synchronize has
        // succeeded.
        EXPECT_TRUE(defaults.hasUnsavedChanges());
        FVError error;
        ASSERT_TRUE(defaults.synchronize(&error)) << error.message.toStdString();
        EXPECT_FALSE(defaults.hasUnsavedChanges());
    }
    EXPECT_TRUE(readFile(path).startsWith("<?xml"));
    // A second store on the same path has nothing but the file to go by.
    UserDefaults reread(path);
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        EXPECT_EQ(reread.value(it.key()), it.value()) << it.key().toStdString();
    // Equal sizes show that the file gained no keys beyond those that were set.
    EXPECT_EQ(reread.storedValues().size(), values.size());
}

// No synchronize is called here. The end of the inner scope destroys the store, and that alone has
// to write the file.
TEST(UserDefaultsTest, UnsavedChangesAreWrittenOnDestruction)
{
    ScopedFolvaraHome home;
    const QString path = home.filePath(QStringLiteral("prefs.plist"));
    {
        UserDefaults defaults(path);
        defaults.setInteger(QStringLiteral("zoomLevel"), 3);
    }
    EXPECT_EQ(UserDefaults(path).integerForKey(QStringLiteral("zoomLevel")), 3);
}

TEST(UserDefaultsTest, RegisteredDefaultsAreNeverWritten)
{
    ScopedFolvaraHome home;
    const QString path = home.filePath(QStringLiteral("prefs.plist"));
    {
        UserDefaults defaults(path);
        // Registered values are a fallback below the stored ones. The quality reads 0.8 from the
        // fallback, 0.5 once stored, and 0.8 again after the stored value is removed.
        defaults.registerDefaults({{QStringLiteral("shouldSendCRSentryData"), false},
                                   {QStringLiteral("JPEGOutputQuality"), 0.8}});
        EXPECT_EQ(defaults.value(QStringLiteral("JPEGOutputQuality")).toDouble(), 0.8);
        EXPECT_FALSE(defaults.hasStoredValue(QStringLiteral("JPEGOutputQuality")));
        defaults.setDouble(QStringLiteral("JPEGOutputQuality"), 0.5);
        EXPECT_EQ(defaults.doubleForKey(QStringLiteral("JPEGOutputQuality")), 0.5);
        defaults.removeValue(QStringLiteral("JPEGOutputQuality"));
        EXPECT_EQ(defaults.doubleForKey(QStringLiteral("JPEGOutputQuality")), 0.8);
        defaults.setBool(QStringLiteral("horizontalScrolling"), true);
        // Counts both layers: two registered keys and the one stored key.
        EXPECT_EQ(defaults.dictionaryRepresentation().size(), 3);
        ASSERT_TRUE(defaults.synchronize());
    }
    const QByteArray bytes = readFile(path);
    EXPECT_TRUE(bytes.contains("horizontalScrolling"));
    EXPECT_FALSE(bytes.contains("shouldSendCRSentryData"));
    EXPECT_FALSE(bytes.contains("JPEGOutputQuality"));
    UserDefaults reread(path);
    // The fallback belongs to the object it was registered on, so a new store on the same file
    // knows nothing of it.
    EXPECT_FALSE(reread.value(QStringLiteral("JPEGOutputQuality")).isValid());
}

// A file that cannot be read must not be lost just because the program started: it stays byte for
// byte as it was until a value is changed.
TEST(UserDefaultsTest, DamagedFileIsReadAsEmptyAndKeptUntilTheNextChange)
{
    struct Case
    {
        const char *name;
        QByteArray bytes;
    };
    // The cases fail at different depths: bytes that are no property list, XML that stops early, a
    // well-formed list whose root is an array, 5000 nested arrays, and a binary header of 8
    // characters followed by 3 bytes.
    const Case cases[] = {
        {"garbage", QByteArray("\x01\x02 not a plist")},
        {"truncated xml", QByteArray("<?xml version=\"1.0\"?><plist><dict><key>a</key>")},
        {"not a dictionary", QByteArray("<?xml version=\"1.0\"?><plist><array/></plist>")},
        {"nested too deep", QByteArray("<?xml version=\"1.0\"?><plist>")
                                + QByteArray("<array>").repeated(5000)
                                + QByteArray("</array>").repeated(5000) + "</plist>"},
        {"broken binary", QByteArray("bplist00\xd1\x01\x02", 11)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new home for each case, so that no file is carried over to the next one.
        ScopedFolvaraHome home;
        const QString path = home.filePath(QStringLiteral("prefs.plist"));
        ASSERT_TRUE(writeFile(path, c.bytes));
        // Has to exist before the store is built, because the message is logged by the time the
        // constructor returns.
        LogCapture log;
        UserDefaults defaults(path);
        EXPECT_TRUE(log.contains(QStringLiteral("damaged")));
        EXPECT_TRUE(defaults.storedValues().isEmpty());
        // Having nothing to save counts as success.
        EXPECT_TRUE(defaults.synchronize());
        EXPECT_EQ(readFile(path), c.bytes); // nothing changed, nothing written

        defaults.setValue(QStringLiteral("key"), QStringLiteral("value"));
        ASSERT_TRUE(defaults.synchronize());
        // After a change the damaged content is replaced by a file that reads normally.
        EXPECT_EQ(UserDefaults(path).stringForKey(QStringLiteral("key")), QStringLiteral("value"));
    }
}

// Each row stores one value and reads it through all four getters. Reals are cut and not rounded,
// so 3.75 gives the integer 3. "YES" is true as a flag but 0 as a number. Spaces around " 42 " are
// ignored for the number and kept in the text.
TEST(UserDefaultsTest, TypedGettersConvertLikeThePlatform)
{
    ScopedFolvaraHome home;
    UserDefaults defaults(home.filePath(QStringLiteral("prefs.plist")));
    struct Case
    {
        const char *name;
        QVariant value;
        bool flag;
        qint64 integer;
        double real;
        // Null where the value has no text form; the getter is then expected to give an empty
        // string.
        const char *text;
    };
    const Case cases[] = {
        {"true", true, true, 1, 1.0, "1"},
        {"integer", qint64(12), true, 12, 12.0, "12"},
        {"real", 3.75, true, 3, 3.75, "3.75"},
        {"zero", qint64(0), false, 0, 0.0, "0"},
        {"YES", QStringLiteral("YES"), true, 0, 0.0, "YES"},
        {"numeric text", QStringLiteral(" 42 "), true, 42, 42.0, " 42 "},
        {"real text", QStringLiteral("2.5"), true, 2, 2.5, "2.5"},
        {"other text", QStringLiteral("maybe"), false, 0, 0.0, "maybe"},
        {"list", QVariantList{1}, false, 0, 0.0, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        defaults.setValue(QStringLiteral("k"), c.value);
        EXPECT_EQ(defaults.boolForKey(QStringLiteral("k")), c.flag);
        EXPECT_EQ(defaults.integerForKey(QStringLiteral("k")), c.integer);
        EXPECT_EQ(defaults.doubleForKey(QStringLiteral("k")), c.real);
        EXPECT_EQ(defaults.stringForKey(QStringLiteral("k")),
                  c.text ? QString::fromUtf8(c.text) : QString());
    }
    defaults.setValue(QStringLiteral("names"),
                      QStringList{QStringLiteral("a"), QStringLiteral("b")});
    EXPECT_EQ(defaults.stringArrayForKey(QStringLiteral("names")),
              (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
    defaults.setValue(QStringLiteral("mixed"), QVariantList{QStringLiteral("a"), 1});
    // One element that is not a string makes the whole string list empty, while the plain array
    // getter still returns both elements.
    EXPECT_TRUE(defaults.stringArrayForKey(QStringLiteral("mixed")).isEmpty());
    EXPECT_EQ(defaults.arrayForKey(QStringLiteral("mixed")).size(), 2);
    EXPECT_TRUE(defaults.dictionaryForKey(QStringLiteral("mixed")).isEmpty());
    EXPECT_TRUE(defaults.dataForKey(QStringLiteral("mixed")).isNull());
}

TEST(UserDefaultsTest, KindsWithoutAFileFormAreRefused)
{
    ScopedFolvaraHome home;
    UserDefaults defaults(home.filePath(QStringLiteral("prefs.plist")));
    LogCapture log;
    // A point has no form in a property list, so the value is dropped when it is set, and the log
    // names the key.
    defaults.setValue(QStringLiteral("point"), QPointF(1, 2));
    EXPECT_FALSE(defaults.hasStoredValue(QStringLiteral("point")));
    EXPECT_TRUE(log.contains(QStringLiteral("point")));
    defaults.setValue(QStringLiteral("a"), 1);
    defaults.setValue(QStringLiteral("a"), QVariant()); // nil removes, as on the platform
    EXPECT_FALSE(defaults.hasStoredValue(QStringLiteral("a")));
}

TEST(UserDefaultsTest, StandardStoreLivesInTheSettingsFolderAndFollowsIt)
{
    // Kept outside the scope so that the address can be compared after the first home is gone.
    UserDefaults *standard = nullptr;
    {
        ScopedFolvaraHome home;
        standard = &UserDefaults::standardUserDefaults();
        EXPECT_EQ(standard->filePath(),
                  AppLocations::settingsDirectory() + QStringLiteral("/com.example.Folvara.plist"));
        standard->setValue(QStringLiteral("installedBuildID"), QStringLiteral("b1"));
        ASSERT_TRUE(standard->synchronize());
        EXPECT_TRUE(
            QFile::exists(home.filePath(QStringLiteral("config/com.example.Folvara.plist"))));
    }
    // The settings folder has now moved. The shared store keeps its address, so references to it
    // remain good, but it must read from the new place and forget the value set in the old one.
    ScopedFolvaraHome other;
    UserDefaults &again = UserDefaults::standardUserDefaults();
    EXPECT_EQ(&again, standard);
    EXPECT_FALSE(again.value(QStringLiteral("installedBuildID")).isValid());
    EXPECT_TRUE(again.filePath().startsWith(other.path()));
}

// Four threads write 200 keys each. The thread number is part of the key, so no write replaces
// another and exactly 800 values must survive.
TEST(UserDefaultsTest, ConcurrentUseKeepsEveryValue)
{
    ScopedFolvaraHome home;
    UserDefaults defaults(home.filePath(QStringLiteral("prefs.plist")));
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&defaults, t] {
            for (int i = 0; i < 200; ++i) {
                defaults.setInteger(QStringLiteral("t%1-%2").arg(t).arg(i), i);
                // Reads keys of the next thread while that one may be writing them; the last
                // thread wraps round to the first. The result does not matter, only that reads and
                // writes overlap.
                defaults.integerForKey(QStringLiteral("t%1-%2").arg((t + 1) % 4).arg(i));
                if (i % 50 == 0)
                    defaults.synchronize();
            }
        });
    }
    for (auto &thread : threads)
        thread.join();
    // The last save inside the loop happens at i = 150, so later values may still be waiting in
    // memory.
    ASSERT_TRUE(defaults.synchronize());
    UserDefaults reread(defaults.filePath());
    EXPECT_EQ(reread.storedValues().size(), 800);
    EXPECT_EQ(reread.integerForKey(QStringLiteral("t3-199")), 199);
}

TEST(UserDefaultsTest, ChangesReachTheFileSoonAfterwardsInOneWrite)
{
    ScopedFolvaraHome home;
    const QString path = home.filePath(QStringLiteral("prefs.plist"));
    UserDefaults defaults(path);
    defaults.setAutosaveDelay(std::chrono::milliseconds(200));
    // A burst, as dragging a slider gives: one write once it is over.
    for (int i = 0; i <= 100; ++i)
        defaults.setInteger(QStringLiteral("zoomLevel"), i);
    defaults.setBool(QStringLiteral("horizontalScrolling"), true);
    // Builds a new store on each call, since an existing one would not show what is in the file
    // now.
    const auto written = [&path] {
        // Another store reads the file as a program started after a crash would.
        UserDefaults reader(path);
        return reader.integerForKey(QStringLiteral("zoomLevel")) == 100
               && reader.boolForKey(QStringLiteral("horizontalScrolling"));
    };
    // Polls for about five seconds at most, but ends as soon as the values are there.
    for (int i = 0; i < 500 && !written(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(written());
    EXPECT_FALSE(defaults.hasUnsavedChanges());
    // 102 calls, 101 for the zoom level and one for the flag, must end in a single write.
    EXPECT_EQ(defaults.fileWriteCount(), 1);

    // A later change is written again; one that stores the same value is none.
    defaults.setInteger(QStringLiteral("zoomLevel"), 100);
    // Removing a stored key is a real change. It alone accounts for the second write, as the zoom
    // level was already 100.
    defaults.removeValue(QStringLiteral("horizontalScrolling"));
    for (int i = 0; i < 500 && defaults.fileWriteCount() < 2; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(defaults.fileWriteCount(), 2);
    EXPECT_FALSE(UserDefaults(path).hasStoredValue(QStringLiteral("horizontalScrolling")));
}

// A store built on a path has no automatic save unless a delay is set. The short sleep gives an
// unwanted write time to show itself.
TEST(UserDefaultsTest, WithoutADelayTheFileWaitsForSynchronize)
{
    ScopedFolvaraHome home;
    const QString path = home.filePath(QStringLiteral("prefs.plist"));
    UserDefaults defaults(path);
    defaults.setInteger(QStringLiteral("zoomLevel"), 3);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_TRUE(defaults.hasUnsavedChanges());
    ASSERT_TRUE(defaults.synchronize());
    EXPECT_EQ(UserDefaults(path).integerForKey(QStringLiteral("zoomLevel")), 3);
}

TEST(UserDefaultsTest, TheProgramsStoreWritesItselfSoon)
{
    ScopedFolvaraHome home;
    UserDefaults &store = UserDefaults::standardUserDefaults();
    // Unlike a store built on a path, the shared one starts with a save delay already set.
    EXPECT_EQ(store.autosaveDelay(), UserDefaults::kStandardAutosaveDelay);
    store.setValue(QStringLiteral("lastUsedTestValue"), QStringLiteral("kept"));
    const QString path = store.filePath();
    // Reads through a separate store, as the shared one would answer from memory.
    const auto written = [&path] {
        return UserDefaults(path).stringForKey(QStringLiteral("lastUsedTestValue"))
               == QLatin1String("kept");
    };
    for (int i = 0; i < 500 && !written(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(written());
}
