/*
 * Turns the bytes of a project file into an open document and decides whether this machine, its
 * disk and its album code suit the project. Reading splits twice: a revert restores into the
 * existing document, while a normal open records the path and then picks a reader by the root type
 * of the archive. The checks are separate steps that show their own alerts; where they return a
 * bool, true means opening may go on. The two caching steps turn exceptions into an alert and
 * false. Copying the project under a new name also lives here, with a rollback of its identity if
 * the write fails.
 */
#include "FVProjectDocument.h"

#include "FVProjectDocument_p.h"
#include "ProjectDocumentApplication.h"
#include "ProjectFolders.h"

#include <album/AlbumManager.h>
#include <album/SpreadElement.h>
#include <foundation/AlertService.h>
#include <foundation/ApplicationVersion.h>
#include <foundation/BrandedBuildManager.h>
#include <foundation/PathsManager.h>
#include <foundation/Utilities+Alerts.h>
#include <foundation/Utilities+SystemQueries.h>
#include <images/ImagesManager.h>
#include <librarydb/DBLibraryWrapper.h>
#include <platform/FVError.h>
#include <platform/FileWriting.h>
#include <platform/KeyedArchive.h>

#include <QDir>
#include <QFileInfo>

#include <unistd.h>

#include <exception>

using namespace ProjectDocumentPrivate;

namespace {

// Held in a function-local static, so one replacement serves the whole process. While it is empty,
// physicalMemory() asks the system instead.
std::function<quint64()> &physicalMemoryQuery()
{
    static std::function<quint64()> query;
    return query;
}

std::function<double()> &displayScaleQuery()
{
    static std::function<double()> query;
    return query;
}

quint64 physicalMemory()
{
    if (physicalMemoryQuery())
        return physicalMemoryQuery()();
    // sysconf answers -1 for a value it cannot give. The result is then 0, which
    // checkPhysicalMemoryCompatibility() counts as low memory.
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGE_SIZE);
    return pages > 0 && pageSize > 0 ? quint64(pages) * quint64(pageSize) : 0;
}

double displayScale()
{
    return displayScaleQuery() ? displayScaleQuery()() : Utilities::getDisplayScale();
}

// Sizes in megabytes, the unit in which checkFreeDiskSpaceForProjectUUID() compares them with the
// free space. The image figure applies to display scale 1.
constexpr double kLibraryCachingMegabytes = 500.0;
constexpr double kCachedImageMegabytes = 0.3;
// One byte less than 4 GiB. The test is "greater than", so a machine reporting exactly 4294967296
// bytes gets no warning.
constexpr quint64 kLowMemoryBytes = 4294967295ULL;

} // namespace

// Passing an empty function brings the system's own figure back.
void FVProjectDocument::setPhysicalMemoryQuery(std::function<quint64()> query)
{
    physicalMemoryQuery() = std::move(query);
}

void FVProjectDocument::setDisplayScaleQuery(std::function<double()> query)
{
    displayScaleQuery() = std::move(query);
}

// m_isRevertingProcess chooses the route. Only a normal open sets the path on disk, and it does so
// before unarchiving, so the readers already find it in place. A revert keeps the path the
// document has.
bool FVProjectDocument::readFromData(const QByteArray &data, const QString &typeName,
                                     FVError *error)
{
    Q_UNUSED(typeName);
    m_cloudProofingURL = fileURL();
    const bool read = m_isRevertingProcess ? restoreProjectWithData(data) : [&] {
        setFullPathOnDisk(fileURL().toLocalFile());
        return unarchiveProjectWithData(data);
    }();
    if (!read)
        setError(error, QStringLiteral("com.example.Folvara.ProjectFile"), 3,
                 QStringLiteral("The project could not be read."));
    return read;
}

bool FVProjectDocument::unarchiveProjectWithData(const QByteArray &data)
{
    if (ProjectDocumentApplication *application = ProjectDocumentApplication::shared())
        application->closeStartupWindow();
    // The older form is a keyed archive of a dictionary; anything else (the encrypted current
    // form among it) goes to the current-form reader.
    FVError error;
    // A failure here is not reported, because it merely means the data is not in the older form.
    // Whatever is not a map goes to the other reader, whose result decides.
    const QVariant root = KeyedUnarchiver::unarchivedVariant(data, &error);
    if (root.typeId() == QMetaType::QVariantMap)
        return unarchiveBinaryProjectWithData(root.toMap());
    return unarchiveUAFProjectWithData(data);
}

bool FVProjectDocument::revertToContentsOfURL(const QUrl &url, const QString &typeName,
                                              FVError *error)
{
    // readFromData() looks at this flag, so it must be up before the base class starts reading and
    // down again afterwards, or the next open would be treated as a restore.
    m_isRevertingProcess = true;
    const bool reverted = Document::revertToContentsOfURL(url, typeName, error);
    m_isRevertingProcess = false;
    return reverted;
}

bool FVProjectDocument::isProjectVersionOld(const QString &version)
{
    const QStringList file = version.split(QLatin1Char('.'));
    if (version.isEmpty() || file.size() <= 1)
        return false;
    const QStringList application =
        ApplicationVersion::shortVersionString().split(QLatin1Char('.'));
    return file.first().toInt() < application.first().toInt();
}

bool FVProjectDocument::isNeededOpenProjectWithVersion(const QString &version)
{
    return displayAlertWithCopyProjectString(version) == 1;
}

// Tries the plain name first and then counts up until a name is free. For "my.album.fvproj" and
// suffix "_v2" that gives "my.album_v2.fvproj", then "my.album_v2 copy 1.fvproj". The complete
// base name keeps inner dots.
QUrl FVProjectDocument::uniqueCopyFileURL(const QUrl &fileURL, const QString &suffix)
{
    const QFileInfo file(fileURL.toLocalFile());
    const QDir folder = file.dir();
    const QString base = file.completeBaseName();
    const QString extension = file.suffix();
    QString name = QStringLiteral("%1%2.%3").arg(base, suffix, extension);
    for (qint64 counter = 1; QFileInfo::exists(folder.filePath(name)); ++counter)
        name = QStringLiteral("%1%2 copy %3.%4").arg(base, suffix).arg(counter).arg(extension);
    return QUrl::fromLocalFile(folder.filePath(name));
}

// Calls the base class's save directly, so the guard, the free-space check and the proofing
// removal in this class's saveToURL() do not run for such a copy.
bool FVProjectDocument::copyProjectToNewWithSufix(const QString &suffix)
{
    const QUrl target = uniqueCopyFileURL(fileURL(), suffix);
    if (QFileInfo::exists(target.toLocalFile()))
        removeResourcesOfOverridedProjectWithPath(target.toLocalFile());
    // Taken before prepareDataBeforSaveToFileWithURL(), which gives the document a new identifier,
    // resources folder and path. The failure branch needs the old values to undo that.
    const QString previousUUID = projectUUID();
    const QString previousResources = resourcesPath();
    const QString previousPath = fullPathOnDisk();
    prepareDataBeforSaveToFileWithURL(target, false);
    FVError error;
    if (!Document::saveToURL(target, documentType(), SaveOperationSaveAs, &error)) {
        // The open document keeps the original's identity: it still is the original.
        FV_LOG_AND_REPORT(QStringLiteral("The copy %1 could not be written: %2")
                              .arg(target.toLocalFile(), error.message));
        setProjectUUID(previousUUID);
        setResourcesPath(previousResources);
        setFullPathOnDisk(previousPath);
        imagesManager()->setNewImageResourcesPath(previousResources);
        return false;
    }
    setFullPathOnDisk(target.toLocalFile());
    initCloudProofingURL();
    return true;
}

// The cache has two parts, a database and an archive folder, and counts as present only with both.
// The key comes from the library names, so the answer belongs to the project's present set of
// libraries.
bool FVProjectDocument::shouldCashingLibaries() const
{
    const QString key = DBLibraryWrapper::getLibrariesNameHashString(arrayLibrariesNames());
    return !(QFileInfo::exists(DBLibraryWrapper::cachedDatabasePath(key))
             && QFileInfo::exists(DBLibraryWrapper::cachedArchiveFolderPath(key)));
}

// False means the user chose to stop, and the startup window is then brought back. An unreadable
// disk size or any alert button but the first lets opening continue.
bool FVProjectDocument::checkFreeDiskSpaceForProjectUUID(const std::optional<QString> &uuid,
                                                         bool shouldCachedLibraries,
                                                         qint64 imageCount)
{
    // The caches are what opening fills, so their volume is the one that must have room.
    const QString cacheFolder = PathsManager::sharedManager().pathCachedProjectResources();
    FVError error;
    const Utilities::PartitionSize size = Utilities::readPartitionSizeAtPath(cacheFolder, &error);
    if (!error.isNull()) {
        FV_LOG(QStringLiteral("Application could not read free disc space"));
        return true;
    }
    double required = shouldCachedLibraries ? kLibraryCachingMegabytes : 0.0;
    // The identifier becomes part of a path, so one that is not canonical adds no image estimate;
    // the library share still counts.
    if (uuid && ProjectFolders::isCanonicalProjectUUID(*uuid)) {
        const QStringList entries =
            QDir(QDir(cacheFolder).filePath(*uuid))
                .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                           QDir::NoSort); // counted only: sorting thousands of names costs
        // Each of the two names is taken off if present, as neither is a cached image. A folder
        // that does not exist lists nothing, so all images count as still to be cached.
        const qint64 cached = entries.size() - entries.count(QStringLiteral("EXIF"))
                              - entries.count(QStringLiteral(".DS_Store"));
        if (imageCount > cached) {
            const double scale = std::max(1.0, displayScale());
            // The scale applies to width and height, hence the square. With 1000 images, 200
            // cached and scale 2, this adds 800 * 0.3 * 4 = 960 MB; libraries still to be cached
            // bring the total to 1460 MB.
            required += double(imageCount - cached) * kCachedImageMegabytes * scale * scale;
        }
    }
    if (size.free >= required)
        return true;
    if (displayAlertWithLoadingProjectNotEnoughDiskSpaceString(size.total, size.free)
        != AlertFirstButtonReturn)
        return true;
    if (ProjectDocumentApplication *application = ProjectDocumentApplication::shared())
        application->showStartupWindow();
    return false;
}

// Only warns: nothing is returned, so the caller goes on whatever the machine has.
void FVProjectDocument::checkPhysicalMemoryCompatibility()
{
    if (physicalMemory() > kLowMemoryBytes)
        return;
    AlertWithHelp::alertWithMessageText(
        text("LoadingProjectMinRequiredMemoryTitle"), {text("OkPopupAlertButton")},
        QStringLiteral("warning_startup_caching_low_end_machine"),
        text("LoadingProjectMinRequiredInformativeText").arg(BrandedBuildManager::shortAppName()))
        .runModal();
}

// No list at all means no restriction. With a list, a missing album or a code not in it counts as
// unsupported, so an empty list refuses every album.
bool FVProjectDocument::isAlbumCodeSupported() const
{
    const std::optional<QStringList> codes = BrandedBuildManager::supportedOpenAllAlbums();
    if (!codes)
        return true;
    const AlbumManager *album = albumManager();
    return album
           && codes->contains(
               album->specificationsOptions().value(QStringLiteral("code")).toString());
}

void FVProjectDocument::albumPacCodeIsntSupportedAlert()
{
    // Set before close() and before the modal alert, so code running during either already sees
    // the load as aborted. While loading is in progress the document is not closed here; the flag
    // is the only mark left.
    m_loadAborted = true;
    if (!m_loading)
        close();
    AlertWithHelp::plainAlertWithMessageText(
        text("UnsuportedProjectFile"), {text("OkPopupAlertButton")},
        text("TheFileIsNotSupportedByApplication").arg(BrandedBuildManager::shortAppName()))
        .runModal();
}

// Two kinds of failure are kept apart: a false result with an error concerns the cache alone and
// still returns true, while an exception means the layouts are not loaded and returns false.
bool FVProjectDocument::loadCashedLibraryLayouts()
{
    try {
        FVError cacheError;
        if (!projectLibraryWrapper()->updateWithLibraryWithNames(arrayLibrariesNames(), true,
                                                                 &cacheError)) {
            // The index in memory is whole; only its cache could not be kept. The user learns
            // which disk and what is wrong with it: full, read-only or not ours to write.
            FV_LOG_AND_REPORT(
                QStringLiteral("Loading templates send exception: %1").arg(cacheError.message));
            const QString key = DBLibraryWrapper::getLibrariesNameHashString(arrayLibrariesNames());
            displayTemplateCacheNotWrittenAlert(
                QFileInfo(DBLibraryWrapper::cachedDatabasePath(key)).absolutePath(), cacheError);
        }
        return true;
    } catch (const std::exception &exception) {
        const QString what = QString::fromUtf8(exception.what());
        FV_LOG_AND_REPORT(QStringLiteral("Loading templates send exception: %1").arg(what));
        // The kind of failure is recognised by its text, so whoever throws for a full disk must
        // use exactly this localised title. Any other wording leads to the general alert.
        if (what == text("LoadingProjectNotEnoughDisckSpaceTitle"))
            Utilities::displayNotEnoughFreeSpaceAlert(
                PathsManager::sharedManager().pathCachedProjectResources());
        else
            displayAlertWithCouldNotLoadProjectString();
        return false;
    }
}

bool FVProjectDocument::cashTemplatesMatches()
{
    // The shared pointer keeps the album alive while its spreads are walked. Without an album or a
    // wrapper there is nothing to prepare, which is no failure.
    const std::shared_ptr<AlbumManager> album = sharedAlbumManager();
    DBLibraryWrapper *wrapper = projectLibraryWrapper();
    if (!album || !wrapper)
        return true;
    try {
        for (const SpreadElementPtr &spread : album->spreadsForCurrentPublishingDestination()) {
            const TemplatePickingParams params =
                album->configureTemplatePickerParametersForSpreadElement(*spread);
            wrapper->buildCashForTemplateWithContent(spread->contentExpended(),
                                                     spread->formattedCode(), params);
        }
        return true;
    } catch (const std::exception &exception) {
        // An exception ends the loop, so the spreads after the failing one are not prepared.
        FV_LOG_AND_REPORT(QStringLiteral("Cashing Templates Matches send an exception %1")
                              .arg(QString::fromUtf8(exception.what())));
        displayAlertWithCouldNotLoadProjectString();
        return false;
    }
}
