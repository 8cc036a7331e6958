#pragma once
#include <QList>
#include <QMap>
#include <QMutex>
#include <QString>

#include <optional>

/// What a report to the crash-report service carries.
struct CrashReportEntry
{
    QString level; // "error", "warning", "info", "fatal"
    QString function;
    QString file;
    int line = 0;
    QString text;
    friend bool operator==(const CrashReportEntry &, const CrashReportEntry &) = default;
};

/// Where reports go, from the service's connection text
/// "<scheme>://<public key>@<host>[:<port>]/<project>".
struct CrashReportConnection
{
    QString scheme;
    QString publicKey; // 32 hexadecimal digits
    QString host;
    int port = -1;
    QString project;
    friend bool operator==(const CrashReportConnection &, const CrashReportConnection &) = default;
};

/// The crash-report client. No service is reached from here yet: reports are kept in memory
/// (bounded), so that the diagnostics layer can send them and tests can read them.
class CrashReportClient
{
public:
    static CrashReportClient &shared();

    /// Reads a connection text. The shipped client carries no secret: a text with a secret key,
    /// or of any other form, gives std::nullopt.
    static std::optional<CrashReportConnection> parseConnectionString(const QString &text);
    /// Takes the service's address from the connection text; false (and unchanged) when the
    /// text is refused.
    bool configure(const QString &connectionString);
    std::optional<CrashReportConnection> connection() const;
    /// Off (the default): nothing is ever sent to the service.
    void setSendingEnabled(bool enabled);
    bool isSendingEnabled() const;
    /// Tags every report carries ("host_name", "build_id").
    void setTag(const QString &key, const QString &value);
    QMap<QString, QString> tags() const;

    void report(const QString &level, const char *function, const char *file, int line,
                const QString &text);
    QList<CrashReportEntry> entries() const;
    void clear();

private:
    CrashReportClient() = default;
    mutable QMutex m_mutex;
    QList<CrashReportEntry> m_entries;
    std::optional<CrashReportConnection> m_connection;
    bool m_sendingEnabled = false;
    QMap<QString, QString> m_tags;
};

#define FV_REPORT(level, text)                                                                     \
    ::CrashReportClient::shared().report((level), Q_FUNC_INFO, __FILE__, __LINE__, (text))
