/*
 * Swaps itself in as the shared progress service and keeps what passes through it for later
 * inspection. A call to runModal hands the work a Reporter that points back to the service, and
 * returns only when the work has ended. Status texts cross threads under m_mutex, the cancel flag
 * as an atomic.
 */
#pragma once
#include <foundation/ProgressService.h>

#include <QCoreApplication>
#include <QList>
#include <QMutex>
#include <QStringList>

#include <atomic>
#include <thread>

/// Runs the work on a thread of its own while the main thread turns its event loop, as the
/// modal window does, and records what the work reported. `cancelAtOnce` presses Cancel before
/// the work starts. Installed for its lifetime.
class RecordingProgressService final : public ProgressService
{
public:
    RecordingProgressService()
        : m_previous(ProgressService::shared())
    {
        ProgressService::setShared(this);
    }
    // Puts back the service found at construction, so nested instances must be destroyed in
    // reverse order.
    ~RecordingProgressService() override { ProgressService::setShared(m_previous); }

    void runModal(const ProgressTask &task,
                  const std::function<void(ProgressReporter &reporter)> &work) override
    {
        tasks.append(task);
        ++openWindows;
        Reporter reporter(*this);
        std::atomic_bool done{false};
        std::thread worker([&] {
            work(reporter);
            done.store(true);
        });
        // Work that waits for the main thread to handle an event would hang if this went straight
        // to join().
        while (!done.load())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        // The worker uses reporter and done by reference, so it must end before they go out of
        // scope.
        worker.join();
        --openWindows;
    }

    QStringList statuses() const
    {
        // The copy is made under the lock, so this may be called while work is still reporting.
        QMutexLocker lock(&m_mutex);
        return m_statuses;
    }

    QList<ProgressTask> tasks;
    int openWindows = 0;
    std::atomic_bool cancelAtOnce{false};

private:
    class Reporter final : public ProgressReporter
    {
    public:
        explicit Reporter(RecordingProgressService &service)
            : m_service(service)
        {
        }
        void updateProgressWithPercentage(double) override {}
        void updateProgressWithPercentageAndStatus(double, const QString &status) override
        {
            // Only the text is recorded; the percentage is dropped.
            updateWithStatus(status);
        }
        void updateProgressWithCountOfLoadedImages(qint64, qint64) override {}
        void updateWithStatus(const QString &status) override
        {
            QMutexLocker lock(&m_service.m_mutex);
            m_service.m_statuses.append(status);
        }
        bool isCancellationRequested() const override { return m_service.cancelAtOnce.load(); }

    private:
        RecordingProgressService &m_service;
    };

    mutable QMutex m_mutex;
    QStringList m_statuses;
    ProgressService *m_previous;
};
