// An export killed at any moment leaves under its final names only whole files that their
// readers accept (qpdf, Pillow and psd-tools, ExifTool's tags, unzip), the previous export's
// files until each is replaced, and nothing that the next launch does not remove.
// FOLVARA_EXPORT_KILL_ROUNDS sets the rounds per format (tests/export/export-kill-soak runs
// hundreds).
#include "ExportTestSupport.h"

#include <platform/FileWriting.h>

#include <TestEnvironment.h>

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <signal.h>

namespace {

/// The export loop in a child of its own process group.
class ExportLoop
{
public:
    ExportLoop(const QString &format, const QString &folder, const QString &home,
               const QString &scratch, bool pause = false)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // The project's own temporary folders go where the test clears them.
        environment.insert(QStringLiteral("TMPDIR"), scratch);
        m_process.setProcessEnvironment(environment);
        QStringList arguments{format, folder, home};
        if (pause)
            arguments.append(QStringLiteral("pause"));
        m_process.start(QStringLiteral(FOLVARA_EXPORT_LOOP_HELPER), arguments);
        m_process.waitForStarted();
    }
    ~ExportLoop() { killNow(); }

    /// The next line the child writes; empty when it ends first (or after 60 s).
    QString nextLine()
    {
        while (!m_process.canReadLine()) {
            if (m_process.state() == QProcess::NotRunning || !m_process.waitForReadyRead(60'000))
                return m_process.canReadLine() ? nextLine() : QString();
        }
        return QString::fromLocal8Bit(m_process.readLine()).trimmed();
    }
    /// Reads lines until one starts with `prefix`; the line, or empty when none came.
    QString lineStartingWith(const QString &prefix)
    {
        for (QString line = nextLine(); !line.isEmpty(); line = nextLine()) {
            if (line.startsWith(prefix))
                return line;
            EXPECT_FALSE(line.startsWith(QLatin1String("failed"))) << line.toStdString();
        }
        return QString();
    }
    /// SIGKILL to the child and the tools it runs.
    void killNow()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        // The group, and the child itself should it not have made its group yet.
        ::kill(-pid_t(m_process.processId()), SIGKILL);
        ::kill(pid_t(m_process.processId()), SIGKILL);
        m_process.waitForFinished();
    }
    bool isRunning() const { return m_process.state() != QProcess::NotRunning; }

private:
    QProcess m_process;
};

bool isFinalName(const QString &relativePath)
{
    return !FileWriting::isTemporaryFileName(QFileInfo(relativePath).fileName());
}

/// Files below the folder under their final names: path relative to it -> modification time.
QMap<QString, QDateTime> finalFiles(const QString &folder)
{
    QMap<QString, QDateTime> files;
    for (const QString &relative : exportFilesBelow(folder)) {
        if (isFinalName(relative))
            files.insert(relative, QFileInfo(QDir(folder).filePath(relative)).lastModified());
    }
    return files;
}

QStringList temporaryFiles(const QString &folder)
{
    QStringList left;
    for (const QString &relative : exportFilesBelow(folder)) {
        if (!isFinalName(relative))
            left.append(relative);
    }
    return left;
}

/// What the readers say of the files: empty when every one is accepted.
QStringList rejectedFiles(const QString &folder, const QStringList &relativePaths)
{
    QStringList rejected;
    QStringList pictures;
    for (const QString &relative : relativePaths) {
        const QString path = QDir(folder).filePath(relative);
        const QString suffix = QFileInfo(path).suffix().toLower();
        QByteArray output;
        QByteArray errors;
        if (suffix == QLatin1String("pdf")) {
            if (runProgram(QStringLiteral("qpdf"), {QStringLiteral("--check"), path}, &output,
                           &errors)
                != 0)
                rejected << relative + QStringLiteral(" (qpdf: ") + QString::fromLocal8Bit(errors)
                                + ')';
        } else if (suffix == QLatin1String("zip") || suffix == QLatin1String("idml")) {
            if (runProgram(QStringLiteral("unzip"), {QStringLiteral("-tq"), path}, &output, &errors)
                != 0)
                rejected << relative + QStringLiteral(" (unzip -t)");
        } else if (suffix == QLatin1String("jpg") || suffix == QLatin1String("psd")) {
            pictures << path;
        } else {
            rejected << relative + QStringLiteral(" (no reader for it)");
        }
    }
    if (pictures.isEmpty())
        return rejected;
    // Decoded by Pillow (JPEG) and psd-tools (PSD), in one run.
    const QString script =
        QStringLiteral("import sys\n"
                       "from PIL import Image\n"
                       "from psd_tools import PSDImage\n"
                       "bad = 0\n"
                       "for path in sys.argv[1:]:\n"
                       "    try:\n"
                       "        if path.lower().endswith('.psd'):\n"
                       "            psd = PSDImage.open(path)\n"
                       "            assert psd.width > 0 and len(list(psd.descendants())) > 0\n"
                       "        else:\n"
                       "            Image.open(path).load()\n"
                       "    except Exception as error:\n"
                       "        print(path, error)\n"
                       "        bad = 1\n"
                       "sys.exit(bad)\n");
    QByteArray output;
    if (runProgram(QStringLiteral("/usr/bin/python3"),
                   QStringList{QStringLiteral("-c"), script} + pictures, &output)
        != 0)
        rejected << QStringLiteral("decoders: ") + QString::fromLocal8Bit(output);
    // Every print picture carries its tags: a file is never renamed into place before them.
    if (runProgram(QStringLiteral("exiftool"),
                   QStringList{QStringLiteral("-j"), QStringLiteral("-XResolution"),
                               QStringLiteral("-Software")}
                       + pictures,
                   &output)
        != 0)
        rejected << QStringLiteral("exiftool did not read the pictures");
    const QJsonArray tags = QJsonDocument::fromJson(output).array();
    for (const QJsonValue &value : tags) {
        const QJsonObject object = value.toObject();
        if (object.value(QStringLiteral("XResolution")).toDouble() != 100.0
            || object.value(QStringLiteral("Software")).toString().isEmpty())
            rejected << object.value(QStringLiteral("SourceFile")).toString()
                            + QStringLiteral(" (untagged)");
    }
    if (tags.size() != pictures.size())
        rejected << QStringLiteral("exiftool read %1 of %2 pictures")
                        .arg(tags.size())
                        .arg(pictures.size());
    return rejected;
}

int killRounds()
{
    const int rounds = qEnvironmentVariableIntValue("FOLVARA_EXPORT_KILL_ROUNDS");
    return rounds > 0 ? rounds : 4;
}

class ExportKillRun
{
public:
    explicit ExportKillRun(const QString &format)
        : m_format(format)
    {
        m_folder = m_output.filePath(QStringLiteral("Export"));
        QDir().mkpath(m_folder);
        QDir().mkpath(m_home.filePath(QStringLiteral("tmp")));
    }

    void run()
    {
        // A whole export first: its files are the ones every killed round must keep.
        QElapsedTimer timer;
        {
            ExportLoop loop(m_format, m_folder, m_home.path(), m_scratch.path());
            ASSERT_FALSE(loop.lineStartingWith(QStringLiteral("cleaned")).isEmpty());
            timer.start();
            ASSERT_FALSE(loop.lineStartingWith(QStringLiteral("exported 1")).isEmpty());
        }
        const qint64 exportMilliseconds = std::max<qint64>(timer.elapsed(), 50);
        cleanAfterKill();
        const QMap<QString, QDateTime> first = finalFiles(m_folder);
        ASSERT_FALSE(first.isEmpty());
        EXPECT_EQ(rejectedFiles(m_folder, first.keys()), QStringList());
        keepTestOutput(
            QDir(m_folder).filePath(first.firstKey()),
            QStringLiteral("killed-%1-%2").arg(m_format, QFileInfo(first.firstKey()).fileName()));

        const int rounds = killRounds();
        for (int round = 0; round < rounds; ++round) {
            SCOPED_TRACE(round);
            const QMap<QString, QDateTime> before = finalFiles(m_folder);
            switch (round % 3) {
            case 0:
                killWhileAFileWaitsForItsRename();
                break;
            case 1:
                killRightAfterAFinalFileAppears(before);
                break;
            default:
                killAfter(QRandomGenerator::global()->bounded(exportMilliseconds));
                break;
            }
            cleanAfterKill();
            const QMap<QString, QDateTime> after = finalFiles(m_folder);
            for (auto it = first.cbegin(); it != first.cend(); ++it)
                EXPECT_TRUE(after.contains(it.key())) << "lost " << it.key().toStdString();
            // What the readers accepted before and is unchanged needs no second look.
            QStringList changed;
            for (auto it = after.cbegin(); it != after.cend(); ++it) {
                if (!before.contains(it.key()) || before.value(it.key()) != it.value())
                    changed.append(it.key());
            }
            EXPECT_EQ(rejectedFiles(m_folder, changed), QStringList());
            if (::testing::Test::HasFailure())
                return;
        }
    }

private:
    /// The child stops with a finished file beside its target; killed there, the target is
    /// still the old file and the finished one goes with the clean-up.
    void killWhileAFileWaitsForItsRename()
    {
        ExportLoop loop(m_format, m_folder, m_home.path(), m_scratch.path(), true);
        const QString line = loop.lineStartingWith(QStringLiteral("paused "));
        ASSERT_FALSE(line.isEmpty());
        const QString temporary = line.mid(7);
        ASSERT_TRUE(QFileInfo(temporary).isFile());
        loop.killNow();
        // The waiting file is whole already: flushed and tagged before it is renamed.
        const QString name = QFileInfo(temporary).fileName();
        const QString as =
            QDir(m_scratch.path())
                .filePath(QStringLiteral("waiting.")
                          + QFileInfo(name.section(QStringLiteral(".fvtmp-"), 0, 0)).suffix());
        QFile::remove(as);
        ASSERT_TRUE(QFile::copy(temporary, as));
        EXPECT_EQ(rejectedFiles(m_scratch.path(), {QFileInfo(as).fileName()}), QStringList());
        QFile::remove(as);
    }

    void killRightAfterAFinalFileAppears(const QMap<QString, QDateTime> &before)
    {
        ExportLoop loop(m_format, m_folder, m_home.path(), m_scratch.path());
        ASSERT_FALSE(loop.lineStartingWith(QStringLiteral("cleaned")).isEmpty());
        // Watched as fast as the folder can be listed: the kill lands within moments of the
        // rename.
        QElapsedTimer timer;
        timer.start();
        bool appeared = false;
        while (!appeared && loop.isRunning() && timer.elapsed() < 60'000) {
            const QMap<QString, QDateTime> now = finalFiles(m_folder);
            for (auto it = now.cbegin(); it != now.cend() && !appeared; ++it)
                appeared = !before.contains(it.key()) || before.value(it.key()) != it.value();
        }
        loop.killNow();
        EXPECT_TRUE(appeared) << "no file was renamed into place";
    }

    void killAfter(qint64 milliseconds)
    {
        ExportLoop loop(m_format, m_folder, m_home.path(), m_scratch.path());
        ASSERT_FALSE(loop.lineStartingWith(QStringLiteral("cleaned")).isEmpty());
        QThread::msleep(static_cast<unsigned long>(milliseconds));
        loop.killNow();
    }

    /// The next launch's clean-up: nothing of the killed run stays, here or in the temporary
    /// folder.
    void cleanAfterKill()
    {
        ExportLoop clean(QStringLiteral("clean"), m_folder, m_home.path(), m_scratch.path());
        EXPECT_FALSE(clean.lineStartingWith(QStringLiteral("cleaned")).isEmpty());
        EXPECT_EQ(temporaryFiles(m_folder), QStringList());
        EXPECT_EQ(QDir(m_home.filePath(QStringLiteral("tmp")))
                      .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList());
    }

    QString m_format;
    QTemporaryDir m_output;
    QTemporaryDir m_home;
    QTemporaryDir m_scratch;
    QString m_folder;
};

} // namespace

TEST(ExportKillTest, Jpeg)
{
    ExportKillRun("jpeg").run();
}

TEST(ExportKillTest, Pdf)
{
    ExportKillRun("pdf").run();
}

TEST(ExportKillTest, PdfX3)
{
    ExportKillRun("pdfx3").run();
}

TEST(ExportKillTest, Psd)
{
    ExportKillRun("psd").run();
}

TEST(ExportKillTest, Idml)
{
    ExportKillRun("idml").run();
}

TEST(ExportKillTest, LabPackage)
{
    ExportKillRun("package").run();
}
