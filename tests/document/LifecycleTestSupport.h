#pragma once
#include <document/ProjectProofingManager.h>

#include <foundation/ProgressService.h>

#include <QList>
#include <QMutex>
#include <QString>
#include <QStringList>

/// Runs each task's work on a thread of its own while the calling (main) thread goes on
/// serving queued calls, as the progress window's modal loop does, and records what the work
/// reported: "status:<text>", "title:<text>" and "type:<n>" in order. Installed for its
/// lifetime.
class RecordingProgressService final : public ProgressService
{
public:
    RecordingProgressService();
    ~RecordingProgressService() override;
    RecordingProgressService(const RecordingProgressService &) = delete;
    RecordingProgressService &operator=(const RecordingProgressService &) = delete;

    void runModal(const ProgressTask &task,
                  const std::function<void(ProgressReporter &reporter)> &work) override;

    QList<ProgressTask> tasks() const;
    QStringList events() const;
    /// Only the events that start with `prefix` (without it).
    QStringList eventsOf(const QString &prefix) const;
    void record(const QString &event);

private:
    mutable QMutex m_mutex;
    QList<ProgressTask> m_tasks;
    QStringList m_events;
    ProgressService *m_previous;
};

/// The cloud-proofing manager as the document sees it: records what it is told, answers with
/// a set token state. Installed for its lifetime.
class FakeProofingManager final : public ProjectProofingManager
{
public:
    FakeProofingManager() { setShared(this); }
    ~FakeProofingManager() override { setShared(nullptr); }

    void updateProofingInfoForProjectWithPath(const QString &projectPath, const QString &packageId,
                                              const QString &projectId) override
    {
        calls.append(QStringLiteral("update %1 %2 %3").arg(projectPath, packageId, projectId));
    }
    void removeProofingAlbumPropertiesWithProjectPath(const QString &projectPath) override
    {
        calls.append(QStringLiteral("remove %1").arg(projectPath));
    }
    bool hasUserToken() const override { return true; }
    void updateUserLoginTokenWithCompletionBlock(std::function<void(int)> done, bool) override
    {
        done(1);
    }
    void updateProofingAlbumPropertiesWithProjectPath(
        const QString &, std::function<void(bool, const QUrl &)> done) override
    {
        done(validToken, QUrl());
    }
    void showLoginWindow(const QUrl &) override { calls.append(QStringLiteral("login")); }
    void logCloudProofingState(const FVProjectDocument &, const QString &message) override
    {
        calls.append(QStringLiteral("log %1").arg(message));
    }

    QStringList calls;
    bool validToken = true;
};
