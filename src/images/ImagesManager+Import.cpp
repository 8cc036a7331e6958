#include "ImagesManager.h"

#include "CategoriesManager.h"
#include "ImagesDocumentInterface.h"
#include "ImagesManagerDelegate.h"
#include "ImportBatch_p.h"

#include <foundation/DefaultsCenter.h>
#include <foundation/LocalizedStrings.h>
#include <foundation/Utilities+Alerts.h>
#include <foundation/Utilities.h>
#include <platform/Dispatch.h>
#include <platform/FVError.h>
#include <platform/FileWriting.h>
#include <platform/NotificationCenter.h>
#include <platform/UndoManager.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QThread>

#include <vector>

#include <cerrno>
#include <dirent.h>
#include <sys/stat.h>

namespace {

constexpr qint64 kMetadataBytesPerImage = 20480;
// ExifTool takes about as long to start as to read some fifty photos: runs of fewer than 32
// would mostly start ExifTool, runs of more than 64 hold the batch's progress back.
constexpr qsizetype kSmallestMetadataChunk = 32;
constexpr qsizetype kLargestMetadataChunk = 64;
// How long a batch end waits for the progress window to be up before it ends without it.
constexpr int kProgressDelegateWaitMilliseconds = 3000;

bool isImportableExtension(const QString &suffix)
{
    static const QStringList extensions = {
        QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("tiff"),
        QStringLiteral("tif"), QStringLiteral("psd"),  QStringLiteral("png"),
    };
    return extensions.contains(suffix.toLower());
}

void postImportNotification()
{
    Dispatch::main(nullptr, [] {
        NotificationCenter::defaultCenter().postNotification(
            QStringLiteral("imagesManagerDidImportedNewImages"));
    });
}

} // namespace

QString ImagesManager::newImageIdentifier()
{
    return Utilities::generateStringUUID().remove(QLatin1Char('-')).toLower();
}

qsizetype ImportPipeline::metadataChunkSize(qsizetype imageCount, int workers)
{
    if (imageCount <= 0)
        return 1;
    const qsizetype perWorker = (imageCount + std::max(1, workers) - 1) / std::max(1, workers);
    return std::clamp<qsizetype>(perWorker, kSmallestMetadataChunk, kLargestMetadataChunk);
}

// Collecting files

struct ImagesManager::FileCollection
{
    QStringList roots;            // canonical paths of the entries handed in
    QSet<QString> visitedFolders; // canonical paths of the folders walked
    int depth = 0;                // 0 while the entries handed in are looked at
};

ImagesManager::LinkRefusal ImagesManager::linkedFolderRefusal(const QString &target,
                                                              const QStringList &roots)
{
    const auto isAtOrBelow = [](const QString &path, const QString &folder) {
        return path == folder || path.startsWith(folder + QLatin1Char('/'));
    };
    if (target == QLatin1String("/"))
        return LinkRefusal::SystemFolder;
    for (const char *system : {"/proc", "/sys", "/dev", "/run"}) {
        if (isAtOrBelow(target, QLatin1String(system))
            && !isAtOrBelow(target, QStringLiteral("/run/media")))
            return LinkRefusal::SystemFolder;
    }
    for (const QString &root : roots) {
        if (isAtOrBelow(root, target))
            return LinkRefusal::EnclosingFolder;
    }
    return LinkRefusal::None;
}

namespace {

/// Entries of the folder whose names are not UTF-8: the folder listing leaves them out, and no
/// name the program holds opens them. Shown with the bytes that do not read replaced.
QStringList entriesWithUnreadableNames(const QString &folder)
{
    QStringList names;
    DIR *directory = ::opendir(QFile::encodeName(folder).constData());
    if (!directory)
        return names;
    while (const dirent *entry = ::readdir(directory)) {
        const QByteArray raw(entry->d_name);
        if (raw.startsWith('.'))
            continue;
        QStringDecoder decoder(QStringDecoder::Utf8);
        const QString decoded = decoder(raw);
        if (decoder.hasError())
            names.append(decoded);
    }
    ::closedir(directory);
    return names;
}

} // namespace

void ImagesManager::reportLeftOutEntry(const QString &name, const char *reasonKey)
{
    if (!m_invalidImportedNames)
        m_invalidImportedNames = QStringList();
    m_invalidImportedNames->append(
        LocalizedStrings::text(QString::fromLatin1(reasonKey)).arg(name));
}

QStringList ImagesManager::findAllFilesInArrayOfPaths(const QStringList &paths,
                                                      const QString &rootFolder)
{
    QStringList files;
    FileCollection collection;
    for (const QString &entry : paths) {
        const QString full = rootFolder.isEmpty() ? entry : rootFolder + QLatin1Char('/') + entry;
        const QString canonical = QFileInfo(full).canonicalFilePath();
        if (!canonical.isEmpty())
            collection.roots.append(canonical);
    }
    collectFiles(paths, rootFolder, files, collection);
    return files;
}

void ImagesManager::collectFiles(const QStringList &paths, const QString &rootFolder,
                                 QStringList &files, FileCollection &collection)
{
    for (const QString &entry : paths) {
        const QString full = rootFolder.isEmpty() ? entry : rootFolder + QLatin1Char('/') + entry;
        const QFileInfo info(full);
        // Hidden files (".DS_Store", "._photo.jpg" resource forks) are never photographs.
        if (info.fileName().startsWith(QLatin1Char('.'))
            || full.contains(QLatin1String(".DS_Store")))
            continue;
        const bool listed = collection.depth > 0;
        if (!info.exists() && (info.isSymLink() || listed)) {
            // Listed by its folder but not reachable: a link to nothing, a link that loops, or a
            // name the folder holds in bytes that are not UTF-8 (its decoded name opens nothing).
            if (info.isSymLink()) {
                struct stat status;
                const bool loops =
                    ::stat(QFile::encodeName(full).constData(), &status) != 0 && errno == ELOOP;
                reportLeftOutEntry(info.fileName(),
                                   loops ? "ImportLeftOutLoopingLink" : "ImportLeftOutBrokenLink");
            } else {
                reportLeftOutEntry(info.fileName(),
                                   info.fileName().contains(QChar::ReplacementCharacter)
                                       ? "ImportLeftOutUnreadableName"
                                       : "ImportLeftOutVanishedFile");
            }
            continue;
        }
        if (info.isDir()) {
            const QString canonical = info.canonicalFilePath();
            if (info.isSymLink()) {
                // A linked folder in a folder being walked may not lead back up the tree; none
                // may lead into the system's folders.
                LinkRefusal refusal = linkedFolderRefusal(canonical, collection.roots);
                if (!listed && refusal == LinkRefusal::EnclosingFolder)
                    refusal = LinkRefusal::None;
                if (refusal != LinkRefusal::None) {
                    reportLeftOutEntry(info.fileName(), refusal == LinkRefusal::SystemFolder
                                                            ? "ImportLeftOutLinkToSystemFolder"
                                                            : "ImportLeftOutLinkToEnclosingFolder");
                    continue;
                }
            }
            // A folder already walked (two links to one folder, a folder and one inside it
            // handed in together) is not walked again: its files are in the list already.
            if (canonical.isEmpty() || collection.visitedFolders.contains(canonical))
                continue;
            collection.visitedFolders.insert(canonical);
            m_dropedFilesPaths.append(full);
            const QStringList entries = QDir(full).entryList(QDir::AllEntries | QDir::NoDotAndDotDot
                                                                 | QDir::Hidden | QDir::System,
                                                             QDir::NoSort);
            for (const QString &name : entriesWithUnreadableNames(full))
                reportLeftOutEntry(name, "ImportLeftOutUnreadableName");
            ++collection.depth;
            collectFiles(entries, full, files, collection);
            --collection.depth;
            continue;
        }
        if (isImportableExtension(info.suffix())) {
            files.append(full);
            continue;
        }
        if (!m_invalidImportedNames)
            m_invalidImportedNames = QStringList();
        m_invalidImportedNames->append(info.fileName());
    }
}

// Starting batches

QStringList ImagesManager::loadImagesFromPaths(const QStringList &paths, bool countingDuplicates)
{
    m_imagesWithUnsupportedImageFormat = QStringList();
    m_loadImagesStatusCode = ImageResultCode::Success;
    if (paths.isEmpty())
        return {};
    if (!m_loadingInProcess) {
        m_totalLoadingCount.store(0);
        m_loadingIndex.store(0);
    }
    m_totalLoadingCount += paths.size();
    m_loadingInProcess = true;
    DefaultsCenter::sharedInstance().setFirstImagesDrop(false);

    auto batch = std::make_shared<ImportBatch>();
    batch->dropedFilesPaths = m_dropedFilesPaths;
    for (const QString &path : paths) {
        if (!QFileInfo::exists(path))
            continue;
        if (const std::optional<QString> known = uuidForFullPathToImage(path)) {
            m_listOfAlreadyUploadedImages.append(*known);
            if (countingDuplicates)
                batch->uuids.append(*known);
            continue;
        }
        const QString uuid = newImageIdentifier();
        const ImageResourcePtr image = createImageReourceWithPath(path, uuid);
        addImportedImage(image);
        batch->uuids.append(uuid);
        m_importingUUIDs.insert(uuid);
        image->beginVersionBuild();
        ImageVersionJob job = image->versionJob();
        // Faces are looked for beside the batch, once the versions exist (scheduleFaceDetection).
        job.detectFaces = false;
        job.handOverFaceVersion = true;
        batch->images.append(ImportBatchImage{
            .uuid = uuid,
            .job = job,
            .exif = ExifBatchItem{uuid, image->name(), path},
        });
    }
    enqueueBatch(batch);
    return batch->uuids;
}

void ImagesManager::reloadResousoucesForImageWithUUIDs(const QStringList &uuids,
                                                       bool shouldRemoveOldResources)
{
    const std::optional<QList<ImageResource *>> images = imageResourcesWithUUIDs(uuids);
    if (m_document)
        m_document->registerImageUUIDsForObserving(m_arrayUUIDs);
    if (!images || images->isEmpty())
        return;
    if (!m_loadingInProcess)
        m_loadingIndex.store(0);
    m_totalLoadingCount.store(images->size());
    m_loadingInProcess = true;

    auto batch = std::make_shared<ImportBatch>();
    batch->kind = ImportBatch::Kind::Reload;
    batch->createCategories = false;
    batch->clearFirst = shouldRemoveOldResources;
    batch->uuids = uuids;
    for (ImageResource *image : *images) {
        const bool wasMissing = image->isMissing();
        image->beginVersionBuild();
        ImageVersionJob job = image->versionJob();
        job.detectFaces = false;
        job.handOverFaceVersion = true;
        batch->images.append(ImportBatchImage{
            .uuid = image->uuid(),
            .job = job,
            .exif = ExifBatchItem{image->uuid(), image->name(), image->pathToOriginalFile()},
            .wasMissing = wasMissing,
        });
    }
    enqueueBatch(batch);
}

void ImagesManager::notifyDidFinishImporting()
{
    // Called without the lock: closing the progress window waits for the main thread.
    ImagesManagerDelegate *progress = progresDelegate();
    if (progress)
        progress->imagesManagerDidFinishImporting(this);
    if (ImagesManagerDelegate *delegate = this->delegate())
        delegate->imagesManagerDidFinishImporting(this);
}

bool ImagesManager::hasRunningBatches() const
{
    return m_runningOperations > 0 || !m_waitingBatchEnds.isEmpty() || m_batchEndRunning;
}

void ImagesManager::reportProgress()
{
    const qint64 loaded = ++m_loadingIndex;
    const qint64 total = m_totalLoadingCount.load();
    // Held through the calls: the progress delegate lives only as long as its window.
    const std::lock_guard lock(m_delegateMutex);
    if (m_delegate)
        m_delegate->imagesManagerDidUpdateCountOfLoadedImages(this, loaded, total);
    if (m_progresDelegate)
        m_progresDelegate->imagesManagerDidUpdateCountOfLoadedImages(this, loaded, total);
}

void ImagesManager::enqueueBatch(const std::shared_ptr<ImportBatch> &batch)
{
    m_waitingBatchEnds.append(batch);
    QObject *context = m_mainThreadContext.get();
    const std::shared_ptr<std::atomic_bool> cancel = m_shouldCancelImportProcess;
    const QString resources = resourcesPath();
    const qsizetype chunk = ImportPipeline::metadataChunkSize(
        batch->images.size(), m_loadImagesOperationQueue->maxConcurrentOperationCount());
    const bool clearFirst = batch->clearFirst;

    for (qsizetype first = 0; first < batch->images.size(); first += chunk) {
        const qsizetype end = std::min<qsizetype>(first + chunk, batch->images.size());
        // The chunk's metadata run goes ahead of its versions: it then runs beside them, and
        // the batch does not end on one worker reading the last chunk's metadata alone.
        QList<qsizetype> metadataIndexes;
        QList<ExifBatchItem> metadataItems;
        for (qsizetype index = first; index < end; ++index) {
            metadataIndexes.append(index);
            metadataItems.append(batch->images.at(index).exif);
        }
        ++m_runningOperations;
        m_loadImagesOperationQueue->addOperation([this, context, cancel, batch, resources,
                                                  items = metadataItems,
                                                  indexes = metadataIndexes] {
            const qint32 code = cancel->load()
                                    ? ImageResultCode::Cancelled
                                    : startLoadExifDataWithImages(items, resources, cancel);
            // A run the cancellation stopped may have written only part of its files.
            const qint32 outcome = cancel->load() ? ImageResultCode::Cancelled : code;
            Dispatch::main(context, [this, batch, indexes, outcome] {
                finishMetadata(batch, indexes, outcome);
            });
        });
        for (qsizetype index = first; index < end; ++index) {
            ++m_runningOperations;
            m_loadImagesOperationQueue->addOperation([this, context, cancel, batch, index,
                                                      job = batch->images.at(index).job,
                                                      clearFirst] {
                ImportImageOutcome outcome;
                if (!cancel->load()) {
                    outcome.started = true;
                    reportProgress();
                    outcome.originalExisted = QFileInfo::exists(job.originalPath);
                    if (clearFirst && outcome.originalExisted)
                        ImageResource::clearResourceFolder(job.uuid, job.resourceFolder);
                    if (outcome.originalExisted)
                        outcome.versions = ImageVersionBuilder::build(job, cancel.get());
                }
                Dispatch::main(
                    context, [this, batch, index, outcome] { finishImage(batch, index, outcome); });
            });
        }
    }
    scheduleBatchEnds();
}

// One image's outcome, on the main thread

void ImagesManager::discardImportedImage(const QString &uuid)
{
    const ImageResourcePtr image = m_dictImageResources.value(uuid);
    if (image) {
        image->setLoadingInProcess(false);
        image->clearResources();
        QFile::remove(image->pathToExifFile());
    }
    removeFromSet(uuid);
    m_importingUUIDs.remove(uuid);
    m_uuidsWithoutMetadata.remove(uuid);
}

void ImagesManager::finishImage(const std::shared_ptr<ImportBatch> &batch, qsizetype index,
                                const ImportImageOutcome &outcome)
{
    ImportBatchImage &slot = batch->images[index];
    slot.versionsFinished = true;
    const ImageResourcePtr image = m_dictImageResources.value(slot.uuid);
    if (image) {
        qint32 code = ImageResultCode::Success;
        bool decoded = false;
        if (!outcome.started) {
            // Never started: the image keeps what it had.
            image->setLoadingInProcess(false);
            image->setIsMissing(slot.wasMissing);
            code = ImageResultCode::Cancelled;
        } else if (!outcome.originalExisted) {
            image->setLoadingInProcess(false);
            image->setIsMissing(true);
        } else {
            code = image->applyVersionResult(outcome.versions);
            decoded = outcome.versions.decoded;
        }
        versionsDidChange(slot.uuid);
        // Reloads do not act on the codes: the image keeps whatever it got.
        if (batch->kind == ImportBatch::Kind::Import
            && (code == ImageResultCode::NoRoom || code == ImageResultCode::Undecodable)) {
            handleImageResult(slot.uuid, code);
            batch->uuids.removeAll(slot.uuid);
            slot.discarded = true;
        }
        if (decoded && !slot.discarded)
            scheduleFaceDetection(slot, outcome.versions);
    } else if (slot.discarded) {
        // Discarded while its worker ran: the folder may have been made after it was cleared.
        ImageResource::clearResourceFolder(slot.uuid, slot.job.resourceFolder);
    }
    operationFinished();
}

void ImagesManager::finishMetadata(const std::shared_ptr<ImportBatch> &batch,
                                   const QList<qsizetype> &indexes, qint32 code)
{
    for (qsizetype index : indexes) {
        ImportBatchImage &slot = batch->images[index];
        const ImageResourcePtr image = m_dictImageResources.value(slot.uuid);
        if (!image) {
            // The image left the set meanwhile: its metadata file goes too, also one a stopped
            // run wrote before the image was discarded.
            if ((code == ImageResultCode::Success || slot.discarded) && !slot.exif.name.isEmpty())
                QFile::remove(
                    EXIFImporter::metadataFilePath(resourcesPath(), slot.exif.name, slot.uuid));
            continue;
        }
        if (code == ImageResultCode::Success) {
            image->readEXIFdata();
            continue;
        }
        if (batch->kind != ImportBatch::Kind::Import)
            continue;
        if (code == ImageResultCode::NoRoom) {
            handleImageResult(slot.uuid, code);
            batch->uuids.removeAll(slot.uuid);
            slot.discarded = true;
        } else if (QFileInfo::exists(slot.exif.pathToOriginalFile)) {
            m_uuidsWithoutMetadata.insert(slot.uuid);
        }
    }
    operationFinished();
}

void ImagesManager::operationFinished()
{
    --m_runningOperations;
    if (m_runningOperations == 0)
        scheduleBatchEnds();
}

// Metadata

qint32 ImagesManager::startLoadExifDataWithImages(const QList<ExifBatchItem> &images,
                                                  const QString &resourcesPath,
                                                  std::shared_ptr<const std::atomic_bool> cancel)
{
    if (images.isEmpty())
        return ImageResultCode::Success;
    const QString folder = FileWriting::nearestExistingFolder(resourcesPath);
    if (folder.isEmpty())
        return ImageResultCode::Success;
    FVError error;
    const std::optional<std::pair<qint64, qint64>> sizes = FileWriting::volumeSize(folder, &error);
    // Unknown free space counts as enough: the writes report their own failures.
    if (sizes && qint64(images.size()) * kMetadataBytesPerImage > sizes->second) {
        Dispatch::main(
            nullptr, [resourcesPath] { Utilities::displayNotEnoughFreeSpaceAlert(resourcesPath); });
        return ImageResultCode::NoRoom;
    }
    EXIFImporter importer;
    importer.setCancelFlag(std::move(cancel));
    importer.launchProcessWithArrayOfImages(images, resourcesPath, false);
    return ImageResultCode::Success;
}

// Batch ends, on the main thread one at a time in the order the batches started

void ImagesManager::scheduleBatchEnds()
{
    Dispatch::main(m_mainThreadContext.get(), [this] { runNextBatchEnd(); });
}

void ImagesManager::runNextBatchEnd()
{
    // A batch ends once every operation of the pool has finished, later batches' included: the
    // counters they share are reset by each end.
    if (m_batchEndRunning || m_runningOperations > 0 || m_waitingBatchEnds.isEmpty())
        return;
    m_batchEndRunning = true;
    const std::shared_ptr<ImportBatch> batch = m_waitingBatchEnds.takeFirst();
    endBatchBeforeProgressWindow(*batch);
    if (!isProgressDelegateRequired()) {
        endBatchAfterProgressWindow();
        return;
    }
    // The wait for the progress window must not hold up the main thread it runs on. It touches
    // nothing of the image set, which may be gone before it ends.
    const std::shared_ptr<Dispatch::ContextGuard> guard =
        Dispatch::guardContext(m_mainThreadContext.get());
    Dispatch::concurrentAsync([semaphore = m_loadingProgressDelegateSemaphore, guard, this] {
        semaphore->tryAcquire(1, kProgressDelegateWaitMilliseconds);
        Dispatch::deliver(guard, [this] { endBatchAfterProgressWindow(); });
    });
}

void ImagesManager::endBatchBeforeProgressWindow(ImportBatch &batch)
{
    const QStringList uuids = checkCancelStatusWithUUIDs(batch.uuids);
    // Images that failed or were cancelled have left: the observer watches what stays.
    observeAllOriginals();
    if (batch.createCategories)
        createCategoriesWithUUIDs(uuids, batch.dropedFilesPaths);
    for (const ImportBatchImage &image : std::as_const(batch.images))
        m_importingUUIDs.remove(image.uuid);
    m_lastImportedImageUUIDs = uuids;
    if (m_registerUndo && batch.registersUndo) {
        if (UndoManager *undo = undoManager())
            undo->registerUndo(this,
                               [this, uuids] { undoOperationForAddingImagesWithUUIDs(uuids); });
    }
    m_totalLoadingCount.store(0);
    m_loadingIndex.store(0);
    m_loadingInProcess = false;
    postImportNotification();
}

void ImagesManager::scheduleFaceDetection(const ImportBatchImage &slot,
                                          const ImageVersionResult &versions)
{
    if (!m_faceQueue) {
        m_faceQueue = std::make_unique<OperationQueue>(
            QStringLiteral("com.example.Folvara.ImagesManager.faces"), QThread::idealThreadCount());
        // The versions and metadata of the photos still to come go first.
        m_faceQueue->setThreadPriority(Dispatch::Priority::Low);
    }
    ++m_pendingFaceJobs;
    // The built version waits in memory for its turn while few do; past that its file is read
    // when the turn comes, so that a long import does not hold every version at once. Either way
    // the detector reads the pixels the file gives back, as a later look for faces does.
    const bool held =
        !versions.faceVersionData.isEmpty() && m_faceVersionsWaiting < kFaceVersionsHeld;
    if (held)
        ++m_faceVersionsWaiting;
    const QString folder = slot.job.resourceFolder;
    m_faceQueue->addOperation(
        [job = slot.job, size = versions.originalSize,
         data = held ? versions.faceVersionData : QByteArray()]() -> std::optional<QStringList> {
            if (!data.isEmpty())
                return ImageVersionBuilder::detectFacesInVersionData(data, size);
            return ImageVersionBuilder::detectFacesInVersion(job, size);
        },
        m_mainThreadContext.get(),
        [this, uuid = slot.uuid, folder, held](const std::optional<QStringList> &faces) {
            --m_pendingFaceJobs;
            if (held)
                --m_faceVersionsWaiting;
            ImageResource *image = imageResourceWithUUID(uuid);
            // A record rebuilt or moved since keeps what its own build found.
            if (faces && image && !image->loadingInProcess()
                && image->pathToResourceFolder() == folder)
                image->setFaceFrames(*faces);
        });
}

void ImagesManager::endBatchAfterProgressWindow()
{
    notifyDidFinishImporting();
    reportImportFailures();
    m_batchEndRunning = false;
    if (!m_waitingBatchEnds.isEmpty())
        runNextBatchEnd();
}

QStringList ImagesManager::checkCancelStatusWithUUIDs(const QStringList &uuids)
{
    if (!shouldCancelImportProcess())
        return uuids;
    m_cancelledByFailure.store(false);
    m_shouldCancelImportProcess->store(false);
    m_uuidsOfCanceledImages = QStringList();
    QStringList staying;
    for (const QString &uuid : uuids) {
        ImageResource *image = imageResourceWithUUID(uuid);
        if (!image)
            continue;
        if (image->checkResources() && !m_uuidsWithoutMetadata.contains(uuid))
            staying.append(uuid);
        else
            m_uuidsOfCanceledImages.append(uuid);
    }
    QStringList removed;
    for (const QString &uuid : std::as_const(m_uuidsOfCanceledImages)) {
        // An image the import had only begun leaves nothing behind.
        if (m_importingUUIDs.contains(uuid))
            discardImportedImage(uuid);
        else
            removed.append(uuid);
    }
    if (!removed.isEmpty())
        removeImagesWithUUIDs(removed);
    m_uuidsWithoutMetadata.clear();
    return staying;
}

void ImagesManager::createCategoriesWithUUIDs(const QStringList &uuids)
{
    createCategoriesWithUUIDs(uuids, m_dropedFilesPaths);
}

void ImagesManager::createCategoriesWithUUIDs(const QStringList &uuids,
                                              const QStringList &droppedFolders)
{
    CategoriesManager *categories = m_document ? m_document->categoriesManager() : nullptr;
    const bool automatic = DefaultsCenter::sharedInstance().automaticallyCreateCategories();
    for (const QString &uuid : uuids) {
        ImageResource *image = imageResourceWithUUID(uuid);
        if (!image)
            continue;
        const QString original = image->pathToOriginalFile();
        const QString folder = QFileInfo(original).path();
        if (automatic && droppedFolders.contains(folder)) {
            const QStringList components = original.split(QLatin1Char('/'), Qt::SkipEmptyParts);
            if (components.size() > 1 && image->checkResources()) {
                const QString name = components.at(components.size() - 2);
                image->setCategoryName(name);
                if (categories)
                    categories->addCategoryForUndoWithName(name);
            } else {
                image->setCategoryName(CategoriesManager::allCategoryText());
            }
            continue;
        }
        image->setCategoryName(categories ? categories->currentCategoryName() : QString());
    }
}

// The queued load at open, on the opening thread

void ImagesManager::startQueuedLoad()
{
    const QList<ImageResourcePtr> queue = m_loadQueue;
    m_totalLoadingCount.store(queue.size());
    m_loadingInProcess = true;

    QList<ImageResourcePtr> building;
    QList<ImageVersionJob> jobs;
    for (const ImageResourcePtr &image : queue) {
        if (QFileInfo::exists(image->pathToResourceFolder()))
            continue;
        image->beginVersionBuild();
        building.append(image);
        jobs.append(image->versionJob());
    }
    std::vector<ImportImageOutcome> outcomes(size_t(jobs.size()));
    const std::shared_ptr<std::atomic_bool> cancel = m_shouldCancelImportProcess;
    Dispatch::concurrentApply(jobs.size(), [&](qsizetype index) {
        ImportImageOutcome &outcome = outcomes[size_t(index)];
        if (cancel->load())
            return;
        outcome.started = true;
        reportProgress();
        outcome.originalExisted = QFileInfo::exists(jobs.at(index).originalPath);
        if (outcome.originalExisted)
            outcome.versions = ImageVersionBuilder::build(jobs.at(index), cancel.get());
    });
    for (qsizetype index = 0; index < building.size(); ++index) {
        ImageResource &image = *building.at(index);
        const ImportImageOutcome &outcome = outcomes[size_t(index)];
        if (outcome.started && outcome.originalExisted) {
            image.applyVersionResult(outcome.versions);
            versionsDidChange(image.uuid());
        } else {
            image.setLoadingInProcess(false);
            image.setIsMissing(!outcome.originalExisted);
        }
    }

    QList<ExifBatchItem> metadata;
    QStringList loaded;
    for (const ImageResourcePtr &image : queue) {
        if (!image->isMissing())
            metadata.append(
                ExifBatchItem{image->uuid(), image->name(), image->pathToOriginalFile()});
        loaded.append(image->uuid());
    }
    const qsizetype chunk =
        ImportPipeline::metadataChunkSize(metadata.size(), QThread::idealThreadCount());
    const QString resources = resourcesPath();
    Dispatch::concurrentApply((metadata.size() + chunk - 1) / chunk, [&](qsizetype part) {
        startLoadExifDataWithImages(metadata.mid(part * chunk, chunk), resources, cancel);
    });
    for (const ImageResourcePtr &image : queue) {
        if (!image->isMissing())
            image->readEXIFdata();
    }

    ImportBatch batch;
    batch.createCategories = false;
    batch.registersUndo = false;
    batch.uuids = loaded;
    endBatchBeforeProgressWindow(batch);
    if (isProgressDelegateRequired())
        waitForProgressDelegate(3000);
    notifyDidFinishImporting();
    reportImportFailures();
    if (m_runningOperations > 0)
        m_loadingInProcess = true;
}
