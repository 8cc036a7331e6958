#pragma once
#include "EXIFImporter.h"
#include "ImageResource.h"

#include <platform/KeyedArchive.h>

#include <QHash>
#include <QImage>
#include <QList>
#include <QSemaphore>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <QSet>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

class ImageVersionLoader;
class ImagesDocumentInterface;
class ImagesManagerDelegate;
class OperationQueue;
class QObject;
struct ImportBatch;
struct ImportBatchImage;
struct ImportImageOutcome;
class UndoManager;
struct AlbumSpreadImages;
struct XMLElement;

/// One in-place reload of an image's original: copies of what the work needs, made on the thread
/// that owns the set, so that the work itself can run on any thread.
struct ImageReloadJob
{
    QString uuid;
    bool clearFirst = false;
    bool readMetadata = true; ///< the metadata is read with the versions (not in the background)
    ImageVersionJob versions;
    ExifBatchItem exif;
    QString resourcesPath;
    /// In-place reloads of one image take turns on this.
    std::shared_ptr<std::mutex> imageLock;
};

struct ImageReloadResult
{
    ImageVersionResult versions;
    bool originalExisted = false;
    qint32 metadataCode = 0; ///< 0, or 2 when the volume had no room for the metadata
};

/// An image state: identifier -> path of the image's original.
using ImageState = QHash<QString, QString>;

/// The image set of one project: the image records by identifier in import order, the records
/// of removed images kept for undo, and the queries, removals and reports the panels use. The
/// project document owns it and is its document; everything here runs on the thread that owns
/// the set (the main thread, or the document's opening thread while it opens a project).
///
/// Imports and reloads build versions and read metadata on the worker pool from copies; each
/// image's outcome and the end of each batch come back to the main thread, where the set
/// changes. Workers only report progress to the delegates.
class ImagesManager final : public Archivable
{
public:
    ImagesManager();
    ~ImagesManager() override;
    ImagesManager(const ImagesManager &) = delete;
    ImagesManager &operator=(const ImagesManager &) = delete;

    static constexpr const char *kArchiveClassName = "ImagesManager";
    static ArchivablePtr decodeFromArchive(KeyedUnarchiver &decoder);
    /// The classes of the set's archive (the set and its records).
    static ArchiveClassList archiveClasses();
    QString archiveClassName() const override { return QString::fromLatin1(kArchiveClassName); }
    void encodeWithCoder(KeyedArchiver &coder) const override;

    // Links
    ImagesDocumentInterface *document() const { return m_document; }
    void setDocument(ImagesDocumentInterface *document) { m_document = document; } // not owned
    // Import workers report to the delegates: a change waits for a report being made, so the
    // delegate set before may go once the setter returns.
    ImagesManagerDelegate *delegate() const;
    void setDelegate(ImagesManagerDelegate *delegate); // not owned
    ImagesManagerDelegate *progresDelegate() const;
    void setProgresDelegate(ImagesManagerDelegate *delegate); // not owned

    // Fields
    QList<ImageResourcePtr> loadQueue() const { return m_loadQueue; }
    void setLoadQueue(const QList<ImageResourcePtr> &queue) { m_loadQueue = queue; }
    QStringList dropedFilesPaths() const { return m_dropedFilesPaths; }
    void setDropedFilesPaths(const QStringList &paths) { m_dropedFilesPaths = paths; }
    QStringList lastImportedImageUUIDs() const { return m_lastImportedImageUUIDs; }
    void setLastImportedImageUUIDs(const QStringList &uuids) { m_lastImportedImageUUIDs = uuids; }
    QStringList listOfAlreadyUploadedImages() const { return m_listOfAlreadyUploadedImages; }
    void setListOfAlreadyUploadedImages(const QStringList &uuids)
    {
        m_listOfAlreadyUploadedImages = uuids;
    }
    const QHash<QString, ImageResourcePtr> &dictImageResources() const
    {
        return m_dictImageResources;
    }
    /// With setArrayUUIDs: the records of a project file, replaced wholesale.
    void setDictImageResources(const QHash<QString, ImageResourcePtr> &images)
    {
        m_dictImageResources = images;
    }
    void setArrayUUIDs(const QStringList &uuids) { m_arrayUUIDs = uuids; }
    const QHash<QString, QString> &dictProjectImagesPaths() const
    {
        return m_dictProjectImagesPaths;
    }
    const QHash<QString, QByteArray> &dictRemovedImageResources() const
    {
        return m_dictRemovedImageResources;
    }
    std::optional<QStringList> invalidImportedNames() const { return m_invalidImportedNames; }
    void setInvalidImportedNames(const std::optional<QStringList> &names)
    {
        m_invalidImportedNames = names;
    }
    QStringList canceledImageUUIDs() const { return m_uuidsOfCanceledImages; }
    void setUuidsOfCanceledImages(const QStringList &uuids) { m_uuidsOfCanceledImages = uuids; }
    std::optional<QStringList> imagesWithUnsupportedImageFormat() const
    {
        return m_imagesWithUnsupportedImageFormat;
    }
    void setImagesWithUnsupportedImageFormat(const std::optional<QStringList> &names)
    {
        m_imagesWithUnsupportedImageFormat = names;
    }
    qint32 loadImagesStatusCode() const { return m_loadImagesStatusCode; }
    void setLoadImagesStatusCode(qint32 code) { m_loadImagesStatusCode = code; }
    bool loadingInProcess() const { return m_loadingInProcess; }
    void setLoadingInProcess(bool loading) { m_loadingInProcess = loading; }
    qint64 loadingIndex() const { return m_loadingIndex.load(); }
    void setLoadingIndex(qint64 index) { m_loadingIndex.store(index); }
    qint64 totalLoadingCount() const { return m_totalLoadingCount.load(); }
    void setTotalLoadingCount(qint64 count) { m_totalLoadingCount.store(count); }
    bool registerUndo() const { return m_registerUndo; }
    void setRegisterUndo(bool registerUndo) { m_registerUndo = registerUndo; }
    QString lastUsedImportDirectory() const { return m_lastUsedImportDirectory; }
    void setLastUsedImportDirectory(const QString &path) { m_lastUsedImportDirectory = path; }
    /// Set by the progress window or a failed image; import jobs read it from their threads.
    /// A cancellation after a disk-full failure stays until the batch end, whatever the progress
    /// window passes on later.
    bool shouldCancelImportProcess() const { return m_shouldCancelImportProcess->load(); }
    void setShouldCancelImportProcess(bool cancel)
    {
        m_shouldCancelImportProcess->store(cancel || m_cancelledByFailure.load());
    }
    std::shared_ptr<const std::atomic_bool> cancelFlag() const
    {
        return m_shouldCancelImportProcess;
    }
    /// The import worker pool, as wide as the processor count.
    OperationQueue *loadImagesOperationQueue() const { return m_loadImagesOperationQueue.get(); }
    /// The loader every view of this project reads its pictures through (made on first use, on
    /// the GUI thread).
    ImageVersionLoader &versionLoader();
    /// Faces are still being looked for in imported images.
    bool hasPendingFaceDetection() const { return m_pendingFaceJobs > 0; }

    // XML form (older projects)
    QString asXMLString() const;
    /// Reads the "resources" element; records with incomplete versions join `loadQueue`.
    void fromXMLElement(const XMLElement &element);

    // Opening, saving, restoring
    /// Relinks moved originals, reads metadata and queues images whose versions are stale.
    void updateImageResources();
    static QString searchForImageFile(const QString &path, const QString &pathToProjectFolder);
    /// The original found from the project file's folder upwards; the path unchanged otherwise.
    QString relinkedPath(const QString &path) const;
    void setNewImageResourcesPath(const QString &path);
    /// Takes over the other set's content; returns the records to load.
    QList<ImageResourcePtr> restoreFromOtherImageManager(ImagesManager &other);
    void markedAllReplacedImagesAsSaved();

    // Reports
    std::optional<QString> getInvalidImportedNames();
    void detectImagesWithoutColorProfileForUUIDS(
        const QStringList &uuids,
        const std::function<void(bool found, const QString &text)> &completion);
    void detectAlreadyUploadedImagesForUUIDSWithComplitionBlock(
        const std::function<void(bool found, const QString &text)> &completion);

    void undoOperationForAddingImagesWithUUIDs(const QStringList &uuids);
    QStringList spreadsThatUsingImageWithUUID(const QString &uuid) const;
    QString pathForMostRecentImageResource() const;

    // Progress handshake
    void setIsProgressDelegateRequired(bool required);
    bool isProgressDelegateRequired() const { return m_isProgressDelegateRequired.load(); }
    void reportProgressDelegateReady();
    /// The batch end's wait for the progress window: true when it reported ready in time.
    bool waitForProgressDelegate(int timeoutMilliseconds = 3000);

    /// The picture shown while an image's versions are being built.
    static QImage imagePlaceholder();
    /// A new image identifier: a UUID's 32 hexadecimal digits in lower case.
    static QString newImageIdentifier();

    // Handing in paths: drops and the import panel (the first three forms), pastes of files
    // (the last). Each hand-in starts with empty reports, collects the importable files at or
    // under the paths, imports them as one batch and has the file observer watch every
    // original of the set. Main thread.
    /// The identifiers of the new images (already imported files are not counted); none for an
    /// empty list.
    std::optional<QStringList> processPathsAddedToProject(const QStringList &paths);
    /// The same; with `countDuplicates` files imported before give their own identifiers too.
    std::optional<QStringList> processPathsAddedToProjectCountDuplicates(const QStringList &paths,
                                                                         bool countDuplicates);
    /// Drops on spreads and the timeline: a paste when duplicates are allowed, else an add.
    std::optional<QStringList> processPathsAddedToProjectAllowDuplicates(const QStringList &paths,
                                                                         bool allowDuplicates);
    /// One identifier per pasted image file, in the order of the files, also for files imported
    /// before (their existing images); empty when none.
    QStringList processPathsPastedToProject(const QStringList &paths);

    // Import pipeline
    /// The importable files below the paths, in the order met; folders met are added to
    /// `dropedFilesPaths`, other files' names to `invalidImportedNames`. Hidden files are left
    /// out without a report; a linked folder is followed once, never into a loop, nor to a
    /// system folder or a folder holding one of the paths. Every other entry left out (such a
    /// link, a link to nothing, a name that is not UTF-8) is named in `invalidImportedNames`
    /// with the reason.
    QStringList findAllFilesInArrayOfPaths(const QStringList &paths,
                                           const QString &rootFolder = QString());
    /// Why a linked folder is not walked: it leads to "/" or into /proc, /sys, /dev or /run
    /// (removable media under /run/media excepted), or to one of the import's roots or a folder
    /// above one. Paths are canonical.
    enum class LinkRefusal { None, SystemFolder, EnclosingFolder };
    static LinkRefusal linkedFolderRefusal(const QString &target, const QStringList &roots);
    /// Starts a batch for the files and returns its identifiers as they stand now (a copy:
    /// failed images leave the set later). Main thread.
    QStringList loadImagesFromPaths(const QStringList &paths, bool countingDuplicates);
    /// Builds the missing versions and metadata of the queued records and ends the batch on the
    /// calling thread (the document's opening thread).
    void startQueuedLoad();
    /// Reloads the images on the worker pool; the batch ends like an import, without
    /// categories. Main thread.
    void reloadResousoucesForImageWithUUIDs(const QStringList &uuids,
                                            bool shouldRemoveOldResources);
    QStringList checkCancelStatusWithUUIDs(const QStringList &uuids);
    void createCategoriesWithUUIDs(const QStringList &uuids);
    /// Images whose folder is one of `droppedFolders` get that folder's category.
    void createCategoriesWithUUIDs(const QStringList &uuids, const QStringList &droppedFolders);
    void cleanArrayOfAlreadyUploadedImages() { m_listOfAlreadyUploadedImages.clear(); }
    /// Batches started and not yet ended.
    bool hasRunningBatches() const;
    /// Reads the metadata of the images into `<resources>/EXIF` in one ExifTool run, after the
    /// free-space check (20,480 bytes per image; unknown free space counts as enough). 0, or 2
    /// when there is no room (the disk-full alert is then scheduled at once). Any thread.
    static qint32 startLoadExifDataWithImages(const QList<ExifBatchItem> &images,
                                              const QString &resourcesPath,
                                              std::shared_ptr<const std::atomic_bool> cancel = {});

    // Reloading an original in place
    /// Looks the image up by its original's path and prepares its reload; none when no image
    /// was imported from the path. On the thread that owns the set.
    std::optional<ImageReloadJob> prepareReloadForImageWithPath(const QString &path,
                                                                bool shouldRemoveOldResources);
    /// Clears, builds and reads the metadata. Any thread.
    static ImageReloadResult runReload(const ImageReloadJob &job);
    /// Takes the outcome into the record (when it is still in the set).
    void applyReload(const ImageReloadJob &job, const ImageReloadResult &result);
    void syncReloadResousoucesForImageWithPath(const QString &path, bool shouldRemoveOldResources);
    /// With background metadata the call returns after the versions; the metadata follows on a
    /// background thread and the document's window is refreshed afterwards.
    void syncReloadResousoucesForImageWithPath(const QString &path, bool shouldRemoveOldResources,
                                               bool updateExifInBackgroundThread);

    // Image state stack (designer visits)
    ImageState currentState() const;
    void pushState();
    std::optional<ImageState> popState();
    void clearStack() { m_imagesManagerStack.reset(); }
    void recoveryState(const std::optional<ImageState> &state);
    std::optional<QList<ImageState>> imagesManagerStack() const { return m_imagesManagerStack; }
    void setImagesManagerStack(const std::optional<QList<ImageState>> &stack)
    {
        m_imagesManagerStack = stack;
    }

    // Import steps used by the loading pipeline
    ImageResourcePtr createImageReourceWithPath(const QString &path, const QString &uuid) const;
    /// A new image enters the set (import order, queue, records, paths).
    void addImportedImage(const ImageResourcePtr &image);
    /// The outcome of one image of an import: an image that ran out of room (2) or did not
    /// decode (5) leaves the set; 5 also lists it for the corrupted-files report.
    void handleImageResult(const QString &uuid, qint32 code);
    /// The batch end's reports: the disk-full alert after a code 2, the corrupted-files alert
    /// for the images that did not decode.
    void reportImportFailures();
    QStringList uuidsWithPathsToOriginalFiles(const QStringList &paths) const;
    void restoreImagesResourcesWithUUIDs(const std::optional<QStringList> &uuids);
    void restoreRemovedImagesWithUUIDs(const QStringList &uuids);

    // Queries
    const QStringList &allImageUUIDs() const { return m_arrayUUIDs; }
    const QStringList &arrayUUIDs() const { return m_arrayUUIDs; }
    QStringList unusedImageUUIDs() const;
    QStringList usedImagesOnSpread() const;
    qint64 imagesOnSpreadsCount() const;
    static QStringList imageUUIDsFromImageResources(const QList<ImageResource *> &images);
    std::optional<QStringList> resourcesUUIDsWithOriginalPaths(const QStringList &paths) const;
    std::optional<QList<ImageResource *>> imageResourcesWithUUIDs(const QStringList &uuids) const;
    QStringList originalImagePathsWithUUIDs(const QStringList &uuids) const;
    ImageResource *imageResourceWithUUID(const QString &uuid) const;
    std::optional<QString> uuidForFullPathToImage(const QString &path) const;
    QImage thumbnailForUUID(const QString &uuid) const;
    /// The cached version for a view of that size, chosen with the main screen's scale.
    QImage loadImageWithUUID(const QString &uuid, const QSizeF &viewSize) const;
    QImage loadImageWithUUID(const QString &uuid, const QSizeF &viewSize, double screenScale) const;
    QStringList uuidsOfImagesWithRating(qint64 rating) const;
    QStringList uuidsOfImagesWithLabelColor(qint64 labelType) const;
    QStringList uuidsOfMissingImages() const;
    bool isAtLeastOneImageHasRating() const;
    bool isAtLeastOneImageFromLastImportedHasRating() const;
    bool isAtLeastOneOriginalImagesExists(const QStringList &uuids) const;
    QVariantMap imageManagerInfo() const;

    // Removal
    void removeImagesWithUUIDs(const QStringList &uuids);
    /// The identifiers of images of the set matching the given ones ignoring case, as stored,
    /// each once, in the order given; identifiers of no image are left out.
    QStringList storedUUIDsMatching(const QStringList &uuids) const;
    void removeImagesForUndoWithUUIDs(const QStringList &uuids);
    void addImagesWithUUIDs(const QStringList &uuids);
    void removeSavedImagesFromResoureces();

    // Categories
    QStringList uuidsForCategoryWithName(const QString &name) const;
    void changeCategoryForUUIDs(const QStringList &uuids, const QString &name);
    void changeCategoryForUUIDsAddingCategory(const QStringList &uuids, const QString &fromName,
                                              const QString &toName, bool addCategory);
    void changeCategoryForUUIDsRemovingCategory(const QStringList &uuids, const QString &fromName,
                                                const QString &toName, bool removeCategory);
    void changeCategoryNameFromName(const QString &fromName, const QString &toName);
    void resetResourcesUnderCategoryWithUUIDs(const QStringList &uuids,
                                              const QString &categoryName);
    void undoForResetResourcesUnderCategoryWithUUIDs(const QStringList &uuids,
                                                     const QString &categoryName);
    void removeCategoriesAndImagesWithUUIDs(const QStringList &uuids);
    void addCategriesAndImagesWithUUIDs(const QStringList &uuids);
    QStringList uuidsOfImagesWithRating(qint64 rating, const QString &categoryName) const;
    QStringList uuidsOfImagesWithLabelColor(qint64 labelType, const QString &categoryName) const;

    // File-name list
    QString allFileNamesAsHTML() const;
    void exportFileNamesToPath(const QString &path) const;

private:
    friend struct ImportBatch;
    void beginHandIn();
    void observeAllOriginals();
    struct FileCollection;
    void collectFiles(const QStringList &paths, const QString &rootFolder, QStringList &files,
                      FileCollection &collection);
    /// Names an entry left out of an import in `invalidImportedNames`, with the reason's text.
    void reportLeftOutEntry(const QString &name, const char *reasonKey);
    void enqueueBatch(const std::shared_ptr<ImportBatch> &batch);
    void finishImage(const std::shared_ptr<ImportBatch> &batch, qsizetype index,
                     const ImportImageOutcome &outcome);
    void finishMetadata(const std::shared_ptr<ImportBatch> &batch, const QList<qsizetype> &indexes,
                        qint32 code);
    void operationFinished();
    void scheduleBatchEnds();
    void runNextBatchEnd();
    void endBatchBeforeProgressWindow(ImportBatch &batch);
    void endBatchAfterProgressWindow();
    /// An image of an import that failed or was cancelled leaves no record and no files.
    void discardImportedImage(const QString &uuid);
    void reportProgress();
    void notifyDidFinishImporting();
    UndoManager *undoManager() const;
    QString resourcesPath() const;
    QList<AlbumSpreadImages> currentSpreads() const;
    void removeFromSet(const QString &uuid);
    void readMetadata(ImageResource &image);
    /// The image's versions were rebuilt or went: the loader forgets its pictures.
    void versionsDidChange(const QString &uuid);
    /// Looks for faces in an image whose versions were just built, in the version its build
    /// handed over, on a queue of its own whose threads give way to the import's.
    void scheduleFaceDetection(const ImportBatchImage &slot, const ImageVersionResult &versions);

    ImagesDocumentInterface *m_document = nullptr; // not owned
    QList<ImageResourcePtr> m_loadQueue;
    QStringList m_dropedFilesPaths;
    QStringList m_arrayUUIDs;
    QStringList m_lastImportedImageUUIDs;
    QStringList m_listOfAlreadyUploadedImages;
    QHash<QString, ImageResourcePtr> m_dictImageResources;
    QHash<QString, QString> m_dictProjectImagesPaths;
    QHash<QString, QByteArray> m_dictRemovedImageResources;
    bool m_loadingInProcess = false;
    std::atomic<qint64> m_loadingIndex{0};
    std::atomic<qint64> m_totalLoadingCount{0};
    std::atomic_bool m_cancelledByFailure{false};
    // Pipeline state, main thread only.
    std::unique_ptr<QObject> m_mainThreadContext;
    int m_runningOperations = 0;
    QList<std::shared_ptr<ImportBatch>> m_waitingBatchEnds;
    bool m_batchEndRunning = false;
    QSet<QString> m_importingUUIDs;       // entered by an import whose batch has not ended
    QSet<QString> m_uuidsWithoutMetadata; // their metadata read was cancelled
    QHash<QString, std::weak_ptr<std::mutex>> m_imageLocks;
    std::optional<QList<ImageState>> m_imagesManagerStack;
    std::atomic_bool m_isProgressDelegateRequired{false};
    // Shared with a batch end that waits for the progress window off the main thread, which may
    // still wait as the image set goes.
    std::shared_ptr<QSemaphore> m_loadingProgressDelegateSemaphore =
        std::make_shared<QSemaphore>(0);
    std::unique_ptr<OperationQueue> m_loadImagesOperationQueue;
    std::optional<QStringList> m_invalidImportedNames;
    QStringList m_uuidsOfCanceledImages;
    qint32 m_loadImagesStatusCode = 0;
    std::optional<QStringList> m_imagesWithUnsupportedImageFormat;
    std::shared_ptr<std::atomic_bool> m_shouldCancelImportProcess =
        std::make_shared<std::atomic_bool>(false);
    bool m_registerUndo = true;
    QString m_lastUsedImportDirectory;
    // The delegates, read by the workers' progress reports.
    mutable std::mutex m_delegateMutex;
    ImagesManagerDelegate *m_delegate = nullptr;        // not owned
    ImagesManagerDelegate *m_progresDelegate = nullptr; // not owned
    std::unique_ptr<OperationQueue> m_faceQueue;
    int m_pendingFaceJobs = 0;
    /// Face jobs that hold their version's bytes in memory (0.2 MB for a JPEG, a few for a PNG),
    /// at most kFaceVersionsHeld.
    int m_faceVersionsWaiting = 0;
    static constexpr int kFaceVersionsHeld = 128;
    // Last: destroyed first, while the set it reads is still whole.
    std::unique_ptr<ImageVersionLoader> m_versionLoader;
};
