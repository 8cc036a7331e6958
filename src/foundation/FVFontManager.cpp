/*
 * Checks each text frame of a project against a font catalogue and repairs it in place. A frame
 * whose family is missing moves to the replacement family, if one is given; a frame whose family
 * is installed loses just the bold or italic flag that has no matching face. Sizes are clamped in
 * both cases, and the names found wanting are returned as two sets, so repeats collapse into one
 * entry.
 */
#include "FVFontManager.h"

#include "FontCatalogue.h"

#include <QFont>
#include <QFontInfo>

#include <cmath>

namespace {

constexpr int kBoldTraitMask = 2;
constexpr int kItalicTraitMask = 1;

QFont plainFont(const QString &family, double size)
{
    QFont font(family);
    font.setPointSizeF(size);
    font.setBold(false);
    font.setItalic(false);
    return font;
}

} // namespace

double FVFontManager::clampedFontSize(double size)
{
    // NaN compares false with every number, so it is settled before the bounds are applied.
    // Otherwise 0 becomes 6 and 2500 becomes 1000.
    if (std::isnan(size))
        size = MAX_FONT_SIZE_VALUE;
    return qBound(MIN_FONT_SIZE_VALUE, size, MAX_FONT_SIZE_VALUE);
}

// Any mask but 2 takes the italic path, so 3 does not ask for both faces. The italic name must
// match exactly: a family offering just "Bold Italic" gives false.
bool FVFontManager::isCurrentFontExist(const QString &family, int traitsMask,
                                       const FontCatalogue &catalogue)
{
    if (family.isEmpty())
        return false;
    const QStringList styles = catalogue.styles(family);
    for (const QString &style : styles) {
        if (traitsMask == kBoldTraitMask) {
            if (catalogue.bold(family, style))
                return true;
        } else if (style == QLatin1String("Italic")) {
            return true;
        }
    }
    return false;
}

QString FVFontManager::installedReplacementFamily(const QString &preferred,
                                                  const FontCatalogue &catalogue)
{
    const QStringList families = catalogue.families();
    if (families.contains(preferred))
        return preferred;
    // QFontInfo reports the family Qt really matched for the request; it counts only if the
    // catalogue lists it too.
    const QString drawn = FontCatalogue::familyName(QFontInfo(QFont(preferred)).family());
    if (families.contains(drawn))
        return drawn;
    QStringList sorted = families;
    sorted.sort(Qt::CaseInsensitive);
    // value(0) gives an empty string for an empty list, where indexing would be out of range.
    return sorted.value(0);
}

FVFontManager::Result FVFontManager::validateFontsInProject(const FontCheckProject *project,
                                                            const QString &replacementFamily)
{
    return validateFontsInProject(project, replacementFamily, FontCatalogue::system());
}

FVFontManager::Result FVFontManager::validateFontsInProject(const FontCheckProject *project,
                                                            const QString &replacementFamily,
                                                            const FontCatalogue &catalogue)
{
    QSet<QString> unsupportedFonts;
    QSet<QString> unsupportedStyles;
    if (project) {
        const QStringList families = catalogue.families();
        const QSet<QString> installed(families.cbegin(), families.cend());
        const QList<TextFrameInterface *> frames = project->textFramesOfPrintSpreads();
        for (TextFrameInterface *frame : frames) {
            if (!frame)
                continue;
            const QString family = frame->fontName();
            // The font is made at the size the frame ends with, so no font ever carries a size
            // Qt refuses (0, negative, NaN).
            const double size = clampedFontSize(frame->textFontSize());
            // A name picked with its foundry ("Family [foundry]") is the family.
            if (family.isEmpty() || !installed.contains(FontCatalogue::familyName(family))) {
                // An unnamed family is replaced like a missing one but not reported, as there is
                // no name to give.
                if (!family.isEmpty())
                    unsupportedFonts.insert(family);
                if (!replacementFamily.isEmpty()) {
                    frame->setTextFont(plainFont(replacementFamily, size));
                    // A flag already set survives only if the replacement has that face; a flag
                    // that is off is never turned on.
                    if (frame->isBold())
                        frame->setIsBold(
                            isCurrentFontExist(replacementFamily, kBoldTraitMask, catalogue));
                    if (frame->isItalic())
                        frame->setIsItalic(
                            isCurrentFontExist(replacementFamily, kItalicTraitMask, catalogue));
                }
            } else {
                QString noted;
                if (frame->isBold() && !isCurrentFontExist(family, kBoldTraitMask, catalogue)) {
                    frame->setIsBold(false);
                    noted += QStringLiteral("Bold ");
                }
                if (frame->isItalic() && !isCurrentFontExist(family, kItalicTraitMask, catalogue)) {
                    frame->setIsItalic(false);
                    noted += QStringLiteral("Italic ");
                }
                if (!noted.isEmpty()) {
                    frame->setTextFont(plainFont(family, size));
                    // The trailing blank stays in the entry: a family lacking both faces is
                    // reported as its name followed by "Bold Italic ".
                    unsupportedStyles.insert(QStringLiteral("%1 %2").arg(family, noted));
                }
            }
            // Reached even when no replacement was given, so a size of 3 still becomes 6. The
            // recalculation comes last, once font, flags and size are settled.
            frame->setTextFontSize(size);
            frame->recalculateTexSize();
        }
    }
    Result result;
    result.insert(QString::fromLatin1(kFVFontUnsupportedFonts), unsupportedFonts);
    result.insert(QString::fromLatin1(kFVFontUnsupportedFontStyles), unsupportedStyles);
    return result;
}
