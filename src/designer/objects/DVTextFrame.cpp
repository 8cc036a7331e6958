#include "DVTextFrame.h"

#include <clipboard/PasteboardContainer.h>
#include <foundation/ArchivedColor.h>
#include <foundation/ArchivedFont.h>
#include <foundation/FVFontManager.h>
#include <foundation/FontCatalogue.h>
#include <foundation/TextProperties.h>
#include <foundation/Utilities+ColorImage.h>
#include <platform/Log.h>

#include <QBrush>

#include <algorithm>
#include <cmath>

namespace {

// The traits are separate bits of one mask: bold and italic together give 3.
constexpr qint32 kItalicTrait = 1;
constexpr qint32 kBoldTrait = 2;
// Tracking is kept in thousandths of the font size.
constexpr float kTrackingUnit = 1000.0f;
constexpr double kPointsPerInch = 72.0;

QTextLayout::FormatRange overWholeText(const QString &text, const QTextCharFormat &format)
{
    // The length counts UTF-16 units, as Qt's format ranges do, so characters outside the basic
    // plane count twice.
    QTextLayout::FormatRange range;
    range.start = 0;
    range.length = static_cast<int>(text.size());
    range.format = format;
    return range;
}

// Qt counts absolute letter spacing in pixels at its default resolution, where the fonts of
// these attributes (sized in points) are laid out; tracking is in points.
void setTracking(QTextCharFormat &format, float points)
{
    format.setFontLetterSpacingType(QFont::AbsoluteSpacing);
    // At a resolution of 96, for example, 2 points become 2 * 96 / 72, about 2.67 pixels.
    format.setFontLetterSpacing(static_cast<double>(points) * TextProperties::defaultResolution()
                                / kPointsPerInch);
}

// The face only: its family, size, weight, slant and hinting, none of the underline or
// spacing that other attributes set.
void setFace(QTextCharFormat &format, const QFont &face)
{
    format.setFont(face, QTextCharFormat::FontPropertiesSpecifiedOnly);
}

// Folds all ranges into one font, ignoring their start and length. That works only because each
// range made here spans the whole text; where two formats set the same property, the later one
// wins.
QFont fontOfAttributes(const AttributedString &string)
{
    QTextCharFormat merged;
    for (const QTextLayout::FormatRange &range : string.attributes)
        merged.merge(range.format);
    return merged.font();
}

double decodedFloat(const KeyedUnarchiver &coder, const char *key)
{
    return static_cast<double>(coder.decodeFloat(QString::fromLatin1(key)));
}

} // namespace

DVTextFrame::DVTextFrame(KeyedUnarchiver &coder)
{
    decodeBaseKeys(coder);
    m_textFont = ArchivedFont::decodeOptionalFont(coder, QStringLiteral("textFont"));
    m_colorOfText = ArchivedColor::decodeColor(coder, QStringLiteral("colorOfText"));
    m_textFontSize = decodedFloat(coder, "textFontSize");
    m_textFontKerling = coder.decodeInt64(QStringLiteral("textFontKerling"));
    m_text = coder.decodeString(QStringLiteral("text"));
    m_additionalFontScale = decodedFloat(coder, "additionalFontScale");
    m_isItalic = coder.decodeBool(QStringLiteral("isItalic"));
    m_isBold = coder.decodeBool(QStringLiteral("isBold"));
    m_isUnderlined = coder.decodeBool(QStringLiteral("isUnderlined"));
    // The family name has no archive key of its own, so it is taken from the decoded font; without
    // a font it is null.
    m_fontName = m_textFont ? m_textFont->family() : QString();
}

DVTextFramePtr DVTextFrame::initTextFrameWithAttributes(const DVTextFrame &other)
{
    auto frame = std::make_shared<DVTextFrame>();
    frame->copyParamsFromTextFrame(other);
    return frame;
}

DVTextFramePtr DVTextFrame::copyTextFrame() const
{
    return initTextFrameWithAttributes(*this);
}

// Copies the text settings along with the frame, the identifier and the text delegate, so the copy
// has the same identity as its source. Stacking index, rotation and selection are not copied: the
// target keeps its own, which for a newly made frame are the defaults.
void DVTextFrame::copyParamsFromTextFrame(const DVTextFrame &other)
{
    m_text = other.m_text;
    m_textFont = other.m_textFont;
    m_fontName = other.m_fontName;
    m_textFontKerling = other.m_textFontKerling;
    m_textFontSize = other.m_textFontSize;
    m_colorOfText = other.m_colorOfText;
    setFrame(other.frame());
    setUuid(other.uuid());
    m_isBold = other.m_isBold;
    m_isUnderlined = other.m_isUnderlined;
    m_isItalic = other.m_isItalic;
    m_additionalFontScale = other.m_additionalFontScale;
    m_textDelegate = other.m_textDelegate;
}

QFont DVTextFrame::textFont() const
{
    return m_textFont.value_or(QFont());
}

qint32 DVTextFrame::fontTraitMask() const
{
    return (m_isBold ? kBoldTrait : 0) | (m_isItalic ? kItalicTrait : 0);
}

// Looks up the frame's family with its bold and italic traits at the scaled size, so 12 at scale 2
// asks for 24. The result is empty when the frame has no font or the catalogue finds no face, and
// callers must handle both.
std::optional<QFont> DVTextFrame::faceWithScaleValue(double scale) const
{
    if (!m_textFont)
        return std::nullopt;
    return FontCatalogue::system().fontWithFamily(m_textFont->family(), fontTraitMask(),
                                                  m_textFontSize * scale);
}

// Gives the letter spacing in points. Tracking 50 at size 20 and scale 2 is 50 / 1000 * 20 * 2,
// which makes 2 points. The result is not finite if the size or scale is not, so callers test it
// before use.
float DVTextFrame::kerningWithScaleValue(double scale) const
{
    const float tracking = static_cast<float>(m_textFontKerling) / kTrackingUnit;
    return static_cast<float>(static_cast<double>(tracking) * m_textFontSize * scale);
}

// Builds one range per attribute, each over the whole text, and leaves out those that do not
// apply. Empty text gives an empty result with no ranges. The call also changes the frame, because
// a face that is found replaces the stored font.
AttributedString DVTextFrame::createAtributedStringWithScaleValue(double scale)
{
    AttributedString string;
    if (m_text.isEmpty())
        return string;
    string.string = m_text;

    // A frame without a colour leaves the foreground to the drawing code.
    const QColor color = Utilities::colorWithIgnoringAlpha(m_colorOfText);
    if (color.isValid()) {
        QTextCharFormat foreground;
        foreground.setForeground(QBrush(color));
        string.attributes.append(overWholeText(m_text, foreground));
    }
    if (m_isUnderlined) {
        QTextCharFormat underline;
        underline.setUnderlineStyle(QTextCharFormat::SingleUnderline);
        string.attributes.append(overWholeText(m_text, underline));
    }
    // A family without the face keeps the frame's font, so its family is not lost.
    if (const std::optional<QFont> face = faceWithScaleValue(scale)) {
        // The stored font now has the scaled size, but later calls read only its family and take
        // the size from the separate size field, so repeated calls do not compound the scale.
        m_textFont = *face;
        QTextCharFormat font;
        setFace(font, *face);
        string.attributes.append(overWholeText(m_text, font));
    }
    const float kerning = kerningWithScaleValue(scale);
    if (std::isfinite(kerning)) {
        QTextCharFormat tracking;
        setTracking(tracking, kerning);
        string.attributes.append(overWholeText(m_text, tracking));
    }
    return string;
}

QTextCharFormat DVTextFrame::createAttributedDictionaryWithScaleValue(double scale) const
{
    QTextCharFormat attributes;
    const std::optional<QFont> face = faceWithScaleValue(scale);
    if (!face)
        return attributes;
    setFace(attributes, *face);
    // The colour goes in as stored, without the alpha conversion that the attributed string
    // applies.
    if (m_colorOfText.isValid())
        attributes.setForeground(QBrush(m_colorOfText));
    attributes.setUnderlineStyle(m_isUnderlined ? QTextCharFormat::SingleUnderline
                                                : QTextCharFormat::NoUnderline);
    const float kerning = kerningWithScaleValue(scale);
    if (std::isfinite(kerning))
        setTracking(attributes, kerning);
    return attributes;
}

QFont DVTextFrame::drawnFontWithScaleValue(double scale) const
{
    const QTextCharFormat attributes = createAttributedDictionaryWithScaleValue(scale);
    QFont font;
    // A family property is present only when a face was found, so it serves as the test for one.
    if (attributes.hasProperty(QTextFormat::FontFamilies)) {
        font = attributes.font();
    } else {
        const double size = m_textFontSize * scale;
        // Qt accepts only point sizes above zero, so a zero, negative or non-finite size ends in a
        // default font before the setter is reached.
        if (!std::isfinite(size) || size <= 0.0)
            return QFont();
        // Qt substitutes another font when this family is not installed; weight, slant and
        // tracking are set by hand because no catalogue face supplies them.
        font = QFont(m_textFont ? m_textFont->family() : m_fontName);
        font.setPointSizeF(size);
        font.setWeight(m_isBold ? QFont::Bold : QFont::Normal);
        font.setItalic(m_isItalic);
        font.setHintingPreference(QFont::PreferNoHinting);
        const float kerning = kerningWithScaleValue(scale);
        if (std::isfinite(kerning))
            font.setLetterSpacing(QFont::AbsoluteSpacing, static_cast<double>(kerning)
                                                              * TextProperties::defaultResolution()
                                                              / kPointsPerInch);
    }
    font.setUnderline(m_isUnderlined);
    return font;
}

bool DVTextFrame::isFontFamilyInstalled() const
{
    const QString family = m_textFont ? m_textFont->family() : m_fontName;
    if (family.isEmpty())
        return false;
    // The wanted name goes through the catalogue's own conversion before the comparison, which
    // ignores case.
    const QString name = FontCatalogue::familyName(family);
    const QStringList families = FontCatalogue::system().families();
    return std::any_of(families.cbegin(), families.cend(), [&name](const QString &installed) {
        return installed.compare(name, Qt::CaseInsensitive) == 0;
    });
}

// Resizes the frame to its text, keeping the top left corner while the text fits the spread's
// width. Empty text measures zero, which leaves a frame as wide as the margin and without height.
void DVTextFrame::recalculateTexSize()
{
    // Converts the stored scale into its inverse: 0.5 gives 2, so a font of size 12 is measured at
    // 24. A stored zero divides to infinity and is caught by the check below, as are negative and
    // NaN values, and the frame then keeps its rectangle.
    const double scale = 1.0 / m_additionalFontScale;
    if (!std::isfinite(scale) || scale <= 0.0) {
        FV_LOG(QStringLiteral("Text frame %1 has no points per template unit (%2); not fitted")
                   .arg(uuid())
                   .arg(m_additionalFontScale));
        return;
    }
    const QSizeF size = textSizeWithScaleValue(scale);
    const QRectF current = frame();
    const double width = size.width() + kFittedWidthMargin;
    if (width <= kSpreadWidth) {
        setFrame(QRectF(current.topLeft(), QSizeF(width, size.height())));
        return;
    }
    // Too long a text keeps the width its frame was given on the spread (the designer holds it
    // within the spread), or the spread's whole width.
    if (current.width() > 0.0 && current.width() <= kSpreadWidth && current.x() >= 0.0)
        setFrame(QRectF(current.topLeft(), QSizeF(current.width(), size.height())));
    else
        setFrame(QRectF(0.0, current.y(), kSpreadWidth, size.height()));
}

// Measures the text at the given scale, in the same units as the scaled font size. It goes through
// the attributed string, so a face that is found replaces the stored font here as well.
QSizeF DVTextFrame::textSizeWithScaleValue(double scale)
{
    const AttributedString string = createAtributedStringWithScaleValue(scale);
    if (string.string.isEmpty())
        return QSizeF(0.0, 0.0);
    // Qt measures in pixels at its default resolution; the fonts are sized in the caller's
    // units taken as points.
    // Without the face the text is measured in the stand-in it is drawn in.
    const double unitsPerPixel = kPointsPerInch / TextProperties::defaultResolution();
    const bool hasFace = std::any_of(string.attributes.cbegin(), string.attributes.cend(),
                                     [](const QTextLayout::FormatRange &range) {
                                         return range.format.hasProperty(QTextFormat::FontFamilies);
                                     });
    const QFont base = hasFace ? QFont() : drawnFontWithScaleValue(scale);
    const QSizeF fitted =
        TextProperties::fitSize(string.string, base, string.attributes) * unitsPerPixel;
    const QSizeF drawn = TextProperties::textSizeWithAttributes(
                             string.string, hasFace ? fontOfAttributes(string) : base)
                         * unitsPerPixel;
    // Combines two measurements: the width comes from the text measured in a single font, the
    // height from the fitted layout.
    return QSizeF(drawn.width(), fitted.height());
}

bool DVTextFrame::isCurrentFontExist(const QString &family, int traitsMask)
{
    return FVFontManager::isCurrentFontExist(family, traitsMask, FontCatalogue::system());
}

QVariantMap DVTextFrame::debugInfo() const
{
    const QRectF rect = frame();
    // Reals are narrowed to single precision, the same precision the archive keeps.
    const auto single = [](double value) { return QVariant(static_cast<float>(value)); };
    return {
        {QStringLiteral("text"), m_text},
        {QStringLiteral("fontName"), m_fontName},
        {QStringLiteral("textFontSize"), single(m_textFontSize)},
        {QStringLiteral("textFontKerling"), single(static_cast<double>(m_textFontKerling))},
        {QStringLiteral("isUnderlined"), m_isUnderlined},
        {QStringLiteral("isBold"), m_isBold},
        {QStringLiteral("isItalic"), m_isItalic},
        {QStringLiteral("x"), single(rect.x())},
        {QStringLiteral("y"), single(rect.y())},
        {QStringLiteral("width"), single(rect.width())},
        {QStringLiteral("height"), single(rect.height())},
        {QStringLiteral("z"), index()},
    };
}

QStringList DVTextFrame::archiveClassHierarchy() const
{
    return subclassHierarchy(kArchiveClassName);
}

void DVTextFrame::encodeWithCoder(KeyedArchiver &coder) const
{
    // The list handed to the font and colour helpers starts empty on each encoding, so it does not
    // grow from one archive to the next.
    m_retainedForArchive.clear();
    DVObject::encodeWithCoder(coder);
    // A frame without a font leaves the key out, and decoding then gives no font rather than a
    // default one.
    if (m_textFont)
        ArchivedFont::encodeFont(coder, QStringLiteral("textFont"), *m_textFont,
                                 m_retainedForArchive);
    ArchivedColor::encodeColor(coder, QStringLiteral("colorOfText"), m_colorOfText,
                               m_retainedForArchive);
    coder.encodeFloat(QStringLiteral("textFontSize"), static_cast<float>(m_textFontSize));
    coder.encodeInt64(QStringLiteral("textFontKerling"), m_textFontKerling);
    // Null text leaves the key out, while empty non-null text is written.
    if (!m_text.isNull())
        coder.encodeString(QStringLiteral("text"), m_text);
    coder.encodeFloat(QStringLiteral("additionalFontScale"),
                      static_cast<float>(m_additionalFontScale));
    coder.encodeBool(QStringLiteral("isItalic"), m_isItalic);
    coder.encodeBool(QStringLiteral("isBold"), m_isBold);
    coder.encodeBool(QStringLiteral("isUnderlined"), m_isUnderlined);
}

ArchiveFactory DVTextFrame::archiveFactory()
{
    return [](KeyedUnarchiver &coder) -> ArchivablePtr {
        return std::make_shared<DVTextFrame>(coder);
    };
}

void DVTextFrame::registerPasteboardArchiveClass()
{
    // Registers the same factory that the designer's class list uses, under the name the frame
    // writes into its archive.
    PasteboardContainer::registerArchiveClass(QString::fromLatin1(kArchiveClassName),
                                              archiveFactory());
}
