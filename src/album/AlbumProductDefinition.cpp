/*
 * Reads one album's settings out of a string-keyed record of loosely typed values and turns them
 * into typed answers. The record comes from a parsed catalogue row or from the fixed digital
 * album, and the methods here leave it unchanged. Most accessors fetch a key and pass its value
 * through a few shared rules: plain text, text other than "NULL", truth, integer, real or size.
 * Those rules absorb absent, null and malformed values, so accessors answer with a default or an
 * empty optional instead of failing. Style, unit and dpi feed further answers, such as the matted
 * settings, which exist only when the style text maps to the matted code.
 */
#include "AlbumProductDefinition.h"

#include "AlbumText_p.h"
#include "CatalogueRow.h"

#include <foundation/ColorHex.h>
#include <foundation/LocalizedStrings.h>
#include <foundation/Utilities.h>
#include <platform/KeyedArchive.h>

#include <cmath>
#include <limits>

using namespace AlbumText;

namespace {

// Bool counts as a number, so a stored true reads as 1 through integerOf and realOf. Text is left
// out on purpose: QVariant could convert it, but the callers parse text by their own
// leading-number rules.
bool isNumber(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Float:
    case QMetaType::Double:
        return true;
    default:
        return false;
    }
}

// An invalid QVariant has no QString type, so the null value is never text and falls to each
// caller's default.
bool isText(const QVariant &value)
{
    return value.typeId() == QMetaType::QString;
}

// The position after leading blanks and an optional sign, and whether the sign was '-'.
qsizetype skipBlanksAndSign(const QString &text, bool *negative)
{
    // Blanks are skipped only before the sign, and one sign at most is taken. For "- 5" the
    // returned position is the blank after the sign, so both number readers find no digits there
    // and give 0.
    qsizetype i = 0;
    while (i < text.size() && text.at(i).isSpace())
        ++i;
    *negative = false;
    if (i < text.size() && (text.at(i) == u'+' || text.at(i) == u'-')) {
        *negative = text.at(i) == u'-';
        ++i;
    }
    return i;
}

// Reads digits up to the first character that is not one: " -42px" gives -42, "12.9" gives 12, and
// "abc" or empty text gives 0.
qint64 leadingInteger(const QString &text)
{
    bool negative = false;
    qsizetype i = skipBlanksAndSign(text, &negative);
    qint64 value = 0;
    constexpr qint64 kMax = std::numeric_limits<qint64>::max();
    for (; i < text.size() && text.at(i).isDigit(); ++i) {
        const int digit = text.at(i).digitValue();
        // The test runs before the multiplication because signed overflow is undefined in C++. It
        // asks whether value * 10 + digit would pass kMax, rearranged so that nothing in the test
        // itself can overflow.
        if (value > (kMax - digit) / 10) // saturate instead of overflowing
            return negative ? std::numeric_limits<qint64>::min()
                            : std::numeric_limits<qint64>::max();
        value = value * 10 + digit;
    }
    return negative ? -value : value;
}

double leadingReal(const QString &text)
{
    bool negative = false;
    const qsizetype start = skipBlanksAndSign(text, &negative);
    qsizetype end = start;
    while (end < text.size() && text.at(end).isDigit())
        ++end;
    if (end < text.size() && text.at(end) == u'.') {
        ++end;
        while (end < text.size() && text.at(end).isDigit())
            ++end;
    }
    // The exponent is accepted only if a digit follows the "e" and its optional sign. Otherwise
    // end stays before the "e", so "3em" still reads as 3 instead of failing the conversion.
    if (end < text.size() && (text.at(end) == u'e' || text.at(end) == u'E')) {
        qsizetype exponent = end + 1;
        if (exponent < text.size() && (text.at(exponent) == u'+' || text.at(exponent) == u'-'))
            ++exponent;
        if (exponent < text.size() && text.at(exponent).isDigit()) {
            end = exponent;
            while (end < text.size() && text.at(end).isDigit())
                ++end;
        }
    }
    bool ok = false;
    const double value = text.mid(start, end - start).toDouble(&ok);
    // An empty slice or a lone "." fails the conversion, and a value too large for a double is
    // refused too; each gives 0, so callers never receive an infinity.
    if (!ok || !std::isfinite(value))
        return 0.0;
    return negative ? -value : value;
}

// "%.3g": three significant digits, trailing zeros dropped.
QString threeDigits(double value)
{
    return QString::asprintf("%.3g", value);
}

constexpr float kCentimetresPerInch = 2.54f;

} // namespace

// Value rules

bool AlbumSpecification::isUsableText(const QVariant &value)
{
    // Empty text passes this test; callers that need content check for emptiness themselves.
    return isText(value) && value.toString().toUpper() != QLatin1String("NULL");
}

bool AlbumSpecification::truthOf(const QVariant &value)
{
    // Numbers and text follow different rules: the number 0.5 is true, but the text "0.5" is
    // false, because after the zero the next character is "." and not 1-9.
    if (isNumber(value))
        return value.toDouble() != 0.0;
    if (!isText(value))
        return false;
    const QString text = value.toString();
    bool negative = false;
    qsizetype i = skipBlanksAndSign(text, &negative);
    while (i < text.size() && text.at(i) == u'0')
        ++i;
    // Nothing but blanks, a sign and zeros, as in "", "-" or "000", is false. This check must also
    // come before text.at(i), which needs a valid index.
    if (i >= text.size())
        return false;
    const QChar first = text.at(i);
    return (first >= u'1' && first <= u'9') || first == u'Y' || first == u'y' || first == u'T'
           || first == u't';
}

qint64 AlbumSpecification::integerOf(const QVariant &value)
{
    if (isText(value))
        return leadingInteger(value.toString());
    if (!isNumber(value))
        return 0;
    const double real = value.toDouble();
    // Only floating types go through the double. Integer types skip to toLongLong below, since a
    // double cannot hold every integer above 2^53 exactly.
    if (value.typeId() == QMetaType::Float || value.typeId() == QMetaType::Double) {
        if (!std::isfinite(real))
            return 0;
        // Converting a double outside the qint64 range is undefined, so values close to the limit
        // of about 9.22e18 are clamped before the cast. Inside the range the cast drops the
        // fraction: 2.9 gives 2 and -2.9 gives -2.
        if (real >= 9.2e18 || real <= -9.2e18)
            return real > 0 ? std::numeric_limits<qint64>::max()
                            : std::numeric_limits<qint64>::min();
        return qint64(real);
    }
    return value.toLongLong();
}

double AlbumSpecification::realOf(const QVariant &value)
{
    if (isText(value))
        return leadingReal(value.toString());
    if (!isNumber(value))
        return 0.0;
    const double real = value.toDouble();
    return std::isfinite(real) ? real : 0.0;
}

QSizeF AlbumSpecification::sizeOf(const QVariant &value)
{
    if (!isText(value))
        return QSizeF(0, 0);
    // Only text is parsed as a size, and a non-finite width or height discards both sides, so
    // callers do not get half a size.
    const QSizeF size = GeometryText::sizeFromString(value.toString());
    if (!std::isfinite(size.width()) || !std::isfinite(size.height()))
        return QSizeF(0, 0);
    return size;
}

// Rounds to a thousandth, so 8.5 by 11 becomes "{8.500, 11.000}" and finer detail is lost when the
// text is read back.
QString AlbumSpecification::sizeText(const QSizeF &size)
{
    return QString::asprintf("{%.3f, %.3f}", size.width(), size.height());
}

// A key can be present and still hold an invalid QVariant, the catalogue's null; looking for the
// key alone would count that as a value.
bool AlbumSpecification::hasValue(const QString &key) const
{
    const auto found = m_record.constFind(key);
    return found != m_record.constEnd() && found->isValid();
}

// Applies no "NULL" filter and also accepts numbers, which come back as their text. An absent key
// and the null value both give an empty string.
QString AlbumSpecification::storedText(const QString &key) const
{
    const QVariant value = m_record.value(key);
    return value.isValid() ? value.toString() : QString();
}

// Stricter than storedText: a value that is not a QString, such as a number or boolean, gives
// none, as does "NULL". Empty text is returned as a present value.
std::optional<QString> AlbumSpecification::usableText(const QString &key) const
{
    const QVariant value = m_record.value(key);
    if (!isUsableText(value))
        return std::nullopt;
    return value.toString();
}

// For permissions that hold unless the record says otherwise. The default covers just an absent
// key or null value; a stored "0" or "no" reaches truthOf and gives false.
bool AlbumSpecification::truthOrYes(const QString &key) const
{
    return hasValue(key) ? truthOf(m_record.value(key)) : true;
}

// Constructors

AlbumSpecification AlbumSpecification::initWithDatabaseSet(const CatalogueRow &row)
{
    return AlbumSpecification(parceDatabaseSet(row));
}

AlbumSpecification AlbumSpecification::initWithDigitalAlbumsSpecification()
{
    return AlbumSpecification(digitalAlbumSpecifications());
}

// With dpi 1, a size in inches and the same size in pixels have the same numbers, so 1024 by 1536
// can be read either way. The output is twice the album width at the same height, matching the
// double-page code 0 of the spread types.
QVariantMap AlbumSpecification::digitalAlbumSpecifications()
{
    return {
        {keyOf("album_size"), GeometryText::fromSize(QSizeF(1024, 1536))},
        {keyOf("bleed_size"), GeometryText::fromSize(QSizeF(0, 0))},
        {keyOf("dpi"), qint64(1)},
        {keyOf("output_size"), GeometryText::fromSize(QSizeF(2048, 1536))},
        {keyOf("first_spread_type"), qint64(0)},
        {keyOf("stored_first_spread_type"), qint64(0)},
        {keyOf("last_spread_type"), qint64(0)},
        {keyOf("stored_last_spread_type"), qint64(0)},
        {keyOf("is_custom_specification"), true},
        {keyOf("company_name"), QStringLiteral("Digital")},
        {keyOf("selected_name"), QStringLiteral("Digital")},
    };
}

// Reads

QString AlbumSpecification::companyName() const
{
    return storedText(keyOf("company_name"));
}

QString AlbumSpecification::code() const
{
    return storedText(keyOf("code"));
}

QString AlbumSpecification::albumType() const
{
    return storedText(keyOf("album_type"));
}

QString AlbumSpecification::albumSubType() const
{
    return storedText(keyOf("album_subtype"));
}

QString AlbumSpecification::unitPrimary() const
{
    return storedText(keyOf("unit_primary"));
}

QSizeF AlbumSpecification::albumSize() const
{
    return sizeOf(m_record.value(keyOf("album_size")));
}

QSizeF AlbumSpecification::outputSize() const
{
    return sizeOf(m_record.value(keyOf("output_size")));
}

qint64 AlbumSpecification::dpi() const
{
    return integerOf(m_record.value(keyOf("dpi")));
}

// Passing through float rounds the value to single precision, so a stored 0.1 comes back as about
// 0.1000000015. Compare it with values rounded the same way, not with the double 0.1.
double AlbumSpecification::insideBleedWidth() const
{
    return double(float(realOf(m_record.value(keyOf("double_page_inside_bleed_width")))));
}

qint32 AlbumSpecification::generalUnits() const
{
    return Utilities::unitTypeFromUnitSymbol(unitPrimary());
}

// The stored size is in inches, so "cm" and "px" need converting. Any other unit text, including
// an absent one, returns the inches as they are. The dpi is 0 when the record has none.
QSizeF AlbumSpecification::albumSizeOriginalUnit() const
{
    const QString unit = unitPrimary();
    if (unit == QLatin1String("cm"))
        return Utilities::convertSizeValue(albumSize(), Utilities::UnitTypeInch,
                                           Utilities::UnitTypeCentimeter, dpi());
    if (unit == QLatin1String("px"))
        return Utilities::convertSizeValue(albumSize(), Utilities::UnitTypeInch,
                                           Utilities::UnitTypePixel, dpi());
    return albumSize();
}

// Absent means no here, the opposite of the allow... permissions, which go through truthOrYes.
bool AlbumSpecification::isSizeNameWidthFirst() const
{
    return hasValue(keyOf("size_name_width_first"))
           && truthOf(m_record.value(keyOf("size_name_width_first")));
}

// The limit is taken from text by its leading integer, so "3600 px" gives 3600; absent, "NULL" or
// empty text gives 0, meaning no limit.
qint64 AlbumSpecification::maxOutputWidth() const
{
    const std::optional<QString> text = usableText(keyOf("max_output_size_width"));
    return text && !text->isEmpty() ? leadingInteger(*text) : 0;
}

qint64 AlbumSpecification::maxOutputHeight() const
{
    const std::optional<QString> text = usableText(keyOf("max_output_size_height"));
    return text && !text->isEmpty() ? leadingInteger(*text) : 0;
}

QString AlbumSpecification::minPagesCount() const
{
    const QString text = storedText(keyOf("min_pages_count"));
    return text.isEmpty() ? QStringLiteral("N/A") : text;
}

QString AlbumSpecification::maxPagesCount() const
{
    const QString text = storedText(keyOf("max_pages_count"));
    return text.isEmpty() ? QStringLiteral("N/A") : text;
}

// Unlike usableText, this lets values that are not text through as their string form, so a preset
// named by a number keeps its name. Only the null value and the text "NULL" give none.
std::optional<QString> AlbumSpecification::cutomPresetName() const
{
    const QVariant value = m_record.value(keyOf("custom_preset_name"));
    if (!value.isValid() || (isText(value) && !isUsableText(value)))
        return std::nullopt;
    return value.toString();
}

QString AlbumSpecification::albumTypeFullName() const
{
    const QString typeName = storedText(keyOf("album_type_name"));
    const QString type = albumType();
    const QString separator =
        !typeName.isEmpty() && !type.isEmpty() ? QStringLiteral(" - ") : QString();
    return typeName + separator + type;
}

// The match is exact and case-sensitive: "Flush" gives AlbumStyleNone, as do unknown names and
// values that are not text.
qint32 AlbumSpecification::albumStyle() const
{
    const QVariant value = m_record.value(keyOf("style"));
    if (!isText(value))
        return AlbumStyleNone;
    const QString style = value.toString();
    if (style == QLatin1String("flush"))
        return AlbumStyleFlush;
    if (style == QLatin1String("book"))
        return AlbumStyleBook;
    // Both names share one code, so the matted settings below also apply to a "flush-matted
    // hybrid", while a plain "hybrid" gets none of them.
    if (style == QLatin1String("matted") || style == QLatin1String("flush-matted hybrid"))
        return AlbumStyleMatted;
    if (style == QLatin1String("hybrid"))
        return AlbumStyleHybrid;
    if (style == QLatin1String("other"))
        return AlbumStyleOther;
    return AlbumStyleNone;
}

bool AlbumSpecification::isMattedAlbum() const
{
    return albumStyle() == AlbumStyleMatted;
}

// Needs the exact text "1". An empty optional never equals a string, so an absent value gives
// false.
bool AlbumSpecification::isUseInsideBleedFill() const
{
    return usableText(keyOf("use_inside_bleed_fill")) == QStringLiteral("1");
}

// The default is reversed: an empty optional differs from "0", so filling is allowed unless the
// record holds exactly that text.
bool AlbumSpecification::isAllowInsideBleedFill() const
{
    return usableText(keyOf("allow_inside_bleed_fill_adjustment")) != QStringLiteral("0");
}

std::optional<QUrl> AlbumSpecification::infoUrl() const
{
    const std::optional<QString> text = usableText(keyOf("info_url"));
    if (!text)
        return std::nullopt;
    // The address comes from the downloaded catalogue and is opened by the program: web pages
    // only.
    const QUrl url(*text, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    // The host test is needed beside the scheme test, since an address can name a web scheme and
    // still have no host. A bare host name with no scheme is refused as well.
    if (!url.isValid() || url.host().isEmpty()
        || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return std::nullopt;
    return url;
}

QString AlbumSpecification::newProjectHint() const
{
    const QString hint = storedText(keyOf("user_new_project_hint"));
    if (!hint.isEmpty())
        return hint;
    return LocalizedStrings::text(QStringLiteral("PopupHintNoAdditionalInformation"))
        .arg(companyName());
}

// Builds the title from company, type and size in the company's unit. An album 10 by 8 inches with
// unit "cm" becomes 25.4 by 20.32; with the height first, the size part reads "20.3x25.4".
QString AlbumSpecification::createTitleForCompanyHints() const
{
    QSizeF size = albumSize();
    double first = size.width();
    double second = size.height();
    const QString unit = unitPrimary();
    if (unit == QLatin1String("cm")) {
        first = std::fabs(first * double(kCentimetresPerInch));
        second = std::fabs(second * double(kCentimetresPerInch));
    } else if (unit == QLatin1String("px")) {
        first *= double(dpi());
        second *= double(dpi());
    }
    // The swap comes after the unit conversion and moves only the displayed order; the stored size
    // stays width first.
    if (!isSizeNameWidthFirst())
        std::swap(first, second);
    // A part the product leaves empty (a lab without a product name) leaves no empty " - ".
    QStringList parts{companyName(), albumTypeFullName(),
                      threeDigits(first) + QLatin1Char('x') + threeDigits(second)};
    // An empty QString compares equal to a null one, so this drops every empty part before
    // joining. The size part always has text, so the title is never empty.
    parts.removeAll(QString());
    return parts.join(QStringLiteral(" - "));
}

QString AlbumSpecification::suppressionButtonTittle() const
{
    return LocalizedStrings::text(
               QStringLiteral("DoNotShowThisMessageAgainSuppressionButtonTittle"))
        .arg(companyName());
}

// The style is tested first in this and the other matted reads, so matted keys left in a record of
// another style have no effect.
bool AlbumSpecification::renderMatId() const
{
    return isMattedAlbum() && truthOf(m_record.value(keyOf("matted_render_mat_id")));
}

std::optional<QString> AlbumSpecification::displayTextureName() const
{
    if (!isMattedAlbum())
        return std::nullopt;
    return usableText(keyOf("matted_display_texture"));
}

std::optional<QColor> AlbumSpecification::displayBackgroundColor() const
{
    if (!isMattedAlbum())
        return std::nullopt;
    const std::optional<QString> text = usableText(keyOf("matted_display_background_color"));
    if (!text)
        return std::nullopt;
    // Colours are sRGB here: the conversion to another space keeps the colour shown.
    return ColorHex::colorFromHexadecimalValue(*text);
}

std::optional<QColor> AlbumSpecification::renderedBackgroundColor() const
{
    if (!isMattedAlbum())
        return std::nullopt;
    const std::optional<QString> text = usableText(keyOf("matted_render_background_color"));
    if (!text)
        return std::nullopt;
    return ColorHex::colorFromHexadecimalValue(*text, QColorSpace(QColorSpace::SRgb));
}

// Hands back the raw QVariant without the text or truth rules, so the caller must interpret its
// type. An invalid result can mean another style or simply no stored value.
QVariant AlbumSpecification::renderedSpreadLabels() const
{
    return isMattedAlbum() ? m_record.value(keyOf("matted_render_spread_labels")) : QVariant();
}

// Rounded through float like insideBleedWidth, as is the trim below, so the three widths share one
// precision.
double AlbumSpecification::individualImageBleed() const
{
    return double(float(realOf(m_record.value(keyOf("individual_image_bleed")))));
}

double AlbumSpecification::individualImageTrim() const
{
    return double(float(realOf(m_record.value(keyOf("individual_image_trim")))));
}

// Absent counts as not required, since truthOf gives false for an invalid value.
bool AlbumSpecification::isIndividualImagesRequired() const
{
    return truthOf(m_record.value(keyOf("individual_image_files_required")));
}

std::optional<QString> AlbumSpecification::preferredOutputFormat() const
{
    return usableText(keyOf("preferred_spread_output_format"));
}

std::optional<QStringList> AlbumSpecification::allowedLibraryName() const
{
    const std::optional<QString> text = usableText(keyOf("template_library_name"));
    // Splitting empty text with KeepEmptyParts would give a list holding one empty name, which is
    // not the same as no list, so it is caught here.
    if (!text || text->isEmpty())
        return std::nullopt;
    // Names are not trimmed: "A, B" gives "A" and " B" with its leading blank.
    return text->split(QLatin1Char(','), Qt::KeepEmptyParts);
}

bool AlbumSpecification::allowBackgroundColorAdjustment() const
{
    return truthOrYes(keyOf("allow_background_color_adjustment"));
}

bool AlbumSpecification::allowGapAdjustment() const
{
    return truthOrYes(keyOf("allow_gap_adjustment"));
}

bool AlbumSpecification::allowBackgroundFrames() const
{
    return truthOrYes(keyOf("allow_background_frames"));
}

bool AlbumSpecification::allowBorderAdjustment() const
{
    return truthOrYes(keyOf("allow_border_adjustment"));
}

bool AlbumSpecification::allowCustomSpreadDesign() const
{
    return truthOrYes(keyOf("allow_custom_spread_design"));
}

// The scheme is stored under the key "contents", so a search for the method's name will not find
// it in the record.
std::optional<QString> AlbumSpecification::filenameScheme() const
{
    return usableText(keyOf("contents"));
}

std::optional<QString> AlbumSpecification::packageType() const
{
    return usableText(keyOf("upload_package_type"));
}

std::optional<QString> AlbumSpecification::packageOutputFilename() const
{
    return usableText(keyOf("upload_package_file_name_format"));
}
