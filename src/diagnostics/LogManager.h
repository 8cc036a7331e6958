#pragma once
#include <QString>

#include <optional>

/// Where the program's standard error goes: the user log file, which the configuration-state
/// file reads and clears.
class LogManager
{
public:
    /// Reopens standard error onto the file (appending, created when missing); an empty path
    /// or a failure leaves it as it was.
    static void redirectLogsToPath(const QString &path);
    /// The text of the user log file, or nothing when it is missing, empty or no valid UTF-8.
    /// With `clear`, the file is removed (also when its text is no UTF-8) and standard error
    /// goes on in a new, empty file.
    static std::optional<QString> userLogAndClearFile(bool clear);
    /// The user log file (PathsManager's, unless a test sets another; empty restores it).
    static QString logFilePath();
    static void setLogFilePath(const QString &path);
};
