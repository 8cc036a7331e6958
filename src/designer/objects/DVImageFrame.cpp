/*
 * Archives the placement of an image in its frame and restores it. Both directions pass through
 * the base class for the shared keys before handling the placement's own, under matching key
 * names. The tilt is brought within one turn on reading and again on each query.
 */
#include "DVImageFrame.h"

#include <foundation/CropingUtilities.h>

namespace {

constexpr qint64 kNoProofingNumber = -1;

} // namespace

DVImageFrame::DVImageFrame(KeyedUnarchiver &coder)
{
    decodeBaseKeys(coder);
    // The base decoder stores the angle as archived, so it is normalised here, and a later
    // encoding then writes the normalised value.
    setRotateAngle(CropingUtilities::angleWithinOneTurn(DVObject::rotateAngle()));
    m_zoomScale = static_cast<double>(coder.decodeFloat(QStringLiteral("zoomScale")));
    m_originOffset =
        QPointF(static_cast<double>(coder.decodeFloat(QStringLiteral("originOffset_x"))),
                static_cast<double>(coder.decodeFloat(QStringLiteral("originOffset_y"))));
    m_flipType = coder.decodeInt32(QStringLiteral("flipType"));
    m_isLandscape = coder.decodeBool(QStringLiteral("isLandscape"));
    // The presence check keeps an absent number apart from an archived 0, which is a number like
    // any other here.
    m_proofingImageNumber = coder.containsValue(QStringLiteral("proofingImageNumber"))
                                ? coder.decodeInt64(QStringLiteral("proofingImageNumber"))
                                : kNoProofingNumber;
    m_proofingImageName = coder.decodeString(QStringLiteral("proofingImageName"));
}

QStringList DVImageFrame::archiveClassHierarchy() const
{
    return subclassHierarchy(kArchiveClassName);
}

void DVImageFrame::encodeWithCoder(KeyedArchiver &coder) const
{
    DVObject::encodeWithCoder(coder);
    coder.encodeFloat(QStringLiteral("zoomScale"), static_cast<float>(m_zoomScale));
    coder.encodeFloat(QStringLiteral("originOffset_x"), static_cast<float>(m_originOffset.x()));
    coder.encodeFloat(QStringLiteral("originOffset_y"), static_cast<float>(m_originOffset.y()));
    coder.encodeInt32(QStringLiteral("flipType"), m_flipType);
    coder.encodeBool(QStringLiteral("isLandscape"), m_isLandscape);
    coder.encodeInt64(QStringLiteral("proofingImageNumber"), m_proofingImageNumber);
    // A null caption leaves its key out, while an empty but non-null one is still written.
    if (!m_proofingImageName.isNull())
        coder.encodeString(QStringLiteral("proofingImageName"), m_proofingImageName);
}

ArchiveFactory DVImageFrame::archiveFactory()
{
    return [](KeyedUnarchiver &coder) -> ArchivablePtr {
        return std::make_shared<DVImageFrame>(coder);
    };
}

// The base setter accepts an angle of any size, so the stored value may exceed a turn: 3 pi stored
// comes back as pi.
double DVImageFrame::rotateAngle() const
{
    return CropingUtilities::angleWithinOneTurn(DVObject::rotateAngle());
}
