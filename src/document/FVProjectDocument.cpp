/*
 * Builds the object graph of one open project, swaps its parts while a file is read, and takes it
 * apart on closing. The constructor wires managers, adapters and file observer to the document,
 * then adds it to the registry. One mutex guards the manager pointers, the library names and the
 * two paths, because a background load exchanges them while the main thread reads them. The window
 * is reached through a guarded pointer, so window code must cope with its absence. Closing and
 * destruction both stop the reloading of originals before anything else is torn down.
 */
#include "FVProjectDocument.h"

#include "ProjectDocumentApplication.h"
#include "ProjectDocumentWindow.h"
#include "ProjectVersionStore.h"
#include "UIProjectWindowSettings.h"

#include <album/AlbumManager.h>
#include <foundation/BrandedBuildManager.h>
#include <foundation/DocumentRegistry.h>
#include <foundation/LocalizedStrings.h>
#include <foundation/ProgressService.h>
#include <images/CategoriesManager.h>
#include <images/ImagesLoader.h>
#include <images/ImagesManager.h>
#include <librarydb/TemplatesManager.h>
#include <platform/Dispatch.h>
#include <platform/NotificationCenter.h>
#include <platform/UndoManager.h>

#include <QCoreApplication>
#include <QDesktopServices>
#include <QMutexLocker>

#include <utility>

namespace {

// Not owned: setShared() only stores the address and deletes nothing. It is null until set, which
// is why close() tests it.
ProjectDocumentApplication *s_application = nullptr;

/// Drops the steps of a manager that is being replaced. The loading worker replaces the
/// managers of the file it reads; the undo manager is the main thread's, so it is asked there,
/// and before the old manager goes, so that no other object can take its address meanwhile.
void forgetUndoStepsOf(const Document &document, const void *target)
{
    // The block captures the document by reference, which holds only because the call waits for it
    // to finish. No caller may hold m_mutex here: a main thread waiting for that mutex in an
    // accessor could never run the block.
    Dispatch::mainSync([&document, target] {
        document.undoManager()->removeAllActionsWithTarget(target);
    });
}

} // namespace

ProjectDocumentApplication *ProjectDocumentApplication::shared()
{
    return s_application;
}

void ProjectDocumentApplication::setShared(ProjectDocumentApplication *application)
{
    s_application = application;
}

// Members are initialised in declaration order, so m_imagesAlbum is handed to m_imagesContext
// before it is constructed; the context's constructor must not use it yet.
FVProjectDocument::FVProjectDocument(QObject *parent)
    : Document(parent)
    , m_imagesContext(*this, m_imagesAlbum)
    , m_imagesAlbum(*this)
    , m_imageLookup(*this)
{
    m_imagesManager = std::make_unique<ImagesManager>();
    m_imagesManager->setDocument(&m_imagesContext);
    m_imagesManager->setDelegate(this);
    m_layoutsManager = std::make_unique<TemplatesManager>();
    m_layoutsManager->setDocument(this);
    m_categoriesManager = std::make_unique<CategoriesManager>();
    m_categoriesManager->setDocument(&m_imagesContext);
    // The orientation is still -1 here, meaning unknown; setLibPageOrientations() passes the real
    // value on later.
    m_albumManager = AlbumManager::create(m_libPageOrientations);
    m_albumManager->setDocument(this);
    setFileObserver(std::make_unique<FileObserver>());
    m_projectWindowSettings = std::make_unique<UIProjectWindowSettings>();
    m_projectLibraryWrapper = std::make_unique<DBLibraryWrapper>();

    // The subscription names no particular window, so windowWillClose() has to pick out its own.
    // The lambda holds a bare this, hence the removal in the destructor.
    NotificationCenter::defaultCenter().addObserver(
        QString::fromLatin1(ProjectDocumentWindow::kWindowWillCloseNotification), this,
        [this](const Notification &notification) { windowWillClose(notification); });
    // Registration comes last, so whoever obtains the document from the registry finds its
    // managers in place.
    DocumentRegistry::shared().addDocument(this);
}

FVProjectDocument::~FVProjectDocument()
{
    // The observer calls back into this object from another thread, so it has to end before any
    // member goes.
    stopReloadingOriginals();
    DocumentRegistry::shared().removeDocument(this);
    NotificationCenter::defaultCenter().removeObserver(this);
    // With both window fields cleared, docwindow() returns null to anything that asks during the
    // rest of the teardown.
    m_docwindow = nullptr;
    m_docwindowObject.clear();
    // The managers point back at the document; they go while it is still whole.
    m_albumManager.reset();
    m_categoriesManager.reset();
    m_layoutsManager.reset();
    m_imagesManager.reset();
}

// Model

QStringList FVProjectDocument::arrayLibrariesNames() const
{
    // The returned copy is made before the locker releases the mutex, so a later setter cannot
    // alter what the caller holds.
    QMutexLocker locker(&m_mutex);
    return m_arrayLibrariesNames;
}

void FVProjectDocument::setArrayLibrariesNames(const QStringList &names)
{
    QMutexLocker locker(&m_mutex);
    m_arrayLibrariesNames = names;
}

QString FVProjectDocument::fullPathOnDisk() const
{
    QMutexLocker locker(&m_mutex);
    return m_fullPathOnDisk;
}

void FVProjectDocument::setFullPathOnDisk(const QString &path)
{
    QMutexLocker locker(&m_mutex);
    m_fullPathOnDisk = path;
}

QString FVProjectDocument::resourcesPath() const
{
    QMutexLocker locker(&m_mutex);
    return m_resourcesPath;
}

void FVProjectDocument::setResourcesPath(const QString &path)
{
    QMutexLocker locker(&m_mutex);
    m_resourcesPath = path;
}

ImagesManager *FVProjectDocument::imagesManager() const
{
    // The lock covers reading the pointer, not using the manager. A caller must not keep the
    // result across setImagesManager(), which destroys the old object.
    QMutexLocker locker(&m_mutex);
    return m_imagesManager.get();
}

void FVProjectDocument::setImagesManager(std::unique_ptr<ImagesManager> imagesManager)
{
    // Declared outside the locked block so that the old manager outlives both the lock and the
    // removal of its undo steps. Its destructor thus runs without m_mutex, which is not recursive
    // and which the document's accessors take.
    std::unique_ptr<ImagesManager> old;
    {
        QMutexLocker locker(&m_mutex);
        if (imagesManager.get() == m_imagesManager.get())
            return;
        old = std::exchange(m_imagesManager, std::move(imagesManager));
    }
    if (old)
        forgetUndoStepsOf(*this, old.get());
}

CategoriesManager *FVProjectDocument::categoriesManager() const
{
    QMutexLocker locker(&m_mutex);
    return m_categoriesManager.get();
}

void FVProjectDocument::setCategoriesManager(std::unique_ptr<CategoriesManager> categoriesManager)
{
    // Same order as in setImagesManager(): exchange under the lock, drop the undo steps unlocked,
    // destroy last.
    std::unique_ptr<CategoriesManager> old;
    {
        QMutexLocker locker(&m_mutex);
        if (categoriesManager.get() == m_categoriesManager.get())
            return;
        old = std::exchange(m_categoriesManager, std::move(categoriesManager));
    }
    if (old)
        forgetUndoStepsOf(*this, old.get());
}

AlbumManager *FVProjectDocument::albumManager() const
{
    QMutexLocker locker(&m_mutex);
    return m_albumManager.get();
}

std::shared_ptr<AlbumManager> FVProjectDocument::sharedAlbumManager() const
{
    // The caller's share keeps the album alive even if setAlbumManager() replaces it meanwhile;
    // the plain pointer from albumManager() gives no such hold.
    QMutexLocker locker(&m_mutex);
    return m_albumManager;
}

void FVProjectDocument::setAlbumManager(std::shared_ptr<AlbumManager> albumManager)
{
    std::shared_ptr<AlbumManager> old;
    {
        QMutexLocker locker(&m_mutex);
        // Handing in the album already held is not a replacement, so its undo steps stay.
        if (albumManager == m_albumManager)
            return;
        old = std::exchange(m_albumManager, std::move(albumManager));
    }
    if (old)
        forgetUndoStepsOf(*this, old.get());
}

TemplatesManager *FVProjectDocument::layoutsManager() const
{
    QMutexLocker locker(&m_mutex);
    return m_layoutsManager.get();
}

void FVProjectDocument::setLayoutsManager(std::unique_ptr<TemplatesManager> layoutsManager)
{
    QMutexLocker locker(&m_mutex);
    m_layoutsManager = std::move(layoutsManager);
}

void FVProjectDocument::setProjectLibraryWrapper(std::unique_ptr<DBLibraryWrapper> wrapper)
{
    // Frees the previous wrapper at once, so pointers taken earlier from projectLibraryWrapper()
    // end here.
    m_projectLibraryWrapper = std::move(wrapper);
}

void FVProjectDocument::setProjectWindowSettings(std::unique_ptr<UIProjectWindowSettings> settings)
{
    m_projectWindowSettings = std::move(settings);
}

void FVProjectDocument::setLibPageOrientations(qint32 orientations)
{
    // The value is kept even when there is no album. setAlbumManager() does not pass it on, so an
    // album installed later learns it only from another call here.
    m_libPageOrientations = orientations;
    if (AlbumManager *album = albumManager())
        album->setCurrentLibPageOrientation(orientations);
}

QStringList FVProjectDocument::originalLayoutUniqueKeysOfCurrentSpreads() const
{
    const AlbumManager *album = albumManager();
    return album ? album->originalLayoutUniqueKeysOfCurrentSpreads() : QStringList();
}

// Editing time

qint64 FVProjectDocument::projectEditingTime() const
{
    const ProjectDocumentWindow *window = docwindow();
    // With 3600 seconds in the total and 120 on the window's counter this gives 3720; without a
    // window, just the 3600.
    return m_projectEditingTotalTime + (window ? window->projectEditingTime() : 0);
}

void FVProjectDocument::updateChangeCount(ChangeType change)
{
    // Take a total of 3600 and a window count of 120. Clearing makes them 3720 and 0, so
    // projectEditingTime() is unchanged; without the reset the 120 would count twice. A
    // discardable change leaves 3600 and 0. Other kinds of change touch neither number.
    if (ProjectDocumentWindow *window = docwindow()) {
        if (change == ChangeCleared) {
            m_projectEditingTotalTime += window->projectEditingTime();
            window->setProjectEditingTime(0);
        } else if (change == ChangeDiscardable) {
            window->setProjectEditingTime(0);
        }
    }
    Document::updateChangeCount(change);
}

// Window

QObject *FVProjectDocument::projectWindow() const
{
    return m_docwindowObject.data();
}

ProjectDocumentWindow *FVProjectDocument::docwindow() const
{
    // m_docwindow itself is never told that the window died. The QPointer turns null when the
    // window's QObject is destroyed, and that decides whether the raw pointer may still be handed
    // out.
    return m_docwindowObject ? m_docwindow : nullptr;
}

AlbumProjectWindow *FVProjectDocument::albumProjectWindow() const
{
    return docwindow();
}

void FVProjectDocument::setDocwindow(ProjectDocumentWindow *window)
{
    m_docwindow = window;
    m_docwindowObject = window ? window->windowObject() : nullptr;
}

void FVProjectDocument::windowControllerDidLoadNib()
{
    ProjectDocumentWindow *window = docwindow();
    if (!window)
        return;
    window->setDocument(this);
    window->customInit();
    window->becomeKeyWindow();
    window->makeKeyAndOrderFront();
    window->restoreProjectSettings();
    // Applied after restoreProjectSettings(), so the file's element has the last word where both
    // set the same thing. The reset keeps a second call from applying it again.
    if (m_windowParamsElement) {
        window->fromXMLElement(*m_windowParamsElement);
        m_windowParamsElement.reset();
    }
    window->adjustContextViewFrame();
    window->updateSubviews();
    window->updateProofingContextViews();
}

void FVProjectDocument::windowWillClose(const Notification &notification)
{
    ProjectDocumentWindow *window = docwindow();
    // The notification arrives for other project windows too; the sender's address tells them
    // apart, so it must be posted with the same QObject that windowObject() returns.
    if (!window || notification.object != static_cast<const void *>(window->windowObject()))
        return;
    window->cashProjectSettings();
    // An open designer's changes are saved here only while the document has no unsaved edits.
    if (window->isDesignerViewMode() && !isDocumentEdited())
        window->saveDesignerChanges(nullptr);
    NotificationCenter::defaultCenter().removeObserver(this);
}

void FVProjectDocument::close()
{
    // The destructor repeats this step and the registry removal, so both have to bear being run
    // twice.
    stopReloadingOriginals();
    DocumentRegistry::shared().removeDocument(this);
    Document::close();
    // Asked for after the document has left the registry, so it no longer counts as open there. No
    // member is used after the base class has closed.
    if (ProjectDocumentApplication *application = ProjectDocumentApplication::shared())
        application->showStartupWindow();
}

void FVProjectDocument::visitVeltraneButtonClick()
{
    QDesktopServices::openUrl(QUrl(BrandedBuildManager::publisherUrl()));
}

// Watching the originals

void FVProjectDocument::setFileObserver(std::unique_ptr<FileObserver> observer)
{
    // Null is allowed and simply ends the watching. Qt lets moveToThread() push an object only
    // from the thread it lives in, so an observer made on a worker must be handed over on that
    // worker.
    if (observer) {
        // Its stream is rebuilt through the main thread's event loop.
        if (QCoreApplication *application = QCoreApplication::instance();
            application && observer->thread() != application->thread())
            observer->moveToThread(application->thread());
        observer->setDelegate(this);
        observer->setDocument(&m_imagesContext);
    }
    // The previous observer is destroyed only now, when its successor is fully wired.
    m_fileObserver = std::move(observer);
}

void FVProjectDocument::fileObserverDidChangeResourceWithPath(FileObserver *observer,
                                                              const QStringList &paths)
{
    // Each request carries the address of m_imagesContext, the same key by which
    // stopReloadingOriginals() has the loader drop them.
    Q_UNUSED(observer);
    for (const QString &path : paths)
        ImagesLoader::sharedImageLoader().loadImageWithPath(path, &m_imagesContext);
}

void FVProjectDocument::stopReloadingOriginals()
{
    // The observer's event thread ends with it, so no new request follows.
    m_fileObserver.reset();
    // In the opposite order, a change reported between the two steps would queue a request that
    // nothing drops.
    ImagesLoader::sharedImageLoader().documentWillClose(&m_imagesContext);
}

// Undo

void FVProjectDocument::retainUndoManager()
{
    // Pair each call with restoreOldUndoManager(): a second call in between overwrites the history
    // set aside by the first.
    m_oldUndoManager = takeUndoManager();
}

void FVProjectDocument::restoreOldUndoManager()
{
    // Without one set aside the current history stays.
    if (!m_oldUndoManager)
        return;
    // The move empties m_oldUndoManager, so a repeated restore finds nothing and returns early.
    setUndoManager(std::move(m_oldUndoManager));
}

bool FVProjectDocument::isUndoRedoButtonsDisable() const
{
    const ProjectDocumentWindow *window = docwindow();
    // Picking a template disables the buttons whatever the stored flag says. Otherwise the flag
    // decides, and in designer mode the window can add a reason to disable but cannot lift the
    // flag.
    if (window && window->isPickingTemplateMode())
        return true;
    bool disable = m_undoRedoButtonsDisable;
    if (window && window->isDesignerViewMode())
        disable = disable || window->needDisableUndoRedoCommand();
    return disable;
}

// ImagesManagerDelegate

void FVProjectDocument::imagesManagerDidUpdateCountOfLoadedImages(ImagesManager *manager,
                                                                  qint64 loadedCount,
                                                                  qint64 totalCount)
{
    // Only a project being read reports here; later imports show their own window.
    Q_UNUSED(manager);
    // Loaded once, so the null test and the calls below use the same pointer even if another
    // thread changes the field meanwhile.
    ProgressReporter *reporter = m_progressReporter.load();
    if (!reporter || totalCount <= 0)
        return;
    reporter->updateWithType(ProgressTaskType::ImportingImages);
    // For example, 30 of 120 images give 25 percent; the check above keeps a total of zero out of
    // the division.
    reporter->updateProgressWithPercentage(100.0 * double(loadedCount) / double(totalCount));
}

void FVProjectDocument::imagesManagerDidFinishImporting(ImagesManager *manager)
{
    Q_UNUSED(manager);
    ProgressReporter *reporter = m_progressReporter.load();
    if (!reporter)
        return;
    // The images are done and the stage that follows has no count to show, so the bar leaves its
    // percentage mode.
    reporter->updateWithType(ProgressTaskType::Indeterminate);
    reporter->updateWithTitle(
        LocalizedStrings::text(QStringLiteral("ProgressWindowTitleLoadingProject")));
    reporter->updateWithStatus(
        LocalizedStrings::text(QStringLiteral("ProgressWindowStatusCashingTemplates")));
}
