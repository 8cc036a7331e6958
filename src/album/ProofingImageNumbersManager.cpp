/*
 * Keeps a list of shared records looked up by uuid; finding and adding both rely on the same
 * linear search for the first match, so a record for a known uuid takes over that slot and the
 * order stays as it was.
 */
#include "ProofingImageNumbersManager.h"

#include <clipboard/PasteboardArchiveSupport.h>

using namespace PasteboardArchiveSupport;

ProofingImageNumbersManager::ProofingImageNumbersManager(KeyedUnarchiver &coder)
{
    const QString key = QString::fromLatin1(kArchiveKey);
    if (coder.containsValue(key))
        m_imageNumberArray = decodeListOf<ProofingImageNumber>(coder, key);
}

ProofingImageNumberPtr ProofingImageNumbersManager::proofingImageNumberByUUID(
    const QString &uuid) const
{
    const qint64 position = proofingImageNumberPositionByUUID(uuid);
    return position < 0 ? nullptr : m_imageNumberArray.at(position);
}

qint64 ProofingImageNumbersManager::proofingImageNumberPositionByUUID(const QString &uuid) const
{
    for (qsizetype i = 0; i < m_imageNumberArray.size(); ++i) {
        if (m_imageNumberArray.at(i)->uuid() == uuid)
            return i;
    }
    return -1;
}

void ProofingImageNumbersManager::addProofingNumbers(const ProofingImageNumberPtr &number)
{
    if (!number)
        return;
    const qint64 position = proofingImageNumberPositionByUUID(number->uuid());
    // With A, B and C stored, a new record for B lands at position 1 and the count stays 3; one
    // for D is appended at position 3.
    if (position < 0)
        m_imageNumberArray.append(number);
    else
        m_imageNumberArray[position] = number;
}

void ProofingImageNumbersManager::encodeWithCoder(KeyedArchiver &coder) const
{
    coder.encodeObjectList(QString::fromLatin1(kArchiveKey), archivables(m_imageNumberArray));
}
