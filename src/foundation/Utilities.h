#pragma once
#include <QDateTime>
#include <QList>
#include <QMap>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QVariantMap>

#include <functional>

/// Stateless shared functions: identifiers, digests, frames codes and masks, frame types,
/// roundings, length units, list difference and file dates. Every function is pure or touches
/// the file system only, and may run on any thread. Other topics of the same family (alerts,
/// system queries, colours) extend this namespace in headers of their own.
namespace Utilities {

/// Length unit stored in projects and settings (a signed 32-bit value; other numbers occur in
/// stored data and are handled by each function as documented).
enum UnitType : qint32 {
    UnitTypeInch = 0,
    UnitTypeCentimeter = 1,
    UnitTypePoint = 2,
    UnitTypePixel = 3,
};

/// Frame type of a rectangle: 0 h, 1 v, 2 s.
enum LayoutFrameType : qint32 {
    LayoutFrameTypeHorizontal = 0,
    LayoutFrameTypeVertical = 1,
    LayoutFrameTypeSquare = 2,
};

/// The four position masks of an expanded contents string. Bit p is the frame p places from
/// the end; positions above 62 are not represented, so every mask fits a signed 64-bit column.
struct PositionMasks
{
    quint64 horizontal = 0;
    quint64 vertical = 0;
    quint64 square = 0;
    quint64 total = 0;

    /// "horizontal_mask", "vertical_mask", "square_mask", "total_mask" -> quint64 values.
    QVariantMap toVariantMap() const;
    friend bool operator==(const PositionMasks &, const PositionMasks &) = default;
};

inline constexpr const char *kHorizontalMaskKey = "horizontal_mask";
inline constexpr const char *kVerticalMaskKey = "vertical_mask";
inline constexpr const char *kSquareMaskKey = "square_mask";
inline constexpr const char *kTotalMaskKey = "total_mask";

/// A length with its unit, as the typed-length parser and the main-unit conversion report it.
struct UnitValue
{
    qint32 unitType = UnitTypePoint;
    double value = 0.0;
    friend bool operator==(const UnitValue &, const UnitValue &) = default;
};

using UnitValueCompletion = std::function<void(qint32 unitType, double value)>;

// Identifiers, random strings, digests

/// Random version-4 UUID, 36 characters, upper-case hexadecimal in groups 8-4-4-4-12.
QString generateStringUUID();
/// `length` characters from [a-zA-Z0-9], each from a cryptographic random number; empty for
/// a length of 0 or less.
QString randomStringWithLength(qint32 length);
/// The minimum's worth of characters followed by 1 + r mod (maximum - minimum) more.
/// maxLenght must be greater than minLength (assertion otherwise).
QString randomStringWithMinLength(qint32 minLength, qint32 maxLenght);
/// MD5 of the UTF-8 bytes up to the first NUL, 32 lower-case hex digits. Null text = empty.
QString stringMD5HashWithString(const QString &string);
/// MD5 of the bytes, 32 lower-case hex digits.
QString stringMD5HashWithData(const QByteArray &data);
/// SHA-1 of the whole UTF-8 encoding, 40 lower-case hex digits.
QString stringSHA1HashWithString(const QString &string);

// Frames codes

/// Letter code ('v h h') -> frames code ('1v2h').
QString layoutNameFromNotFormattedCode(const QString &notFormattedCode);
/// Frames code or counted name -> letter ("v", "s", "h") -> total count. A letter that does
/// not end any piece has no entry; a piece without a leading number counts 0.
QMap<QString, qint64> layoutNameComponentsFromFormattedCode(const QString &formattedCode);
/// Sum of the leading numbers of every piece of a frames code or counted name.
qint64 framesCountFromTemplateName(const QString &templateName);
/// Frames code ('1v2h') -> long contents string ('v h h ').
QString longStringNameFromContent(const QString &content);
/// Any string of frame letters -> counted name ('2h1v'); order h, v, s, zero counts left out.
QString nameFromLongContentsString(const QString &longContentsString);
/// Any string of frame letters -> (h << 10) | (v << 5) | s. Counts are capped at 31 so that
/// a field never spills into its neighbour.
quint64 templateCodeByString(const QString &string);
/// Expanded contents -> the four position masks (blanks and '*' take no position).
PositionMasks bitMaskFromContentExpanded(const QString &contentExpanded);

// Geometry and rounding

/// Square when w == h or the 4-decimal ratio w / h lies in [0.9, 1.1]; else vertical when
/// h > w, horizontal otherwise (also for NaN sizes).
LayoutFrameType layoutFrameTypeWithFrame(const QRectF &frame);
/// (x, H - y - h, w, h)
QRectF verticalFlippedRect(const QRectF &rect, double spreadHeight);
/// (W - x - w, y, w, h)
QRectF horizontalFlippedRect(const QRectF &rect, double spreadWidth);
/// Each component in single precision rounded to a whole number, halves away from zero.
QRectF roundFrameComponents(const QRectF &rect);
/// Each component through truncateValue() with the whole part of `truncationLevel`.
QRectF roundFrameComponents(const QRectF &rect, double truncationLevel);
/// Rounds (despite the name) to `truncationLevel` decimals with single-precision steps:
/// f = 10^level (float), round(float(value * f)) / f. A value whose scaled form does not fit
/// a float comes back unchanged.
double truncateValue(double value, qint64 truncationLevel);
/// The value in single precision rounded toward negative infinity to `level` decimals, in
/// decimal arithmetic on the float's shortest decimal form.
float decimalTruncating(double value, qint64 level);
/// Rounds to 3 decimals: round(float(value * 1000)) / 1000 in single precision.
double roundUnitsValue(double value);
/// (w * factor, h * factor)
QSizeF normalizeSize(const QSizeF &size, double normalizingValue);

// Length units

/// "in", "cm", "pt", "px" for 0 to 3; "in" for any other number.
QString unitSymbolFromUnitType(qint32 unitType);
/// 0 to 3 for exactly "in", "cm", "pt", "px" (case-sensitive); -1 otherwise.
qint32 unitTypeFromUnitSymbol(const QString &unitSymbol);
/// value * factor, the factor in single precision (the resolution as a float); unknown unit
/// types use the factor 1.
double convertUnitValue(double value, qint32 from, qint32 to, qint64 dpi);
QSizeF convertSizeValue(const QSizeF &size, qint32 from, qint32 to, qint64 dpi);
/// Reads a length typed by the user ('12.5 cm', '3IN', '12'); calls the completion exactly
/// once before returning.
void parseStringValue(const QString &stringValue, qint32 defaultUnitType, double defaultUnitsValue,
                      const UnitValueCompletion &completionBlock);
UnitValue parseStringValue(const QString &stringValue, qint32 defaultUnitType,
                           double defaultUnitsValue);
/// Converts a typed value into the caller's main unit (points are never converted); calls
/// the completion exactly once before returning.
void convertValue(double value, qint32 fromUnit, qint32 mainUnitType, qint64 dpi,
                  const UnitValueCompletion &completionBlock);
UnitValue convertValue(double value, qint32 fromUnit, qint32 mainUnitType, qint64 dpi);

// Lists and files

/// The elements of `array`, in its order and with its repetitions, that equal no element of
/// `thatPersistInArray`.
template <typename T>
QList<T> removeObjectsFromArray(const QList<T> &array, const QList<T> &thatPersistInArray)
{
    if (thatPersistInArray.isEmpty())
        return array;
    QList<T> result;
    result.reserve(array.size());
    for (const T &element : array) {
        if (!thatPersistInArray.contains(element))
            result.append(element);
    }
    return result;
}

/// Sets the modification date of a file or folder; false (silently) when nothing exists at
/// the path, false with a log line and a crash report when the date could not be set.
bool updateModificationDate(const QDateTime &date, const QString &filePath);

/// Sorts file names in the file manager's order: case-insensitive, runs of digits compared by
/// their value ("IMG_2" before "IMG_10"), equal names keeping their order.
void sortFileNamesAsFileManager(QStringList &names);

} // namespace Utilities
