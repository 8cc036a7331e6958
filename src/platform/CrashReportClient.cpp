/*
 * Keeps diagnostic reports, tags and the service address in memory behind one mutex. A connection
 * text is parsed before the lock is taken and stored only when accepted. Readers get copies, so
 * they can walk a list of reports while other threads go on adding to it. The sending switch is
 * only stored and read back here; reports are kept whatever its value.
 */
#include "CrashReportClient.h"

#include <QMutexLocker>
#include <QRegularExpression>
#include <QUrl>

namespace {
constexpr qsizetype kMaxKeptEntries = 1000;
}

std::optional<CrashReportConnection> CrashReportClient::parseConnectionString(const QString &text)
{
    const QUrl url(text.trimmed(), QUrl::StrictMode);
    static const QRegularExpression key(QStringLiteral("^[0-9a-fA-F]{32}$"));
    static const QRegularExpression project(QStringLiteral("^/[0-9]+$"));
    if (!url.isValid()
        || (url.scheme() != QLatin1String("https") && url.scheme() != QLatin1String("http")))
        return std::nullopt;
    if (!url.password().isEmpty() || !key.match(url.userName()).hasMatch() || url.host().isEmpty()
        || !project.match(url.path()).hasMatch() || url.hasQuery() || url.hasFragment())
        return std::nullopt;
    // The port is -1 when the text names none, and the path loses its leading slash: "/42" gives
    // the project "42".
    return CrashReportConnection{url.scheme(), url.userName(), url.host(), url.port(-1),
                                 url.path().mid(1)};
}

bool CrashReportClient::configure(const QString &connectionString)
{
    std::optional<CrashReportConnection> connection = parseConnectionString(connectionString);
    if (!connection)
        return false;
    QMutexLocker lock(&m_mutex);
    m_connection = std::move(connection);
    return true;
}

std::optional<CrashReportConnection> CrashReportClient::connection() const
{
    QMutexLocker lock(&m_mutex);
    return m_connection;
}

void CrashReportClient::setSendingEnabled(bool enabled)
{
    QMutexLocker lock(&m_mutex);
    m_sendingEnabled = enabled;
}

bool CrashReportClient::isSendingEnabled() const
{
    QMutexLocker lock(&m_mutex);
    return m_sendingEnabled;
}

void CrashReportClient::setTag(const QString &key, const QString &value)
{
    QMutexLocker lock(&m_mutex);
    m_tags.insert(key, value);
}

QMap<QString, QString> CrashReportClient::tags() const
{
    QMutexLocker lock(&m_mutex);
    return m_tags;
}

CrashReportClient &CrashReportClient::shared()
{
    // Built on the first call. C++ runs this initialisation once even when several threads report
    // at the same moment.
    static CrashReportClient client;
    return client;
}

void CrashReportClient::report(const QString &level, const char *function, const char *file,
                               int line, const QString &text)
{
    QMutexLocker lock(&m_mutex);
    // With 1000 entries held, the oldest goes before the new one is appended, so the size never
    // passes the limit.
    if (m_entries.size() >= kMaxKeptEntries)
        m_entries.removeFirst();
    m_entries.append(
        CrashReportEntry{level, QString::fromUtf8(function), QString::fromUtf8(file), line, text});
}

QList<CrashReportEntry> CrashReportClient::entries() const
{
    QMutexLocker lock(&m_mutex);
    return m_entries;
}

void CrashReportClient::clear()
{
    QMutexLocker lock(&m_mutex);
    m_entries.clear();
}
