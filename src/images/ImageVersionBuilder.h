#pragma once
#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <atomic>
#include <optional>

/// Result codes of building an image's cached versions (and of one import step).
namespace ImageResultCode {
inline constexpr qint32 Success = 0;
inline constexpr qint32 ZeroSide = 1; ///< a version's computed size has a side of 0
inline constexpr qint32 NoRoom = 2;   ///< a version file could not be written
inline constexpr qint32 MissingOriginal = 3;
inline constexpr qint32 Cancelled = 4;
inline constexpr qint32 Undecodable = 5;
} // namespace ImageResultCode

/// Size types of the cached versions; the long edge in units is 256, 512 or 1,024.
enum class ImageVersion : qint32 { Small = 1, Middle = 2, Big = 3 };

/// What building an image's versions needs, copied from its record, so that the build can run
/// on any worker thread while the record stays with its owner.
struct ImageVersionJob
{
    QString originalPath;
    QString originalExtension;
    QString uuid;
    QString resourceFolder;
    QString versionExtension;        ///< "png" or "jpg"
    QByteArray colorProfileToAssign; ///< ICC profile attached to the decoded original
    bool lookForPSDProfile = false;  ///< a PSD without a profile gets the one ExifTool extracts
    double backingScale = 1.0;       ///< pixels per unit of the versions
    bool detectFaces = true;
    /// Instead of looking for faces, hand the version they are looked for in back with the result,
    /// as its file holds it (the import looks for them on a queue of its own).
    bool handOverFaceVersion = false;
    bool hasSafeFileNames = true; ///< the identifier is one path component (versions stay inside)
};

struct ImageVersionResult
{
    qint32 code = ImageResultCode::Success;
    bool decoded = false;                  ///< the original opened as a picture
    QSizeF originalSize;                   ///< pixel size of the original, when decoded
    std::optional<QStringList> faceFrames; ///< set when faces were looked for
    QByteArray colorProfileToAssign;       ///< the profile found for a PSD, when there was one
    /// When handed over: the face-analysis version's file as written (encoded); empty when that
    /// version was there already.
    QByteArray faceVersionData;
};

/// Builds the small, middle and big versions of an original: one decode (shrink-on-load to the
/// largest version still missing) for all of them, existing version files kept as they are.
namespace ImageVersionBuilder {

/// Long edge of the size type in units.
double longEdge(ImageVersion version);
/// The version's size in units for an original of that pixel size; a side may be 0.
QSize versionSize(const QSizeF &originalSize, ImageVersion version);
/// "<uuid>_s.<ext>", "_m", "_b".
QString versionFileName(const QString &uuid, ImageVersion version, const QString &extension);

/// Builds what is missing, upright (EXIF orientation) and in sRGB. `cancel` stops the build
/// between steps (code 4).
ImageVersionResult build(const ImageVersionJob &job, const std::atomic_bool *cancel = nullptr);

/// Pixels on the long edge of the picture faces are looked for in: the smallest that keeps the
/// face evaluation's figures (bench/FaceDetectionEvaluation).
inline constexpr double kFaceAnalysisLongEdge = 1024.0;
/// The version faces are looked for in, for versions drawn at that backing scale.
ImageVersion faceAnalysisVersion(double backingScale);
/// Faces in the image's built versions, in units of its big version (origin at the lower
/// left); none when the version file does not decode. Any thread.
std::optional<QStringList> detectFacesInVersion(const ImageVersionJob &job,
                                                const QSizeF &originalSize);
/// Faces in a face-analysis version handed over by a build, decoded as its file would be (the
/// same pixels, so the same faces), in the same units; none when it does not decode. Any thread.
std::optional<QStringList> detectFacesInVersionData(const QByteArray &data,
                                                    const QSizeF &originalSize);

/// Pixel width and height of the first image in the file once turned upright; 0 x 0 when it
/// does not open.
QSizeF sizeOfImageWithPath(const QString &path);
/// The ICC profile embedded in the image file (its first image); empty when none.
QByteArray embeddedColorProfile(const QString &path);

/// Encoded versions of a picture: PNG (compression 0.9 of the range) and JPEG at the encoder's
/// default quality. Empty for a null picture.
QByteArray imageToPNGData(const QImage &image);
QByteArray imageToJPEGData(const QImage &image);

} // namespace ImageVersionBuilder
