/*
 * Points the process's standard error at a log file and hands that file's text back on request.
 * Clearing works by removing the file and redirecting again, because the open descriptor would
 * otherwise go on writing to the removed file. The mutex guards only the path override, not the
 * file.
 */
#include "LogManager.h"

#include <foundation/PathsManager.h>
#include <platform/Log.h>

#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QStringDecoder>

#include <fcntl.h>
#include <unistd.h>

namespace {
QMutex s_logManagerMutex;
QString s_logManagerPath;
} // namespace

QString LogManager::logFilePath()
{
    QMutexLocker lock(&s_logManagerMutex);
    return s_logManagerPath.isEmpty() ? PathsManager::sharedManager().pathLogFile()
                                      : s_logManagerPath;
}

void LogManager::setLogFilePath(const QString &path)
{
    // Changes only the path that later reads use; standard error moves only through
    // redirectLogsToPath().
    QMutexLocker lock(&s_logManagerMutex);
    s_logManagerPath = path;
}

void LogManager::redirectLogsToPath(const QString &path)
{
    if (path.isEmpty())
        return;
    PathsManager::checkFolderExistsAtPath(QFileInfo(path).absolutePath());
    // Only the owner reads the log: it holds what the program reported.
    const int file = ::open(QFile::encodeName(path).constData(),
                            O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    // From here dup2 puts the file in place of descriptor 2, and the first descriptor is no longer
    // needed. The close-on-exec flag is not copied, so child processes still inherit standard
    // error.
    if (file < 0)
        return;
    ::dup2(file, STDERR_FILENO);
    ::close(file);
}

std::optional<QString> LogManager::userLogAndClearFile(bool clear)
{
    const QString path = logFilePath();
    QFile file(path);
    if (!file.exists() || !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray data = file.readAll();
    file.close();
    // An empty log returns before the clearing step, so the file stays as it is.
    if (data.isEmpty())
        return std::nullopt;
    auto decoder = QStringDecoder(QStringDecoder::Utf8);
    const QString text = decoder(data);
    if (clear) {
        if (!QFile::remove(path))
            FV_LOG(QStringLiteral("ERROR : removing log file"));
        redirectLogsToPath(path);
    }
    // Tested after the clearing, so an undecodable log does not block every later read.
    if (decoder.hasError())
        return std::nullopt;
    return text;
}
