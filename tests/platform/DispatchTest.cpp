/*
 * Checks the serial and operation queues, the concurrent pool and the calls that hop to the main
 * thread. Handlers tied to a context object arrive through the event loop, so the tests wait for
 * them with processEventsUntil and do not block. Jobs capture locals by reference, which holds
 * only because the tests wait for the jobs before those locals end. Semaphores stop jobs at a
 * known point where the order of events matters.
 */
#include <platform/Dispatch.h>

#include "TestEnvironment.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QSemaphore>
#include <QThread>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include <sys/resource.h>
#include <unistd.h>

namespace {

} // namespace

TEST(DispatchTest, SerialQueueRunsJobsInOrderOnOneWorker)
{
    SerialQueue queue(QStringLiteral("com.example.Folvara.InsertQueue"));
    EXPECT_EQ(queue.label(), QStringLiteral("com.example.Folvara.InsertQueue"));
    std::vector<int> order; // touched by the worker only, so no lock
    std::vector<QThread *> threads;
    for (int i = 0; i < 500; ++i) {
        queue.async([&, i] {
            order.push_back(i);
            threads.push_back(QThread::currentThread());
        });
    }
    // The two plain vectors may be read only after this wait, since the worker writes to them
    // until then.
    queue.waitForIdle();
    ASSERT_EQ(order.size(), 500u);
    for (int i = 0; i < 500; ++i)
        EXPECT_EQ(order[size_t(i)], i);
    for (QThread *thread : threads)
        EXPECT_EQ(thread, threads.front());
    EXPECT_NE(threads.front(), QThread::currentThread());
    EXPECT_EQ(queue.pendingCount(), 0);
}

TEST(DispatchTest, SerialQueueSyncWaitsAndNestsWithoutDeadlock)
{
    SerialQueue queue(QStringLiteral("test.sync"));
    std::atomic<int> ran{0};
    queue.async([&] { ran = 1; });
    int seen = -1;
    bool innerIsCurrent = false;
    // Runs behind the job queued before it, so it sees 1 and not 0. If the nested calls queued
    // their work, the worker would wait for itself and never go on.
    queue.sync([&] {
        seen = ran.load();
        innerIsCurrent = queue.isCurrent();
        // From inside the queue, sync and waitForIdle run inline.
        queue.sync([&] { ran = 2; });
        queue.waitForIdle();
    });
    EXPECT_EQ(seen, 1);
    EXPECT_TRUE(innerIsCurrent);
    EXPECT_EQ(ran.load(), 2);
    EXPECT_FALSE(queue.isCurrent());
}

TEST(DispatchTest, DestroyingASerialQueueFinishesItsJobs)
{
    // Declared outside the inner block because jobs may still count while the queue is being
    // destroyed.
    std::atomic<int> count{0};
    {
        SerialQueue queue(QStringLiteral("test.drain"));
        for (int i = 0; i < 50; ++i)
            queue.async([&] { ++count; });
    }
    EXPECT_EQ(count.load(), 50);
}

TEST(DispatchTest, GuardedResultArrivesOnTheContextThread)
{
    SerialQueue queue(QStringLiteral("test.result"));
    QObject context;
    QThread *jobThread = nullptr;
    QThread *resultThread = nullptr;
    QString result;
    queue.async(
        [&jobThread] {
            jobThread = QThread::currentThread();
            return QStringLiteral("sheet");
        },
        &context,
        [&](const QString &value) {
            resultThread = QThread::currentThread();
            result = value;
        });
    // The handler runs once this thread processes events. It sets result last, so a filled result
    // means both thread pointers are set.
    ASSERT_TRUE(processEventsUntil([&] { return !result.isEmpty(); }));
    EXPECT_EQ(result, QStringLiteral("sheet"));
    EXPECT_EQ(resultThread, QThread::currentThread());
    EXPECT_NE(jobThread, QThread::currentThread());

    bool voidDelivered = false;
    Dispatch::concurrentAsync([] {}, &context, [&] { voidDelivered = true; });
    EXPECT_TRUE(processEventsUntil([&] { return voidDelivered; }));
}

TEST(DispatchTest, GuardedResultIsDroppedWhenTheContextIsGone)
{
    struct Case
    {
        const char *name;
        bool deleteBeforeJobEnds;
    };
    for (const Case c : {Case{"deleted while the job runs", true},
                         Case{"deleted after the result was queued", false}}) {
        SCOPED_TRACE(c.name);
        SerialQueue queue(QStringLiteral("test.dropped"));
        auto context = std::make_unique<QObject>();
        // Keeps the job from ending until the context has been deleted in the first case.
        QSemaphore release;
        std::atomic<bool> jobRan{false};
        bool handlerRan = false;
        queue.async(
            [&] {
                release.acquire();
                jobRan = true;
                return 7;
            },
            context.get(), [&](int) { handlerRan = true; });
        if (c.deleteBeforeJobEnds)
            context.reset();
        release.release();
        // In the second case the job is done now, but this thread has processed no events since,
        // so the result is still waiting when the context is deleted.
        queue.waitForIdle();
        context.reset();
        // Gives a result that was wrongly kept the chance to arrive; without it the check of
        // handlerRan would prove nothing.
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents();
        EXPECT_TRUE(jobRan.load());
        EXPECT_FALSE(handlerRan);
    }
}

TEST(DispatchTest, MainHopRunsOnTheMainThreadWhileTheContextLives)
{
    QObject alive;
    auto gone = std::make_unique<QObject>();
    QThread *ranOn = nullptr;
    bool goneRan = false;
    std::thread worker([&] {
        Dispatch::main(&alive, [&] { ranOn = QThread::currentThread(); });
        Dispatch::main(gone.get(), [&] { goneRan = true; });
    });
    // After the join both calls have been posted, yet neither has run, because this thread has not
    // processed events. Deleting the second context now must drop its call.
    worker.join();
    gone.reset();
    ASSERT_TRUE(processEventsUntil([&] { return ranOn != nullptr; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(ranOn, QCoreApplication::instance()->thread());
    EXPECT_FALSE(goneRan);
}

TEST(DispatchTest, MainSyncRunsInlineOnMainAndWaitsFromElsewhere)
{
    ASSERT_TRUE(Dispatch::isMainThread());
    bool inlineRan = false;
    Dispatch::mainSync([&] { inlineRan = true; });
    EXPECT_TRUE(inlineRan); // no event loop needed, no deadlock

    std::atomic<bool> workerDone{false};
    QThread *ranOn = nullptr;
    bool valueSeenAfterReturn = false;
    std::thread worker([&] {
        EXPECT_FALSE(Dispatch::isMainThread());
        int value = 0;
        // Must not return before the block has run, as it writes to a local of this thread.
        Dispatch::mainSync([&] {
            ranOn = QThread::currentThread();
            value = 5;
        });
        valueSeenAfterReturn = value == 5;
        workerDone = true;
    });
    // The worker waits for this thread to process events. Joining it first would leave each thread
    // waiting for the other.
    EXPECT_TRUE(processEventsUntil([&] { return workerDone.load(); }));
    worker.join();
    EXPECT_EQ(ranOn, QThread::currentThread());
    EXPECT_TRUE(valueSeenAfterReturn);
}

TEST(DispatchTest, ConcurrentApplyRunsEveryIndexOnce)
{
    EXPECT_EQ(Dispatch::concurrent()->maxThreadCount(), std::max(1, QThread::idealThreadCount()));
    std::vector<std::atomic<int>> hits(1000);
    // The counters are read right afterwards, so the call may return only when all 1000 jobs are
    // done.
    Dispatch::concurrentApply(1000, [&](qsizetype index) { ++hits[size_t(index)]; });
    for (const auto &hit : hits)
        EXPECT_EQ(hit.load(), 1);
    Dispatch::concurrentApply(0, [&](qsizetype) { ADD_FAILURE() << "no job expected"; });
}

TEST(DispatchTest, ConcurrentApplyInsidePoolJobsDoesNotDeadlock)
{
    // Every pool thread busy with a job that itself fans out.
    const int width = Dispatch::concurrent()->maxThreadCount();
    std::atomic<int> finished{0};
    std::atomic<int> total{0};
    // Should the inner call rely on a free pool thread, none might come, as the outer jobs can
    // occupy all of them.
    for (int i = 0; i < width; ++i) {
        Dispatch::concurrentAsync([&] {
            Dispatch::concurrentApply(20, [&](qsizetype) { ++total; });
            ++finished;
        });
    }
    ASSERT_TRUE(processEventsUntil([&] { return finished.load() == width; }));
    EXPECT_EQ(total.load(), width * 20);
}

TEST(DispatchTest, OperationQueueHonoursItsWidth)
{
    OperationQueue queue(QStringLiteral("test.width"), 2);
    EXPECT_EQ(queue.maxConcurrentOperationCount(), 2);
    std::atomic<int> running{0};
    std::atomic<int> most{0};
    std::atomic<int> done{0};
    QSemaphore gate;
    for (int i = 0; i < 6; ++i) {
        queue.addOperation([&] {
            const int now = ++running;
            int seen = most.load();
            // Raises most to now unless it is already as high. A failed exchange reloads seen, so
            // the loop ends once another job has stored an equal or larger value.
            while (now > seen && !most.compare_exchange_weak(seen, now)) {
            }
            gate.acquire();
            --running;
            ++done;
        });
    }
    gate.release(6);
    queue.waitUntilAllOperationsAreFinished();
    EXPECT_EQ(done.load(), 6);
    EXPECT_LE(most.load(), 2);
    // Whether two jobs overlap depends on the scheduler, so 2 is a limit and only 1 is certain.
    EXPECT_GE(most.load(), 1);

    OperationQueue wide(QStringLiteral("test.default"));
    EXPECT_EQ(wide.maxConcurrentOperationCount(), std::max(1, QThread::idealThreadCount()));
}

// A low queue's jobs give way to the rest of the program: their threads run at a nice value
// above the process's; a default queue's and the caller's stay where they were.
TEST(DispatchTest, ALowQueueRunsItsJobsOnThreadsOfLowerSchedulingPriority)
{
    const int process = getpriority(PRIO_PROCESS, 0);
    struct Case
    {
        Dispatch::Priority priority;
        int expected;
    };
    // Nice values end at 19: a process at 12 expects 19 from a low queue, not 22.
    for (const Case &c : {Case{Dispatch::Priority::Low, std::min(19, process + 10)},
                          Case{Dispatch::Priority::Default, process}}) {
        OperationQueue queue(QStringLiteral("test.priority"), 3);
        queue.setThreadPriority(c.priority);
        std::atomic<int> wrong{0};
        std::atomic<int> ran{0};
        for (int i = 0; i < 12; ++i) {
            queue.addOperation([&] {
                // Linux keeps a nice value per thread, so passing a thread id reads the one of
                // this worker. Failures are counted and checked on the test's own thread.
                if (getpriority(PRIO_PROCESS, id_t(gettid())) != c.expected)
                    ++wrong;
                ++ran;
            });
        }
        queue.waitUntilAllOperationsAreFinished();
        EXPECT_EQ(ran.load(), 12);
        EXPECT_EQ(wrong.load(), 0) << "priority " << int(c.priority);
    }
    EXPECT_EQ(getpriority(PRIO_PROCESS, id_t(gettid())), process) << "the caller's thread kept its";
}

TEST(DispatchTest, CancelDropsOperationsThatHaveNotStarted)
{
    OperationQueue queue(QStringLiteral("test.cancel"), 1);
    QSemaphore started;
    QSemaphore gate;
    std::atomic<int> ran{0};
    queue.addOperation([&] {
        started.release();
        gate.acquire();
        ++ran;
    });
    // Until the first job is running, cancelling could drop it as well.
    started.acquire();
    for (int i = 0; i < 5; ++i)
        queue.addOperation([&] { ++ran; });
    // The running job counts along with the five that wait.
    EXPECT_EQ(queue.operationCount(), 6);
    queue.cancelAllOperations();
    // Cancelling does not stop the running job; it still stands at the gate and needs this permit
    // to end.
    gate.release();
    queue.waitUntilAllOperationsAreFinished();
    EXPECT_EQ(ran.load(), 1);
}
