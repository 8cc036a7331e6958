/*
 * Plays the proofing web service for client tests on top of LocalHttpServer: login page, versioned
 * API, storage and plain pages. handle() routes a recorded request by its path; the API branches
 * first consult the switches a test has set and otherwise work on state kept in memory, such as
 * sessions, albums and access tokens. A login leads from the login page's session cookie to a
 * login token, which then buys an access token for the uploads. API verdicts travel as "status" in
 * the JSON record, with 1 for success and 100 for login required.
 */
#include "ProofingTestServer.h"

#include <QCryptographicHash>
#include <QJsonDocument>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QUrl>

#include <zlib.h>

namespace {

const QString kStatus = QStringLiteral("status");
const QString kData = QStringLiteral("data");
const QString kError = QStringLiteral("error");

QVariantMap error(qint64 status, qint64 code, const QString &message)
{
    return {{kStatus, status},
            {kError,
             QVariantMap{{QStringLiteral("code"), code}, {QStringLiteral("message"), message}}}};
}

// Leaves "data" out for an invalid QVariant only; an empty map is valid and is sent as an empty
// object.
QVariantMap success(const QVariant &data = QVariant())
{
    QVariantMap record{{kStatus, 1}};
    if (data.isValid())
        record.insert(kData, data);
    return record;
}

QString hex(QCryptographicHash::Algorithm algorithm, const QString &text)
{
    return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), algorithm).toHex());
}

// Returns the unpacked bytes, or nothing when the data is broken or cut short, so an empty result
// also stands for failure.
QByteArray gunzip(const QByteArray &packed)
{
    z_stream stream{};
    // 15 is the largest window, and the added 16 makes zlib expect a gzip header and trailer
    // instead of its own format.
    if (inflateInit2(&stream, 15 + 16) != Z_OK)
        return {};
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(packed.constData()));
    stream.avail_in = uInt(packed.size());
    QByteArray out;
    char buffer[16384];
    int result = Z_OK;
    do {
        stream.next_out = reinterpret_cast<Bytef *>(buffer);
        stream.avail_out = sizeof buffer;
        // Input that ends before the stream does makes inflate() return Z_BUF_ERROR, which takes
        // the failure branch below; without that branch the loop would not end.
        result = inflate(&stream, Z_NO_FLUSH);
        if (result != Z_OK && result != Z_STREAM_END) {
            inflateEnd(&stream);
            return {};
        }
        out.append(buffer, qsizetype(sizeof buffer - stream.avail_out));
    } while (result != Z_STREAM_END);
    inflateEnd(&stream);
    return out;
}

ScriptedResponse html(const QByteArray &body)
{
    ScriptedResponse response;
    response.body = body;
    response.headers = {{"Content-Type", "text/html; charset=utf-8"}};
    return response;
}

QByteArray hookUrl(const char *action)
{
    return QByteArray(ProofingTestServer::kHookScheme) + "://hook?action=" + action
           + "&data=%7B%7D";
}

} // namespace

ProofingTestServer::ProofingTestServer(QObject *parent)
    : QObject(parent)
{
    m_http.setHandler([this](const RecordedRequest &request) { return handle(request); });
}

ProofingTestServer::~ProofingTestServer() = default;

bool ProofingTestServer::listen()
{
    return m_http.listen();
}

QString ProofingTestServer::address() const
{
    return m_http.address();
}

QString ProofingTestServer::loginPageUrl() const
{
    return address() + QStringLiteral("/login");
}

QString ProofingTestServer::storageUrl() const
{
    return address() + QStringLiteral("/storage/");
}

// The path is given without its version and matches under both. Requests are recorded before they
// are answered, so those a switch made fail are found too.
QList<RecordedRequest> ProofingTestServer::requestsTo(const QString &path) const
{
    QList<RecordedRequest> found;
    for (const RecordedRequest &request : m_http.requests()) {
        const QString target = QString::fromUtf8(request.path());
        if (target == QStringLiteral("/1.1/") + path || target == QStringLiteral("/2.0/") + path)
            found.append(request);
    }
    return found;
}

QStringList ProofingTestServer::paths() const
{
    QStringList paths;
    for (const RecordedRequest &request : m_http.requests()) {
        const QString target = QString::fromUtf8(request.path());
        // Only the leading slash of API paths goes: "/1.1/logs/submit_metrics" becomes
        // "1.1/logs/submit_metrics", while "/login" stays as it is.
        paths.append(target.startsWith(QStringLiteral("/1.1/"))
                             || target.startsWith(QStringLiteral("/2.0/"))
                         ? target.mid(1)
                         : target);
    }
    return paths;
}

// Replaces whatever switch the path had, as the other setters do, so one is in force per path. The
// path has no version prefix. A positive count is used up request by request, 0 switches nothing
// and a negative one holds until cleared or replaced.
void ProofingTestServer::setStatus(const QString &path, qint64 status, int times)
{
    m_switches.insert(path, Switch{.status = status, .times = times});
}

void ProofingTestServer::setReply(const QString &path, const QVariantMap &reply, int times)
{
    m_switches.insert(path, Switch{.reply = reply, .times = times});
}

void ProofingTestServer::setFault(const QString &path, Fault fault, int times)
{
    m_switches.insert(path, Switch{.fault = fault, .times = times});
}

void ProofingTestServer::setResponse(const QString &path, const ScriptedResponse &response,
                                     int times)
{
    m_switches.insert(path, Switch{.response = response, .times = times});
}

void ProofingTestServer::clearSwitches()
{
    m_switches.clear();
}

// Two separate values: the returned id travels as the cookie, the login token in form fields.
QString ProofingTestServer::startSession(const QString &user)
{
    const QString id = newToken(24);
    m_sessions.insert(id, Session{.user = user, .loginToken = newToken(32)});
    return id;
}

bool ProofingTestServer::isLoggedIn(const QString &user) const
{
    return !loginTokenOf(user).isEmpty();
}

QString ProofingTestServer::loginTokenOf(const QString &user) const
{
    for (const Session &session : m_sessions) {
        if (session.user == user)
            return session.loginToken;
    }
    return {};
}

void ProofingTestServer::endAllSessions()
{
    m_sessions.clear();
}

void ProofingTestServer::setAlbum(const QString &packageId, const QString &owner,
                                  const QVariantMap &record)
{
    m_albums.insert(packageId, {owner, record});
}

void ProofingTestServer::removeAlbum(const QString &packageId)
{
    m_albums.remove(packageId);
}

// The parts are joined without separators, so order and spelling must match the client's exactly;
// uploadUrl() passes the User-Agent header as versions.
QString ProofingTestServer::requestHash(const QString &token, const QString &versions,
                                        const QString &time) const
{
    return hex(QCryptographicHash::Sha1,
               m_secrets.requestPrefix + token + versions + time + m_secrets.requestSuffix);
}

// Works the request's hash in, as the MD5 of its hex text, so the reply fits that one request.
QString ProofingTestServer::replyHash(const QString &token, const QString &versions,
                                      const QString &time, const QString &requestHash) const
{
    return hex(QCryptographicHash::Sha1, m_secrets.replyPrefix + token + versions + m_secrets.salt
                                             + hex(QCryptographicHash::Md5, requestHash) + time
                                             + m_secrets.replySuffix);
}

// With 503 and 2 times, two uploads get 503 and the third gets 201 again; a count of 0 or less
// keeps the status until it is set anew.
void ProofingTestServer::setStorageStatus(int status, int times)
{
    m_storageStatus = status;
    m_storageTimes = times;
}

// Needs a positive count to take effect; unlike with a switch, a negative one does nothing.
void ProofingTestServer::setStorageFault(Fault fault, int times)
{
    m_storageFault = fault;
    m_storageFaultTimes = times;
}

QList<RecordedRequest> ProofingTestServer::storageUploads() const
{
    QList<RecordedRequest> uploads;
    for (const RecordedRequest &request : m_http.requests()) {
        if (request.path().startsWith("/storage/"))
            uploads.append(request);
    }
    return uploads;
}

void ProofingTestServer::setNewerAlbumDatabase(const QString &fileName, const QByteArray &data)
{
    m_newerDatabaseName = fileName;
    m_newerDatabase = data;
}

// Line breaks are taken out first because the strict decoding option rejects characters outside
// the Base64 alphabet. Bad Base64 and bad gzip data both give an empty result.
QByteArray ProofingTestServer::unpacked(const QString &text)
{
    QString base64 = text;
    base64.remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
    const auto decoded =
        QByteArray::fromBase64Encoding(base64.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    return decoded ? gunzip(*decoded) : QByteArray();
}

// Goes out with HTTP 200 even for an error record; the client has to read its "status".
ScriptedResponse ProofingTestServer::reply(const QVariantMap &record)
{
    return ScriptedResponse::json(
        QJsonDocument::fromVariant(record).toJson(QJsonDocument::Compact));
}

QString ProofingTestServer::newToken(int length)
{
    static const char alphabet[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    QString token;
    for (int i = 0; i < length; ++i)
        token.append(QLatin1Char(alphabet[QRandomGenerator::global()->bounded(36)]));
    return token;
}

// Takes a multipart form's plain fields, or else the url-encoded pairs. File parts are left out,
// and a repeated name keeps its last value, whereas formValue() gives the first.
QMap<QString, QString> ProofingTestServer::formOf(const RecordedRequest &request)
{
    QMap<QString, QString> form;
    const QList<MultipartPart> parts = request.multipartParts();
    if (!parts.isEmpty()) {
        for (const MultipartPart &part : parts) {
            if (part.fileName.isEmpty())
                form.insert(QString::fromUtf8(part.name), QString::fromUtf8(part.body));
        }
        return form;
    }
    for (const auto &[name, value] : request.formPairs())
        form.insert(name, value);
    return form;
}

// Gives an empty id when the cookie is missing or names a session that has ended, so callers test
// for emptiness only.
QString ProofingTestServer::sessionOf(const RecordedRequest &request) const
{
    const QString id = QString::fromUtf8(request.cookie(kSessionCookie));
    return m_sessions.contains(id) ? id : QString();
}

QString ProofingTestServer::sessionWithToken(const QString &loginToken) const
{
    // A request without the field arrives here with an empty token and must find no session.
    if (loginToken.isEmpty())
        return {};
    for (auto it = m_sessions.cbegin(); it != m_sessions.cend(); ++it) {
        if (it.value().loginToken == loginToken)
            return it.key();
    }
    return {};
}

// Returns the scripted answer for the path, or nullopt to let the request be handled as usual. A
// full response comes before a fault, a fault before a reply, and a status last.
std::optional<ScriptedResponse> ProofingTestServer::switched(const QString &path)
{
    auto it = m_switches.find(path);
    if (it == m_switches.end() || it->times == 0)
        return std::nullopt;
    // Counted before the answer is built: with 2, the second request leaves 0, and the third gets
    // past the switch. Negative counts are not touched.
    if (it->times > 0)
        --it->times;
    if (it->response)
        return *it->response;
    if (it->fault) {
        ScriptedResponse response;
        switch (*it->fault) {
        case Fault::DropConnection:
            response.ending = ScriptedResponse::Ending::DropAtOnce;
            break;
        case Fault::DropInsideBody:
            // The text stops inside a string, so what arrives is no valid JSON even if the client
            // ignores the missing length.
            response = ScriptedResponse::json(R"({"status": 1, "data": {"login_token": "x)");
            response.ending = ScriptedResponse::Ending::DropInsideBody;
            break;
        case Fault::HttpFailure:
            // The body claims success, so only the HTTP status shows the failure.
            response = ScriptedResponse::json(R"({"status": 1})", 500);
            break;
        case Fault::NotJSON:
            response = html("<html><body>Service unavailable</body></html>");
            break;
        case Fault::NotObject:
            response = ScriptedResponse::json("[1, 2, 3]");
            break;
        }
        return response;
    }
    if (it->reply)
        return reply(*it->reply);
    // Status 1 scripts nothing and falls through to the usual handling, though it uses up a count.
    if (it->status && *it->status != 1) {
        QVariantMap record = error(*it->status, *it->status, QStringLiteral("Switched status."));
        if (*it->status == 100)
            record.insert(kData, QVariantMap{{QStringLiteral("login_url"), loginPageUrl()}});
        return reply(record);
    }
    return std::nullopt;
}

ScriptedResponse ProofingTestServer::handle(const RecordedRequest &request)
{
    const QString path = QString::fromUtf8(request.path());
    if (path == QLatin1String("/login"))
        return loginPage(request);
    if (path.startsWith(QLatin1String("/storage/"))) {
        // A whole scripted response wins over fault and status and uses up neither count.
        if (m_storageResponse)
            return *m_storageResponse;
        ScriptedResponse response;
        if (m_storageFault && m_storageFaultTimes > 0) {
            // Faults other than DropInsideBody all end in an immediate close, and the 22-byte body
            // is then not sent; with DropInsideBody it is sent but announced as 60 bytes.
            response.ending = *m_storageFault == Fault::DropInsideBody
                                  ? ScriptedResponse::Ending::DropInsideBody
                                  : ScriptedResponse::Ending::DropAtOnce;
            response.body = "<Error>partial</Error>";
            if (--m_storageFaultTimes == 0)
                m_storageFault.reset();
            return response;
        }
        response.status = m_storageStatus;
        response.headers = {{"Content-Type", "application/xml"}};
        // The response already holds the status, so the last counted upload still gets it before
        // later ones return to 201.
        if (m_storageTimes > 0 && --m_storageTimes == 0)
            m_storageStatus = 201;
        return response;
    }
    if (path == QLatin1String("/updates/get_feed/2.0/folvara-mac")) {
        ScriptedResponse response;
        response.body = m_updateFeed;
        response.headers = {{"Content-Type", "application/xml"}};
        return response;
    }
    if (path.startsWith(QLatin1String("/1.1/")))
        return generalRequest(path.mid(5), request);
    if (path.startsWith(QLatin1String("/2.0/")))
        return proofingRequest(path.mid(5), request);
    // The longest prefix that matches names the page.
    const QByteArray *page = nullptr;
    // Starting at -1 lets even an empty prefix match. For "/albums/p1/share", the page of
    // "/albums/p1/" (11 characters) wins over that of "/albums/" (8).
    qsizetype matched = -1;
    for (auto it = m_pages.cbegin(); it != m_pages.cend(); ++it) {
        if (path.startsWith(it.key()) && it.key().size() > matched) {
            page = &it.value();
            matched = it.key().size();
        }
    }
    if (page) {
        ScriptedResponse response;
        response.body = *page;
        response.headers = {{"Content-Type", "text/html; charset=utf-8"}};
        return response;
    }
    ScriptedResponse missing = html("<html><body>Not found</body></html>");
    missing.status = 404;
    return missing;
}

// Without a user it shows the form; with "nobody" it reports a failed login; any other name is
// logged in without a password and gets a new session, leaving earlier ones open. The pages tell
// the client by navigating to a hook address.
ScriptedResponse ProofingTestServer::loginPage(const RecordedRequest &request)
{
    QString user;
    for (const auto &[name, value] : request.queryItems()) {
        if (name == QLatin1String("user"))
            user = value;
    }
    // For a post the form decides alone, even when the query names a user.
    if (request.method == "POST")
        user = formOf(request).value(QStringLiteral("user"));
    if (user.isEmpty()) {
        return html("<html><body><form method=\"post\" action=\"/login\""
                    " onsubmit=\"window.location='"
                    + hookUrl("user_login_start")
                    + "'; return true;\"><input name=\"user\" id=\"user\">"
                      "<button type=\"submit\" id=\"login\">Log in</button></form></body></html>");
    }
    if (user == QLatin1String("nobody")) {
        return html("<html><body><script>window.location = '" + hookUrl("user_login_error")
                    + "';</script>Unknown user</body></html>");
    }
    const QString session = startSession(user);
    ScriptedResponse response =
        html("<html><body><script>window.location = '" + hookUrl("user_login")
             + "';</script>Logged in</body></html>");
    // Path=/ makes the client send the cookie to the API paths too, where sessionOf() reads it.
    response.headers.append(
        {"Set-Cookie", QByteArray(kSessionCookie) + "=" + session.toUtf8() + "; Path=/; HttpOnly"});
    return response;
}

// Switches are asked first, so a switched request leaves no trace in the stored reports.
ScriptedResponse ProofingTestServer::generalRequest(const QString &path,
                                                    const RecordedRequest &request)
{
    if (std::optional<ScriptedResponse> response = switched(path))
        return *response;
    const QMap<QString, QString> form = formOf(request);
    // Stores the field's unpacked bytes only when compression is gzip, a file name is given and
    // the unpacking yields something; otherwise the list stays as it was.
    const auto packedField = [&form](const QString &field, QList<QByteArray> &into) {
        if (form.value(QStringLiteral("compression")) != QLatin1String("gzip")
            || form.value(QStringLiteral("file_name")).isEmpty())
            return false;
        const QByteArray bytes = unpacked(form.value(field));
        if (bytes.isEmpty())
            return false;
        into.append(bytes);
        return true;
    };
    if (path == QLatin1String("logs/submit_debug_info")) {
        return reply(packedField(QStringLiteral("crash_data"), m_crashReports)
                         ? success()
                         : error(0, 400, QStringLiteral("Bad crash report.")));
    }
    if (path == QLatin1String("logs/submit_metrics")) {
        return reply(packedField(QStringLiteral("metrics_info"), m_metricsFiles)
                         ? success()
                         : error(0, 400, QStringLiteral("Bad metrics.")));
    }
    if (path == QLatin1String("feedback/submit_application_state")) {
        const QByteArray state = unpacked(form.value(QStringLiteral("configuration_state_file")));
        if (state.isEmpty() || form.value(QStringLiteral("hardware_id")).isEmpty())
            return reply(error(0, 400, QStringLiteral("Bad state file.")));
        m_stateFiles.append(state);
        return reply(success(QVariantMap{{QStringLiteral("token"), m_feedbackToken}}));
    }
    if (path == QLatin1String("print_companies/check_db_file_update")) {
        if (form.value(QStringLiteral("db_file_name")).isEmpty())
            return reply(error(0, 400, QStringLiteral("No database name.")));
        // No newer database is plain success without data; one on offer is status 2 with its name
        // and Base64 contents.
        if (m_newerDatabaseName.isEmpty())
            return reply(success());
        return reply({{kStatus, 2},
                      {kData, QVariantMap{{QStringLiteral("file_name"), m_newerDatabaseName},
                                          {QStringLiteral("file_data"),
                                           QString::fromLatin1(m_newerDatabase.toBase64())}}}});
    }
    if (path == QLatin1String("templates_usage/local_templates_usage"))
        return reply(success());
    if (path == QLatin1String("templates_usage/global_templates_usage")) {
        QVariantMap record = success();
        record.insert(QStringLiteral("template_usage"), m_globalTemplateUsage);
        return reply(record);
    }
    if (path == QLatin1String("fvmsgx/get_message"))
        return reply(success(m_messages.isValid() ? m_messages : QVariantMap()));
    return reply(error(0, 404, QStringLiteral("Unknown request.")));
}

ScriptedResponse ProofingTestServer::proofingRequest(const QString &path,
                                                     const RecordedRequest &request)
{
    if (std::optional<ScriptedResponse> response = switched(path))
        return *response;
    const QMap<QString, QString> form = formOf(request);
    const QVariantMap loginRequired{
        {kStatus, 100}, {kData, QVariantMap{{QStringLiteral("login_url"), loginPageUrl()}}}};
    const QString packageId = form.value(QStringLiteral("package_id"));
    const QString accessToken = form.value(QStringLiteral("access_token"));
    const bool knownAccess = m_accessTokens.contains(accessToken);

    // The cookie is exchanged for the login token here; the album and upload token requests below
    // then go by that token.
    if (path == QLatin1String("users/get_login_token")) {
        const QString session = sessionOf(request);
        if (session.isEmpty())
            return reply(loginRequired);
        return reply(success(
            QVariantMap{{QStringLiteral("login_token"), m_sessions.value(session).loginToken}}));
    }
    if (path == QLatin1String("users/logout")) {
        // Token and cookie may name different sessions, and both end. An id that came back empty
        // removes nothing, since startSession() makes ids of 24 characters. The expiry date in the
        // past makes the client discard its cookie.
        m_sessions.remove(sessionWithToken(form.value(QStringLiteral("login_token"))));
        m_sessions.remove(sessionOf(request));
        ScriptedResponse response = reply(success());
        response.headers.append({"Set-Cookie", QByteArray(kSessionCookie)
                                                   + "=; Path=/; Expires=Thu, 01 Jan 1970 "
                                                     "00:00:00 GMT"});
        return response;
    }
    if (path == QLatin1String("albums/get_proofing_properties")) {
        const QString session = sessionWithToken(form.value(QStringLiteral("login_token")));
        if (session.isEmpty())
            return reply(loginRequired);
        const QString user = m_sessions.value(session).user;
        static const QRegularExpression item(
            QStringLiteral("^packages_data\\[(\\d+)\\]\\[package_id\\]$"));
        QVariantMap data;
        // Albums are asked for in numbered fields such as packages_data[0][package_id]. One that
        // is unknown or belongs to another user is missing from the reply instead of causing an
        // error.
        for (auto it = form.cbegin(); it != form.cend(); ++it) {
            if (!item.match(it.key()).hasMatch())
                continue;
            const auto album = m_albums.constFind(it.value());
            if (album != m_albums.cend() && album->first == user)
                data.insert(it.value(), album->second);
        }
        return reply(success(data));
    }
    if (path == QLatin1String("uploads/get_upload_url"))
        return uploadUrl(request, form);
    if (path == QLatin1String("uploads/get_upload_token")) {
        if (sessionWithToken(form.value(QStringLiteral("login_token"))).isEmpty())
            return reply(loginRequired);
        const QString token = newToken(32);
        m_accessTokens.append(token);
        return reply(success(QVariantMap{{QStringLiteral("token"), token}}));
    }
    // The two requests that come before an access token have returned above, and cancel_upload is
    // checked by its salt instead, so the order of these branches matters.
    if (!knownAccess && path.startsWith(QLatin1String("uploads/"))
        && path != QLatin1String("uploads/cancel_upload"))
        return reply(error(0, 401, QStringLiteral("Unknown access token.")));
    if (path == QLatin1String("uploads/get_upload_params")) {
        // arg() fills only %1: for package p1 the key is albums/p1/${filename}, with the last part
        // sent as it stands.
        return reply(success(QVariantMap{
            {QStringLiteral("url"), storageUrl()},
            {QStringLiteral("params"),
             QVariantMap{
                 {QStringLiteral("key"), QStringLiteral("albums/%1/${filename}").arg(packageId)},
                 {QStringLiteral("policy"), QStringLiteral("test-policy")},
                 {QStringLiteral("signature"), QStringLiteral("test-signature")}}}}));
    }
    if (path == QLatin1String("uploads/report_upload_start"))
        return reply(success());
    if (path == QLatin1String("uploads/upload_album_xml")) {
        // Read from the parts directly, since formOf() leaves out a part with a file name and
        // would turn the bytes into text.
        for (const MultipartPart &part : request.multipartParts()) {
            if (part.name == "album_xml")
                m_albumXml = part.body;
        }
        return reply(
            success(QVariantMap{{QStringLiteral("new_resources"), QVariant(m_newResources)}}));
    }
    if (path == QLatin1String("uploads/report_upload_end")) {
        const QString album = address() + QStringLiteral("/albums/") + packageId;
        return reply(success(QVariantMap{
            {QStringLiteral("preview_url"), album + QStringLiteral("/preview")},
            {QStringLiteral("share_url"), album + QStringLiteral("/share")},
            {QStringLiteral("instructions_page_url"), album + QStringLiteral("/instructions")},
            {QStringLiteral("fv_project_id"), form.value(QStringLiteral("fv_project_id"))}}));
    }
    if (path == QLatin1String("uploads/cancel_upload")) {
        return reply(form.value(QStringLiteral("salt")) == m_secrets.salt
                         ? success()
                         : error(0, 403, QStringLiteral("Invalid salt.")));
    }
    return reply(error(0, 404, QStringLiteral("Unknown request.")));
}

// Checks the signature of an upload request and signs the reply. No login is needed: without a
// session the login token is sent empty.
ScriptedResponse ProofingTestServer::uploadUrl(const RecordedRequest &request,
                                               const QMap<QString, QString> &form)
{
    const QString versions = QString::fromUtf8(request.header("User-Agent"));
    const QString time = form.value(QStringLiteral("time"));
    const QString hash = form.value(QStringLiteral("hash"));
    QString signer;
    // The hash alone tells the signer: each known token is hashed with the request's versions and
    // time, and one that gives the same hash is taken.
    for (const QString &token : m_userIdTokens) {
        if (requestHash(token, versions, time) == hash)
            signer = token;
    }
    const QString packageId = form.value(QStringLiteral("package_id"));
    // A wrong salt, an unmatched hash and a missing package id are answered alike and all counted
    // in m_signingFailures.
    if (form.value(QStringLiteral("salt")) != m_secrets.salt || signer.isNull()
        || packageId.isEmpty()) {
        ++m_signingFailures;
        return reply(error(0, 403, QStringLiteral("Invalid request hash.")));
    }
    const QString session = sessionOf(request);
    QString projectId = form.value(QStringLiteral("fv_project_id"));
    if (projectId.isEmpty())
        projectId = QStringLiteral("project-") + newToken(8);
    // The draft number goes up only for accepted requests, so a package without an entry in
    // m_drafts starts at 1 and then gets 2.
    return reply(
        success(QVariantMap{{QStringLiteral("hash"), replyHash(signer, versions, time, hash)},
                            {QStringLiteral("package_id"), packageId},
                            {QStringLiteral("draft_number"), ++m_drafts[packageId]},
                            {QStringLiteral("login_token"), m_sessions.value(session).loginToken},
                            {QStringLiteral("fv_project_id"), projectId}}));
}
