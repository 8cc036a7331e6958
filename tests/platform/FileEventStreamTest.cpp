/*
 * Runs the file event stream against real files in a temporary folder, with a delegate that
 * records what it is told. Most tests set a latency of 60 seconds, far longer than they run, and
 * call flushSync to have pending events delivered before they look. One test uses a short latency
 * and waits on the delegate's condition variable instead. The fixture puts a second file beside
 * the watched one, which shows whether changes to neighbours are kept out.
 */
#include <platform/FVError.h>
#include <platform/FileEventStream.h>

#include <TestFiles.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <condition_variable>
#include <functional>
#include <mutex>

#include <sys/stat.h>

// Named: the tests below derive from its fixture (see cmake/FolvaraTarget.cmake).
namespace FileEventStreamTestLocal {

// Stores events under a mutex, so that delivery may come from another thread than the one reading
// them. The list is not cleared between deliveries: a test that looks twice has to compare sizes.
class RecordingDelegate final : public FileEventStreamDelegate
{
public:
    void URLWatcherEventOccurred(FileEventStream *, const FileEvent &event) override
    {
        std::lock_guard lock(m_mutex);
        m_events.append(event);
        m_changed.notify_all();
    }
    // Returns a copy made under the lock, so the caller can walk the list while more events
    // arrive.
    QList<FileEvent> events() const
    {
        std::lock_guard lock(m_mutex);
        return m_events;
    }
    /// Waits for the first delivery; false when none came within a minute.
    bool waitForEvent()
    {
        // The predicate is checked before sleeping as well, so an event that arrived before this
        // call is not missed, and a spurious wakeup does not end the wait.
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::minutes(1),
                                  [this] { return !m_events.isEmpty(); });
    }

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    QList<FileEvent> m_events;
};

class FileEventStreamTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Both files exist before a test starts its stream, so making them is not among the
        // recorded changes. A fatal failure here keeps the test body from running.
        ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("photos"))));
        ASSERT_TRUE(writeFile(watched(), "original"));
        ASSERT_TRUE(writeFile(path(QStringLiteral("photos/other.jpg")), "other"));
    }
    QString path(const QString &relative) const { return m_dir.filePath(relative); }
    QString watched() const { return path(QStringLiteral("photos/a.jpg")); }
    std::unique_ptr<FileEventStream> start(double latency = 60.0)
    {
        FVError error;
        auto stream = FileEventStream::create({watched()}, latency, &delegate, &error);
        // EXPECT instead of ASSERT, because a fatal assertion needs a function that returns void.
        EXPECT_TRUE(stream) << error.message.toStdString();
        return stream;
    }

    // Streams are locals of the test bodies, so the folder and the delegate outlive them.
    QTemporaryDir m_dir;
    RecordingDelegate delegate;
};

} // namespace FileEventStreamTestLocal

using namespace FileEventStreamTestLocal;

TEST_F(FileEventStreamTest, EachKindOfChangeGivesOneEventOfTheWatchedFile)
{
    struct Case
    {
        const char *name;
        std::function<bool(const QString &path, const QString &folder)> change;
        quint32 expectedFlag;
    };
    const Case cases[] = {
        {"rewrite", [](const QString &p, const QString &) { return writeFile(p, "rewritten"); },
         FileEventFlag::ItemModified},
        {"atomic replace by rename",
         [](const QString &p, const QString &folder) {
             // The temporary file lies in the same folder, hence on the same file system, which
             // rename needs. It is not watched, so writing it must not add an event of its own.
             const QString temporary = folder + QStringLiteral("/.a.jpg.tmp");
             return writeFile(temporary, "replaced")
                    && ::rename(QFile::encodeName(temporary), QFile::encodeName(p)) == 0;
         },
         FileEventFlag::ItemRenamed},
        {"touch",
         [](const QString &p, const QString &) {
             // What touch(1) does: new times, same contents.
             return ::utimensat(AT_FDCWD, QFile::encodeName(p).constData(), nullptr, 0) == 0;
         },
         FileEventFlag::ItemInodeMetaMod},
        {"removal", [](const QString &p, const QString &) { return QFile::remove(p); },
         FileEventFlag::ItemRemoved},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new recorder for each case lets the size check below count this case's events alone.
        // It is declared before the stream and therefore destroyed after it.
        RecordingDelegate recorder;
        // Puts the file back before the stream starts, since an earlier case may have replaced its
        // contents.
        ASSERT_TRUE(writeFile(watched(), "original"));
        FVError error;
        auto stream = FileEventStream::create({watched()}, 60.0, &recorder, &error);
        ASSERT_TRUE(stream);
        // A change beside the watched file. If it were reported, there would be two events instead
        // of one.
        ASSERT_TRUE(writeFile(path(QStringLiteral("photos/other.jpg")), "not watched"));
        ASSERT_TRUE(c.change(watched(), path(QStringLiteral("photos"))));
        stream->flushSync();
        const QList<FileEvent> events = recorder.events();
        ASSERT_EQ(events.size(), 1);
        EXPECT_EQ(events.first().path, watched());
        // Tested as a bit, because a joined event can carry further flags next to the expected
        // one.
        EXPECT_TRUE(events.first().flags & c.expectedFlag) << events.first().flags;
        EXPECT_TRUE(events.first().flags & FileEventFlag::ItemIsFile);
    }
}

TEST_F(FileEventStreamTest, ChangesWithinTheLatencyAreJoinedAndDeliveredAfterIt)
{
    // The three changes below are meant to fall within one latency of 0.2 seconds. They come out
    // as a single event whose flags hold all three kinds, and not just the last state.
    auto stream = start(0.2);
    ASSERT_TRUE(writeFile(watched(), "one"));
    ASSERT_TRUE(QFile::remove(watched()));
    ASSERT_TRUE(writeFile(watched(), "two"));
    ASSERT_TRUE(delegate.waitForEvent());
    const QList<FileEvent> events = delegate.events();
    ASSERT_EQ(events.size(), 1);
    EXPECT_TRUE(events.first().flags & FileEventFlag::ItemModified);
    EXPECT_TRUE(events.first().flags & FileEventFlag::ItemRemoved);
    EXPECT_TRUE(events.first().flags & FileEventFlag::ItemCreated);
}

TEST_F(FileEventStreamTest, FlushWithNothingPendingDeliversNothing)
{
    auto stream = start();
    stream->flushSync();
    EXPECT_TRUE(delegate.events().isEmpty());
}

TEST_F(FileEventStreamTest, RemovingTheFolderIsARootChange)
{
    auto stream = start();
    // The files go first and then the folder, so several things happen to one watched path. The
    // event must name the watched file, not the folder that vanished.
    ASSERT_TRUE(QDir(path(QStringLiteral("photos"))).removeRecursively());
    stream->flushSync();
    const QList<FileEvent> events = delegate.events();
    ASSERT_FALSE(events.isEmpty());
    EXPECT_TRUE(events.first().flags & FileEventFlag::RootChanged);
    EXPECT_EQ(events.first().path, watched());
}

TEST_F(FileEventStreamTest, AKernelOverflowRescansTheWatchedFiles)
{
    auto stream = start();
    // More events than the kernel queues by default, all for files that are not watched; two
    // files in turn, since the kernel folds an event into an equal one queued just before it.
    ASSERT_TRUE(writeFile(path(QStringLiteral("photos/other2.jpg")), "other"));
    const QByteArray others[] = {QFile::encodeName(path(QStringLiteral("photos/other.jpg"))),
                                 QFile::encodeName(path(QStringLiteral("photos/other2.jpg")))};
    // The usual inotify limit is 16384 queued events, so 17000 go past it if they are not read
    // meanwhile. Setting the same mode again still raises an attribute event.
    for (int i = 0; i < 17000; ++i)
        ASSERT_EQ(::chmod(others[i % 2].constData(), 0644), 0);
    // With the queue full, this write leaves no kernel event of its own. The change can then be
    // found just by looking at the file again.
    ASSERT_TRUE(writeFile(watched(), "changed while the queue was full"));
    stream->flushSync();
    const QList<FileEvent> events = delegate.events();
    ASSERT_FALSE(events.isEmpty());
    EXPECT_EQ(events.last().path, watched());
    EXPECT_TRUE(events.last().flags & FileEventFlag::ItemModified);
}

TEST_F(FileEventStreamTest, NoWatchableFolderIsAnError)
{
    FVError error;
    auto stream =
        FileEventStream::create({path(QStringLiteral("gone/a.jpg"))}, 3.0, &delegate, &error);
    EXPECT_FALSE(stream);
    EXPECT_FALSE(error.message.isEmpty());
}

TEST_F(FileEventStreamTest, AFolderRemovedAndMadeAgainIsWatchedAgain)
{
    struct Case
    {
        const char *name;
        const char *watchedFile; ///< below the temporary folder
        const char *removed;     ///< the folder taken away
        bool writeBeforeLooking; ///< the file is back before the stream reads its events
    };
    // The cases cross two questions: whether the file's own folder or one further up was removed,
    // and whether the file is back before the stream looks. For card/day/a.jpg, removing card
    // takes two levels away, so both have to be picked up again.
    const Case cases[] = {
        {"file back at once", "shoot/a.jpg", "shoot", true},
        {"file back later", "shoot/a.jpg", "shoot", false},
        {"a folder above removed", "card/day/a.jpg", "card", true},
        {"a folder above removed, file later", "card/day/a.jpg", "card", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = path(QString::fromLatin1(c.watchedFile));
        ASSERT_TRUE(writeFile(file, "first"));
        RecordingDelegate recorder;
        FVError error;
        auto stream = FileEventStream::create({file}, 60.0, &recorder, &error);
        ASSERT_TRUE(stream) << error.message.toStdString();

        ASSERT_TRUE(QDir(path(QString::fromLatin1(c.removed))).removeRecursively());
        stream->flushSync();
        ASSERT_FALSE(recorder.events().isEmpty());
        // The removal has already been recorded, so the events for the return are recognised by
        // the list growing beyond this size.
        const qsizetype before = recorder.events().size();

        ASSERT_TRUE(QDir().mkpath(QFileInfo(file).path()));
        // This extra flush lets the stream meet the new folder while it is still empty, so the
        // file's return is a separate, later change.
        if (!c.writeBeforeLooking)
            stream->flushSync();
        ASSERT_TRUE(writeFile(file, "second"));
        stream->flushSync();
        const QList<FileEvent> events = recorder.events();
        ASSERT_GT(events.size(), before);
        EXPECT_EQ(events.last().path, file);
        EXPECT_TRUE(events.last().flags & FileEventFlag::ItemIsFile) << events.last().flags;
        // Which kind is reported depends on when the stream looks, so one change flag out of the
        // mask is enough.
        EXPECT_TRUE(events.last().flags & FileEventFlag::ItemChangeMask) << events.last().flags;

        // And it stays watched: a later change is seen too.
        ASSERT_TRUE(writeFile(file, "third"));
        stream->flushSync();
        EXPECT_GT(recorder.events().size(), events.size());
        // Cases share folder names, so the next one must not find this one's files.
        ASSERT_TRUE(QDir(path(QString::fromLatin1(c.removed))).removeRecursively());
        stream.reset();
    }
}
