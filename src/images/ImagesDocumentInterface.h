#pragma once
#include <QString>
#include <QStringList>

class CategoriesManager;
class ImagesAlbumInterface;
class ImagesManager;
class UndoManager;

/// What the image library reads of and asks of its project document. The project document
/// implements it; tests use a small double.
class ImagesDocumentInterface
{
public:
    virtual ~ImagesDocumentInterface() = default;

    /// The project's cache folder ("Cached Project Resources/<project identifier>").
    virtual QString resourcesPath() const = 0;
    /// Full path of the project file; empty for a project never saved.
    virtual QString fullPathOnDisk() const = 0;
    /// The undo manager the document holds now; null means no undo.
    virtual UndoManager *undoManager() const = 0;

    virtual ImagesManager *imagesManager() const = 0;
    virtual CategoriesManager *categoriesManager() const = 0;
    /// The album, or null while the project has none.
    virtual ImagesAlbumInterface *albumManager() const = 0;

    /// Has the file observer watch the originals of exactly these images.
    virtual void registerImageUUIDsForObserving(const QStringList &uuids) = 0;

    /// The designer is open in the project window.
    virtual bool isDesignerViewMode() const { return false; }
    /// The open designer's undo manager (the document's own while it is open).
    virtual UndoManager *designerViewUndoManager() const { return undoManager(); }
    /// Tells the open designer that these images leave the project.
    virtual void updateImageFrameWithUUIDs(const QStringList &uuids) { Q_UNUSED(uuids); }

    // Refreshes after originals were reloaded (main thread; no window means nothing to do).
    /// Every panel of the project window.
    virtual void updateSubviews() {}
    /// The open designer's frames that show the image.
    virtual void updateImageForUUID(const QString &uuid) { Q_UNUSED(uuid); }
    /// The project information of the window.
    virtual void updateProjectInfo() {}
};
