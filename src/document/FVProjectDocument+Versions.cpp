/*
 * Keeps an earlier copy of the project file in a version store and brings the project back to it.
 * Adding a version archives the document, stages the bytes in a folder of the project, hands them
 * to the store and then drops the older versions. Reverting asks about changes that would be lost,
 * checks that the stored copy holds a project, replaces the file and reloads it. Restoring from
 * bytes accepts two forms, a keyed archive with a root dictionary and the encrypted JSON, and
 * copies the parts into the live managers. The remaining methods tell the user what could not be
 * brought back.
 */
#include "FVProjectDocument.h"

#include "FVProjectDocument_p.h"
#include "ProjectDocumentWindow.h"
#include "ProjectFolders.h"
#include "ProjectProofingManager.h"
#include "ProjectVersionStore.h"

#include <album/AlbumArchive.h>
#include <album/AlbumManager.h>
#include <foundation/AlertService.h>
#include <foundation/BuiltInPasswords.h>
#include <foundation/DefaultsCenter.h>
#include <foundation/EncryptedContainer.h>
#include <foundation/FVJSON.h>
#include <foundation/FreeSpaceWriting.h>
#include <foundation/PathsManager.h>
#include <foundation/ProgressService.h>
#include <images/CategoriesManager.h>
#include <images/ImageResource.h>
#include <images/ImagesManager.h>
#include <images/XMLElement.h>
#include <librarydb/TemplatesManager.h>
#include <platform/Dispatch.h>
#include <platform/FVError.h>
#include <platform/KeyedArchive.h>
#include <platform/UndoManager.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <nlohmann/json.hpp>

using namespace ProjectDocumentPrivate;

namespace {

// Limit of paths spelled out in the missing images warning; those beyond it are given as a number.
constexpr qsizetype kListedMissingImages = 10;

// A file that cannot be opened and an empty file both come back as empty bytes; judging them is
// left to readProject.
QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

/// A project file's contents as read: the older form's root dictionary or the current form's
/// tree; neither when the bytes hold no project. Shows no alert.
struct ReadProject
{
    // At most one of the two is set, since readProject returns as soon as it finds the dictionary.
    std::optional<QVariantMap> binary;
    std::optional<nlohmann::json> tree;

    bool isValid() const { return binary || tree; }
    // Compares the contents of both members, which is what lets validateFileVersions match two
    // files by meaning. Two invalid projects are equal as well, so check isValid() first.
    friend bool operator==(const ReadProject &, const ReadProject &) = default;
};

// Tries the keyed archive first and decrypts only if that yields no dictionary. Version and schema
// are not checked here: a valid result means the bytes read as a project's form, not that this
// program can load it.
ReadProject readProject(const QByteArray &bytes)
{
    ReadProject project;
    const QVariant archived = KeyedUnarchiver::unarchivedVariant(bytes);
    if (archived.typeId() == QMetaType::QVariantMap) {
        project.binary = archived.toMap();
        return project;
    }
    const std::optional<QByteArray> text = EncryptedContainer::dataFromContainer(
        bytes, BuiltInPasswords::password(PasswordRole::Project));
    if (text && !text->isEmpty())
        project.tree = FVJSON::jsonObjectFromData(*text);
    // JSON may also be a bare array or number; dropping those means a tree that is set is an
    // object.
    if (project.tree && !project.tree->is_object())
        project.tree.reset();
    return project;
}

} // namespace

// Made at first use. Const methods such as otherFileVersion come through here too, so the member
// has to stay mutable. The store lives in "Stored", beside the folders named by project UUID that
// addNewVersionOfFile uses for staging.
ProjectVersionStore &FVProjectDocument::versionStore() const
{
    if (!m_versionStore)
        m_versionStore = std::make_unique<ProjectVersionStore>(
            QDir(PathsManager::sharedManager().pathToProjectVersionFolder())
                .filePath(QStringLiteral("Stored")));
    return *m_versionStore;
}

// Stores the document's present state as the version to go back to. Failures are not returned to
// the caller.
void FVProjectDocument::addNewVersionOfFile()
{
    const QString file = fileURL().toLocalFile();
    const QString uuid = projectUUID();
    // The UUID becomes a folder name below, so anything but the canonical form is turned away
    // before a path is built from it. A document without a file has nothing to attach a version
    // to.
    if (file.isEmpty() || !ProjectFolders::isCanonicalProjectUUID(uuid))
        return;
    FVError error;
    // The version is made from a fresh archive of the document, not by copying the file on disk.
    const std::optional<QByteArray> bytes = archiveProject(&error);
    if (!bytes) {
        FV_LOG_AND_REPORT(QStringLiteral("Folvara could not add new version for file"));
        return;
    }
    const QString folder =
        QDir(PathsManager::sharedManager().pathToProjectVersionFolder()).filePath(uuid);
    PathsManager::checkFolderExistsAtPath(folder);
    const QString staging = QDir(folder).filePath(QStringLiteral("version.fvproj"));
    // A staging file left by an earlier attempt has to go before the new one is written under the
    // same name.
    if (QFileInfo::exists(staging) && !QFile::remove(staging)) {
        FV_LOG_AND_REPORT(QStringLiteral("Folvara could not add new version for file"));
        return;
    }
    if (!writeToFileIfEnoughFreeDiskSpace(*bytes, staging, true))
        return;
    // The new version goes in before the older ones go: a failure keeps the previous one.
    const std::optional<ProjectVersionStore::Version> added =
        versionStore().addVersionOfFile(file, staging, &error);
    if (!added) {
        FV_LOG_AND_REPORT(QStringLiteral("Folvara could not add new version for file"));
        QFile::remove(staging);
        return;
    }
    // A failure here is only logged, because the new version is already stored; older ones may
    // then remain beside it.
    if (!versionStore().removeOtherVersionsOfFile(file, added->path, &error))
        FV_LOG_AND_REPORT(
            QStringLiteral(
                "Folvara could not remove other versions of file at url:\n%1\n Error:\n %2")
                .arg(fileURL().toString(), error.message));
}

// Passes an empty path where addNewVersionOfFile names the version to keep, so no version is
// singled out to stay.
void FVProjectDocument::removeOldFileVersions()
{
    FVError error;
    if (!versionStore().removeOtherVersionsOfFile(fileURL().toLocalFile(), QString(), &error))
        FV_LOG_AND_REPORT(
            QStringLiteral(
                "Folvara could not remove other versions of file at url:\n%1\n Error:\n %2")
                .arg(fileURL().toString(), error.message));
}

// Takes the last entry of the store's list, the same one revertToPreviousVersion restores. An
// entry whose file has gone from disk counts as no version.
std::optional<QString> FVProjectDocument::otherFileVersion() const
{
    if (fileURL().isEmpty())
        return std::nullopt;
    const QList<ProjectVersionStore::Version> versions =
        versionStore().otherVersionsOfFile(fileURL().toLocalFile());
    if (versions.isEmpty() || !QFileInfo::exists(versions.last().path))
        return std::nullopt;
    return versions.last().path;
}

// Without a valid token no revert is started here; the user is led to the login window instead.
void FVProjectDocument::revertToPreviousUploadedVersion()
{
    if (isValidUserToken())
        revertToPreviousVersion();
    else
        updateProofingStatusAndShowLoginWindow(true, true);
}

// True when the stored version and the file on disk hold the same project. It looks at the file
// alone, so unsaved edits in memory have to be checked separately, as
// displayUnsavedChangesPopupAlert does.
bool FVProjectDocument::validateFileVersions() const
{
    const std::optional<QString> version = otherFileVersion();
    if (!version)
        return false;
    // Every write encrypts afresh, so equal projects have different bytes: compare as read.
    const ReadProject stored = readProject(fileBytes(*version));
    // The validity test is needed: two unreadable files would both give an empty ReadProject, and
    // those compare equal.
    return stored.isValid() && stored == readProject(fileBytes(fileURL().toLocalFile()));
}

// Returns 1 to go ahead and 0 to cancel.
qint64 FVProjectDocument::displayUnsavedChangesPopupAlert()
{
    // The question is skipped only if nothing can be lost. An unedited document may still have
    // been saved since the version was stored, and a revert would discard that too, hence the
    // comparison of files.
    if (!isDocumentEdited() && validateFileVersions())
        return 1;
    const int response = AlertWithHelp::plainAlertWithMessageText(
                             text("UnsavedChangesMessageTitle"),
                             {text("DiscardChangesAlertButton"), text("CancelAlertButton")},
                             text("UnsavedChangesMessageText").arg(documentName()))
                             .runModal();
    // The first button is the one that discards the changes.
    return response == AlertFirstButtonReturn ? 1 : 0;
}

bool FVProjectDocument::revertToPreviousVersion()
{
    if (displayUnsavedChangesPopupAlert() != 1)
        return false;
    bool reverted = false;
    // The block holds reverted by reference, so it must run before this method returns; the result
    // below is what the block left there. It stays false on each early return inside.
    auto revert = [this, &reverted] {
        const QString file = fileURL().toLocalFile();
        const QList<ProjectVersionStore::Version> versions =
            versionStore().otherVersionsOfFile(file);
        if (versions.isEmpty())
            return;
        // The stored version must hold a project before it replaces the file.
        const QByteArray bytes = fileBytes(versions.last().path);
        const ReadProject stored = readProject(bytes);
        // The schema check applies to the JSON form alone, as the dictionary form has no tree.
        // isUAFDocumentValid shows its own alert, so the general one is reserved for bytes that
        // hold no project. The empty second argument is harmless because that method does not use
        // it.
        if (!stored.isValid() || (stored.tree && !isUAFDocumentValid(*stored.tree, QByteArray()))) {
            if (!stored.isValid())
                displayAlertWithIncorrectProjectDocumentSchemeString();
            FV_LOG_AND_REPORT(
                QStringLiteral("Folvara could not restore previos version of file. Error: %1")
                    .arg(QStringLiteral("the stored version holds no project")));
            return;
        }
        FVError error;
        // The file on disk is replaced first and the document then reloads from its own URL, so a
        // failed replacement leaves the open document untouched.
        if (!versionStore().replaceFileWithVersion(file, versions.last(), &error)) {
            FV_LOG_AND_REPORT(
                QStringLiteral("Folvara could not restore previos version of file. Error: %1")
                    .arg(error.message));
            return;
        }
        ProjectDocumentWindow *window = docwindow();
        // Selections are dropped before the contents change under them; the spread is selected
        // again after the reload.
        if (window) {
            window->deselectAllTimelineElements();
            window->deselectAllImagesInImageBrowser();
        }
        reverted = revertToContentsOfURL(fileURL(), QStringLiteral("fvproj"), &error);
        DefaultsCenter &defaults = DefaultsCenter::sharedInstance();
        // Counts each revert that got as far as replacing the file, even if the reload then
        // failed.
        defaults.setCloudProofingRevertCount(defaults.cloudProofingRevertCount() + 1);
        if (window)
            window->reSelectedSpread();
        if (!reverted)
            FV_LOG_AND_REPORT(QStringLiteral("Folvara could not revert content of file. Error: %1")
                                  .arg(error.message));
    };
    // With a window open the designer view is closed first and the block runs as its completion;
    // without one it runs directly.
    if (ProjectDocumentWindow *window = docwindow())
        window->closeDesignerViewWithoutSavingChangesWithCompletionBlock(revert);
    else
        revert();
    return reverted;
}

// Replaces the contents of the open document with those in data. The JSON form is read into a
// second document and merged afterwards; the dictionary form is restored straight into this one.
bool FVProjectDocument::restoreProjectWithData(const QByteArray &data)
{
    UndoManager *undo = undoManager();
    // Recorded actions belong to the contents about to be replaced. Registration stays off until
    // the end, so any new exit from this method must come after enableUndoRegistration().
    undo->removeAllActions();
    undo->disableUndoRegistration();

    bool restored = false;
    const QVariant archived = KeyedUnarchiver::unarchivedVariant(data);
    std::optional<nlohmann::json> root;
    // Shows its own alert when it fails, so the method just carries on with restored still false.
    if (archived.typeId() != QMetaType::QVariantMap)
        root = documentToDictionary(data);
    if (archived.typeId() == QMetaType::QVariantMap || root) {
        ProgressTask task;
        task.title = text("ProgressWindowTitleRevertProject");
        task.status = text("ProgressWindowStatusRevertProject");
        // The other document reads the tree; it is made and dropped here, on the main thread.
        std::unique_ptr<FVProjectDocument> other =
            root ? std::make_unique<FVProjectDocument>() : nullptr;
        ProgressService::run(task, [&](ProgressReporter &) {
            if (!root) {
                restored = restoreFromBinaryRoot(archived.toMap());
                return;
            }
            // A failure leaves the live managers alone, since so far only the second document was
            // written to.
            if (!deserializeProject(*root, other.get()))
                return;
            other->updateProjectUUIDandPaths();
            other->imagesManager()->updateImageResources();
            restored = true;
        });
        // The live managers change only now, from a document that was read completely.
        if (other && restored) {
            imagesManager()->restoreFromOtherImageManager(*other->imagesManager());
            m_exportOptions = other->exportOptions();
            albumManager()->restoreFromOtherVersionOfAlbumManager(*other->albumManager());
            layoutsManager()->resetLastUsedLayouts();
            restoreCategoriesFromXML(other->categoriesManager()->asXMLString(),
                                     other->categoriesManager()->namesXMLCannotCarry());
            cashTemplatesMatches();
        }
        if (restored) {
            // The file keeps no package settings of a catalogue product: as at the open, the
            // catalogue gives them back, or the reverted album would export plain files.
            albumManager()->validateAlbumSpecifications();
            updateProofingPaths();
            updateProofingStatusAndShowLoginWindow(false, true, false);
        }
    }

    if (ProjectDocumentWindow *window = docwindow()) {
        window->updateSubviews();
        window->reloadProofingContextViews();
    }
    undo->enableUndoRegistration();
    const QList<ProjectVersionStore::Version> versions =
        versionStore().otherVersionsOfFile(fileURL().toLocalFile());
    if (!versions.isEmpty())
        displayRevertAlbumVersionPopupWithDate(versions.last().modificationDate);
    if (restored) {
        QStringList originals;
        // Every original is passed on; the warning itself sorts out the files that still exist.
        if (const auto images =
                imagesManager()->imageResourcesWithUUIDs(imagesManager()->allImageUUIDs())) {
            for (const ImageResource *image : *images)
                originals.append(image->pathToOriginalFile());
        }
        if (!originals.isEmpty())
            displayMissingImagesWarning(originals);
    }
    return restored;
}

// Runs inside the progress task. The image and album archives are both unpacked before a live
// manager changes, so false means this document was not altered here.
bool FVProjectDocument::restoreFromBinaryRoot(const QVariantMap &root)
{
    const QVariant imagesData = root.value(QStringLiteral("resources_data"));
    const QVariant albumData = root.value(QStringLiteral("album"));
    if (imagesData.typeId() != QMetaType::QByteArray || albumData.typeId() != QMetaType::QByteArray)
        return false;
    // The cast gives null for an archived object of another type, which the test below treats like
    // an archive that does not read.
    const auto images = std::dynamic_pointer_cast<ImagesManager>(KeyedUnarchiver::unarchivedObject(
        imagesData.toByteArray(), ImagesManager::archiveClasses()));
    const auto album = std::dynamic_pointer_cast<AlbumManager>(KeyedUnarchiver::unarchivedObject(
        albumData.toByteArray(), AlbumArchive::archiveClassList()));
    if (!images || !album)
        return false;
    imagesManager()->restoreFromOtherImageManager(*images);
    // An archive without this key leaves the present export options in place.
    if (root.contains(QStringLiteral("ipad_export_options")))
        m_exportOptions = root.value(QStringLiteral("ipad_export_options")).toMap();
    albumManager()->restoreFromOtherVersionOfAlbumManager(*album);
    layoutsManager()->resetLastUsedLayouts();
    const QString layouts = root.value(QStringLiteral("templates_manager")).toString();
    if (!layouts.isEmpty())
        layoutsManager()->fromXMLString(layouts);
    // The categories may raise a modal alert, which belongs on the main thread. The call waits for
    // it, and the XML is held by value in the block.
    Dispatch::mainSync([this, xml = root.value(QStringLiteral("categories")).toString()] {
        restoreCategoriesFromXML(xml, {});
        cashTemplatesMatches();
    });
    return true;
}

// Three outcomes: the XML reads and nothing was left out, which is silent; it reads but some names
// are missing, and the warning lists them; or it does not read, and the project keeps its own
// categories.
void FVProjectDocument::restoreCategoriesFromXML(const QString &xml, const QStringList &leftOut)
{
    const std::optional<XMLElement> categories = XMLElement::parse(xml);
    if (categories)
        categoriesManager()->fromXMLElement(*categories);
    if (categories && leftOut.isEmpty())
        return;
    FV_LOG(categories ? QStringLiteral("%1 categories of the stored version were not restored")
                            .arg(leftOut.size())
                      : QStringLiteral("The categories of the stored version do not read; the "
                                       "project keeps its own"));
    // An empty list tells the warning that the categories did not read at all, which picks its
    // other text.
    displayCategoriesNotRestoredWarning(categories ? leftOut : QStringList());
}

void FVProjectDocument::displayCategoriesNotRestoredWarning(const QStringList &names)
{
    // Control characters and the like are shown as code points, not raw.
    QStringList shown;
    for (const QString &name : names) {
        QString visible;
        // A tab inside a name, for example, appears as "U+0009": hexadecimal, padded to four
        // digits.
        for (const QChar c : name)
            visible += c.isPrint()
                           ? QString(c)
                           : QStringLiteral("U+%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
        shown.append(visible);
    }
    const QString informative = names.isEmpty()
                                    ? text("RevertCategoriesNotReadText")
                                    : text("RevertCategoriesNotRestoredText")
                                          .arg(replacedNamesList(shown, "ProjectMoreCategoryText",
                                                                 "ProjectMoreCategoriesText"));
    AlertWithHelp::alertWithMessageText(text("RevertCategoriesNotRestoredTitle"),
                                        {text("OkPopupAlertButton")}, QString(), informative)
        .runModal();
}

void FVProjectDocument::displayRevertAlbumVersionPopupWithDate(const QDateTime &date)
{
    AlertWithHelp::alertWithMessageText(
        text("RevertProjectAlertTitle"), {text("OkPopupAlertButton")}, QString(),
        text("RevertProjectAlertAlternativeText").arg(date.toLocalTime().toString(Qt::TextDate)))
        .runModal();
}

// Expects the paths of all originals, and stays silent when each one exists.
void FVProjectDocument::displayMissingImagesWarning(const QStringList &originalPaths)
{
    QString list;
    QSet<QString> missing;
    for (const QString &path : originalPaths) {
        // A path used by several images is listed and counted once.
        if (QFileInfo::exists(path) || missing.contains(path))
            continue;
        // The size is tested before the insert, so sizes 0 to 9 add a line, ten in all; later
        // paths are still counted.
        if (missing.size() < kListedMissingImages)
            list += QStringLiteral(" - %1\n").arg(path);
        missing.insert(path);
    }
    if (missing.isEmpty())
        return;
    // With 13 missing files ten are listed and 3 reported as more; with 11 the singular text is
    // used; with ten or fewer the value is not positive and no such line appears.
    const qsizetype more = missing.size() - kListedMissingImages;
    if (more > 0)
        list +=
            text(more == 1 ? "ExportMoreImageAlertText" : "ExportMoreImagesAlertText").arg(more);
    const QString head = text(missing.size() == 1 ? "RevertProjectImageNotFoundAlertText"
                                                  : "RevertProjectImagesNotFoundAlertText");
    AlertWithHelp::alertWithMessageText(text("RevertProjectImagesNotFoundAlertTitle"),
                                        {text("OkPopupAlertButton")},
                                        QStringLiteral("error_main_export_files_not_found"),
                                        QStringLiteral("%1\n%2").arg(head, list))
        .runModal();
}

// The flag on the window covers the time the modal alert is open, when another call may arrive;
// such a call returns without a second alert. It is cleared afterwards so that a later occasion
// warns again. Without a window there is no such guard.
void FVProjectDocument::displayDeprecatedAlbumVersionWarning()
{
    ProjectDocumentWindow *window = docwindow();
    if (window && window->isOudtatedAlertShown())
        return;
    if (window)
        window->setOudtatedAlertShown(true);
    AlertWithHelp::alertWithMessageText(
        text("OutdatedCopyAlertTitle"), {text("OkPopupAlertButton")},
        QStringLiteral("warning_outdated_copy_web_proofing_album"),
        text("OutdatedCopyAlertAlternativeText").arg(documentName()))
        .runModal();
    if (window)
        window->setOudtatedAlertShown(false);
    // The manager may be absent, in which case nothing is logged.
    if (ProjectProofingManager *manager = ProjectProofingManager::shared())
        manager->logCloudProofingMessage(QStringLiteral("Outdated Copy (Cloud Proofing)"));
}
