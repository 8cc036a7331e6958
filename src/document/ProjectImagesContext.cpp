/*
 * Answers for the project document by asking it afresh on each call. No manager or window is
 * stored here, so one the document replaces later is picked up by the next call. Calls that end in
 * the window do nothing while the document has none, so callers need not check for it.
 */
#include "ProjectImagesContext.h"

#include "FVProjectDocument.h"
#include "ProjectDocumentWindow.h"

#include <album/AlbumManager.h>
#include <images/FileObserver.h>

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
    // The document's album only decides whether there is an answer. What is handed out is the one
    // album view given at construction, so the pointer stays the same when the document's album is
    // replaced.
    return m_document.albumManager() ? &m_album : nullptr;
}

void ProjectImagesContext::registerImageUUIDsForObserving(const QStringList &uuids)
{
    // None once the document has closed.
    if (FileObserver *observer = m_document.fileObserver())
        observer->registerImageUUIDsForObserving(uuids);
}

bool ProjectImagesContext::isDesignerViewMode() const
{
    const ProjectDocumentWindow *window = m_document.docwindow();
    return window && window->isDesignerViewMode();
}

UndoManager *ProjectImagesContext::designerViewUndoManager() const
{
    // Three cases end in the document's own undo manager: no window, a window outside designer
    // mode, and a designer mode without a manager of its own. The result is therefore null only
    // when the document has none either.
    const ProjectDocumentWindow *window = m_document.docwindow();
    UndoManager *designer = window && window->isDesignerViewMode()
                                ? window->designerViewUndoManager()
                                : nullptr;
    return designer ? designer : undoManager();
}

void ProjectImagesContext::updateImageFrameWithUUIDs(const QStringList &uuids)
{
    if (ProjectDocumentWindow *window = m_document.docwindow())
        window->updateImageFrameWithUUIDs(uuids);
}

void ProjectImagesContext::updateSubviews()
{
    if (ProjectDocumentWindow *window = m_document.docwindow())
        window->updateSubviews();
}

void ProjectImagesContext::updateImageForUUID(const QString &uuid)
{
    if (ProjectDocumentWindow *window = m_document.docwindow())
        window->updateImageForUUID(uuid);
}

void ProjectImagesContext::updateProjectInfo()
{
    if (ProjectDocumentWindow *window = m_document.docwindow())
        window->updateProjectInfo();
}
