#pragma once
#include "ProjectImageLookup.h"
#include "ProjectImagesAlbum.h"
#include "ProjectImagesContext.h"

#include <album/AlbumDocument.h>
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

#include <memory>
#include <optional>

class CategoriesManager;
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
/// FVProjectDocument+Messages.cpp (the alerts about unreadable files).
class FVProjectDocument final : public Document, public AlbumDocument, public ImagesManagerDelegate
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

    // The project file of the current form (FVProjectDocument+UAF.cpp)

    /// The file's bytes; std::nullopt with an error when the tree holds a value JSON cannot
    /// carry or the encryption fails.
    std::optional<QByteArray> archiveProjectToUAF(FVError *error = nullptr);
    /// The validated root object of the file's bytes; std::nullopt after the alert of what
    /// made the file unreadable.
    std::optional<nlohmann::json> documentToDictionary(const QByteArray &data);
    std::optional<QByteArray> decryptProjectDocument(const QByteArray &data) const;
    bool isUAFDocumentValid(const nlohmann::json &root, const QByteArray &plaintext);
    /// The version matches "^(\d+\.)?(\d+\.)?(\*|\d+)$" and is not newer than the one written.
    static bool isSupportedUAFVersion(const QString &version);
    static bool checkUAFSchema(const QByteArray &plaintext, const QString &version);
    /// The same check of the tree already parsed from the plaintext.
    static bool checkUAFSchemaOfTree(const nlohmann::json &root, const QString &version);
    static std::optional<QString> uafVersion(const nlohmann::json &root);
    /// Reads the tree into the target with the readers of the tree's format version. False,
    /// with the reason in `error`, when a node is malformed; the target is then not to be used.
    bool deserializeProject(const nlohmann::json &root, FVProjectDocument *target,
                            FVError *error = nullptr);
    /// Writes the project file to the address; nothing is written when its bytes cannot be
    /// made or the volume has no room for them.
    bool writeToURL(const QUrl &url, FVError *error = nullptr);
    /// Reads a project file of the current form into this document: the tree, the file's
    /// address and the project's identity and cache folder. False when the file cannot be
    /// read, after the alert of what made its contents unreadable.
    bool readFromURL(const QUrl &url, FVError *error = nullptr);

    // Messages (FVProjectDocument+Messages.cpp)

    qint64 displayAlertWithIncorrectProjectDocumentSchemeString();
    qint64 displayAlertWithUnableToOpenNewProjectString(const QString &applicationVersion,
                                                        const QString &platform);

    // ImagesManagerDelegate: the progress of images loaded while a project is read.
    void imagesManagerDidUpdateCountOfLoadedImages(ImagesManager *manager, qint64 loadedCount,
                                                   qint64 totalCount) override;
    void imagesManagerDidFinishImporting(ImagesManager *manager) override;

private:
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
    QStringList m_arrayLibrariesNames;
    std::unique_ptr<DBLibraryWrapper> m_projectLibraryWrapper;
    std::optional<QVariantMap> m_exportOptions;
    qint64 m_projectEditingTotalTime = 0;
    QString m_projectUUID;
    std::unique_ptr<UIProjectWindowSettings> m_projectWindowSettings;
};
