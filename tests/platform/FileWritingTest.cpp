/*
 * Checks how files are written, replaced and cleaned up after, using real temporary folders.
 * Volume sizes are faked through ScopedVolumeSize, which makes the disk-full cases exact to the
 * byte, while the read-only volume and the full device are real ones. Steps passed as callbacks
 * work on the path of a temporary file, which takes the target's place once they have succeeded.
 * Leftovers are told by a process id in their names, so a child process that has ended supplies an
 * id for the stale ones.
 */
#include <platform/AppLocations.h>
#include <platform/FVError.h>
#include <platform/FileWriting.h>

#include "TestEnvironment.h"
#include "TestFiles.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Goes through QFile and not FileWriting, because a write by the latter would sweep stale
// temporary files out of the folder being prepared. A failed assertion leaves this helper but not
// the calling test.
void createFile(const QString &path, const QByteArray &contents = "left over")
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(contents), contents.size());
}

// Hidden entries are listed because the temporary files start with a dot, and system entries so
// that broken links and special files show up too.
QStringList entries(const QString &folder)
{
    return QDir(folder).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// The id of a process that has ended and been reaped.
qint64 finishedProcessId()
{
    const pid_t child = fork();
    // The child leaves through _exit, so it neither runs the exit handlers nor flushes the stream
    // buffers it inherited from the test process.
    if (child == 0)
        _exit(0);
    int status = 0;
    // Until the child is waited for, it remains as a zombie and its id still counts as an existing
    // process.
    waitpid(child, &status, 0);
    return child;
}

} // namespace

TEST(FileWritingTest, WritesReplaceTheFileAndLeaveNoTemporaryFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("settings.plist");
    for (const bool atomically : {true, false}) {
        SCOPED_TRACE(atomically ? "atomically" : "in place");
        // The old contents are longer than the new ones, so a write in place that failed to
        // shorten the file would leave a visible rest.
        createFile(path, "old and longer");
        // A newly made file would normally get wider permissions, so finding 0600 afterwards shows
        // that they were carried over from the old file.
        ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0600), 0);
        FVError error;
        ASSERT_TRUE(FileWriting::writeFile("new", path, {.atomically = atomically}, &error))
            << error.message.toStdString();
        EXPECT_EQ(readFile(path), QByteArray("new"));
        // Qt reports the rights of the owner and of the current user separately. The test owns the
        // file, so both sets appear for the one mode 0600.
        EXPECT_EQ(QFile::permissions(path),
                  QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
        EXPECT_EQ(entries(dir.path()), QStringList{"settings.plist"});
    }

    // A link stays a link; the file it names gets the new bytes.
    const QString target = dir.filePath("real.plist");
    createFile(target, "old");
    const QString link = dir.filePath("link.plist");
    ASSERT_TRUE(QFile::link(target, link));
    // Renaming a temporary file onto the link's own path would turn the link into a plain file and
    // leave the target with its old bytes.
    ASSERT_TRUE(FileWriting::writeFile("through the link", link));
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(readFile(target), QByteArray("through the link"));

    // A name near the length limit still leaves room for the temporary name.
    const QString longName = dir.filePath(QString(250, QLatin1Char('n')));
    EXPECT_TRUE(FileWriting::writeFile("long", longName));
    EXPECT_EQ(readFile(longName), QByteArray("long"));
}

TEST(FileWritingTest, FailuresNameTheFile)
{
    QTemporaryDir dir;
    struct Case
    {
        const char *name;
        QString path;
    };
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder"));
    const Case cases[] = {
        {"missing folder", dir.filePath("no/such/folder/file.txt")},
        {"a folder", dir.filePath("folder")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FVError error;
        EXPECT_FALSE(FileWriting::writeFile("data", c.path, {}, &error));
        EXPECT_EQ(error.domain, QString::fromLatin1(FileWriting::kErrorDomain));
        EXPECT_EQ(error.code, FileWriting::WriteFailed);
        EXPECT_TRUE(error.message.contains(c.path)) << error.message.toStdString();
    }
}

TEST(FileWritingTest, AFullDiskIsNamedWithTheFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("likes.txt");
    createFile(path, "old");
    // The root of the volume, which the messages must name besides the file, so that the user
    // knows which disk is meant.
    const QString disk = QStorageInfo(dir.path()).rootPath();
    struct Case
    {
        const char *name;
        std::optional<qint64> freeBytes;
        qint64 reserve;
        bool written;
    };
    // The reserve is added to the data: 10 + 100 bytes need 110 free, so 110 is enough and 109 is
    // not. The three bytes of the old file are not credited, or 109 + 3 would have passed.
    const Case cases[] = {
        {"exactly room for data and reserve", 10 + 100, 100, true},
        {"one byte short", 10 + 100 - 1, 100, false},
        {"no reserve", 10, 0, true},
        {"nothing free", 0, 0, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ScopedVolumeSize volume(qint64(1) << 40, c.freeBytes);
        FVError error;
        const QByteArray data(10, 'x');
        EXPECT_EQ(FileWriting::writeFile(data, path, {.reserveBytes = c.reserve}, &error),
                  c.written);
        // The target's folder is what gets asked about, not the target itself.
        EXPECT_EQ(volume.askedFolder, dir.path());
        if (c.written) {
            EXPECT_EQ(readFile(path), data);
            // Restores the old contents, which the refused cases further down expect to find
            // unchanged.
            createFile(path, "old");
            continue;
        }
        EXPECT_EQ(readFile(path), QByteArray("old"));
        EXPECT_EQ(error.code, FileWriting::DiskFull);
        EXPECT_TRUE(error.message.contains("disk is full")) << error.message.toStdString();
        EXPECT_TRUE(error.message.contains(path)) << error.message.toStdString();
        EXPECT_TRUE(error.message.contains(disk)) << error.message.toStdString();
    }

    // Sizes that cannot be read refuse the write without calling the disk full.
    {
        ScopedVolumeSize volume(qint64(1) << 40, std::nullopt);
        FVError error;
        EXPECT_FALSE(FileWriting::writeFile("data", path, {}, &error));
        EXPECT_EQ(error.code, FileWriting::WriteFailed);
        EXPECT_FALSE(error.message.contains("disk is full")) << error.message.toStdString();
        EXPECT_TRUE(error.message.contains(disk)) << error.message.toStdString();
        EXPECT_EQ(readFile(path), QByteArray("old"));
    }

    // Without any existing folder the check cannot be made; the write then fails on its own.
    ScopedVolumeSize volume(0, 0);
    EXPECT_TRUE(FileWriting::hasRoomFor(1, QStringLiteral("no/such/place/file")));
}

TEST(FileWritingTest, AWriteThatCannotHappenSaysWhyAndNamesTheFile)
{
    QTemporaryDir dir;
    // With plenty of room reported, the failure below cannot be put down to a full disk.
    ScopedVolumeSize volume(qint64(1) << 40, qint64(1) << 40);
    // A file where a folder should be: nothing can be written below it, whoever runs this.
    createFile(dir.filePath("taken"), "a file");
    const QString below = dir.filePath("taken/Album.fvproj");
    FVError error;
    EXPECT_FALSE(FileWriting::writeFile("data", below, {}, &error));
    EXPECT_EQ(error.code, FileWriting::WriteFailed);
    EXPECT_TRUE(error.message.contains(below)) << error.message.toStdString();
    // The wording of system errors depends on the locale, so the expected text is taken from
    // strerror instead of being written out.
    EXPECT_TRUE(error.message.contains(QString::fromLocal8Bit(std::strerror(ENOTDIR))))
        << error.message.toStdString();
    // A null error means that nothing stands in the way of a write to this path.
    EXPECT_TRUE(FileWriting::writeProblemAt(dir.filePath("fine.txt")).isNull());

    // A full disk is told apart from the rest.
    ScopedVolumeSize full(qint64(1) << 40, 0);
    EXPECT_EQ(FileWriting::writeProblemAt(dir.filePath("fine.txt")).code, FileWriting::DiskFull);
}

TEST(FileWritingTest, AReadOnlyDiskIsNotAFullOne)
{
    ScopedReadOnlyVolume volume;
    // Mounting needs rights that not every machine gives, so the test is skipped there and does
    // not fail.
    if (!volume.isMounted())
        GTEST_SKIP() << "no file system can be mounted here: " << volume.problem().toStdString();
    const QString path = volume.filePath(QStringLiteral("cache.db"));
    FVError error;
    EXPECT_FALSE(FileWriting::writeFile("data", path, {}, &error));
    EXPECT_EQ(error.code, FileWriting::ReadOnlyDisk) << error.message.toStdString();
    EXPECT_TRUE(error.message.contains(QStringLiteral("read-only"))) << error.message.toStdString();
    EXPECT_TRUE(error.message.contains(path)) << error.message.toStdString();
    EXPECT_FALSE(error.message.contains(QStringLiteral("full"))) << error.message.toStdString();
    // Asking beforehand must give the same reason as the attempted write.
    EXPECT_EQ(FileWriting::writeProblemAt(path).code, FileWriting::ReadOnlyDisk);
}

// A file that grows at its end gets its new end in place: what lies in front stays, the
// file ends after the new bytes (shorter or longer than the old end), and a place that is not
// in the file, a folder or a volume without room refuse the write with the file unchanged.
TEST(FileWritingTest, ATailIsReplacedInPlace)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("versions.ver");
    struct Case
    {
        const char *name;
        qint64 offset;
        QByteArray data;
        std::optional<qint64> freeBytes;
        std::optional<QByteArray> expected; // none: refused
    };
    // The file holds 12 bytes and "<head>" ends at offset 6. Offset 3 keeps "<he" and adds "x",
    // giving "<hex". Offset 12 appends, while 13 would leave a gap and is refused. In the last
    // case the file would grow by 64 - 6 = 58 bytes, yet 63 free bytes are too few: the room is
    // measured against the whole new tail.
    const Case cases[] = {
        {"longer end", 6, "0123456789</end>", qint64(1) << 30, "<head>0123456789</end>"},
        {"shorter end", 3, "x", qint64(1) << 30, "<hex"},
        {"at the very end", 12, "+", qint64(1) << 30, "<head></end>+"},
        {"nothing after the front", 0, "", qint64(1) << 30, ""},
        {"past the end", 13, "x", qint64(1) << 30, std::nullopt},
        {"before the start", -1, "x", qint64(1) << 30, std::nullopt},
        {"no room", 6, QByteArray(64, 'x'), 63, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        createFile(path, "<head></end>");
        ScopedVolumeSize volume(qint64(1) << 40, c.freeBytes);
        FVError error;
        EXPECT_EQ(FileWriting::replaceTail(path, c.offset, c.data, {}, &error),
                  c.expected.has_value());
        // A refused replacement must leave the file as it was, so the original contents are the
        // fallback.
        EXPECT_EQ(readFile(path), c.expected.value_or("<head></end>"));
        if (!c.expected) {
            EXPECT_FALSE(error.message.isEmpty());
        }
    }
    ScopedVolumeSize volume(qint64(1) << 40, qint64(1) << 40);
    FVError error;
    EXPECT_FALSE(FileWriting::replaceTail(dir.path(), 0, "x", {}, &error));
    EXPECT_TRUE(error.message.contains(dir.path())) << error.message.toStdString();
    // A missing file is refused and not created, since there is no front part to keep. The error
    // pointer is left out, which is allowed.
    EXPECT_FALSE(FileWriting::replaceTail(dir.filePath("none"), 0, "x"));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("none")));
}

TEST(FileWritingTest, ADiskThatFillsDuringTheWriteIsNamed)
{
    // /dev/full answers every write with ENOSPC; a device is written to, never replaced.
    if (!QFileInfo(QStringLiteral("/dev/full")).exists())
        GTEST_SKIP() << "this system has no /dev/full";
    // The faked sizes let the check before the write pass, so the error has to come from the write
    // itself.
    ScopedVolumeSize volume(qint64(1) << 40, qint64(1) << 40);
    for (const bool atomically : {true, false}) {
        SCOPED_TRACE(atomically ? "atomically" : "in place");
        FVError error;
        EXPECT_FALSE(FileWriting::writeFile(QByteArray(4096, 'x'), QStringLiteral("/dev/full"),
                                            {.atomically = atomically}, &error));
        EXPECT_EQ(error.code, FileWriting::DiskFull);
        EXPECT_TRUE(error.message.contains("disk is full")) << error.message.toStdString();
        EXPECT_TRUE(error.message.contains("/dev/full")) << error.message.toStdString();
        EXPECT_TRUE(QFileInfo(QStringLiteral("/dev/full")).exists());
        // A rename over the path would have left a regular file where the device was.
        EXPECT_FALSE(QFileInfo(QStringLiteral("/dev/full")).isFile());
    }
}

TEST(FileWritingTest, StaleTemporaryFilesGoAndNothingElse)
{
    QTemporaryDir dir;
    const QString gone = QString::number(finishedProcessId());
    const QString running = QString::number(getpid());
    // A leftover is stale for one of two reasons: its process has ended, or it is too old although
    // its id is in use. The second is needed because the system hands out ids again. The name must
    // match in full: a leading dot, the target's name, ".fvtmp-", the id and six characters, so
    // "a1b2" with four does not count.
    const QStringList stale = {
        ".likes.txt.fvtmp-" + gone + "-a1b2c3", ".Wedding.db.fvtmp-" + gone + "-zzzzzz",
        ".likes.txt.fvtmp-" + running + "-old000", // made two days ago
    };
    const QStringList kept = {
        ".likes.txt.fvtmp-" + running + "-new000", // a write of this process, now
        "likes.txt",
        "likes.txt.AbCdEf", // could be anybody's
        "Wedding.db.backup",
        ".likes.txt.fvtmp-" + gone + "-a1b2",  // not our pattern
        "likes.txt.fvtmp-" + gone + "-a1b2c3", // not hidden: not ours
    };
    for (const QString &name : stale + kept)
        createFile(dir.filePath(name));
    const QDateTime twoDaysAgo = QDateTime::currentDateTimeUtc().addDays(-2);
    // The last stale name is the one with the running id, and its age alone condemns it. The other
    // two are new and go because their process has ended.
    QFile old(dir.filePath(stale.last()));
    ASSERT_TRUE(old.open(QIODevice::ReadWrite));
    ASSERT_TRUE(old.setFileTime(twoDaysAgo, QFileDevice::FileModificationTime));
    old.close();
    // A link and a folder with our names are not ours either.
    const QString linkName = ".other.fvtmp-" + gone + "-link00";
    ASSERT_TRUE(QFile::link(dir.filePath("likes.txt"), dir.filePath(linkName)));
    const QString folderName = ".folder.fvtmp-" + gone + "-fold00";
    ASSERT_TRUE(QDir(dir.path()).mkdir(folderName));

    for (const QString &name : stale)
        EXPECT_TRUE(FileWriting::isTemporaryFileName(name)) << name.toStdString();

    LogCapture log;
    // Any write into the folder sweeps it first.
    ASSERT_TRUE(FileWriting::writeFile("likes", dir.filePath("likes.txt")));
    QStringList expected = kept;
    expected << linkName << folderName;
    expected.sort();
    EXPECT_EQ(entries(dir.path()), expected);
    EXPECT_TRUE(log.contains(dir.filePath(stale.first())));
    // The result is the number of files removed. Nothing is left to do, since the write above has
    // already swept the folder.
    EXPECT_EQ(FileWriting::removeStaleTemporaryFiles(dir.path()), 0);
}

TEST(FileWritingTest, AFileMadeByAStepReplacesTheOldOneOnlyWhenWhole)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("Album.pdf");
    createFile(path, "the previous export");
    // An unusual mode, so that the check further down can tell carried-over permissions from those
    // of a new file.
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0640), 0);

    // The step writes by path (as a library does) and the finishing step changes the file in
    // place; both see the temporary file, never the target.
    QStringList seen;
    FileWriting::Options options;
    options.finish = [&](const QString &temporary, FVError *) {
        seen << QFileInfo(temporary).fileName();
        QFile file(temporary);
        // Appending shows the order of the two steps: "new tagged" results if the finishing step
        // runs on what the first step produced.
        return file.open(QIODevice::Append) && file.write(" tagged") > 0;
    };
    FVError error;
    ASSERT_TRUE(FileWriting::writeFileWith(
        path,
        [&](const QString &temporary, FVError *) {
            seen << QFileInfo(temporary).fileName();
            // Read from inside the step: until it has succeeded, others must still see the
            // previous export.
            EXPECT_EQ(readFile(path), QByteArray("the previous export"));
            // A library that replaces the file instead of writing into it.
            QFile::remove(temporary);
            QFile file(temporary);
            return file.open(QIODevice::WriteOnly) && file.write("new") > 0;
        },
        options, &error))
        << error.message.toStdString();
    EXPECT_EQ(readFile(path), QByteArray("new tagged"));
    ASSERT_EQ(seen.size(), 2);
    EXPECT_EQ(seen.at(0), seen.at(1));
    EXPECT_TRUE(FileWriting::isTemporaryFileName(seen.at(0)));
    struct stat status;
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0640u) << "the old file's permissions";
    EXPECT_EQ(entries(dir.path()), QStringList{"Album.pdf"});

    // A failed step, or a failed finishing step, leaves the old file and no temporary one.
    struct Case
    {
        const char *name;
        bool produces;
        bool finishes;
    };
    // Each case breaks one stage. In the first the step reports code 3, in the second the step
    // succeeds and the finishing step reports code 7.
    for (const Case &c : {Case{"step fails", false, true}, Case{"finishing fails", true, false}}) {
        SCOPED_TRACE(c.name);
        FileWriting::Options failing;
        failing.finish = [&](const QString &, FVError *stepError) {
            // On success the right side is not evaluated and the error stays empty. Otherwise
            // failWith fills it and returns false, which becomes the callback's result.
            return c.finishes
                   || failWith(stepError, QStringLiteral("tagger"), 7, QStringLiteral("no tags"));
        };
        FVError failure;
        EXPECT_FALSE(FileWriting::writeFileWith(
            path,
            [&](const QString &temporary, FVError *stepError) {
                QFile file(temporary);
                // Some bytes are written before the step reports failure, so there is a partly
                // written temporary file to clear away.
                if (!file.open(QIODevice::WriteOnly) || file.write("half") < 0)
                    return false;
                return c.produces
                       || failWith(stepError, QStringLiteral("maker"), 3, QStringLiteral("broken"));
            },
            failing, &failure));
        EXPECT_EQ(failure.code, c.produces ? 7 : 3) << "the step's own error comes through";
        EXPECT_EQ(readFile(path), QByteArray("new tagged"));
        EXPECT_EQ(entries(dir.path()), QStringList{"Album.pdf"});
    }
}


TEST(FileWritingTest, EachWriteFlushesItsFinalBytesOnce)
{
    // A tagged print file is the case that matters: its bytes are written, replaced by the
    // tagger, and must reach the disk once, after the tagging, before the rename.
    QTemporaryDir dir;
    const QString path = dir.filePath("Spread_01.jpg");
    struct Case
    {
        const char *name;
        bool fromMemory;
        bool tagged;
        bool durable;
        int flushes;
    };
    // Tagging must not add a flush of its own: durable writes expect one with or without it, from
    // memory or by a step. A write that is not durable expects none.
    const Case cases[] = {
        {"from memory", true, false, true, 1},
        {"from memory, tagged", true, true, true, 1},
        {"by a step", false, false, true, 1},
        {"by a step, tagged", false, true, true, 1},
        {"a cache, tagged", true, true, false, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QStringList flushed;
        QByteArray bytesAtFlush;
        // The hook reads the file at the moment of the flush. A flush made before the tagging
        // would record "jpeg" where "jpeg tagged" is expected.
        FileWriting::setFlushHook([&](const QString &flushedPath) {
            flushed << flushedPath;
            bytesAtFlush = readFile(flushedPath);
        });
        FileWriting::Options options;
        options.durable = c.durable;
        if (c.tagged) {
            options.finish = [](const QString &temporary, FVError *) {
                // As ExifTool does: a new file in place of the old one.
                QFile::remove(temporary);
                QFile file(temporary);
                return file.open(QIODevice::WriteOnly) && file.write("jpeg tagged") > 0;
            };
        }
        FVError error;
        const bool written =
            c.fromMemory ? FileWriting::writeFile("jpeg", path, options, &error)
                         : FileWriting::writeFileWith(
                               path,
                               [](const QString &temporary, FVError *) {
                                   QFile file(temporary);
                                   return file.open(QIODevice::WriteOnly)
                                          && file.write("jpeg") > 0;
                               },
                               options, &error);
        // The hook refers to variables of this loop pass, so it is taken out before the assertion
        // below can leave the test.
        FileWriting::setFlushHook({});
        ASSERT_TRUE(written) << error.message.toStdString();
        const QByteArray expected = c.tagged ? "jpeg tagged" : "jpeg";
        EXPECT_EQ(readFile(path), expected);
        ASSERT_EQ(flushed.size(), c.flushes) << flushed.join(QLatin1Char(' ')).toStdString();
        if (c.flushes == 1) {
            // The flushed path still has its temporary name, which shows that the flush comes
            // before the rename.
            EXPECT_TRUE(FileWriting::isTemporaryFileName(QFileInfo(flushed.first()).fileName()));
            EXPECT_EQ(bytesAtFlush, expected) << "the flush comes after the last change";
        }
    }
}
// failureAt looks at the path first and puts the given reason into the message when it finds no
// more specific cause there, such as a folder that cannot be written.
TEST(FileWritingTest, FailuresAtAPathSayWhatHolds)
{
    QTemporaryDir dir;
    const QString plain = dir.filePath("out/file.jpg");
    ASSERT_TRUE(QDir().mkpath(dir.filePath("out")));
    // A folder that can be written: the library's own reason, with the file.
    const FVError other = FileWriting::failureAt(plain, QStringLiteral("the packer failed"));
    EXPECT_EQ(other.code, FileWriting::WriteFailed);
    EXPECT_TRUE(other.message.contains("the packer failed"));
    EXPECT_TRUE(other.message.contains(plain));
    // Permission bits do not hold root back, so this part is left out when the tests run as root.
    if (::geteuid() != 0) {
        // Mode 0500 lets the folder be read and entered, but no file can be made in it. The given
        // reason "x" then has to yield to the missing permission.
        ASSERT_EQ(::chmod(QFile::encodeName(dir.filePath("out")).constData(), 0500), 0);
        EXPECT_EQ(FileWriting::failureAt(plain, QStringLiteral("x")).code,
                  FileWriting::NoPermission);
        ::chmod(QFile::encodeName(dir.filePath("out")).constData(), 0700);
    }
}

TEST(FileWritingTest, WorkFoldersOfEndedRunsGoWithTheTemporaryFilesTheyLeft)
{
    ScopedFolvaraHome home;
    QTemporaryDir output;
    const QString root = AppLocations::temporaryDirectory();
    ASSERT_TRUE(QDir().mkpath(root));
    const QString gone = QString::number(finishedProcessId());

    // A run that was killed: its work folder, a note of where it wrote, what it left there.
    const QString abandoned = root + "/folvara-work-" + gone + "-abc123";
    ASSERT_TRUE(QDir().mkpath(abandoned + "/album/Package"));
    createFile(abandoned + "/album/Package/spread_1.jpg");
    // The note lists one output folder per line, in the encoding of file names. It is how the
    // cleaner learns where else the ended run may have left files, so it must be read before the
    // work folder is deleted.
    createFile(abandoned + "/output-folders", QFile::encodeName(output.path()) + "\n");
    const QString leftTemporary = ".Album.zip.fvtmp-" + gone + "-q1w2e3";
    // A tagging tool may add its own ending to the temporary name. Such a file has to go too,
    // although the name no longer ends after the six characters.
    const QString leftTagging = ".Album_1.jpg.fvtmp-" + gone + "-r4t5y6_exiftool_tmp";
    // Album.zip stands for a finished result in the same folder, which must survive the sweep.
    for (const QString &name : {leftTemporary, leftTagging, QStringLiteral("Album.zip")})
        createFile(output.filePath(name));

    // A running one's folder, and things that only look like ours, stay.
    const QString running = FileWriting::makeWorkFolder();
    ASSERT_FALSE(running.isEmpty());
    EXPECT_TRUE(
        QFileInfo(running).fileName().startsWith("folvara-work-" + QString::number(getpid())));
    struct stat status;
    ASSERT_EQ(::stat(QFile::encodeName(running).constData(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0700u) << "private to the user";
    QTemporaryDir elsewhere;
    // The name fits the pattern with an ended id, so the link is spared for being a link.
    // Following it would delete the contents of a folder elsewhere.
    const QString link = root + "/folvara-work-" + gone + "-link00";
    ASSERT_TRUE(QFile::link(elsewhere.path(), link));
    createFile(elsewhere.filePath("precious"));
    // Lacks the dash and six characters at the end, so it does not count as a work folder although
    // its id has ended.
    const QString otherName = root + "/folvara-work-" + gone;
    ASSERT_TRUE(QDir().mkpath(otherName));

    // The result counts work folders, not the two temporary files swept from the output folder
    // along with them.
    EXPECT_EQ(FileWriting::removeAbandonedWorkFolders(), 1);
    EXPECT_FALSE(QFileInfo::exists(abandoned));
    EXPECT_TRUE(QFileInfo(running).isDir());
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_TRUE(QFileInfo::exists(elsewhere.filePath("precious")));
    EXPECT_TRUE(QFileInfo(otherName).isDir());
    EXPECT_EQ(entries(output.path()), QStringList{"Album.zip"});
    // The cleaner passed over this folder because its process is running, so its owner has to
    // remove it.
    FileWriting::removeWorkFolder(running);
    EXPECT_FALSE(QFileInfo::exists(running));
}
