// The tags of the print files: the arguments ExifTool gets for each file, one tool for a whole
// run, the tags another reader finds, and a tool that ends or hangs in the middle of an export.
#include "ExportTestSupport.h"

#include <foundation/ApplicationVersion.h>
#include <foundation/ColorSpaceExtended.h>
#include <render/FVSpreadRenderer.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// Named: unity builds put the files of the suite together.
namespace ExportTaggingTestLocal {

QString realExifTool()
{
    return QStandardPaths::findExecutable(QStringLiteral("exiftool"));
}

/// A tool that stands in for ExifTool: writes `script` (after a line that notes each start in
/// "starts") as an executable shell script.
class ScriptedExifTool
{
public:
    explicit ScriptedExifTool(const QByteArray &script)
    {
        path = dir.filePath(QStringLiteral("exiftool"));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return;
        file.write("#!/bin/sh\nd='" + dir.path().toUtf8() + "'\necho started >> \"$d/starts\"\n");
        file.write(script);
        file.close();
        file.setPermissions(file.permissions() | QFile::ExeOwner);
    }

    int starts() const { return int(lines(QStringLiteral("starts")).size()); }

    QStringList lines(const QString &name) const
    {
        QFile file(dir.filePath(name));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        QStringList result = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
        if (!result.isEmpty() && result.last().isEmpty())
            result.removeLast();
        return result;
    }

    QTemporaryDir dir;
    QString path;
};

/// The real ExifTool behind a recorder: each command it is given, one argument a line, goes to
/// "lines", whether it arrives on the command line or on the standard input of a running tool.
class RecordingExifTool : public ScriptedExifTool
{
public:
    RecordingExifTool()
        : ScriptedExifTool("if [ \"$1\" = -stay_open ]; then\n"
                           "  tee -a \"$d/lines\" | '" + realExifTool().toUtf8() + "' \"$@\"\n"
                           "else\n"
                           "  for a in \"$@\"; do printf '%s\\n' \"$a\" >> \"$d/lines\"; done\n"
                           "  echo -execute >> \"$d/lines\"\n"
                           "  exec '" + realExifTool().toUtf8() + "' \"$@\"\n"
                           "fi\n")
    {
    }

    /// The commands, each without the lines the session adds to learn its status.
    QList<QStringList> commands() const
    {
        QList<QStringList> result;
        QStringList current;
        for (const QString &line : lines(QStringLiteral("lines"))) {
            if (line.startsWith(QStringLiteral("-execute"))) {
                result.append(current);
                current.clear();
            } else if (line == QStringLiteral("-stay_open") || line == QStringLiteral("False")) {
                continue; // the session's end
            } else {
                current.append(line);
            }
        }
        for (QStringList &command : result) {
            const qsizetype echo = command.indexOf(QStringLiteral("-echo3"));
            if (echo >= 0)
                command.remove(echo, std::min<qsizetype>(2, command.size() - echo));
        }
        return result;
    }
};

/// A tool that answers its first command with the real ExifTool, then `failure` (a shell
/// command: ends or hangs) at its second; a later start answers every command.
QByteArray failingAtSecondCommand(const QByteArray &failure)
{
    return "first=0; [ \"$(wc -l < \"$d/starts\")\" -eq 1 ] && first=1\n"
           "n=0; set --\n"
           "while IFS= read -r line; do\n"
           "  case \"$line\" in\n"
           "    -execute*)\n"
           "      n=$((n+1))\n"
           "      if [ $first = 1 ] && [ $n = 2 ]; then " + failure + "; fi\n"
           "      '" + realExifTool().toUtf8() + "' \"$@\" > /dev/null 2>&1; status=$?\n"
           "      echo \"{status $status}\"; echo \"{ready${line#-execute}}\"; set -- ;;\n"
           "    -echo3|'{status ${status}}') ;;\n"
           "    -stay_open) read -r line; exit 0 ;;\n"
           "    *) set -- \"$@\" \"$line\" ;;\n"
           "  esac\n"
           "done\n";
}

QString absolute(const QString &path)
{
    return QFileInfo(path).absoluteFilePath();
}

class ExportTaggingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (realExifTool().isEmpty())
            GTEST_SKIP() << "exiftool is not installed";
    }

    ExportFixture fixture;
    RecordingRendererDelegate delegate;
};

TEST_F(ExportTaggingTest, JpegRunStartsOneToolThatGetsEachFilesArguments)
{
    RecordingExifTool tool;
    auto exporter = fixture.printExporter(FVSpreadRenderer::ExportFileTypeJPEG);
    exporter->options().exifToolPath = tool.path;
    exporter->setDelegate(&delegate);
    exporter->startExporting();
    ASSERT_TRUE(delegate.failures.isEmpty()) << delegate.failures.first().message.toStdString();
    EXPECT_EQ(delegate.exportsFinished, 1);
    EXPECT_EQ(tool.starts(), 1) << "one tool for the three files";

    const QString software = ApplicationVersion::fullApplicationName();
    const QString profile = absolute(ColorSpaceExtended::pathToICCProfile(QStringLiteral("sRGB")));
    ASSERT_FALSE(profile.isEmpty());
    const QStringList options = {QStringLiteral("-XResolution=100.000000"),
                                 QStringLiteral("-YResolution=100.000000"),
                                 QStringLiteral("-Software=") + software,
                                 QStringLiteral("-overwrite_original"),
                                 QStringLiteral("-icc_profile<=") + profile};
    QList<QStringList> commands = tool.commands();
    ASSERT_EQ(commands.size(), 4);
    // First the files' options on a small picture of the tool's own, outside the export folder
    // and gone afterwards, so that the first file does not wait for ExifTool to load its code.
    const QStringList warmUp = commands.takeFirst();
    ASSERT_EQ(warmUp.size(), 6) << warmUp.join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(warmUp.first(5), options);
    EXPECT_NE(QFileInfo(warmUp.last()).absolutePath(), absolute(fixture.output.path()));
    EXPECT_FALSE(QFileInfo::exists(warmUp.last()));
    QStringList tagged;
    for (const QStringList &command : commands) {
        ASSERT_EQ(command.size(), 6) << command.join(QLatin1Char(' ')).toStdString();
        // Written under a temporary name in the export folder, then renamed.
        const QString file = command.last();
        EXPECT_EQ(QFileInfo(file).absolutePath(), absolute(fixture.output.path()));
        tagged.append(file);
        EXPECT_EQ(command.first(5), options);
    }
    tagged.removeDuplicates();
    EXPECT_EQ(tagged.size(), 3);

    for (const QString &name : exportFilesBelow(fixture.output.path())) {
        SCOPED_TRACE(name.toStdString());
        const QJsonObject tags = exiftoolTags(
            fixture.output.filePath(name),
            {QStringLiteral("XResolution"), QStringLiteral("YResolution"), QStringLiteral("ResolutionUnit"),
             QStringLiteral("Software"), QStringLiteral("ProfileDescription")});
        EXPECT_EQ(tags.value(QStringLiteral("IFD0:XResolution")).toDouble(), 100.0);
        EXPECT_EQ(tags.value(QStringLiteral("IFD0:YResolution")).toDouble(), 100.0);
        EXPECT_EQ(tags.value(QStringLiteral("IFD0:Software")).toString(), software);
        EXPECT_TRUE(tags.value(QStringLiteral("ICC_Profile:ProfileDescription")).toString().contains(
            QStringLiteral("sRGB")))
            << QJsonDocument(tags).toJson().toStdString();
    }
    EXPECT_EQ(exportFilesBelow(fixture.output.path()).size(), 3) << "no temporary file is left";
}

TEST_F(ExportTaggingTest, PsdGetsWholeResolutionsAndKeepsItsOwnProfile)
{
    RecordingExifTool tool;
    auto exporter = fixture.printExporter(FVSpreadRenderer::ExportFileTypePSD);
    exporter->options().exifToolPath = tool.path;
    exporter->options().colorProfile = QStringLiteral("Adobe RGB 1998");
    exporter->setDelegate(&delegate);
    exporter->startExporting();
    ASSERT_TRUE(delegate.failures.isEmpty()) << delegate.failures.first().message.toStdString();
    EXPECT_EQ(tool.starts(), 1);

    const QString software = ApplicationVersion::fullApplicationName();
    const QList<QStringList> commands = tool.commands();
    ASSERT_EQ(commands.size(), 3);
    for (const QStringList &command : commands) {
        ASSERT_EQ(command.size(), 5) << command.join(QLatin1Char(' ')).toStdString();
        EXPECT_EQ(command.first(4),
                  (QStringList{QStringLiteral("-XResolution=100"), QStringLiteral("-YResolution=100"),
                               QStringLiteral("-Software=") + software,
                               QStringLiteral("-overwrite_original")}));
        EXPECT_EQ(QFileInfo(command.last()).absolutePath(), absolute(fixture.output.path()));
    }

    const QStringList files = exportFilesBelow(fixture.output.path());
    ASSERT_EQ(files.size(), 3);
    for (const QString &name : files) {
        SCOPED_TRACE(name.toStdString());
        const QJsonObject tags = exiftoolTags(
            fixture.output.filePath(name),
            {QStringLiteral("XResolution"), QStringLiteral("Software"), QStringLiteral("ProfileDescription")});
        EXPECT_EQ(tags.value(QStringLiteral("IFD0:XResolution")).toDouble(), 100.0)
            << QJsonDocument(tags).toJson().toStdString();
        EXPECT_EQ(tags.value(QStringLiteral("IFD0:Software")).toString(), software);
        // The document's own profile resource, not one ExifTool was given.
        EXPECT_TRUE(tags.value(QStringLiteral("ICC_Profile:ProfileDescription"))
                        .toString()
                        .contains(QStringLiteral("Adobe RGB")))
            << QJsonDocument(tags).toJson().toStdString();
    }
}

TEST_F(ExportTaggingTest, AToolThatEndsOrHangsFailsItsFileAndTheRunGoesOn)
{
    const struct
    {
        const char *name;
        QByteArray failure;
        const char *reason;
    } cases[] = {
        {"ends", "exit 3", "ended (exit status 3)"},
        {"hangs", "exec sleep 300", "did not answer within"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ExportFixture run;
        RecordingRendererDelegate seen;
        ScriptedExifTool tool(failingAtSecondCommand(c.failure));
        auto exporter = run.printExporter(FVSpreadRenderer::ExportFileTypeJPEG);
        exporter->options().exifToolPath = tool.path;
        // Past a loaded machine's slowest answer; the hang still ends at it.
        exporter->options().exifToolDeadlineMs = 8000;
        exporter->setDelegate(&seen);
        exporter->startExporting();
        EXPECT_EQ(seen.exportsFinished, 1);
        EXPECT_EQ(seen.finished, 3);
        ASSERT_EQ(seen.failures.size(), 1);
        const FVError &failure = seen.failures.first();
        EXPECT_EQ(failure.code, FVSpreadRenderer::TaggingFailed);
        EXPECT_TRUE(failure.message.contains(QString::fromLatin1(c.reason)))
            << failure.message.toStdString();
        EXPECT_EQ(tool.starts(), 2) << "a fresh tool for the file after the failure";
        // The failed file is not left untagged under its name; the others are whole and tagged.
        const QStringList files = exportFilesBelow(run.output.path());
        EXPECT_EQ(files.size(), 2) << files.join(QLatin1Char(' ')).toStdString();
        EXPECT_TRUE(failure.message.contains(run.output.path()));
        for (const QString &name : files) {
            SCOPED_TRACE(name.toStdString());
            EXPECT_FALSE(failure.message.contains(name));
            const QJsonObject tags =
                exiftoolTags(run.output.filePath(name), {QStringLiteral("XResolution")});
            EXPECT_EQ(tags.value(QStringLiteral("IFD0:XResolution")).toDouble(), 100.0);
        }
        EXPECT_EQ(exporter->writtenFiles().size(), 2);
    }
}

} // namespace ExportTaggingTestLocal
