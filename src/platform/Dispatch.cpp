/*
 * Moves work between threads: off the calling thread onto a shared pool, a single-worker queue or
 * a queue with its own pool, and back to an object's thread through its event loop. A result's way
 * back depends on a guard made when the job is started and checked both when the call is posted
 * and when it runs. The blocking helpers lend their caller's stack to another thread by reference,
 * so they must not return before the job has finished. The queues keep their state behind a mutex
 * or in atomics, and their destructors wait for the workers before that state goes away.
 */
#include "Dispatch.h"

#include "Assert.h"

#include <QCoreApplication>
#include <QMutex>
#include <QMutexLocker>
#include <QSemaphore>
#include <QThread>
#include <QThreadPool>
#include <QWaitCondition>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <deque>

#include <sys/resource.h>
#include <unistd.h>

namespace Dispatch {

// Shared by the job that will deliver a result and by the calls already posted. m_mutex protects
// m_alive, and m_context may be used only while the lock is held and m_alive is true. When the
// last holder lets go, the destructor removes the connection, so a long-lived context does not
// collect handlers from finished jobs.
class ContextGuard
{
public:
    explicit ContextGuard(QObject *context)
        : m_context(context)
    {
    }
    ~ContextGuard() { QObject::disconnect(m_connection); }

    QMutex m_mutex;
    QObject *m_context = nullptr;
    bool m_alive = true;
    QMetaObject::Connection m_connection;
};

std::shared_ptr<ContextGuard> guardContext(QObject *context)
{
    if (!context)
        return nullptr;
    auto guard = std::make_shared<ContextGuard>(context);
    // A weak pointer, because the guard owns the connection and the connection owns this lambda; a
    // shared pointer here would keep the guard alive until the context dies.
    std::weak_ptr<ContextGuard> weak = guard;
    // Direct, on whichever thread destroys the context: after this nothing is posted to it.
    guard->m_connection = QObject::connect(
        context, &QObject::destroyed, context,
        [weak] {
            if (auto alive = weak.lock()) {
                QMutexLocker lock(&alive->m_mutex);
                alive->m_alive = false;
            }
        },
        Qt::DirectConnection);
    return guard;
}

void deliver(const std::shared_ptr<ContextGuard> &guard, std::function<void()> fn)
{
    if (!guard) {
        if (QCoreApplication *application = QCoreApplication::instance())
            QMetaObject::invokeMethod(application, std::move(fn), Qt::QueuedConnection);
        return;
    }
    // Posting under the guard's lock: the context cannot finish dying while the event is being
    // queued, and Qt discards queued calls of an object destroyed before they run.
    QMutexLocker lock(&guard->m_mutex);
    if (!guard->m_alive)
        return;
    QMetaObject::invokeMethod(
        guard->m_context,
        [guard, fn = std::move(fn)] {
            {
                // The check has its own scope so that the lock is released before fn runs. fn may
                // delete the context, and the destroyed handler then takes this same non-recursive
                // mutex on this thread.
                QMutexLocker check(&guard->m_mutex);
                if (!guard->m_alive)
                    return;
            }
            fn();
        },
        Qt::QueuedConnection);
}

bool isMainThread()
{
    const QCoreApplication *application = QCoreApplication::instance();
    // Without an application object every thread counts as the main one.
    return !application || QThread::currentThread() == application->thread();
}

void main(QObject *context, std::function<void()> fn)
{
    if (!fn)
        return;
    deliver(guardContext(context), std::move(fn));
}

void mainSync(const std::function<void()> &fn)
{
    if (!fn)
        return;
    QCoreApplication *application = QCoreApplication::instance();
    if (!application || isMainThread()) {
        fn();
        return;
    }
    // Both fn and the semaphore are borrowed by the queued call, which is sound because acquire()
    // holds this frame until release(). The main thread must get back to its event loop for that,
    // so it must not itself be waiting for the calling thread.
    QSemaphore done;
    QMetaObject::invokeMethod(
        application,
        [&fn, &done] {
            fn();
            done.release();
        },
        Qt::QueuedConnection);
    done.acquire();
}

QThreadPool *concurrent()
{
    // Never destroyed: jobs may still be queued while statics go away at exit.
    static QThreadPool *pool = [] {
        auto *created = new QThreadPool;
        created->setObjectName(QStringLiteral("com.example.Folvara.concurrent"));
        created->setMaxThreadCount(std::max(1, QThread::idealThreadCount()));
        return created;
    }();
    return pool;
}

namespace {
// The pool starts waiting jobs with larger numbers first; jobs already running are not affected.
int poolPriority(Priority priority)
{
    switch (priority) {
    case Priority::Low:
        return 0;
    case Priority::Default:
        return 1;
    case Priority::High:
        return 2;
    }
    return 1;
}
} // namespace

void concurrentAsync(std::function<void()> job, Priority priority)
{
    if (job)
        concurrent()->start(std::move(job), poolPriority(priority));
}

void concurrentApply(qsizetype count, const std::function<void(qsizetype index)> &job)
{
    if (count <= 0 || !job)
        return;
    // Held by shared pointer and with its own copy of the job, since a helper may get its thread
    // only after the call has returned, and it still reads next and count.
    struct State
    {
        std::atomic<qsizetype> next{0};
        std::atomic<qsizetype> done{0};
        qsizetype count = 0;
        std::function<void(qsizetype)> job;
        QMutex mutex;
        QWaitCondition finished;
    };
    auto state = std::make_shared<State>();
    state->count = count;
    state->job = job;
    // Helpers that start after every index is taken return at once; the caller works too, so a
    // busy pool (or a call from a pool job) never leaves the indices waiting.
    auto work = [state] {
        for (;;) {
            // Each index is handed out once. With count 3 the callers get 0, 1 and 2, and later
            // ones get 3 or more and leave.
            const qsizetype index = state->next.fetch_add(1);
            if (index >= state->count)
                return;
            state->job(index);
            if (state->done.fetch_add(1) + 1 == state->count) {
                // Taking the mutex keeps this wake-up from falling between the caller's test of
                // done and its wait, where it would be lost.
                QMutexLocker lock(&state->mutex);
                state->finished.wakeAll();
            }
        }
    };
    // One less than the useful width, as the caller is a worker too: 10 indices on a pool of 4
    // threads start 3 helpers, a single index starts none.
    const qsizetype helpers =
        std::min<qsizetype>(count, std::max(1, concurrent()->maxThreadCount())) - 1;
    for (qsizetype i = 0; i < helpers; ++i)
        concurrent()->start(work, poolPriority(Priority::High));
    work();
    QMutexLocker lock(&state->mutex);
    while (state->done.load() < state->count)
        state->finished.wait(&state->mutex);
}

} // namespace Dispatch

// ---------------------------------------------------------------------------------------------

namespace {
thread_local const SerialQueue::Private *t_currentSerialQueue = nullptr;
}

// The mutex covers the jobs, both counters and both flags.
struct SerialQueue::Private
{
    QString label;
    mutable QMutex mutex;
    QWaitCondition wake;
    QWaitCondition finished;
    std::deque<std::function<void()>> jobs;
    quint64 queuedCount = 0;
    quint64 finishedCount = 0;
    bool running = false;
    bool stopping = false;
    QThread *thread = nullptr;

    void loop()
    {
        t_currentSerialQueue = this;
        for (;;) {
            std::function<void()> job;
            {
                QMutexLocker lock(&mutex);
                while (jobs.empty() && !stopping)
                    wake.wait(&mutex);
                // Reached with an empty queue only when stopping, so jobs left at destruction
                // still run before the thread ends.
                if (jobs.empty())
                    break;
                job = std::move(jobs.front());
                jobs.pop_front();
                running = true;
            }
            // Run without the lock, so a job may add jobs to its own queue or ask for its pending
            // count.
            job();
            QMutexLocker lock(&mutex);
            running = false;
            ++finishedCount;
            finished.wakeAll();
        }
        t_currentSerialQueue = nullptr;
    }
};

SerialQueue::SerialQueue(const QString &label)
    : d(std::make_unique<Private>())
{
    d->label = label;
    // The worker uses this bare pointer, which stays valid because the destructor joins the thread
    // before d is released.
    Private *state = d.get();
    d->thread = QThread::create([state] { state->loop(); });
    d->thread->setObjectName(label);
    d->thread->start();
}

SerialQueue::~SerialQueue()
{
    FV_ASSERT(!isCurrent(),
              QStringLiteral("The queue %1 cannot be destroyed by its own job.").arg(d->label));
    {
        QMutexLocker lock(&d->mutex);
        d->stopping = true;
        d->wake.wakeAll();
    }
    d->thread->wait();
    delete d->thread;
}

QString SerialQueue::label() const
{
    return d->label;
}

void SerialQueue::async(std::function<void()> job)
{
    if (!job)
        return;
    QMutexLocker lock(&d->mutex);
    d->jobs.push_back(std::move(job));
    ++d->queuedCount;
    d->wake.wakeOne();
}

void SerialQueue::sync(const std::function<void()> &job)
{
    if (!job)
        return;
    if (isCurrent()) {
        job();
        return;
    }
    QSemaphore done;
    async([&job, &done] {
        job();
        done.release();
    });
    done.acquire();
}

// Waits for a snapshot: with 5 jobs queued and 3 finished it returns when the fifth ends, whatever
// is added meanwhile. A job of this queue returns at once, as its own end is part of the target
// and could never come while it waits.
void SerialQueue::waitForIdle()
{
    if (isCurrent())
        return;
    QMutexLocker lock(&d->mutex);
    const quint64 target = d->queuedCount;
    while (d->finishedCount < target)
        d->finished.wait(&d->mutex);
}

bool SerialQueue::isCurrent() const
{
    return t_currentSerialQueue == d.get();
}

int SerialQueue::pendingCount() const
{
    QMutexLocker lock(&d->mutex);
    // The running job has already left the deque, so it is added back: two waiting and one running
    // give 3.
    return int(d->jobs.size()) + (d->running ? 1 : 0);
}

// ---------------------------------------------------------------------------------------------

struct OperationQueue::Private
{
    // Lives as long as its job (run or dropped), so the count covers both.
    struct Ticket
    {
        explicit Ticket(std::atomic<int> *count)
            : count(count)
        {
            count->fetch_add(1);
        }
        ~Ticket() { count->fetch_sub(1); }
        std::atomic<int> *count;
    };

    QString name;
    int maxCount = 0;
    std::atomic<Dispatch::Priority> threadPriority{Dispatch::Priority::Default};
    QThreadPool pool;
    std::atomic<int> count{0};
};

namespace {

// Linux schedules threads one by one: a nice value 10 above the process's gives a thread about a
// tenth of a processor another thread wants, without starving it. Qt's thread priorities do not
// reach the normal scheduling class. The queue's pool threads keep it; they run its jobs only.
void lowerCurrentThreadPriority()
{
    // Remembered per thread, otherwise every job would add another 10 to the same pool thread.
    thread_local bool lowered = false;
    if (lowered)
        return;
    lowered = true;
    // getpriority() can return -1 as a valid nice value, so only errno tells a failure apart. The
    // result is capped at 19, the weakest value: 0 becomes 10, 15 becomes 19.
    errno = 0;
    const int nice = getpriority(PRIO_PROCESS, 0);
    if (errno == 0)
        setpriority(PRIO_PROCESS, id_t(gettid()), std::min(19, nice + 10));
}

} // namespace

OperationQueue::OperationQueue(const QString &name, int maxConcurrentOperationCount)
    : d(std::make_unique<Private>())
{
    d->name = name;
    d->pool.setObjectName(name);
    setMaxConcurrentOperationCount(maxConcurrentOperationCount);
}

OperationQueue::~OperationQueue()
{
    // Tickets still point at count, which is declared after the pool and so destroyed before it;
    // every job has to be gone by then.
    d->pool.waitForDone();
}

QString OperationQueue::name() const
{
    return d->name;
}

int OperationQueue::maxConcurrentOperationCount() const
{
    return d->maxCount;
}

void OperationQueue::setMaxConcurrentOperationCount(int count)
{
    d->maxCount = count > 0 ? count : std::max(1, QThread::idealThreadCount());
    d->pool.setMaxThreadCount(d->maxCount);
}

void OperationQueue::setThreadPriority(Dispatch::Priority priority)
{
    d->threadPriority = priority;
}

void OperationQueue::addOperation(std::function<void()> job)
{
    if (!job)
        return;
    // Counted from here, before the pool sees the job. std::function needs a copyable lambda, and
    // copies share this one ticket, so a job counts once.
    auto ticket = std::make_shared<Private::Ticket>(&d->count);
    const bool low = d->threadPriority.load() == Dispatch::Priority::Low;
    d->pool.start([ticket, low, job = std::move(job)] {
        if (low)
            lowerCurrentThreadPriority();
        job();
    });
}

void OperationQueue::cancelAllOperations()
{
    // Dropping a waiting job destroys its ticket, which lowers operationCount(); running jobs go
    // on.
    d->pool.clear();
}

void OperationQueue::waitUntilAllOperationsAreFinished()
{
    d->pool.waitForDone();
}

int OperationQueue::operationCount() const
{
    return d->count.load();
}
