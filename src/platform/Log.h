#pragma once
#include <QString>

#include <functional>

namespace Log {
/// Writes "<function> [Line <line>] <message>" to the log.
void write(const char *function, int line, const QString &message);
/// The line as it is written, without the trailing newline.
QString formatLine(const char *function, int line, const QString &message);
/// Replaces where lines go (standard error by default); an empty handler restores it.
/// Tests use it to read what was logged.
void setHandler(std::function<void(const QString &line)> handler);
} // namespace Log

#define FV_LOG(message) ::Log::write(Q_FUNC_INFO, __LINE__, (message))
