/*
 * Formats log lines and sends them to the installed handler or to standard error, with one mutex
 * guarding both output and handler changes.
 */
#include "Log.h"

#include <QMutex>
#include <QMutexLocker>

#include <cstdio>

namespace {
QMutex s_logMutex;
std::function<void(const QString &)> s_handler;
} // namespace

namespace Log {

QString formatLine(const char *function, int line, const QString &message)
{
    // Appended, not passed to arg(), so a "%1" inside the message stays literal.
    return QStringLiteral("%1 [Line %2] ").arg(QString::fromUtf8(function)).arg(line) + message;
}

void write(const char *function, int line, const QString &message)
{
    const QString text = formatLine(function, line, message);
    // Held while the handler runs: a handler must not log or call setHandler.
    QMutexLocker lock(&s_logMutex);
    if (s_handler) {
        s_handler(text);
        return;
    }
    const QByteArray bytes = text.toUtf8();
    std::fprintf(stderr, "%s\n", bytes.constData());
}

void setHandler(std::function<void(const QString &)> handler)
{
    QMutexLocker lock(&s_logMutex);
    s_handler = std::move(handler);
}

} // namespace Log
