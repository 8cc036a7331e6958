/*
 * Turns address text into an action and a package id, rejecting overlong, malformed or
 * foreign-scheme text outright. A missing or bad part only leaves its field empty.
 */
#include "OpenApplicationURL.h"

#include <QRegularExpression>
#include <QStringList>
#include <QUrlQuery>

std::optional<OpenApplicationURL> OpenApplicationURL::parse(const QString &text)
{
    if (text.size() > kMaxAddressLength)
        return std::nullopt;
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || url.scheme() != QLatin1String(kScheme))
        return std::nullopt;
    OpenApplicationURL parsed;
    const QStringList parts =
        url.toString(QUrl::RemoveQuery | QUrl::RemoveFragment).split(QLatin1Char('/'));
    if (parts.size() >= 3)
        parsed.action = parts.at(parts.size() - 2);
    static const QRegularExpression identifier(QStringLiteral("^[A-Za-z0-9_-]{1,64}$"));
    const QStringList values =
        QUrlQuery(url).allQueryItemValues(QStringLiteral("package_id"), QUrl::FullyDecoded);
    // A repeated package_id is ambiguous and counts as none.
    if (values.size() == 1 && identifier.match(values.first()).hasMatch())
        parsed.packageId = values.first();
    return parsed;
}
