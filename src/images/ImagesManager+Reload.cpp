/*
 * Rebuilds the versions and metadata of one image in three steps: a job is prepared from the
 * image, the file work runs from that job, and the result is applied to the image. The steps must
 * run in this order. A mutex per image, carried by the job, keeps file work on the same image
 * apart. The metadata can be left to a background task.
 */
#include "ImagesManager.h"

#include "ImagesDocumentInterface.h"

#include <platform/Dispatch.h>

#include <QFileInfo>

std::optional<ImageReloadJob> ImagesManager::prepareReloadForImageWithPath(
    const QString &path, bool shouldRemoveOldResources)
{
    const std::optional<QString> uuid = uuidForFullPathToImage(path);
    ImageResource *image = uuid ? imageResourceWithUUID(*uuid) : nullptr;
    if (!image)
        return std::nullopt;
    // The map holds weak references, so a mutex lives as long as some job holds it. A missing or
    // expired entry gives null and is replaced; jobs that overlap share one mutex.
    std::shared_ptr<std::mutex> lock = m_imageLocks.value(image->uuid()).lock();
    if (!lock) {
        lock = std::make_shared<std::mutex>();
        m_imageLocks.insert(image->uuid(), lock);
    }
    image->beginVersionBuild();
    return ImageReloadJob{
        .uuid = image->uuid(),
        .clearFirst = shouldRemoveOldResources,
        .versions = image->versionJob(),
        .exif = ExifBatchItem{image->uuid(), image->name(), image->pathToOriginalFile()},
        .resourcesPath = resourcesPath(),
        .imageLock = std::move(lock),
    };
}

ImageReloadResult ImagesManager::runReload(const ImageReloadJob &job)
{
    std::unique_lock<std::mutex> lock;
    if (job.imageLock)
        lock = std::unique_lock(*job.imageLock);
    ImageReloadResult result;
    result.originalExisted = QFileInfo::exists(job.versions.originalPath);
    // Without the original nothing could be rebuilt, so the old versions are left in place.
    if (job.clearFirst && result.originalExisted)
        ImageResource::clearResourceFolder(job.uuid, job.versions.resourceFolder);
    result.versions = ImageVersionBuilder::build(job.versions);
    if (job.readMetadata && result.versions.decoded)
        result.metadataCode = startLoadExifDataWithImages({job.exif}, job.resourcesPath);
    return result;
}

void ImagesManager::applyReload(const ImageReloadJob &job, const ImageReloadResult &result)
{
    // Looked up again by uuid, as the image may have left the set while the job ran; the result is
    // then dropped.
    ImageResource *image = imageResourceWithUUID(job.uuid);
    if (!image)
        return;
    image->applyVersionResult(result.versions);
    versionsDidChange(job.uuid);
    if (image->isMissing() || !job.readMetadata)
        return;
    image->readEXIFdata();
    // Marked after the metadata file is written anew, so that the mark is not lost with it.
    image->addedReloadKeyToExifDictionary(false);
}

void ImagesManager::syncReloadResousoucesForImageWithPath(const QString &path,
                                                          bool shouldRemoveOldResources)
{
    syncReloadResousoucesForImageWithPath(path, shouldRemoveOldResources, false);
}

void ImagesManager::syncReloadResousoucesForImageWithPath(const QString &path,
                                                          bool shouldRemoveOldResources,
                                                          bool updateExifInBackgroundThread)
{
    std::optional<ImageReloadJob> job =
        prepareReloadForImageWithPath(path, shouldRemoveOldResources);
    if (!job)
        return;
    // Set before runReload(), which reads it. When false, runReload() and applyReload() both skip
    // the metadata and the task below handles it.
    job->readMetadata = !updateExifInBackgroundThread;
    const ImageReloadResult result = runReload(*job);
    applyReload(*job, result);
    ImageResource *image = imageResourceWithUUID(job->uuid);
    if (!updateExifInBackgroundThread || !image || image->isMissing())
        return;
    const std::shared_ptr<Dispatch::ContextGuard> guard =
        Dispatch::guardContext(m_mainThreadContext.get());
    Dispatch::concurrentAsync(
        [this, guard, item = job->exif, resources = job->resourcesPath, lock = job->imageLock] {
            {
                // runReload() released this mutex on return, so the task can take it. The inner
                // block releases it again before the delivery.
                std::lock_guard imageLock(*lock);
                startLoadExifDataWithImages({item}, resources);
            }
            Dispatch::deliver(guard, [this, uuid = item.uuid] {
                if (ImageResource *reloaded = imageResourceWithUUID(uuid)) {
                    reloaded->readEXIFdata();
                    reloaded->addedReloadKeyToExifDictionary(false);
                }
                if (m_document)
                    m_document->updateSubviews();
            });
        });
}
