/*
 * Stores a proofing record under three archive keys and reads it back; the number is written
 * unconditionally, while a null text gets no key and so comes back as null.
 */
#include "ProofingImageNumber.h"

#include "AlbumText_p.h"

using namespace AlbumText;

ProofingImageNumber::ProofingImageNumber(const QString &uuid)
    : m_uuid(uuid)
{
}

ProofingImageNumber::ProofingImageNumber(KeyedUnarchiver &coder)
{
    if (coder.containsValue(keyOf("proofing_image_number_uuid")))
        m_uuid = coder.decodeString(keyOf("proofing_image_number_uuid"));
    m_proofingImageNumber = coder.decodeInt64(keyOf("proofing_image_number"));
    if (coder.containsValue(keyOf("proofing_image_caption")))
        m_proofingImageCaption = coder.decodeString(keyOf("proofing_image_caption"));
}

void ProofingImageNumber::encodeWithCoder(KeyedArchiver &coder) const
{
    // The test is for null, not for empty: an empty but non-null text still gets its key.
    if (!m_uuid.isNull())
        coder.encodeString(keyOf("proofing_image_number_uuid"), m_uuid);
    coder.encodeInt64(keyOf("proofing_image_number"), m_proofingImageNumber);
    if (!m_proofingImageCaption.isNull())
        coder.encodeString(keyOf("proofing_image_caption"), m_proofingImageCaption);
}

ArchiveFactory ProofingImageNumber::archiveFactory()
{
    return [](KeyedUnarchiver &coder) -> ArchivablePtr {
        return std::make_shared<ProofingImageNumber>(coder);
    };
}
