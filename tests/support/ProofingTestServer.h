#pragma once
#include "LocalHttpServer.h"

#include <QByteArray>
#include <QHash>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>
#include <optional>

/// The fixed words and the salt of upload signing, as the service knows them (the program's
/// values come from the cloud layer's CloudProofingSigningWords).
struct ProofingSigningSecrets
{
    QString requestPrefix;
    QString requestSuffix;
    QString replyPrefix;
    QString replySuffix;
    QString salt;
};

/// The maker's web services for tests, on one LocalHttpServer at 127.0.0.1: the general service
/// under "/1.1/", the cloud-proofing service under "/2.0/", the login page, the upload storage
/// and the update feed. Point both hosts of the web-service client at address().
///
/// Accounts: GET "/login" shows a login form; GET "/login?user=<name>" or a POST of "user" logs
/// that user in: the reply sets the session cookie "fv_session" and its page navigates to the
/// hook "com-veltrane-folvara://hook?action=user_login&data=%7B%7D" (the user "nobody" fails
/// with "user_login_error"). "users/get_login_token" answers from that cookie: status 1 with the
/// session's "login_token", else 100 with "login_url" = loginPageUrl(). "users/logout" ends the
/// session named by its login token or cookie and expires the cookie.
///
/// Proofing: "albums/get_proofing_properties" answers, for a valid login token, a map package id
/// -> record of the requested packages that belong to the session's user (setAlbum), else 100.
///
/// Uploads: "uploads/get_upload_url" checks the salt and the request hash against every user id
/// token it knows (addUserIdToken) with the User-Agent header as the versions text; a good
/// request gets the reply hash, the package id, the next draft number, the session's login token
/// and a project id; a bad one status 0 with error code 403 (counted in signingFailures()).
/// The other upload steps check their tokens; "uploads/upload_album_xml" keeps the album
/// description and answers "new_resources" (setNewResources); storage POSTs to storageUrl()
/// answer 201 (setStorageStatus).
///
/// General: crash reports, metrics and state files are unpacked (Base64, gzip) and kept; the
/// feedback token, the album database check, template usage and in-app messages have settable
/// answers.
///
/// Switches (per service path such as "users/get_login_token", for the next `times` requests or
/// every one with -1) override any of this: a status, a whole reply, or a fault. Lives on the
/// thread that made it.
class ProofingTestServer final : public QObject
{
    Q_OBJECT
public:
    enum class Fault {
        DropConnection, // closed before anything is sent
        DropInsideBody, // closed in the middle of the body
        HttpFailure,    // HTTP 500 with a JSON body
        NotJSON,        // HTTP 200 with an HTML page
        NotObject,      // HTTP 200 with a JSON array
    };

    static constexpr const char *kSessionCookie = "fv_session";
    static constexpr const char *kHookScheme = "com-veltrane-folvara";

    explicit ProofingTestServer(QObject *parent = nullptr);
    ~ProofingTestServer() override;

    bool listen();
    /// "http://127.0.0.1:<port>", the host of both services.
    QString address() const;
    QString loginPageUrl() const;
    QString storageUrl() const;
    LocalHttpServer &http() { return m_http; }

    // What arrived.

    QList<RecordedRequest> requests() const { return m_http.requests(); }
    /// The requests to a service path ("users/logout"), of either version.
    QList<RecordedRequest> requestsTo(const QString &path) const;
    /// The service paths of every request in order, with their version ("2.0/users/logout");
    /// other targets as they were asked for ("/login").
    QStringList paths() const;

    // Switches.

    void setStatus(const QString &path, qint64 status, int times = -1);
    void setReply(const QString &path, const QVariantMap &reply, int times = -1);
    void setFault(const QString &path, Fault fault, int times = -1);
    /// The reply as it stands (a redirect, an endless stream).
    void setResponse(const QString &path, const ScriptedResponse &response, int times = -1);
    void clearSwitches();

    // Accounts.

    /// Logs `user` in as the login page does, without a cookie jar; returns the session id.
    QString startSession(const QString &user);
    bool isLoggedIn(const QString &user) const;
    /// The login token of the user's session; empty when logged out.
    QString loginTokenOf(const QString &user) const;
    int sessionCount() const { return int(m_sessions.size()); }
    void endAllSessions();

    // Proofing state.

    void setAlbum(const QString &packageId, const QString &owner, const QVariantMap &record);
    void removeAlbum(const QString &packageId);

    // Signing and uploads.

    void setSigningSecrets(const ProofingSigningSecrets &secrets) { m_secrets = secrets; }
    void addUserIdToken(const QString &token) { m_userIdTokens.append(token); }
    int signingFailures() const { return m_signingFailures; }
    /// The hashes as the service computes them.
    QString requestHash(const QString &token, const QString &versions, const QString &time) const;
    QString replyHash(const QString &token, const QString &versions, const QString &time,
                      const QString &requestHash) const;
    void setNewResources(const QStringList &resources) { m_newResources = resources; }
    QByteArray albumXml() const { return m_albumXml; }
    void setStorageStatus(int status, int times = -1);
    /// The next `times` storage uploads end with the fault (DropConnection or DropInsideBody).
    void setStorageFault(Fault fault, int times);
    /// Every storage upload gets this reply instead (a stream, a redirect); none: as above.
    void setStorageResponse(std::optional<ScriptedResponse> response)
    {
        m_storageResponse = std::move(response);
    }
    QList<RecordedRequest> storageUploads() const;

    // General service.

    QList<QByteArray> crashReports() const { return m_crashReports; }
    QList<QByteArray> metricsFiles() const { return m_metricsFiles; }
    QList<QByteArray> stateFiles() const { return m_stateFiles; }
    void setFeedbackToken(const QString &token) { m_feedbackToken = token; }
    /// A newer album-company database is attached to the next checks.
    void setNewerAlbumDatabase(const QString &fileName, const QByteArray &data);
    void setGlobalTemplateUsage(const QVariant &usage) { m_globalTemplateUsage = usage; }
    void setMessages(const QVariant &messages) { m_messages = messages; }
    void setUpdateFeed(const QByteArray &feed) { m_updateFeed = feed; }

    // Web pages (the upload page, message pages).

    /// Serves `html` for every request whose path starts with `pathPrefix`
    /// ("/albums/uploader_web_view/").
    void setPage(const QString &pathPrefix, const QByteArray &html) { m_pages.insert(pathPrefix, html); }

    /// Unpacks a packed upload text (Base64 of gzip); empty when it is not one.
    static QByteArray unpacked(const QString &text);

private:
    struct Session
    {
        QString user = {};
        QString loginToken = {};
    };
    struct Switch
    {
        std::optional<qint64> status = std::nullopt;
        std::optional<QVariantMap> reply = std::nullopt;
        std::optional<Fault> fault = std::nullopt;
        std::optional<ScriptedResponse> response = std::nullopt;
        int times = -1;
    };

    ScriptedResponse handle(const RecordedRequest &request);
    ScriptedResponse loginPage(const RecordedRequest &request);
    ScriptedResponse generalRequest(const QString &path, const RecordedRequest &request);
    ScriptedResponse proofingRequest(const QString &path, const RecordedRequest &request);
    ScriptedResponse uploadUrl(const RecordedRequest &request, const QMap<QString, QString> &form);
    std::optional<ScriptedResponse> switched(const QString &path);
    /// The session named by the cookie; empty when none.
    QString sessionOf(const RecordedRequest &request) const;
    QString sessionWithToken(const QString &loginToken) const;
    static QMap<QString, QString> formOf(const RecordedRequest &request);
    static ScriptedResponse reply(const QVariantMap &record);
    static QString newToken(int length);

    LocalHttpServer m_http;
    QHash<QString, Switch> m_switches;
    QHash<QString, Session> m_sessions;                       // by session id
    QHash<QString, std::pair<QString, QVariantMap>> m_albums; // package id -> owner, record
    QHash<QString, qint64> m_drafts;
    QStringList m_accessTokens;
    ProofingSigningSecrets m_secrets;
    QStringList m_userIdTokens;
    int m_signingFailures = 0;
    QStringList m_newResources;
    QByteArray m_albumXml;
    int m_storageStatus = 201;
    int m_storageTimes = -1;
    std::optional<Fault> m_storageFault;
    std::optional<ScriptedResponse> m_storageResponse;
    int m_storageFaultTimes = 0;
    QList<QByteArray> m_crashReports;
    QList<QByteArray> m_metricsFiles;
    QList<QByteArray> m_stateFiles;
    QString m_feedbackToken = QStringLiteral("5d41402abc4b2a76b9719d911017c592");
    QString m_newerDatabaseName;
    QByteArray m_newerDatabase;
    QVariant m_globalTemplateUsage;
    QVariant m_messages;
    QByteArray m_updateFeed;
    QMap<QString, QByteArray> m_pages;
};
