/*
 * Keeps the project's link to its web proofing album in a map nested inside the export options,
 * and carries changes of it to the shared proofing manager and the window. The manager knows a
 * project by a key made from the cloud proofing URL, so that URL has to be current before the
 * manager is called. The manager may be absent, and the methods that use it then return early.
 * View updates go through Dispatch::main and look the window up again when they run. Export
 * folders that no longer fit are repaired here too.
 */
#include "FVProjectDocument.h"

#include "ExportFolders.h"
#include "ProjectDocumentWindow.h"
#include "ProjectProofingManager.h"
#include "ProofingProjectKey.h"

#include <album/AlbumManager.h>
#include <images/ImagesManager.h>
#include <platform/Dispatch.h>

#include <QAtomicPointer>
#include <QDir>
#include <QFileInfo>
#include <QPointer>

namespace {

// Not owned: replacing the manager does not delete the earlier one. The release store pairs with
// the acquire load, so a thread that sees the pointer also sees the manager as it was set up
// before publication.
QAtomicPointer<ProjectProofingManager> s_proofingManager;

const QString kWebProofingValues = QStringLiteral("stored_export_web_proofing_values");
const QString kProofingProjectId = QStringLiteral("stored_export_web_proofing_album_project_id");
const QString kProofingPackageId = QStringLiteral("stored_export_web_proofing_album_package_id");
const QString kProofingAlbumName = QStringLiteral("stored_export_web_proofing_album_name");

// Missing options, a value of the wrong type, and a null or empty string all come back as nullopt.
// Callers can therefore take any value they get as non-empty text.
std::optional<QString> proofingValue(const std::optional<QVariantMap> &options, const QString &key)
{
    if (!options)
        return std::nullopt;
    const QVariant values = options->value(kWebProofingValues);
    if (values.typeId() != QMetaType::QVariantMap)
        return std::nullopt;
    const QVariant value = values.toMap().value(key);
    if (!value.isValid() || value.isNull() || value.toString().isEmpty())
        return std::nullopt;
    return value.toString();
}

} // namespace

ProjectProofingManager *ProjectProofingManager::shared()
{
    return s_proofingManager.loadAcquire();
}

void ProjectProofingManager::setShared(ProjectProofingManager *manager)
{
    s_proofingManager.storeRelease(manager);
}

std::optional<QString> FVProjectDocument::proofingProjectId() const
{
    return proofingValue(m_exportOptions, kProofingProjectId);
}

std::optional<QString> FVProjectDocument::proofingPackageId() const
{
    return proofingValue(m_exportOptions, kProofingPackageId);
}

void FVProjectDocument::setProofingProjectIdIntoDictionary(const QString &projectId,
                                                           const QString &packageId)
{
    // The maps come out as copies, so both levels must be written back. Starting from the stored
    // ones keeps other entries, such as the album name.
    QVariantMap options = m_exportOptions.value_or(QVariantMap());
    QVariantMap values = options.value(kWebProofingValues).toMap();
    values.insert(kProofingProjectId, projectId);
    values.insert(kProofingPackageId, packageId);
    options.insert(kWebProofingValues, values);
    m_exportOptions = options;
}

void FVProjectDocument::updateProofingPaths()
{
    ProjectProofingManager *manager = ProjectProofingManager::shared();
    if (!manager)
        return;
    const QString key = proofingProjectKey(cloudProofingURL());
    // The package identifier decides. A project identifier alone does not count as a link, and the
    // manager's entry is removed; a package without a project identifier is passed on with an
    // empty string.
    if (const std::optional<QString> packageId = proofingPackageId())
        manager->updateProofingInfoForProjectWithPath(key, *packageId,
                                                      proofingProjectId().value_or(QString()));
    else
        manager->removeProofingAlbumPropertiesWithProjectPath(key);
}

// Returns false and changes nothing while an export to cloud proofing is active, as that export
// still needs the link. Otherwise true, even if there was no link to remove.
bool FVProjectDocument::removeProofingInfo()
{
    ProjectDocumentWindow *window = docwindow();
    if (window && window->isExportToCloudProofingActive())
        return false;
    if (m_exportOptions && m_exportOptions->contains(kWebProofingValues)) {
        // Only the three link entries go; other values in the nested map are kept. The document is
        // marked as changed only if that map existed.
        QVariantMap values = m_exportOptions->value(kWebProofingValues).toMap();
        values.remove(kProofingProjectId);
        values.remove(kProofingPackageId);
        values.remove(kProofingAlbumName);
        m_exportOptions->insert(kWebProofingValues, values);
        updateChangeCount(ChangeReadOtherContents);
    }
    if (AlbumManager *album = albumManager())
        album->proofingImageNumbersManager().clear();
    if (window)
        window->clearIncompleteTasksCache();
    initCloudProofingURL();
    // saveDocument() makes a plain save, and saveToURL() calls removeProofingInfo() only on its
    // Save As path, so the two do not call each other in a circle.
    Dispatch::main(this, [this] {
        if (ProjectDocumentWindow *shown = docwindow()) {
            shown->updateProofingContextViews();
            shown->updateSpreadsView();
        }
        saveDocument();
    });
    return true;
}

void FVProjectDocument::updateProofingUserTokenWithStatus(bool valid)
{
    // The flag changes at once, the views later on the main thread, where they find the new value.
    m_validUserToken = valid;
    Dispatch::main(this, [this] {
        if (ProjectDocumentWindow *window = docwindow())
            window->updateProofingContextViews();
    });
}

// The status is fetched directly, or after a token update if one is requested and the manager
// holds no token. With show set, the login window can come up twice: first without an address,
// then with the one the manager returns if the token proves invalid.
void FVProjectDocument::updateProofingStatusAndShowLoginWindow(
    bool show, bool updateToken, bool showLoginWindowWhenUpdateTokenFailed)
{
    ProjectProofingManager *manager = ProjectProofingManager::shared();
    if (!manager)
        return;
    if (show)
        manager->showLoginWindow(QUrl());
    // The answers may arrive after the document is closed. The guarded pointer turns null then,
    // and it is tested on the main thread before use.
    QPointer<FVProjectDocument> self(this);
    // Fixed now, so a later change of the proofing URL does not redirect a request already under
    // way.
    const QString key = proofingProjectKey(cloudProofingURL());
    auto refresh = [self, manager, key, show] {
        manager->updateProofingAlbumPropertiesWithProjectPath(
            key, [self, manager, show](bool validToken, const QUrl &loginUrl) {
                Dispatch::main(nullptr, [self, manager, show, validToken, loginUrl] {
                    if (!self)
                        return;
                    self->updateProofingUserTokenWithStatus(validToken);
                    if (!validToken && show)
                        manager->showLoginWindow(loginUrl);
                });
            });
    };
    if (updateToken && !manager->hasUserToken()) {
        manager->updateUserLoginTokenWithCompletionBlock(
            [refresh](int status) {
                // Any status but 1 ends the chain, and the stored token flag stays as it was.
                if (status == 1)
                    refresh();
            },
            showLoginWindowWhenUpdateTokenFailed);
        return;
    }
    refresh();
}

void FVProjectDocument::updateExportPathes()
{
    if (!m_exportOptions)
        return;
    // An unsaved project has no folder of its own to fall back on.
    if (fileURL().isEmpty())
        return;
    const QString projectFolder = QFileInfo(fileURL().toLocalFile()).absolutePath();
    // Only an absolute folder that exists is kept; anything else the file holds is replaced by
    // the project's own folder.
    const auto needsRepair = [](const QVariant &value) {
        // A folder never chosen stays unset instead of being filled in.
        if (!value.isValid() || value.toString().isEmpty())
            return false;
        const QFileInfo folder(value.toString());
        // A relative path must be refused first, since exists() would test it against the
        // process's working directory. "Exports" is thus replaced even if such a folder happens to
        // exist there.
        return !folder.isAbsolute() || !folder.exists();
    };
    if (needsRepair(ExportFolders::printFolder(*m_exportOptions)))
        ExportFolders::setPrintFolder(*m_exportOptions, projectFolder);
    if (needsRepair(ExportFolders::proofingFolder(*m_exportOptions)))
        ExportFolders::setProofingFolder(*m_exportOptions, projectFolder);
}

// Nothing tells which volume appeared, so the identifiers of all images are registered again.
void FVProjectDocument::volumeDidMounted()
{
    if (ImagesManager *images = imagesManager())
        m_imagesContext.registerImageUUIDsForObserving(images->arrayUUIDs());
}
