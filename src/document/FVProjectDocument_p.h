#pragma once
// Shared by the document's topic files only.
#include <foundation/FVFontManager.h>
#include <foundation/FontCatalogue.h>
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

inline constexpr char kProjectFileErrorDomain[] = "com.example.Folvara.ProjectFile";

/// Codes of kProjectFileErrorDomain.
enum ProjectFileError : qint64 {
    NotJSON = 1,          // the tree holds a value JSON cannot carry
    NotEncrypted = 2,     // the container could not be made
    Unreadable = 3,       // the file is no project file of the current form
    NotWritten = 4,       // the volume refused the bytes
    OlderFormRefused = 5, // the older form cannot carry what the project holds
    SaveCancelled = 6,    // the user chose not to write over the file or into its place
};

/// The family a project's missing fonts are replaced with: Helvetica, or the installed family
/// that draws for it.
inline QString replacementFontFamily()
{
    return FVFontManager::installedReplacementFamily(QStringLiteral("Helvetica"),
                                                     FontCatalogue::system());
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
