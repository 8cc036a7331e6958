/*
 * Watches files through inotify watches on their folders and reports changes to a delegate from a
 * thread of its own. create() sets up the watches and starts Private::run(), which polls inotify
 * and a wake eventfd, gathers events through handle() and add(), and calls deliver() when the
 * latency has run out or a flush asks for it. After a queue overflow or a folder's return, stat
 * values are compared with those last recorded. Other threads reach the running one through the
 * mutex, the flush counters and wake().
 */
#include "FileEventStream.h"

#include "FVError.h"
#include "Log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <condition_variable>
#include <mutex>
#include <thread>

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr const char *kErrorDomain = "com.example.Folvara.FileEventStream";
// The watch is on the folder, so a file saved by renaming another over it is still followed by
// name. IN_ONLYDIR makes the watch fail on anything but a folder.
constexpr uint32_t kFolderMask = IN_CREATE | IN_DELETE | IN_MODIFY | IN_CLOSE_WRITE | IN_ATTRIB
                                 | IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF
                                 | IN_ONLYDIR;

using Clock = std::chrono::steady_clock;

} // namespace

// Not file-local: FileEventStream::Private holds it, and a unity batch makes that a header.
namespace FileEventStreamDetail {

/// What a rescan compares: a file replaced, rewritten, touched, removed or put back differs.
struct FileState
{
    // The default value stands for a missing file, so two looks at a missing path compare equal.
    bool exists = false;
    bool isDir = false;
    ino_t inode = 0;
    off_t size = 0;
    qint64 modified = 0;
    qint64 changed = 0;
    friend bool operator==(const FileState &, const FileState &) = default;
};

} // namespace FileEventStreamDetail

namespace {

using FileEventStreamDetail::FileState;

FileState stateOf(const QString &path)
{
    struct stat info = {};
    FileState state;
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return state;
    state.exists = true;
    state.isDir = S_ISDIR(info.st_mode);
    state.inode = info.st_ino;
    state.size = info.st_size;
    state.modified = qint64(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
    state.changed = qint64(info.st_ctim.tv_sec) * 1000000000 + info.st_ctim.tv_nsec;
    return state;
}

// IN_CREATE with IN_ISDIR gives ItemCreated | ItemIsDir. A mask with none of the tested bits gives
// 0, without a type flag, and handle() then reports nothing.
quint32 flagsOf(uint32_t mask)
{
    quint32 flags = 0;
    if (mask & IN_CREATE)
        flags |= FileEventFlag::ItemCreated;
    if (mask & IN_DELETE)
        flags |= FileEventFlag::ItemRemoved;
    if (mask & IN_ATTRIB)
        flags |= FileEventFlag::ItemInodeMetaMod;
    if (mask & (IN_MOVED_FROM | IN_MOVED_TO))
        flags |= FileEventFlag::ItemRenamed;
    if (mask & (IN_MODIFY | IN_CLOSE_WRITE))
        flags |= FileEventFlag::ItemModified;
    if (flags != 0)
        flags |= (mask & IN_ISDIR) ? FileEventFlag::ItemIsDir : FileEventFlag::ItemIsFile;
    return flags;
}

/// The flags a rescan reports for a file whose state changed.
quint32 flagsOfChange(const FileState &before, const FileState &after)
{
    // The two flags set here mark the result as found by comparison. Below, the first match wins:
    // a file replaced by another gets ItemRenamed | ItemCreated from its new inode, even if its
    // size changed too.
    quint32 flags = FileEventFlag::KernelDropped | FileEventFlag::MustScanSubDirs;
    if (!before.exists && after.exists)
        flags |= FileEventFlag::ItemCreated;
    else if (before.exists && !after.exists)
        flags |= FileEventFlag::ItemRemoved;
    else if (before.inode != after.inode)
        flags |= FileEventFlag::ItemRenamed | FileEventFlag::ItemCreated;
    else if (before.size != after.size || before.modified != after.modified)
        flags |= FileEventFlag::ItemModified;
    else
        flags |= FileEventFlag::ItemInodeMetaMod;
    // A removed item has no type any more, so the type last seen is used.
    const bool dir = after.exists ? after.isDir : before.isDir;
    return flags | (dir ? FileEventFlag::ItemIsDir : FileEventFlag::ItemIsFile);
}

} // namespace

// paths, latency and delegate do not change once the thread runs. The mutex guards stopRequested
// and the two flush counters; the maps and pending events are used by the stream's thread alone.
struct FileEventStream::Private
{
    QStringList paths;
    double latency = 0.0;
    FileEventStreamDelegate *delegate = nullptr; // not owned
    FileEventStream *stream = nullptr;
    int inotifyFd = -1;
    int wakeFd = -1;
    QHash<int, QString> folders;          // watch descriptor -> folder
    QHash<QString, QStringList> watched;  // folder -> watched paths in it
    // Watched folders that went away, and the existing folders above them watched until they
    // come back (descriptor -> folder).
    QSet<QString> lostFolders;
    QHash<int, QString> ancestors;
    QHash<QString, FileState> lastStates; // for rescans
    // Pending events, in the order their paths first changed.
    QStringList pendingOrder;
    QHash<QString, quint32> pendingFlags;
    Clock::time_point deadline;
    std::thread thread;

    std::mutex mutex;
    std::condition_variable flushed;
    bool stopRequested = false;
    quint64 flushRequests = 0;
    quint64 flushesDone = 0;

    ~Private()
    {
        if (inotifyFd >= 0)
            ::close(inotifyFd);
        if (wakeFd >= 0)
            ::close(wakeFd);
    }

    void wake() const
    {
        const uint64_t one = 1;
        // The eventfd adds up writes until it is read. If the counter is full the write fails, but
        // the descriptor is readable then anyway, so the result is not needed.
        [[maybe_unused]] const ssize_t written = ::write(wakeFd, &one, sizeof one);
    }

    void add(const QString &path, quint32 flags)
    {
        // The first event of a batch sets the deadline and later ones do not move it: with a
        // latency of 0.5, events at 0 ms and 400 ms both go out at about 500 ms.
        if (pendingOrder.isEmpty())
            deadline = Clock::now() + std::chrono::milliseconds(qint64(latency * 1000.0));
        if (!pendingFlags.contains(path))
            pendingOrder.append(path);
        pendingFlags[path] |= flags;
    }

    // An overflow does not tell which events were lost, so every watched path is compared.
    // lastStates is left for deliver() to renew.
    void rescan()
    {
        for (const QString &path : std::as_const(paths)) {
            const FileState now = stateOf(path);
            const FileState before = lastStates.value(path);
            if (now != before)
                add(path, flagsOfChange(before, now));
        }
    }

    void readEvents()
    {
        // Aligned so that events can be read in place. The descriptor does not block, so read()
        // fails once the queue is empty and ends the loop.
        alignas(struct inotify_event) char buffer[16384];
        for (;;) {
            const ssize_t length = ::read(inotifyFd, buffer, sizeof buffer);
            if (length <= 0)
                return;
            for (ssize_t offset = 0; offset < length;) {
                const auto *event = reinterpret_cast<const struct inotify_event *>(buffer + offset);
                // Events vary in length: a 16-byte header and a padded name, so a len of 16 moves
                // the offset by 32.
                offset += ssize_t(sizeof(struct inotify_event) + event->len);
                handle(*event);
            }
        }
    }

    /// Watches `folder` again when it exists; its files are compared with what was last seen
    /// of them, so those made while it was gone are reported.
    bool rewatch(const QString &folder)
    {
        // Watch first, compare second: a change between the two is caught by the comparison, and a
        // later one arrives as an event.
        const int wd =
            ::inotify_add_watch(inotifyFd, QFile::encodeName(folder).constData(), kFolderMask);
        if (wd < 0)
            return false;
        folders.insert(wd, folder);
        lostFolders.remove(folder);
        for (const QString &path : watched.value(folder)) {
            const FileState now = stateOf(path);
            if (now != lastStates.value(path))
                add(path, flagsOfChange(lastStates.value(path), now));
        }
        return true;
    }

    /// Watches the nearest existing folder above each lost folder for the folder's return.
    void watchAncestorsOfLostFolders()
    {
        // A descriptor shared with a watched folder stays, or that folder's files would go silent.
        for (auto it = ancestors.cbegin(); it != ancestors.cend(); ++it) {
            if (!folders.contains(it.key()))
                ::inotify_rm_watch(inotifyFd, it.key());
        }
        ancestors.clear();
        // A copy, because rewatch() removes from lostFolders.
        const QStringList lost(lostFolders.cbegin(), lostFolders.cend());
        for (const QString &folder : lost) {
            // The folder on the way down that is made after the look but before its parent is
            // watched sends its creation to nobody: after each watch, look again below it.
            QString watchedAbove;
            // With /a/b/c lost and just /a left, above climbs to /a and next is /a/b. If /a/b is
            // missing, the new watch will report its creation and the loop ends; if it appeared
            // meanwhile, the next turn tries /a/b/c and then watches /a/b.
            while (!rewatch(folder)) {
                QString above = QFileInfo(folder).path();
                while (!QFileInfo(above).isDir() && above != QFileInfo(above).path())
                    above = QFileInfo(above).path();
                if (above == watchedAbove)
                    break; // the folder below cannot be watched; nothing deeper to wait for
                // For a folder already watched, inotify returns the same descriptor and replaces
                // its mask, so both uses need the same kFolderMask.
                const int wd = ::inotify_add_watch(inotifyFd, QFile::encodeName(above).constData(),
                                                   kFolderMask);
                if (wd < 0)
                    break;
                ancestors.insert(wd, above);
                watchedAbove = above;
                const QString prefix =
                    above.endsWith(QLatin1Char('/')) ? above : above + QLatin1Char('/');
                const QString next =
                    prefix + folder.mid(prefix.size()).section(QLatin1Char('/'), 0, 0);
                if (!folder.startsWith(prefix) || !QFileInfo(next).isDir())
                    break; // its creation reaches the watch just added
            }
        }
    }

    void handle(const struct inotify_event &event)
    {
        if (event.mask & IN_Q_OVERFLOW) {
            rescan();
            return;
        }
        if (ancestors.contains(event.wd) && !folders.contains(event.wd)) {
            // Something appeared (or vanished) above a lost folder: look again.
            if (event.mask & (IN_CREATE | IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED))
                watchAncestorsOfLostFolders();
            return;
        }
        const QString folder = folders.value(event.wd);
        // Also reached by the IN_IGNORED that follows the removal of an ancestor watch, whose
        // descriptor is in neither map by then.
        if (folder.isEmpty())
            return;
        // Both cases are followed by an IN_IGNORED, sent by the kernel after a deletion or caused
        // by the removal below; the lost-folder work waits for it.
        if (event.mask & (IN_DELETE_SELF | IN_MOVE_SELF)) {
            for (const QString &path : watched.value(folder))
                add(path, FileEventFlag::RootChanged);
            // A moved folder would still be followed at its new place under its old name.
            if (event.mask & IN_MOVE_SELF)
                ::inotify_rm_watch(inotifyFd, event.wd);
            return;
        }
        if (event.mask & IN_IGNORED) {
            folders.remove(event.wd);
            // The folder was removed or moved away: it is watched again once it is back.
            lostFolders.insert(folder);
            watchAncestorsOfLostFolders();
            return;
        }
        if ((event.mask & (IN_CREATE | IN_MOVED_TO)) && (event.mask & IN_ISDIR) && event.len > 0
            && !lostFolders.isEmpty()) {
            // A watched folder may also be the folder above a lost one.
            const QString made = folder + QLatin1Char('/') + QFile::decodeName(event.name);
            for (const QString &lost : std::as_const(lostFolders)) {
                if (lost == made || lost.startsWith(made + QLatin1Char('/'))) {
                    // Changes lostFolders, so the loop has to end right after it.
                    watchAncestorsOfLostFolders();
                    break;
                }
            }
        }
        // Without a name the event is about the folder itself. A new folder handled above still
        // comes through here, as it may be a watched path.
        if (event.len == 0)
            return;
        const QString path = folder + QLatin1Char('/') + QFile::decodeName(event.name);
        if (!watched.value(folder).contains(path))
            return;
        if (const quint32 flags = flagsOf(event.mask))
            add(path, flags);
    }

    void deliver()
    {
        // Taken out before the callbacks: a delegate that calls flushSync() gets back into this
        // method and must not send the same events twice.
        const QStringList order = std::exchange(pendingOrder, {});
        const QHash<QString, quint32> flags = std::exchange(pendingFlags, {});
        for (const QString &path : order) {
            lastStates.insert(path, stateOf(path));
            if (delegate)
                delegate->URLWatcherEventOccurred(stream, FileEvent{path, flags.value(path)});
        }
    }

    void run()
    {
        for (;;) {
            int timeout = -1;
            if (!pendingOrder.isEmpty()) {
                const auto left =
                    std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
                // A deadline already past must give 0, since poll() takes a negative timeout as no
                // limit.
                timeout = int(std::max<qint64>(0, left.count()));
            }
            struct pollfd fds[2] = {{inotifyFd, POLLIN, 0}, {wakeFd, POLLIN, 0}};
            ::poll(fds, 2, timeout);
            if (fds[1].revents & POLLIN) {
                uint64_t count = 0;
                [[maybe_unused]] const ssize_t got = ::read(wakeFd, &count, sizeof count);
            }
            quint64 flushTo = 0;
            {
                std::lock_guard lock(mutex);
                if (stopRequested)
                    return;
                // Copied before readEvents(), so events queued before the request are in the
                // batch. A request that comes later is served on a later turn, started by its own
                // wake().
                flushTo = flushRequests;
            }
            readEvents();
            // This thread alone writes flushesDone, so it is read here without the lock. deliver()
            // runs unlocked too, since the delegate may call back into the stream. With
            // flushRequests at 3 and flushesDone at 1, one delivery answers both waiting callers.
            if (flushTo > flushesDone) {
                deliver();
                std::lock_guard lock(mutex);
                flushesDone = flushTo;
                flushed.notify_all();
            } else if (!pendingOrder.isEmpty() && Clock::now() >= deadline) {
                deliver();
            }
        }
    }
};

// Folders that fail are just logged as long as one path can be watched; an empty list gives a
// stream without watches. The delegate may be called on the stream's thread before this returns.
std::unique_ptr<FileEventStream> FileEventStream::create(const QStringList &paths, double latency,
                                                         FileEventStreamDelegate *delegate,
                                                         FVError *error)
{
    auto d = std::make_unique<Private>();
    d->latency = std::max(0.0, latency);
    d->delegate = delegate;
    d->inotifyFd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    d->wakeFd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (d->inotifyFd < 0 || d->wakeFd < 0) {
        return failWith<std::unique_ptr<FileEventStream>>(
            error, kErrorDomain, errno,
            QStringLiteral("File events are not available: %1")
                .arg(QString::fromLocal8Bit(strerror(errno))));
    }
    QHash<QString, int> descriptors;
    QStringList failed;
    for (const QString &given : paths) {
        // handle() matches by exact text, so paths are stored clean and absolute: /a/b/../x
        // becomes /a/x, and events carry that form.
        const QString path = QDir::cleanPath(QFileInfo(given).absoluteFilePath());
        const QString folder = QFileInfo(path).path();
        if (!descriptors.contains(folder)) {
            const int wd = ::inotify_add_watch(d->inotifyFd, QFile::encodeName(folder).constData(),
                                               kFolderMask);
            // A failure is remembered as -1, so its folder is tried and listed once however many
            // paths lie in it.
            descriptors.insert(folder, wd);
            if (wd >= 0)
                d->folders.insert(wd, folder);
            else
                failed.append(folder);
        }
        if (descriptors.value(folder) < 0)
            continue;
        d->paths.append(path);
        d->watched[folder].append(path);
        d->lastStates.insert(path, stateOf(path));
    }
    if (d->paths.isEmpty() && !paths.isEmpty()) {
        return failWith<std::unique_ptr<FileEventStream>>(
            error, kErrorDomain, 1,
            QStringLiteral("None of the folders can be watched: %1")
                .arg(failed.join(QStringLiteral(", "))));
    }
    if (!failed.isEmpty())
        FV_LOG(QStringLiteral("Folders not watched: %1").arg(failed.join(QStringLiteral(", "))));
    std::unique_ptr<FileEventStream> stream(new FileEventStream(std::move(d)));
    stream->d->stream = stream.get();
    stream->d->thread = std::thread([raw = stream->d.get()] { raw->run(); });
    return stream;
}

FileEventStream::FileEventStream(std::unique_ptr<Private> d)
    : d(std::move(d))
{
}

// On another thread the join waits for a delivery in progress, so the caller must not hold a lock
// the delegate needs. Events still pending are dropped.
FileEventStream::~FileEventStream()
{
    {
        std::lock_guard lock(d->mutex);
        d->stopRequested = true;
    }
    d->wake();
    if (d->thread.get_id() == std::this_thread::get_id()) {
        // Destroyed from its own delivery: the thread still runs on its state, which is left
        // to it; it returns at once.
        d->thread.detach();
        d.release();
        return;
    }
    if (d->thread.joinable())
        d->thread.join();
}

QStringList FileEventStream::paths() const
{
    return d->paths;
}

double FileEventStream::latency() const
{
    return d->latency;
}

void FileEventStream::flushSync()
{
    // On the stream's own thread the wait below would be the thread waiting for itself.
    if (d->thread.get_id() == std::this_thread::get_id()) {
        d->readEvents();
        d->deliver();
        return;
    }
    std::unique_lock lock(d->mutex);
    // The number ties the caller to its own request: an earlier flush leaves flushesDone below it
    // and does not release the wait. The wake is needed because poll() may be sleeping without a
    // timeout.
    const quint64 request = ++d->flushRequests;
    d->wake();
    d->flushed.wait(lock,
                    [this, request] { return d->flushesDone >= request || d->stopRequested; });
}
