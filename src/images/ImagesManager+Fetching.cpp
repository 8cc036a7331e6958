/*
 * Answers questions about the project's images and takes images out of the project or brings them
 * back. m_dictImageResources maps an identifier to its image and m_arrayUUIDs gives the order, so
 * lists built from the array keep the project's order. A removal moves an image from both into
 * m_dictRemovedImageResources as archived data, which is also where the final cleanup of cached
 * files finds it. The undoable removal and its counterpart register each other and leave the
 * changes themselves to the plain remove and restore methods.
 */
#include "ImagesManager.h"

#include "EXIFImporter.h"
#include "ImagesAlbumInterface.h"
#include "ImagesDocumentInterface.h"

#include <foundation/DefaultsCenter.h>
#include <librarydb/DBLibraryWrapper.h>
#include <platform/Log.h>
#include <platform/UndoManager.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QSet>

namespace {

// Any one of the three marks is enough. A rating of 0 or below does not count as a mark.
bool isRated(const ImageResource &image)
{
    return image.rating() > 0 || image.labelColorType() != 0 || image.tagged();
}

} // namespace

QStringList ImagesManager::storedUUIDsMatching(const QStringList &uuids) const
{
    // Identifiers are hexadecimal written by more than one program: a match ignores case. The
    // folded index is made only when a spelling differs from the stored one.
    QHash<QString, QString> folded;
    QStringList result;
    QSet<QString> seen;
    for (const QString &uuid : uuids) {
        QString stored = uuid;
        // An exact hit needs no index. With "AB12" stored, the input "ab12", "AB12", "ff" gives
        // just "AB12": the first is found through the folded index, the second is a repeat, the
        // third is unknown.
        if (!m_dictImageResources.contains(uuid)) {
            if (folded.isEmpty()) {
                folded.reserve(m_dictImageResources.size());
                for (auto it = m_dictImageResources.cbegin(); it != m_dictImageResources.cend();
                     ++it)
                    folded.insert(it.key().toCaseFolded(), it.key());
            }
            stored = folded.value(uuid.toCaseFolded());
            // An empty value means that no stored identifier matches, so unknown ones drop out of
            // the result.
            if (stored.isEmpty())
                continue;
        }
        if (!seen.contains(stored)) {
            seen.insert(stored);
            result.append(stored);
        }
    }
    return result;
}

QStringList ImagesManager::unusedImageUUIDs() const
{
    ImagesAlbumInterface *album = m_document ? m_document->albumManager() : nullptr;
    // Without an album nothing is placed, so every image counts as unused.
    const QSet<QString> placed = album ? album->dictUUIDsInTimeline() : QSet<QString>();
    QStringList unused;
    for (const QString &uuid : m_arrayUUIDs) {
        if (!placed.contains(uuid))
            unused.append(uuid);
    }
    return unused;
}

// Lists each image once, in the order of its first appearance on the spreads.
QStringList ImagesManager::usedImagesOnSpread() const
{
    QStringList used;
    QSet<QString> seen;
    for (const AlbumSpreadImages &spread : currentSpreads()) {
        for (const QString &uuid : spread.uuids) {
            if (!seen.contains(uuid)) {
                seen.insert(uuid);
                used.append(uuid);
            }
        }
    }
    return used;
}

// Counts placements, not distinct images: with spreads holding A, B and then B the answer is 3,
// while usedImagesOnSpread lists 2.
qint64 ImagesManager::imagesOnSpreadsCount() const
{
    qint64 count = 0;
    for (const AlbumSpreadImages &spread : currentSpreads())
        count += spread.uuids.size();
    return count;
}

QStringList ImagesManager::imageUUIDsFromImageResources(const QList<ImageResource *> &images)
{
    QStringList uuids;
    for (const ImageResource *image : images) {
        if (image)
            uuids.append(image->uuid());
    }
    return uuids;
}

std::optional<QStringList> ImagesManager::resourcesUUIDsWithOriginalPaths(
    const QStringList &paths) const
{
    QStringList uuids;
    for (const QString &path : paths) {
        // Each path costs a walk over the images and yields at most one identifier, even when
        // several images share that original. Unknown paths are skipped, so positions in the
        // result need not line up with those in `paths`.
        for (const ImageResourcePtr &image : m_dictImageResources) {
            if (image->pathToOriginalFile() == path) {
                uuids.append(image->uuid());
                break;
            }
        }
    }
    // Callers get no value, rather than an empty list, when nothing matched;
    // imageResourcesWithUUIDs does the same.
    if (uuids.isEmpty())
        return std::nullopt;
    return uuids;
}

std::optional<QList<ImageResource *>> ImagesManager::imageResourcesWithUUIDs(
    const QStringList &uuids) const
{
    QList<ImageResource *> images;
    for (const QString &uuid : uuids) {
        if (ImageResource *image = imageResourceWithUUID(uuid))
            images.append(image);
    }
    if (images.isEmpty())
        return std::nullopt;
    return images;
}

// Unknown images and those without an original path are left out, so the result can be shorter
// than `uuids` and must not be paired with it by index.
QStringList ImagesManager::originalImagePathsWithUUIDs(const QStringList &uuids) const
{
    QStringList paths;
    for (const QString &uuid : uuids) {
        const ImageResource *image = imageResourceWithUUID(uuid);
        if (image && !image->pathToOriginalFile().isEmpty())
            paths.append(image->pathToOriginalFile());
    }
    return paths;
}

ImageResource *ImagesManager::imageResourceWithUUID(const QString &uuid) const
{
    if (uuid.isEmpty())
        return nullptr;
    // An unknown identifier gives a default, null pointer. The match is exact, case included;
    // storedUUIDsMatching is the way in for other spellings. The raw pointer does not keep the
    // image alive, so it must not be held past the image's removal.
    return m_dictImageResources.value(uuid).get();
}

std::optional<QString> ImagesManager::uuidForFullPathToImage(const QString &path) const
{
    for (const ImageResourcePtr &image : m_dictImageResources) {
        if (image->pathToOriginalFile() == path)
            return image->uuid();
    }
    return std::nullopt;
}

QImage ImagesManager::thumbnailForUUID(const QString &uuid) const
{
    ImageResource *image = imageResourceWithUUID(uuid);
    return image ? image->smallImage() : QImage();
}

QImage ImagesManager::loadImageWithUUID(const QString &uuid, const QSizeF &viewSize) const
{
    const QList<QScreen *> screens = QGuiApplication::screens();
    // The first screen's ratio stands for all screens; without any screen the scale is 1.
    const double scale = screens.isEmpty() ? 1.0 : screens.first()->devicePixelRatio();
    return loadImageWithUUID(uuid, viewSize, scale);
}

QImage ImagesManager::loadImageWithUUID(const QString &uuid, const QSizeF &viewSize,
                                        double screenScale) const
{
    ImageResource *image = imageResourceWithUUID(uuid);
    if (!image)
        return {};
    // With the setting off, the view's size plays no part: a scale above 1 gets the middle
    // version, any other the small one.
    if (!DefaultsCenter::sharedInstance().performanceLoadHighResInSpreadView())
        return screenScale > 1.0 ? image->middleImage() : image->smallImage();
    // The longer side decides, and screenScale is not used from here on. A 300 by 200 view gets
    // the small version (300 is below 307.2), 400 by 600 the middle one (600 is below 614.4), and
    // 700 by 500 the big one.
    const float side =
        float(viewSize.height() > viewSize.width() ? viewSize.height() : viewSize.width());
    // 1.2 times the small and the middle version's long edge.
    if (side < 307.2f)
        return image->smallImage();
    if (side < 614.4f)
        return image->middleImage();
    return image->bigImage();
}

QStringList ImagesManager::uuidsOfImagesWithRating(qint64 rating) const
{
    QStringList uuids;
    for (const QString &uuid : m_arrayUUIDs) {
        const ImageResource *image = imageResourceWithUUID(uuid);
        if (image && image->rating() == rating)
            uuids.append(uuid);
    }
    return uuids;
}

QStringList ImagesManager::uuidsOfImagesWithLabelColor(qint64 labelType) const
{
    QStringList uuids;
    for (const QString &uuid : m_arrayUUIDs) {
        const ImageResource *image = imageResourceWithUUID(uuid);
        // 0 is compared like any other value here, so it finds the images whose label type is 0.
        if (image && image->labelColorType() == labelType)
            uuids.append(uuid);
    }
    return uuids;
}

QStringList ImagesManager::uuidsOfMissingImages() const
{
    QStringList uuids;
    for (const QString &uuid : m_arrayUUIDs) {
        const ImageResource *image = imageResourceWithUUID(uuid);
        // Looks at the disk for each image. An empty original path does not exist either, so such
        // an image is reported as missing.
        if (image && !QFileInfo::exists(image->pathToOriginalFile()))
            uuids.append(uuid);
    }
    return uuids;
}

bool ImagesManager::isAtLeastOneImageHasRating() const
{
    for (const QString &uuid : m_arrayUUIDs) {
        ImageResource *image = imageResourceWithUUID(uuid);
        if (!image)
            continue;
        // EXIF data is read on demand, before the test, so that the test sees what the read brings
        // in. The call can therefore read many files, though it stops at the first marked image.
        if (!image->hasLoadedEXIF())
            image->readEXIFdata();
        if (isRated(*image))
            return true;
    }
    return false;
}

bool ImagesManager::isAtLeastOneImageFromLastImportedHasRating() const
{
    for (const QString &uuid : m_lastImportedImageUUIDs) {
        const ImageResource *image = imageResourceWithUUID(uuid);
        // Unlike the check over all images, this one reads no EXIF data and judges by what the
        // images hold already.
        if (image && isRated(*image))
            return true;
    }
    return false;
}

bool ImagesManager::isAtLeastOneOriginalImagesExists(const QStringList &uuids) const
{
    for (const QString &uuid : uuids) {
        const ImageResource *image = imageResourceWithUUID(uuid);
        if (!image)
            continue;
        // Stops at the first original found; only missing ones met before it are logged. An empty
        // list gives false.
        if (QFileInfo::exists(image->pathToOriginalFile()))
            return true;
        FV_LOG(QStringLiteral("file doesn't exist at path %1").arg(image->pathToOriginalFile()));
    }
    return false;
}

QVariantMap ImagesManager::imageManagerInfo() const
{
    qint64 vertical = 0;
    qint64 horizontal = 0;
    qint64 square = 0;
    for (const QString &uuid : m_arrayUUIDs) {
        const ImageResource *image = imageResourceWithUUID(uuid);
        // Square is tested before landscape, and whatever is neither falls to the last branch, so
        // the three counts add up to the number of images.
        if (image && image->isSquare())
            ++square;
        else if (image && image->isLandscape())
            ++horizontal;
        else
            ++vertical;
    }
    return {
        {QStringLiteral("images"), quint64(m_arrayUUIDs.size())},
        {QStringLiteral("vericalImages"), vertical},
        {QStringLiteral("horizontalImages"), horizontal},
        {QStringLiteral("squareImages"), square},
    };
}

void ImagesManager::removeImagesWithUUIDs(const QStringList &uuids)
{
    // The lists are walked once for the whole removal, not once per image.
    QSet<QString> leaving;
    // Serves only to compare addresses with the load queue below; the pointers are not followed,
    // as an image may be gone once its dictionary entry is removed.
    QSet<const ImageResource *> leavingImages;
    for (const QString &uuid : storedUUIDsMatching(uuids)) {
        // This copy of the pointer keeps the image alive after its dictionary entry goes, since
        // its path and archived data are still needed.
        const ImageResourcePtr image = m_dictImageResources.value(uuid);
        // An image still loading stays in the project, in all the lists.
        if (!image || image->loadingInProcess())
            continue;
        leaving.insert(uuid);
        leavingImages.insert(image.get());
        m_dictImageResources.remove(uuid);
        m_dictProjectImagesPaths.remove(image->pathToOriginalFile());
        // The archive is what remains of the image. No undo step is registered in this method;
        // that is up to its callers.
        m_dictRemovedImageResources.insert(uuid, image->archivedData());
    }
    if (leaving.isEmpty())
        return;
    m_arrayUUIDs.removeIf([&leaving](const QString &uuid) { return leaving.contains(uuid); });
    m_loadQueue.removeIf([&leavingImages](const ImageResourcePtr &image) {
        return leavingImages.contains(image.get());
    });
}

void ImagesManager::removeImagesForUndoWithUUIDs(const QStringList &uuids)
{
    // Only images that actually leave come back on undo.
    QStringList leaving;
    for (const QString &uuid : storedUUIDsMatching(uuids)) {
        const ImageResource *image = imageResourceWithUUID(uuid);
        // The same condition as in removeImagesWithUUIDs, and the two must stay in step: this list
        // also goes to the designer or album and into the undo step, so an image that then stayed
        // would lose its frames or timeline elements.
        if (image && !image->loadingInProcess())
            leaving.append(uuid);
    }
    const bool designer = m_document && m_document->isDesignerViewMode();
    UndoManager *undo = designer ? m_document->designerViewUndoManager() : undoManager();
    // Gathers the album's own undo step and the one registered below into a single undo.
    if (undo)
        undo->beginUndoGrouping();
    if (designer) {
        m_document->updateImageFrameWithUUIDs(leaving);
    } else if (ImagesAlbumInterface *album = m_document ? m_document->albumManager() : nullptr) {
        album->removeTimelineElementsWithUUIDS(leaving);
    }
    if (undo)
        undo->registerUndo(this, [this, leaving] { addImagesWithUUIDs(leaving); });
    removeImagesWithUUIDs(leaving);
    if (undo)
        undo->endUndoGrouping();
    // Comes after the removal, so the observer gets the remaining images only.
    if (m_document)
        m_document->registerImageUUIDsForObserving(m_arrayUUIDs);
}

void ImagesManager::addImagesWithUUIDs(const QStringList &uuids)
{
    // Registers the removal again, so an undone removal can be redone.
    if (UndoManager *undo = undoManager())
        undo->registerUndo(this, [this, uuids] { removeImagesForUndoWithUUIDs(uuids); });
    restoreRemovedImagesWithUUIDs(uuids);
}

void ImagesManager::removeSavedImagesFromResoureces()
{
    for (const QByteArray &archived : std::as_const(m_dictRemovedImageResources)) {
        // Archives that cannot be turned back into an image are skipped. The dictionary itself is
        // not emptied here.
        const ImageResourcePtr image = ImageResource::fromArchivedData(archived);
        if (!image)
            continue;
        image->clearResources();
        // The identifier becomes part of a file name to delete: one that is not a single path
        // component could lead to another folder, and with an empty resourcesPath the file would
        // not lie in the project's cache folder.
        if (DBLibraryWrapper::isSinglePathComponent(image->uuid()) && !resourcesPath().isEmpty())
            QFile::remove(
                EXIFImporter::metadataFilePath(resourcesPath(), image->name(), image->uuid()));
    }
}
