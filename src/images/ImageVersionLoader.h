#pragma once
#include "ImageVersionBuilder.h"

#include <QCache>
#include <QHash>
#include <QImage>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>

class ImagesManager;
class OperationQueue;

/// Decodes of cached version files in this process, counted by ImageVersionLoader.
struct ImageDecodeCounters
{
    qint64 decodes = 0;            ///< version files decoded, on any thread
    qint64 decodesOnGUIThread = 0; ///< of those, on the GUI thread: stays 0 in a healthy program
    qint64 cacheHits = 0;          ///< requests answered from the memory cache
    qint64 cacheMisses = 0;        ///< requests that went to a worker
    friend bool operator==(const ImageDecodeCounters &, const ImageDecodeCounters &) = default;
};

/// The one way views get the pictures of a project's images: a request names an image and the
/// pixels it wants on the long edge; a worker reads the smallest cached version of at least that
/// size (256, 512 or 1,024 units; the big one when none is large enough, a smaller one when the
/// wanted one is missing) and the picture comes back on the GUI thread. Pictures stay in a
/// memory cache bounded by bytes, least recently used first out, so the memory of an open
/// project follows what is shown, not how many photos it holds.
///
/// Threads: the loader lives on the GUI thread and every call is made there (except
/// readVersionFile and the counters). Decodes run on the loader's own worker queue; callbacks
/// run on the GUI thread, only while their context object lives, never inside requestImage.
class ImageVersionLoader final : public QObject
{
    Q_OBJECT
public:
    using Callback = std::function<void(const QImage &picture)>;

    enum class Scaling {
        AsStored,     ///< the version's pixels as stored
        ToLongEdge,   ///< scaled down smoothly to the wanted long edge (never enlarged)
    };

    /// `images` is the project's image set (not owned); it owns the loader.
    explicit ImageVersionLoader(ImagesManager *images, QObject *parent = nullptr);
    /// Drops the requests not started and waits for the running decodes.
    ~ImageVersionLoader() override;

    /// The version a request for that many pixels on the long edge reads first.
    static ImageVersion versionForLongEdge(int longEdgePixels);

    /// Asks for the picture of the image `uuid` at `longEdgePixels`. `done` runs later on the GUI
    /// thread with the picture, or a null picture when the image is unknown, still being built or
    /// has no readable version; it is dropped when `context` is destroyed first (a request without
    /// a context or a callback is ignored). Requests for the same picture share one decode.
    void requestImage(const QString &uuid, int longEdgePixels, QObject *context, Callback done,
                      Scaling scaling = Scaling::AsStored);
    /// The picture from the memory cache, or a null picture; never reads a file. A view paints
    /// with it at once and requests only what is not there.
    QImage cachedImage(const QString &uuid, int longEdgePixels,
                       Scaling scaling = Scaling::AsStored) const;
    /// Drops the context's waiting requests (its items scrolled out of sight); decodes that no
    /// one waits for any more are skipped.
    void cancelRequests(QObject *context);
    /// The image's versions changed or went: its pictures leave the cache, requests in flight
    /// are read again, and versionsChanged is emitted.
    void invalidate(const QString &uuid);

    /// Bytes of decoded pictures the cache keeps at most (default 256 MiB).
    void setMemoryBudget(qint64 bytes);
    qint64 memoryBudget() const;
    /// Bytes of the pictures in the cache now.
    qint64 cachedBytes() const;
    int cachedPictureCount() const;
    /// Requests waiting or decoding.
    int pendingRequestCount() const;
    /// Turns the GUI thread's event loop until every request has been answered (tests,
    /// benchmarks).
    bool waitForIdle(int timeoutMilliseconds = 30000);

    /// Decodes one version file and counts it; a null picture when it does not decode. Every
    /// read of a version file in the program goes through here. Any thread.
    static QImage readVersionFile(const QString &path);
    /// The process's counts so far. Any thread.
    static ImageDecodeCounters counters();
    static void resetCounters();

Q_SIGNALS:
    /// The image's versions were rebuilt or removed: views showing it request it again.
    void versionsChanged(const QString &uuid);

private:
    struct Waiter
    {
        QPointer<QObject> context;
        Callback done;
    };
    struct Pending
    {
        QString uuid;
        int longEdge = 0;
        Scaling scaling = Scaling::AsStored;
        QList<Waiter> waiters;
        std::shared_ptr<std::atomic_bool> cancelled;
        quint64 generation = 0; ///< of the image's versions when the read started
        quint64 attempt = 0;    ///< the read whose answer is awaited
    };
    static QString cacheKey(const QString &uuid, int longEdgePixels, Scaling scaling);
    void start(const QString &key, Pending &pending);
    void finish(const QString &key, quint64 attempt, const QImage &picture, bool found);
    void watchContext(QObject *context);

    ImagesManager *m_images; // not owned: it owns the loader
    std::unique_ptr<OperationQueue> m_queue;
    QCache<QString, QImage> m_cache;
    QHash<QString, Pending> m_pending;
    QHash<QString, quint64> m_generations;
    quint64 m_attempts = 0;
    QHash<QObject *, QMetaObject::Connection> m_watchedContexts;
};
