#pragma once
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

/// Fills *error when the caller asked for it; returns an empty value of T for early exits.
inline void setError(FVError *error, const QString &domain, qint64 code, const QString &message)
{
    if (error)
        *error = FVError{domain, code, message};
}
