#pragma once
#include <QList>
#include <QMutex>
#include <QSemaphore>
#include <QString>
#include <QWaitCondition>

#include <memory>
#include <thread>

class ImagesDocumentInterface;
class OperationQueue;
class ProgressReporter;
class SerialQueue;

/// One request: an original that changed, of one document.
struct ImageInf
{
    ImageInf(ImagesDocumentInterface *document, const QString &imagePath)
        : document(document)
        , path(imagePath)
    {
    }
    ImagesDocumentInterface *document = nullptr; // not owned; see ImagesLoader::documentWillClose
    QString path;
    /// Turned off on the main thread when the document closes.
    bool isDocumentOpen = true;
};

/// Reloads changed originals of every open project: requests join one at a time, run on a pool
/// as wide as the processor count under one progress window per run, and each run ends with one
/// refresh per project on the main thread.
class ImagesLoader final
{
public:
    ImagesLoader();
    /// Waits for a run still going.
    ~ImagesLoader();
    ImagesLoader(const ImagesLoader &) = delete;
    ImagesLoader &operator=(const ImagesLoader &) = delete;

    static ImagesLoader &sharedImageLoader();

    /// Any thread (the file observers' event threads).
    void loadImageWithPath(const QString &path, ImagesDocumentInterface *document);
    /// The document's requests are dropped, also those handed in but not yet joined: nothing
    /// runs or refreshes for it any more. The document calls it on the main thread before it
    /// goes, once nothing hands in new requests for it.
    void documentWillClose(ImagesDocumentInterface *document);

    /// A run is going.
    bool isLoaderRunned() const;
    /// Waits for the requests handed in so far to join (the serial queue's backlog).
    void waitForRequestsToJoin();
    /// Runs ended since the loader was made.
    int finishedRunCount() const;

private:
    bool imageWithPathInQueue(const QString &path, ImagesDocumentInterface *document) const;
    void addRequest(const QString &path, ImagesDocumentInterface *document);
    void runImageLoader();
    void reload(const std::shared_ptr<ImageInf> &request);
    void sendDidFinishLoadingImagesNotification(const QList<std::shared_ptr<ImageInf>> &requests);
    void showProgressDialog();
    void runProgressWindow();
    void hideProgressDialog();
    void setProgressStatusString(const QString &status);

    mutable QMutex m_lock;
    QWaitCondition m_runChanged;
    QSemaphore m_imagesLoaderSemaphore{0};
    QList<std::shared_ptr<ImageInf>> m_imagesArray;
    QList<std::shared_ptr<ImageInf>> m_finishing; // requests of the run being finished
    qsizetype m_iter = 0;
    bool m_isLoaderRunned = false;
    bool m_progressWindowUp = false;
    int m_finishedRuns = 0;
    std::thread m_runThread;
    ProgressReporter *m_reporter = nullptr; // the shown window's, while it is up
    QString m_lastStatus;
    std::unique_ptr<SerialQueue> m_addDispatchQueue;
    std::unique_ptr<OperationQueue> m_operations;
};
