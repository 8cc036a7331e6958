#pragma once
#include <QAnyStringView>
#include <QString>

/// The one error value of the program: a domain, a code and a message.
struct FVError
{
    QString domain;
    qint64 code = 0;
    QString message;

    bool isNull() const { return domain.isEmpty() && code == 0 && message.isEmpty(); }
    friend bool operator==(const FVError &, const FVError &) = default;
};

/// Fills *error when the caller asked for it.
inline void setError(FVError *error, const QString &domain, qint64 code, const QString &message)
{
    if (error)
        *error = FVError{domain, code, message};
}

/// Fills *error when the caller asked for it and returns the empty value of the caller's result
/// (false, std::nullopt, nullptr), so that a failing branch is one `return`.
template <typename Result = bool>
[[nodiscard]] Result failWith(FVError *error, QAnyStringView domain, qint64 code,
                              const QString &message)
{
    if (error)
        *error = FVError{domain.toString(), code, message};
    return Result{};
}

/// Passes a failure met further down on to the caller's *error.
template <typename Result = bool>
[[nodiscard]] Result failWith(FVError *error, const FVError &failure)
{
    if (error)
        *error = failure;
    return Result{};
}
