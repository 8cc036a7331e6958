#include "AlbumExporter.h"

#include "AlbumExportPackagesManager.h"
#include "CopyImagesManager.h"
#include "FVZip.h"

#include <album/AlbumDocument.h>
#include <album/AlbumManager.h>
#include <platform/FVError.h>
#include <platform/FileWriting.h>
#include <platform/Log.h>
#include <platform/ResourceLocator.h>
#include <render/FVSpreadRendererDelegate.h>
#include <render/OutputPathGuard.h>
#include <render/PackageFilenameManager.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <atomic>
#include <utility>

namespace {

// Called by the zip packer with the pointer given as userData, which may be null. 512 of 2048 is
// reported as 25 percent; with a total of 0 nothing is reported, which also avoids the division.
void packageZipDidUpdate(const char *, const char *, int64_t processed, int64_t total,
                         void *userData)
{
    auto *delegate = static_cast<FVSpreadRendererDelegate *>(userData);
    if (delegate && total > 0)
        delegate->packagingProgressDidChange(100.0 * double(processed) / double(total));
}

// The package's files are written into its temporary folder and packed into the export
// folder at the end. The export window tells a full or read-only disk as the export folder's;
// one met in the temporary folder is told as that folder's, with the write's own message.
class PackageStepReports final : public FVSpreadRendererDelegate
{
public:
    // The delegate may be null: failures are still noted then. The exporter is held by reference
    // and has to outlive this object.
    PackageStepReports(FVSpreadRendererDelegate *delegate, AlbumExporter &exporter,
                       QString workFolder)
        : m_delegate(delegate)
        , m_exporter(exporter)
        , m_workFolder(std::move(workFolder))
    {
    }

    void imageRenderingFinished(FVSpreadRenderer *renderer) override
    {
        if (m_delegate)
            m_delegate->imageRenderingFinished(renderer);
    }
    void finishExporting() override
    {
        if (m_delegate)
            m_delegate->finishExporting();
    }
    void renderFailed(FVSpreadRenderer *renderer, const FVError &error) override
    {
        // Noted before the delegate is told and also without one, since exportIntoPackageToFolder
        // decides by it whether to go on and whether to pack.
        m_failed = true;
        if (m_delegate)
            m_delegate->renderFailed(renderer, toldAsTheTemporaryFolders(error));
    }
    void packagingProgressDidChange(double progress) override
    {
        if (m_delegate)
            m_delegate->packagingProgressDidChange(progress);
    }
    void copyingImagesProgressDidChange(double progress) override
    {
        if (m_delegate)
            m_delegate->copyingImagesProgressDidChange(progress);
    }

    /// A step reported a failure: the package lacks files, whatever the delegate answered.
    bool failed() const { return m_failed; }

private:
    FVError toldAsTheTemporaryFolders(const FVError &error) const
    {
        // Only these three codes are read as trouble with the disk itself; other write failures
        // pass through unchanged.
        const bool diskProblem = error.code == FileWriting::DiskFull
                                 || error.code == FileWriting::ReadOnlyDisk
                                 || error.code == FileWriting::NoPermission;
        // The message is what tells the two folders apart: the error is reworded only if its text
        // names the work folder. One met in the export folder keeps its code.
        if (error.domain != QLatin1String(FileWriting::kErrorDomain) || !diskProblem
            || m_workFolder.isEmpty() || !error.message.contains(m_workFolder))
            return error;
        // The reworded error carries the code WriteFailed, so the fact that the disk was full
        // would be lost without this flag.
        if (error.code == FileWriting::DiskFull)
            m_exporter.exportFailedNotEnoughFreeDiskSpace = true;
        return FVError{QString::fromLatin1(FileWriting::kErrorDomain), FileWriting::WriteFailed,
                       QStringLiteral("the lab package is put together in the temporary folder "
                                      "\u201c%1\u201d on the disk \u201c%2\u201d first, and it "
                                      "could not be written there. %3")
                           .arg(m_workFolder, FileWriting::diskName(m_workFolder), error.message)};
    }

    FVSpreadRendererDelegate *m_delegate; // not owned
    AlbumExporter &m_exporter;
    QString m_workFolder;
    std::atomic<bool> m_failed = false; // set by the renderers' threads
};

} // namespace

// Without a package identifier the description is not asked at all; otherwise the answer takes a
// lookup in the description file each time.
bool AlbumExporter::isNeededExportToPackage() const
{
    return m_packageId && exportPackageManager().isPackageStructExistForAlbumWithExportUUID(*m_packageId);
}

// An empty identifier counts as no package, so a plain export follows. One that is set but not
// described makes startExporting refuse the print part.
bool AlbumExporter::hasUnknownPackageType() const
{
    return m_packageId && !m_packageId->isEmpty() && !isNeededExportToPackage();
}

AlbumExportPackagesManager AlbumExporter::exportPackageManager() const
{
    // A path set on the exporter takes the place of the description that comes with the program.
    if (!m_packageDescriptionPath.isEmpty())
        return AlbumExportPackagesManager(m_packageDescriptionPath);
    return AlbumExportPackagesManager(ResourceLocator::pathForResource(
        QStringLiteral("export_albums_struct"), QStringLiteral("json")));
}

// Tries the template, then the project name, then "Album", going on whenever a name is empty after
// being made a safe file name. The result is therefore never empty, which the archive's name and
// the package's main folder rely on.
QString AlbumExporter::packageNameFor(const std::optional<QString> &nameTemplate,
                                      const QString &projectName, const QString &companyName)
{
    QString name;
    if (nameTemplate) {
        // Both project keys stand for the same name, so a template may use either.
        const PackageFilenameData data = {{QStringLiteral("projectFileName"), projectName},
                                          {QStringLiteral("projectName"), projectName},
                                          {QStringLiteral("companyName"), companyName}};
        name = OutputPathGuard::safeFileName(
            PackageFilenameManager::createPageFoleTemplatesingTemplate(*nameTemplate, data));
    }
    if (name.isEmpty())
        name = OutputPathGuard::safeFileName(PackageFilenameManager::replaceSprecialCharactersFromName(projectName));
    if (name.isEmpty())
        name = QStringLiteral("Album");
    return name;
}

// Used once to name the package's main folder and again, after the steps, to find that folder and
// name the archive. The project name must not change in between, or the packer looks for a folder
// that was never made.
QString AlbumExporter::packageName() const
{
    return packageNameFor(m_packageNameTemplate, m_options.projectName, m_companyName);
}

void AlbumExporter::preparePackageOperatioQueueIfNeeded()
{
    if (!isNeededExportToPackage())
        return;
    // A second preparation starts afresh: the old steps point into the old work folder, so both go
    // together.
    m_packageOperationQueue.clear();
    removePackageFolder();
    FVError error;
    m_packageWorkFolder = FileWriting::makeWorkFolder(&error);
    // With the queue left empty, exportIntoPackageToFolder returns at once and the image total is
    // -1.
    if (m_packageWorkFolder.isEmpty()) {
        FV_LOG(
            QStringLiteral("The lab package has no folder to be built in: %1").arg(error.message));
        return;
    }
    // The tree gets a folder of its own inside the work folder, named by the album's identifier,
    // or "album" when nothing of that is left as a safe name.
    m_packageExportedFolder = QDir(m_packageWorkFolder)
                                  .filePath(OutputPathGuard::safeFileName(m_albumUUID).isEmpty()
                                                ? QStringLiteral("album")
                                                : OutputPathGuard::safeFileName(m_albumUUID));
    QDir().mkpath(m_packageExportedFolder);
    QList<PackageStep> originals;
    const bool built = exportPackageManager().preparePackageFolderStructure(
        m_packageExportedFolder, *m_packageId, packageName(),
        [this, &originals](const QString &path, const AlbumPackageFileTypePtr &object) {
            // Steps that copy originals are held back and appended after the loop, so the copying
            // follows all drawing whatever order the description has. packOriginalFiles counts on
            // this, as its progress starts where the spreads' share ends.
            if (object->fileType() == AlbumPackageBaseFileType::OriginalFiles)
                originals.append(PackageStep{path, object});
            else
                m_packageOperationQueue.append(PackageStep{path, object});
        });
    if (!built)
        FV_LOG(QStringLiteral("The lab package folders could not all be made in %1").arg(m_packageExportedFolder));
    m_packageOperationQueue.append(originals);
    m_packageOriginalFiles.clear();
    // The album is asked for its list of originals only if a step will copy them.
    if (!originals.isEmpty() && m_document && m_document->albumManager()) {
        m_packageOriginalFiles = m_document->albumManager()
                                     ->getListOfDuplicatedAndCopiedItemsItemsForPackgeExport()
                                     .value(QStringLiteral("correctItems"))
                                     .toStringList();
    }
}

// -1 means that no package is prepared, while 0 means one without drawn files. Each drawn step
// counts all the album's spreads: two such steps for 20 spreads give 40, and a step of originals
// adds nothing, as it reports its progress separately.
qint64 AlbumExporter::totalImageNumberWhichWillBeExportedToPackage() const
{
    if (m_packageOperationQueue.isEmpty())
        return -1;
    qint64 count = 0;
    for (const PackageStep &step : m_packageOperationQueue) {
        if (step.object && step.object->fileType() != AlbumPackageBaseFileType::OriginalFiles)
            count += m_proofingExportedSpread.size();
    }
    return count;
}

// The caller has checked that the step has an object. The choices are written into m_options,
// where exportPrintVersionToFolder reads them, and they stay there after the step.
void AlbumExporter::runPackageStep(const PackageStep &step)
{
    switch (step.object->fileType()) {
    case AlbumPackageBaseFileType::ExportedFiles: {
        const QString format = m_preferredOutputFormat.value_or(QString());
        if (format == QLatin1String("PDF/X-3")) {
            m_options.exportFileType = FVSpreadRenderer::ExportFileTypePDFX3;
        } else if (format == QLatin1String("PDF")) {
            m_options.exportFileType = FVSpreadRenderer::ExportFileTypePDF;
        } else {
            // Any other preferred format, or none, ends as JPEG of whole spreads. The flag is
            // cleared because an earlier step for individual pictures may have set it.
            m_options.exportFileType = FVSpreadRenderer::ExportFileTypeJPEG;
            m_options.shouldCreateIndividualImages = false;
        }
        exportPrintVersionToFolder(step.path);
        break;
    }
    case AlbumPackageBaseFileType::IndividualFiles:
        m_options.exportFileType = FVSpreadRenderer::ExportFileTypeJPEG;
        m_options.shouldCreateIndividualImages = true;
        exportPrintVersionToFolder(step.path);
        break;
    case AlbumPackageBaseFileType::IDMLFiles:
        // An object of another class leaves the relative path as it was.
        if (const auto *idml = dynamic_cast<const AlbumPackageIDMLFileType *>(step.object.get()))
            m_options.relativePathToFiles = idml->relativePath();
        m_options.exportFileType = FVSpreadRenderer::ExportFileTypeIDML;
        exportPrintVersionToFolder(step.path);
        break;
    case AlbumPackageBaseFileType::OriginalFiles:
        packOriginalFiles(step.path);
        break;
    default:
        break;
    }
}

void AlbumExporter::packOriginalFiles(const QString &folder)
{
    // Copying fills the part of the progress that the spreads leave. With a share of 0.8, file 5
    // of 10 is reported as 100 * (0.8 + 0.5 * 0.2) = 90. The cancel request is only read here, not
    // consumed, so exportIntoPackageToFolder still finds it.
    const double share = maxSpreadProgressValue();
    FVError error;
    const bool copied = CopyImagesManager::copyListOfFiles(
        m_packageOriginalFiles, folder,
        [this, share](const QString &, qsizetype index, qsizetype count, bool *stop) {
            if (m_delegate && count > 0)
                m_delegate->copyingImagesProgressDidChange(
                    100.0 * (share + double(index) / double(count) * (1.0 - share)));
            *stop = shouldCancelExportingSpreads.load();
        },
        &error);
    if (copied)
        return;
    FV_LOG(QStringLiteral("The originals of the lab package were not all copied: %1")
               .arg(error.message));
    if (m_delegate)
        m_delegate->renderFailed(nullptr, error);
}

bool AlbumExporter::packPackageFolder(const QString &archivePath, const QString &folder,
                                      FVError *error)
{
    // These live on the stack, as do the encoded paths whose raw pointers are handed over, so they
    // have to stay in scope until the packer returns.
    fvzipCallbacks callbacks;
    callbacks.didUpdateArchive = packageZipDidUpdate;
    callbacks.userData = m_delegate;
    const QByteArray source = QFile::encodeName(folder);
    // Packed into a temporary file renamed over the archive once whole: a lab never finds a
    // partial archive under the package's name, and an older one stays until replaced.
    return FileWriting::writeFileWith(
        archivePath,
        [&](const QString &temporary, FVError *packError) {
            const QByteArray archive = QFile::encodeName(temporary);
            const int32_t result = fvzipCreateAESEncryptedZipArchiveFromDirectory(
                archive.constData(), source.constData(), nullptr, 0, &callbacks);
            if (result == 0)
                return true;
            FV_LOG(QStringLiteral("The lab package archive %1 was not written (%2)")
                       .arg(archivePath)
                       .arg(result));
            *packError = FileWriting::failureAt(
                archivePath, QStringLiteral("the zip packer failed (%1)").arg(result));
            return false;
        },
        {.checkFreeSpace = false}, error);
}

// Forgets the paths along with the folder, so that a later preparation or the destructor does not
// go after the same folder again.
void AlbumExporter::removePackageFolder()
{
    FileWriting::removeWorkFolder(m_packageWorkFolder);
    m_packageWorkFolder.clear();
    m_packageExportedFolder.clear();
}

void AlbumExporter::exportIntoPackageToFolder(const QString &folder)
{
    // Cleared first, so afterwards a path stands only for an archive this call has packed.
    m_packageArchivePath.clear();
    if (m_packageOperationQueue.isEmpty())
        return;
    // A cancel consumed by a print step still ends the package.
    const auto cancelled = [this] {
        return shouldCancelExportingSpreads.load() || m_exportingCanceled.load();
    };
    // A step that failed leaves the package without some of its files: it is not packed, so
    // no lab receives a package that passes a zip check but lacks its print file.
    bool stepFailed = false;
    {
        PackageStepReports reports(m_delegate, *this, m_packageWorkFolder);
        FVSpreadRendererDelegate *const delegate = m_delegate;
        m_delegate = &reports;
        for (const PackageStep &step : std::as_const(m_packageOperationQueue)) {
            // A failure ends the steps too: the package will not be packed, so drawing the rest
            // would be wasted.
            if (cancelled() || reports.failed())
                break;
            if (step.object)
                runPackageStep(step);
        }
        m_delegate = delegate;
        stepFailed = reports.failed();
    }
    const QString name = packageName();
    const QString archivePath = OutputPathGuard::pathInside(folder, QString(), name + QStringLiteral(".zip"));
    // The archive is made from the package's main folder, not from the album folder around it.
    const QString source = QDir(m_packageExportedFolder).filePath(name);
    FVError error;
    // The order decides what is told. A cancel comes before a failure, and a failed step adds no
    // second error, since it has already reported its own.
    if (cancelled()) {
        checkCancelStatusForOperationQueue(nullptr); // the request is consumed here
        m_exportingCanceled = true;
    } else if (stepFailed) {
        FV_LOG(QStringLiteral("The lab package %1 is not packed: one of its steps failed").arg(name));
    } else if (archivePath.isEmpty()) {
        error = FVError{
            QString::fromLatin1(FVSpreadRenderer::kErrorDomain), FVSpreadRenderer::UnsafeOutputPath,
            QStringLiteral("The lab package %1 has no place inside %2.").arg(name, folder)};
    } else if (!QDir().mkpath(folder)) {
        error = FileWriting::failureAt(archivePath, QStringLiteral("the folder cannot be made"));
    } else if (packPackageFolder(archivePath, source, &error)) {
        // The path and the list of written files are filled only after the archive is whole.
        m_packageArchivePath = archivePath;
        addWrittenFiles({archivePath});
    }
    // m_delegate is the real delegate again here, so this error goes out with its code and text
    // unchanged.
    if (!error.isNull() && m_delegate)
        m_delegate->renderFailed(nullptr, error);
    // The whole work folder goes, the one named by its identifier included.
    removePackageFolder();
}
