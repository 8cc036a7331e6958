/*
 * Copies the fields a renderer needs out of each project image into a hash and looks entries up
 * there by uuid. Once snapshot has built the hash, a lookup reads only that copy and never goes
 * back to the image manager.
 */
#include "RenderImageLibrary.h"

#include <images/ImageResource.h>
#include <images/ImagesManager.h>
#include <librarydb/DBLibraryWrapper.h>

std::shared_ptr<const RenderImageLibrary> RenderImageLibrary::snapshot(ImagesManager &images)
{
    QHash<QString, RenderImageEntry> entries;
    const QHash<QString, ImageResourcePtr> &resources = images.dictImageResources();
    entries.reserve(resources.size());
    for (auto it = resources.cbegin(); it != resources.cend(); ++it) {
        ImageResource *resource = it.value().get();
        if (!resource)
            continue;
        // Called before the fields are copied, so the entry takes the profile as the fix-up leaves
        // it.
        resource->fixPSDColorProfile();
        // The cached version's name is made from the identifier, which comes from the project
        // file: only a single path component names a file inside the image's folder.
        const bool safeName = DBLibraryWrapper::isSinglePathComponent(resource->uuid());
        // Keyed by the resource's own uuid, not by the dictionary's key; of two resources with one
        // uuid the later visited stays.
        entries.insert(resource->uuid(),
                       RenderImageEntry{
                           .uuid = resource->uuid(),
                           .name = resource->name(),
                           .originalExtension = resource->originalExtension(),
                           .pathToOriginalFile = resource->pathToOriginalFile(),
                           .pathToBigImage = safeName ? resource->pathToBigImage() : QString(),
                           .colorProfileToAssign = resource->colorProfileToAssign(),
                       });
    }
    return std::make_shared<const RenderImageLibrary>(std::move(entries));
}

const RenderImageEntry *RenderImageLibrary::imageResourceWithUUID(const QString &uuid) const
{
    const auto found = m_entries.constFind(uuid);
    // The pointer leads into m_entries, so it is good only while this library object lives.
    return found == m_entries.cend() ? nullptr : &found.value();
}
