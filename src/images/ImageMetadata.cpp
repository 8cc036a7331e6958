/*
 * Turns the loosely typed values of an image's metadata dictionary into the typed fields of the
 * image record. fieldsFromExif() looks up the keys and hands their values to the converters above
 * it, which share no state and can be called in any order. Unusable input gives 0, false or an
 * invalid date instead of an error, so a damaged entry spoils its own field and leaves the others
 * intact.
 */
#include "ImageMetadata.h"

#include "ImageLabel.h"

#include <QRegularExpression>
#include <QTimeZone>

#include <cmath>
#include <limits>

namespace {

/// The leading decimal number of a text, 0 when it has none (the platform's number reading).
double leadingNumber(const QString &text)
{
    // Anchored at the start only, so trailing text is ignored: "4 stars" gives 4, "stars 4" gives
    // 0.
    static const QRegularExpression number(
        QStringLiteral("^\\s*[+-]?(\\d+(\\.\\d*)?|\\.\\d+)([eE][+-]?\\d+)?"));
    const QRegularExpressionMatch match = number.match(text);
    return match.hasMatch() ? match.captured(0).trimmed().toDouble() : 0.0;
}

/// Numbers as the metadata's JSON gives them (a boolean counts as one).
bool isNumber(const QVariant &value)
{
    const int type = value.typeId();
    return type == QMetaType::LongLong || type == QMetaType::ULongLong || type == QMetaType::Double
           || type == QMetaType::Bool || type == QMetaType::Int;
}

} // namespace

namespace ImageMetadata {

qint64 ratingFromValue(const QVariant &value)
{
    double rating = 0.0;
    if (value.typeId() == QMetaType::QString)
        rating = leadingNumber(value.toString());
    else if (isNumber(value))
        rating = value.toDouble();
    // A text such as "1e999" overflows to infinity, which has no integer value; it counts as no
    // rating.
    if (!std::isfinite(rating))
        return 0;
    // 4.9 becomes 4 and -0.5 becomes 0.
    rating = std::trunc(rating);
    if (rating > 5.0)
        return 5;
    // Converting a double outside the range of qint64 is undefined, so very low values stop at the
    // minimum. The upper end needs no such test after the cap at 5.
    if (rating < double(std::numeric_limits<qint64>::min()))
        return std::numeric_limits<qint64>::min();
    return qint64(rating);
}

bool taggedFromValue(const QVariant &value)
{
    if (value.typeId() == QMetaType::QString)
        return value.toString() == QLatin1String("Yes");
    if (isNumber(value))
        return value.toDouble() != 0.0;
    return false;
}

qint64 labelTypeFromValue(const QVariant &value)
{
    if (value.typeId() != QMetaType::QString)
        return 0;
    return ImageLabel::standardTypeFromLabelName(value.toString());
}

bool lacksColourProfile(const QVariantMap &exif)
{
    const QVariant description = exif.value(QStringLiteral("ProfileDescription"));
    return !description.isValid() || description.isNull() || description.toString().isEmpty();
}

QDateTime dateFromExifText(const QString &text, bool withZone)
{
    QString spaced = text;
    // "2024:01:02 03:04:05+02:00" becomes "2024:01:02 03:04:05 +02:00". The zoned pattern takes
    // one or more blanks before the sign, so a text that already had one still matches.
    spaced.replace(QLatin1Char('+'), QStringLiteral(" +"));
    spaced.replace(QLatin1Char('-'), QStringLiteral(" -"));
    static const QRegularExpression local(
        QStringLiteral("^(\\d{4}):(\\d{2}):(\\d{2}) (\\d{2}):(\\d{2}):(\\d{2})$"));
    static const QRegularExpression zoned(QStringLiteral(
        "^(\\d{4}):(\\d{2}):(\\d{2}) (\\d{2}):(\\d{2}):(\\d{2}) +([+-])(\\d{2}):?(\\d{2})$"));
    const QRegularExpressionMatch match = (withZone ? zoned : local).match(spaced);
    if (!match.hasMatch())
        return {};
    const QDate date(match.captured(1).toInt(), match.captured(2).toInt(),
                     match.captured(3).toInt());
    const QTime time(match.captured(4).toInt(), match.captured(5).toInt(),
                     match.captured(6).toInt());
    // The patterns check digits, not the calendar: "2023:02:30 10:00:00" matches but is no date.
    if (!date.isValid() || !time.isValid())
        return {};
    if (!withZone)
        return QDateTime(date, time, Qt::LocalTime);
    const int hours = match.captured(8).toInt();
    const int minutes = match.captured(9).toInt();
    if (hours > 23 || minutes > 59)
        return {};
    // The sign applies to hours and minutes together: "-03:30" gives -(3 * 3600 + 30 * 60) =
    // -12600 seconds.
    const int sign = match.captured(7) == QLatin1String("-") ? -1 : 1;
    return QDateTime(date, time, Qt::OffsetFromUTC, sign * (hours * 3600 + minutes * 60));
}

ImageMetadataFields fieldsFromExif(const QVariantMap &exif)
{
    ImageMetadataFields fields;
    fields.labelColorType = labelTypeFromValue(exif.value(QStringLiteral("Label")));
    fields.rating = ratingFromValue(exif.value(QStringLiteral("Rating")));
    // A missing key gives an empty text, which matches neither pattern and so leaves the date
    // invalid.
    fields.dateCreated =
        dateFromExifText(exif.value(QStringLiteral("DateTimeOriginal")).toString(), false);
    fields.dateLastModified =
        dateFromExifText(exif.value(QStringLiteral("FileModifyDate")).toString(), true);
    fields.tagged = taggedFromValue(exif.value(QStringLiteral("Tagged")));
    fields.withoutColorProfile = lacksColourProfile(exif);
    return fields;
}

} // namespace ImageMetadata
