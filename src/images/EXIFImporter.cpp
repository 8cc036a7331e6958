#include "EXIFImporter.h"

#include <foundation/FVJSON.h>
#include <foundation/PathsManager.h>
#include <foundation/Utilities.h>
#include <platform/FVError.h>
#include <platform/FileWriting.h>
#include <platform/Log.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QProcess>

#include <nlohmann/json.hpp>

#include <mutex>

namespace {

constexpr int kPollMilliseconds = 50;
/// The longest file name (in bytes) the usual Linux file systems take.
constexpr qsizetype kMaxFileNameBytes = 255;

std::shared_ptr<const QString> &programPathSlot()
{
    static std::shared_ptr<const QString> path;
    return path;
}

QString absoluteCleanPath(const QString &path)
{
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

/// The objects of ExifTool's JSON output by the file each describes ("SourceFile", as the file
/// was named on its command line).
QHash<QString, nlohmann::json> objectsBySourceFile(const QByteArray &output)
{
    QHash<QString, nlohmann::json> objects;
    const std::optional<nlohmann::json> json = FVJSON::jsonObjectFromData(output);
    if (!json || !json->is_array())
        return objects;
    for (const nlohmann::json &object : *json) {
        const auto source = object.is_object() ? object.find("SourceFile") : object.end();
        if (object.is_object() && source != object.end() && source->is_string())
            objects.insert(QString::fromStdString(source->get<std::string>()), object);
    }
    return objects;
}

/// The longest start of `text` whose UTF-8 form fits `bytes`, never cutting a character.
QString fittingStart(const QString &text, qsizetype bytes)
{
    qsizetype used = 0;
    qsizetype end = 0;
    while (end < text.size()) {
        const bool pair = text.at(end).isHighSurrogate() && end + 1 < text.size()
                          && text.at(end + 1).isLowSurrogate();
        const qsizetype length = pair ? 2 : 1;
        const qsizetype size = text.mid(end, length).toUtf8().size();
        if (used + size > bytes)
            break;
        used += size;
        end += length;
    }
    return text.left(end);
}

/// Starts the child; false when it did not start. Starts are taken one at a time: the import's
/// worker threads starting children at once have seen a child fail before it ran ("execvp: Bad
/// address"), which lost that batch's metadata. A failed start is tried once more.
bool startExifToolChild(QProcess &process)
{
    static std::mutex startMutex;
    for (int attempt = 0; attempt < 2; ++attempt) {
        {
            const std::lock_guard<std::mutex> lock(startMutex);
            process.start(QIODevice::ReadOnly);
            if (process.waitForStarted(-1))
                return true;
        }
        FV_LOG(QStringLiteral("ExifTool could not be started: %1").arg(process.errorString()));
    }
    return false;
}

/// Runs the started child to its end; kills it when `shouldStop` turns true first. The exit
/// status is not examined: what the child wrote is what counts.
void runToEnd(QProcess &process, const std::function<bool()> &shouldStop)
{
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
    // One JSON array on standard output, told apart by "SourceFile": output files named after
    // the originals would fail for names near the file-name limit.
    QStringList arguments = {QStringLiteral("-j")};
    for (const ExifBatchItem &image : images) {
        if (!image.pathToOriginalFile.isEmpty() && QFileInfo::exists(image.pathToOriginalFile))
            arguments.append(absoluteCleanPath(image.pathToOriginalFile));
    }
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
        const QString outputFile = batchFolder + QStringLiteral("/output.json");
        QProcess process;
        process.setProgram(programPath());
        process.setArguments(batchArguments(images));
        process.setWorkingDirectory(batchFolder);
        process.setStandardOutputFile(outputFile);
        process.setStandardErrorFile(QProcess::nullDevice());
        const std::shared_ptr<const std::atomic_bool> cancel = m_cancel;
        bool stopped = false;
        if (startExifToolChild(process))
            runToEnd(process, [this, generation, cancel, &stopped] {
                stopped = m_generation.load() != generation || (cancel && cancel->load());
                return stopped;
            });

        QFile output(outputFile);
        const QHash<QString, nlohmann::json> objects = !stopped && output.open(QIODevice::ReadOnly)
                                                           ? objectsBySourceFile(output.readAll())
                                                           : QHash<QString, nlohmann::json>();
        for (const ExifBatchItem &image : images) {
            if (image.pathToOriginalFile.isEmpty())
                continue;
            const auto found = objects.constFind(absoluteCleanPath(image.pathToOriginalFile));
            if (found == objects.constEnd())
                continue;
            const QString target = metadataFilePath(m_outputPath, image.name, image.uuid);
            // The form ExifTool writes for one file: an array of its one object.
            const QByteArray text =
                QByteArray::fromStdString(nlohmann::json::array({*found}).dump(2)) + '\n';
            // Renamed into place whole, but not flushed to the disk file by file (a flush each
            // held an import worker for most of its run): like the cached versions, the file is
            // made again from the original. The import has checked the room for it.
            FVError error;
            if (!FileWriting::writeFile(
                    text, target,
                    {.atomically = true, .checkFreeSpace = false, .durable = false}, &error))
                FV_LOG(QStringLiteral("The metadata file could not be written: %1: %2")
                           .arg(target, error.message));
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
    if (!startExifToolChild(process))
        return {};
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
    // The identifier makes the name unique; the original's name is kept one path component
    // (a backslash or a separator from a project file becomes "_") and is shortened to what the
    // file system takes (255 bytes for the whole name).
    QString safe = name;
    for (QChar &c : safe) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.isNull())
            c = QLatin1Char('_');
    }
    const QString tail = QStringLiteral("_%1.html").arg(uuid);
    const QString start = fittingStart(safe, kMaxFileNameBytes - tail.toUtf8().size());
    return resourcesPath + QStringLiteral("/EXIF/") + start + tail;
}

QString EXIFImporter::olderMetadataFilePath(const QString &resourcesPath, const QString &name)
{
    return resourcesPath + QStringLiteral("/EXIF/%1.html").arg(name);
}
