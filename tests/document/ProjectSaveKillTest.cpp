// A save killed at any point leaves the project file and its backup whole: each is either the
// project before that save or after it.
#include "DocumentTestSupport.h"
#include "TestEnvironment.h"

#include <document/ProjectFolders.h>

#include <foundation/PathsManager.h>
#include <foundation/Utilities.h>
#include <platform/FileWriting.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <signal.h>

using namespace DocumentTest;

namespace {

/// The save a project file holds: its editing time, which equals its number of images; -1 for
/// a file that does not open or whose two counts disagree (a torn file).
qint64 saveHeldBy(const QString &path)
{
    const nlohmann::json tree = treeOf(readFile(path));
    if (!tree.is_object() || !tree["project_editing_total_time"].is_number_integer())
        return -1;
    const qint64 time = tree["project_editing_total_time"].get<qint64>();
    const nlohmann::json &images = tree["resources"]["images"];
    return images.is_array() && qint64(images.size()) == time ? time : -1;
}

class SaveLoop
{
public:
    SaveLoop(const QString &home, const QString &path, const QString &uuid,
             const QString &stopAt = QString())
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("FOLVARA_HOME"), home);
        m_process.setProcessEnvironment(environment);
        QStringList arguments{path, uuid};
        if (!stopAt.isEmpty())
            arguments.append(stopAt);
        m_process.start(QStringLiteral(FOLVARA_SAVE_LOOP_HELPER), arguments);
    }
    ~SaveLoop()
    {
        if (m_process.state() != QProcess::NotRunning) {
            ::kill(pid_t(m_process.processId()), SIGKILL);
            m_process.waitForFinished();
        }
    }
    /// The next line the helper writes; empty when it ends first.
    QString nextLine()
    {
        while (!m_process.canReadLine()) {
            if (!m_process.waitForReadyRead(30000))
                return QString();
        }
        const QString line = QString::fromLocal8Bit(m_process.readLine()).trimmed();
        noteSave(line);
        return line;
    }
    /// The highest save the helper reported so far.
    qint64 lastReportedSave()
    {
        while (m_process.canReadLine()) {
            noteSave(QString::fromLocal8Bit(m_process.readLine()).trimmed());
        }
        return m_lastSave;
    }
    void killNow()
    {
        ::kill(pid_t(m_process.processId()), SIGKILL);
        m_process.waitForFinished();
        m_process.waitForReadyRead(0);
        lastReportedSave();
    }
    bool wasKilled() const { return m_process.exitStatus() == QProcess::CrashExit; }

private:
    // A line read by either reader still counts as reported.
    void noteSave(const QString &line)
    {
        if (line.startsWith(QLatin1String("saved ")))
            m_lastSave = line.mid(6).toLongLong();
    }

    QProcess m_process;
    qint64 m_lastSave = 0;
};

class ProjectSaveKillTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        projectPath = folder.filePath(QStringLiteral("Wedding.fvproj"));
        uuid = Utilities::generateStringUUID();
        backupPath = PathsManager::sharedManager().backupFolder()
                     + QStringLiteral("/2.1.13/%1/Wedding.fvproj").arg(uuid);
        // The helper writes into the same application folder as this process.
        home = qEnvironmentVariable("FOLVARA_HOME");
    }

    /// After a kill: both files hold a whole save, the file the one reported last or the next.
    void expectWhole(qint64 reported)
    {
        const qint64 file = saveHeldBy(projectPath);
        EXPECT_TRUE(file == reported || file == reported + 1)
            << "file holds " << file << ", last reported " << reported;
        if (QFileInfo::exists(backupPath)) {
            const qint64 backup = saveHeldBy(backupPath);
            EXPECT_TRUE(backup == reported || backup == reported + 1)
                << "backup holds " << backup << ", last reported " << reported;
        }
    }

    QString home;
    QTemporaryDir folder;
    QString projectPath;
    QString backupPath;
    QString uuid;
};

TEST_F(ProjectSaveKillTest, AKilledSaveLeavesTheOldOrTheNewProject)
{
    // Stopped with the new bytes in the temporary file, just before the rename.
    for (const QString &stopAt : {QStringLiteral("main"), QStringLiteral("backup")}) {
        SCOPED_TRACE(stopAt.toStdString());
        SaveLoop loop(home, projectPath, uuid, stopAt);
        QString line;
        do {
            line = loop.nextLine();
        } while (!line.isEmpty() && !line.startsWith(QLatin1String("paused ")));
        ASSERT_FALSE(line.isEmpty());
        const QString temporary = line.mid(7);
        ASSERT_TRUE(QFileInfo::exists(temporary));
        loop.killNow();
        ASSERT_TRUE(loop.wasKilled());
        const qint64 reported = loop.lastReportedSave();
        EXPECT_EQ(saveHeldBy(temporary), reported + 1) << "the temporary file holds the new save";
        if (stopAt == QLatin1String("main")) {
            // No save finished yet: there is no file, never a partial one.
            EXPECT_FALSE(QFileInfo::exists(projectPath));
        } else {
            EXPECT_EQ(saveHeldBy(projectPath), reported + 1);
            expectWhole(reported);
        }
    }

    // Killed at points spread over the saves.
    for (int point = 0; point < 10; ++point) {
        SCOPED_TRACE(point);
        SaveLoop loop(home, projectPath, uuid);
        ASSERT_TRUE(loop.nextLine().startsWith(QLatin1String("saved ")));
        QThread::usleep(static_cast<unsigned long>(point) * 1100);
        loop.killNow();
        ASSERT_TRUE(loop.wasKilled());
        expectWhole(loop.lastReportedSave());
    }

    // The file still opens as a project.
    FVProjectDocument document;
    ASSERT_TRUE(document.readFromURL(QUrl::fromLocalFile(projectPath),
                                     QStringLiteral("public.data"), nullptr));
    EXPECT_EQ(document.projectUUID(), uuid);
}

} // namespace
