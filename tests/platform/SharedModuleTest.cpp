// Libraries opened at run time: where the program's modules are looked for, and that every
// way of failing comes back as a message naming the library, never as a crash.
#include <platform/SharedModule.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(SharedModuleTest, ModulesLieInLibBesideTheExecutablesFolder)
{
    const QString executableFolder =
        QFileInfo(QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath()).absolutePath();
    const QString expected = QDir::cleanPath(executableFolder + QStringLiteral("/../lib/folvara"));
    EXPECT_EQ(SharedModule::moduleFolder(), expected);
    // Not the current folder, whatever it is.
    const QString previous = QDir::currentPath();
    QTemporaryDir elsewhere;
    ASSERT_TRUE(QDir::setCurrent(elsewhere.path()));
    EXPECT_EQ(SharedModule::moduleFolder(), expected);
    QDir::setCurrent(previous);
}

TEST(SharedModuleTest, FailuresNameTheLibraryAndTheReason)
{
    QTemporaryDir folder;
    const QString junk = folder.filePath(QStringLiteral("libjunk.so.1"));
    QFile file(junk);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a shared library");
    file.close();

    QString error;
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
        error.clear();
        EXPECT_EQ(SharedModule::openSystemLibrary(c.soname.constData(), &error), nullptr);
        EXPECT_TRUE(error.startsWith(c.fragment)) << error.toStdString();
        // The loader's own reason follows.
        EXPECT_GT(error.size(), c.fragment.size());
    }

    error.clear();
    EXPECT_EQ(SharedModule::resolve(nullptr, "zlibVersion", &error), nullptr);
    EXPECT_TRUE(error.contains(QStringLiteral("not loaded"))) << error.toStdString();
}

TEST(SharedModuleTest, SymbolsOfAnOpenedLibraryAreFoundAndMissingOnesNamed)
{
    QString error;
    void *zlib = SharedModule::openSystemLibrary("libz.so.1", &error);
    ASSERT_NE(zlib, nullptr) << error.toStdString();
    using Version = const char *(*)();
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
    EXPECT_FALSE(SharedModule::resolveFunction(zlib, "folvaraNoSuchFunction", typed, &error));
    EXPECT_EQ(typed, nullptr);
    EXPECT_TRUE(error.startsWith(QStringLiteral("folvaraNoSuchFunction is missing: ")))
        << error.toStdString();
}
