/*
 * Copies cookies field by field between the two types, one function for each direction. The two
 * single-cookie functions mirror each other, so a field added to one needs its line in the other,
 * or it is lost on a round trip.
 */
#pragma once
// Between the program's cookies and Qt Network's, for the modules that link Qt Network.
#include "Http.h"

#include <QNetworkCookie>

namespace HttpCookieConversion {

inline QNetworkCookie toNetworkCookie(const Http::Cookie &cookie)
{
    QNetworkCookie made(cookie.name, cookie.value);
    made.setDomain(cookie.domain);
    made.setPath(cookie.path);
    made.setExpirationDate(cookie.expirationDate);
    made.setSecure(cookie.secure);
    made.setHttpOnly(cookie.httpOnly);
    // Cast by number: both enums must list Default, None, Lax and Strict in this order, so that
    // Lax is 2 in each.
    made.setSameSitePolicy(QNetworkCookie::SameSite(int(cookie.sameSite)));
    return made;
}

inline Http::Cookie fromNetworkCookie(const QNetworkCookie &cookie)
{
    Http::Cookie made;
    made.name = cookie.name();
    made.value = cookie.value();
    made.domain = cookie.domain();
    made.path = cookie.path();
    made.expirationDate = cookie.expirationDate();
    made.secure = cookie.isSecure();
    made.httpOnly = cookie.isHttpOnly();
    made.sameSite = Http::Cookie::SameSite(int(cookie.sameSitePolicy()));
    return made;
}

// Keeps the order and any duplicates.
inline QList<Http::Cookie> fromNetworkCookies(const QList<QNetworkCookie> &cookies)
{
    QList<Http::Cookie> made;
    made.reserve(cookies.size());
    for (const QNetworkCookie &cookie : cookies)
        made.append(fromNetworkCookie(cookie));
    return made;
}

} // namespace HttpCookieConversion
