#pragma once
#include <foundation/ColorHex.h>

#include <QColor>
#include <QString>

#include <cstdio>

/// Texts the album's archives and content hashes are written with.
namespace AlbumText {

/// A key of a stored form.
inline QString keyOf(const char *key)
{
    return QString::fromLatin1(key);
}

/// How the platform's description writes an absent text into a digest's text.
inline QString textOrNull(const QString &text)
{
    return text.isNull() ? QStringLiteral("(null)") : text;
}

/// A colour as "#rrggbb", or "(null)" when it has none.
inline QString colourText(const QColor &colour)
{
    const std::optional<QString> text = ColorHex::hexadecimalValue(colour);
    return text ? *text : QStringLiteral("(null)");
}

/// A number as the C library's "%.2f" writes it (an exact tie rounds to even), so that digests
/// of earlier uploads stay comparable.
inline QString twoDecimals(double value)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.2f", value);
    return QString::fromLatin1(text);
}

} // namespace AlbumText
