/*
 * Hands out version pictures from a memory cache bounded in bytes and reads missing ones on worker
 * threads. A request is answered from the cache, joins a read of the same key, or starts one;
 * finish() then discards superseded answers, reads again if the versions changed meanwhile, fills
 * the cache and calls the waiters. The cache and the maps have no lock, so they belong to the GUI
 * thread alone. A worker gets copied paths and a shared cancel flag, and only the counters are
 * touched from several threads.
 */
#include "ImageVersionLoader.h"

#include "ImageResource.h"
#include "ImagesManager.h"

#include <platform/Dispatch.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QImageReader>
#include <QThread>

#include <array>

namespace {

constexpr qint64 kDefaultBudget = 256LL * 1024 * 1024;
// What an answer without a picture costs in the cache: it is kept so that a view asking again
// for a missing image does not send a worker to the disk each time.
constexpr qsizetype kEmptyAnswerCost = 256;

std::atomic<qint64> s_decodes{0};
std::atomic<qint64> s_guiDecodes{0};
std::atomic<qint64> s_hits{0};
std::atomic<qint64> s_misses{0};

constexpr std::array<ImageVersion, 3> kLadder = {ImageVersion::Small, ImageVersion::Middle,
                                                 ImageVersion::Big};

/// The versions to try, the wanted one first, then larger ones, then smaller ones.
QList<ImageVersion> candidates(ImageVersion wanted)
{
    // For Middle the order is Middle, Big, Small: a larger picture can be scaled down, while a
    // smaller one lacks detail and is the last resort.
    QList<ImageVersion> order{wanted};
    for (ImageVersion version : kLadder) {
        if (int(version) > int(wanted))
            order.append(version);
    }
    for (auto it = kLadder.rbegin(); it != kLadder.rend(); ++it) {
        if (int(*it) < int(wanted))
            order.append(*it);
    }
    return order;
}

qsizetype costOf(const QImage &picture)
{
    return picture.isNull() ? kEmptyAnswerCost : qsizetype(picture.sizeInBytes());
}

} // namespace

ImageVersionLoader::ImageVersionLoader(ImagesManager *images, QObject *parent)
    : QObject(parent)
    , m_images(images)
    , m_queue(std::make_unique<OperationQueue>(QStringLiteral("com.example.Folvara.VersionLoader"),
                                               std::max(2, QThread::idealThreadCount() / 2)))
{
    m_cache.setMaxCost(kDefaultBudget);
}

ImageVersionLoader::~ImageVersionLoader()
{
    // The flags go up first, so that running reads stop before their next path and the wait below
    // stays short. The waiters are not called.
    for (const Pending &pending : std::as_const(m_pending))
        pending.cancelled->store(true);
    m_queue->cancelAllOperations();
    m_queue->waitUntilAllOperationsAreFinished();
    // Qt would drop these connections only in ~QObject, after the members their handlers use are
    // gone.
    for (const QMetaObject::Connection &connection : std::as_const(m_watchedContexts))
        disconnect(connection);
}

ImageVersion ImageVersionLoader::versionForLongEdge(int longEdgePixels)
{
    for (ImageVersion version : kLadder) {
        if (ImageVersionBuilder::longEdge(version) >= double(longEdgePixels))
            return version;
    }
    return ImageVersion::Big;
}

// As stored, 300 and 500 pixels both read Middle and share "uuid/v2"; scaled, they are "uuid/e300"
// and "uuid/e500". invalidate() finds the keys by the uuid and slash in front, so a new form has
// to keep that start.
QString ImageVersionLoader::cacheKey(const QString &uuid, int longEdgePixels, Scaling scaling)
{
    // Requests that read the same version as stored share one picture.
    if (scaling == Scaling::AsStored)
        return QStringLiteral("%1/v%2").arg(uuid).arg(int(versionForLongEdge(longEdgePixels)));
    return QStringLiteral("%1/e%2").arg(uuid).arg(std::max(1, longEdgePixels));
}

QImage ImageVersionLoader::cachedImage(const QString &uuid, int longEdgePixels,
                                       Scaling scaling) const
{
    // A null image can mean two things here: nothing is cached, or an empty answer is. The lookup
    // leaves the hit and miss counters alone.
    const QImage *picture = m_cache.object(cacheKey(uuid, longEdgePixels, scaling));
    return picture ? *picture : QImage();
}

void ImageVersionLoader::requestImage(const QString &uuid, int longEdgePixels, QObject *context,
                                      Callback done, Scaling scaling)
{
    if (!context || !done)
        return;
    const QString key = cacheKey(uuid, longEdgePixels, scaling);
    if (const QImage *picture = m_cache.object(key)) {
        ++s_hits;
        // The cache owns the object behind the pointer and may delete it at a later insert, so the
        // callback carries a QImage of its own, which shares the pixels.
        const QImage answer = *picture;
        Dispatch::main(context, [done = std::move(done), answer] { done(answer); });
        return;
    }
    ++s_misses;
    watchContext(context);
    auto found = m_pending.find(key);
    if (found != m_pending.end()) {
        found->waiters.append({context, std::move(done)});
        // Everyone before had gone: the read may have been skipped, so it starts again.
        if (found->cancelled->load())
            start(key, found.value());
        return;
    }
    Pending pending;
    pending.uuid = uuid;
    pending.longEdge = longEdgePixels;
    pending.scaling = scaling;
    pending.waiters.append({context, std::move(done)});
    start(key, m_pending.insert(key, std::move(pending)).value());
}

void ImageVersionLoader::start(const QString &key, Pending &pending)
{
    // Each attempt gets a new flag instead of a reset one: an older worker still holds its own and
    // stays cancelled. Generation and attempt are noted before the read, so that finish() can tell
    // a changed version and an outdated answer.
    pending.cancelled = std::make_shared<std::atomic_bool>(false);
    pending.generation = m_generations.value(pending.uuid);
    pending.attempt = ++m_attempts;
    ImageResource *image = m_images ? m_images->imageResourceWithUUID(pending.uuid) : nullptr;
    // Paths are copied here, on the GUI thread; the worker never touches the record.
    QStringList paths;
    // An unknown image, or one still loading, leaves the list empty. The read then finds nothing
    // and the waiters get a null picture.
    if (image && !image->loadingInProcess()) {
        for (ImageVersion version : candidates(versionForLongEdge(pending.longEdge)))
            paths.append(image->pathToVersion(version));
    }
    const int edge = pending.scaling == Scaling::ToLongEdge ? std::max(1, pending.longEdge) : 0;
    const quint64 attempt = pending.attempt;
    m_queue->addOperation(
        [paths, edge, cancelled = pending.cancelled] {
            std::pair<QImage, bool> answer{QImage(), false};
            for (const QString &path : paths) {
                if (cancelled->load())
                    return answer;
                if (!QFileInfo::exists(path))
                    continue;
                QImage picture = readVersionFile(path);
                if (picture.isNull())
                    continue;
                // Pictures are only ever shrunk: 512 x 341 with an edge of 400 becomes 400 x 266,
                // while one that is already smaller keeps its size.
                if (edge > 0 && std::max(picture.width(), picture.height()) > edge)
                    picture = picture.scaled(edge, edge, Qt::KeepAspectRatio,
                                             Qt::SmoothTransformation);
                answer = {picture, true};
                break;
            }
            return answer;
        },
        this,
        [this, key, attempt](const std::pair<QImage, bool> &answer) {
            finish(key, attempt, answer.first, answer.second);
        });
}

void ImageVersionLoader::finish(const QString &key, quint64 attempt, const QImage &picture,
                                bool found)
{
    auto it = m_pending.find(key);
    // An answer of a read that was started again is left for the later one.
    if (it == m_pending.end() || it->attempt != attempt)
        return;
    if (it->generation != m_generations.value(it->uuid)) {
        // The versions changed while they were read: read them again for the same waiters.
        start(key, it.value());
        return;
    }
    // Taken out of the map before the callbacks run, because a callback may request the same key
    // again and change the map.
    const Pending pending = m_pending.take(key);
    // A cancelled read that found nothing may merely have been skipped, so its empty answer is not
    // kept. QCache owns the inserted image and deletes it at once if it exceeds the budget, which
    // is why the waiters get picture itself.
    if (!pending.cancelled->load() || found)
        m_cache.insert(key, new QImage(picture), costOf(picture));
    for (const Waiter &waiter : pending.waiters) {
        if (waiter.context && waiter.done)
            waiter.done(picture);
    }
}

void ImageVersionLoader::cancelRequests(QObject *context)
{
    for (auto it = m_pending.begin(); it != m_pending.end(); ++it) {
        it->waiters.removeIf(
            [context](const Waiter &waiter) { return !waiter.context || waiter.context == context; });
        // The entry stays in the map until its read reports back, so a new request for the key can
        // still revive it.
        if (it->waiters.isEmpty())
            it->cancelled->store(true);
    }
}

void ImageVersionLoader::watchContext(QObject *context)
{
    if (!context || m_watchedContexts.contains(context))
        return;
    // When destroyed() arrives, context serves only as an address to compare. It has to leave the
    // map, since a later object may be given the same address and would then go unwatched.
    m_watchedContexts.insert(context, connect(context, &QObject::destroyed, this,
                                              [this, context] {
                                                  m_watchedContexts.remove(context);
                                                  cancelRequests(context);
                                              }));
}

void ImageVersionLoader::invalidate(const QString &uuid)
{
    // The new generation makes a read already under way start over in finish(). The signal comes
    // last, so a view that asks again in its slot no longer finds the old picture.
    ++m_generations[uuid];
    const QString prefix = uuid + QLatin1Char('/');
    const QList<QString> keys = m_cache.keys();
    for (const QString &key : keys) {
        if (key.startsWith(prefix))
            m_cache.remove(key);
    }
    Q_EMIT versionsChanged(uuid);
}

void ImageVersionLoader::setMemoryBudget(qint64 bytes)
{
    // Lowering the budget evicts pictures at once. A negative value counts as 0, with which
    // nothing is kept.
    m_cache.setMaxCost(qsizetype(std::max<qint64>(bytes, 0)));
}

qint64 ImageVersionLoader::memoryBudget() const
{
    return m_cache.maxCost();
}

qint64 ImageVersionLoader::cachedBytes() const
{
    return m_cache.totalCost();
}

int ImageVersionLoader::cachedPictureCount() const
{
    return int(m_cache.count());
}

int ImageVersionLoader::pendingRequestCount() const
{
    return int(m_pending.size());
}

bool ImageVersionLoader::waitForIdle(int timeoutMilliseconds)
{
    QDeadlineTimer deadline(timeoutMilliseconds);
    // The answers arrive through the event loop, so sleeping here would never empty the map. Other
    // events are handled meanwhile, and callers must be ready for that.
    while (!m_pending.isEmpty() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return m_pending.isEmpty();
}

QImage ImageVersionLoader::readVersionFile(const QString &path)
{
    // Counted before the read, so failed attempts are included, as are the reads of
    // detectFacesInVersion(), which also come through here.
    ++s_decodes;
    if (Dispatch::isMainThread())
        ++s_guiDecodes;
    QImageReader reader(path);
    return reader.read();
}

ImageDecodeCounters ImageVersionLoader::counters()
{
    // Each value is loaded on its own, so the four need not belong to the same moment while
    // workers run.
    return {.decodes = s_decodes.load(),
            .decodesOnGUIThread = s_guiDecodes.load(),
            .cacheHits = s_hits.load(),
            .cacheMisses = s_misses.load()};
}

void ImageVersionLoader::resetCounters()
{
    s_decodes = 0;
    s_guiDecodes = 0;
    s_hits = 0;
    s_misses = 0;
}
