#include "ImagesManager.h"

#include "ImagesDocumentInterface.h"

void ImagesManager::beginHandIn()
{
    // Each hand-in reports and files its own folders: what an earlier one met is not carried
    // into this one (its batch took its own copy).
    m_invalidImportedNames = QStringList();
    m_dropedFilesPaths.clear();
    m_uuidsOfCanceledImages.clear();
    m_listOfAlreadyUploadedImages.clear();
}

void ImagesManager::observeAllOriginals()
{
    if (m_document)
        m_document->registerImageUUIDsForObserving(m_arrayUUIDs);
}

std::optional<QStringList> ImagesManager::processPathsAddedToProject(const QStringList &paths)
{
    return processPathsAddedToProjectCountDuplicates(paths, false);
}

std::optional<QStringList>
ImagesManager::processPathsAddedToProjectCountDuplicates(const QStringList &paths,
                                                         bool countDuplicates)
{
    if (paths.isEmpty())
        return std::nullopt;
    beginHandIn();
    const QStringList files = findAllFilesInArrayOfPaths(paths);
    const QStringList uuids = loadImagesFromPaths(files, countDuplicates);
    observeAllOriginals();
    return uuids;
}

std::optional<QStringList>
ImagesManager::processPathsAddedToProjectAllowDuplicates(const QStringList &paths,
                                                         bool allowDuplicates)
{
    if (allowDuplicates)
        return processPathsPastedToProject(paths);
    return processPathsAddedToProject(paths);
}

QStringList ImagesManager::processPathsPastedToProject(const QStringList &paths)
{
    beginHandIn();
    const QStringList files = findAllFilesInArrayOfPaths(paths);
    QStringList existing = uuidsWithPathsToOriginalFiles(files);
    const QStringList added = loadImagesFromPaths(files, false);
    observeAllOriginals();
    if (existing.isEmpty())
        return added;
    // The new images fill the places of the files not imported before, in order.
    qsizetype next = 0;
    for (QString &uuid : existing) {
        if (uuid.isEmpty() && next < added.size())
            uuid = added.at(next++);
    }
    existing.removeAll(QString());
    return existing;
}
