#include "ProjectImagesContext.h"

#include "FVProjectDocument.h"
#include "ProjectDocumentWindow.h"

#include <album/AlbumManager.h>

QString ProjectImagesContext::resourcesPath() const
{
    return m_document.resourcesPath();
}

QString ProjectImagesContext::fullPathOnDisk() const
{
    return m_document.fullPathOnDisk();
}

UndoManager *ProjectImagesContext::undoManager() const
{
    return m_document.undoManager();
}

ImagesManager *ProjectImagesContext::imagesManager() const
{
    return m_document.imagesManager();
}

CategoriesManager *ProjectImagesContext::categoriesManager() const
{
    return m_document.categoriesManager();
}

ImagesAlbumInterface *ProjectImagesContext::albumManager() const
{
    return m_document.albumManager() ? &m_album : nullptr;
}

void ProjectImagesContext::registerImageUUIDsForObserving(const QStringList &uuids)
{
    // The project has no watcher of its original files to hand them to.
    Q_UNUSED(uuids);
}

bool ProjectImagesContext::isDesignerViewMode() const
{
    const ProjectDocumentWindow *window = m_document.docwindow();
    return window && window->isDesignerViewMode();
}
