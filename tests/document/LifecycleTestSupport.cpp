/*
 * Runs a task's work on a worker thread while the calling thread keeps serving queued calls, and
 * logs what the work reports. Reports pass from the worker through a small reporter into one event
 * list guarded by a mutex, which tests read back as a copy. The service makes itself the shared
 * one on construction and puts the earlier one back on destruction, so nested instances must end
 * in reverse order.
 */
#include "LifecycleTestSupport.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QMutexLocker>

#include <atomic>
#include <thread>

namespace {

class RecordingReporter final : public ProgressReporter
{
public:
    explicit RecordingReporter(RecordingProgressService &service)
        : m_service(service)
    {
    }
    void updateProgressWithPercentage(double) override {}
    void updateProgressWithPercentageAndStatus(double, const QString &status) override
    {
        m_service.record(QStringLiteral("status:") + status);
    }
    void updateProgressWithCountOfLoadedImages(qint64, qint64) override {}
    void updateWithStatus(const QString &status) override
    {
        m_service.record(QStringLiteral("status:") + status);
    }
    void updateWithTitle(const QString &title) override
    {
        m_service.record(QStringLiteral("title:") + title);
    }
    void updateWithType(ProgressTaskType type) override
    {
        m_service.record(QStringLiteral("type:%1").arg(quint32(type)));
    }
    bool isCancellationRequested() const override { return false; }

private:
    RecordingProgressService &m_service;
};

} // namespace

RecordingProgressService::RecordingProgressService()
    : m_previous(ProgressService::shared())
{
    setShared(this);
}

RecordingProgressService::~RecordingProgressService()
{
    setShared(m_previous);
}

void RecordingProgressService::runModal(const ProgressTask &task,
                                        const std::function<void(ProgressReporter &)> &work)
{
    {
        QMutexLocker lock(&m_mutex);
        m_tasks.append(task);
    }
    RecordingReporter reporter(*this);
    std::atomic<bool> finished{false};
    std::thread worker([&] {
        work(reporter);
        // The flag is set before the empty call is posted. The other way round, the loop could
        // wake, still see false, and wait again with nothing left to wake it.
        finished.store(true);
        // Wakes the loop below.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [] {}, Qt::QueuedConnection);
    });
    while (!finished.load())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    worker.join();
}

QList<ProgressTask> RecordingProgressService::tasks() const
{
    QMutexLocker lock(&m_mutex);
    return m_tasks;
}

QStringList RecordingProgressService::events() const
{
    QMutexLocker lock(&m_mutex);
    return m_events;
}

QStringList RecordingProgressService::eventsOf(const QString &prefix) const
{
    QStringList matching;
    // events() copies the list under the lock and this loop then runs unlocked. Taking m_mutex
    // here as well would deadlock, as the mutex is not recursive.
    for (const QString &event : events()) {
        if (event.startsWith(prefix))
            matching.append(event.mid(prefix.size()));
    }
    return matching;
}

void RecordingProgressService::record(const QString &event)
{
    QMutexLocker lock(&m_mutex);
    m_events.append(event);
}
