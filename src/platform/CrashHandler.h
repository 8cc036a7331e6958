#pragma once
#include <QString>

/// Writes a crash report when the process dies by a fatal signal (SIGSEGV, SIGBUS, SIGILL,
/// SIGFPE, SIGABRT).
///
/// At install a report file is opened in the crash folder under a hidden pending name
/// (".<process>_pending_<pid>") and its header is written at once, so that the signal handler
/// needs no allocation: on the alternate signal stack it only writes the signal and the
/// backtrace, renames the file to "<process>_<yyyy-MM-dd-HHmmss>_<host>.crash" (local time of
/// the crash) and re-raises the signal with its default action. A clean exit removes the pending
/// file; a pending file left by a process that no longer runs is removed by the next install,
/// on a thread of its own that the clean exit waits for.
namespace CrashHandler {

struct Settings
{
    QString folder;      // created when missing
    QString processName; // the report names' prefix
    QString hostName;
    /// Lines written at the top of every report (version, build, system), each ended by "\n".
    QString header;
};

/// Installs the handler once for the process; false when the pending file cannot be opened
/// (no handler is installed then). A second call replaces nothing and returns false.
bool install(const Settings &settings);
/// Removes the pending file and restores the default actions (at a clean exit; also run by
/// atexit after a successful install).
void finishCleanly();
bool isInstalled();

/// Removes pending files of processes that no longer run from `folder`.
void removeAbandonedPendingFiles(const QString &folder, const QString &processName);

/// The report file name for a crash at `secondsSince1970` with the local time offset
/// `utcOffsetSeconds`; the same digits the handler writes.
QString reportFileName(const QString &processName, const QString &hostName, qint64 secondsSince1970,
                       qint64 utcOffsetSeconds);

} // namespace CrashHandler
