#pragma once
// Shared by the document's topic files only.
#include <foundation/LocalizedStrings.h>
#include <platform/CrashReportClient.h>
#include <platform/Log.h>

#include <QString>

namespace ProjectDocumentPrivate {

inline QString text(const char *key)
{
    return LocalizedStrings::text(QString::fromLatin1(key));
}

inline void logAndReport(const char *function, const char *file, int line, const QString &message)
{
    Log::write(function, line, message);
    CrashReportClient::shared().report(QStringLiteral("info"), function, file, line, message);
}

/// The document type the document's own saves write.
inline QString documentType()
{
    return QStringLiteral("public.data");
}

} // namespace ProjectDocumentPrivate

/// Logs the message and sends it to the crash-report client.
#define FV_LOG_AND_REPORT(message)                                                                 \
    ::ProjectDocumentPrivate::logAndReport(Q_FUNC_INFO, __FILE__, __LINE__, (message))
