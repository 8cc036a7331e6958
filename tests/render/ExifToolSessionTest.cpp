// The ExifTool kept running for the files of an export: one tool for many files, each file's
// tags read back by another ExifTool, and a tool that fails, ends or hangs reported and replaced.
#include "RenderTestSupport.h"

#include <foundation/ColorSpaceExtended.h>
#include <render/ExifToolSession.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Searches PATH and gives an absolute path, or an empty string when no executable is found; the
// session accepts only absolute program paths.
QString exifToolProgram()
{
    return QStandardPaths::findExecutable(QStringLiteral("exiftool"));
}

// Returns the path it was given, so a call can stand where a file name is needed. A failed save is
// recorded without ending the test.
QString writeJpeg(const QString &path)
{
    QImage image(320, 200, QImage::Format_RGB32);
    image.fill(QColor(40, 120, 200));
    EXPECT_TRUE(image.save(path, "JPG", 90)) << path.toStdString();
    return path;
}

/// A stand-in for ExifTool: a shell script with the given body.
QString writeScript(const QString &path, const QByteArray &body)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("#!/bin/sh\n" + body + '\n');
    // Closing writes out the buffered text and lets go of the write handle. Linux refuses to
    // execute a file that is still open for writing ("Text file busy"), so this must come before
    // the script is run.
    file.close();
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

/// Processes whose command line names `text`.
int processesNaming(const QString &text)
{
    int count = 0;
    // Each process has a numbered folder here. Folders without a readable cmdline, and processes
    // that end between the listing and the open, are passed over and not counted.
    QDirIterator it(QStringLiteral("/proc"), QDir::Dirs | QDir::NoDotAndDotDot);
    while (it.hasNext()) {
        QFile cmdline(it.next() + QStringLiteral("/cmdline"));
        if (cmdline.open(QIODevice::ReadOnly) && cmdline.readAll().contains(text.toUtf8()))
            ++count;
    }
    return count;
}

TEST(ExifToolSessionTest, OneToolTagsEveryFileAndAnotherReadsTheTags)
{
    ASSERT_FALSE(exifToolProgram().isEmpty());
    QTemporaryDir folder;
    const QString profile = ColorSpaceExtended::pathToICCProfile(QStringLiteral("sRGB"));
    ASSERT_TRUE(QFileInfo::exists(profile)) << profile.toStdString();
    ExifToolSession session(exifToolProgram());
    // Each round writes a different Software value, so a tag set that landed in the wrong file, or
    // was left over from the round before, would show when read back. The space in "Album 0.jpg"
    // checks that such a path stays one argument.
    for (int i = 0; i < 3; ++i) {
        const QString file = writeJpeg(folder.filePath(QStringLiteral("Album %1.jpg").arg(i)));
        QString why;
        // ExifTool's "<=" takes the tag's value from the named file, here the profile's bytes.
        // Without -overwrite_original it would keep a second copy of each photo beside the new
        // one.
        EXPECT_TRUE(session.execute({QStringLiteral("-XResolution=300.000000"),
                                     QStringLiteral("-YResolution=300.000000"),
                                     QStringLiteral("-Software=Folvara Test %1").arg(i),
                                     QStringLiteral("-overwrite_original"),
                                     QStringLiteral("-icc_profile<=") + profile, file},
                                    &why))
            << why.toStdString();
        const QJsonObject tags = exiftoolTags(
            file, {QStringLiteral("XResolution"), QStringLiteral("YResolution"),
                   QStringLiteral("Software"), QStringLiteral("ProfileDescription")});
        EXPECT_EQ(tags.value(QStringLiteral("IFD0:XResolution")).toDouble(), 300.0);
        EXPECT_EQ(tags.value(QStringLiteral("IFD0:YResolution")).toDouble(), 300.0);
        EXPECT_EQ(tags.value(QStringLiteral("IFD0:Software")).toString(),
                  QStringLiteral("Folvara Test %1").arg(i));
        EXPECT_TRUE(tags.value(QStringLiteral("ICC_Profile:ProfileDescription")).toString().contains(
            QStringLiteral("sRGB")));
    }
    // A file ExifTool refuses fails its own command only.
    QString why;
    EXPECT_FALSE(session.execute({QStringLiteral("-Software=X"), QStringLiteral("-overwrite_original"),
                                  folder.filePath(QStringLiteral("missing.jpg"))},
                                 &why));
    // Only the start is compared, since the text after the status may vary.
    EXPECT_TRUE(why.startsWith(QStringLiteral("exit status 1"))) << why.toStdString();
    const QString last = writeJpeg(folder.filePath(QStringLiteral("last.jpg")));
    EXPECT_TRUE(session.execute({QStringLiteral("-Software=Last"), QStringLiteral("-overwrite_original"), last}, &why))
        << why.toStdString();
    EXPECT_EQ(exiftoolTags(last, {QStringLiteral("Software")}).value(QStringLiteral("IFD0:Software")).toString(),
              QStringLiteral("Last"));
    // Five commands ran, three in the loop, one refused and one after it, and a single start
    // served them all: an error about one file must not cost a restart.
    EXPECT_EQ(session.startedCount(), 1);
}

TEST(ExifToolSessionTest, AToolThatEndsOrHangsIsReportedStoppedAndReplaced)
{
    QTemporaryDir folder;
    const QString file = writeJpeg(folder.filePath(QStringLiteral("a.jpg")));
    // The bodies are shell code. The first takes one line of input and exits with 3, the second
    // never reads its input, and the third prints two ready markers with no status between them
    // and then sleeps, so it does not end by itself within the test.
    const struct
    {
        const char *name;
        QByteArray body;
        const char *reason;
    } cases[] = {
        {"ends", "read first\nexit 3", "ExifTool ended (exit status 3) before it answered"},
        {"hangs", "exec sleep 600", "ExifTool did not answer within 0.5 s"},
        {"answers without a status", "read first\nprintf '{ready1}\\n{ready2}\\n'\nexec sleep 600",
         "ExifTool answered without a status"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString script =
            writeScript(folder.filePath(QStringLiteral("tool-%1").arg(QString::fromLatin1(c.name).remove(u' '))), c.body);
        {
            // The limit is in milliseconds, so 500 is reported as 0.5 s. The enclosing block
            // matters: the session is destroyed at its end, before the processes are counted.
            ExifToolSession session(script, 500);
            QString why;
            EXPECT_FALSE(session.execute({QStringLiteral("-Software=X"), file}, &why));
            EXPECT_TRUE(why.startsWith(QLatin1String(c.reason))) << why.toStdString();
            // The next file gets a tool of its own.
            EXPECT_FALSE(session.execute({QStringLiteral("-Software=X"), file}, &why));
            // One start for each call: a tool that failed is not used again, even where its
            // process was still alive.
            EXPECT_EQ(session.startedCount(), 2);
        }
        // Nothing of either tool is left running.
        EXPECT_EQ(processesNaming(script), 0);
    }
    // An absolute path with nothing behind it passes the path check and fails at the start, so
    // just some reason is required. The bare name below is turned down with a fixed text.
    ExifToolSession missing(folder.filePath(QStringLiteral("no-such-tool")));
    QString why;
    EXPECT_FALSE(missing.execute({file}, &why));
    EXPECT_FALSE(why.isEmpty());
    ExifToolSession relative(QStringLiteral("exiftool"));
    EXPECT_FALSE(relative.execute({file}, &why));
    EXPECT_EQ(why, QStringLiteral("the program path is not absolute"));
}

TEST(ExifToolSessionTest, ArgumentsItsInputWouldChangeAreNotSent)
{
    // The input takes one argument per line and drops what a line starts with, so these would
    // reach ExifTool as other arguments (a path with a line break as two, the second an option).
    const struct
    {
        QString argument;
        bool carried;
    } cases[] = {
        {QStringLiteral("/tmp/Album 1.jpg"), true},
        {QStringLiteral("-Software=Folvara 7"), true},
        {QStringLiteral("-icc_profile<=/usr/share/sRGB.icc"), true},
        {QStringLiteral("/tmp/new\n-delete_original!/a.jpg"), false},
        {QStringLiteral("/tmp/a\r.jpg"), false},
        {QStringLiteral(" /tmp/a.jpg"), false},
        {QStringLiteral("#/tmp/a.jpg"), false},
        {QString(), false},
        {QStringLiteral("-Software= Folvara"), false},
        {QStringLiteral("-Software =Folvara"), false},
    };
    // Spaces within a value or path are carried, as in "Album 1.jpg" and "Folvara 7". A space at
    // the start of an argument or on either side of the equals sign is not, nor are line breaks, a
    // leading # or an empty argument.
    for (const auto &c : cases)
        EXPECT_EQ(ExifToolSession::canCarry({c.argument}), c.carried) << c.argument.toStdString();
    ExifToolSession session(exifToolProgram());
    QString why;
    EXPECT_FALSE(session.execute({QStringLiteral("/tmp/new\n-delete_original!/a.jpg")}, &why));
    // The refusal comes before a tool is started, so no part of the argument list has reached one.
    EXPECT_EQ(session.startedCount(), 0);
}

} // namespace
