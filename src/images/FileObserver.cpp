/*
 * Keeps one file event stream running for the registered paths and passes the relevant events to
 * the delegate. A registration from any thread records the list under the lock and queues the
 * rebuild on the main thread, where the old stream is dropped and a new one created. A failed
 * creation is tried again by timer through the same registration. The lock guards the stream, the
 * list and the counters, and is released before a stream is flushed or destroyed.
 */
#include "FileObserver.h"

#include "ImagesDocumentInterface.h"
#include "ImagesManager.h"

#include <platform/CrashReportClient.h>
#include <platform/Dispatch.h>
#include <platform/FVError.h>
#include <platform/Log.h>

#include <QTimer>

FileObserver::FileObserver(QObject *parent)
    : QObject(parent)
{
}

FileObserver::~FileObserver()
{
    // Stops the stream's thread.
    std::unique_ptr<FileEventStream> events;
    {
        QMutexLocker lock(&m_lock);
        // Only moved out here; the stream is destroyed after the lock is released, so a delegate
        // still running on its thread can call the locking getters.
        events = std::move(m_events);
    }
}

bool FileObserver::isReportedEvent(quint32 flags)
{
    using namespace FileEventFlag;
    // A change counts only together with the file bit, so a changed folder is not reported; the
    // two flags below count on their own.
    if ((flags & ItemIsFile) && (flags & ItemChangeMask))
        return true;
    return (flags & RootChanged) || (flags & UserDropped);
}

void FileObserver::registerPathsForObserving(const QStringList &paths)
{
    QMutexLocker lock(&m_lock);
    const bool hasStream = m_events || m_rebuildPending;
    // Registering the same list again does nothing while a stream exists or is pending, but goes
    // through when neither does, which is what lets a retry pass.
    if (!((!hasStream && !paths.isEmpty()) || paths != m_pathsQueue))
        return;
    if (paths.isEmpty()) {
        Dispatch::main(this, [this] { dropStream(); });
        return;
    }
    m_pathsQueue = paths;
    m_rebuildPending = true;
    Dispatch::main(this, [this, paths] { rebuildStream(paths); });
}

void FileObserver::registerImageUUIDsForObserving(const QStringList &uuids)
{
    // Without a document or image set the list is empty, which ends the observation.
    ImagesManager *images = m_document ? m_document->imagesManager() : nullptr;
    registerPathsForObserving(images ? images->originalImagePathsWithUUIDs(uuids) : QStringList());
}

void FileObserver::dropStream()
{
    std::unique_ptr<FileEventStream> old;
    {
        QMutexLocker lock(&m_lock);
        old = std::move(m_events);
    }
    if (old)
        old->flushSync();
}

void FileObserver::rebuildStream(const QStringList &paths)
{
    dropStream();
    FVError error;
    std::unique_ptr<FileEventStream> stream =
        FileEventStream::create(paths, kLatency, this, &error);
    QMutexLocker lock(&m_lock);
    // Cleared on failure too, or the retry with an unchanged list would be ignored.
    m_rebuildPending = false;
    if (stream) {
        m_events = std::move(stream);
        ++m_streamCount;
        m_attemptCount = 0;
        return;
    }
    // Ten retries follow the first failure; the eleventh failure in a row is logged. A success
    // resets the count.
    if (m_attemptCount < kMaximumAttempts && !m_events) {
        ++m_attemptCount;
        // The list is read when the timer fires, so one registered during the wait is used.
        QTimer::singleShot(m_retryInterval, this,
                           [this] { registerPathsForObserving(pathsQueue()); });
        return;
    }
    const QString text = QStringLiteral("Observer path error: %1").arg(error.message);
    FV_LOG(text);
    FV_REPORT(QStringLiteral("info"), text);
}

void FileObserver::URLWatcherEventOccurred(FileEventStream *, const FileEvent &event)
{
    const QString path = event.path;
    if (event.flags & FileEventFlag::UserDropped)
        FV_LOG(QStringLiteral("Event: %1 flags %2").arg(path).arg(event.flags));
    if (isReportedEvent(event.flags))
        notifyDelegateAboutFilesChange({path});
}

void FileObserver::notifyDelegateAboutFilesChange(const QStringList &paths)
{
    if (m_delegate)
        m_delegate->fileObserverDidChangeResourceWithPath(this, paths);
}

QStringList FileObserver::pathsQueue() const
{
    QMutexLocker lock(&m_lock);
    return m_pathsQueue;
}

bool FileObserver::isObserving() const
{
    QMutexLocker lock(&m_lock);
    return m_events != nullptr;
}

int FileObserver::streamCount() const
{
    QMutexLocker lock(&m_lock);
    return m_streamCount;
}

qint64 FileObserver::attemptCount() const
{
    QMutexLocker lock(&m_lock);
    return m_attemptCount;
}

void FileObserver::flushSync()
{
    FileEventStream *events = nullptr;
    {
        QMutexLocker lock(&m_lock);
        events = m_events.get();
    }
    // Streams are only replaced on the main thread, where this runs.
    if (events)
        events->flushSync();
}
