// The zip packer over real folders, read back by unzip and zipinfo.
#include "ExportTestSupport.h"

#include <export/FVZip.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>
#include <unistd.h>

namespace {

// Makes the missing parent folders, then writes the whole file; the bytes reach the disk when the
// local QFile is destroyed. ASSERT_TRUE leaves just this helper, so after a failed open the
// calling test is marked as failed but runs on.
void writeZipTestFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// "-Z1" prints one bare entry name per line. The names are sorted because the order of packing is
// not under test, and an archive that unzip cannot read gives an empty list, which fails any
// comparison with expected names.
QStringList zipEntries(const QString &archive)
{
    QByteArray out;
    if (runProgram(QStringLiteral("unzip"), {QStringLiteral("-Z1"), archive}, &out) != 0)
        return {};
    QStringList entries = QString::fromUtf8(out).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    entries.sort();
    return entries;
}

// "-t" unpacks the entries in memory and compares their checksums, so this covers the data as well
// as the directory of the archive.
bool zipTestsClean(const QString &archive)
{
    return runProgram(QStringLiteral("unzip"), {QStringLiteral("-tq"), archive}) == 0;
}

/// zipinfo's line for each entry: "... stor 20210304.050608 name".
QString zipInfoLine(const QString &archive, const QString &entry)
{
    QByteArray out;
    runProgram(QStringLiteral("unzip"), {QStringLiteral("-Z"), QStringLiteral("-T"), archive}, &out);
    // The exit code is not looked at: if unzip fails or the entry is missing, the result is a null
    // string, and the callers' contains() checks then fail.
    for (const QString &line : QString::fromUtf8(out).split(QLatin1Char('\n'))) {
        // The space in front makes the whole name match: "a.jpg" does not find the line that ends
        // in "Package/a.jpg".
        if (line.endsWith(QLatin1Char(' ') + entry))
            return line;
    }
    return QString();
}

// What the callbacks saw during one packing run. Some start values differ from real results, so a
// callback that did not run can be told from one that reported zero.
struct ZipCallbackRecord
{
    int willCreate = 0;
    int didCreate = 0;
    int failures = 0;
    int32_t failureCode = 1;
    // -1 means no report yet, since 0 is a real result: the list variant reports a total of 0.
    int64_t total = -1;
    int64_t lastProcessed = 0;
    // When progress is reported for the file `removeAfter`, the file `removeWhat` is deleted. An
    // empty `removeAfter` turns this off.
    QString removeAfter;
    QString removeWhat;
};

// Captureless lambdas convert to plain function pointers, so they reach the record through
// `userData` alone. The caller's record must stay in place until the packing call has returned.
fvzipCallbacks recordingCallbacks(ZipCallbackRecord *record)
{
    fvzipCallbacks callbacks;
    callbacks.userData = record;
    callbacks.willCreateArchive = [](const char *, int64_t, int64_t total, void *user) {
        auto *r = static_cast<ZipCallbackRecord *>(user);
        ++r->willCreate;
        r->total = total;
    };
    callbacks.didUpdateArchive = [](const char *, const char *file, int64_t processed, int64_t, void *user) {
        auto *r = static_cast<ZipCallbackRecord *>(user);
        r->lastProcessed = processed;
        // This runs in the middle of the packing, which lets a test delete a later file before the
        // packer opens it. A repeated report for the same file merely tries the removal again.
        if (!r->removeAfter.isEmpty() && QString::fromUtf8(file) == r->removeAfter)
            QFile::remove(r->removeWhat);
    };
    callbacks.didCreateArchive = [](const char *, int64_t, void *user) {
        ++static_cast<ZipCallbackRecord *>(user)->didCreate;
    };
    callbacks.didFailArchive = [](const char *, int64_t, int64_t, void *user, int32_t code) {
        auto *r = static_cast<ZipCallbackRecord *>(user);
        ++r->failures;
        r->failureCode = code;
    };
    return callbacks;
}

/// Standard error of `work`, captured through a file.
QString capturedStandardError(const std::function<void()> &work)
{
    // The redirection is made on the descriptor, not on the stream object, so it catches whatever
    // the process writes to standard error while `work` runs.
    QTemporaryDir dir;
    const QByteArray path = QFile::encodeName(dir.filePath(QStringLiteral("stderr.txt")));
    // Text still buffered from before must go to the real standard error, not into the capture
    // file.
    std::fflush(stderr);
    const int saved = ::dup(STDERR_FILENO);
    std::FILE *file = std::fopen(path.constData(), "w");
    ::dup2(::fileno(file), STDERR_FILENO);
    // `work` must return normally: an exception would skip the steps below and leave standard
    // error pointing at the file.
    work();
    // Flushed before the old descriptor comes back, or buffered messages would miss the file.
    std::fflush(stderr);
    ::dup2(saved, STDERR_FILENO);
    ::close(saved);
    std::fclose(file);
    QFile read(QString::fromLocal8Bit(path));
    read.open(QIODevice::ReadOnly);
    return QString::fromUtf8(read.readAll());
}

/// Package/a.jpg, Package/Sub/b.jpg, Package/.dot, Package/.hidden/c.txt.
QString makePackageFolder(const QTemporaryDir &dir)
{
    // The three files to be packed hold 5000, 40000 and 3 bytes, 45003 in all; the 6 bytes below
    // .hidden must not be counted.
    const QString package = dir.filePath(QStringLiteral("Package"));
    writeZipTestFile(package + QStringLiteral("/a.jpg"), QByteArray(5000, 'a'));
    writeZipTestFile(package + QStringLiteral("/Sub/b.jpg"), QByteArray(40000, 'b'));
    writeZipTestFile(package + QStringLiteral("/.dot"), QByteArray("dot"));
    writeZipTestFile(package + QStringLiteral("/.hidden/c.txt"), QByteArray("hidden"));
    return package;
}

} // namespace

TEST(FVZipTest, FolderEntriesBeginWithTheFolderNameAndSkipHiddenFolders)
{
    // A trailing separator must change nothing: both spellings have to give entries that begin
    // with "Package/".
    for (const char *suffix : {"", "/"}) {
        SCOPED_TRACE(suffix);
        QTemporaryDir dir;
        const QString package = makePackageFolder(dir);
        const QString archive = dir.filePath(QStringLiteral("out.zip"));
        ZipCallbackRecord record;
        const fvzipCallbacks callbacks = recordingCallbacks(&record);
        const QByteArray folder = QFile::encodeName(package + QLatin1String(suffix));
        const QByteArray target = QFile::encodeName(archive);
        EXPECT_EQ(fvzipCreateZipArchiveFromDirectory(target.constData(), folder.constData(), 0, &callbacks), 0);
        EXPECT_TRUE(zipTestsClean(archive));
        // Sorted by character code: '.' comes before 'S', and 'S' before 'a'. The hidden file is
        // packed, while the hidden folder is left out with its content.
        EXPECT_EQ(zipEntries(archive), (QStringList{QStringLiteral("Package/.dot"), QStringLiteral("Package/Sub/b.jpg"),
                                                    QStringLiteral("Package/a.jpg")}));
        EXPECT_EQ(record.willCreate, 1);
        EXPECT_EQ(record.didCreate, 1);
        EXPECT_EQ(record.failures, 0);
        // The folder variant counts every listed file; the running count ends at that total.
        EXPECT_EQ(record.total, 5000 + 40000 + 3);
        EXPECT_EQ(record.lastProcessed, record.total);
    }
}

TEST(FVZipTest, LevelZeroStoresAndOtherLevelsDeflate)
{
    // zipinfo writes "stor" for stored data, "defN" for normal and "defS" for the fastest deflate.
    // The spaces around each word tie the match to the whole column.
    struct Case { int32_t level; const char *method; };
    const Case cases[] = {{0, " stor "}, {6, " defN "}, {1, " defS "}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.level);
        QTemporaryDir dir;
        const QString package = makePackageFolder(dir);
        const QString archive = dir.filePath(QStringLiteral("level.zip"));
        // The encoded paths are temporaries, which live until the full expression ends and so
        // outlast the call. A null callbacks pointer is accepted.
        ASSERT_EQ(fvzipCreateZipArchiveFromDirectory(QFile::encodeName(archive).constData(),
                                                     QFile::encodeName(package).constData(), c.level, nullptr),
                  0);
        EXPECT_TRUE(zipTestsClean(archive));
        const QString line = zipInfoLine(archive, QStringLiteral("Package/Sub/b.jpg"));
        EXPECT_TRUE(line.contains(QLatin1String(c.method))) << line.toStdString();
    }
}

TEST(FVZipTest, EntriesCarryTheFileModificationTime)
{
    QTemporaryDir dir;
    const QString package = makePackageFolder(dir);
    QFile file(package + QStringLiteral("/a.jpg"));
    // ReadWrite keeps the content, where WriteOnly would empty the file. The file has to be open
    // for setFileTime to work.
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    // Zip's basic time field counts in steps of two seconds, so an even second comes back
    // unchanged; an odd one could be rounded.
    const QDateTime when(QDate(2021, 3, 4), QTime(5, 6, 8));
    ASSERT_TRUE(file.setFileTime(when, QFileDevice::FileModificationTime));
    file.close();
    const QString archive = dir.filePath(QStringLiteral("dates.zip"));
    ASSERT_EQ(fvzipCreateZipArchiveFromDirectory(QFile::encodeName(archive).constData(),
                                                 QFile::encodeName(package).constData(), 0, nullptr),
              0);
    EXPECT_TRUE(zipInfoLine(archive, QStringLiteral("Package/a.jpg")).contains(QLatin1String("20210304.050608")));
}

// Unlike the folder variant, a list has no base folder to shorten the names, so an entry keeps its
// whole path: "/tmp/x/a.jpg" becomes "tmp/x/a.jpg".
TEST(FVZipTest, ListVariantNamesFilesByTheirPathWithoutLeadingSeparators)
{
    QTemporaryDir dir;
    const QString a = dir.filePath(QStringLiteral("x/a.jpg"));
    writeZipTestFile(a, "alpha");
    const QString archive = dir.filePath(QStringLiteral("list.zip"));
    const QByteArray path = QFile::encodeName(a);
    const char *paths[] = {path.constData()};
    ZipCallbackRecord record;
    const fvzipCallbacks callbacks = recordingCallbacks(&record);
    ASSERT_EQ(fvzipCreateZipArchiveFromFileList(QFile::encodeName(archive).constData(), 1, paths, 6, &callbacks), 0);
    EXPECT_TRUE(zipTestsClean(archive));
    QString expected = a;
    while (expected.startsWith(QLatin1Char('/')))
        expected.remove(0, 1);
    EXPECT_EQ(zipEntries(archive), QStringList{expected});
    EXPECT_EQ(record.total, 0); // the list variants count no total
}

// Progress on one.jpg deletes two.jpg, so the packer fails at the second of three files. It
// returns -1 and leaves out three.jpg, yet closes a readable archive with the first entry and
// still reports it as created.
TEST(FVZipTest, AFileThatVanishesStopsThePackingAtIt)
{
    QTemporaryDir dir;
    QList<QByteArray> names;
    for (const char *name : {"one.jpg", "two.jpg", "three.jpg"}) {
        writeZipTestFile(dir.filePath(QLatin1String(name)), QByteArray(20000, 'x'));
        names.append(QFile::encodeName(dir.filePath(QLatin1String(name))));
    }
    // These pointers lead into the byte arrays in `names`, so that list must not change until the
    // packing is done.
    const char *paths[] = {names[0].constData(), names[1].constData(), names[2].constData()};
    ZipCallbackRecord record;
    // Compared with the path that the packer reports, so it has to be spelled as in the list
    // handed over.
    record.removeAfter = dir.filePath(QStringLiteral("one.jpg"));
    record.removeWhat = dir.filePath(QStringLiteral("two.jpg"));
    const fvzipCallbacks callbacks = recordingCallbacks(&record);
    const QString archive = dir.filePath(QStringLiteral("vanish.zip"));
    int32_t result = 0;
    const QString errors = capturedStandardError([&] {
        result = fvzipCreateZipArchiveFromFileList(QFile::encodeName(archive).constData(), 3, paths, 0, &callbacks);
    });
    EXPECT_EQ(result, -1);
    EXPECT_TRUE(errors.contains(QStringLiteral("error in opening %1 for reading").arg(dir.filePath(QStringLiteral("two.jpg")))))
        << errors.toStdString();
    EXPECT_TRUE(zipTestsClean(archive));
    QString first = dir.filePath(QStringLiteral("one.jpg"));
    // The temporary path begins with one separator, so one character is enough here.
    first.remove(0, 1);
    EXPECT_EQ(zipEntries(archive), QStringList{first});
    EXPECT_EQ(record.didCreate, 1);
}

// The two cases fail at different points. A missing source folder gives -202 before an archive
// exists; an archive that cannot be opened gives -1, with a message for opening and another for
// closing.
TEST(FVZipTest, BadFoldersAndArchivePathsFail)
{
    QTemporaryDir dir;
    {
        SCOPED_TRACE("folder that cannot be opened");
        const QString archive = dir.filePath(QStringLiteral("none.zip"));
        const QString errors = capturedStandardError([&] {
            EXPECT_EQ(fvzipCreateZipArchiveFromDirectory(QFile::encodeName(archive).constData(),
                                                         QFile::encodeName(dir.filePath(QStringLiteral("missing"))).constData(),
                                                         0, nullptr),
                      -202);
        });
        EXPECT_TRUE(errors.startsWith(QStringLiteral("error in opening directory : ")));
        EXPECT_FALSE(QFileInfo::exists(archive));
    }
    {
        SCOPED_TRACE("archive in a folder that does not exist");
        const QString package = makePackageFolder(dir);
        const QString archive = dir.filePath(QStringLiteral("nowhere/out.zip"));
        ZipCallbackRecord record;
        const fvzipCallbacks callbacks = recordingCallbacks(&record);
        int32_t result = 0;
        const QString errors = capturedStandardError([&] {
            result = fvzipCreateZipArchiveFromDirectory(QFile::encodeName(archive).constData(),
                                                        QFile::encodeName(package).constData(), 0, &callbacks);
        });
        EXPECT_EQ(result, -1);
        EXPECT_TRUE(errors.contains(QStringLiteral("error opening %1").arg(archive)));
        EXPECT_TRUE(errors.contains(QStringLiteral("error in closing %1").arg(archive)));
        // The failure is reported once, and the closing report still comes after it: a caller
        // cannot take didCreateArchive as a sign of success.
        EXPECT_EQ(record.failures, 1);
        EXPECT_EQ(record.didCreate, 1);
        EXPECT_FALSE(QFileInfo::exists(archive));
    }
}

// Three ways to name one path. The relative name starts at the last folder of the base, with or
// without its trailing slash, and falls back to the bare file name if the path is not below the
// base. Leading slashes and backslashes are dropped.
TEST(FVZipTest, EntryNaming)
{
    struct Case { const char *path; const char *base; const char *relative; const char *full; const char *name; };
    const Case cases[] = {
        {"/tmp/x/Package/Sub/b.jpg", "/tmp/x/Package", "Package/Sub/b.jpg", "tmp/x/Package/Sub/b.jpg", "b.jpg"},
        {"/tmp/x/Package/a.jpg", "/tmp/x/Package/", "Package/a.jpg", "tmp/x/Package/a.jpg", "a.jpg"},
        {"/elsewhere/a.jpg", "/tmp/x/Package", "a.jpg", "elsewhere/a.jpg", "a.jpg"},
        {"\\\\/a.jpg", "Package", "a.jpg", "a.jpg", "a.jpg"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path);
        char *relative = FVZipNaming::relativeFileName(c.path, c.base);
        char *full = FVZipNaming::fullFilePath(c.path);
        char *name = FVZipNaming::fileName(c.path);
        EXPECT_STREQ(relative, c.relative);
        EXPECT_STREQ(full, c.full);
        EXPECT_STREQ(name, c.name);
        // The returned strings belong to the caller and are released with free(), not delete. A
        // null result would fail the comparisons above and do no harm here.
        std::free(relative);
        std::free(full);
        std::free(name);
    }
}

// 4294967295 itself already counts as large, since zip keeps that 32-bit size value as the mark
// for a Zip64 entry; 4294967294 is the last size below it.
TEST(FVZipTest, LargeFileThresholdIsTwoToTheThirtySecondMinusOne)
{
    QTemporaryDir dir;
    struct Case { qint64 size; bool large; };
    const Case cases[] = {{kFVZipLargeFileSize - 1, false}, {kFVZipLargeFileSize, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.size);
        const QString path = dir.filePath(QString::number(c.size));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_TRUE(file.resize(c.size)); // sparse: no bytes written
        file.close();
        EXPECT_EQ(isLargeFile(QFile::encodeName(path).constData()), c.large);
    }
}
