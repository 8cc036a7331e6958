#pragma once
#include <QString>

#include <exception>

/// Thrown by the one assertion routine. A broken invariant is a programming error: nobody
/// catches this to carry on.
class AssertionFailureException : public std::exception
{
public:
    explicit AssertionFailureException(QString reason);
    const char *what() const noexcept override;
    static const char *name() { return "AssertionFailureException"; }
    QString reason() const { return m_reason; }

private:
    QString m_reason;
    QByteArray m_what;
};

namespace Assert {
/// Forms "Assertion failure: <condition> in <function> on line <file>:<line>. <description>",
/// logs it, reports it to the crash-report client and throws AssertionFailureException.
[[noreturn]] void fail(const char *condition, const char *function, const char *file, int line,
                       const QString &description);
} // namespace Assert

#define FV_ASSERT(condition, description)                                                          \
    do {                                                                                           \
        if (!(condition))                                                                          \
            ::Assert::fail(#condition, Q_FUNC_INFO, __FILE__, __LINE__, (description));            \
    } while (false)
