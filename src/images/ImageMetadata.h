#pragma once
#include <QDateTime>
#include <QString>
#include <QVariant>
#include <QVariantMap>

/// What the image record takes from the metadata dictionary ExifTool wrote.
struct ImageMetadataFields
{
    qint64 labelColorType = 0;
    qint64 rating = 0;
    QDateTime dateCreated;      ///< invalid: no date
    QDateTime dateLastModified; ///< invalid: no date
    bool tagged = false;
    bool withoutColorProfile = true;
};

namespace ImageMetadata {

ImageMetadataFields fieldsFromExif(const QVariantMap &exif);

/// "Rating" as text or number, cut toward zero, at most 5 (no lower bound); 0 when missing.
qint64 ratingFromValue(const QVariant &value);
/// "Tagged": the exact text "Yes", or a non-zero number.
bool taggedFromValue(const QVariant &value);
/// "Label": the label type of a text; 0 for anything else.
qint64 labelTypeFromValue(const QVariant &value);
/// True when "ProfileDescription" is missing or empty.
bool lacksColourProfile(const QVariantMap &exif);

/// ExifTool's "yyyy:MM:dd HH:mm:ss" in the local time zone, or with `withZone` followed by a
/// zone such as "+02:00"; every "+" and "-" is put behind a blank first. Invalid when the text
/// does not have that form.
QDateTime dateFromExifText(const QString &text, bool withZone);

} // namespace ImageMetadata
