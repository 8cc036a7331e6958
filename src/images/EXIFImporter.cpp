#include "EXIFImporter.h"

#include <foundation/FVJSON.h>
#include <foundation/PathsManager.h>
#include <foundation/Utilities.h>
#include <platform/Log.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <nlohmann/json.hpp>

namespace {

constexpr int kPollMilliseconds = 50;

std::shared_ptr<const QString> &programPathSlot()
{
    static std::shared_ptr<const QString> path;
    return path;
}

QString absoluteCleanPath(const QString &path)
{
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

/// Where ExifTool writes an original's output for the pattern "./%d%f.%e.html": its directory
/// below the working folder, its name without and then with the last extension.
QString intermediateFilePath(const QString &batchFolder, const QString &originalPath)
{
    const QString path = absoluteCleanPath(originalPath);
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    const QString directory = path.left(slash + 1);
    const QString fileName = path.mid(slash + 1);
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    const QString base = dot < 0 ? fileName : fileName.left(dot);
    const QString extension = dot < 0 ? QString() : fileName.mid(dot + 1);
    return QDir::cleanPath(batchFolder + QLatin1Char('/') + directory + base + QLatin1Char('.')
                           + extension + QStringLiteral(".html"));
}

/// Runs the child to its end; kills it when `shouldStop` turns true first. The exit status is
/// not examined: what the child wrote is what counts.
void runToEnd(QProcess &process, const std::function<bool()> &shouldStop)
{
    if (!process.waitForStarted(-1)) {
        FV_LOG(QStringLiteral("ExifTool could not be started: %1").arg(process.errorString()));
        return;
    }
    while (!process.waitForFinished(kPollMilliseconds)) {
        if (process.state() == QProcess::NotRunning)
            return;
        if (shouldStop()) {
            process.kill();
            process.waitForFinished(-1);
            return;
        }
    }
}

} // namespace

EXIFImporter::EXIFImporter() = default;

EXIFImporter::~EXIFImporter()
{
    joinBackgroundBatch();
}

EXIFImporter &EXIFImporter::sharedInstance()
{
    static EXIFImporter importer;
    return importer;
}

QString EXIFImporter::programPath()
{
    const std::shared_ptr<const QString> path = std::atomic_load(&programPathSlot());
    return path ? *path : PathsManager::sharedManager().pathExifTool();
}

void EXIFImporter::setProgramPath(const QString &path)
{
    std::atomic_store(&programPathSlot(), path.isEmpty() ? std::shared_ptr<const QString>()
                                                         : std::make_shared<const QString>(path));
}

void EXIFImporter::setDelegate(std::shared_ptr<EXIFImporterDelegate> delegate)
{
    m_delegate = std::move(delegate);
}

void EXIFImporter::setCancelFlag(std::shared_ptr<const std::atomic_bool> cancel)
{
    m_cancel = std::move(cancel);
}

void EXIFImporter::joinBackgroundBatch()
{
    if (m_processThread.joinable())
        m_processThread.join();
}

void EXIFImporter::launchProcessWithArrayOfImages(const QList<ExifBatchItem> &images,
                                                  const QString &outputFolder, bool inBackground)
{
    m_outputPath = outputFolder;
    if (!inBackground) {
        runProcessWithArrayOfImages(images);
        return;
    }
    // A new batch ends the previous child; its thread then finishes on its own.
    ++m_generation;
    joinBackgroundBatch();
    m_processThread = std::thread([this, images] { runProcessWithArrayOfImages(images); });
}

QStringList EXIFImporter::batchArguments(const QList<ExifBatchItem> &images)
{
    QStringList arguments = {QStringLiteral("-j"), QStringLiteral("-progress")};
    for (const ExifBatchItem &image : images) {
        if (!image.pathToOriginalFile.isEmpty() && QFileInfo::exists(image.pathToOriginalFile))
            arguments.append(absoluteCleanPath(image.pathToOriginalFile));
    }
    arguments << QStringLiteral("-w!") << QStringLiteral("./%d%f.%e.html");
    return arguments;
}

void EXIFImporter::runProcessWithArrayOfImages(const QList<ExifBatchItem> &images)
{
    m_images = images;
    const int generation = ++m_generation;
    const QString exifFolder = m_outputPath + QStringLiteral("/EXIF");
    const QString batchFolder =
        exifFolder + QStringLiteral("/.batch-") + Utilities::randomStringWithLength(16);

    if (QDir().mkpath(batchFolder)) {
        QProcess process;
        process.setProgram(programPath());
        process.setArguments(batchArguments(images));
        process.setWorkingDirectory(batchFolder);
        process.setStandardOutputFile(QProcess::nullDevice());
        process.setStandardErrorFile(QProcess::nullDevice());
        process.start(QIODevice::ReadOnly);
        const std::shared_ptr<const std::atomic_bool> cancel = m_cancel;
        runToEnd(process, [this, generation, cancel] {
            return m_generation.load() != generation || (cancel && cancel->load());
        });

        for (const ExifBatchItem &image : images) {
            if (image.pathToOriginalFile.isEmpty())
                continue;
            const QString target = metadataFilePath(m_outputPath, image.name, image.uuid);
            const QString intermediate =
                intermediateFilePath(batchFolder, image.pathToOriginalFile);
            if (!QFileInfo::exists(intermediate))
                continue;
            QFile::remove(target);
            QFile::rename(intermediate, target);
        }
        QDir(batchFolder).removeRecursively();
    } else {
        FV_LOG(QStringLiteral("The metadata folder could not be made: %1").arg(batchFolder));
    }

    if (!images.isEmpty() && m_delegate)
        m_delegate->exifImporterDidFinishParsingForImages(images);
}

std::optional<QVariantMap> EXIFImporter::exifAsDictionaryFromJSONFile(const QString &path)
{
    QFile file(path);
    if (!QFileInfo(path).isFile())
        return std::nullopt;
    if (!file.open(QIODevice::ReadOnly))
        return QVariantMap();
    const std::optional<nlohmann::json> json =
        FVJSON::jsonObjectFromString(QString::fromUtf8(file.readAll()));
    if (!json || !json->is_array() || json->empty() || !json->front().is_object())
        return QVariantMap();
    return FVJSON::variantFromJSON(json->front()).toMap();
}

QByteArray EXIFImporter::extractColorProfile(const QString &imagePath)
{
    QProcess process;
    process.setProgram(programPath());
    process.setArguments(
        {QStringLiteral("-b"), QStringLiteral("-icc_profile"), absoluteCleanPath(imagePath)});
    process.setStandardErrorFile(QProcess::nullDevice());
    process.start(QIODevice::ReadOnly);
    if (!process.waitForStarted(-1)) {
        FV_LOG(QStringLiteral("ExifTool could not be started: %1").arg(process.errorString()));
        return {};
    }
    QByteArray profile;
    while (process.state() != QProcess::NotRunning || process.bytesAvailable() > 0) {
        process.waitForReadyRead(kPollMilliseconds);
        profile += process.readAllStandardOutput();
        if (process.state() == QProcess::NotRunning && process.bytesAvailable() == 0)
            break;
    }
    process.waitForFinished(-1);
    return profile + process.readAllStandardOutput();
}

QString EXIFImporter::metadataFilePath(const QString &resourcesPath, const QString &name,
                                       const QString &uuid)
{
    return resourcesPath + QStringLiteral("/EXIF/%1_%2.html").arg(name, uuid);
}

QString EXIFImporter::olderMetadataFilePath(const QString &resourcesPath, const QString &name)
{
    return resourcesPath + QStringLiteral("/EXIF/%1.html").arg(name);
}
