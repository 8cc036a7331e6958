/*
 * Gathers small helpers for identifiers, frames codes, geometry, length units and files. Frames
 * codes come in two shapes, counted ("2v1h") and spelled out ("v v h "); the counted one is cut
 * into pieces behind each letter, while the spelled-out one is walked letter by letter. Numbers
 * read from text saturate instead of wrapping, and much of the rounding and unit arithmetic goes
 * through single precision, with range checks before the rounding helpers narrow a value. Public
 * functions build on the file-local helpers above them and keep no state between calls apart from
 * constants and a per-thread regular expression. The overloads that take a completion block
 * compute the same result as their returning twins and hand it over before they return.
 */
#include "Utilities.h"

#include <platform/Assert.h>
#include <platform/CrashReportClient.h>
#include <platform/Log.h>

#include <QCollator>
#include <QCryptographicHash>
#include <QFileInfo>
#include <QLocale>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QUuid>

#include <algorithm>

#include <array>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>

namespace Utilities {

namespace {

// 62 characters; randomString() takes the size from the string itself, so changing the alphabet
// needs no change there.
const QString kRandomAlphabet =
    QStringLiteral("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789");

// Frames-code letters in the order the code functions test them.
constexpr std::array<char16_t, 3> kCodeLetters = {u'v', u's', u'h'};

// Longest long contents string we build; far beyond any spread or template, it only keeps
// a damaged count from exhausting memory.
constexpr qint64 kMaxLongContentsLetters = 65536;

// Highest mask position kept, so that every mask stays a positive signed 64-bit value.
constexpr int kMaxMaskPosition = 62;

// Largest count that fits in five bits, matching the shifts by 5 and 10 in templateCodeByString();
// change them together.
constexpr quint64 kMaxContentsCodeCount = 31;

bool isCodeLetter(QChar c)
{
    return c == u'v' || c == u's' || c == u'h';
}

qint64 saturatingAdd(qint64 a, qint64 b)
{
    // A sum can only overflow when both operands have the same sign, so the sign of b alone tells
    // which limit was passed.
    qint64 sum = 0;
    if (__builtin_add_overflow(a, b, &sum))
        return b > 0 ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint64>::min();
    return sum;
}

// The leading decimal integer of a text in the manner of a text scanner: white space skipped,
// optional sign, digits; 0 when there are none; saturated on overflow.
qint64 leadingInteger(const QString &text)
{
    qsizetype i = 0;
    while (i < text.size() && text.at(i).isSpace())
        ++i;
    bool negative = false;
    if (i < text.size() && (text.at(i) == u'-' || text.at(i) == u'+')) {
        negative = text.at(i) == u'-';
        ++i;
    }
    qint64 value = 0;
    bool overflow = false;
    for (; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c < u'0' || c > u'9')
            break;
        const int digit = c.unicode() - u'0';
        if (!overflow) {
            if (__builtin_mul_overflow(value, qint64(10), &value)
                || __builtin_add_overflow(value, qint64(digit), &value))
                overflow = true;
        }
    }
    if (overflow)
        return negative ? std::numeric_limits<qint64>::min() : std::numeric_limits<qint64>::max();
    // The magnitude is at most the largest qint64 here, so negating it cannot overflow. The text
    // of the smallest qint64 overflows in the loop instead and gets exactly that value from the
    // branch above.
    return negative ? -value : value;
}

// A frames code with a blank behind every letter, split at blanks.
QStringList codePieces(const QString &code)
{
    // "2v3h" becomes "2v 3h " and splits into "2v", "3h" and "". The last piece is always what
    // follows the final letter, and blanks already in the code add empty or letterless pieces, so
    // callers must cope with both.
    QString spaced;
    spaced.reserve(code.size() * 2);
    for (const QChar c : code) {
        spaced.append(c);
        if (isCodeLetter(c))
            spaced.append(u' ');
    }
    return spaced.split(u' ', Qt::KeepEmptyParts);
}

// The letter a piece ends in, tested in the order v, s, h; 0 when none.
char16_t pieceLetter(const QString &piece)
{
    for (const char16_t letter : kCodeLetters) {
        if (piece.endsWith(QChar(letter)))
            return letter;
    }
    return 0;
}

struct LetterCounts
{
    quint64 h = 0;
    quint64 v = 0;
    quint64 s = 0;
};

// Counts lower-case h, v and s wherever they stand; digits, blanks and other characters are
// ignored.
LetterCounts countLetters(const QString &text)
{
    LetterCounts counts;
    for (const QChar c : text) {
        if (c == u'h')
            ++counts.h;
        else if (c == u'v')
            ++counts.v;
        else if (c == u's')
            ++counts.s;
    }
    return counts;
}

// Single precision as the stored formats use it; false when the value lies outside the
// float range (converting it would be undefined).
bool toFloat(double value, float *result)
{
    // Infinities and NaN pass through, since converting them is defined. When the answer is false,
    // *result is left untouched, so callers must not read it.
    if (std::isfinite(value) && std::fabs(value) > double(std::numeric_limits<float>::max()))
        return false;
    *result = static_cast<float>(value);
    return true;
}

// Rounds to a whole number in single precision, halves away from zero (2.5 gives 3, -2.5 gives
// -3). A value beyond the float range comes back unchanged.
double roundComponent(double value)
{
    float single = 0.0f;
    if (!toFloat(value, &single))
        return value;
    return double(std::round(single));
}

// Digits of a float's shortest decimal form: value = (negative ? -1 : 1) * digits * 10^exponent.
struct DecimalForm
{
    bool negative = false;
    std::string digits;
    int exponent = 0;
};

// The value must be finite, because the parsing below relies on an "e" in the text. 0.15f prints
// as "1.5e-01": the digits are "15", and the exponent becomes -1 - 2 + 1 = -2, that is 15 * 10^-2.
DecimalForm shortestDecimal(float value)
{
    std::array<char, 64> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                      std::chars_format::scientific);
    const std::string text(buffer.data(), result.ptr);
    DecimalForm form;
    std::size_t i = 0;
    if (i < text.size() && text[i] == '-') {
        form.negative = true;
        ++i;
    }
    const std::size_t ePosition = text.find('e', i);
    for (std::size_t j = i; j < ePosition; ++j) {
        if (text[j] != '.')
            form.digits.push_back(text[j]);
    }
    const int scientificExponent = std::stoi(text.substr(ePosition + 1));
    form.exponent = scientificExponent - int(form.digits.size()) + 1;
    return form;
}

// Adds one to a non-empty string of decimal digits.
void incrementDigits(std::string &digits)
{
    // Carries from the right: "199" turns into "200". When every digit was 9 the loop ends with
    // zeros only and a leading 1 is put in front, so "99" gives "100".
    for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
        if (*it != '9') {
            ++*it;
            return;
        }
        *it = '0';
    }
    digits.insert(digits.begin(), '1');
}

// Factor that turns a length in one unit into another; dpi matters only when one side is pixels.
// Unknown or equal units give 1, which leaves the value as it is. From inches to pixels at 300 dpi
// the factor is 300, from centimeters about 118.11.
float unitFactor(qint32 from, qint32 to, qint64 dpi)
{
    constexpr float kCentimetersPerInch = 2.54f;
    constexpr float kPointsPerInch = 72.0f;
    const float resolution = static_cast<float>(dpi);
    // The range test relies on the unit constants being consecutive from inch to pixel. With
    // unknown and equal units gone, each inner default below stands for the one target left:
    // pixel, or point when converting from pixels.
    const auto known = [](qint32 unit) { return unit >= UnitTypeInch && unit <= UnitTypePixel; };
    if (!known(from) || !known(to) || from == to)
        return 1.0f;
    switch (from) {
    case UnitTypeInch:
        switch (to) {
        case UnitTypeCentimeter:
            return kCentimetersPerInch;
        case UnitTypePoint:
            return kPointsPerInch;
        default:
            return resolution;
        }
    case UnitTypeCentimeter:
        switch (to) {
        case UnitTypeInch:
            return 1.0f / kCentimetersPerInch;
        case UnitTypePoint:
            return kPointsPerInch / kCentimetersPerInch;
        default:
            return resolution / kCentimetersPerInch;
        }
    case UnitTypePoint:
        switch (to) {
        case UnitTypeInch:
            return 1.0f / kPointsPerInch;
        case UnitTypeCentimeter:
            return kCentimetersPerInch / kPointsPerInch;
        default:
            return resolution / kPointsPerInch;
        }
    default:
        switch (to) {
        case UnitTypeInch:
            return 1.0f / resolution;
        case UnitTypeCentimeter:
            return kCentimetersPerInch / resolution;
        default:
            return kPointsPerInch / resolution;
        }
    }
}

// The leading number of a text as a text scanner reads it: white space skipped, optional
// sign, digits with an optional decimal point, optional exponent; 0 when none can be read.
double scanLeadingDouble(const QString &text)
{
    qsizetype i = 0;
    while (i < text.size() && text.at(i).isSpace())
        ++i;
    // Collects a plain ASCII copy for std::from_chars, which takes a leading minus but no plus;
    // that is why a plus sign is skipped and not copied.
    std::string number;
    if (i < text.size() && (text.at(i) == u'-' || text.at(i) == u'+')) {
        if (text.at(i) == u'-')
            number.push_back('-');
        ++i;
    }
    const auto isDigit = [&text](qsizetype at) {
        return at < text.size() && text.at(at) >= u'0' && text.at(at) <= u'9';
    };
    int mantissaDigits = 0;
    while (isDigit(i)) {
        number.push_back(char(text.at(i).unicode()));
        ++i;
        ++mantissaDigits;
    }
    if (i < text.size() && text.at(i) == u'.') {
        number.push_back('.');
        ++i;
        while (isDigit(i)) {
            number.push_back(char(text.at(i).unicode()));
            ++i;
            ++mantissaDigits;
        }
    }
    // A lone sign or point holds no number. "5." and ".5" both pass, because digits on either side
    // of the point count.
    if (mantissaDigits == 0)
        return 0.0;
    // The exponent is built apart and joined only once a digit follows, so "3em" and "3e+" both
    // read as 3.
    if (i < text.size() && (text.at(i) == u'e' || text.at(i) == u'E')) {
        qsizetype j = i + 1;
        std::string exponent = "e";
        if (j < text.size() && (text.at(j) == u'-' || text.at(j) == u'+')) {
            exponent.push_back(char(text.at(j).unicode()));
            ++j;
        }
        if (isDigit(j)) {
            while (isDigit(j)) {
                exponent.push_back(char(text.at(j).unicode()));
                ++j;
            }
            number += exponent;
        }
    }
    double value = 0.0;
    const char *first = number.data();
    const char *last = number.data() + number.size();
    const auto result = std::from_chars(first, last, value);
    if (result.ec == std::errc::result_out_of_range) {
        // from_chars leaves the value alone; a scanner gives the overflow or underflow value,
        // told apart by the decimal magnitude of the text.
        const bool negative = number.front() == '-';
        const std::size_t ePosition = std::min(number.find('e'), number.size());
        const std::string mantissa =
            number.substr(negative ? 1 : 0, ePosition - (negative ? 1 : 0));
        const std::size_t dot = std::min(mantissa.find('.'), mantissa.size());
        const std::size_t firstSignificant = mantissa.find_first_of("123456789");
        // Power of ten of the first non-zero digit: "123.4" has the point at 3 and the digit at 0,
        // giving 2; "0.001" gives -(4 - 1) = -3. With the written exponent added, "1e400" reaches
        // 400 and becomes infinity, while "0.001e-400" reaches -403 and becomes zero. The sum
        // saturates, so a very long exponent cannot flip its sign.
        qint64 magnitude = firstSignificant < dot ? qint64(dot - firstSignificant) - 1
                                                  : -qint64(firstSignificant - dot);
        if (ePosition < number.size())
            magnitude = saturatingAdd(
                magnitude, leadingInteger(QString::fromLatin1(number.substr(ePosition + 1))));
        value = magnitude < 0 ? 0.0 : std::numeric_limits<double>::infinity();
        if (negative)
            value = -value;
    }
    return value;
}

} // namespace

// The masks are stored as unsigned 64-bit variants, each under its own key constant.
QVariantMap PositionMasks::toVariantMap() const
{
    return {
        {QLatin1String(kHorizontalMaskKey), QVariant::fromValue(horizontal)},
        {QLatin1String(kVerticalMaskKey), QVariant::fromValue(vertical)},
        {QLatin1String(kSquareMaskKey), QVariant::fromValue(square)},
        {QLatin1String(kTotalMaskKey), QVariant::fromValue(total)},
    };
}

// Identifiers, random strings, digests

QString generateStringUUID()
{
    // Gives 36 characters, upper-case hexadecimal digits with hyphens and no braces.
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

namespace {
// Draws each character independently from the system generator; a zero or negative length gives an
// empty text.
QString randomString(qint64 length)
{
    QString result;
    if (length <= 0)
        return result;
    result.reserve(length);
    QRandomGenerator *random = QRandomGenerator::system();
    for (qint64 i = 0; i < length; ++i)
        result.append(kRandomAlphabet.at(random->generate() % kRandomAlphabet.size()));
    return result;
}
} // namespace

QString randomStringWithLength(qint32 length)
{
    return randomString(length);
}

QString randomStringWithMinLength(qint32 minLength, qint32 maxLenght)
{
    // The span must be positive, as it is the divisor below. For 4 and 8 the span is 4, the extra
    // part is 1 to 4 letters long, and the result has 5 to 8 letters: longer than minLength and at
    // most maxLenght. Computing in 64 bits keeps the subtraction from overflowing.
    FV_ASSERT(maxLenght > minLength, QStringLiteral("Max lenght must be greater than Min lenght"));
    const qint64 span = qint64(maxLenght) - qint64(minLength);
    const qint64 extra = 1 + qint64(QRandomGenerator::system()->generate()) % span;
    return randomString(minLength) + randomString(extra);
}

QString stringMD5HashWithString(const QString &string)
{
    // Hashes the UTF-8 bytes only up to the first NUL, as a C string would end there.
    // stringSHA1HashWithString() hashes all bytes, embedded NULs included.
    QByteArray bytes = string.toUtf8();
    const qsizetype nul = bytes.indexOf('\0');
    if (nul >= 0)
        bytes.truncate(nul);
    return stringMD5HashWithData(bytes);
}

// Lower-case hexadecimal, 32 digits; empty data still gives a full digest.
QString stringMD5HashWithData(const QByteArray &data)
{
    return QString::fromLatin1(QCryptographicHash::hash(data, QCryptographicHash::Md5).toHex());
}

QString stringSHA1HashWithString(const QString &string)
{
    return QString::fromLatin1(
        QCryptographicHash::hash(string.toUtf8(), QCryptographicHash::Sha1).toHex());
}

// Frames codes

QString layoutNameFromNotFormattedCode(const QString &notFormattedCode)
{
    // Replacing runs of (blank, letter) from the longest down replaces every maximal run
    // whole (a replacement holds no blank, so runs never merge); one pass does the same.
    const QString text = QLatin1Char(' ') + notFormattedCode;
    // The blank put in front lets the first letter form a (blank, letter) pair like the others. "v
    // v h" is read as " v v h" and gives "2v1h". Whatever is not such a pair is copied through,
    // including a trailing blank.
    QString result;
    result.reserve(text.size());
    qsizetype i = 0;
    while (i < text.size()) {
        if (text.at(i) == u' ' && i + 1 < text.size() && isCodeLetter(text.at(i + 1))) {
            const QChar letter = text.at(i + 1);
            qint64 run = 0;
            while (i + 1 < text.size() && text.at(i) == u' ' && text.at(i + 1) == letter) {
                ++run;
                i += 2;
            }
            result += QString::number(run);
            result += letter;
        } else {
            result += text.at(i);
            ++i;
        }
    }
    return result;
}

QMap<QString, qint64> layoutNameComponentsFromFormattedCode(const QString &formattedCode)
{
    QMap<QString, qint64> components;
    QStringList pieces = codePieces(formattedCode);
    // Drops the text behind the last letter, which belongs to no count. The split keeps empty
    // parts, so there is a piece to remove even for an empty code.
    pieces.removeLast();
    for (const QString &piece : std::as_const(pieces)) {
        const char16_t letter = pieceLetter(piece);
        if (letter == 0)
            continue;
        // A new letter starts at 0 and repeated letters add up: "2v3h1v" gives v = 3 and h = 3. A
        // letter without a number is still entered, with 0.
        qint64 &count = components[QString(QChar(letter))];
        count = saturatingAdd(count, leadingInteger(piece));
    }
    return components;
}

qint64 framesCountFromTemplateName(const QString &templateName)
{
    qint64 count = 0;
    const QStringList pieces = codePieces(templateName);
    // Here pieces without a letter count too, unlike in layoutNameComponentsFromFormattedCode():
    // "2v3h4" gives 9.
    for (const QString &piece : pieces)
        count = saturatingAdd(count, leadingInteger(piece));
    return count;
}

QString longStringNameFromContent(const QString &content)
{
    QString result;
    qint64 letters = 0;
    const QStringList pieces = codePieces(content);
    for (const QString &piece : pieces) {
        const char16_t letter = pieceLetter(piece);
        if (letter == 0)
            continue;
        // Each piece gets at most what is left of the total limit. "2v1h" gives "v v h ", with a
        // blank behind every letter, the last one included.
        const qint64 repeat = std::min(leadingInteger(piece), kMaxLongContentsLetters - letters);
        for (qint64 i = 0; i < repeat; ++i) {
            result += QChar(letter);
            result += QLatin1Char(' ');
        }
        // A negative count makes the repeat negative; it adds no letters and must not lower the
        // total, or later pieces could exceed the limit.
        if (repeat > 0)
            letters += repeat;
    }
    return result;
}

QString nameFromLongContentsString(const QString &longContentsString)
{
    // The order of the result is fixed as h, v, s, whatever the order in the text: "v v h " gives
    // "1h2v". Letters that do not occur are left out, so a text without any gives an empty name.
    const LetterCounts counts = countLetters(longContentsString);
    QString name;
    if (counts.h > 0)
        name += QString::number(counts.h) + QLatin1Char('h');
    if (counts.v > 0)
        name += QString::number(counts.v) + QLatin1Char('v');
    if (counts.s > 0)
        name += QString::number(counts.s) + QLatin1Char('s');
    return name;
}

quint64 templateCodeByString(const QString &string)
{
    // Packs three five-bit counts, h highest and s lowest. Two h, one v and three s give 2048 + 32
    // + 3 = 2083. Capping each count keeps it from spilling into its neighbour's bits.
    const LetterCounts counts = countLetters(string);
    const quint64 h = std::min(counts.h, kMaxContentsCodeCount);
    const quint64 v = std::min(counts.v, kMaxContentsCodeCount);
    const quint64 s = std::min(counts.s, kMaxContentsCodeCount);
    return (h << 10) | (v << 5) | s;
}

PositionMasks bitMaskFromContentExpanded(const QString &contentExpanded)
{
    PositionMasks masks;
    // Positions count letters from the end of the text, and other characters take none. In "h v s"
    // the s gets bit 0, v bit 1 and h bit 2, so the masks are 1, 2 and 4 and the total is 7.
    int position = 0;
    for (qsizetype i = contentExpanded.size() - 1; i >= 0; --i) {
        const QChar c = contentExpanded.at(i);
        quint64 *mask = nullptr;
        if (c == u'h')
            mask = &masks.horizontal;
        else if (c == u'v')
            mask = &masks.vertical;
        else if (c == u's')
            mask = &masks.square;
        if (!mask)
            continue;
        // Letters past the highest position are left out of the masks; without this test the shift
        // would become undefined from position 64 on.
        if (position <= kMaxMaskPosition)
            *mask |= quint64(1) << position;
        ++position;
    }
    masks.total = masks.horizontal | masks.vertical | masks.square;
    return masks;
}

// Geometry and rounding

LayoutFrameType layoutFrameTypeWithFrame(const QRectF &frame)
{
    const double width = frame.width();
    const double height = frame.height();
    // Also settles a frame with both sides zero; the test below then keeps a zero height out of
    // the division.
    if (width == height)
        return LayoutFrameTypeSquare;
    if (height != 0.0) {
        // Rounding to four decimals lets ratios a hair outside the inclusive limits still count as
        // square: 1.10004 becomes 1.1. A frame of 210 by 200 has ratio 1.05 and is square too.
        const double ratio = truncateValue(width / height, 4);
        if (ratio >= 0.9 && ratio <= 1.1)
            return LayoutFrameTypeSquare;
    }
    if (height > width)
        return LayoutFrameTypeVertical;
    return LayoutFrameTypeHorizontal;
}

// Mirrors the position within the spread and keeps the size: with height 100, a rect at y 10 and
// 30 high moves to y 60. Flipping again leads back to the start.
QRectF verticalFlippedRect(const QRectF &rect, double spreadHeight)
{
    return QRectF(rect.x(), spreadHeight - rect.y() - rect.height(), rect.width(), rect.height());
}

QRectF horizontalFlippedRect(const QRectF &rect, double spreadWidth)
{
    return QRectF(spreadWidth - rect.x() - rect.width(), rect.y(), rect.width(), rect.height());
}

// Position and size are rounded independently, so the far edge may differ from its own rounding: x
// 0.4 and width 10.4 become 0 and 10, though the edge was at 10.8.
QRectF roundFrameComponents(const QRectF &rect)
{
    return QRectF(roundComponent(rect.x()), roundComponent(rect.y()), roundComponent(rect.width()),
                  roundComponent(rect.height()));
}

QRectF roundFrameComponents(const QRectF &rect, double truncationLevel)
{
    // Only the whole part of the level counts; a level beyond any float exponent is the same
    // as "no rounding" and is clamped so that the conversion stays defined.
    qint64 level = 0;
    // A level of 2.9 counts as 2. NaN matches neither branch and leaves 0, which rounds to whole
    // numbers.
    if (std::isfinite(truncationLevel))
        level = qint64(std::clamp(std::trunc(truncationLevel), -1000.0, 1000.0));
    else if (!std::isnan(truncationLevel))
        level = truncationLevel > 0 ? 1000 : -1000;
    return QRectF(truncateValue(rect.x(), level), truncateValue(rect.y(), level),
                  truncateValue(rect.width(), level), truncateValue(rect.height(), level));
}

// Rounds to the nearest step, halves away from zero: 12.3456 at level 2 is scaled to 1234.56,
// rounded to 1235 and returned as 12.35. Scaling and rounding use single precision, so large
// values keep only about seven significant digits.
double truncateValue(double value, qint64 truncationLevel)
{
    const float factor = std::pow(10.0f, static_cast<float>(truncationLevel));
    // Extreme levels drive the power of ten to infinity or zero; the value is then returned
    // unrounded instead of being divided by it.
    if (!std::isfinite(factor) || factor == 0.0f)
        return value;
    float scaled = 0.0f;
    if (!toFloat(value * double(factor), &scaled))
        return value;
    // The product can overflow already in double precision; toFloat() lets that infinity through,
    // so it is caught here.
    if (std::isinf(scaled) && std::isfinite(value))
        return value;
    return double(std::round(scaled)) / double(factor);
}

float decimalTruncating(double value, qint64 level)
{
    float single = 0.0f;
    if (!toFloat(value, &single))
        return value > 0 ? std::numeric_limits<float>::infinity()
                         : -std::numeric_limits<float>::infinity();
    if (!std::isfinite(single) || single == 0.0f)
        return single;
    const int scale = int(std::clamp<qint64>(level, -1000, 1000));
    DecimalForm form = shortestDecimal(single);
    // The last digit already stands at or above the requested place, so there is nothing to cut.
    if (form.exponent >= -scale)
        return single;
    // Number of trailing digits below the requested place. 1.239 is "1239" with exponent -3, so at
    // level 2 one digit goes and "123" stays, read back as 123e-2.
    const std::size_t dropped = std::size_t(-scale - form.exponent);
    std::string kept;
    bool droppedNonZero = false;
    // All digits lie below the requested place: 0.004 at level 2 gives 0, while -0.004 is stepped
    // down to -0.01 by the increment below.
    if (dropped >= form.digits.size()) {
        kept = "0";
        droppedNonZero = true;
    } else {
        kept = form.digits.substr(0, form.digits.size() - dropped);
        droppedNonZero = form.digits.find_first_not_of('0', kept.size()) != std::string::npos;
    }
    if (form.negative && droppedNonZero)
        incrementDigits(kept);
    const std::string text = (form.negative ? "-" : "") + kept + "e" + std::to_string(-scale);
    float result = 0.0f;
    const auto parsed = std::from_chars(text.data(), text.data() + text.size(), result);
    // Reached, for example, by -5 at level -50: stepping down gives -1e50, which no float can
    // hold, so the result is negative infinity.
    if (parsed.ec == std::errc::result_out_of_range) {
        const float huge = std::numeric_limits<float>::infinity();
        result = form.negative ? -huge : 0.0f;
    }
    return result;
}

// Keeps three decimals: 1.23456 becomes 1235 thousandths. The division is in single precision, so
// the double returned is the float nearest to 1.235 and should not be compared with the literal.
double roundUnitsValue(double value)
{
    float scaled = 0.0f;
    if (!toFloat(value * 1000.0, &scaled))
        return value;
    return double(std::round(scaled) / 1000.0f);
}

QSizeF normalizeSize(const QSizeF &size, double normalizingValue)
{
    return QSizeF(size.width() * normalizingValue, size.height() * normalizingValue);
}

// Length units

QString unitSymbolFromUnitType(qint32 unitType)
{
    switch (unitType) {
    case UnitTypeCentimeter:
        return QStringLiteral("cm");
    case UnitTypePoint:
        return QStringLiteral("pt");
    case UnitTypePixel:
        return QStringLiteral("px");
    // Inches and every unknown type share this branch, whereas unitTypeFromUnitSymbol() answers -1
    // for an unknown symbol.
    default:
        return QStringLiteral("in");
    }
}

qint32 unitTypeFromUnitSymbol(const QString &unitSymbol)
{
    // The comparison is case-sensitive, so "CM" is not recognized here; parseStringValue() lowers
    // its text before looking for symbols.
    if (unitSymbol == QLatin1String("in"))
        return UnitTypeInch;
    if (unitSymbol == QLatin1String("cm"))
        return UnitTypeCentimeter;
    if (unitSymbol == QLatin1String("pt"))
        return UnitTypePoint;
    if (unitSymbol == QLatin1String("px"))
        return UnitTypePixel;
    return -1;
}

double convertUnitValue(double value, qint32 from, qint32 to, qint64 dpi)
{
    // The factor is a float, so one inch gives about 2.53999996 cm, not exactly 2.54.
    return value * double(unitFactor(from, to, dpi));
}

QSizeF convertSizeValue(const QSizeF &size, qint32 from, qint32 to, qint64 dpi)
{
    return QSizeF(convertUnitValue(size.width(), from, to, dpi),
                  convertUnitValue(size.height(), from, to, dpi));
}

UnitValue parseStringValue(const QString &stringValue, qint32 defaultUnitType,
                           double defaultUnitsValue)
{
    static const QString kNumberCharacters = QStringLiteral("1234567890.-");
    thread_local const QRegularExpression kUnitSymbols(QStringLiteral("in|cm|pt|px"));

    const QString lower = stringValue.toLower();
    const double number = scanLeadingDouble(lower);

    // Number characters are blanked, not removed, so that letters around a digit do not join into
    // a symbol: "1c2m" holds no "cm".
    QString rest = lower;
    for (QChar &c : rest) {
        if (kNumberCharacters.contains(c))
            c = u' ';
    }
    QString letters = rest;
    letters.remove(u' ');
    qsizetype matches = 0;
    for (auto it = kUnitSymbols.globalMatch(rest); it.hasNext(); it.next())
        ++matches;

    // "12.5 cm" leaves the letters "cm" with one match and gives 12.5 in centimeters. With just
    // two letters and one match, only one symbol can be present, so the order of the loop does not
    // matter.
    if (letters.size() == 2 && matches == 1) {
        for (const char *symbol : {"in", "cm", "pt", "px"}) {
            if (rest.contains(QLatin1String(symbol)))
                return UnitValue{unitTypeFromUnitSymbol(QLatin1String(symbol)), number};
        }
    }

    QString remainder = stringValue;
    remainder.removeIf([](QChar c) { return kNumberCharacters.contains(c); });
    // A text such as "12 inches" has too many letters and takes both defaults. A bare "12" leaves
    // no remainder and counts as 12 points; an empty text gives 0 points.
    if (!remainder.isEmpty() && letters.size() != 2)
        return UnitValue{defaultUnitType, defaultUnitsValue};
    return UnitValue{UnitTypePoint, number};
}

void parseStringValue(const QString &stringValue, qint32 defaultUnitType, double defaultUnitsValue,
                      const UnitValueCompletion &completionBlock)
{
    const UnitValue result = parseStringValue(stringValue, defaultUnitType, defaultUnitsValue);
    if (completionBlock)
        completionBlock(result.unitType, result.value);
}

UnitValue convertValue(double value, qint32 fromUnit, qint32 mainUnitType, qint64 dpi)
{
    // Points stay points whatever the main unit is, so callers must use the returned unit type and
    // not assume mainUnitType. One inch with pixels as main unit at 300 dpi gives 300 pixels.
    if (fromUnit == UnitTypePoint)
        return UnitValue{UnitTypePoint, value};
    switch (mainUnitType) {
    case UnitTypeInch:
        if (fromUnit == UnitTypeCentimeter || fromUnit == UnitTypePixel)
            return UnitValue{UnitTypeInch, convertUnitValue(value, fromUnit, UnitTypeInch, dpi)};
        return UnitValue{UnitTypeInch, value};
    case UnitTypeCentimeter:
        if (fromUnit == UnitTypeInch || fromUnit == UnitTypePixel)
            return UnitValue{UnitTypeCentimeter,
                             convertUnitValue(value, fromUnit, UnitTypeCentimeter, dpi)};
        return UnitValue{UnitTypeCentimeter, value};
    case UnitTypePixel:
        if (fromUnit == UnitTypeInch || fromUnit == UnitTypeCentimeter)
            return UnitValue{UnitTypePixel, convertUnitValue(value, fromUnit, UnitTypePixel, dpi)};
        return UnitValue{UnitTypePixel, value};
    default:
        return UnitValue{mainUnitType, value};
    }
}

void convertValue(double value, qint32 fromUnit, qint32 mainUnitType, qint64 dpi,
                  const UnitValueCompletion &completionBlock)
{
    const UnitValue result = convertValue(value, fromUnit, mainUnitType, dpi);
    if (completionBlock)
        completionBlock(result.unitType, result.value);
}

// Lists and files

bool updateModificationDate(const QDateTime &date, const QString &filePath)
{
    // An empty path or a missing file is answered quietly; the later failures are logged and
    // reported as well.
    if (filePath.isEmpty() || !QFileInfo::exists(filePath))
        return false;
    QString failure;
    if (!date.isValid()) {
        failure = QStringLiteral("invalid date");
    } else {
        const qint64 msecs = date.toMSecsSinceEpoch();
        struct timespec times[2];
        // UTIME_OMIT leaves the access time as it is, so only the modification time changes.
        times[0].tv_sec = 0;
        times[0].tv_nsec = UTIME_OMIT;
        times[1].tv_sec = time_t(msecs / 1000);
        times[1].tv_nsec = long((msecs % 1000) * 1000000);
        // Division and remainder round toward zero, so dates before 1970 can give negative
        // nanoseconds, which the call does not accept. -1500 ms first gives -1 s and -500000000
        // ns, then -2 s and 500000000 ns.
        if (times[1].tv_nsec < 0) {
            times[1].tv_sec -= 1;
            times[1].tv_nsec += 1000000000;
        }
        const QByteArray path = QFile::encodeName(filePath);
        // With flags 0 a symbolic link is followed, so the time of its target is set.
        if (::utimensat(AT_FDCWD, path.constData(), times, 0) != 0)
            failure = qt_error_string(errno);
    }
    if (failure.isEmpty())
        return true;
    const QString text =
        QStringLiteral("Application could not set last modification data for file: %1 \nerror: %2")
            .arg(filePath, failure);
    FV_LOG(text);
    FV_REPORT(QStringLiteral("error"), text);
    return false;
}

void sortFileNamesAsFileManager(QStringList &names)
{
    // The C locale has no collation of its own, so digits would not compare by value there.
    QLocale locale;
    if (locale.language() == QLocale::C)
        locale = QLocale(QLocale::English);
    QCollator collator(locale);
    collator.setNumericMode(true);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // Numeric mode puts "page2" before "page10". Names the collator holds equal, such as two that
    // differ only in case, keep their incoming order because the sort is stable.
    std::stable_sort(names.begin(), names.end(), [&collator](const QString &a, const QString &b) {
        return collator.compare(a, b) < 0;
    });
}

} // namespace Utilities
