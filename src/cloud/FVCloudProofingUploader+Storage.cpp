#include "FVCloudProofingUploader.h"

#include <foundation/LocalizedStrings.h>
#include <platform/Http.h>
#include <platform/Log.h>
#include <webapi/FVWebAPIFileUpload.h>
#include <webapi/FVWebAPIResponse.h>
#include <webapi/WebRequestFraming.h>

#include <QDirIterator>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QThread>
#include <QUrl>

#include <algorithm>
#include <limits>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

/// The bookkeeping of one storage stage, shared by its lanes.
struct FVCloudProofingUploader::StorageRun
{
    QStringList files;
    QString url;
    QVariantMap fields;
    QString keyPrefixPackageId;
    QString folder;
    quint64 totalBytes = 0;
    std::mutex progressMutex;
    quint64 sentBytes = 0;         // under progressMutex
    QElapsedTimer sinceProgress; // under progressMutex: since the stage began or last moved on
    std::mutex queueMutex;
    qsizetype next = 0;     // under queueMutex
    bool cancelled = false; // under queueMutex: files not started are dropped

    qint64 millisecondsWithoutProgress()
    {
        std::lock_guard lock(progressMutex);
        return sinceProgress.elapsed();
    }
    void noteProgress()
    {
        std::lock_guard lock(progressMutex);
        sinceProgress.restart();
    }
};

namespace {

/// The next file to send; none once the run was cancelled or every file was taken.
std::optional<QString> storageNextFile(std::mutex &mutex, qsizetype &next, const bool &cancelled,
                                       const QStringList &files)
{
    std::lock_guard lock(mutex);
    if (cancelled || next >= files.size())
        return std::nullopt;
    return files.at(next++);
}

void storageCancelRun(std::mutex &mutex, bool &cancelled)
{
    std::lock_guard lock(mutex);
    cancelled = true;
}

/// Why a storage attempt failed, in the user's words.
QString storageFailureText(const Http::Reply &reply, const QString &host)
{
    if (reply.succeeded() && reply.httpStatus >= 200 && reply.httpStatus < 300)
        return LocalizedStrings::text(QStringLiteral("CloudProofingStorageNotConfirmed"))
            .arg(host)
            .arg(reply.httpStatus);
    const Http::Failure failure =
        reply.failure == Http::Failure::None ? Http::Failure::Other : reply.failure;
    return FVWebAPIResponse::connectionFailureText(failure, host, reply.httpStatus, reply.proxy);
}

void storageLogFailedAttempt(const Http::Reply &reply)
{
    FV_LOG(QStringLiteral("Recived upload error to S3 server. Error code: %1, description: %2")
               .arg(reply.networkError == 0 ? reply.httpStatus : reply.networkError)
               .arg(reply.networkError == 0 && reply.abort == Http::Reply::Abort::None
                        ? QStringLiteral("HTTP status %1").arg(reply.httpStatus)
                        : reply.errorString));
}

} // namespace

bool FVCloudProofingUploader::isAcceptedStorageUrl(const QString &text)
{
    const QUrl url(text);
    if (!url.isValid() || url.host().isEmpty() || !url.userInfo().isEmpty())
        return false;
    if (url.scheme() == QLatin1String("https"))
        return true;
    return url.scheme() == QLatin1String("http") && Http::isLoopbackAddress(url.host());
}

QStringList FVCloudProofingUploader::searchModifiedImages(const QString &folder,
                                                          const QStringList &resources)
{
    QStringList files;
    QStringList wanted;
    for (const QString &resource : resources) {
        if (!resource.isEmpty())
            wanted.append(resource);
    }
    if (wanted.isEmpty())
        return files;
    const QDir root(folder);
    QDirIterator it(
        folder, QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot | QDir::NoSymLinks,
        QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // The path inside the folder as the full path ends with it ("/sub/a.jpg"): a word of
        // the folder's own path selects nothing.
        const QString inside = QLatin1Char('/') + root.relativeFilePath(path);
        if (std::any_of(wanted.cbegin(), wanted.cend(), [&inside](const QString &resource) {
                return inside.contains(resource, Qt::CaseSensitive);
            }))
            files.append(path);
    }
    return files;
}

QString FVCloudProofingUploader::storageKey(const QString &packageId, const QString &folder,
                                            const QString &filePath)
{
    QString root = QDir::cleanPath(folder);
    QString relative = filePath;
    if (relative.startsWith(root + QLatin1Char('/')))
        relative = relative.mid(root.size() + 1);
    while (relative.startsWith(QLatin1Char('/')))
        relative.remove(0, 1);
    return QStringLiteral("albums/%1/%2").arg(packageId, relative);
}

// Step 8

void FVCloudProofingUploader::uploadImageResources()
{
    if (const auto listener = delegate())
        listener->cloudProofingUploaderUploadProgressChanged(*this, 0.0);
    if (isStopped())
        return;
    std::thread([self = shared_from_this()] { self->uploadFilesToAmazon(); }).detach();
}

// Step 9

void FVCloudProofingUploader::uploadFilesToAmazon()
{
    auto run = std::make_shared<StorageRun>();
    QStringList resources;
    {
        std::lock_guard lock(m_mutex);
        run->url = m_uploadParametersDictionary.value(QStringLiteral("url")).toString();
        run->fields = m_uploadParametersDictionary.value(QStringLiteral("params")).toMap();
        run->keyPrefixPackageId = m_packageIdString;
        run->folder = m_exportedProofingPath;
        resources = m_modifiedResources;
    }
    run->files = searchModifiedImages(run->folder, resources);
    for (const QString &file : std::as_const(run->files)) {
        const QFileInfo info(file);
        if (info.exists())
            run->totalBytes += quint64(info.size());
    }
    run->sinceProgress.start();

    const int width = int(std::min<qsizetype>(kMaxConcurrentStorageUploads, run->files.size()));
    std::vector<std::unique_ptr<QThread>> workers;
    for (int i = 0; i < width; ++i) {
        workers.emplace_back(QThread::create([this, run] {
            // One connection per lane, kept from one file to the next.
            const std::unique_ptr<Http::Connection> connection = Http::newConnection();
            while (const std::optional<QString> file =
                       storageNextFile(run->queueMutex, run->next, run->cancelled, run->files)) {
                if (!uploadOneFile(*run, *connection, *file))
                    break;
            }
        }));
        workers.back()->start();
    }
    for (const std::unique_ptr<QThread> &worker : workers)
        worker->wait();

    if (isStopped())
        return;
    if (const auto listener = delegate())
        listener->cloudProofingUploaderUploadProgressChanged(*this, 1.0);
    finishUploading();
}

bool FVCloudProofingUploader::uploadOneFile(StorageRun &run, Http::Connection &connection,
                                            const QString &filePath)
{
    const QString key = storageKey(run.keyPrefixPackageId, run.folder, filePath);
    // The storage sees the path inside the export folder, never the local one.
    const QString relativeName =
        key.mid(QStringLiteral("albums/").size() + run.keyPrefixPackageId.size() + 1);
    QVariantMap fields = run.fields;
    fields.insert(QStringLiteral("key"), key);
    const QList<WebRequestFraming::FormPair> pairs = WebRequestFraming::formPairs(fields);

    const bool urlOk = isAcceptedStorageUrl(run.url);
    const bool readable = QFileInfo(filePath).isReadable();
    if (!urlOk || !readable || relativeName.isEmpty()) {
        FV_LOG(QStringLiteral("Folvara could not create file for upload to server. Icorrect %1 "
                              "%2 %3")
                   .arg(readable ? QString() : QStringLiteral("fileData"),
                        urlOk ? QString() : QStringLiteral("uploadURL"),
                        relativeName.isEmpty() ? QStringLiteral("fileName") : QString()));
        failFile(run, !urlOk ? LocalizedStrings::text(QStringLiteral("CloudProofingStorageAddressRefused"))
                                   .arg(QUrl(run.url).host())
                             : LocalizedStrings::text(QStringLiteral("CloudProofingFileUnreadable"))
                                   .arg(relativeName));
        return false;
    }
    FVWebAPIFileUpload part;
    part.fileName = relativeName;
    part.uploadFileName = QStringLiteral("file");
    part.mimeType = QStringLiteral("image/jpeg");
    part.uploadUrl = run.url;

    // The form fields, the file as it is read, the closing delimiter.
    const QByteArray boundary = WebRequestFraming::newBoundary();
    const StorageLimits &limits = m_services.storageLimits;
    Http::StreamedRequest request;
    request.url = QUrl(run.url);
    request.headers = {{"Content-Type", "multipart/form-data; boundary=" + boundary}};
    request.body = {{WebRequestFraming::multipartHead(pairs, part, boundary), {}},
                    {{}, filePath},
                    {WebRequestFraming::multipartTail(boundary), {}}};
    request.transferTimeoutMilliseconds = limits.transferTimeoutMilliseconds;
    // A reply of any size or pace ends within these bounds.
    request.maxReplyBytes = limits.maxReplyBytes;
    request.deadlineMilliseconds = limits.replyDeadlineMilliseconds;
    const QString host = request.url.host();
    const auto stageDeadlinePassed = [&run, &limits] {
        return run.millisecondsWithoutProgress() >= limits.stageDeadlineMilliseconds;
    };
    // The stage's deadline cuts an attempt in flight too.
    const Http::Connection::Stopped stopped = [this, &stageDeadlinePassed] {
        return isStopped() || stageDeadlinePassed();
    };
    // The furthest any attempt of this file got: only going beyond it is progress of the stage.
    qint64 furthest = 0;
    request.bodySent = [&run, &furthest](qint64 sent) {
        if (sent <= furthest)
            return;
        furthest = sent;
        run.noteProgress();
    };

    for (int attempt = 0;; ++attempt) {
        if (isStopped()) {
            storageCancelRun(run.queueMutex, run.cancelled);
            return false;
        }
        const qint64 fileBytes = QFileInfo(filePath).size();
        const qint64 slowest = std::max<qint64>(limits.slowestBodyBytesPerSecond, 1);
        request.bodyDeadlineMilliseconds = int(std::min<qint64>(
            std::numeric_limits<int>::max(),
            qint64(std::max(limits.transferTimeoutMilliseconds, 0))
                + (fileBytes + request.body.first().bytes.size()) * 1000 / slowest));
        const Http::Reply reply = connection.send(request, stopped);
        // A 201 comes only once the whole file went out (the connection refuses an earlier one).
        if (reply.succeeded() && reply.httpStatus == 201) {
            // A lock of its own keeps the values rising; the panel may wait for the main
            // thread here, which never takes this lock.
            std::lock_guard lock(run.progressMutex);
            run.sentBytes += quint64(fileBytes);
            run.sinceProgress.restart();
            // Empty files only: nothing to share out, so the stage shows no progress until the
            // end.
            const double progress =
                run.totalBytes > 0 ? double(run.sentBytes) / double(run.totalBytes) : 0.0;
            if (const auto listener = delegate())
                listener->cloudProofingUploaderUploadProgressChanged(*this,
                                                                     std::min(progress, 1.0));
            return true;
        }
        if (isStopped()) {
            storageCancelRun(run.queueMutex, run.cancelled);
            return false;
        }
        if (reply.abort == Http::Reply::Abort::Caller) {
            // Cut by the stage's deadline: the server took the file no further in time.
            storageLogFailedAttempt(reply);
            FV_LOG(QStringLiteral("FVCloudProofingUploader: no file of the album went further "
                                  "for %1 ms; the upload stops.")
                       .arg(limits.stageDeadlineMilliseconds));
            failFile(run, FVWebAPIResponse::connectionFailureText(Http::Failure::TimedOut, host,
                                                                  reply.httpStatus));
            return false;
        }
        storageLogFailedAttempt(reply);
        if (!QFileInfo(filePath).isReadable()) {
            FV_LOG(QStringLiteral("Folvara could not create file for upload to server. Icorrect "
                                  "fileData  "));
            failFile(run, LocalizedStrings::text(QStringLiteral("CloudProofingFileUnreadable"))
                              .arg(relativeName));
            return false;
        }
        const QString cause = storageFailureText(reply, host);
        // A failed proxy is no passing trouble of the server's: one more try, then the user
        // is told (the same proxy carries every later file too).
        const int attempts = Http::isProxyFailure(reply.failure)
                                 ? std::min(2, kMaxStorageAttempts)
                                 : kMaxStorageAttempts;
        if (attempt + 1 >= attempts) {
            FV_LOG(QStringLiteral("FVCloudProofingUploader: the %1 attempts to upload a file of "
                                  "the album are used up.")
                       .arg(attempts));
            failFile(run, cause);
            return false;
        }
        if (!pauseBeforeRetry(run, attempt)) {
            if (isStopped()) {
                storageCancelRun(run.queueMutex, run.cancelled);
                return false;
            }
            FV_LOG(QStringLiteral("FVCloudProofingUploader: no file of the album went further "
                                  "for %1 ms; the upload stops.")
                       .arg(limits.stageDeadlineMilliseconds));
            failFile(run, cause);
            return false;
        }
    }
}

bool FVCloudProofingUploader::pauseBeforeRetry(StorageRun &run, int failures) const
{
    const StorageLimits &limits = m_services.storageLimits;
    qint64 pause = std::max(limits.firstRetryPauseMilliseconds, 0);
    for (int i = 0; i < failures && pause < limits.longestRetryPauseMilliseconds; ++i)
        pause *= 2;
    pause = std::min<qint64>(pause, std::max(limits.longestRetryPauseMilliseconds, 0));
    const auto deadlinePassed = [&] {
        return run.millisecondsWithoutProgress() >= limits.stageDeadlineMilliseconds;
    };
    // In short steps, so that a stop or the stage's deadline ends the wait at once.
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < pause) {
        if (isStopped() || deadlinePassed())
            return false;
        QThread::msleep(qMin<qint64>(50, pause - waited.elapsed() + 1));
    }
    return !isStopped() && !deadlinePassed();
}

void FVCloudProofingUploader::failFile(StorageRun &run, const QString &reason)
{
    {
        std::lock_guard lock(m_mutex);
        storageCancelRun(run.queueMutex, run.cancelled);
        // Only the first failure reports; a cancel already told the panel.
        if (m_forceStopUploading)
            return;
        m_forceStopUploading = true;
        m_lastFailureReason = reason;
    }
    if (const auto listener = delegate())
        listener->cloudProofingRecivedErrorDuringUploading(*this);
}
