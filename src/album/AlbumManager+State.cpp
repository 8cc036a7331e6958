/*
 * Takes snapshots of the album's spreads with storeSpreadElements and hands them to two places: an
 * in-memory stack of byte arrays, and the album versions kept by m_albumVersions. The version
 * calls pass on the document's disk path and project UUID, or empty strings when there is no
 * document. Proofing numbers are handled apart from both, by timeline position.
 */
#include "AlbumManager.h"

#include "IndexSet_p.h"

#include "AlbumDocument.h"

void AlbumManager::pushState()
{
    // The stack is created by the first push; until then popState finds no list at all.
    if (!m_albumManagerStack)
        m_albumManagerStack = QList<QByteArray>();
    m_albumManagerStack->append(storeSpreadElements());
}

// Hands back the newest snapshot without applying it to the album. After pushes of A and B, the
// calls give B, then A, then nullopt.
std::optional<QByteArray> AlbumManager::popState()
{
    if (!m_albumManagerStack || m_albumManagerStack->isEmpty())
        return std::nullopt;
    return m_albumManagerStack->takeLast();
}

void AlbumManager::checkAlbumVersionsFolder() const
{
    AlbumVersions::checkAlbumVersionsFolder(m_document ? m_document->fullPathOnDisk() : QString());
}

QList<QVariantMap> AlbumManager::readAlbumVersions(FVError *error)
{
    return m_albumVersions.readAlbumVersions(m_document ? m_document->fullPathOnDisk() : QString(),
                                             m_document ? m_document->projectUUID() : QString(),
                                             error);
}

QList<QVariantMap> AlbumManager::albumVersions(FVError *error)
{
    return m_albumVersions.albumVersions(m_document ? m_document->fullPathOnDisk() : QString(),
                                         m_document ? m_document->projectUUID() : QString(),
                                         error);
}

bool AlbumManager::addNewAlbumVersionWithName(const QString &name, FVError *error)
{
    // Images that stand only in the ghost spread do not count as spreads here.
    if (spreadsForCurrentPublishingDestination().isEmpty())
        return failWith(error, AlbumVersions::kErrorDomain, AlbumVersions::ErrorNoSpreads,
                        QStringLiteral("An album without spreads has no version to keep."));
    return m_albumVersions.addVersion(name, storeSpreadElements(),
                                      m_document ? m_document->fullPathOnDisk() : QString(),
                                      m_document ? m_document->projectUUID() : QString(), error);
}

void AlbumManager::loadAlbumVersion(const QVariantMap &entry)
{
    // The current arrangement is not pushed first, so a caller that wants it back calls pushState
    // beforehand.
    createSpreadElementsFromTimelineElements(AlbumVersions::snapshotOf(entry), false);
}

void AlbumManager::renameAlbumVersion(const QVariantMap &entry, const QString &name)
{
    Q_UNUSED(entry);
    Q_UNUSED(name);
}

void AlbumManager::updateProofingForTimelineElementAtIndexes(const QList<qint64> &indexes,
                                                             qint64 proofingImageNumber,
                                                             const QString &proofingImageName)
{
    for (const qint64 position : ascendingIndexSet(indexes)) {
        // With five elements, position 4 is handled while -1 and 5 are skipped.
        if (position < 0 || position >= m_arrayTimelineElements.size())
            continue;
        const QString uuid = m_arrayTimelineElements.at(position)->uuid();
        // Only elements that already have a proofing entry get the new number and caption.
        if (!m_proofingImageNumbersManager.proofingImageNumberByUUID(uuid))
            continue;
        auto number = std::make_shared<ProofingImageNumber>(uuid);
        number->setProofingImageNumber(proofingImageNumber);
        number->setProofingImageCaption(proofingImageName);
        m_proofingImageNumbersManager.addProofingNumbers(number);
    }
}
