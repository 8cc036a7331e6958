#include "FVWebAPI.h"

#include "FVWebAPIResponse.h"
#include "WebAPISettings_p.h"
#include "WebRequestFraming.h"

#include <foundation/ApplicationVersion.h>
#include <foundation/BrandedBuildManager.h>
#include <foundation/BrandedUrlManager.h>
#include <foundation/FVJSON.h>
#include <foundation/LocalizedStrings.h>
#include <platform/Assert.h>
#include <platform/Dispatch.h>
#include <platform/Http.h>
#include <platform/Log.h>
#include <platform/NotificationCenter.h>
#include <platform/Reachability.h>

#include <QCoreApplication>
#include <QLocale>
#include <QMutex>
#include <QMutexLocker>
#include <QRegularExpression>
#include <QThread>
#include <QUrl>

#include <nlohmann/json.hpp>

#include <utility>

namespace {

/// Why the reply whose completion runs on this thread failed; see failureReasonOfCurrentReply.
thread_local QString currentReplyFailureReason;

/// The platform's default for URL requests: a reply that stays silent this long fails.
constexpr int kRequestTimeout = 60'000;

struct ServiceHosts
{
    QMutex mutex;
    QString general = QString::fromUtf8(FOLVARA_GENERAL_SERVICE_URL);
    QString proofing = QString::fromUtf8(FOLVARA_PROOFING_SERVICE_URL);
};

ServiceHosts &serviceHosts()
{
    static ServiceHosts hosts;
    return hosts;
}

QString withoutTrailingSlash(QString host)
{
    while (host.endsWith(QLatin1Char('/')))
        host.chop(1);
    return host;
}

QVariantMap replyRecordFromBody(const QByteArray &body)
{
    // A body that is no JSON object (not JSON, not UTF-8, an array or a bare value) would read
    // as an empty record, which callers that only look for "error" take for success.
    const std::optional<nlohmann::json> json = FVJSON::jsonObjectFromData(body);
    if (!json || !json->is_object())
        return FVWebAPIResponse::JSONErrorResponse();
    return FVJSON::variantFromJSON(*json).toMap();
}

} // namespace

struct FVWebAPI::SharedState
{
    mutable QMutex mutex;
    QVariantMap lastResponse;
};

struct FVWebAPI::PreparedRequest
{
    QString path;
    QUrl url;
    QList<std::pair<QByteArray, QByteArray>> headers;
    QByteArray body;
    CompletionBlock completion;
    bool issuedOnMainThread = false;
};

FVWebAPI &FVWebAPI::sharedInstance()
{
    // Never destroyed: requests and reachability reports may arrive until the process ends.
    static FVWebAPI *const instance =
        new FVWebAPI(std::make_unique<HostReachabilityMonitor>(QUrl(baseURLHost())));
    return *instance;
}

QString FVWebAPI::baseURLHost()
{
    ServiceHosts &hosts = serviceHosts();
    QMutexLocker lock(&hosts.mutex);
    return withoutTrailingSlash(hosts.general);
}

QString FVWebAPI::proofingUrlHost()
{
    ServiceHosts &hosts = serviceHosts();
    QMutexLocker lock(&hosts.mutex);
    return withoutTrailingSlash(hosts.proofing);
}

void FVWebAPI::setServiceHosts(const QString &baseURLHost, const QString &proofingUrlHost)
{
    ServiceHosts &hosts = serviceHosts();
    QMutexLocker lock(&hosts.mutex);
    hosts.general = baseURLHost;
    hosts.proofing = proofingUrlHost;
}

QString FVWebAPI::versionStringForRequestType(quint64 requestType)
{
    return requestType == GeneralRequestType ? QStringLiteral("1.1") : QStringLiteral("2.0");
}

QString FVWebAPI::baseURLForRequestType(quint64 requestType)
{
    const QString host = requestType == GeneralRequestType ? baseURLHost() : proofingUrlHost();
    return QStringLiteral("%1/%2/").arg(host, versionStringForRequestType(requestType));
}

QString FVWebAPI::applicationUpdatesFeedURL()
{
    const QString configured = BrandedUrlManager::updateURLString();
    if (!configured.isEmpty())
        return configured;
    return QStringLiteral("%1/updates/get_feed/%2/folvara-mac")
        .arg(baseURLHost(), QStringLiteral("2.0"));
}

QString FVWebAPI::fallbackConfigurationStateToken()
{
    return QString::fromUtf8(FOLVARA_FEEDBACK_FALLBACK_TOKEN);
}

bool FVWebAPI::isAlbumPropertiesFileName(const QString &fileName)
{
    static const QRegularExpression pattern(
        QStringLiteral("\\Aprint_album_properties-[0-9]{1,18}[c-z]\\.db\\z"));
    return pattern.match(fileName).hasMatch();
}

FVWebAPI::FVWebAPI(std::unique_ptr<ReachabilityMonitor> monitor, QObject *parent)
    : QObject(parent)
    , m_monitor(monitor.release())
    , m_state(std::make_shared<SharedState>())
{
    if (m_monitor) {
        m_monitor->setParent(this);
        connect(m_monitor, &ReachabilityMonitor::statusReported, this,
                &FVWebAPI::reachabilityReported);
    }
    QThread *mainThread =
        QCoreApplication::instance() ? QCoreApplication::instance()->thread() : nullptr;
    if (!parent && mainThread && thread() != mainThread) {
        moveToThread(mainThread);
        QMetaObject::invokeMethod(this, &FVWebAPI::startReachability, Qt::QueuedConnection);
    } else {
        startReachability();
    }
}

// Replies still running die with the client; none of them reaches a completion.
FVWebAPI::~FVWebAPI() = default;

void FVWebAPI::startReachability()
{
    if (m_monitor)
        m_monitor->startMonitoring();
}

void FVWebAPI::reachabilityReported(qint32 status)
{
    if (status == m_lastReachabilityStatus)
        return;
    m_lastReachabilityStatus = status;
    NotificationCenter::defaultCenter().postNotification(QLatin1String(
        status >= 1 ? NotificationFVWebAPIReachable : NotificationFVWebAPINotReachable));
}

bool FVWebAPI::isNetworkConnection() const
{
    if (!m_monitor)
        return false;
    const qint32 status = m_monitor->status();
    return status == ReachabilityMonitor::ReachableViaWWAN
           || status == ReachabilityMonitor::ReachableViaWiFi;
}

void FVWebAPI::performRequestWithPath(const QString &path, const QVariantMap &postValues,
                                      quint64 requestType, CompletionBlock completion)
{
    performRequestWithPath(path, postValues, requestType, std::nullopt, std::move(completion));
}

void FVWebAPI::performRequestWithPath(const QString &path, const QVariantMap &postValues,
                                      quint64 requestType,
                                      const std::optional<FVWebAPIFileUpload> &fileInfo,
                                      CompletionBlock completion)
{
    FV_ASSERT(!path.isEmpty(), QStringLiteral("Request path should not be empty."));
    FV_ASSERT(completion != nullptr, QStringLiteral("Completion block should not be nil."));

    auto request = std::make_shared<PreparedRequest>();
    request->path = path;
    request->completion = std::move(completion);
    request->issuedOnMainThread = Dispatch::isMainThread();

    const QString base = fileInfo ? fileInfo->uploadUrl : baseURLForRequestType(requestType);
    request->url = QUrl(base).resolved(QUrl(path));

    const auto addHeader = [&request](const QByteArray &name, const QByteArray &value) {
        request->headers.append({name, value});
    };
    addHeader("User-Agent",
              WebRequestFraming::userAgent(ApplicationVersion::shortVersionString(),
                                           BrandedBuildManager::brandedBuildUserAgent())
                  .toUtf8());
    addHeader("http_qz_local", WebRequestFraming::languageCode().toUtf8());
    addHeader("Accept-Language",
              WebRequestFraming::acceptLanguage(QLocale().uiLanguages()).toUtf8());

    const QList<WebRequestFraming::FormPair> pairs = WebRequestFraming::formPairs(postValues);
    if (fileInfo) {
        const QByteArray boundary = WebRequestFraming::newBoundary();
        addHeader("Content-Type", "multipart/form-data; boundary=" + boundary);
        request->body = WebRequestFraming::multipartBody(pairs, *fileInfo, boundary);
        addHeader("Content-Length", QByteArray::number(request->body.size()));
    } else if (!postValues.isEmpty()) {
        addHeader("Content-Type", "application/x-www-form-urlencoded; charset=utf-8");
        request->body = WebRequestFraming::urlEncodedBody(pairs);
    }

    if (QThread::currentThread() == thread())
        startRequest(request);
    else
        QMetaObject::invokeMethod(
            this, [this, request] { startRequest(request); }, Qt::QueuedConnection);
}

Http::Client *FVWebAPI::client()
{
    if (!m_client)
        m_client = Http::newClient(Http::Cookies::Shared);
    return m_client.get();
}

void FVWebAPI::startRequest(const std::shared_ptr<PreparedRequest> &request)
{
    const ReplyLimits limits = m_replyLimits;
    Http::Request http;
    http.method = "POST";
    http.url = request->url;
    http.headers = request->headers;
    http.body = request->body;
    http.transferTimeoutMilliseconds = kRequestTimeout;
    // A redirect is a failed reply: the form (a login token, a report) never goes to another
    // address.
    http.redirects = Http::Redirects::Manual;
    http.maxReplyBytes = limits.maxBytes;
    // A server that trickles its reply never trips the silence timeout.
    http.deadlineMilliseconds = limits.deadlineMilliseconds;
    client()->send(http, [this, request, limits](const Http::Reply &reply) {
        replyFinished(reply, request, limits);
    });
}

void FVWebAPI::replyFinished(const Http::Reply &reply,
                             const std::shared_ptr<PreparedRequest> &request,
                             const ReplyLimits &limits)
{
    const bool succeeded =
        reply.networkError == 0 && reply.httpStatus >= 200 && reply.httpStatus <= 299;
    const bool aborted = reply.abort != Http::Reply::Abort::None;
    if (aborted) {
        const QString reason =
            reply.abort == Http::Reply::Abort::TooLarge
                ? QStringLiteral("the reply is larger than %1 bytes").arg(limits.maxBytes)
                : QStringLiteral("no complete reply within %1 ms").arg(limits.deadlineMilliseconds);
        FV_LOG(QStringLiteral("Request \"%1\" aborted: %2").arg(request->path, reason));
    } else if (!succeeded) {
        // Path, status and error code only: addresses and bodies may carry tokens.
        FV_LOG(QStringLiteral("Request \"%1\" failed: HTTP status %2, network error %3")
                   .arg(request->path)
                   .arg(reply.httpStatus)
                   .arg(reply.networkError));
    }
    const bool usable = succeeded && !aborted;
    QString reason;
    if (!usable) {
        const Http::Failure failure =
            reply.failure != Http::Failure::None ? reply.failure : Http::Failure::HttpStatus;
        reason =
            FVWebAPIResponse::connectionFailureText(failure, request->url.host(), reply.httpStatus,
                                                    reply.proxy);
    }
    auto finish = [state = m_state, succeeded = usable, body = usable ? reply.body : QByteArray(),
                   completion = request->completion, reason, host = request->url.host()]() mutable {
        const QVariantMap record =
            succeeded ? replyRecordFromBody(body) : FVWebAPIResponse::noConnectionResponse();
        // A reply that came but is no record: said apart from a failed connection.
        if (succeeded
            && FVWebAPIResponse::isWebAPIResponseErrorCode(record, kWebAPIJSONErrorCode))
            reason = LocalizedStrings::text(body.trimmed().isEmpty()
                                                ? QStringLiteral("ConnectionFailureEmptyReply")
                                                : QStringLiteral("ConnectionFailureUnreadable"))
                         .arg(host);
        {
            QMutexLocker lock(&state->mutex);
            state->lastResponse = record;
        }
        const QString outer = std::exchange(currentReplyFailureReason, reason);
        completion(record);
        currentReplyFailureReason = outer;
    };
    if (request->issuedOnMainThread)
        finish();
    else
        Dispatch::concurrentAsync(std::move(finish));
}

QString FVWebAPI::failureReasonOfCurrentReply()
{
    return currentReplyFailureReason;
}

QVariantMap FVWebAPI::lastResponse() const
{
    QMutexLocker lock(&m_state->mutex);
    return m_state->lastResponse;
}

void FVWebAPI::setLastResponse(const QVariantMap &response)
{
    QMutexLocker lock(&m_state->mutex);
    m_state->lastResponse = response;
}

qint32 FVWebAPI::lastReachabilityStatus() const
{
    return m_lastReachabilityStatus;
}

void FVWebAPI::setLastReachabilityStatus(qint32 status)
{
    m_lastReachabilityStatus = status;
}
