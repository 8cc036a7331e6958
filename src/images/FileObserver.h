#pragma once
#include <platform/FileEventStream.h>

#include <QMutex>
#include <QObject>
#include <QStringList>

#include <memory>

class FileObserver;
class ImagesDocumentInterface;

class FileObserverDelegate
{
public:
    virtual ~FileObserverDelegate() = default;
    /// Called on the observer's event thread with a list of exactly one path.
    virtual void fileObserverDidChangeResourceWithPath(FileObserver *observer,
                                                       const QStringList &paths) = 0;
};

/// Watches the original files of one project and tells its delegate (the document) of each
/// original that changed. Registration works from any thread; the event stream is rebuilt on
/// the main thread whenever the list changes, and its thread ends with the observer.
class FileObserver final : public QObject, private FileEventStreamDelegate
{
    Q_OBJECT
public:
    static constexpr double kLatency = 3.0;
    static constexpr int kMaximumAttempts = 10;

    /// Made on the main thread.
    explicit FileObserver(QObject *parent = nullptr);
    ~FileObserver() override;

    FileObserverDelegate *delegate() const { return m_delegate; }
    void setDelegate(FileObserverDelegate *delegate) { m_delegate = delegate; } // not owned
    ImagesDocumentInterface *document() const { return m_document; }
    void setDocument(ImagesDocumentInterface *document) { m_document = document; } // not owned

    void registerPathsForObserving(const QStringList &paths);
    /// The originals of the images, through the document's image set (on the set's thread).
    void registerImageUUIDsForObserving(const QStringList &uuids);
    void notifyDelegateAboutFilesChange(const QStringList &paths);

    /// The paths of the current registration.
    QStringList pathsQueue() const;
    bool isObserving() const;
    /// Streams made since the observer started.
    int streamCount() const;
    qint64 attemptCount() const;
    /// Delivers the pending events of the stream now. Main thread.
    void flushSync();
    /// Wait between failed stream creations (3 seconds unless set).
    void setRetryInterval(int milliseconds) { m_retryInterval = milliseconds; }

    /// Whether an event of a watched original is passed to the delegate.
    static bool isReportedEvent(quint32 flags);

private:
    void URLWatcherEventOccurred(FileEventStream *stream, const FileEvent &event) override;
    void rebuildStream(const QStringList &paths);
    void dropStream();

    mutable QMutex m_lock;
    std::unique_ptr<FileEventStream> m_events;
    QStringList m_pathsQueue;
    qint64 m_attemptCount = 0;
    int m_streamCount = 0;
    bool m_rebuildPending = false;
    int m_retryInterval = 3000;
    FileObserverDelegate *m_delegate = nullptr;    // not owned
    ImagesDocumentInterface *m_document = nullptr; // not owned
};
