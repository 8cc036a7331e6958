#pragma once
#include "ImageVersionBuilder.h"

#include <foundation/ImageResourceInterface.h>
#include <platform/KeyedArchive.h>

#include <QDateTime>
#include <QImage>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>

#include <optional>

struct XMLElement;

/// One image imported into a project: its original file, what is known about it and where its
/// cached versions and metadata file lie.
///
/// A record belongs to its image set and is used on the thread that owns the set. Work on
/// worker threads goes through copies: `versionJob()` describes the build of the cached
/// versions, `ImageVersionBuilder::build` runs it anywhere, and `applyVersionResult()` brings
/// the outcome back into the record.
class ImageResource final : public Archivable, public ImageResourceInterface
{
public:
    ImageResource();
    ~ImageResource() override;

    static constexpr const char *kArchiveClassName = "ImageResource";
    /// The decoder factory of the record's archive.
    static ArchivablePtr decodeFromArchive(KeyedUnarchiver &decoder);
    static ArchiveClassList archiveClasses();

    // Identity and original
    QString uuid() const override { return m_uuid; }
    void setUuid(const QString &uuid) { m_uuid = uuid; }
    QString name() const { return m_name; }
    void setName(const QString &name) { m_name = name; }
    QString originalExtension() const { return m_originalExtension; }
    void setOriginalExtension(const QString &extension) { m_originalExtension = extension; }
    QString pathToOriginalFile() const override { return m_pathToOriginalFile; }
    void setPathToOriginalFile(const QString &path) { m_pathToOriginalFile = path; }
    QString pathToResourceFolder() const { return m_pathToResourceFolder; }
    void setPathToResourceFolder(const QString &path) { m_pathToResourceFolder = path; }
    /// The project's resources folder: the parent of the resource folder.
    QString resourcesPath() const;

    // What is known of the image
    bool isLandscape() const override { return m_isLandscape; }
    void setIsLandscape(bool landscape) { m_isLandscape = landscape; }
    bool isSquare() const { return m_isSquare; }
    void setIsSquare(bool square) { m_isSquare = square; }
    QSizeF originalImageSize() const { return m_originalImageSize; }
    void setOriginalImageSize(const QSizeF &size) { m_originalImageSize = size; }
    QString categoryName() const { return m_categoryName; }
    void setCategoryName(const QString &name) { m_categoryName = name; }
    qint64 rating() const { return m_rating; }
    void setRating(qint64 rating) { m_rating = rating; }
    bool tagged() const { return m_tagged; }
    void setTagged(bool tagged) { m_tagged = tagged; }
    qint64 labelColorType() const { return m_labelColorType; }
    void setLabelColorType(qint64 type) { m_labelColorType = type; }
    QDateTime dateCreated() const { return m_dateCreated; }
    void setDateCreated(const QDateTime &date) { m_dateCreated = date; }
    QDateTime dateLastModified() const { return m_dateLastModified; }
    void setDateLastModified(const QDateTime &date) { m_dateLastModified = date; }
    QStringList faceFrames() const override { return m_faceFrames; }
    void setFaceFrames(const QStringList &frames) { m_faceFrames = frames; }
    bool withoutColorProfile() const { return m_withoutColorProfile; }
    void setWithoutColorProfile(bool without) { m_withoutColorProfile = without; }
    /// ICC profile attached to the decoded original before its versions are drawn (PSD).
    QByteArray colorProfileToAssign() const { return m_colorProfileToAssign; }
    void setColorProfileToAssign(const QByteArray &profile) { m_colorProfileToAssign = profile; }

    // State
    bool isMissing() const { return m_isMissing; }
    void setIsMissing(bool missing) { m_isMissing = missing; }
    bool loadingInProcess() const { return m_loadingInProcess; }
    void setLoadingInProcess(bool loading) { m_loadingInProcess = loading; }
    bool isReplacedImage() const { return m_isReplacedImage; }
    void setIsReplacedImage(bool replaced) { m_isReplacedImage = replaced; }

    // Cached versions (read from their files on first use)
    QImage smallImage();
    QImage middleImage();
    QImage bigImage();
    void readSmallImage();
    void readMiddleImage();
    void readBigImage();
    QSizeF bigImageSize() const override;
    /// One of the pictures above is held in memory.
    bool hasLoadedVersions() const;
    /// The version's file exists (nothing is decoded).
    bool hasVersionFile(ImageVersion version);
    QString pathToSmallImage();
    QString pathToMiddleImage();
    QString pathToBigImage();
    QString pathToVersion(ImageVersion version);
    /// "png" for PNG and PSD originals, "jpg" otherwise; remembered until the original changes.
    QString getThumbnailImageExtension();

    // Metadata
    /// Read from the metadata file when it was never read.
    std::optional<QVariantMap> dictEXIF();
    void setDictEXIF(const std::optional<QVariantMap> &exif) { m_dictEXIF = exif; }
    bool hasLoadedEXIF() const { return m_dictEXIF.has_value(); }
    QString pathToExifFile() const;
    QString pathToOlderExifFile() const;

    /// The original's modification time differs from `dateLastModified` by a second or more.
    bool isModified() const;
    /// MD5 of the original file's bytes; empty when it cannot be read. The text plays no part.
    QString objectHashWithString(const QString &text) const;
    static QSizeF sizeOfImageWithPath(const QString &path);
    QUrl previewItemURL() const { return QUrl::fromLocalFile(m_pathToOriginalFile); }
    QString previewItemTitle() const { return m_name; }
    QString description() const { return asXMLString(); }

    // Archive and XML forms
    QString archiveClassName() const override { return QString::fromLatin1(kArchiveClassName); }
    void encodeWithCoder(KeyedArchiver &coder) const override;
    QByteArray archivedData() const;
    static std::shared_ptr<ImageResource> fromArchivedData(const QByteArray &data,
                                                           FVError *error = nullptr);
    QString asXMLString() const;
    void fromXMLElement(const XMLElement &element);

    // Cached versions: building and clean-up
    /// Builds the missing versions from the original on the calling thread; a result code.
    qint32 createResources();
    /// What building the versions needs, copied from the record.
    ImageVersionJob versionJob();
    /// Call before handing versionJob() to a worker: marks the build as running.
    void beginVersionBuild();
    /// Takes the outcome of a build into the record; returns its code.
    qint32 applyVersionResult(const ImageVersionResult &result);
    bool checkResources();
    /// Deletes the resource folder; false only when the deletion failed.
    bool clearResources();
    /// The same for any thread: only a folder named by the identifier is ever removed.
    static bool clearResourceFolder(const QString &uuid, const QString &folder);
    void reloadResources();
    void refresh();
    void replaceWithFile(const QString &path);
    void detectFaces();

    // Metadata reading and the replacement marker
    void readEXIFdata();
    void checkIfImageHasColourProfile();
    void fixPSDColorProfile();
    std::optional<QVariantMap> readExifDictionaryFromFile() const;
    void addedReloadKeyToExifDictionary(bool replaced);
    /// Rewrites the metadata file only when it holds the marker.
    void removeReloadKeyFromExifDictionary();
    bool readReplacedKeyFromEXIF() const;
    /// The same from the metadata that readEXIFdata() read, without reading the file again.
    bool replacedKeyOfReadEXIF() const;
    void removeOldExifFile() const;

private:
    /// What the metadata file last read or written says of the replacement marker.
    enum class ReplacedMarker { Unknown, Absent, Present };

    QImage readVersion(ImageVersion version);
    void dropCachedImages();
    bool writeExifDictionary(const QVariantMap &exif) const;
    bool hasSafeFileNames() const;
    bool hasSafeOlderExifFileName() const;

    QString m_thumbnailImageExtantion;
    QString m_uuid;
    QString m_name;
    QString m_originalExtension;
    bool m_isLandscape = false;
    bool m_isSquare = false;
    QString m_pathToOriginalFile;
    QString m_pathToResourceFolder;
    QImage m_smallImage;
    QImage m_middleImage;
    QImage m_bigImage;
    QByteArray m_colorProfileToAssign;
    QSizeF m_originalImageSize = QSizeF(0, 0);
    std::optional<QVariantMap> m_dictEXIF;
    bool m_isMissing = false;
    QString m_categoryName;
    qint64 m_rating = 0;
    bool m_tagged = false;
    qint64 m_labelColorType = 0;
    QDateTime m_dateCreated;
    QDateTime m_dateLastModified;
    bool m_loadingInProcess = false;
    QStringList m_faceFrames;
    bool m_withoutColorProfile = false;
    bool m_isReplacedImage = true;
    ReplacedMarker m_replacedMarker = ReplacedMarker::Unknown;
};

using ImageResourcePtr = std::shared_ptr<ImageResource>;
