#include "ArchivedColor.h"

#include <QList>

#include <charconv>

namespace {

constexpr qint32 kCalibratedRGB = 1;
constexpr qint32 kDeviceRGB = 2;
constexpr qint32 kCalibratedWhite = 3;
constexpr qint32 kDeviceWhite = 4;
// Component texts are short; anything longer is not a colour.
constexpr qsizetype kMaxComponentText = 256;

QByteArray componentText(float value)
{
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof(buffer), value);
    return QByteArray(buffer, static_cast<qsizetype>(result.ptr - buffer));
}

QList<float> components(const QByteArray &text)
{
    QList<float> values;
    if (text.size() > kMaxComponentText)
        return values;
    const QList<QByteArray> parts = text.simplified().split(' ');
    for (const QByteArray &part : parts) {
        QByteArray digits = part;
        digits.replace('\0', QByteArray());
        if (digits.isEmpty())
            continue;
        bool ok = false;
        const float value = digits.toFloat(&ok);
        if (!ok)
            return {};
        values.append(qBound(0.0f, value, 1.0f));
    }
    return values;
}

} // namespace

ArchivedColor::ArchivedColor(const QColor &color)
    : m_color(color)
{
}

ArchivedColor::ArchivedColor(KeyedUnarchiver &coder)
{
    const qint32 space = coder.decodeInt32(QStringLiteral("NSColorSpace"));
    if (space == kCalibratedRGB || space == kDeviceRGB) {
        const QList<float> rgb = components(coder.decodeData(QStringLiteral("NSRGB")));
        if (rgb.size() == 3 || rgb.size() == 4)
            m_color = QColor::fromRgbF(rgb[0], rgb[1], rgb[2], rgb.size() == 4 ? rgb[3] : 1.0f);
    } else if (space == kCalibratedWhite || space == kDeviceWhite) {
        const QList<float> white = components(coder.decodeData(QStringLiteral("NSWhite")));
        if (white.size() == 1 || white.size() == 2)
            m_color =
                QColor::fromRgbF(white[0], white[0], white[0], white.size() == 2 ? white[1] : 1.0f);
    }
}

void ArchivedColor::encodeWithCoder(KeyedArchiver &coder) const
{
    const QColor rgb = m_color.toRgb();
    QByteArray text = componentText(rgb.redF()) + ' ' + componentText(rgb.greenF()) + ' '
                      + componentText(rgb.blueF());
    if (rgb.alphaF() != 1.0f)
        text += ' ' + componentText(rgb.alphaF());
    text.append('\0');
    coder.encodeInt32(QStringLiteral("NSColorSpace"), kCalibratedRGB);
    coder.encodeData(QStringLiteral("NSRGB"), text);
}

ArchiveFactory ArchivedColor::archiveFactory()
{
    return [](KeyedUnarchiver &coder) -> ArchivablePtr {
        return std::make_shared<ArchivedColor>(coder);
    };
}

void ArchivedColor::encodeColor(KeyedArchiver &coder, const QString &key, const QColor &color,
                                QList<ArchivablePtr> &retained)
{
    if (!color.isValid())
        return;
    auto archived = std::make_shared<ArchivedColor>(color);
    retained.append(archived);
    coder.encodeObject(key, archived.get());
}

QColor ArchivedColor::decodeColor(KeyedUnarchiver &coder, const QString &key)
{
    const ArchivablePtr object = coder.decodeObject(key);
    if (!object)
        return {};
    const auto color = std::dynamic_pointer_cast<ArchivedColor>(object);
    if (!color) {
        coder.failWithError(QStringLiteral("\"%1\" holds no colour").arg(key));
        return {};
    }
    return color->color();
}
