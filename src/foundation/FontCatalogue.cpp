/*
 * Answers which font families and styles exist and builds a font only when the family has a member
 * with the requested traits. The queries are virtual, and fontWithFamily() relies on them alone,
 * so the same selection rule applies to any catalogue. The system one forwards to Qt's font
 * database.
 */
#include "FontCatalogue.h"

#include <QFontDatabase>

#include <algorithm>
#include <cmath>

namespace {

// These are bits of traitMask: 3 asks for bold italic and 0 for neither. Other bits are ignored.
constexpr int kItalicTrait = 1;
constexpr int kBoldTrait = 2;
// Any size serves to ask the database for a member's slant.
constexpr int kStyleProbePointSize = 12;

class SystemFontCatalogue final : public FontCatalogue
{
public:
    QStringList families() const override
    {
        QStringList names;
        for (const QString &family : QFontDatabase::families()) {
            const QString name = familyName(family);
            // Entries that differ only in foundry collapse into one name, kept at the place of the
            // first.
            if (!names.contains(name))
                names.append(name);
        }
        return names;
    }
    QStringList styles(const QString &family) const override
    {
        return QFontDatabase::styles(family);
    }
    bool bold(const QString &family, const QString &style) const override
    {
        return QFontDatabase::bold(family, style);
    }
    bool italic(const QString &family, const QString &style) const override
    {
        // The database calls only true italics italic; an oblique face is slanted as well.
        return QFontDatabase::italic(family, style)
               || QFontDatabase::font(family, style, kStyleProbePointSize).style()
                      == QFont::StyleOblique;
    }
};

} // namespace

QString FontCatalogue::familyName(const QString &databaseFamily)
{
    const qsizetype bracket = databaseFamily.lastIndexOf(QLatin1String(" ["));
    // "Courier [Adobe]" becomes "Courier". Requiring a position above 0 means the result is never
    // cut down to an empty name.
    if (bracket > 0 && databaseFamily.endsWith(QLatin1Char(']')))
        return databaseFamily.left(bracket);
    return databaseFamily;
}

const FontCatalogue &FontCatalogue::system()
{
    // Built on the first call; the language makes that initialization thread-safe.
    static const SystemFontCatalogue catalogue;
    return catalogue;
}

std::optional<QFont> FontCatalogue::fontWithFamily(const QString &family, int traitMask,
                                                   double pointSize) const
{
    // The finite test is needed beside the comparison, since NaN <= 0.0 is false.
    if (family.isEmpty() || !std::isfinite(pointSize) || pointSize <= 0.0)
        return std::nullopt;
    const bool wantsBold = (traitMask & kBoldTrait) != 0;
    const bool wantsItalic = (traitMask & kItalicTrait) != 0;
    const QStringList members = styles(family);
    const bool found = std::any_of(members.cbegin(), members.cend(), [&](const QString &style) {
        return bold(family, style) == wantsBold && italic(family, style) == wantsItalic;
    });
    // Without this exit Qt would substitute or synthesize a face. A family with only Regular and
    // Bold therefore gives nothing for italic.
    if (!found)
        return std::nullopt;
    // Qt's matcher picks the member of that weight and slant with the normal width.
    QFont font(family);
    font.setPointSizeF(pointSize);
    font.setWeight(wantsBold ? QFont::Bold : QFont::Normal);
    font.setItalic(wantsItalic);
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}
