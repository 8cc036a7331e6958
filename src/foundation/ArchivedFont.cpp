#include "ArchivedFont.h"

#include <cmath>

namespace {

constexpr qint32 kFontFlags = 16;
constexpr double kMaxPointSize = 10000.0;

} // namespace

ArchivedFont::ArchivedFont(const QFont &font)
    : m_font(font)
{
}

ArchivedFont::ArchivedFont(KeyedUnarchiver &coder)
{
    const QString family = coder.decodeString(QStringLiteral("NSName"));
    if (!family.isEmpty())
        m_font.setFamily(family);
    const double size = coder.decodeDouble(QStringLiteral("NSSize"));
    if (std::isfinite(size) && size > 0.0)
        m_font.setPointSizeF(std::min(size, kMaxPointSize));
}

void ArchivedFont::encodeWithCoder(KeyedArchiver &coder) const
{
    coder.encodeString(QStringLiteral("NSName"), m_font.family());
    coder.encodeDouble(QStringLiteral("NSSize"), m_font.pointSizeF());
    coder.encodeInt32(QStringLiteral("NSfFlags"), kFontFlags);
}

ArchiveFactory ArchivedFont::archiveFactory()
{
    return [](KeyedUnarchiver &coder) -> ArchivablePtr {
        return std::make_shared<ArchivedFont>(coder);
    };
}

void ArchivedFont::encodeFont(KeyedArchiver &coder, const QString &key, const QFont &font,
                              QList<ArchivablePtr> &retained)
{
    auto archived = std::make_shared<ArchivedFont>(font);
    retained.append(archived);
    coder.encodeObject(key, archived.get());
}

QFont ArchivedFont::decodeFont(KeyedUnarchiver &coder, const QString &key)
{
    return decodeOptionalFont(coder, key).value_or(QFont());
}

std::optional<QFont> ArchivedFont::decodeOptionalFont(KeyedUnarchiver &coder, const QString &key)
{
    const ArchivablePtr object = coder.decodeObject(key);
    if (!object)
        return std::nullopt;
    const auto font = std::dynamic_pointer_cast<ArchivedFont>(object);
    if (!font) {
        coder.failWithError(QStringLiteral("\"%1\" holds no font").arg(key));
        return std::nullopt;
    }
    return font->font();
}
