// The program's side of the decoders' module: it finds and loads the module the first time one
// of its functions is called, and forwards every call to it.
#include "ImageCodecs_p.h"

#include "OpenCVFaceDetection_p.h"

#include "EXIFImporter.h"

#include <foundation/FreeSpaceWriting.h>
#include <foundation/Utilities+ColorImage.h>
#include <platform/CrashReportClient.h>
#include <platform/Log.h>

#include <QDir>
#include <QFileInfo>
#include <QStringList>

#include <mutex>

#include <dlfcn.h>

namespace {

constexpr const char *kModuleFileName = "libfolvara_imagecodecs.so";

// Beside the executable (the build puts every program and the module in one folder), in the
// installed library folder, or where this build made it.
QStringList moduleCandidates()
{
    const QString executable = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    const QDir folder = QFileInfo(executable).dir();
    const QString name = QString::fromLatin1(kModuleFileName);
    QStringList candidates = {folder.filePath(name),
                              folder.filePath(QStringLiteral("../lib/folvara/") + name)};
#ifdef FOLVARA_IMAGE_CODECS_BUILD_PATH
    candidates.append(QStringLiteral(FOLVARA_IMAGE_CODECS_BUILD_PATH));
#endif
    return candidates;
}

// What the program does without the module: no picture decodes, no profile is known, no face
// is found; each is a failure the callers already handle for a file they cannot read.
const ImageCodecsTable &missingCodecs()
{
    static const ImageCodecsTable table{
        .version = ImageCodecsTable::kVersion,
        .longEdge = [](ImageVersion) { return 0.0; },
        .versionSize = [](const QSizeF &, ImageVersion) { return QSize(); },
        .versionFileName = [](const QString &, ImageVersion, const QString &) { return QString(); },
        .build =
            [](const ImageVersionJob &, const std::atomic_bool *) {
                ImageVersionResult result;
                result.code = ImageResultCode::Undecodable;
                return result;
            },
        .sizeOfImageWithPath = [](const QString &) { return QSizeF(0, 0); },
        .embeddedColorProfile = [](const QString &) { return QByteArray(); },
        .imageToPNGData = [](const QImage &) { return QByteArray(); },
        .imageToJPEGData = [](const QImage &) { return QByteArray(); },
        .profileSpace = [](const QByteArray &) { return ColorProfiles::ProfileSpace::Invalid; },
        .profileDescription = [](const QByteArray &) { return QString(); },
        .profileFitsBands = [](const QByteArray &, int) { return false; },
        .makeOpenCVFaceDetection = [](const QString &) {
            return std::shared_ptr<const FaceDetectionBackend>();
        },
    };
    return table;
}

const ImageCodecsTable *loadModule()
{
    QStringList problems;
    for (const QString &path : moduleCandidates()) {
        if (!QFileInfo(path).isFile())
            continue;
        // Kept loaded for the rest of the process: its functions are handed out.
        void *handle = ::dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            problems.append(QString::fromLocal8Bit(::dlerror()));
            continue;
        }
        const auto entry = reinterpret_cast<const ImageCodecsTable *(*)()>(
            ::dlsym(handle, FOLVARA_IMAGE_CODECS_ENTRY));
        const ImageCodecsTable *table = entry ? entry() : nullptr;
        if (table && table->version == ImageCodecsTable::kVersion)
            return table;
        problems.append(QStringLiteral("%1 is of another build").arg(path));
    }
    FV_LOG(QStringLiteral("The image decoders cannot be loaded; no picture can be read. %1")
               .arg(problems.isEmpty() ? QStringLiteral("No module was found.")
                                       : problems.join(QStringLiteral("; "))));
    return nullptr;
}

const ImageCodecsTable &codecs()
{
    static const ImageCodecsTable *const loaded = loadModule();
    return loaded ? *loaded : missingCodecs();
}

// Stands for the module's face detection until the first picture is analysed.
class DeferredFaceDetection final : public FaceDetectionBackend
{
public:
    explicit DeferredFaceDetection(QString cascadePath)
        : m_cascadePath(std::move(cascadePath))
    {
    }
    QList<QRect> detectFaces(const QImage &image) const override
    {
        std::call_once(m_once, [this] {
            m_backend = codecs().makeOpenCVFaceDetection(m_cascadePath);
        });
        return m_backend ? m_backend->detectFaces(image) : QList<QRect>();
    }

private:
    QString m_cascadePath;
    mutable std::once_flag m_once;
    mutable std::shared_ptr<const FaceDetectionBackend> m_backend;
};

// What the module calls of the program that loads it: referenced here, so that every program
// that can load the module holds them. The check of the module (tests/images) lists them.
[[gnu::used]] const void *const kKeptForTheModule[] = {
    reinterpret_cast<const void *>(&verifyFreeDiskSpaceAtPath),
    reinterpret_cast<const void *>(&EXIFImporter::extractColorProfile),
    reinterpret_cast<const void *>(&FaceDetector::sharedInstance),
    reinterpret_cast<const void *>(&CrashReportClient::shared),
    reinterpret_cast<const void *>(&Log::write),
    reinterpret_cast<const void *>(&Utilities::imageToJPEG),
};
[[gnu::used]] const auto kKeptReport = &CrashReportClient::report;
[[gnu::used]] const auto kKeptFaces = &FaceDetector::detectFacesOnImage;

} // namespace

namespace ImageVersionBuilder {

double longEdge(ImageVersion version)
{
    return codecs().longEdge(version);
}

QSize versionSize(const QSizeF &originalSize, ImageVersion version)
{
    return codecs().versionSize(originalSize, version);
}

QString versionFileName(const QString &uuid, ImageVersion version, const QString &extension)
{
    return codecs().versionFileName(uuid, version, extension);
}

ImageVersionResult build(const ImageVersionJob &job, const std::atomic_bool *cancel)
{
    return codecs().build(job, cancel);
}

QSizeF sizeOfImageWithPath(const QString &path)
{
    return codecs().sizeOfImageWithPath(path);
}

QByteArray embeddedColorProfile(const QString &path)
{
    return codecs().embeddedColorProfile(path);
}

QByteArray imageToPNGData(const QImage &image)
{
    return codecs().imageToPNGData(image);
}

QByteArray imageToJPEGData(const QImage &image)
{
    return codecs().imageToJPEGData(image);
}

} // namespace ImageVersionBuilder

namespace ColorProfiles {

ProfileSpace profileSpace(const QByteArray &iccProfile)
{
    return codecs().profileSpace(iccProfile);
}

QString profileDescription(const QByteArray &iccProfile)
{
    return codecs().profileDescription(iccProfile);
}

bool profileFitsBands(const QByteArray &iccProfile, int colourBands)
{
    return codecs().profileFitsBands(iccProfile, colourBands);
}

} // namespace ColorProfiles

std::shared_ptr<const FaceDetectionBackend> makeOpenCVFaceDetection(const QString &cascadePath)
{
    return std::make_shared<DeferredFaceDetection>(cascadePath);
}
