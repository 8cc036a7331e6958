#include "ImageResource.h"

#include "ColorProfiles.h"
#include "EXIFImporter.h"
#include "ImageMetadata.h"

#include <foundation/FVJSON.h>
#include <foundation/FreeSpaceWriting.h>
#include <foundation/Utilities+SystemQueries.h>
#include <librarydb/DBLibraryWrapper.h>
#include <platform/Dispatch.h>
#include <platform/Log.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageReader>
#include <QScreen>

namespace {

/// Pixels per unit of the main display; 1 without one (headless).
double mainDisplayScale()
{
    if (!Dispatch::isMainThread() || !qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return 1.0;
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? std::max(1.0, screen->devicePixelRatio()) : 1.0;
}

} // namespace

ImageVersionJob ImageResource::versionJob()
{
    ImageVersionJob job;
    job.originalPath = m_pathToOriginalFile;
    job.originalExtension = m_originalExtension;
    job.uuid = m_uuid;
    job.resourceFolder = m_pathToResourceFolder;
    job.versionExtension = getThumbnailImageExtension();
    job.colorProfileToAssign = m_colorProfileToAssign;
    job.lookForPSDProfile =
        m_colorProfileToAssign.isEmpty()
        && QFileInfo(m_pathToOriginalFile).suffix().toLower() == QLatin1String("psd");
    job.backingScale = mainDisplayScale();
    job.hasSafeFileNames = DBLibraryWrapper::isSinglePathComponent(m_uuid);
    return job;
}

void ImageResource::beginVersionBuild()
{
    m_loadingInProcess = true;
    m_isMissing = true;
    if (QFileInfo::exists(m_pathToOriginalFile)) {
        dropCachedImages();
        checkIfImageHasColourProfile();
    }
}

qint32 ImageResource::applyVersionResult(const ImageVersionResult &result)
{
    m_loadingInProcess = false;
    if (!result.colorProfileToAssign.isEmpty() && m_colorProfileToAssign.isEmpty())
        m_colorProfileToAssign = result.colorProfileToAssign;
    if (!result.decoded)
        return result.code;
    const QSizeF size = result.originalSize;
    m_isLandscape = size.width() >= size.height();
    m_isSquare = size.width() == size.height();
    m_originalImageSize = size;
    if (result.faceFrames)
        m_faceFrames = *result.faceFrames;
    m_isMissing = false;
    return result.code;
}

qint32 ImageResource::createResources()
{
    beginVersionBuild();
    return applyVersionResult(ImageVersionBuilder::build(versionJob()));
}

bool ImageResource::checkResources()
{
    return QFileInfo::exists(pathToSmallImage()) && QFileInfo::exists(pathToMiddleImage())
           && QFileInfo::exists(pathToBigImage());
}

bool ImageResource::clearResources()
{
    return clearResourceFolder(m_uuid, m_pathToResourceFolder);
}

bool ImageResource::clearResourceFolder(const QString &uuid, const QString &path)
{
    if (path.isEmpty())
        return true;
    const QFileInfo folder(path);
    // The folder path comes from project files: only a folder named by the image's own
    // identifier is ever removed.
    if (!DBLibraryWrapper::isSinglePathComponent(uuid) || folder.fileName() != uuid) {
        FV_LOG(QStringLiteral("Refused to remove a resource folder not named by its image: %1")
                   .arg(path));
        return false;
    }
    if (!folder.exists() && !folder.isSymLink())
        return true;
    // A link is removed as a link: nothing outside the cache is ever deleted through it.
    if (folder.isSymLink() || !folder.isDir())
        return QFile::remove(path);
    return QDir(path).removeRecursively();
}

void ImageResource::reloadResources()
{
    if (clearResources())
        createResources();
}

void ImageResource::refresh()
{
    m_originalImageSize = sizeOfImageWithPath(m_pathToOriginalFile);
}

void ImageResource::replaceWithFile(const QString &path)
{
    m_isReplacedImage = false;
    addedReloadKeyToExifDictionary(false);
    const QFileInfo info(path);
    m_pathToOriginalFile = path;
    m_originalExtension = info.suffix();
    m_name = info.completeBaseName();
    checkIfImageHasColourProfile();
    m_thumbnailImageExtantion.clear();
    if (!info.exists())
        dropCachedImages();
}

void ImageResource::detectFaces()
{
    // The version that keeps the face evaluation's figures, in the big version's units.
    if (const std::optional<QStringList> faces =
            ImageVersionBuilder::detectFacesInVersion(versionJob(), m_originalImageSize))
        m_faceFrames = *faces;
}

void ImageResource::readEXIFdata()
{
    m_dictEXIF = readExifDictionaryFromFile();
    if (!m_dictEXIF) {
        m_replacedMarker = ReplacedMarker::Unknown;
        return;
    }
    m_replacedMarker = m_dictEXIF->contains(QStringLiteral("replaced_image"))
                           ? ReplacedMarker::Present
                           : ReplacedMarker::Absent;
    const ImageMetadataFields fields = ImageMetadata::fieldsFromExif(*m_dictEXIF);
    m_labelColorType = fields.labelColorType;
    m_rating = fields.rating;
    m_dateCreated = fields.dateCreated;
    m_dateLastModified = fields.dateLastModified;
    m_tagged = fields.tagged;
    checkIfImageHasColourProfile();
}

void ImageResource::checkIfImageHasColourProfile()
{
    if (!m_dictEXIF)
        readEXIFdata();
    m_withoutColorProfile = !m_dictEXIF || ImageMetadata::lacksColourProfile(*m_dictEXIF);
}

void ImageResource::fixPSDColorProfile()
{
    if (!m_colorProfileToAssign.isEmpty()
        || QFileInfo(m_pathToOriginalFile).suffix().toLower() != QLatin1String("psd"))
        return;
    if (ImageVersionBuilder::sizeOfImageWithPath(m_pathToOriginalFile).isEmpty())
        return;
    if (!ImageVersionBuilder::embeddedColorProfile(m_pathToOriginalFile).isEmpty())
        return;
    const QByteArray extracted = EXIFImporter::extractColorProfile(m_pathToOriginalFile);
    if (ColorProfiles::profileSpace(extracted) != ColorProfiles::ProfileSpace::Invalid)
        m_colorProfileToAssign = extracted;
}

bool ImageResource::hasSafeFileNames() const
{
    // Identifiers come from project files: each must stay one path component, so that no file
    // outside the project's cache is ever read, written or removed through them. The metadata
    // file makes a name of its own from the image's (EXIFImporter::metadataFilePath).
    return !resourcesPath().isEmpty() && DBLibraryWrapper::isSinglePathComponent(m_uuid);
}

bool ImageResource::hasSafeOlderExifFileName() const
{
    // The older metadata file is named by the image's name alone.
    return hasSafeFileNames() && DBLibraryWrapper::isSinglePathComponent(m_name);
}

std::optional<QVariantMap> ImageResource::readExifDictionaryFromFile() const
{
    if (!hasSafeFileNames())
        return std::nullopt;
    const QString current = pathToExifFile();
    if (QFileInfo(current).isFile())
        return EXIFImporter::exifAsDictionaryFromJSONFile(current);
    const QString older = pathToOlderExifFile();
    if (hasSafeOlderExifFileName() && QFileInfo(older).isFile())
        return EXIFImporter::exifAsDictionaryFromJSONFile(older);
    return std::nullopt;
}

bool ImageResource::writeExifDictionary(const QVariantMap &exif) const
{
    if (!hasSafeFileNames())
        return false;
    const std::optional<QByteArray> data = FVJSON::JSONDataRepresentation(QVariantList{exif});
    if (!data)
        return false;
    return writeToFileIfEnoughFreeDiskSpace(*data, pathToExifFile(), true);
}

void ImageResource::addedReloadKeyToExifDictionary(bool replaced)
{
    std::optional<QVariantMap> exif = readExifDictionaryFromFile();
    if (!exif)
        return;
    exif->insert(QStringLiteral("replaced_image"), replaced);
    // A failed write may have left either file: the next save looks again.
    m_replacedMarker = ReplacedMarker::Unknown;
    if (writeExifDictionary(*exif)) {
        m_replacedMarker = ReplacedMarker::Present;
        removeOldExifFile();
    }
}

void ImageResource::removeReloadKeyFromExifDictionary()
{
    // Every save asks this of every image: a file known to lack the marker is not even read,
    // and one that lacks it is never written again, so its bytes and time stay as they are.
    // Only this class writes the marker, so what it last saw of the file still holds.
    if (m_replacedMarker == ReplacedMarker::Absent)
        return;
    std::optional<QVariantMap> exif = readExifDictionaryFromFile();
    if (!exif) {
        m_replacedMarker = ReplacedMarker::Unknown;
        return;
    }
    if (exif->remove(QStringLiteral("replaced_image")) == 0 || writeExifDictionary(*exif))
        m_replacedMarker = ReplacedMarker::Absent;
}

bool ImageResource::readReplacedKeyFromEXIF() const
{
    const std::optional<QVariantMap> exif = readExifDictionaryFromFile();
    if (!exif || !exif->contains(QStringLiteral("replaced_image")))
        return true;
    return exif->value(QStringLiteral("replaced_image")).toBool();
}

bool ImageResource::replacedKeyOfReadEXIF() const
{
    if (!m_dictEXIF || !m_dictEXIF->contains(QStringLiteral("replaced_image")))
        return true;
    return m_dictEXIF->value(QStringLiteral("replaced_image")).toBool();
}

void ImageResource::removeOldExifFile() const
{
    if (!hasSafeOlderExifFileName())
        return;
    const QString older = pathToOlderExifFile();
    if (QFileInfo(older).isFile())
        QFile::remove(older);
}
