#pragma once
#include "ProjectImageLookup.h"
#include "ProjectImagesAlbum.h"
#include "ProjectImagesContext.h"

#include <album/AlbumDocument.h>
#include <images/FileObserver.h>
#include <images/ImagesManagerDelegate.h>
#include <images/XMLElement.h>
#include <platform/Document.h>

#include <QMutex>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>

#include <nlohmann/json_fwd.hpp>

#include <QHash>
#include <QSet>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

class CategoriesManager;
class ProjectVersionStore;
class ProgressReporter;
class QDateTime;
class ImagesManager;
class ProjectDocumentWindow;
class UIProjectWindowSettings;
struct FVError;
struct Notification;

/// The document of one open project. It creates and owns the project's model (the image
/// library, its categories, the album, the per-project templates manager, the template index
/// and the window settings), keeps the project identifier, the library names, the export
/// options and the editing time, points at its project window without owning it, and reads
/// and writes the project file.
///
/// Main thread, except while a project is read on a background queue: the accessors of the
/// managers, the library names and the two paths are indivisible for that reason.
///
/// Topic files: FVProjectDocument.cpp (model, window, undo, editing time),
/// FVProjectDocument+UAF.cpp (the project file of the current form),
/// FVProjectDocument+ResourcesFolder.cpp (identifier and cache folder),
/// FVProjectDocument+Messages.cpp (the alerts shown while a project opens),
/// FVProjectDocument+Opening.cpp (the form choice, the checks before loading, the old-version
/// copy), FVProjectDocument+Saving.cpp (saves, backups, save-as), FVProjectDocument+Binary.cpp
/// (the older keyed-archive form), FVProjectDocument+Versions.cpp (the stored proofing version
/// and revert), FVProjectDocument+Proofing.cpp (proofing identity and path upkeep).
class FVProjectDocument final : public Document,
                                public AlbumDocument,
                                public ImagesManagerDelegate,
                                public FileObserverDelegate
{
    Q_OBJECT
public:
    explicit FVProjectDocument(QObject *parent = nullptr);
    ~FVProjectDocument() override;

    // ProjectContext and AlbumDocument

    QString projectUUID() const override { return m_projectUUID; }
    QStringList arrayLibrariesNames() const override;
    QUrl fileURL() const override { return Document::fileURL(); }
    QString fullPathOnDisk() const override;
    QObject *projectWindow() const override;
    DBLibraryWrapper *projectLibraryWrapper() const override
    {
        return m_projectLibraryWrapper.get();
    }
    QStringList originalLayoutUniqueKeysOfCurrentSpreads() const override;
    AlbumManager *albumManager() const override;
    const AlbumImageLookup *imageLookup() const override { return &m_imageLookup; }
    TemplatesManager *layoutsManager() const override;
    UndoManager *undoManager() const override { return Document::undoManager(); }
    AlbumProjectWindow *albumProjectWindow() const override;

    // Model

    ImagesManager *imagesManager() const;
    /// Replacing a manager drops the undo steps that still point at the old one.
    void setImagesManager(std::unique_ptr<ImagesManager> imagesManager);
    CategoriesManager *categoriesManager() const;
    void setCategoriesManager(std::unique_ptr<CategoriesManager> categoriesManager);
    std::shared_ptr<AlbumManager> sharedAlbumManager() const;
    void setAlbumManager(std::shared_ptr<AlbumManager> albumManager);
    void setLayoutsManager(std::unique_ptr<TemplatesManager> layoutsManager);
    void setProjectLibraryWrapper(std::unique_ptr<DBLibraryWrapper> wrapper);
    void setArrayLibrariesNames(const QStringList &names);
    void setFullPathOnDisk(const QString &path);
    QString resourcesPath() const;
    void setResourcesPath(const QString &path);
    void setProjectUUID(const QString &uuid) { m_projectUUID = uuid; }
    /// Keys beginning "stored_export_" or "stored_inside_"; std::nullopt while the export
    /// window has never stored any.
    const std::optional<QVariantMap> &exportOptions() const { return m_exportOptions; }
    void setExportOptions(const std::optional<QVariantMap> &options) { m_exportOptions = options; }
    UIProjectWindowSettings *projectWindowSettings() const { return m_projectWindowSettings.get(); }
    void setProjectWindowSettings(std::unique_ptr<UIProjectWindowSettings> settings);
    /// -1 until the album's libraries are known.
    qint32 libPageOrientations() const { return m_libPageOrientations; }
    /// Also the album's current library page orientation.
    void setLibPageOrientations(qint32 orientations);
    /// The watcher of the originals; null once the document has closed.
    FileObserver *fileObserver() const { return m_fileObserver.get(); }
    /// The project's watcher of its originals, made on the main thread with the document as
    /// its delegate and document.
    void setFileObserver(std::unique_ptr<FileObserver> observer);
    /// The file address taken when the file was read; the key of the project's proofing state.
    QUrl cloudProofingURL() const { return m_cloudProofingURL; }

    // Editing time

    /// Seconds of editing up to the last clearing of the change count.
    qint64 projectEditingTotalTime() const { return m_projectEditingTotalTime; }
    void setProjectEditingTotalTime(qint64 seconds) { m_projectEditingTotalTime = seconds; }
    /// The total plus the window's count of seconds since the last clearing.
    qint64 projectEditingTime() const;
    /// Clearing the count folds the window's seconds into the total; a discardable change
    /// drops them.
    void updateChangeCount(ChangeType change) override;

    // Window

    ProjectDocumentWindow *docwindow() const;
    /// Not owned; cleared when the window's object is destroyed.
    void setDocwindow(ProjectDocumentWindow *window);
    static QString windowNibName() { return QStringLiteral("FVProjectDocument"); }
    /// Hands the document to its freshly built window and shows it.
    void windowControllerDidLoadNib();
    /// Window parameters of an older file, handed to the window once.
    void setWindowParamsElement(const std::optional<XMLElement> &element)
    {
        m_windowParamsElement = element;
    }
    void windowWillClose(const Notification &notification);
    /// Closes the document; the start window comes back when no document is left.
    void close() override;
    QString documentName() const { return displayName(); }
    QString documentPath() const { return fileURL().toLocalFile(); }
    /// Opens the maker's web site in the default browser.
    void visitVeltraneButtonClick();

    // Undo

    /// Sets the document's undo manager aside while the designer works with a fresh one.
    void retainUndoManager();
    /// Makes the undo manager set aside the document's own again.
    void restoreOldUndoManager();
    bool isUndoRedoButtonsDisable() const;
    void setUndoRedoButtonsDisable(bool disable) { m_undoRedoButtonsDisable = disable; }

    // Identifier and cache folder (FVProjectDocument+ResourcesFolder.cpp)

    void assignNewUUID();
    /// The identifier's folder in the cached-project-resources folder, made fresh and empty.
    void initalizeResourcesPath();
    /// Gives the document an identifier when it has none and makes sure its folder exists.
    void updateProjectUUIDandPaths();
    void updateCachedProjectResourcesFileModificationDate(const QDateTime &date);

    // Proofing identity and path upkeep (FVProjectDocument+Proofing.cpp)

    void initCloudProofingURL() { m_cloudProofingURL = fileURL(); }
    std::optional<QString> proofingProjectId() const;
    std::optional<QString> proofingPackageId() const;
    void setProofingProjectIdIntoDictionary(const QString &projectId, const QString &packageId);
    bool shouldShowProofingView() const { return proofingPackageId().has_value(); }
    /// Records or forgets the project's proofing state with the proofing manager.
    void updateProofingPaths();
    /// False (and nothing changed) while an upload to cloud proofing runs.
    bool removeProofingInfo();
    bool isValidUserToken() const { return m_validUserToken; }
    void updateProofingUserTokenWithStatus(bool valid);
    void updateProofingStatusAndShowLoginWindow(bool show, bool updateToken,
                                                bool showLoginWindowWhenUpdateTokenFailed = true);
    void updateDocumentPathes() { updateExportPathes(); }
    /// Stored export folders that no longer exist become the project's folder.
    void updateExportPathes();
    /// A volume was mounted: the originals on it are watched again.
    void volumeDidMounted();

    // Opening (FVProjectDocument+Opening.cpp)

    using Document::readFromURL;
    bool readFromData(const QByteArray &data, const QString &typeName, FVError *error) override;
    bool unarchiveProjectWithData(const QByteArray &data);
    bool revertToContentsOfURL(const QUrl &url, const QString &typeName, FVError *error) override;
    bool isRevertingProcess() const { return m_isRevertingProcess; }
    static bool isProjectVersionOld(const QString &version);
    bool isNeededOpenProjectWithVersion(const QString &version);
    /// Writes the open project as a copy beside its file and moves the document to it.
    bool copyProjectToNewWithSufix(const QString &suffix);
    static QUrl uniqueCopyFileURL(const QUrl &fileURL, const QString &suffix);
    bool shouldCashingLibaries() const;
    /// `imageCount` is the number of images the file being opened holds.
    bool checkFreeDiskSpaceForProjectUUID(const std::optional<QString> &projectUUID,
                                          bool shouldCachedLibraries, qint64 imageCount);
    void checkPhysicalMemoryCompatibility();
    bool isAlbumCodeSupported() const;
    void albumPacCodeIsntSupportedAlert();
    /// Builds or restores the template index; false after an exception (alert shown).
    bool loadCashedLibraryLayouts();
    /// Caches the template matches of every current spread; false after an exception.
    bool cashTemplatesMatches();
    /// Machine memory and screen scale as the checks see them; tests set their own.
    static void setPhysicalMemoryQuery(std::function<quint64()> query);
    static void setDisplayScaleQuery(std::function<double()> query);

    // Loading a file of the current form (FVProjectDocument+UAF.cpp)

    bool unarchiveUAFProjectWithData(const QByteArray &data);
    bool checkDiskSpace(const nlohmann::json &root, bool *shouldApplicationMakeCashing);
    void setAlbumOrientation();
    /// Page orientation of an album output size: 1 portrait, 2 square, 3 landscape.
    static qint32 orientationForOutputSize(double width, double height);

    // Saving (FVProjectDocument+Saving.cpp)

    std::optional<QByteArray> dataOfType(const QString &typeName, FVError *error) override;
    bool saveToURL(const QUrl &url, const QString &typeName, SaveOperation operation,
                   FVError *error) override;
    /// Writes the backup of what was just saved.
    void didWriteData(const QByteArray &data, const QUrl &url, SaveOperation operation) override;
    std::optional<QByteArray> archiveProject(FVError *error = nullptr);
    QString backupFilePath() const;
    bool saveDataToBackupFile(const QByteArray &data);
    qint64 documentSize();
    bool isEnoughtDiskSpaceToSaveFileTo(const QString &path);
    void prepareDataBeforSaveToFileWithURL(const QUrl &url, bool withProgressDialog);
    void performOperationsForSaveAsActionWithProgressDialog(bool withProgressDialog);
    void removeResourcesOfOverridedProjectWithPath(const QString &path);
    static std::optional<QString> projectUUIDFromData(const QByteArray &data);
    /// Saves to the document's file; the change count is cleared only when that worked.
    bool saveDocument();
    /// The first write of a new project.
    bool saveDocumentToPath(const QString &path);

    // Autosave and recovery (FVProjectDocument+Autosave.cpp)

    /// The project's file in the recovery store; empty for a project without a file.
    QString autosavePath() const override;
    /// What a save would write now, with an open designer's spread as the designer holds it,
    /// in a recovery file that names the project file; the text is made here, sealed and
    /// framed by the job. Writes no backup and no undo step.
    std::optional<AutosaveJob> autosaveJob(FVError *error) override;
    bool canAutosaveNow() const override;
    /// Takes autosaved contents of the project file at `url` as the project's: the document is
    /// that file's project, edited, and its file stays as it was until a save.
    bool readRecoveredContents(const QUrl &url, const QByteArray &contents, FVError *error);
    // Before a save of the project's own file (FVProjectDocument+SaveGuards.cpp)

    /// Follows a renamed or moved folder of the project file, and asks before writing over a
    /// file another program changed or when the folder is gone. Nothing: the save goes on, to
    /// `*url` (which may have followed the folder). A value: the save is over with that
    /// result (the user cancelled, or chose Save As… and that ran).
    std::optional<bool> guardSaveToOwnFile(QUrl *url, FVError *error);
    /// The document's file is now at `path` (its folder was renamed or moved).
    void followProjectFileTo(const QString &path);

    // The older keyed-archive form (FVProjectDocument+Binary.cpp)

    QByteArray archiveProjectToBinary();
    bool unarchiveBinaryProjectWithData(const QVariantMap &root);

    // Stored proofing version and revert (FVProjectDocument+Versions.cpp)

    /// The store of the stored versions; the shared one unless a test sets its own.
    ProjectVersionStore &versionStore() const;
    void addNewVersionOfFile();
    void removeOldFileVersions();
    std::optional<QString> otherFileVersion() const;
    bool projectHasOtherVersion() const { return otherFileVersion().has_value(); }
    void revertToPreviousUploadedVersion();
    bool revertToPreviousVersion();
    qint64 displayUnsavedChangesPopupAlert();
    /// The file and the stored version hold the same project (compared as read, not as bytes).
    bool validateFileVersions() const;
    bool restoreProjectWithData(const QByteArray &data);
    void displayRevertAlbumVersionPopupWithDate(const QDateTime &date);
    void displayMissingImagesWarning(const QStringList &originalPaths);
    /// The revert could not restore these categories (none: the stored categories do not read
    /// at all, and the project keeps its own).
    void displayCategoriesNotRestoredWarning(const QStringList &names);
    void displayDeprecatedAlbumVersionWarning();

    // The project file of the current form (FVProjectDocument+UAF.cpp)

    /// The file's bytes; std::nullopt with an error when the tree holds a value JSON cannot
    /// carry or the encryption fails.
    std::optional<QByteArray> archiveProjectToUAF(FVError *error = nullptr);
    /// The current form's text before it is sealed (archiveProjectToUAF seals it).
    std::optional<QByteArray> archiveProjectTextToUAF(FVError *error = nullptr);
    /// Seals a project text with the project password as the project file holds it; any
    /// thread.
    static std::optional<QByteArray> sealProjectText(const QByteArray &text,
                                                     const QString &password, FVError *error);
    /// The validated root object of the file's bytes; std::nullopt after the alert of what
    /// made the file unreadable.
    std::optional<nlohmann::json> documentToDictionary(const QByteArray &data);
    std::optional<QByteArray> decryptProjectDocument(const QByteArray &data) const;
    bool isUAFDocumentValid(const nlohmann::json &root, const QByteArray &plaintext);
    /// The version matches "^(\d+\.)?(\d+\.)?(\*|\d+)$" and is not newer than the one written.
    static bool isSupportedUAFVersion(const QString &version);
    static bool checkUAFSchema(const QByteArray &plaintext, const QString &version);
    /// The same check of the tree already parsed from the plaintext.
    static bool checkUAFSchemaOfTree(const nlohmann::json &root, const QString &version,
                                     QStringList *messages = nullptr);
    static std::optional<QString> uafVersion(const nlohmann::json &root);
    /// Reads the tree into the target with the readers of the tree's format version. False,
    /// with the reason in `error`, when a node is malformed; the target is then not to be used.
    bool deserializeProject(const nlohmann::json &root, FVProjectDocument *target,
                            FVError *error = nullptr);
    /// What the last read into this document repaired (image records kept under a new
    /// identifier, repeated ones left out), as told to the user after the load.
    QStringList imageRecordRepairs() const { return m_imageRecordRepairs; }
    /// Writes the project file to the address; nothing is written when its bytes cannot be
    /// made or the volume has no room for them.
    bool writeToURL(const QUrl &url, FVError *error = nullptr);
    /// Reads a project file of the current form into this document: the tree, the file's
    /// address and the project's identity and cache folder. False when the file cannot be
    /// read, after the alert of what made its contents unreadable.
    bool readFromURL(const QUrl &url, FVError *error = nullptr);

    // Messages (FVProjectDocument+Messages.cpp)

    /// `reason` says why the file was refused; without one the alert says the file is damaged.
    qint64 displayAlertWithIncorrectProjectDocumentSchemeString(const QString &reason = QString());
    qint64 displayAlertWithUnableToOpenNewProjectString(const QString &applicationVersion,
                                                        const QString &platform);
    /// Ends the load that raised it: the document closes once the background work is done.
    qint64 displayAlertWithCouldNotLoadProjectString();
    /// `sizes`: total and free size of the volume in units of 1,000,000 bytes.
    qint64 displayAlertWithLoadingProjectNotEnoughDiskSpaceString(double total, double free);
    qint64 displayAlertWithMissingFontsHaveBeenReplacedString(const QString &documentName,
                                                              const QStringList &replacedFonts);
    qint64 displayAlertWithMissingFontStylesHaveBeenReplacedString(
        const QString &documentName, const QStringList &replacedStyles);
    qint64 displayAlertWithCopyProjectString(const QString &version);
    qint64 displayAlertWithRepairedImageRecordsString(const QString &documentName,
                                                      const QStringList &repairs);
    /// "- name\n" for the first ten names, then the "more" text.
    static QString replacedNamesList(const QStringList &names, const char *singularKey,
                                     const char *pluralKey);

    // ImagesManagerDelegate: the progress of images loaded while a project is read.
    void imagesManagerDidUpdateCountOfLoadedImages(ImagesManager *manager, qint64 loadedCount,
                                                   qint64 totalCount) override;
    void imagesManagerDidFinishImporting(ImagesManager *manager) override;

    /// FileObserverDelegate, on the observer's event thread: the image loader reloads each
    /// changed original for this project.
    void fileObserverDidChangeResourceWithPath(FileObserver *observer,
                                               const QStringList &paths) override;

Q_SIGNALS:
    /// The project file moved under the open document (its folder was renamed or moved); the
    /// document already names the new place.
    void projectFileMoved(const QUrl &from, const QUrl &to);

private:
    /// Ends the watching and drops the image loader's requests of this project; nothing of
    /// either reaches the document afterwards.
    void stopReloadingOriginals();

    /// Runs the background stages of a load under the progress window; the result flag.
    bool runLoading(const std::function<bool(ProgressReporter &reporter)> &stages);
    /// After a stage's exception: logged, reported and the could-not-load alert.
    void reportFailedStage(const char *function, int line, const char *format, const QString &what);
    /// The image library brings its images up to date for this document, without undo steps.
    void updateImageResourcesOf(ImagesManager *images);
    /// Builds the versions the image set queued while it was read (the opening thread).
    void startQueuedLoadOf(ImagesManager *images);
    /// The template cache of the project could not be kept in `folder`: why, and on which disk.
    void displayTemplateCacheNotWrittenAlert(const QString &folder, const FVError &failure);
    /// "The project could not be opened", naming the file.
    QString couldNotOpenMessage() const;
    /// Tells the user that the project could not be written to `path`, and why.
    static void scheduleNotSavedAlert(const QString &path, const FVError &failure);
    /// Builds or restores the template index under its status; false when the load ended.
    bool runTemplateIndexStage(ProgressReporter &reporter, bool caching);
    /// Replaces the families the machine lacks in the album's text frames; what was replaced.
    QHash<QString, QSet<QString>> replaceMissingFonts();
    /// Reports the replaced fonts and styles after loading.
    void verifyFonts(const QHash<QString, QSet<QString>> &report);
    /// Tells the user after loading what the read repaired; the document counts as changed, so
    /// that closing it asks to save the repair.
    void reportImageRecordRepairs();
    bool restoreFromBinaryRoot(const QVariantMap &root);
    /// The revert's categories through their XML form; tells the user what it cannot restore.
    void restoreCategoriesFromXML(const QString &xml, const QStringList &leftOut);
    bool restoreFromUAFBytes(const QByteArray &data);

    // The adapters come first: the managers they serve point at them until they go.
    ProjectImagesContext m_imagesContext;
    ProjectImagesAlbum m_imagesAlbum;
    ProjectImageLookup m_imageLookup;

    mutable QMutex m_mutex; // guards the fields read while a project is opened
    qint32 m_libPageOrientations = -1;
    QString m_fullPathOnDisk;
    QString m_resourcesPath;
    std::unique_ptr<ImagesManager> m_imagesManager;
    std::unique_ptr<TemplatesManager> m_layoutsManager;
    std::unique_ptr<CategoriesManager> m_categoriesManager;
    std::shared_ptr<AlbumManager> m_albumManager;
    std::optional<XMLElement> m_windowParamsElement;
    std::unique_ptr<UndoManager> m_oldUndoManager;
    bool m_undoRedoButtonsDisable = false;
    ProjectDocumentWindow *m_docwindow = nullptr; // not owned
    QPointer<QObject> m_docwindowObject;
    QUrl m_cloudProofingURL;
    QUrl m_urlBeingRead; // the file of a read in progress
    bool m_validUserToken = false;
    bool m_isRevertingProcess = false;
    bool m_loadAborted = false; // set by the could-not-load alert while a load runs
    bool m_loading = false;
    QStringList m_imageRecordRepairs;
    std::atomic<ProgressReporter *> m_progressReporter{nullptr}; // the running load's window
    mutable std::unique_ptr<ProjectVersionStore> m_versionStore;
    QStringList m_arrayLibrariesNames;
    std::unique_ptr<DBLibraryWrapper> m_projectLibraryWrapper;
    std::optional<QVariantMap> m_exportOptions;
    qint64 m_projectEditingTotalTime = 0;
    QString m_projectUUID;
    std::unique_ptr<UIProjectWindowSettings> m_projectWindowSettings;
    std::unique_ptr<FileObserver> m_fileObserver;
};
