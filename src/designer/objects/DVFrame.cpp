/*
 * Gives an image frame its geometry, stacking number and archive form. The rectangle lives in the
 * wrapped layout frame, not here: reads and writes of it go straight through, so whoever shares
 * that layout frame sees the change. Without one, the rectangle reads as empty and setting it does
 * nothing. Encoding and decoding must use the same keys and number types.
 */
#include "DVFrame.h"

#include <foundation/ArchivedColor.h>
#include <foundation/Utilities.h>
#include <templates/LayoutFrame.h>

DVFrame::DVFrame(LayoutFramePtr layoutFrame)
    : m_layoutFrame(std::move(layoutFrame))
{
    setUuid(Utilities::generateStringUUID());
}

DVFrame::DVFrame(KeyedUnarchiver &coder)
{
    // The base fields first, while there is no layout frame to forward them to.
    decodeBaseKeys(coder);
    const ArchivablePtr layoutFrame = coder.decodeObject(QStringLiteral("layoutFrame"));
    // An absent object is accepted and leaves the pointer null, matching the encoder, which writes
    // no key for a null pointer; an object of another class fails the decode.
    if (layoutFrame) {
        m_layoutFrame = std::dynamic_pointer_cast<LayoutFrame>(layoutFrame);
        if (!m_layoutFrame)
            coder.failWithError(QStringLiteral("\"layoutFrame\" holds no layout frame"));
    }
    const ArchivablePtr imageFrame = coder.decodeObject(QStringLiteral("imageFrame"));
    if (imageFrame) {
        m_imageFrame = std::dynamic_pointer_cast<DVImageFrame>(imageFrame);
        if (!m_imageFrame)
            coder.failWithError(QStringLiteral("\"imageFrame\" holds no image placement"));
    }
    m_opacity = static_cast<double>(coder.decodeFloat(QStringLiteral("opacity")));
    m_strokeColor = ArchivedColor::decodeColor(coder, QStringLiteral("strokeColor"));
    m_strokeWidth = static_cast<double>(coder.decodeFloat(QStringLiteral("strokeWidth")));
    m_strokeUnitType = coder.decodeInt32(QStringLiteral("strokeUnitType"));
}

QRectF DVFrame::frame() const
{
    return m_layoutFrame ? m_layoutFrame->frame() : QRectF();
}

void DVFrame::setFrame(const QRectF &frame)
{
    if (m_layoutFrame)
        m_layoutFrame->setFrame(frame);
}

void DVFrame::setIndex(qint64 index)
{
    // The base keeps the qint64 index even without a layout frame; the ordinal number is narrowed
    // to 32 bits.
    DVObject::setIndex(index);
    if (m_layoutFrame) {
        m_layoutFrame->setLayoutOrder(index);
        m_layoutFrame->setOrdinalNumber(static_cast<qint32>(index));
    }
}

bool DVFrame::imageHasForcedOrientation() const
{
    const Utilities::LayoutFrameType type = Utilities::layoutFrameTypeWithFrame(frame());
    const bool landscape = m_imageFrame && m_imageFrame->isLandscape();
    // A square frame fits either orientation, so it gives false. A horizontal frame gives true
    // unless its placement is landscape, hence also when it is empty.
    const bool fits =
        ((type == Utilities::LayoutFrameTypeHorizontal || type == Utilities::LayoutFrameTypeSquare)
         && landscape)
        || ((type == Utilities::LayoutFrameTypeVertical || type == Utilities::LayoutFrameTypeSquare)
            && !landscape);
    return !fits;
}

QStringList DVFrame::archiveClassHierarchy() const
{
    return subclassHierarchy(kArchiveClassName);
}

void DVFrame::encodeWithCoder(KeyedArchiver &coder) const
{
    // Cleared at the start, not the end, so whatever the colour encoding stores here outlasts this
    // call.
    m_retainedForArchive.clear();
    DVObject::encodeWithCoder(coder);
    if (m_layoutFrame)
        coder.encodeObject(QStringLiteral("layoutFrame"), m_layoutFrame.get());
    if (m_imageFrame)
        coder.encodeObject(QStringLiteral("imageFrame"), m_imageFrame.get());
    // Narrowed to float: an opacity of 0.1 is read back as about 0.1000000015.
    coder.encodeFloat(QStringLiteral("opacity"), static_cast<float>(m_opacity));
    ArchivedColor::encodeColor(coder, QStringLiteral("strokeColor"), m_strokeColor,
                               m_retainedForArchive);
    coder.encodeFloat(QStringLiteral("strokeWidth"), static_cast<float>(m_strokeWidth));
    coder.encodeInt32(QStringLiteral("strokeUnitType"), m_strokeUnitType);
}

ArchiveFactory DVFrame::archiveFactory()
{
    return [](KeyedUnarchiver &coder) -> ArchivablePtr { return std::make_shared<DVFrame>(coder); };
}
