/*
 * Answers the album's image questions from the document's images manager. The manager is fetched
 * anew in each call and may be null; the answers are then null, false and no UUID.
 */
#include "ProjectImageLookup.h"

#include "FVProjectDocument.h"

#include <images/ImagesManager.h>

const ImageResourceInterface *ProjectImageLookup::imageResourceWithUUID(const QString &uuid) const
{
    const ImagesManager *images = m_document.imagesManager();
    return images ? images->imageResourceWithUUID(uuid) : nullptr;
}

bool ProjectImageLookup::isBigImageAvailable(const QString &uuid) const
{
    const ImagesManager *images = m_document.imagesManager();
    ImageResource *image = images ? images->imageResourceWithUUID(uuid) : nullptr;
    // The file is enough: nothing is decoded to answer.
    return image && image->hasVersionFile(ImageVersion::Big);
}

std::optional<QString> ProjectImageLookup::uuidForFullPathToImage(const QString &path) const
{
    // No value means the path has no known image or there is no manager.
    const ImagesManager *images = m_document.imagesManager();
    return images ? images->uuidForFullPathToImage(path) : std::nullopt;
}
