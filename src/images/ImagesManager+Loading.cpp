/*
 * Keeps the image set in step while images are imported, dropped, judged by their load result and
 * brought back. The uuid order, the uuid-to-image map, the load queue and the map of original
 * paths change together here. handleImageResult() collects the failures of an import, and
 * reportImportFailures() then shows them and clears them for the next batch.
 */
#include "ImagesManager.h"

#include "CategoriesManager.h"
#include "ImagesDocumentInterface.h"

#include <foundation/Utilities+Alerts.h>
#include <platform/Dispatch.h>

#include <QDir>
#include <QFileInfo>
#include <QSet>

ImageResourcePtr ImagesManager::createImageReourceWithPath(const QString &path,
                                                           const QString &uuid) const
{
    auto image = std::make_shared<ImageResource>();
    const QFileInfo info(path);
    image->setUuid(uuid);
    image->setPathToOriginalFile(path);
    image->setName(info.completeBaseName());
    image->setOriginalExtension(info.suffix());
    image->setPathToResourceFolder(QDir(resourcesPath()).filePath(uuid));
    return image;
}

void ImagesManager::addImportedImage(const ImageResourcePtr &image)
{
    // Ignoring a known uuid keeps it from being listed and queued twice.
    if (!image || m_dictImageResources.contains(image->uuid()))
        return;
    m_arrayUUIDs.append(image->uuid());
    m_loadQueue.append(image);
    m_dictImageResources.insert(image->uuid(), image);
    m_dictProjectImagesPaths.insert(image->pathToOriginalFile(), QString());
}

void ImagesManager::removeFromSet(const QString &uuid)
{
    // The local pointer keeps the image alive for its path to be read below. The order is cleaned
    // before the null check, so a uuid listed without an image goes too.
    const ImageResourcePtr image = m_dictImageResources.take(uuid);
    m_arrayUUIDs.removeAll(uuid);
    if (!image)
        return;
    m_loadQueue.removeAll(image);
    m_dictProjectImagesPaths.remove(image->pathToOriginalFile());
    versionsDidChange(uuid);
}

void ImagesManager::handleImageResult(const QString &uuid, qint32 code)
{
    const ImageResourcePtr image = m_dictImageResources.value(uuid);
    if (!image)
        return;
    if (code == ImageResultCode::NoRoom) {
        m_loadImagesStatusCode = ImageResultCode::NoRoom;
        // Operations not started yet see the flag and end at once, so every one still reports
        // back and the batch end follows.
        m_cancelledByFailure.store(true);
        setShouldCancelImportProcess(true);
        discardImportedImage(uuid);
    } else if (code == ImageResultCode::Undecodable) {
        if (!m_imagesWithUnsupportedImageFormat)
            m_imagesWithUnsupportedImageFormat = QStringList();
        m_imagesWithUnsupportedImageFormat->append(
            QStringLiteral("%1.%2").arg(image->name(), image->originalExtension()));
        discardImportedImage(uuid);
    }
}

void ImagesManager::reportImportFailures()
{
    if (m_loadImagesStatusCode == ImageResultCode::NoRoom) {
        // The versions could not be written: the alert names the caches' disk and says whether
        // it is full or cannot be written at all.
        const QString resources = resourcesPath();
        // The alerts work from copies, as the manager may be gone by the time they show.
        Dispatch::main(nullptr,
                       [resources] { Utilities::displayNotEnoughFreeSpaceAlert(resources); });
        m_loadImagesStatusCode = ImageResultCode::Success;
    }
    if (m_imagesWithUnsupportedImageFormat && !m_imagesWithUnsupportedImageFormat->isEmpty()) {
        const QStringList names = *m_imagesWithUnsupportedImageFormat;
        Dispatch::main(nullptr, [names] { Utilities::displayCorruptedImageFiles(names); });
        m_imagesWithUnsupportedImageFormat.reset();
    }
}

QStringList ImagesManager::uuidsWithPathsToOriginalFiles(const QStringList &paths) const
{
    // The answer matches the input by position: for paths {a, b} with an image for b alone it is
    // {"", uuid of b}. With no match at all it is an empty list, not a list of empty strings.
    QStringList uuids(paths.size(), QString());
    bool matched = false;
    for (const ImageResourcePtr &image : m_dictImageResources) {
        const qsizetype index = paths.indexOf(image->pathToOriginalFile());
        if (index < 0 || !uuids.at(index).isEmpty())
            continue;
        uuids[index] = image->uuid();
        matched = true;
    }
    return matched ? uuids : QStringList();
}

void ImagesManager::restoreImagesResourcesWithUUIDs(const std::optional<QStringList> &uuids)
{
    if (!uuids)
        return;
    // The sizes decide the direction: with 2 images now and 3 uuids wanted, images are brought
    // back and none is removed; with 3 now and 2 wanted, those not listed leave.
    if (m_arrayUUIDs.size() < uuids->size()) {
        restoreRemovedImagesWithUUIDs(*uuids);
        return;
    }
    QSet<QString> kept;
    // Folded on both sides, so uuids that differ in letter case alone count as the same image.
    for (const QString &uuid : *uuids)
        kept.insert(uuid.toCaseFolded());
    QStringList leaving;
    for (const QString &uuid : m_arrayUUIDs) {
        if (!kept.contains(uuid.toCaseFolded()))
            leaving.append(uuid);
    }
    if (!leaving.isEmpty())
        removeImagesWithUUIDs(leaving);
}

void ImagesManager::restoreRemovedImagesWithUUIDs(const QStringList &uuids)
{
    CategoriesManager *categories = m_document ? m_document->categoriesManager() : nullptr;
    for (const QString &uuid : uuids) {
        if (m_dictImageResources.contains(uuid) || !m_dictRemovedImageResources.contains(uuid))
            continue;
        const ImageResourcePtr image =
            ImageResource::fromArchivedData(m_dictRemovedImageResources.value(uuid));
        // Data that cannot be unarchived keeps its entry in the removed map, which is dropped at
        // the end of a successful pass.
        if (!image)
            continue;
        if (categories && !image->categoryName().isEmpty()
            && !categories->hasCategoryWithName(image->categoryName()))
            categories->addCategoryWithName(image->categoryName());
        image->readEXIFdata();
        m_arrayUUIDs.append(uuid);
        m_loadQueue.append(image);
        m_dictImageResources.insert(uuid, image);
        m_dictProjectImagesPaths.insert(image->pathToOriginalFile(), QString());
        m_dictRemovedImageResources.remove(uuid);
    }
}
