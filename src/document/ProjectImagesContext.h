#pragma once
#include <images/ImagesDocumentInterface.h>

class FVProjectDocument;

/// The project document as its image library and categories see it. It answers with the
/// document's current managers; the album is the image set's view of the document's album.
class ProjectImagesContext final : public ImagesDocumentInterface
{
public:
    ProjectImagesContext(const FVProjectDocument &document, ImagesAlbumInterface &album)
        : m_document(document)
        , m_album(album)
    {
    }

    QString resourcesPath() const override;
    QString fullPathOnDisk() const override;
    UndoManager *undoManager() const override;
    ImagesManager *imagesManager() const override;
    CategoriesManager *categoriesManager() const override;
    ImagesAlbumInterface *albumManager() const override;
    void registerImageUUIDsForObserving(const QStringList &uuids) override;
    bool isDesignerViewMode() const override;
    UndoManager *designerViewUndoManager() const override;
    void updateImageFrameWithUUIDs(const QStringList &uuids) override;
    void updateSubviews() override;
    void updateImageForUUID(const QString &uuid) override;
    void updateProjectInfo() override;

private:
    const FVProjectDocument &m_document;
    ImagesAlbumInterface &m_album;
};
