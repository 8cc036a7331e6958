/*
 * Gives access to an image record's cached pictures and metadata, and converts the record to and
 * from its archive and XML forms. Pictures and metadata are read from their files on first request
 * and then kept in the record, which is why many getters are not const. File paths are derived
 * from the resource folder, identifier, name and original path, so these must be set before
 * anything is read. The archive and XML forms carry different sets of fields, and each pair of
 * writer and reader must agree on its key or element names.
 */
#include "ImageResource.h"

#include "EXIFImporter.h"
#include "ImageVersionLoader.h"
#include "XMLElement.h"

#include <foundation/Utilities.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QRegularExpression>

#include <cmath>

namespace {

QVariant textVariant(const QString &text)
{
    // A text that was never set is archived as no value, an empty one as a text. textFromVariant()
    // restores the same difference.
    return text.isNull() ? QVariant() : QVariant(text);
}

QVariant dateVariant(const QDateTime &date)
{
    return date.isValid() ? QVariant(date) : QVariant();
}

/// A stored empty text stays an empty text (a category of its own), none stays none.
QString textFromVariant(const QVariant &value)
{
    if (value.typeId() != QMetaType::QString)
        return {};
    const QString text = value.toString();
    // The literal is empty but not null, and asXMLString() relies on that difference to decide
    // whether an element is written.
    return text.isNull() ? QStringLiteral("") : text;
}

/// The leading decimal integer of a text, 0 when there is none.
qint64 leadingInteger(const QString &text)
{
    static const QRegularExpression integer(QStringLiteral("^\\s*[+-]?\\d+"));
    const QRegularExpressionMatch match = integer.match(text);
    // "12abc" gives 12 and "-1" gives -1; a number too large for 64 bits gives 0.
    return match.hasMatch() ? match.captured(0).trimmed().toLongLong() : 0;
}

} // namespace

ImageResource::ImageResource() = default;
ImageResource::~ImageResource() = default;

ArchiveClassList ImageResource::archiveClasses()
{
    // Ties the class name stored in the archive to the function that rebuilds the record;
    // fromArchivedData() hands this list to the unarchiver.
    return {{QString::fromLatin1(kArchiveClassName), &ImageResource::decodeFromArchive}};
}

QString ImageResource::resourcesPath() const
{
    if (m_pathToResourceFolder.isEmpty())
        return {};
    // Works on the text alone: "/p/resources/ID" gives "/p/resources", but with a slash at the end
    // it would give "/p/resources/ID".
    return QFileInfo(m_pathToResourceFolder).path();
}

QString ImageResource::getThumbnailImageExtension()
{
    // The suffix is looked at again only once the remembered value is empty; replaceWithFile()
    // empties it after changing the path.
    if (!m_thumbnailImageExtantion.isEmpty())
        return m_thumbnailImageExtantion;
    // Lower case first, so "A.PSD" counts as PSD. An original without a suffix ends up with "jpg".
    const QString extension = QFileInfo(m_pathToOriginalFile).suffix().toLower();
    m_thumbnailImageExtantion =
        extension == QLatin1String("png") || extension == QLatin1String("psd")
            ? QStringLiteral("png")
            : QStringLiteral("jpg");
    return m_thumbnailImageExtantion;
}

QString ImageResource::pathToVersion(ImageVersion version)
{
    return m_pathToResourceFolder + QLatin1Char('/')
           + ImageVersionBuilder::versionFileName(m_uuid, version, getThumbnailImageExtension());
}

QString ImageResource::pathToSmallImage()
{
    return pathToVersion(ImageVersion::Small);
}

QString ImageResource::pathToMiddleImage()
{
    return pathToVersion(ImageVersion::Middle);
}

QString ImageResource::pathToBigImage()
{
    return pathToVersion(ImageVersion::Big);
}

QImage ImageResource::readVersion(ImageVersion version)
{
    return ImageVersionLoader::readVersionFile(pathToVersion(version));
}

bool ImageResource::hasLoadedVersions() const
{
    return !m_smallImage.isNull() || !m_middleImage.isNull() || !m_bigImage.isNull();
}

bool ImageResource::hasVersionFile(ImageVersion version)
{
    return QFileInfo::exists(pathToVersion(version));
}

void ImageResource::readSmallImage()
{
    // Reads the file even when a picture is already held, unlike smallImage(); the same goes for
    // the two methods below.
    m_smallImage = readVersion(ImageVersion::Small);
}

void ImageResource::readMiddleImage()
{
    m_middleImage = readVersion(ImageVersion::Middle);
}

void ImageResource::readBigImage()
{
    m_bigImage = readVersion(ImageVersion::Big);
}

QImage ImageResource::smallImage()
{
    // A null picture is the sole mark of "not read yet", so a version that yields no picture is
    // tried again at the next call. The middle and big versions work alike.
    if (m_smallImage.isNull())
        readSmallImage();
    return m_smallImage;
}

QImage ImageResource::middleImage()
{
    if (m_middleImage.isNull())
        readMiddleImage();
    return m_middleImage;
}

QImage ImageResource::bigImage()
{
    if (m_bigImage.isNull())
        readBigImage();
    return m_bigImage;
}

QSizeF ImageResource::bigImageSize() const
{
    // A held picture gives its size in units, not pixels: 2000 pixels at a ratio of 2 are 1000
    // units. Otherwise the size is worked out from the original's size, without reading the
    // version's file.
    if (!m_bigImage.isNull())
        return m_bigImage.deviceIndependentSize();
    return QSizeF(ImageVersionBuilder::versionSize(m_originalImageSize, ImageVersion::Big));
}

void ImageResource::dropCachedImages()
{
    // Held pictures don't notice that their files changed. Emptying them makes the getters read
    // the files again, so beginVersionBuild() does this before a rebuild.
    m_smallImage = QImage();
    m_middleImage = QImage();
    m_bigImage = QImage();
}

std::optional<QVariantMap> ImageResource::dictEXIF()
{
    // This first read does more than fill the dictionary: when metadata is found, readEXIFdata()
    // also overwrites the rating, label type, dates and tagged flag. When none is found the
    // dictionary stays empty and the next call looks again.
    if (!m_dictEXIF)
        readEXIFdata();
    return m_dictEXIF;
}

QString ImageResource::pathToExifFile() const
{
    return EXIFImporter::metadataFilePath(resourcesPath(), m_name, m_uuid);
}

QString ImageResource::pathToOlderExifFile() const
{
    return EXIFImporter::olderMetadataFilePath(resourcesPath(), m_name);
}

bool ImageResource::isModified() const
{
    const QFileInfo info(m_pathToOriginalFile);
    // A missing file and an unknown date both count as time 0. A missing file with a known date is
    // therefore normally modified, while a missing file without a date is not.
    const double fileTime =
        info.exists() ? double(info.lastModified().toMSecsSinceEpoch()) / 1000.0 : 0.0;
    const double knownTime = m_dateLastModified.isValid()
                                 ? double(m_dateLastModified.toMSecsSinceEpoch()) / 1000.0
                                 : 0.0;
    // The date read from the metadata has whole seconds, but file times may have fractions: 10.7
    // against 10.0 differs by 0.7 and is no change.
    return std::fabs(fileTime - knownTime) >= 1.0;
}

QString ImageResource::objectHashWithString(const QString &) const
{
    QFile file(m_pathToOriginalFile);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return {};
    QCryptographicHash hash(QCryptographicHash::Md5);
    // A read error midway also gives an empty text rather than the hash of a part. Two unreadable
    // files thus return equal texts, so a caller must check for empty before comparing.
    if (!hash.addData(&file))
        return {};
    return QString::fromLatin1(hash.result().toHex());
}

QSizeF ImageResource::sizeOfImageWithPath(const QString &path)
{
    return ImageVersionBuilder::sizeOfImageWithPath(path);
}

void ImageResource::encodeWithCoder(KeyedArchiver &coder) const
{
    // The key names are the archive's format and must match decodeFromArchive() letter for letter,
    // "oiginal_extension" included. A renamed key would leave that value unread in existing
    // archives.
    coder.encodeVariant(QStringLiteral("uuid"), textVariant(m_uuid));
    coder.encodeVariant(QStringLiteral("name"), textVariant(m_name));
    coder.encodeVariant(QStringLiteral("oiginal_extension"), textVariant(m_originalExtension));
    coder.encodeBool(QStringLiteral("is_landscape"), m_isLandscape);
    coder.encodeBool(QStringLiteral("is_square"), m_isSquare);
    coder.encodeVariant(QStringLiteral("path_to_original_file"), textVariant(m_pathToOriginalFile));
    coder.encodeVariant(QStringLiteral("category_name"), textVariant(m_categoryName));
    coder.encodeInt32(QStringLiteral("label_color_type"), qint32(m_labelColorType));
    coder.encodeVariant(QStringLiteral("date_created"), dateVariant(m_dateCreated));
    coder.encodeVariant(QStringLiteral("date_last_modified"), dateVariant(m_dateLastModified));
    coder.encodeInt64(QStringLiteral("rating"), m_rating);
    coder.encodeVariant(QStringLiteral("path_to_resource"), textVariant(m_pathToResourceFolder));
    // Metadata that was never read is stored as no value, so the decoded record still reads it
    // from its file on demand.
    coder.encodeVariant(QStringLiteral("dict_exif"),
                        m_dictEXIF ? QVariant(*m_dictEXIF) : QVariant());
    QVariantList faces;
    for (const QString &face : m_faceFrames)
        faces.append(face);
    coder.encodeVariant(QStringLiteral("faceFrames"), faces);
    coder.encodeBool(QStringLiteral("no_colour_profile"), m_withoutColorProfile);
    // Cut toward zero.
    coder.encodeInt64(QStringLiteral("original_image_width"), qint64(m_originalImageSize.width()));
    coder.encodeInt64(QStringLiteral("original_image_height"),
                      qint64(m_originalImageSize.height()));
    coder.encodeBool(QStringLiteral("replaced_image"), m_isReplacedImage);
}

ArchivablePtr ImageResource::decodeFromArchive(KeyedUnarchiver &decoder)
{
    // Fields that have no key here, such as the missing and loading flags, keep their defaults
    // from the class.
    auto image = std::make_shared<ImageResource>();
    image->m_uuid = textFromVariant(decoder.decodeVariant(QStringLiteral("uuid")));
    image->m_name = textFromVariant(decoder.decodeVariant(QStringLiteral("name")));
    image->m_originalExtension =
        textFromVariant(decoder.decodeVariant(QStringLiteral("oiginal_extension")));
    image->m_isLandscape = decoder.decodeBool(QStringLiteral("is_landscape"));
    image->m_isSquare = decoder.decodeBool(QStringLiteral("is_square"));
    image->m_pathToOriginalFile =
        textFromVariant(decoder.decodeVariant(QStringLiteral("path_to_original_file")));
    image->m_categoryName = textFromVariant(decoder.decodeVariant(QStringLiteral("category_name")));
    image->m_labelColorType = decoder.decodeInt32(QStringLiteral("label_color_type"));
    image->m_dateCreated = decoder.decodeVariant(QStringLiteral("date_created")).toDateTime();
    image->m_dateLastModified =
        decoder.decodeVariant(QStringLiteral("date_last_modified")).toDateTime();
    image->m_rating = decoder.decodeInt64(QStringLiteral("rating"));
    image->m_pathToResourceFolder =
        textFromVariant(decoder.decodeVariant(QStringLiteral("path_to_resource")));
    const QVariant exif = decoder.decodeVariant(QStringLiteral("dict_exif"));
    // Without the type test, toMap() would turn an absent value into an empty dictionary. That
    // would count as already read, and dictEXIF() would never look at the file.
    if (exif.typeId() == QMetaType::QVariantMap)
        image->m_dictEXIF = exif.toMap();
    for (const QVariant &face : decoder.decodeVariant(QStringLiteral("faceFrames")).toList()) {
        if (face.typeId() == QMetaType::QString)
            image->m_faceFrames.append(face.toString());
    }
    image->m_withoutColorProfile = decoder.decodeBool(QStringLiteral("no_colour_profile"));
    // An archive without this key gives true, the same as the member's default.
    image->m_isReplacedImage = !decoder.containsValue(QStringLiteral("replaced_image"))
                               || decoder.decodeBool(QStringLiteral("replaced_image"));
    // Both sides are needed for a size. If either is missing, the original is measured instead, so
    // decoding may access the disk, and the original's path must be decoded before this point.
    if (decoder.containsValue(QStringLiteral("original_image_width"))
        && decoder.containsValue(QStringLiteral("original_image_height")))
        image->m_originalImageSize =
            QSizeF(double(decoder.decodeInt64(QStringLiteral("original_image_width"))),
                   double(decoder.decodeInt64(QStringLiteral("original_image_height"))));
    else
        image->m_originalImageSize = sizeOfImageWithPath(image->m_pathToOriginalFile);
    return image;
}

QByteArray ImageResource::archivedData() const
{
    return KeyedArchiver::archivedData(*this);
}

std::shared_ptr<ImageResource> ImageResource::fromArchivedData(const QByteArray &data,
                                                               FVError *error)
{
    // Null when unarchiving yields no object or one of another class, so the caller has to test
    // the result.
    return std::dynamic_pointer_cast<ImageResource>(
        KeyedUnarchiver::unarchivedObject(data, archiveClasses(), error));
}

QString ImageResource::asXMLString() const
{
    QString xml = QStringLiteral("<image>\n");
    // Null texts are left out, while an empty but set text still gets its element. Numbers and
    // flags below are written in any case.
    if (!m_uuid.isNull())
        xml += XMLText::element(QStringLiteral("uuid"), m_uuid) + QLatin1Char('\n');
    if (!m_pathToOriginalFile.isNull())
        xml += XMLText::element(QStringLiteral("path_to_original_file"), m_pathToOriginalFile)
               + QLatin1Char('\n');
    if (!m_categoryName.isNull())
        xml +=
            XMLText::element(QStringLiteral("category_name"), m_categoryName) + QLatin1Char('\n');
    xml += XMLText::element(QStringLiteral("label_color"), QString::number(m_labelColorType))
           + QLatin1Char('\n');
    xml +=
        XMLText::element(QStringLiteral("rating"), QString::number(m_rating)) + QLatin1Char('\n');
    xml += XMLText::element(QStringLiteral("landscape"),
                            m_isLandscape ? QStringLiteral("1") : QStringLiteral("0"))
           + QLatin1Char('\n');
    xml += XMLText::element(QStringLiteral("square"),
                            m_isSquare ? QStringLiteral("1") : QStringLiteral("0"))
           + QLatin1Char('\n');
    xml += QStringLiteral("<face_frames>\n");
    for (const QString &face : m_faceFrames)
        xml += XMLText::element(QStringLiteral("face_frame"), face) + QLatin1Char('\n');
    xml += QStringLiteral("</face_frames>\n</image>\n");
    return xml;
}

void ImageResource::fromXMLElement(const XMLElement &element)
{
    // Fields without an element keep their present values and unknown elements are skipped. If an
    // element occurs twice, the later one wins.
    for (const XMLElement &child : element.children) {
        if (child.name == QLatin1String("uuid")) {
            m_uuid = child.text;
        } else if (child.name == QLatin1String("path_to_original_file")) {
            m_pathToOriginalFile = child.text;
            // The XML has no element for the name, so it is taken from the path: "/a/trip.one.jpg"
            // gives "trip.one".
            m_name = QFileInfo(child.text).completeBaseName();
        } else if (child.name == QLatin1String("category_name")) {
            m_categoryName = child.text;
        } else if (child.name == QLatin1String("rating")) {
            m_rating = leadingInteger(child.text);
        } else if (child.name == QLatin1String("label_color")) {
            m_labelColorType = leadingInteger(child.text);
        } else if (child.name == QLatin1String("landscape")) {
            // Flags are read as numbers: "1" is true, while "true" has no leading digits, reads as
            // 0 and is false.
            m_isLandscape = leadingInteger(child.text) != 0;
        } else if (child.name == QLatin1String("square")) {
            m_isSquare = leadingInteger(child.text) != 0;
        } else if (child.name == QLatin1String("face_frames")) {
            // The list replaces the present frames; without clearing, reading into a filled record
            // would append to them.
            m_faceFrames.clear();
            for (const XMLElement &face : child.children)
                m_faceFrames.append(face.text);
        }
    }
}
