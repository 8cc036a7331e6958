#include "ColorHex.h"

#include <QColorTransform>

#include <algorithm>
#include <limits>

namespace {

constexpr double kComponentScale = 255.99998474121094;

// Reads like a hexadecimal scanner: blanks skipped, an optional "0x", digits up to the first
// other character; a value too large for 32 bits saturates.
int hexDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

quint32 scanHexadecimal(const QString &text)
{
    qsizetype i = 0;
    while (i < text.size() && text.at(i).isSpace())
        ++i;
    if (i + 2 < text.size() && text.at(i) == u'0'
        && (text.at(i + 1) == u'x' || text.at(i + 1) == u'X') && hexDigit(text.at(i + 2)) >= 0)
        i += 2;
    constexpr quint64 kMax = std::numeric_limits<quint32>::max();
    quint64 value = 0;
    for (; i < text.size(); ++i) {
        const int digit = hexDigit(text.at(i));
        if (digit < 0)
            break;
        value = std::min(value * 16 + static_cast<quint64>(digit), kMax + 1);
    }
    return static_cast<quint32>(std::min(value, kMax));
}

struct Components
{
    float red = 1.0f;
    float green = 1.0f;
    float blue = 1.0f;
};

Components componentsFromText(const QString &text)
{
    if (text.isNull())
        return {};
    QString digits = text;
    if (digits.startsWith(QLatin1Char('#')))
        digits.remove(0, 1);
    const quint32 value = scanHexadecimal(digits);
    return {static_cast<float>((value >> 16) & 0xff) / 255.0f,
            static_cast<float>((value >> 8) & 0xff) / 255.0f,
            static_cast<float>(value & 0xff) / 255.0f};
}

// QColor keeps 16 bits per component, so a component such as 0.5 comes back as 32768 / 65535,
// a hair above 0.5. The stored value is read as the lower end of the range it stands for, so
// that exact fractions truncate as they were given (0.5 -> 0x7f) and every k / 255 stays k.
QString twoDigits(quint16 component)
{
    const double value = std::max(0.0, (component - 0.5) / 65535.0);
    const int scaled = static_cast<int>(value * kComponentScale);
    return QStringLiteral("%1").arg(qBound(0, scaled, 255), 2, 16, QLatin1Char('0'));
}

} // namespace

namespace ColorHex {

std::optional<QString> hexadecimalValue(const QColor &color)
{
    if (!color.isValid())
        return std::nullopt;
    const QRgba64 rgb = color.toRgb().rgba64();
    return QStringLiteral("#%1%2%3").arg(twoDigits(rgb.red()), twoDigits(rgb.green()),
                                         twoDigits(rgb.blue()));
}

QColor colorFromHexadecimalValue(const QString &hexadecimalValue)
{
    const Components c = componentsFromText(hexadecimalValue);
    return QColor::fromRgbF(c.red, c.green, c.blue, 1.0f);
}

QColor colorFromHexadecimalValue(const QString &hexadecimalValue, const QColorSpace &colorSpace)
{
    const QColor color = colorFromHexadecimalValue(hexadecimalValue);
    if (!colorSpace.isValid() || colorSpace == QColorSpace(QColorSpace::SRgb))
        return color;
    const QColorTransform toSRgb =
        colorSpace.transformationToColorSpace(QColorSpace(QColorSpace::SRgb));
    QColor shown = toSRgb.map(color).toRgb();
    shown.setAlphaF(1.0f);
    return shown;
}

} // namespace ColorHex
