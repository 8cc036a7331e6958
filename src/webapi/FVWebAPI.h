#pragma once
#include "FVWebAPIFileUpload.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <atomic>
#include <functional>
#include <limits>
#include <memory>
#include <optional>

class ReachabilityMonitor;
namespace Http {
class Client;
struct Reply;
} // namespace Http

/// Posted on the main thread, with no object, when the general service's host becomes
/// reachable or stops being reachable (only on a change of status).
inline constexpr char NotificationFVWebAPIReachable[] = "NotificationFVWebAPIReachable";
inline constexpr char NotificationFVWebAPINotReachable[] = "NotificationFVWebAPINotReachable";

/// The one client of the maker's web services. Every request is a form POST to
/// host + "/" + interface version + "/" + path; every reply reaches its caller once, as a reply
/// record (see FVWebAPIResponse.h), also when the request failed: status 1000 for no connection
/// or an HTTP failure, error 1001 for a body that is no JSON object.
///
/// Requests may be issued from any thread. A request issued on the main thread completes on
/// the main thread; one issued elsewhere completes on the shared pool, so two such completions
/// may run at once. The network work itself runs on the main thread, where the program's shared
/// cookie store lives.
///
/// The client watches the reachability of the general service's host and posts
/// NotificationFVWebAPIReachable / NotificationFVWebAPINotReachable on each change.
class FVWebAPI final : public QObject
{
    Q_OBJECT
public:
    /// 0 is the general service; every other value the cloud-proofing service.
    static constexpr quint64 GeneralRequestType = 0;
    static constexpr quint64 ProofingRequestType = 1;

    using CompletionBlock = std::function<void(const QVariantMap &response)>;
    using TokenCompletionBlock = std::function<void(const QString &token)>;
    /// A file name and the file's bytes; either may be empty (null).
    using AlbumPropertiesCompletionBlock =
        std::function<void(const QString &fileName, const QByteArray &fileData)>;
    /// A value of the reply, or an invalid QVariant.
    using ValueCompletionBlock = std::function<void(const QVariant &value)>;

    /// The one client of the program, made on first use (from any thread; it lives on the main
    /// thread) and kept until the process ends. It watches the general host from creation.
    static FVWebAPI &sharedInstance();

    /// The host settings: scheme and host name (and port), no trailing slash. Both are build
    /// settings (HTTPS); setServiceHosts replaces them for the rest of the run, for tests that
    /// talk to a local server. Call it before the shared instance is made: the shared instance
    /// watches the host it was made with.
    static QString baseURLHost();
    static QString proofingUrlHost();
    static void setServiceHosts(const QString &baseURLHost, const QString &proofingUrlHost);

    /// "1.1" for 0, "2.0" for any other request type.
    static QString versionStringForRequestType(quint64 requestType);
    /// Host, "/", version, "/".
    static QString baseURLForRequestType(quint64 requestType);
    /// The software-update feed: the build's update address, else
    /// "<general host>/updates/get_feed/2.0/folvara-mac".
    static QString applicationUpdatesFeedURL();

    /// The token handed on by the configuration-state upload when the service gives none
    /// (a build setting of 32 hexadecimal digits).
    static QString fallbackConfigurationStateToken();
    /// A catalogue file name the service may give: "print_album_properties-<digits><c..z>.db",
    /// a plain file name.
    static bool isAlbumPropertiesFileName(const QString &fileName);

    /// A client whose reachability comes from `monitor` (the shared instance watches the
    /// general host); the client takes the monitor as its child, so both must be on one
    /// thread. A client without a parent made off the main thread moves itself there.
    explicit FVWebAPI(std::unique_ptr<ReachabilityMonitor> monitor, QObject *parent = nullptr);
    ~FVWebAPI() override;

    /// The general host is reachable (status 1 or 2) by the latest report.
    bool isNetworkConnection() const;

    /// Inside a completion of this client (on its thread): why its request failed, in words
    /// for the user (FVWebAPIResponse::connectionFailureText), or that its reply was empty or
    /// unreadable; empty for a reply record that arrived and outside a completion. The reply
    /// record keeps its fixed form, which says only "no connection" or "not JSON".
    static QString failureReasonOfCurrentReply();

    /// Sends a request (see the class comment). `postValues` empty means no form values; with
    /// `fileInfo` the body is multipart and goes to the file part's upload address. The path
    /// must not be empty and the completion must be given (broken invariants otherwise).
    void performRequestWithPath(const QString &path, const QVariantMap &postValues,
                                quint64 requestType,
                                const std::optional<FVWebAPIFileUpload> &fileInfo,
                                CompletionBlock completion);
    void performRequestWithPath(const QString &path, const QVariantMap &postValues,
                                quint64 requestType, CompletionBlock completion);

    // General service requests (FVWebAPI+GeneralRequests.cpp).

    /// "logs/submit_debug_info"; `hardwareID` is left out when empty.
    void submitCrashReport(const QByteArray &report, const QString &fileName,
                           const QString &hardwareID, CompletionBlock completion);
    /// "logs/submit_metrics".
    void submitMetricsData(const QByteArray &data, const QString &fileName,
                           CompletionBlock completion);
    /// "feedback/submit_application_state": the completion gets the service's token, or the
    /// fallback token when there is none.
    void submitApplicationConfigurationStateFile(const QByteArray &file, const QString &hardwareID,
                                                 TokenCompletionBlock completion);
    /// "print_companies/check_db_file_update" with the file name (with extension) of the
    /// album-company database in use. The completion gets: the name sent and no data when the
    /// database is current (status 1); the new file's name and bytes when the reply attaches a
    /// newer one (status 2, a valid catalogue file name); neither otherwise.
    void retrieveAlbumProperies(const QString &databaseFileName,
                                AlbumPropertiesCompletionBlock completion);
    /// "templates_usage/local_templates_usage" with the usage dictionary as form values.
    void sendLocalTemplateUsage(const QVariantMap &usage, CompletionBlock completion);
    /// "templates_usage/global_templates_usage": the reply's "template_usage" on status 1.
    void retrieveGlobalTemplateUsageWithCompletionBlock(ValueCompletionBlock completion);
    /// "fvmsgx/get_message" with "locale": the reply's "data" on status 1.
    void getFVMessagesListWithCompletionBlock(ValueCompletionBlock completion);

    /// Bounds on every reply: a body longer than `maxBytes`, or a reply not complete
    /// `deadlineMilliseconds` after its request went out (after the last of its upload), is
    /// aborted and reaches its caller as the no-connection record.
    struct ReplyLimits
    {
        qint64 maxBytes = 64LL * 1024 * 1024;
        int deadlineMilliseconds = 120'000;
        friend bool operator==(const ReplyLimits &, const ReplyLimits &) = default;
    };
    ReplyLimits replyLimits() const { return m_replyLimits; }
    /// For requests started after the call.
    void setReplyLimits(const ReplyLimits &limits) { m_replyLimits = limits; }
    // Cloud-proofing service requests (FVWebAPI+ProofingRequests.cpp). Each checks its
    // arguments (a failed check is a broken invariant and sends nothing), sends its form values
    // with the cloud-proofing request type and hands the reply record on unchanged. An absent
    // optional value is left out of the form; every other value is sent as given.

    /// "uploads/get_upload_url", signed with the salt, request hash and time text.
    void retrieveCloudProofingUploadUrlForAlbumPackageId(const QString &packageId,
                                                         const QString &salt, const QString &hash,
                                                         const QString &time,
                                                         bool isUploadIntoExistingAlbum,
                                                         const std::optional<QString> &projectId,
                                                         CompletionBlock completion);
    /// "uploads/get_upload_token".
    void retrieveCloudProofingUploadTokenWithLoginToken(const QString &loginToken,
                                                        CompletionBlock completion);
    /// "uploads/get_upload_params".
    void retrieveUploadParametersWithPackageId(const QString &packageId, const QString &accessToken,
                                               const std::optional<QString> &projectId,
                                               CompletionBlock completion);
    /// "uploads/report_upload_start"; the draft number must be above 0.
    void reportUploadStartedWithPackageId(const QString &packageId, const QString &accessToken,
                                          qint64 draftNumber,
                                          const std::optional<QString> &projectId,
                                          CompletionBlock completion);
    /// "uploads/upload_album_xml": the form values, then the album description as the
    /// "album_xml" file part.
    void uploadAlbumXml(const QByteArray &albumXml, const QString &packageId,
                        const QString &accessToken, const std::optional<QString> &projectId,
                        qint64 draftNumber, CompletionBlock completion);
    /// "uploads/report_upload_end".
    void reportUploadFinishedWithPackageId(const QString &packageId, const QString &accessToken,
                                           qint64 draftNumber,
                                           const std::optional<QString> &projectId,
                                           CompletionBlock completion);
    /// "uploads/cancel_upload"; a draft number of kDraftNumberNotFound is sent as 1.
    void reportUploadCanceledWithPackageId(const QString &packageId, const QString &salt,
                                           qint64 draftNumber,
                                           const std::optional<QString> &projectId,
                                           CompletionBlock completion);
    /// "users/get_login_token", a POST without body: the service answers from the cookies of
    /// the login page.
    void getProofingLoginTokenWithCompletionBlock(CompletionBlock completion);
    /// "users/logout" with the tokens given; without either, a POST without body.
    void logoutUserWithCloudProofingToken(const std::optional<QString> &loginToken,
                                          const std::optional<QString> &accessToken,
                                          CompletionBlock completion);
    /// "albums/get_proofing_properties": one {"package_id", "fv_project_id"} map per album.
    void getProofingPropertiesPackagesData(const QVariantList &packagesData,
                                           const QString &loginToken, CompletionBlock completion);

    /// The draft number of an upload whose draft is not known.
    static constexpr qint64 kDraftNumberNotFound = std::numeric_limits<qint64>::max();

    /// The reply record most recently handed to a completion.
    QVariantMap lastResponse() const;
    void setLastResponse(const QVariantMap &response);
    /// The last reachability status seen; -1 until the first report.
    qint32 lastReachabilityStatus() const;
    void setLastReachabilityStatus(qint32 status);

private:
    struct PreparedRequest;
    struct SharedState;

    void startReachability();
    void reachabilityReported(qint32 status);
    void startRequest(const std::shared_ptr<PreparedRequest> &request);
    void replyFinished(const Http::Reply &reply, const std::shared_ptr<PreparedRequest> &request,
                       const ReplyLimits &limits);
    Http::Client *client();

    ReachabilityMonitor *m_monitor = nullptr; // a child
    std::unique_ptr<Http::Client> m_client;   // made with the first request
    std::shared_ptr<SharedState> m_state;
    std::atomic<qint32> m_lastReachabilityStatus = -1;
    ReplyLimits m_replyLimits;
};
