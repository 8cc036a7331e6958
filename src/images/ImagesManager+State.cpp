/*
 * Takes snapshots of which file each uuid uses, keeps them on a stack and brings the set back to
 * one of them. Snapshots come off last in, first out, and recoveryState() applies one by
 * relinking, removing and restoring images.
 */
#include "ImagesManager.h"

ImageState ImagesManager::currentState() const
{
    ImageState state;
    for (const QString &uuid : allImageUUIDs()) {
        const ImageResource *image = imageResourceWithUUID(uuid);
        if (image && !image->pathToOriginalFile().isEmpty())
            state.insert(uuid, image->pathToOriginalFile());
    }
    return state;
}

void ImagesManager::pushState()
{
    if (!m_imagesManagerStack)
        m_imagesManagerStack = QList<ImageState>();
    ImageState state = currentState();
    // An empty set is not pushed, so a push does not guarantee a matching pop.
    if (!state.isEmpty())
        m_imagesManagerStack->append(std::move(state));
}

std::optional<ImageState> ImagesManager::popState()
{
    if (!m_imagesManagerStack || m_imagesManagerStack->isEmpty())
        return std::nullopt;
    return m_imagesManagerStack->takeLast();
}

void ImagesManager::recoveryState(const std::optional<ImageState> &state)
{
    if (!state)
        return;
    // The differences are collected before anything changes. With state {A: 1.jpg, B: 2.jpg} and a
    // set of A: 3.jpg and C: 4.jpg, A is relinked, C removed and B restored.
    QStringList changed;
    QStringList restoring;
    for (auto it = state->cbegin(); it != state->cend(); ++it) {
        const ImageResource *image = imageResourceWithUUID(it.key());
        if (!image)
            restoring.append(it.key());
        else if (image->pathToOriginalFile() != it.value())
            changed.append(it.key());
    }
    QStringList removing;
    for (const QString &uuid : allImageUUIDs()) {
        if (!state->contains(uuid))
            removing.append(uuid);
    }
    for (const QString &uuid : std::as_const(changed)) {
        ImageResource *image = imageResourceWithUUID(uuid);
        const QString path = state->value(uuid);
        // The old path is dropped while the image still has it. The new one must be set before the
        // reload, which finds the image by path.
        m_dictProjectImagesPaths.remove(image->pathToOriginalFile());
        image->replaceWithFile(path);
        m_dictProjectImagesPaths.insert(path, QString());
        syncReloadResousoucesForImageWithPath(path, true, true);
    }
    if (!removing.isEmpty())
        removeImagesWithUUIDs(removing);
    QStringList kept;
    for (const QString &uuid : std::as_const(restoring)) {
        if (m_dictRemovedImageResources.contains(uuid))
            kept.append(uuid);
    }
    if (!kept.isEmpty())
        restoreRemovedImagesWithUUIDs(kept);
}
