#pragma once
#include <QList>
#include <QMutex>
#include <QString>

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

/// The crash-report client. No service is reached from here yet: reports are kept in memory
/// (bounded), so that the diagnostics layer can send them and tests can read them.
class CrashReportClient
{
public:
    static CrashReportClient &shared();

    void report(const QString &level, const char *function, const char *file, int line,
                const QString &text);
    QList<CrashReportEntry> entries() const;
    void clear();

private:
    CrashReportClient() = default;
    mutable QMutex m_mutex;
    QList<CrashReportEntry> m_entries;
};

#define FV_REPORT(level, text)                                                                     \
    ::CrashReportClient::shared().report((level), Q_FUNC_INFO, __FILE__, __LINE__, (text))
