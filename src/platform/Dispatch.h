#pragma once
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

class QThreadPool;

/// Threads of the program: the main-thread hop, named serial queues, the concurrent pool and
/// operation queues of a given width. Results of background jobs come back to a context object's
/// thread and are dropped when the context is gone (see SerialQueue::async with a context).
namespace Dispatch {

enum class Priority { Low, Default, High };

/// Keeps track of whether a context object is still alive, from any thread. Made on a thread
/// where the context is known to be alive (where the job is started).
class ContextGuard;
std::shared_ptr<ContextGuard> guardContext(QObject *context);
/// Runs `fn` on the guarded context's thread through its event loop, unless the context has
/// been destroyed by then. A null guard means the main thread, unguarded.
void deliver(const std::shared_ptr<ContextGuard> &guard, std::function<void()> fn);

bool isMainThread();

/// Queues `fn` to the main thread's event loop. With a context it runs only while the context
/// lives (and on the context's thread); without one it runs on the main thread.
void main(QObject *context, std::function<void()> fn);
/// Runs `fn` on the main thread and waits for it. Called on the main thread it runs inline, so
/// it never deadlocks there. The one helper for background work that must wait for the GUI.
void mainSync(const std::function<void()> &fn);

/// The shared pool, as wide as the processor count.
QThreadPool *concurrent();
/// Runs `job` on the shared pool.
void concurrentAsync(std::function<void()> job, Priority priority = Priority::Default);
/// Runs job(0) .. job(count - 1) on the shared pool and the calling thread, and returns when
/// every one has finished. Safe to call from a pool job (the caller works on the indices too).
void concurrentApply(qsizetype count, const std::function<void(qsizetype index)> &job);

namespace Internal {
template <class Job, class Handler>
std::function<void()> guardedJob(Job job, QObject *context, Handler onResult)
{
    auto guard = guardContext(context);
    return [job = std::move(job), guard, onResult = std::move(onResult)]() mutable {
        using Result = std::invoke_result_t<Job &>;
        if constexpr (std::is_void_v<Result>) {
            job();
            deliver(guard, [onResult]() mutable { onResult(); });
        } else {
            auto result = std::make_shared<Result>(job());
            deliver(guard, [onResult, result]() mutable { onResult(*result); });
        }
    };
}
} // namespace Internal

/// Runs `job` on the shared pool and hands its result to `onResult` on the context's thread,
/// unless the context is destroyed first.
template <class Job, class Handler>
void concurrentAsync(Job job, QObject *context, Handler onResult,
                     Priority priority = Priority::Default)
{
    concurrentAsync(Internal::guardedJob(std::move(job), context, std::move(onResult)), priority);
}

} // namespace Dispatch

/// A named queue with one worker thread: jobs run one at a time in the order they were added.
/// The destructor finishes every job already queued, then stops the thread.
class SerialQueue final
{
public:
    explicit SerialQueue(const QString &label);
    ~SerialQueue();
    SerialQueue(const SerialQueue &) = delete;
    SerialQueue &operator=(const SerialQueue &) = delete;

    QString label() const;

    void async(std::function<void()> job);
    /// Runs `job` on the queue after everything queued before it and waits for it. Called from a
    /// job of this queue it runs inline instead of deadlocking.
    void sync(const std::function<void()> &job);
    /// Runs `job` here and hands its result to `onResult` on the context's thread, unless the
    /// context is destroyed first.
    template <class Job, class Handler>
    void async(Job job, QObject *context, Handler onResult)
    {
        async(Dispatch::Internal::guardedJob(std::move(job), context, std::move(onResult)));
    }
    /// Returns once every job queued so far has finished (inline from a job of this queue).
    void waitForIdle();
    /// The calling thread is this queue's worker.
    bool isCurrent() const;
    /// Jobs queued or running.
    int pendingCount() const;

    struct Private;

private:
    std::unique_ptr<Private> d;
};

/// A named queue running up to `maxConcurrentOperationCount` jobs at a time (the processor count
/// unless set), each on a pool thread of its own queue.
class OperationQueue final
{
public:
    explicit OperationQueue(const QString &name, int maxConcurrentOperationCount = 0);
    /// Waits for the running jobs; jobs not started yet still run first.
    ~OperationQueue();
    OperationQueue(const OperationQueue &) = delete;
    OperationQueue &operator=(const OperationQueue &) = delete;

    QString name() const;
    int maxConcurrentOperationCount() const;
    /// 0 or less means the processor count.
    void setMaxConcurrentOperationCount(int count);
    /// Low: the queue's jobs give way to the program's other threads for the processor (they
    /// run on threads of a lower scheduling priority); it applies to jobs added afterwards.
    void setThreadPriority(Dispatch::Priority priority);

    void addOperation(std::function<void()> job);
    template <class Job, class Handler>
    void addOperation(Job job, QObject *context, Handler onResult)
    {
        addOperation(Dispatch::Internal::guardedJob(std::move(job), context, std::move(onResult)));
    }
    /// Drops the jobs that have not started.
    void cancelAllOperations();
    void waitUntilAllOperationsAreFinished();
    /// Jobs queued or running.
    int operationCount() const;

    struct Private;

private:
    std::unique_ptr<Private> d;
};
