#include "CrashReportClient.h"

#include <QMutexLocker>

namespace {
constexpr qsizetype kMaxKeptEntries = 1000;
}

CrashReportClient &CrashReportClient::shared()
{
    static CrashReportClient client;
    return client;
}

void CrashReportClient::report(const QString &level, const char *function, const char *file,
                               int line, const QString &text)
{
    QMutexLocker lock(&m_mutex);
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
