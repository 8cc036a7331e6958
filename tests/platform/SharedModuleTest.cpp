// Libraries opened at run time: where the program's modules are looked for, that every way of
// failing comes back as a message naming the library, never as a crash, and that a library the
// program requires ends it with that message.
#include <platform/SharedModule.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sqlite3.h>

TEST(SharedModuleTest, ModulesLieInLibBesideTheExecutablesFolder)
{
    // The link in /proc leads to the running binary itself, so the expected path depends neither
    // on the current folder nor on how the program was called.
    const QString executableFolder =
        QFileInfo(QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath()).absolutePath();
    // An executable in /x/bin gives /x/lib/folvara; cleanPath resolves the ".." as text, without
    // looking at the disk.
    const QString expected = QDir::cleanPath(executableFolder + QStringLiteral("/../lib/folvara"));
    EXPECT_EQ(SharedModule::moduleFolder(), expected);
    // Not the current folder, whatever it is.
    const QString previous = QDir::currentPath();
    QTemporaryDir elsewhere;
    ASSERT_TRUE(QDir::setCurrent(elsewhere.path()));
    EXPECT_EQ(SharedModule::moduleFolder(), expected);
    // The current folder belongs to the whole process, and the temporary one is removed at the end
    // of this test, so later tests must not be left in it.
    QDir::setCurrent(previous);
}

TEST(SharedModuleTest, FailuresNameTheLibraryAndTheReason)
{
    QTemporaryDir folder;
    const QString junk = folder.filePath(QStringLiteral("libjunk.so.1"));
    QFile file(junk);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The file exists but is no library, so loading gets as far as its contents and fails
    // differently from a missing file. Closing it makes sure the bytes are written before the
    // loader looks.
    file.write("not a shared library");
    file.close();

    QString error;
    // Only the end of the message is compared, because the part before /lib depends on where the
    // tests were built.
    EXPECT_EQ(SharedModule::openModule(QStringLiteral("folvara_no_such_module"), &error), nullptr);
    EXPECT_TRUE(error.endsWith(QStringLiteral(
        "/lib/folvara/libfolvara_no_such_module.so could not be loaded: there is no such file")))
        << error.toStdString();
    // Asking for a module's entry tells the same.
    QString entryError;
    EXPECT_EQ(
        SharedModule::moduleEntry(QStringLiteral("folvara_no_such_module"), "entry", &entryError),
        nullptr);
    EXPECT_EQ(entryError, error);

    struct Case
    {
        QByteArray soname;
        QString fragment;
    };
    const Case cases[] = {
        {"libfolvara-no-such-library.so.7",
         QStringLiteral("libfolvara-no-such-library.so.7 could not be loaded: ")},
        {QFile::encodeName(junk), junk + QStringLiteral(" could not be loaded: ")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.soname.constData());
        // Emptied each time, so the message must come from this attempt.
        error.clear();
        EXPECT_EQ(SharedModule::openSystemLibrary(c.soname.constData(), &error), nullptr);
        EXPECT_TRUE(error.startsWith(c.fragment)) << error.toStdString();
        // The loader's own reason follows.
        EXPECT_GT(error.size(), c.fragment.size());
    }

    error.clear();
    // To dlsym in glibc a null handle means a search through everything already loaded, which
    // could well find this function; resolve has to refuse it instead.
    EXPECT_EQ(SharedModule::resolve(nullptr, "zlibVersion", &error), nullptr);
    EXPECT_TRUE(error.contains(QStringLiteral("not loaded"))) << error.toStdString();
}

TEST(SharedModuleTest, SymbolsOfAnOpenedLibraryAreFoundAndMissingOnesNamed)
{
    QString error;
    void *zlib = SharedModule::openSystemLibrary("libz.so.1", &error);
    ASSERT_NE(zlib, nullptr) << error.toStdString();
    using Version = const char *(*)();
    // Nothing checks the cast: the type has to match the library's real signature, or the call is
    // undefined.
    const auto version =
        reinterpret_cast<Version>(SharedModule::resolve(zlib, "zlibVersion", &error));
    ASSERT_NE(version, nullptr) << error.toStdString();
    EXPECT_EQ(QByteArray(version()).left(2), QByteArray("1."));
    EXPECT_EQ(SharedModule::resolve(zlib, "folvaraNoSuchFunction", &error), nullptr);
    EXPECT_TRUE(error.startsWith(QStringLiteral("folvaraNoSuchFunction is missing: ")))
        << error.toStdString();

    // Into a typed slot: set when found, null and named when missing.
    Version typed = nullptr;
    EXPECT_TRUE(SharedModule::resolveFunction(zlib, "zlibVersion", typed, &error));
    EXPECT_EQ(typed, version);
    error.clear();
    // The slot still holds the function found above, so the null afterwards shows that a failed
    // lookup clears it and does not leave the old pointer.
    EXPECT_FALSE(SharedModule::resolveFunction(zlib, "folvaraNoSuchFunction", typed, &error));
    EXPECT_EQ(typed, nullptr);
    EXPECT_TRUE(error.startsWith(QStringLiteral("folvaraNoSuchFunction is missing: ")))
        << error.toStdString();
}

TEST(SharedModuleTest, RequiredFunctionsAreFoundAndAMissingOneEndsTheProgramSayingWhich)
{
    using Version = const char *(*)();
    const auto version =
        reinterpret_cast<Version>(SharedModule::requiredFunction("libz.so.1", "zlibVersion"));
    ASSERT_NE(version, nullptr);
    EXPECT_EQ(QByteArray(version()).left(2), QByteArray("1."));

    // In this style the child process runs the test program afresh up to the statement, which does
    // not depend on the state of threads at a fork.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The text is a pattern looked for in what the dying child writes to standard error, so the
    // message must be out before the program ends.
    EXPECT_DEATH(SharedModule::requiredFunction("libfolvara-no-such-library.so.7", "anything"),
                 "libfolvara-no-such-library.so.7 could not be loaded");
    EXPECT_DEATH(SharedModule::requiredFunction("libz.so.1", "folvaraNoSuchFunction"),
                 "folvaraNoSuchFunction is missing");
}

// The forwarding definitions reach the real library: SQLite's own answer comes back through
// one, and a variadic option reads back what was set.
TEST(SharedModuleTest, ForwardedLibraryFunctionsReachTheLibrary)
{
    sqlite3 *database = nullptr;
    ASSERT_EQ(sqlite3_open_v2(":memory:", &database, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    // Starts at a value the library does not report, so the 0 read below was written by SQLite
    // through the forwarded pointer.
    int state = -1;
    EXPECT_EQ(sqlite3_db_config(database, SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, &state), SQLITE_OK);
    EXPECT_EQ(state, 0);
    // A 0 switches triggers off, while -1 changes nothing and only reports the current setting.
    EXPECT_EQ(sqlite3_db_config(database, SQLITE_DBCONFIG_ENABLE_TRIGGER, -1, &state), SQLITE_OK);
    EXPECT_EQ(state, 0);
    // This option takes a string where the previous one took an int and a pointer, so the
    // forwarding has to suit both argument lists. SQLite keeps the pointer without copying, which
    // a literal outlives.
    EXPECT_EQ(sqlite3_db_config(database, SQLITE_DBCONFIG_MAINDBNAME, "first"), SQLITE_OK);
    sqlite3_stmt *statement = nullptr;
    // The first row of this list is the main database, so its name column gives back what was just
    // set.
    ASSERT_EQ(sqlite3_prepare_v2(database, "SELECT name FROM pragma_database_list", -1, &statement,
                                 nullptr),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_step(statement), SQLITE_ROW);
    // The text belongs to the statement and is gone once that is finalized, so it is compared
    // first.
    EXPECT_STREQ(reinterpret_cast<const char *>(sqlite3_column_text(statement, 0)), "first");
    sqlite3_finalize(statement);
    EXPECT_EQ(sqlite3_close_v2(database), SQLITE_OK);
}
