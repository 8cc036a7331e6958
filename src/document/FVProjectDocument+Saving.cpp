/*
 * Writes the project to disk, as a plain save, as a Save As or directly to a path, and keeps its
 * identifier, image folder and backup in step with the file. saveToURL() is the centre: a plain
 * save passes the guard and goes to the base class, while Save As checks for room, gives the
 * document a new identity with its own copy of the cached images, writes, and takes it all back on
 * failure. The bytes come from archiveProject(), which picks the older or the current form. Alerts
 * are queued on the main thread, so a save returns without waiting for them.
 */
#include "FVProjectDocument.h"

#include "FVProjectDocument_p.h"
#include "ProjectDocumentApplication.h"
#include "ProjectDocumentWindow.h"
#include "ProjectFolders.h"
#include "ProjectProofingManager.h"

#include <foundation/AlertService.h>
#include <foundation/ApplicationVersion.h>
#include <foundation/BuiltInPasswords.h>
#include <foundation/EncryptedContainer.h>
#include <foundation/FVJSON.h>
#include <foundation/FreeSpaceWriting.h>
#include <foundation/PathsManager.h>
#include <foundation/ProgressService.h>
#include <foundation/Utilities+Alerts.h>
#include <foundation/Utilities+SystemQueries.h>
#include <images/CategoriesManager.h>
#include <images/ImagesManager.h>
#include <platform/Dispatch.h>
#include <platform/FVError.h>
#include <platform/FileWriting.h>
#include <platform/KeyedArchive.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <nlohmann/json.hpp>

using namespace ProjectDocumentPrivate;

namespace {

// 5 MiB on top of the document's own size.
constexpr qint64 kFreeSpaceMarginBytes = 5242880;
constexpr qint64 kNotEnoughFreeDiskSpaceCode = 1001;

/// Copies the folder's tree into `target` (made when missing); links are copied as links.
bool copyFolder(const QString &source, const QString &target)
{
    if (!QDir().mkpath(target))
        return false;
    // One failed entry does not stop the rest; it only makes the result false. The operation
    // stands before "&& copied", so it still runs after an earlier failure.
    bool copied = true;
    const QDir from(source);
    QDirIterator it(source, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo entry(it.next());
        const QString destination = QDir(target).filePath(from.relativeFilePath(entry.filePath()));
        // Links are tested first, because isDir() follows them and would take a link to a folder
        // for the folder itself.
        if (entry.isSymLink())
            copied = QFile::link(entry.symLinkTarget(), destination) && copied;
        else if (entry.isDir())
            copied = QDir().mkpath(destination) && copied;
        else
            copied = QFile::copy(entry.filePath(), destination) && copied;
    }
    return copied;
}

// Copies of the values are captured and no document, so the alert can still appear after the
// document has gone.
void scheduleNotEnoughFreeSpaceAlert(const QString &path, qint64 neededBytes)
{
    Dispatch::main(nullptr, [path, neededBytes] {
        Utilities::displayNotEnoughFreeSpaceAlert(path, neededBytes);
    });
}

} // namespace

// nullopt means there is nothing to write, with the reason in error. In the older form one
// unsuitable category name is enough to refuse; the message names the first, the log gives the
// number.
std::optional<QByteArray> FVProjectDocument::archiveProject(FVError *error)
{
    ProjectDocumentApplication *application = ProjectDocumentApplication::shared();
    if (application && application->useBinaryDocumentFormat()) {
        // The older form keeps the categories as XML, which cannot carry every character.
        const QStringList refused = categoriesManager()->namesXMLCannotCarry();
        if (!refused.isEmpty()) {
            FV_LOG(QStringLiteral("The older project form cannot store %1 of the category "
                                  "names; the save is refused")
                       .arg(refused.size()));
            return failWith<std::optional<QByteArray>>(
                error, kProjectFileErrorDomain, OlderFormRefused,
                text("OlderFormCategoryNameRefused").arg(refused.first()));
        }
        return archiveProjectToBinary();
    }
    return archiveProjectToUAF(error);
}

std::optional<QByteArray> FVProjectDocument::dataOfType(const QString &typeName, FVError *error)
{
    Q_UNUSED(typeName);
    // Bytes that could not be made write nothing: the file and its backup stay as they are.
    return archiveProject(error);
}

void FVProjectDocument::didWriteData(const QByteArray &data, const QUrl &url,
                                     SaveOperation operation)
{
    Q_UNUSED(url);
    Q_UNUSED(operation);
    // The backup receives the same bytes as the project file. Its result is dropped, so a failed
    // backup does not turn a good save into a failed one.
    saveDataToBackupFile(data);
}

// Made of application version, identifier and file name, such as <backup
// folder>/4.2/<uuid>/Wedding.fvproj, so another application version writes to another folder. The
// name comes from the path on disk, which must therefore be set before the data is written.
// Without a canonical identifier or a name there is no backup.
QString FVProjectDocument::backupFilePath() const
{
    const QString uuid = projectUUID();
    const QString baseName = QFileInfo(fullPathOnDisk()).completeBaseName();
    if (!ProjectFolders::isCanonicalProjectUUID(uuid) || baseName.isEmpty())
        return QString();
    return PathsManager::sharedManager().backupFolder()
           + QStringLiteral("/%1/%2/%3.%4")
                 .arg(ApplicationVersion::shortVersionString(), uuid, baseName,
                      QStringLiteral("fvproj"));
}

bool FVProjectDocument::saveDataToBackupFile(const QByteArray &data)
{
    const QString path = backupFilePath();
    if (path.isEmpty())
        return false;
    PathsManager::checkFolderExistsAtPath(QFileInfo(path).path());
    // Through a temporary file as the project file is: a backup is never half written.
    return writeToFileIfEnoughFreeDiskSpace(data, path, true);
}

// Builds the entire archive just to measure it, so it costs about as much as preparing a save. An
// archive that cannot be made counts as 0.
qint64 FVProjectDocument::documentSize()
{
    const std::optional<QByteArray> bytes = archiveProject();
    return bytes ? bytes->size() : 0;
}

bool FVProjectDocument::isEnoughtDiskSpaceToSaveFileTo(const QString &path)
{
    FVError error;
    const Utilities::PartitionSize size = Utilities::readPartitionSizeAtPath(path, &error);
    // Free space is given in megabytes, hence the factor below. A document of 2000000 bytes needs
    // 7242880, so 7.2 MB free is too little and 7.3 MB is enough. Here an unreadable disk size
    // refuses the save, whereas opening a project goes on in that case.
    const qint64 needed = documentSize() + kFreeSpaceMarginBytes;
    if (!error.isNull() || double(needed) > size.free * 1000000.0) {
        scheduleNotEnoughFreeSpaceAlert(path, needed);
        return false;
    }
    return true;
}

// Changes the document's identity in memory before anything is written. Callers must note
// identifier, resources path and path on disk beforehand to be able to undo it.
void FVProjectDocument::prepareDataBeforSaveToFileWithURL(const QUrl &url, bool withProgressDialog)
{
    setFullPathOnDisk(url.toLocalFile());
    performOperationsForSaveAsActionWithProgressDialog(withProgressDialog);
}

void FVProjectDocument::performOperationsForSaveAsActionWithProgressDialog(bool withProgressDialog)
{
    auto work = [this] {
        const QString cache = PathsManager::sharedManager().pathCachedProjectResources();
        // Read before assignNewUUID() replaces it, as it names the folder to copy from.
        const QString oldUUID = projectUUID();
        assignNewUUID();
        const QString target = resourcesPath();
        if (target.isEmpty())
            return;
        // assignNewUUID() has just made this folder; it is cleared away so that the copy starts
        // from nothing. QFile::copy does not overwrite, so leftovers would make it fail.
        if (QFileInfo::exists(target) && !ProjectFolders::removeDirectChild(target, cache))
            FV_LOG_AND_REPORT(QStringLiteral("error during removing resources %1").arg(target));
        if (ProjectFolders::isCanonicalProjectUUID(oldUUID)) {
            const QString source = QDir(cache).filePath(oldUUID);
            if (!QFileInfo::exists(source))
                QDir().mkpath(source);
            // A failed copy is reported but does not stop the save.
            if (!copyFolder(source, target))
                FV_LOG_AND_REPORT(QStringLiteral("error during copying resources %1").arg(source));
        } else {
            QDir().mkpath(target);
        }
        // Comes last, so the images manager is not sent to the new folder until the copy has been
        // made.
        imagesManager()->setNewImageResourcesPath(target);
    };
    if (!withProgressDialog) {
        work();
        return;
    }
    ProgressTask task;
    task.title = text("CopyingResources");
    task.status = text("CopyingResources");
    // The work is captured by reference and the caller writes the file right afterwards, so this
    // relies on run() returning only once the work is done.
    ProgressService::run(task, [&work](ProgressReporter &) { work(); });
}

// Tells the two forms apart as opening does, by a map at the root of a keyed archive, but reads
// the identifier without touching the open document.
std::optional<QString> FVProjectDocument::projectUUIDFromData(const QByteArray &data)
{
    const QVariant archived = KeyedUnarchiver::unarchivedVariant(data);
    if (archived.typeId() == QMetaType::QVariantMap) {
        const QString uuid = archived.toMap().value(QStringLiteral("project_uuid")).toString();
        return uuid.isEmpty() ? std::nullopt : std::optional<QString>(uuid);
    }
    // The current form is encrypted: its identifier is read from the decrypted tree.
    std::optional<QByteArray> text = EncryptedContainer::dataFromContainer(
        data, BuiltInPasswords::password(PasswordRole::Project));
    // If decryption yields nothing, the data itself is tried as JSON, so an unencrypted tree can
    // be read too.
    const std::optional<nlohmann::json> root =
        FVJSON::jsonObjectFromData(text && !text->isEmpty() ? *text : data);
    if (!root || !root->is_object())
        return std::nullopt;
    // The type is checked first because get<std::string>() throws on anything but a string.
    const auto uuid = root->find("project_uuid");
    if (uuid == root->end() || !uuid->is_string())
        return std::nullopt;
    return QString::fromStdString(uuid->get<std::string>());
}

// Clears the cached images of the project about to be overwritten. It must run while the old file
// is still there to be read, and before this document gets a new identifier, because it compares
// with the present one. An unreadable file leaves the cache as it is.
void FVProjectDocument::removeResourcesOfOverridedProjectWithPath(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return;
    const std::optional<QString> uuid = projectUUIDFromData(file.readAll());
    // A file that shares this project's identifier (a copy made outside) keeps the folder
    // this project still uses.
    if (!uuid || !ProjectFolders::isCanonicalProjectUUID(*uuid)
        || uuid->compare(projectUUID(), Qt::CaseInsensitive) == 0)
        return;
    const QString cache = PathsManager::sharedManager().pathCachedProjectResources();
    const QString folder = QDir(cache).filePath(*uuid);
    if (QFileInfo::exists(folder) && !ProjectFolders::removeDirectChild(folder, cache))
        FV_LOG_AND_REPORT(QStringLiteral("Error during resources removal %1").arg(folder));
}

bool FVProjectDocument::saveToURL(const QUrl &requested, const QString &typeName,
                                  SaveOperation operation, FVError *error)
{
    QUrl url = requested;
    if (operation == SaveOperationSave) {
        // A value ends the save with the guard's answer. Without one the save goes on, with url
        // changed if the project's folder had moved.
        if (const std::optional<bool> over = guardSaveToOwnFile(&url, error))
            return *over;
    }
    ProjectDocumentWindow *window = docwindow();
    if (window)
        window->saveUISettings();
    if (operation == SaveOperationSave || operation == SaveOperationSaveAs) {
        imagesManager()->markedAllReplacedImagesAsSaved();
        FVError designFailure;
        // Pending designer changes are taken in before the base class writes, so that they are
        // part of the saved project. If that fails, the file is not touched.
        if (window && window->isDesignerViewMode() && !window->saveDesignerChanges(&designFailure)) {
            // The project-file domain with this code makes scheduleNotSavedAlert() speak of the
            // content and not of the disk.
            const FVError failure{.domain = QString::fromLatin1(kProjectFileErrorDomain),
                                  .code = NotJSON,
                                  .message = designFailure.message};
            scheduleNotSavedAlert(url.toLocalFile(), failure);
            return failWith(error, failure);
        }
    }
    if (operation != SaveOperationSaveAs) {
        FVError failure;
        const bool saved = Document::saveToURL(url, typeName, operation, &failure);
        if (!saved) {
            // Other kinds of save hand the error to their caller without an alert.
            if (operation == SaveOperationSave)
                scheduleNotSavedAlert(url.toLocalFile(), failure);
            return failWith(error, failure);
        }
        return true;
    }

    const QString target = url.toLocalFile();
    if (target == fileURL().toLocalFile())
        return true;
    // Room first: nothing is moved or removed for a save that cannot happen.
    if (!isEnoughtDiskSpaceToSaveFileTo(target)) {
        return failWith(error, QStringLiteral("Not enough free disk space"),
                        kNotEnoughFreeDiskSpaceCode, QString());
    }
    // What prepareDataBeforSaveToFileWithURL() is about to replace, kept for the failure branch
    // below.
    const QString previousUUID = projectUUID();
    const QString previousResources = resourcesPath();
    const QString previousPath = fullPathOnDisk();
    if (QFileInfo::exists(target))
        removeResourcesOfOverridedProjectWithPath(target);
    prepareDataBeforSaveToFileWithURL(url, true);
    FVError failure;
    if (!Document::saveToURL(url, typeName, operation, &failure)) {
        scheduleNotSavedAlert(target, failure);
        if (error)
            *error = failure;
        // The document stays the project it was: identity, folder and path as before.
        const QString cache = PathsManager::sharedManager().pathCachedProjectResources();
        // Only a folder made for this attempt may go. If the path never changed, it is the
        // original's own image folder, and removing it would lose those images. The test has to
        // come before the old path is put back.
        if (resourcesPath() != previousResources)
            ProjectFolders::removeDirectChild(resourcesPath(), cache);
        setProjectUUID(previousUUID);
        setResourcesPath(previousResources);
        setFullPathOnDisk(previousPath);
        imagesManager()->setNewImageResourcesPath(previousResources);
        return false;
    }
    // Logged first, because removeProofingInfo() then erases the state being logged.
    if (ProjectProofingManager *manager = ProjectProofingManager::shared())
        manager->logCloudProofingState(
            *this, QStringLiteral("Before remove cloud proofing information from project file"));
    // The copy leaves the original's proofing link behind and takes its own path as its key;
    // while an upload runs the key stays, with the state stored under it.
    removeProofingInfo();
    if (ProjectDocumentWindow *shown = docwindow())
        shown->updatedProjectPath();
    return true;
}

// The text is composed before queuing, so the alert needs neither document nor error later. A
// project-file error other than NotWritten gets the content wording; everything else names the
// disk. With an empty message a general reason is shown.
void FVProjectDocument::scheduleNotSavedAlert(const QString &path, const FVError &failure)
{
    // The user is told which file, on which disk, and why; the project stays edited, so
    // nothing is lost while they make room or choose another place.
    const QString name = QFileInfo(path).completeBaseName();
    const QString reason = failure.message.isEmpty() ? text("ProjectNotSavedUnknownReason")
                                                     : failure.message;
    // A project the file cannot hold is no matter of the disk: room or access would not help.
    const QString informative =
        failure.domain == QLatin1String(kProjectFileErrorDomain) && failure.code != NotWritten
            ? text("ProjectNotSavedContentInformativeText").arg(path, reason)
            : text("ProjectNotSavedInformativeText").arg(path, FileWriting::diskName(path), reason);
    Dispatch::main(nullptr, [name, informative] {
        AlertWithHelp::plainAlertWithMessageText(text("ProjectNotSavedTitle").arg(name),
                                                 {text("OkPopupAlertButton")}, informative)
            .runModal();
    });
}

bool FVProjectDocument::saveDocument()
{
    FVError error;
    // The change count is cleared by the save itself, and only when it worked.
    const bool saved = saveToURL(fileURL(), documentType(), SaveOperationSave, &error);
    // A cancel is the user's own choice, so it is logged but not reported as an error.
    if (!saved && error.domain == QLatin1String(kProjectFileErrorDomain)
        && error.code == SaveCancelled)
        FV_LOG(error.message);
    else if (!saved)
        FV_LOG_AND_REPORT(QStringLiteral("Saving document failed: %1").arg(error.message));
    return saved;
}

// Writes the file itself, without the base class, so the guard and the backup are not involved and
// the document's URL stays. The new identifier comes with an empty resources folder; cached images
// are not copied here.
bool FVProjectDocument::saveDocumentToPath(const QString &path)
{
    if (QFileInfo::exists(path))
        removeResourcesOfOverridedProjectWithPath(path);
    assignNewUUID();
    setFullPathOnDisk(path);
    FVError error;
    const std::optional<QByteArray> bytes = archiveProject(&error);
    if (!bytes) {
        FV_LOG_AND_REPORT(QStringLiteral("Saving document failed: %1").arg(error.message));
        return false;
    }
    // Tests the bytes already made, which spares the second archiving that
    // isEnoughtDiskSpaceToSaveFileTo() would need.
    if (!verifyFreeDiskSpaceAtPath(*bytes, path)) {
        scheduleNotEnoughFreeSpaceAlert(path, qint64(bytes->size()) + MIN_RESERVE_MEMMORY_SIZE);
        return false;
    }
    FileWriting::Options options;
    // The room was checked just above, where a shortage leads to its own alert.
    options.checkFreeSpace = false;
    if (!FileWriting::writeFile(*bytes, path, options, &error)) {
        FV_LOG_AND_REPORT(QStringLiteral("Saving document failed: %1").arg(error.message));
        return false;
    }
    return true;
}
