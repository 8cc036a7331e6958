/*
 * Runs a cloud proofing upload as a chain of web requests in which the reply handler of one step
 * starts the next: upload address, upload token, parameters, start report, album.xml, then the
 * images. Tokens, draft number, ids and flags are shared between these steps under one recursive
 * mutex, and are copied out before a request is sent or the delegate is called. The album.xml step
 * has two entrances, the start report's reply and the end of the export, and runs once both have
 * happened. Stopping is cooperative: a flag is set, and later steps look at it before they go on.
 * Request callbacks hold a shared pointer to the uploader, so it must be owned by one, which
 * create() ensures.
 */
#include "FVCloudProofingUploader.h"

#include "CloudProofingRequestSigner.h"
#include "FVCloudProofingManager.h"

#include <platform/Dispatch.h>
#include <platform/Log.h>
#include <platform/NotificationCenter.h>
#include <webapi/FVWebAPI.h>
#include <webapi/FVWebAPIResponse.h>

#include <QDateTime>
#include <QDir>
#include <QFile>

#include <thread>

namespace {

// Accepts only a value that really is a string. A missing key or another type gives an empty
// string, so a number 5 does not turn into "5", and callers need to test only for emptiness.
QString uploaderText(const QVariantMap &data, const char *key)
{
    const QVariant value = data.value(QLatin1String(key));
    return value.typeId() == QMetaType::QString ? value.toString() : QString();
}

QVariantMap uploaderData(const QVariantMap &response)
{
    return FVWebAPIResponse::dataObject(response).toMap();
}

/// What a log line may say about a reply: its status and error code, never its payload (it
/// carries tokens).
QString uploaderReplySummary(const QVariantMap &response)
{
    // An absent status is written as "none", which keeps it distinct from a status of 0 in the
    // log.
    const std::optional<qint64> status = FVWebAPIResponse::statusValue(response);
    return QStringLiteral("status %1, error code %2")
        .arg(status ? QString::number(*status) : QStringLiteral("none"))
        .arg(FVWebAPIResponse::webAPIErrorCode(response));
}

void uploaderPostNotSupportedIf(const QVariantMap &response)
{
    if (!FVWebAPIResponse::hasStatus(response, kWebAPIStatusVersionNotSupported))
        return;
    // Reply handlers call this on whatever thread the reply arrives, so the notification is handed
    // to the main thread. It comes in addition to the failure call to the delegate, not instead of
    // it.
    Dispatch::main(nullptr, [] {
        NotificationCenter::defaultCenter().postNotification(
            QString::fromLatin1(CloudProofingApiNotSuportedErrorNotification));
    });
}

// Folds an empty id into nullopt, so that "the document has no id" has a single form when ids are
// stored and compared later.
std::optional<QString> uploaderNonEmpty(const std::optional<QString> &text)
{
    if (!text || text->isEmpty())
        return std::nullopt;
    return text;
}

} // namespace

namespace FVCloudProofingAPI {

// Gives 0 for anything that is not a number, and continueAfterUploadUrl() refuses 0 and below. The
// text "42" converts to 42 and a missing key gives 0. A boolean true would convert to 1 and pass
// as a draft, hence the extra type test.
qint64 cloudProofingDraftNumber(const QVariantMap &reply)
{
    const QVariant value = reply.value(QLatin1String(kFVCloudProofingAPIDraftNumberKey));
    bool ok = false;
    const qint64 number = value.toLongLong(&ok);
    return ok && value.typeId() != QMetaType::Bool ? number : 0;
}
QString cloudProofingPackageId(const QVariantMap &reply)
{
    return uploaderText(reply, kFVCloudProofingAPIPackageIdKey);
}
QString cloudProofingLoginToken(const QVariantMap &reply)
{
    return uploaderText(reply, kFVCloudProofingAPILoginTokenKey);
}
QString cloudProofingUploadToken(const QVariantMap &reply)
{
    return uploaderText(reply, kFVCloudProofingAPIProofingUploadTokenKey);
}
// Keeps the order of the list and drops entries that are not strings or are empty: ["a.jpg", 7,
// ""] gives ["a.jpg"]. A missing key gives an empty list.
QStringList cloudProofingNewResources(const QVariantMap &reply)
{
    QStringList resources;
    const QVariantList list = reply.value(QLatin1String(kFVCloudProofingAPINewResourcesKey)).toList();
    for (const QVariant &entry : list) {
        if (entry.typeId() == QMetaType::QString && !entry.toString().isEmpty())
            resources.append(entry.toString());
    }
    return resources;
}
QString cloudProofingPreviewUrl(const QVariantMap &reply)
{
    return uploaderText(reply, kFVCloudProofingAPIPreviewUrlKey);
}
QString cloudProofingShareUrl(const QVariantMap &reply)
{
    return uploaderText(reply, kFVCloudProofingAPIShareUrlKey);
}
QString cloudProofingInstructionsPageUrl(const QVariantMap &reply)
{
    return uploaderText(reply, kFVCloudProofingAPIInstructionsPageUrlKey);
}
// Unlike the other text getters, this keeps "no id in the reply" (nullopt) apart from an id that
// is an empty string. The comparison with m_FVProjectId depends on that difference.
std::optional<QString> cloudProofingUniqueProjectId(const QVariantMap &reply)
{
    const QVariant value = reply.value(QLatin1String(kFVCloudProofingAPIUniqueProjectKey));
    if (value.typeId() != QMetaType::QString)
        return std::nullopt;
    return value.toString();
}

} // namespace FVCloudProofingAPI

std::shared_ptr<FVCloudProofingUploader> FVCloudProofingUploader::create()
{
    return create(Services{});
}

// The constructor is called with new because std::make_shared needs an accessible one. Going
// through here guarantees the shared ownership that shared_from_this() relies on in the upload
// steps.
std::shared_ptr<FVCloudProofingUploader> FVCloudProofingUploader::create(Services services)
{
    return std::shared_ptr<FVCloudProofingUploader>(new FVCloudProofingUploader(services));
}

FVCloudProofingUploader::FVCloudProofingUploader(Services services)
    : m_services(services)
{
}

FVCloudProofingUploader::~FVCloudProofingUploader() = default;

// The raw and the weak form exclude each other: setting one clears the other. A delegate set in
// this form is not kept alive or tracked, so its owner must reset it before destroying it.
void FVCloudProofingUploader::setDelegate(FVCloudProofingUploaderProtocol *delegate)
{
    std::lock_guard lock(m_mutex);
    m_delegate = delegate;
    m_sharedDelegate.reset();
}

void FVCloudProofingUploader::setDelegate(std::weak_ptr<FVCloudProofingUploaderProtocol> delegate)
{
    std::lock_guard lock(m_mutex);
    m_delegate = nullptr;
    m_sharedDelegate = std::move(delegate);
}

// Gives both forms of delegate as one shared pointer, null when there is none or the weak one has
// expired. Callers keep the result in a local variable, so a weakly held delegate cannot vanish
// between the test and the call.
std::shared_ptr<FVCloudProofingUploaderProtocol> FVCloudProofingUploader::delegate() const
{
    std::lock_guard lock(m_mutex);
    // The aliasing constructor with an empty owner yields a pointer that tests as true but owns
    // nothing, so releasing it never deletes the raw delegate.
    if (m_delegate)
        return std::shared_ptr<FVCloudProofingUploaderProtocol>(
            std::shared_ptr<FVCloudProofingUploaderProtocol>(), m_delegate);
    return m_sharedDelegate.lock();
}

FVWebAPI &FVCloudProofingUploader::webAPI() const
{
    return m_services.webAPI ? *m_services.webAPI : FVWebAPI::sharedInstance();
}

FVCloudProofingManager &FVCloudProofingUploader::manager() const
{
    return m_services.manager ? *m_services.manager : FVCloudProofingManager::sharedManager();
}

bool FVCloudProofingUploader::isStopped() const
{
    std::lock_guard lock(m_mutex);
    return m_forceStopUploading;
}

// Asks the delegate for the id the document has now, whereas lastSavedFvProjectId() returns the
// uploader's own copy. This calls out of the class, so do not call it while holding m_mutex.
QString FVCloudProofingUploader::getFVProjectId() const
{
    const auto listener = delegate();
    return listener ? listener->projectIdForCurrentDocument().value_or(QString()) : QString();
}

QString FVCloudProofingUploader::getPackageId() const
{
    const auto listener = delegate();
    return listener ? listener->packageIdForCurrentDocument().value_or(QString()) : QString();
}

QString FVCloudProofingUploader::lastSavedFvProjectId() const
{
    std::lock_guard lock(m_mutex);
    return m_FVProjectId.value_or(QString());
}

QString FVCloudProofingUploader::packageIdString() const
{
    std::lock_guard lock(m_mutex);
    return m_packageIdString;
}

qint64 FVCloudProofingUploader::draftNumber() const
{
    std::lock_guard lock(m_mutex);
    return m_draftNumber;
}

bool FVCloudProofingUploader::exportingWasFinished() const
{
    std::lock_guard lock(m_mutex);
    return m_exportingWasFinished;
}

QString FVCloudProofingUploader::lastFailureReason() const
{
    std::lock_guard lock(m_mutex);
    return m_lastFailureReason;
}

// Works out the reason before taking the lock and stores it for lastFailureReason(). Handlers call
// this before they tell the delegate, so the delegate can read the reason inside its callback.
void FVCloudProofingUploader::noteFailedReply(const QVariantMap &response)
{
    const QString reason =
        FVWebAPIResponse::failureReason(response, FVWebAPI::failureReasonOfCurrentReply());
    std::lock_guard lock(m_mutex);
    m_lastFailureReason = reason;
}

// For failures found on this side, with no failed reply to evaluate. It leaves m_lastFailureReason
// as it is.
void FVCloudProofingUploader::reportFailure(const QString &logText)
{
    FV_LOG(QStringLiteral("FVCloudProofingUploader: ") + logText);
    if (const auto listener = delegate())
        listener->cloudProofingRecivedErrorDuringUploading(*this);
}

// Common end of a step whose reply was refused. If the reply carries a service error, the delegate
// also learns whether the project is outdated; otherwise it gets the plain failure call. The
// outdated case additionally schedules the conflict message on the main thread.
void FVCloudProofingUploader::failStepWithReply(const QVariantMap &response, const QString &step)
{
    FV_LOG(QStringLiteral("FVCloudProofingUploader: Error during '%1' result: %2")
               .arg(step, uploaderReplySummary(response)));
    uploaderPostNotSupportedIf(response);
    noteFailedReply(response);
    const auto listener = delegate();
    if (FVWebAPIResponse::doesContainWebAPIErrorResponse(response)) {
        const bool outdated = showUploadingErrorByErrorResponce(response);
        if (listener)
            listener->cloudProofingRecivedErrorDuringUploading(*this, outdated);
    } else if (listener) {
        listener->cloudProofingRecivedErrorDuringUploading(*this);
    }
}

// A stopped upload no longer counts as running even though m_isAlbumUploading is still set, so a
// new start is accepted right after a stop.
bool FVCloudProofingUploader::isUploadRunning() const
{
    std::lock_guard lock(m_mutex);
    return m_isAlbumUploading && !m_forceStopUploading;
}

// Step 1

void FVCloudProofingUploader::startUploadWithQueryUserIdToken(const QString &userIdToken,
                                                              const QString &packageId,
                                                              const QString &exportedPath)
{
    // Both ids come from the delegate, so they are read before the lock is taken. They are what a
    // later cancel writes back to the document.
    const std::optional<QString> previousProjectId = uploaderNonEmpty(getFVProjectId());
    const std::optional<QString> previousPackageId = uploaderNonEmpty(getPackageId());
    {
        std::lock_guard lock(m_mutex);
        if (isUploadRunning()) { // the lock is recursive: checked and set under one hold
            FV_LOG(QStringLiteral("FVCloudProofingUploader: a start while the upload runs was "
                                  "ignored"));
            return;
        }
        // Everything left from an earlier run is cleared under the same hold as the running test,
        // so two simultaneous starts cannot both pass. m_exportingWasFinished is not reset, so an
        // export that finished before this call still counts.
        m_draftNumber = 0;
        m_loginTokenString.clear();
        m_uploadTokenString.clear();
        m_uploadParametersDictionary.clear();
        m_modifiedResources.clear();
        m_forceStopUploading = false;
        m_isFinishingUpload = false;
        m_uploadWasStarted = false;
        m_resourcesStarted = false;
        m_isAlbumUploading = true;
        m_cloudProofingUploadBarrier.reset();
        m_previousStoredProjectId = previousProjectId;
        m_previousStoredPackageId = previousPackageId;
        // Starts out equal to the document's id; the upload address reply is compared with it to
        // see whether the service assigned another one.
        m_FVProjectId = previousProjectId;
        m_exportedProofingPath = exportedPath;
        m_packageIdString = packageId;
        m_lastFailureReason.clear();
    }
    if (packageId.isEmpty()) {
        reportFailure(QStringLiteral("Error during start upload. Package ID is empty."));
        return;
    }
    // Preparing and sending the first request happens off the caller's thread. The thread is
    // detached, and the captured shared pointer keeps the uploader alive until it is done.
    std::thread([self = shared_from_this(), userIdToken] {
        self->reciveUploadUrlWithUsedIdToken(userIdToken);
    }).detach();
}

// Steps 2 and 3

void FVCloudProofingUploader::reciveUploadUrlWithUsedIdToken(const QString &userIdToken)
{
    // Salt, time, versions and hash are made once and captured by the callback. The reply is
    // checked against exactly these values, so computing the time again later would give a
    // different expected hash.
    const QString salt = CloudProofingRequestSigner::requestSalt();
    const QString time =
        CloudProofingRequestSigner::requestTimeText(QDateTime::currentDateTimeUtc());
    const QString versions = CloudProofingRequestSigner::applicationVersionsText();
    const QString hash =
        CloudProofingRequestSigner::cloudProofingHashWithUserIdToken(userIdToken, time, versions);
    webAPI().retrieveCloudProofingUploadUrlForAlbumPackageId(
        packageIdString(), salt, hash, time, isUploadAsExistingAlbum(), getFVProjectId(),
        [self = shared_from_this(), salt, userIdToken, time, versions,
         hash](const QVariantMap &response) {
            self->calbackForUploadUrlRequest(response, salt, userIdToken, time, versions, hash);
        });
}

void FVCloudProofingUploader::calbackForUploadUrlRequest(const QVariantMap &response,
                                                         const QString &salt,
                                                         const QString &userIdToken,
                                                         const QString &time,
                                                         const QString &versions,
                                                         const QString &queryHash)
{
    // Only a reply of the service names a project id; a failed request must not wipe the
    // one the document has.
    if (FVWebAPIResponse::hasStatus(response, kWebAPIStatusSuccess)) {
        const std::optional<QString> replyProjectId =
            FVCloudProofingAPI::cloudProofingUniqueProjectId(uploaderData(response));
        bool changed = false;
        {
            std::lock_guard lock(m_mutex);
            // With "p1" in the document and "p2" in the reply, both the current and the previous
            // id become "p2", so a later cancel restores "p2" and not "p1". Equal ids, or none on
            // either side, cause no save. The lock ends before the save because saving calls the
            // delegate.
            if (replyProjectId != m_FVProjectId) {
                m_FVProjectId = replyProjectId;
                m_previousStoredProjectId = replyProjectId;
                changed = true;
            }
        }
        // The save's answer is not looked at; the check goes on once it has returned, also
        // when no document took the ids.
        if (changed)
            saveUniqueProjectId(false, {});
    }
    continueAfterUploadUrl(response, salt, userIdToken, time, versions, queryHash);
}

void FVCloudProofingUploader::continueAfterUploadUrl(const QVariantMap &response,
                                                     const QString &salt,
                                                     const QString &userIdToken,
                                                     const QString &time,
                                                     const QString &versions,
                                                     const QString &queryHash)
{
    // Failure at this step is reported through the token error callback, unlike the later steps,
    // which use the uploading error callback.
    if (!FVWebAPIResponse::hasStatus(response, kWebAPIStatusSuccess)) {
        FV_LOG(QStringLiteral("FVCloudProofingUploader: Error during 'uploads/get_upload_url' "
                              "result: %1")
                   .arg(uploaderReplySummary(response)));
        uploaderPostNotSupportedIf(response);
        noteFailedReply(response);
        if (const auto listener = delegate())
            listener->cloudProofingRecivedTokenError(*this);
        return;
    }
    const QVariantMap data = uploaderData(response);
    // The expected value is derived from the data of this very request, including its salt and
    // hash, so a reply that belongs to a different request does not match.
    const QString expected = CloudProofingRequestSigner::validateCloudProofingHashWithUserIdToken(
        userIdToken, time, versions, salt, queryHash);
    if (!CloudProofingRequestSigner::isAcceptedUploadUrlReply(data, expected, packageIdString())) {
        reportFailure(QStringLiteral("Recived invalid proofing hash."));
        return;
    }
    const qint64 draft = FVCloudProofingAPI::cloudProofingDraftNumber(data);
    const QString loginToken = FVCloudProofingAPI::cloudProofingLoginToken(data);
    // The later steps need both; without them the service cannot take the upload.
    if (draft <= 0 || loginToken.isEmpty()) {
        reportFailure(QStringLiteral("The upload address reply has no draft number or login "
                                     "token."));
        return;
    }
    {
        // Stored before the next step begins, because reciveUploadToken() reads the login token
        // from the member. A non-empty login token is also what makes stopAlbumUploading() send a
        // cancel request.
        std::lock_guard lock(m_mutex);
        m_draftNumber = draft;
        m_loginTokenString = loginToken;
    }
    reciveUploadToken();
}

// Step 4

void FVCloudProofingUploader::reciveUploadToken()
{
    // A stop does not abort a request already in flight; the chain ends here, when the next step
    // would begin.
    if (isStopped())
        return;
    QString loginToken;
    {
        std::lock_guard lock(m_mutex);
        loginToken = m_loginTokenString;
    }
    webAPI().retrieveCloudProofingUploadTokenWithLoginToken(
        loginToken, [self = shared_from_this()](const QVariantMap &response) {
            const QString token =
                FVCloudProofingAPI::cloudProofingUploadToken(uploaderData(response));
            // A success status without a token is treated as a failure too, since the following
            // requests are sent with this token.
            if (!FVWebAPIResponse::hasStatus(response, kWebAPIStatusSuccess) || token.isEmpty()) {
                FV_LOG(QStringLiteral("FVCloudProofingUploader: Error during "
                                      "'uploads/get_upload_token' result: %1")
                           .arg(uploaderReplySummary(response)));
                uploaderPostNotSupportedIf(response);
                self->noteFailedReply(response);
                if (const auto listener = self->delegate())
                    listener->cloudProofingRecivedErrorDuringUploading(*self);
                return;
            }
            {
                std::lock_guard lock(self->m_mutex);
                self->m_uploadTokenString = token;
            }
            self->getUploadParameters();
        });
}

// Step 5

void FVCloudProofingUploader::getUploadParameters()
{
    if (isStopped())
        return;
    QString token;
    {
        std::lock_guard lock(m_mutex);
        token = m_uploadTokenString;
    }
    webAPI().retrieveUploadParametersWithPackageId(
        packageIdString(), token, getFVProjectId(),
        [self = shared_from_this()](const QVariantMap &response) {
            if (!FVWebAPIResponse::hasStatus(response, kWebAPIStatusSuccess)) {
                FV_LOG(QStringLiteral("FVCloudProofingUploader: Error during "
                                      "'uploads/get_upload_params' result: %1")
                           .arg(uploaderReplySummary(response)));
                uploaderPostNotSupportedIf(response);
                self->noteFailedReply(response);
                if (const auto listener = self->delegate())
                    listener->cloudProofingRecivedErrorDuringUploading(*self);
                return;
            }
            {
                std::lock_guard lock(self->m_mutex);
                self->m_uploadParametersDictionary = uploaderData(response);
            }
            self->notifyStartUpload();
        });
}

// Step 6

void FVCloudProofingUploader::notifyStartUpload()
{
    if (isStopped())
        return;
    QString token;
    qint64 draft = 0;
    {
        std::lock_guard lock(m_mutex);
        token = m_uploadTokenString;
        draft = m_draftNumber;
    }
    webAPI().reportUploadStartedWithPackageId(
        packageIdString(), token, draft, getFVProjectId(),
        [self = shared_from_this()](const QVariantMap &response) {
            if (FVWebAPIResponse::hasStatus(response, kWebAPIStatusSuccess)) {
                {
                    // Opens one half of the gate in uploadAlbumResources(); the other half is the
                    // finished export. If the export is still running, the call below returns at
                    // once and setExportingWasFinished() makes the decisive call.
                    std::lock_guard lock(self->m_mutex);
                    self->m_uploadWasStarted = true;
                }
                self->uploadAlbumResources();
                return;
            }
            self->failStepWithReply(response, QStringLiteral("uploads/report_upload_start"));
        });
}

// May be called before or after the start report is answered. The lock is released first, because
// uploadAlbumResources() calls the delegate. Passing false only closes the gate, and the call then
// returns without effect.
void FVCloudProofingUploader::setExportingWasFinished(bool finished)
{
    {
        std::lock_guard lock(m_mutex);
        m_exportingWasFinished = finished;
    }
    uploadAlbumResources();
}

// Step 7

void FVCloudProofingUploader::uploadAlbumResources()
{
    QString folder;
    QString packageId;
    QString token;
    qint64 draft = 0;
    {
        std::lock_guard lock(m_mutex);
        // The export and the start reply can arrive on different threads. Testing and setting
        // m_resourcesStarted under one hold lets a single caller through per run; the flag is not
        // cleared until the next start.
        if (!m_exportingWasFinished || !m_uploadWasStarted || m_resourcesStarted)
            return;
        m_resourcesStarted = true;
        folder = m_exportedProofingPath;
        packageId = m_packageIdString;
        token = m_uploadTokenString;
        draft = m_draftNumber;
    }
    // Outside the lock from here: the delegate may wait for the main thread, which may be
    // waiting for the lock.
    if (const auto listener = delegate())
        listener->cloudProofingUploaderStartUploading(*this);
    // Checked after the delegate call, since the upload may have been stopped while the delegate
    // was busy.
    if (isStopped())
        return;
    const QString albumXmlPath = QDir(folder).filePath(QStringLiteral("album.xml"));
    QFile file(albumXmlPath);
    QByteArray albumXml;
    // A file that cannot be opened leaves the array empty, so a missing file and an empty one end
    // in the same failure below.
    if (file.open(QIODevice::ReadOnly))
        albumXml = file.readAll();
    // The service refuses an empty description, and the request demands one.
    if (albumXml.isEmpty()) {
        reportFailure(
            QStringLiteral("Album xml data is nil. Exported Proofing Path: %1").arg(folder));
        return;
    }
    webAPI().uploadAlbumXml(
        albumXml, packageId, token, getFVProjectId(), draft,
        [self = shared_from_this(), albumXmlPath](const QVariantMap &response) {
            // The status alone is not enough: a reply with a success status that still carries a
            // service error goes to failStepWithReply().
            if (FVWebAPIResponse::hasStatus(response, kWebAPIStatusSuccess)
                && !FVWebAPIResponse::doesContainWebAPIErrorResponse(response)) {
                if (const auto listener = self->delegate())
                    listener->cloudProofingUploaderUploadedAlbumXml(*self, albumXmlPath);
                {
                    // The list must be in place before uploadImageResources() is called.
                    std::lock_guard lock(self->m_mutex);
                    self->m_modifiedResources =
                        FVCloudProofingAPI::cloudProofingNewResources(uploaderData(response));
                }
                self->uploadImageResources();
                return;
            }
            self->failStepWithReply(response, QStringLiteral("uploads/upload_album_xml"));
        });
}

// Step 10

void FVCloudProofingUploader::finishUploading()
{
    m_isFinishingUpload = true;
    std::shared_ptr<std::binary_semaphore> barrier;
    {
        // Only the shared pointer is copied under the lock. Waiting with the lock held would keep
        // blockReportUploadEndMessage() from ever releasing the barrier, and the copy keeps the
        // semaphore alive after the member is reset.
        std::lock_guard lock(m_mutex);
        barrier = m_cloudProofingUploadBarrier;
    }
    if (barrier)
        barrier->acquire();
    QString token;
    qint64 draft = 0;
    {
        std::lock_guard lock(m_mutex);
        // The stop flag is read after the wait, so a stop made while the report was held back
        // still prevents it.
        if (m_forceStopUploading) {
            m_isFinishingUpload = false;
            return;
        }
        token = m_uploadTokenString;
        draft = m_draftNumber;
    }
    webAPI().reportUploadFinishedWithPackageId(
        packageIdString(), token, draft, getFVProjectId(),
        [self = shared_from_this()](const QVariantMap &response) {
            if (FVWebAPIResponse::hasStatus(response, kWebAPIStatusSuccess)
                && !FVWebAPIResponse::doesContainWebAPIErrorResponse(response)) {
                const QVariantMap data = uploaderData(response);
                self->m_isAlbumUploading = false;
                {
                    // Set before the delegate is told, so lastSavedFvProjectId() already gives the
                    // new id during the callback. A reply without an id makes it empty.
                    std::lock_guard lock(self->m_mutex);
                    self->m_FVProjectId = FVCloudProofingAPI::cloudProofingUniqueProjectId(data);
                }
                if (const auto listener = self->delegate()) {
                    listener->cloudProofingUploaderFinishUploading(
                        *self, FVCloudProofingAPI::cloudProofingPreviewUrl(data),
                        FVCloudProofingAPI::cloudProofingShareUrl(data),
                        FVCloudProofingAPI::cloudProofingInstructionsPageUrl(data));
                }
            } else {
                self->failStepWithReply(response, QStringLiteral("uploads/report_upload_end"));
            }
            self->m_isFinishingUpload = false;
        });
}

void FVCloudProofingUploader::blockReportUploadEndMessage(bool block)
{
    std::lock_guard lock(m_mutex);
    if (block) {
        // A repeated block keeps the existing barrier. Replacing it would strand a
        // finishUploading() that already waits on the old one.
        if (!m_cloudProofingUploadBarrier)
            m_cloudProofingUploadBarrier = std::make_shared<std::binary_semaphore>(0);
        return;
    }
    if (m_cloudProofingUploadBarrier) {
        // The release leaves a permit, so a finishUploading() that has copied the pointer but not
        // yet reached acquire() passes straight through. After the reset, later calls find no
        // barrier and do not wait.
        m_cloudProofingUploadBarrier->release();
        m_cloudProofingUploadBarrier.reset();
    }
}

// Returns whether the reply says that the project is outdated; the caller passes this on to the
// delegate. The message itself is queued for the main thread, with the uploader kept alive until
// it runs.
bool FVCloudProofingUploader::showUploadingErrorByErrorResponce(const QVariantMap &response)
{
    if (!FVWebAPIResponse::hasStatus(response, kFVCloudProofingCPProjectIsOutdated))
        return false;
    FV_LOG(QStringLiteral("Ulbum is outdate"));
    Dispatch::main(nullptr, [self = shared_from_this()] {
        self->showCloudProofingUploadConflictMessage();
    });
    return true;
}

void FVCloudProofingUploader::showCloudProofingUploadConflictMessage()
{
    if (const auto listener = delegate())
        listener->cloudProofingUploaderInteraptedProjectIsOutdated();
}

// Cancel and saving

void FVCloudProofingUploader::stopAlbumUploading()
{
    QString packageId;
    QString salt = CloudProofingRequestSigner::requestSalt();
    qint64 draft = 0;
    {
        std::lock_guard lock(m_mutex);
        // Set before the early return, so a stop takes effect even when no login token has arrived
        // yet. In that case no cancel request is sent and the delegate gets no cancel callback.
        m_forceStopUploading = true;
        if (m_packageIdString.isEmpty() || m_loginTokenString.isEmpty())
            return;
        packageId = m_packageIdString;
        draft = m_draftNumber;
    }
    webAPI().reportUploadCanceledWithPackageId(
        packageId, salt, draft, lastSavedFvProjectId(),
        [self = shared_from_this()](const QVariantMap &response) {
            FV_LOG(QStringLiteral("FVCloudProofingUploader: Error during 'uploads/cancel_upload' "
                                  "result: %1")
                       .arg(uploaderReplySummary(response)));
            uploaderPostNotSupportedIf(response);
            if (!FVWebAPIResponse::hasStatus(response, kWebAPIStatusSuccess))
                return;
            // The ids are put back only once the service has confirmed the cancel, and before the
            // delegate hears of it.
            self->saveUniqueProjectId(true, {});
            if (const auto listener = self->delegate())
                listener->cloudProofingUploaderCancelUpload(*self);
        });
}

// Writes the project and package id for the current document through the manager, either those of
// this upload or, with restorePrevious, the ones remembered for a cancel. An absent id is written
// as an empty string.
void FVCloudProofingUploader::saveUniqueProjectId(bool restorePrevious,
                                                  std::function<void(bool)> done)
{
    const auto listener = delegate();
    const std::optional<QString> projectKey =
        listener ? listener->absoluteProjectPathForCurrentDocument() : std::nullopt;
    // Without a document path there is no key to store under, and done is not called. Code that
    // must continue in any case therefore cannot rely on done, which is why
    // calbackForUploadUrlRequest() passes none.
    if (!projectKey)
        return;
    std::optional<QString> projectId;
    std::optional<QString> packageId;
    {
        std::lock_guard lock(m_mutex);
        projectId = restorePrevious ? m_previousStoredProjectId : m_FVProjectId;
        packageId = restorePrevious ? m_previousStoredPackageId
                                    : std::optional<QString>(m_packageIdString);
    }
    manager().updateProjectId(projectId.value_or(QString()), packageId.value_or(QString()),
                              *projectKey, [done](bool stored) {
                                  if (done)
                                      done(stored);
                              });
}
