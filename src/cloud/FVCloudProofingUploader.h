#pragma once
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <semaphore>

class FVCloudProofingManager;
class FVCloudProofingUploader;
class FVWebAPI;
namespace Http {
class Connection;
}

// Keys of the upload replies' payloads.
inline constexpr char kFVCloudProofingAPIDraftNumberKey[] = "draft_number";
inline constexpr char kFVCloudProofingAPIPackageIdKey[] = "package_id";
inline constexpr char kFVCloudProofingAPILoginTokenKey[] = "login_token";
inline constexpr char kFVCloudProofingAPIProofingUploadTokenKey[] = "token";
inline constexpr char kFVCloudProofingAPINewResourcesKey[] = "new_resources";
inline constexpr char kFVCloudProofingAPIPreviewUrlKey[] = "preview_url";
inline constexpr char kFVCloudProofingAPIShareUrlKey[] = "share_url";
inline constexpr char kFVCloudProofingAPIInstructionsPageUrlKey[] = "instructions_page_url";
inline constexpr char kFVCloudProofingAPIUniqueProjectKey[] = "fv_project_id";
/// The status with which the service says that the project is outdated.
inline constexpr qint64 kFVCloudProofingCPProjectIsOutdated = 140;

/// Reading the payload ("data") of an upload reply; absent or mistyped values read as 0 or
/// empty.
namespace FVCloudProofingAPI {
qint64 cloudProofingDraftNumber(const QVariantMap &reply);
QString cloudProofingPackageId(const QVariantMap &reply);
QString cloudProofingLoginToken(const QVariantMap &reply);
QString cloudProofingUploadToken(const QVariantMap &reply);
QStringList cloudProofingNewResources(const QVariantMap &reply);
QString cloudProofingPreviewUrl(const QVariantMap &reply);
QString cloudProofingShareUrl(const QVariantMap &reply);
QString cloudProofingInstructionsPageUrl(const QVariantMap &reply);
/// None when the payload has no text under "fv_project_id".
std::optional<QString> cloudProofingUniqueProjectId(const QVariantMap &reply);
} // namespace FVCloudProofingAPI

/// The listener of an upload (the export window's upload panel). Every operation is optional:
/// the defaults do nothing, and the three questions answer "no answer" (none). Callbacks come on
/// the thread of the step (a pool or upload thread), apart from
/// cloudProofingUploaderInteraptedProjectIsOutdated, which comes on the main thread.
class FVCloudProofingUploaderProtocol
{
public:
    virtual ~FVCloudProofingUploaderProtocol() = default;
    /// The upload-address request failed.
    virtual void cloudProofingRecivedTokenError(FVCloudProofingUploader &) {}
    /// Any other failure without an error object of the service.
    virtual void cloudProofingRecivedErrorDuringUploading(FVCloudProofingUploader &) {}
    /// A reply carried the service's error object; `withWebViewErrorMessage` when its status
    /// was kFVCloudProofingCPProjectIsOutdated.
    virtual void cloudProofingRecivedErrorDuringUploading(FVCloudProofingUploader &,
                                                          bool withWebViewErrorMessage)
    {
        Q_UNUSED(withWebViewErrorMessage);
    }
    virtual void cloudProofingUploaderUploadedAlbumXml(FVCloudProofingUploader &,
                                                       const QString &albumXmlPath)
    {
        Q_UNUSED(albumXmlPath);
    }
    virtual void cloudProofingUploaderStartUploading(FVCloudProofingUploader &) {}
    /// 0 before the first file, the share of bytes sent after each, 1 after the last.
    virtual void cloudProofingUploaderUploadProgressChanged(FVCloudProofingUploader &,
                                                            double progress)
    {
        Q_UNUSED(progress);
    }
    virtual void cloudProofingUploaderFinishUploading(FVCloudProofingUploader &,
                                                      const QString &previewUrl,
                                                      const QString &shareUrl,
                                                      const QString &instructionsPageUrl)
    {
        Q_UNUSED(previewUrl);
        Q_UNUSED(shareUrl);
        Q_UNUSED(instructionsPageUrl);
    }
    /// The service confirmed a cancel; the previous ids were restored.
    virtual void cloudProofingUploaderCancelUpload(FVCloudProofingUploader &) {}
    /// The document's project key.
    virtual std::optional<QString> absoluteProjectPathForCurrentDocument() { return std::nullopt; }
    virtual std::optional<QString> projectIdForCurrentDocument() { return std::nullopt; }
    virtual std::optional<QString> packageIdForCurrentDocument() { return std::nullopt; }
    virtual void cloudProofingUploaderInteraptedProjectIsOutdated() {}
};

/// Uploads one exported album to the cloud-proofing service: a signed upload address whose
/// reply must prove it comes from the service, an upload token, the storage parameters, the
/// start report, then (once the export has finished) "album.xml", the files the service names
/// as new to its storage (four at a time over kept connections, each file with up to 15
/// attempts, streamed from disk; a file counts as stored only when the storage confirmed it
/// after its whole body went out; the stage fails once it has made no progress for its
/// deadline, cutting the attempts in flight),
/// and the end report, which the panel can hold back. A failed upload is never reported as
/// done, and its cause is kept for the alert.
///
/// Made with create(); each step keeps the uploader alive until it has run. Any thread; one
/// re-entrant lock guards the flags and the upload's state. No callback is made while it is
/// held, so a delegate may cancel from a callback or wait there for the main thread.
class FVCloudProofingUploader final : public std::enable_shared_from_this<FVCloudProofingUploader>
{
public:
    static constexpr int kMaxConcurrentStorageUploads = 4;
    static constexpr int kMaxStorageAttempts = 15;
    /// A storage upload whose file goes no further for this long (or, once it is out, whose
    /// reply is silent this long) fails its attempt.
    static constexpr int kStorageTransferTimeoutMilliseconds = 120'000;

    /// Bounds on each storage attempt, and the pauses between the attempts of a file.
    struct StorageLimits
    {
        /// The storage answers with a short XML document; no more of a reply is kept.
        qint64 maxReplyBytes = 64 * 1024;
        /// A reply not complete this long after the last of the file went out fails.
        int replyDeadlineMilliseconds = 60'000;
        /// A transfer silent this long fails; while the file goes out only its own progress
        /// counts, so a server that talks but takes nothing is silent.
        int transferTimeoutMilliseconds = kStorageTransferTimeoutMilliseconds;
        /// A file that goes out slower than this on average (after a connection allowance of
        /// the transfer timeout) fails its attempt: the attempt's deadline while it sends.
        qint64 slowestBodyBytesPerSecond = 16 * 1024;
        /// The pause after a failed attempt: the first, doubled after each further failure
        /// up to the longest.
        int firstRetryPauseMilliseconds = 500;
        int longestRetryPauseMilliseconds = 30'000;
        /// A stage that made no progress for this long fails, attempts in flight included.
        /// Progress is a file stored, or a file's body going further out than any earlier
        /// attempt of it went (so a slow line keeps a large file going, a server that takes
        /// a little and then nothing does not).
        int stageDeadlineMilliseconds = 120'000;
    };

    struct Services
    {
        FVWebAPI *webAPI = nullptr;              // not owned; the shared client when null
        FVCloudProofingManager *manager = nullptr; // not owned; the shared manager when null
        StorageLimits storageLimits{};
    };

    static std::shared_ptr<FVCloudProofingUploader> create();
    static std::shared_ptr<FVCloudProofingUploader> create(Services services);
    ~FVCloudProofingUploader();

    void setDelegate(FVCloudProofingUploaderProtocol *delegate); // not owned
    /// A delegate that each callback keeps alive until it returns: its owner may let it go on
    /// another thread while a step is about to call it.
    void setDelegate(std::weak_ptr<FVCloudProofingUploaderProtocol> delegate);
    /// Held for the length of a call; owns nothing for a delegate set by plain pointer.
    std::shared_ptr<FVCloudProofingUploaderProtocol> delegate() const;

    /// Starts an upload of the export folder for the album (main thread).
    void startUploadWithQueryUserIdToken(const QString &userIdToken, const QString &packageId,
                                         const QString &exportedPath);
    /// The export feeding the upload has finished (on) or started (off); the resource upload
    /// goes on once this and the start report both hold.
    void setExportingWasFinished(bool finished);
    bool exportingWasFinished() const;
    /// On holds the end report until it is called with off.
    void blockReportUploadEndMessage(bool block);
    /// Cancels: each step ends at its next test; the service hears of it once the upload
    /// address was accepted.
    void stopAlbumUploading();
    /// Saves the upload's project ids (the previous ones with `restorePrevious`) for the
    /// delegate's document through the proofing manager.
    void saveUniqueProjectId(bool restorePrevious, std::function<void(bool saved)> done);

    QString getFVProjectId() const;
    QString getPackageId() const;
    QString lastSavedFvProjectId() const;
    bool isAlbumUploading() const { return m_isAlbumUploading.load(); }
    /// True from a start until the upload finished or was stopped: a second start meanwhile
    /// is ignored (its reset would pull the tokens from under the running steps).
    bool isUploadRunning() const;
    bool isFinishingUpload() const { return m_isFinishingUpload.load(); }
    void setIsFinishingUpload(bool finishing) { m_isFinishingUpload.store(finishing); }
    bool isUploadAsExistingAlbum() const { return m_isUploadAsExistingAlbum.load(); }
    void setIsUploadAsExistingAlbum(bool existing) { m_isUploadAsExistingAlbum.store(existing); }
    QString packageIdString() const;
    qint64 draftNumber() const;
    /// Why the last failed step failed, in words for the user (the connection's cause or the
    /// service's own message); empty when it says nothing more than that the upload failed.
    /// Set before the failure is reported.
    QString lastFailureReason() const;

    /// The files of `folder` that one of `resources` selects, in the order the folder is
    /// walked, hidden files included: a resource selects every file whose path inside the
    /// folder, as the full path ends with it ("/sub/a.jpg"), contains it (exactly, case
    /// counting). So a file name, a folder name, a path or an extension select what they
    /// name, a word of the folder's own path selects nothing, and an empty resource nothing.
    /// Only files inside the folder are ever listed; links are never followed.
    static QStringList searchModifiedImages(const QString &folder, const QStringList &resources);
    /// "albums/<package id>/<path inside the folder>", the folder taken off the front once.
    static QString storageKey(const QString &packageId, const QString &folder,
                              const QString &filePath);
    /// https, or http to this computer (tests).
    static bool isAcceptedStorageUrl(const QString &url);

private:
    explicit FVCloudProofingUploader(Services services);
    struct StorageRun;

    FVWebAPI &webAPI() const;
    FVCloudProofingManager &manager() const;
    bool isStopped() const;

    void reciveUploadUrlWithUsedIdToken(const QString &userIdToken);
    void calbackForUploadUrlRequest(const QVariantMap &response, const QString &salt,
                                    const QString &userIdToken, const QString &time,
                                    const QString &versions, const QString &queryHash);
    void reciveUploadToken();
    void getUploadParameters();
    void notifyStartUpload();
    void uploadAlbumResources();
    void uploadImageResources();
    void uploadFilesToAmazon();
    /// One file's attempts over the lane's connection; false when the upload must stop.
    bool uploadOneFile(StorageRun &run, Http::Connection &connection, const QString &filePath);
    /// Waits before the next attempt (the first failure waits 0-based `failures` = 0); false
    /// when the upload was stopped or the stage's deadline passed meanwhile.
    bool pauseBeforeRetry(StorageRun &run, int failures) const;
    void finishUploading();
    /// Stops the upload for a file that cannot be sent, with the cause for the alert.
    void failFile(StorageRun &run, const QString &reason);
    bool showUploadingErrorByErrorResponce(const QVariantMap &response);
    void showCloudProofingUploadConflictMessage();
    void reportFailure(const QString &logText);
    /// Keeps the reason of a failed reply for lastFailureReason (inside the reply's completion).
    void noteFailedReply(const QVariantMap &response);
    void continueAfterUploadUrl(const QVariantMap &response, const QString &salt,
                                const QString &userIdToken, const QString &time,
                                const QString &versions, const QString &queryHash);
    /// A reply that failed its step: the error object's callback, else the plain one.
    void failStepWithReply(const QVariantMap &response, const QString &step);

    Services m_services;
    mutable std::recursive_mutex m_mutex;
    FVCloudProofingUploaderProtocol *m_delegate = nullptr; // not owned
    std::weak_ptr<FVCloudProofingUploaderProtocol> m_sharedDelegate;

    QString m_exportedProofingPath;
    QString m_loginTokenString;
    QString m_uploadTokenString;
    qint64 m_draftNumber = 0;
    QVariantMap m_uploadParametersDictionary;
    QStringList m_modifiedResources;
    std::optional<QString> m_previousStoredProjectId;
    std::optional<QString> m_previousStoredPackageId;
    std::optional<QString> m_FVProjectId;
    bool m_forceStopUploading = false;
    bool m_uploadWasStarted = false;
    bool m_exportingWasFinished = false;
    // Shared, so that a finishing step still waiting holds it after a release removed it.
    std::shared_ptr<std::binary_semaphore> m_cloudProofingUploadBarrier;
    std::atomic<bool> m_isAlbumUploading = false;
    std::atomic<bool> m_isFinishingUpload = false;
    std::atomic<bool> m_isUploadAsExistingAlbum = false;
    QString m_packageIdString;
    QString m_lastFailureReason;
    // Only one resource upload per start, whichever of the two gates opens it.
    bool m_resourcesStarted = false;
};
