#include "ImagesLoader.h"

#include "ImagesAlbumInterface.h"
#include "ImagesDocumentInterface.h"
#include "ImagesManager.h"

#include <foundation/ProgressService.h>
#include <platform/Dispatch.h>
#include <platform/NotificationCenter.h>
#include <platform/UndoManager.h>

#include <QFileInfo>
#include <QSet>
#include <QThread>
#include <QTimer>

#include <atomic>

ImagesLoader::ImagesLoader()
    : m_addDispatchQueue(
        std::make_unique<SerialQueue>(QStringLiteral("com.example.Folvara.ImagesLoader")))
    , m_operations(std::make_unique<OperationQueue>(
          QStringLiteral("com.example.Folvara.ImagesLoader.reload"), QThread::idealThreadCount()))
{
}

ImagesLoader::~ImagesLoader()
{
    m_addDispatchQueue->waitForIdle();
    if (m_runThread.joinable())
        m_runThread.join();
}

ImagesLoader &ImagesLoader::sharedImageLoader()
{
    static ImagesLoader *loader = new ImagesLoader(); // lives for the whole run
    return *loader;
}

void ImagesLoader::loadImageWithPath(const QString &path, ImagesDocumentInterface *document)
{
    m_addDispatchQueue->async([this, path, document] { addRequest(path, document); });
}

void ImagesLoader::waitForRequestsToJoin()
{
    m_addDispatchQueue->waitForIdle();
}

bool ImagesLoader::isLoaderRunned() const
{
    QMutexLocker lock(&m_lock);
    return m_isLoaderRunned;
}

int ImagesLoader::finishedRunCount() const
{
    QMutexLocker lock(&m_lock);
    return m_finishedRuns;
}

void ImagesLoader::documentWillClose(ImagesDocumentInterface *document)
{
    // Requests still on their way in would otherwise join after the close, still marked open,
    // and reach the document once it is gone.
    m_addDispatchQueue->waitForIdle();
    QMutexLocker lock(&m_lock);
    for (const auto *list : {&m_imagesArray, &m_finishing}) {
        for (const std::shared_ptr<ImageInf> &request : *list) {
            if (request->document == document)
                request->isDocumentOpen = false;
        }
    }
}

bool ImagesLoader::imageWithPathInQueue(const QString &path,
                                        ImagesDocumentInterface *document) const
{
    for (qsizetype index = m_iter + 1; index < m_imagesArray.size(); ++index) {
        const ImageInf &request = *m_imagesArray.at(index);
        // A closed document's request does not stand for a new document at the same address.
        if (request.isDocumentOpen && request.document == document && request.path == path)
            return true;
    }
    return false;
}

void ImagesLoader::addRequest(const QString &path, ImagesDocumentInterface *document)
{
    bool start = false;
    {
        QMutexLocker lock(&m_lock);
        if (!imageWithPathInQueue(path, document))
            m_imagesArray.append(std::make_shared<ImageInf>(document, path));
        if (!m_isLoaderRunned) {
            m_isLoaderRunned = true;
            start = true;
        }
    }
    if (!start)
        return;
    // The previous run has ended: only its thread's last instructions may remain.
    if (m_runThread.joinable())
        m_runThread.join();
    m_runThread = std::thread([this] { runImageLoader(); });
}

void ImagesLoader::runImageLoader()
{
    std::atomic_int inFlight{0};
    showProgressDialog();
    for (;;) {
        for (;;) {
            std::shared_ptr<ImageInf> request;
            {
                QMutexLocker lock(&m_lock);
                if (m_iter >= m_imagesArray.size())
                    break;
                request = m_imagesArray.at(m_iter++);
            }
            ++inFlight;
            m_operations->addOperation([this, request, &inFlight] {
                reload(request);
                --inFlight;
                setProgressStatusString(QFileInfo(request->path).fileName());
                m_imagesLoaderSemaphore.release();
            });
        }
        m_imagesLoaderSemaphore.tryAcquire(1, 1000);

        {
            QMutexLocker lock(&m_lock);
            if (inFlight.load() != 0 || m_iter < m_imagesArray.size())
                continue;
        }
        // Finishing operations still report their status, which takes the lock.
        m_operations->waitUntilAllOperationsAreFinished();
        QList<std::shared_ptr<ImageInf>> finished;
        {
            QMutexLocker lock(&m_lock);
            if (m_iter < m_imagesArray.size())
                continue;
            finished = m_imagesArray;
            m_finishing = finished;
            m_imagesArray.clear();
            m_iter = 0;
        }
        // The main thread is waited for without the lock: it takes the lock itself.
        Dispatch::mainSync([this, &finished] { sendDidFinishLoadingImagesNotification(finished); });
        hideProgressDialog();
        QMutexLocker lock(&m_lock);
        m_finishing.clear();
        ++m_finishedRuns;
        if (m_imagesArray.isEmpty()) {
            m_isLoaderRunned = false;
            return;
        }
        // Requests that came while the run ended make the next run.
        lock.unlock();
        showProgressDialog();
    }
}

void ImagesLoader::reload(const std::shared_ptr<ImageInf> &request)
{
    std::optional<ImageReloadJob> job;
    Dispatch::mainSync([&] {
        ImagesManager *images = request->isDocumentOpen && request->document
                                    ? request->document->imagesManager()
                                    : nullptr;
        if (images)
            job = images->prepareReloadForImageWithPath(request->path, true);
    });
    if (!job)
        return;
    const ImageReloadResult result = ImagesManager::runReload(*job);
    Dispatch::mainSync([&] {
        ImagesManager *images = request->isDocumentOpen && request->document
                                    ? request->document->imagesManager()
                                    : nullptr;
        if (images)
            images->applyReload(*job, result);
    });
}

void ImagesLoader::sendDidFinishLoadingImagesNotification(
    const QList<std::shared_ptr<ImageInf>> &requests)
{
    NotificationCenter::defaultCenter().postNotification(
        QStringLiteral("imagesManagerDidImportedNewImages"));
    QSet<ImagesDocumentInterface *> refreshed;
    for (const std::shared_ptr<ImageInf> &request : requests) {
        ImagesDocumentInterface *document = request->document;
        if (!request->isDocumentOpen || !document)
            continue;
        if (document->isDesignerViewMode()) {
            ImagesManager *images = document->imagesManager();
            if (const std::optional<QString> uuid =
                    images ? images->uuidForFullPathToImage(request->path) : std::nullopt)
                document->updateImageForUUID(*uuid);
        }
        if (refreshed.contains(document))
            continue;
        refreshed.insert(document);
        document->updateSubviews();
        UndoManager *undo = document->undoManager();
        if (undo && !undo->isUndoRegistrationEnabled())
            undo->enableUndoRegistration();
        if (ImagesAlbumInterface *album = document->albumManager())
            album->updateAllSpreadThumbnail();
        document->updateProjectInfo();
    }
}

void ImagesLoader::showProgressDialog()
{
    {
        QMutexLocker lock(&m_lock);
        if (m_imagesArray.isEmpty() || !ProgressService::shared())
            return;
        m_progressWindowUp = true;
    }
    Dispatch::main(nullptr, [this] {
        // The window's event loop must not run inside the delivery of a posted call: the main
        // thread would not deliver the run's own posted calls (mainSync) until it closes, and it
        // closes only when the run ends. A timer starts it outside that delivery.
        auto *timer = new QTimer;
        timer->setSingleShot(true);
        QObject::connect(timer, &QTimer::timeout, timer, [this, timer] {
            timer->deleteLater();
            runProgressWindow();
        });
        timer->start(0);
    });
}

void ImagesLoader::runProgressWindow()
{
    ProgressService *service = ProgressService::shared();
    if (!service)
        return;
    ProgressTask task;
    task.type = ProgressTaskType::ImportingImages;
    task.isCancelButtonAvailable = true;
    // The window stays up until the run hides it or the user cancels; a cancel only closes
    // the window, the run goes on to its end.
    service->runModal(task, [this](ProgressReporter &reporter) {
        QMutexLocker lock(&m_lock);
        m_reporter = &reporter;
        reporter.updateProgressWithPercentage(0.0);
        if (!m_lastStatus.isEmpty())
            reporter.updateWithStatus(m_lastStatus);
        while (m_progressWindowUp && !reporter.isCancellationRequested())
            m_runChanged.wait(&m_lock, 100);
        m_reporter = nullptr;
    });
}

void ImagesLoader::hideProgressDialog()
{
    QMutexLocker lock(&m_lock);
    m_progressWindowUp = false;
    m_runChanged.wakeAll();
}

void ImagesLoader::setProgressStatusString(const QString &status)
{
    QMutexLocker lock(&m_lock);
    m_lastStatus = status;
    if (m_reporter)
        m_reporter->updateWithStatus(status);
}
