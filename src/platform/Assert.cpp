/*
 * Turns a failed FV_ASSERT into one text that goes to the log, to the crash-report client and into
 * the thrown exception.
 */
#include "Assert.h"
#include "CrashReportClient.h"
#include "Log.h"

// m_what is built from m_reason because the parameter is already moved from; this relies on
// m_reason being declared first.
AssertionFailureException::AssertionFailureException(QString reason)
    : m_reason(std::move(reason))
    , m_what(m_reason.toUtf8())
{
}

const char *AssertionFailureException::what() const noexcept
{
    // The pointer stays valid as long as this exception object lives.
    return m_what.constData();
}

namespace Assert {

void fail(const char *condition, const char *function, const char *file, int line,
          const QString &description)
{
    const QString text =
        QStringLiteral("Assertion failure: %1 in %2 on line %3:%4. %5")
            .arg(QString::fromUtf8(condition), QString::fromUtf8(function), QString::fromUtf8(file))
            .arg(line)
            .arg(description);
    Log::write(function, line, text);
    CrashReportClient::shared().report(QStringLiteral("fatal"), function, file, line, text);
    throw AssertionFailureException(text);
}

} // namespace Assert
