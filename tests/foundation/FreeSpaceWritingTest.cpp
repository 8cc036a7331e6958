/*
 * Checks when a write is refused for lack of room and what the user and the caller learn of it.
 * ScopedVolumeSize stands in for the real size of the volume while it is in scope, so a test
 * creates it before the call under test. The test then looks at the returned value, the file on
 * disk, the FVError and the alerts recorded in m_alerts. Bytes need their own length plus a
 * reserve, while text needs only its length.
 */
#include "FoundationTestSupport.h"
#include <RecordingAlertService.h>

#include <foundation/FreeSpaceWriting.h>
#include <foundation/LocalizedStrings.h>
#include <foundation/PathsManager.h>
#include <foundation/Utilities+Alerts.h>

#include <platform/FVError.h>

#include <TestEnvironment.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLocale>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

using namespace FoundationTest;

// Named: the tests below derive from its fixture (see cmake/FolvaraTarget.cmake).
namespace FreeSpaceWritingTestLocal {

// GoogleTest builds a new fixture for each test, so a test starts with an empty folder and no
// recorded alerts. Loops inside one test have to clear the alerts themselves.
class FreeSpaceWritingTest : public ::testing::Test
{
protected:
    // No test creates the folder "out" of the default path, so a check on that path has to look
    // further up for a folder that exists. Tests that expect a file to be written pass a plain
    // file name instead.
    QString target(const QString &relative = QStringLiteral("out/file.bin")) const
    {
        return m_dir.filePath(relative);
    }

    QTemporaryDir m_dir;
    RecordingAlertService m_alerts;
};

} // namespace FreeSpaceWritingTestLocal

using namespace FreeSpaceWritingTestLocal;

TEST_F(FreeSpaceWritingTest, DataNeedsItsLengthAndTheReserveToBeFree)
{
    // The rule is length + reserve <= free bytes. With the reserve and 1000 bytes free, 1000 bytes
    // pass and 1001 do not. Even empty data needs the whole reserve.
    struct Case
    {
        qint64 freeBytes;
        qint64 length;
        bool allowed;
    };
    // 8 MB free shows the rule as well as 100 MB without a buffer of 95 MB.
    const Case cases[] = {
        {8000000, 8000000 - MIN_RESERVE_MEMMORY_SIZE, true},
        {8000000, 8000000 - MIN_RESERVE_MEMMORY_SIZE + 1, false},
        {MIN_RESERVE_MEMMORY_SIZE, 0, true},
        {MIN_RESERVE_MEMMORY_SIZE - 1, 0, false},
        {MIN_RESERVE_MEMMORY_SIZE + 1000, 1000, true},
        {MIN_RESERVE_MEMMORY_SIZE + 1000, 1001, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.length);
        ScopedVolumeSize volume(1000000000000, c.freeBytes);
        const QByteArray data(c.length, 'd');
        EXPECT_EQ(verifyFreeDiskSpaceAtPath(data, target()), c.allowed);
        // Asked about the nearest folder that exists.
        EXPECT_EQ(volume.askedFolder, m_dir.path());
    }
}

TEST_F(FreeSpaceWritingTest, RefusedDataIsNotWrittenAndTheUserIsTold)
{
    const QString path = target(QStringLiteral("file.bin"));
    // Room for exactly 4 bytes beyond the reserve: "four" fits, "five!" with its 5 bytes does not.
    ScopedVolumeSize volume(1000000000, MIN_RESERVE_MEMMORY_SIZE + 4);
    EXPECT_TRUE(writeToFileIfEnoughFreeDiskSpace(QByteArray("four"), path, true));
    EXPECT_EQ(readFile(path), QByteArray("four"));
    EXPECT_TRUE(m_alerts.alerts.isEmpty());

    EXPECT_FALSE(writeToFileIfEnoughFreeDiskSpace(QByteArray("five!"), path, true));
    // A refused write must leave the earlier contents of the file alone.
    EXPECT_EQ(readFile(path), QByteArray("four"));
    ASSERT_EQ(m_alerts.alerts.size(), 1);
    // The disk has room left, only not enough: it is not called full.
    EXPECT_EQ(m_alerts.alerts[0].messageText, QStringLiteral("Not enough free disk space"));
    EXPECT_TRUE(m_alerts.alerts[0].informativeText.contains(QLatin1String("Folvara")));
}

TEST_F(FreeSpaceWritingTest, TheAlertSaysHowMuchMoreRoomTheWriteNeeds)
{
    // The amount named is length + reserve - free bytes. With the reserve and 99 bytes free, 100
    // bytes of data fall short by 1, hence "1 byte". With nothing free the disk is called full and
    // no amount is expected.
    struct Case
    {
        const char *name;
        qint64 freeBytes;
        qsizetype length;
        QString title;
        QString more; ///< in the C locale; empty: no amount is named
        const char *file = "Album.fvproj";
    };
    // The write needs its length and the program's reserve, which the user cannot know of.
    const Case cases[] = {
        {"a small file on a nearly full disk", 4000000, 72000, localized("TitleNotEnoughDiskSpace"),
         QStringLiteral("1.3 MB")},
        {"a byte short", MIN_RESERVE_MEMMORY_SIZE + 99, 100, localized("TitleNotEnoughDiskSpace"),
         QStringLiteral("1 byte")},
        {"nothing free", 0, 72000, localized("TitleDiskIsFull"), QString()},
        // A name the user gave may hold what looks like a placeholder of the message.
        {"a file name with percent signs", 4000000, 72000, localized("TitleNotEnoughDiskSpace"),
         QStringLiteral("1.3 MB"), "Album %3 %1.fvproj"},
    };
    // A default-constructed QLocale is a copy of the current default. That default holds for the
    // whole process, so it is kept here to be put back after the loop; the expected "1.3 MB" needs
    // the decimal point of the C locale.
    const QLocale previous;
    QLocale::setDefault(QLocale::c());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The recorder outlives a pass of the loop, and the count of 1 below is meant per case.
        m_alerts.alerts.clear();
        ScopedVolumeSize volume(1000000000, c.freeBytes);
        const QString file = target(QString::fromUtf8(c.file));
        EXPECT_FALSE(writeToFileIfEnoughFreeDiskSpace(QByteArray(c.length, 'p'), file, true));
        EXPECT_FALSE(QFileInfo::exists(file));
        ASSERT_EQ(m_alerts.alerts.size(), 1);
        EXPECT_EQ(m_alerts.alerts[0].messageText, c.title);
        const QString text = m_alerts.alerts[0].informativeText;
        if (!c.more.isEmpty()) {
            EXPECT_TRUE(text.contains(QStringLiteral("about %1 more").arg(c.more)))
                << text.toStdString();
        }
        // Only the size of the volume is faked, so the message is compared with the real mount
        // point of the temporary folder.
        EXPECT_TRUE(text.contains(QStorageInfo(m_dir.path()).rootPath())) << text.toStdString();
    }
    QLocale::setDefault(previous);
}

TEST_F(FreeSpaceWritingTest, TextNeedsOnlyItsLength)
{
    // No reserve applies to text: 1000000 characters fit in 1000000 free bytes, and an empty text
    // fits on a full disk.
    struct Case
    {
        qint64 freeBytes;
        qsizetype length;
        bool allowed;
    };
    const Case cases[] = {
        {1000000, 1000000, true},
        {1000000, 1000001, false},
        {0, 0, true},
        {0, 1, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.length);
        ScopedVolumeSize volume(1000000000, c.freeBytes);
        m_alerts.alerts.clear();
        EXPECT_EQ(
            verifyFreeDiskSpaceToStoreFileAtPath(QString(c.length, QLatin1Char('t')), target()),
            c.allowed);
        // The check itself raises the alert when it refuses; no write has been tried here.
        EXPECT_EQ(m_alerts.alerts.size(), c.allowed ? 0 : 1);
    }
    // Counted in UTF-16 code units, not in encoded bytes: 3 characters, 9 bytes of UTF-8.
    ScopedVolumeSize volume(1000000000, 3);
    FVError error;
    EXPECT_TRUE(writeToFileIfEnoughFreeDiskSpace(QStringLiteral("日本語"),
                                                 target(QStringLiteral("t.txt")), false,
                                                 QStringConverter::Utf8, &error));
    EXPECT_EQ(readFile(target(QStringLiteral("t.txt"))), QStringLiteral("日本語").toUtf8());
}

TEST_F(FreeSpaceWritingTest, UnreadableVolumeRefusesAndMissingFoldersAllow)
{
    {
        // A size that cannot be found out counts as no room, for data and for text alike. The
        // inner block ends this fake volume before the next one is set up.
        ScopedVolumeSize volume(std::nullopt, std::nullopt);
        EXPECT_FALSE(verifyFreeDiskSpaceAtPath(QByteArray("x"), target()));
        FVError error;
        EXPECT_FALSE(writeToFileIfEnoughFreeDiskSpace(QStringLiteral("x"),
                                                      target(QStringLiteral("x.txt")), true,
                                                      QStringConverter::Utf8, &error));
        EXPECT_FALSE(error.isNull());
        EXPECT_FALSE(QFileInfo::exists(target(QStringLiteral("x.txt"))));
    }
    ScopedVolumeSize volume(0, 0);
    LogCapture log;
    // No part of this relative path exists, so there is no folder to ask about. With 0 bytes free,
    // a true result shows that the size was not held against the write; the log line is the only
    // trace.
    EXPECT_TRUE(verifyFreeDiskSpaceAtPath(QByteArray("x"), QStringLiteral("no/such/folder/file")));
    EXPECT_TRUE(log.contains(QStringLiteral("Path no/such/folder/file doesn't exist")));
}

TEST_F(FreeSpaceWritingTest, TextWritesHonourTheirEncoding)
{
    // With this much room, the encoding alone decides how these writes end.
    ScopedVolumeSize volume(1000000000, 1000000000);
    const QString path = target(QStringLiteral("text.txt"));
    FVError error;
    EXPECT_TRUE(writeToFileIfEnoughFreeDiskSpace(QStringLiteral("é"), path, true,
                                                 QStringConverter::Latin1, &error));
    // In Latin-1 é is the single byte 0xe9; UTF-8 would give two bytes.
    EXPECT_EQ(readFile(path), QByteArray("\xe9"));
    // Latin-1 has no such characters. The write has to fail instead of storing replacement
    // characters.
    EXPECT_FALSE(writeToFileIfEnoughFreeDiskSpace(QStringLiteral("日本"), path, true,
                                                  QStringConverter::Latin1, &error));
    EXPECT_FALSE(error.isNull());
    EXPECT_EQ(readFile(path), QByteArray("\xe9")); // left as it was

    // An atomic write leaves no temporary file behind.
    EXPECT_TRUE(writeToFileIfEnoughFreeDiskSpace(QByteArray("new"), path, true));
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files), QStringList({QStringLiteral("text.txt")}));
    // There is room enough, but the missing parent folder is not created, so the write itself
    // fails.
    EXPECT_FALSE(writeToFileIfEnoughFreeDiskSpace(
        QByteArray("x"), m_dir.filePath(QStringLiteral("missing/f")), false));
}

TEST_F(FreeSpaceWritingTest, RefusalOnAnotherThreadIsShownOnTheMainThread)
{
    ScopedVolumeSize volume(1000000000, 0);
    // Starts as true, so that the false expected below can only come from the worker.
    bool written = true;
    QThread *worker = QThread::create(
        [&] { written = writeToFileIfEnoughFreeDiskSpace(QByteArray("x"), target(), false); });
    worker->start();
    // This blocks the main thread, so the worker must hand its alert over without waiting for it
    // to be shown; otherwise both threads would wait for each other. It also makes reading
    // "written" afterwards free of a race.
    worker->wait();
    delete worker;
    EXPECT_FALSE(written);
    QElapsedTimer timer;
    timer.start();
    // The alert needs the main thread's event loop, which does not run by itself in a test. Events
    // are handled in slices of at most 50 ms until the alert arrives or 10 seconds have passed.
    while (m_alerts.alerts.isEmpty() && timer.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_EQ(m_alerts.alerts.size(), 1);
}

TEST_F(FreeSpaceWritingTest, AFullDiskNamesTheDiskAndTheFileAndTellsTheUser)
{
    const QString path = target(QStringLiteral("likes.txt"));
    // Exactly the reserve is free, so not even one byte may be written.
    ScopedVolumeSize volume(1000000000, MIN_RESERVE_MEMMORY_SIZE);
    // Both ways of writing must give the same error and raise one alert.
    for (const bool atomically : {true, false}) {
        SCOPED_TRACE(atomically);
        m_alerts.alerts.clear();
        FVError error;
        EXPECT_FALSE(writeToFileIfEnoughFreeDiskSpace(QByteArray("x"), path, atomically, &error));
        EXPECT_EQ(error.domain, QString::fromLatin1(kFreeSpaceWritingErrorDomain));
        EXPECT_EQ(error.code, FileWriting::DiskFull);
        EXPECT_TRUE(error.message.contains(QLatin1String("disk is full")));
        EXPECT_TRUE(error.message.contains(path)) << error.message.toStdString();
        EXPECT_TRUE(error.message.contains(QStorageInfo(m_dir.path()).rootPath()));
        EXPECT_EQ(m_alerts.alerts.size(), 1);
    }
    FVError error;
    // The reserve does not count for text, so it takes one character more than the free bytes to
    // be refused. The error has the same code as for data.
    EXPECT_FALSE(writeToFileIfEnoughFreeDiskSpace(QString(MIN_RESERVE_MEMMORY_SIZE + 1, 't'), path,
                                                  true, QStringConverter::Utf8, &error));
    EXPECT_EQ(error.code, FileWriting::DiskFull);
    EXPECT_TRUE(error.message.contains(path)) << error.message.toStdString();
}

TEST_F(FreeSpaceWritingTest, TheAlertNamesTheDiskAndSaysWhetherItIsFullOrReadOnly)
{
    const QString path = target(QStringLiteral("cache/versions.jpg"));
    const QString disk = QStorageInfo(m_dir.path()).rootPath();
    {
        // The block ends the faked size before the read-only volume is used, so that one is judged
        // by its real state.
        ScopedVolumeSize full(1000000000, 0);
        Utilities::displayNotEnoughFreeSpaceAlert(path);
    }
    ASSERT_EQ(m_alerts.alerts.size(), 1);
    EXPECT_EQ(m_alerts.alerts.first().messageText, localized("TitleDiskIsFull"));
    EXPECT_TRUE(m_alerts.alerts.first().informativeText.contains(disk))
        << m_alerts.alerts.first().informativeText.toStdString();

    ScopedReadOnlyVolume readOnly({QStringLiteral("Caches")});
    // Mounting may not be possible on every machine. The skip comes after the checks for the full
    // disk, so those have run in any case.
    if (!readOnly.isMounted())
        GTEST_SKIP() << "no file system can be mounted here: " << readOnly.problem().toStdString();
    m_alerts.alerts.clear();
    // A read-only home with plenty of room: what fails is the writing, not the room.
    Utilities::displayNotEnoughFreeSpaceAlert(readOnly.filePath(QStringLiteral("Caches/a.jpg")));
    ASSERT_EQ(m_alerts.alerts.size(), 1);
    EXPECT_EQ(m_alerts.alerts.first().messageText, localized("TitleDiskNotWritable"));
    EXPECT_TRUE(m_alerts.alerts.first().informativeText.contains(
        QStorageInfo(readOnly.filePath(QStringLiteral("Caches"))).rootPath()));
    EXPECT_TRUE(m_alerts.alerts.first().informativeText.contains(QStringLiteral("read-only")));
}

TEST_F(FreeSpaceWritingTest, SizesForPeople)
{
    // Units go in steps of 1000: 8192 bytes are 8.192 kB, shown as "8.2 kB". Above plain bytes,
    // one decimal is shown below 10 and none from there on. Rounding comes first: 9.96 GB becomes
    // "10 GB", not "10.0 GB", and 999.96 bytes move up to "1.0 kB".
    struct Case
    {
        double bytes;
        const char *expected; ///< in the C locale
    };
    const Case cases[] = {
        {0, "0 bytes"},        {512, "512 bytes"},   {8192, "8.2 kB"},   {179e6, "179 MB"},
        {1234.5e6, "1.2 GB"},  {9.96e9, "10 GB"},    {3.2e12, "3.2 TB"},
        // One is singular however it was reached; other numbers near it stay plural.
        {1, "1 byte"},         {0.6, "1 byte"},      {1.4, "1 byte"},    {0.4, "0 bytes"},
        {2, "2 bytes"},        {1e3, "1.0 kB"},      {999.96, "1.0 kB"},
    };
    // The decimal separator depends on the default locale, so it is fixed for the loop and
    // restored afterwards.
    const QLocale previous;
    QLocale::setDefault(QLocale::c());
    for (const Case &c : cases)
        EXPECT_EQ(Utilities::readableByteCount(c.bytes), QString::fromLatin1(c.expected))
            << c.bytes;
    QLocale::setDefault(previous);
}
