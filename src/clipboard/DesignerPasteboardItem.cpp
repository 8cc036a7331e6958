#include "DesignerPasteboardItem.h"
#include "PasteboardArchiveSupport.h"
#include "PasteboardBounds.h"

#include "DesignerFrameInterface.h"
#include "DesignerImageFrameInterface.h"

#include <templates/LayoutFrame.h>

using PasteboardArchiveSupport::decodeFloat;

DesignerPasteboardItem::DesignerPasteboardItem(KeyedUnarchiver &coder)
    : ImagePateboardItem(coder)
{
    m_frame = QRectF(decodeFloat(coder, QStringLiteral("frame_x")),
                     decodeFloat(coder, QStringLiteral("frame_y")),
                     decodeFloat(coder, QStringLiteral("frame_width")),
                     decodeFloat(coder, QStringLiteral("frame_height")));
    m_index = coder.decodeInt64(QStringLiteral("index"));
    m_isEmptyFrame = coder.decodeBool(QStringLiteral("isEmptyFrame"));
    m_connections = coder.decodeInt64(QStringLiteral("connections"));
    PasteboardBounds::checkFrame(coder, QStringLiteral("designer item"), m_frame, true);
}

void DesignerPasteboardItem::encodeWithCoder(KeyedArchiver &coder) const
{
    ImagePateboardItem::encodeWithCoder(coder);
    coder.encodeFloat(QStringLiteral("frame_x"), static_cast<float>(m_frame.x()));
    coder.encodeFloat(QStringLiteral("frame_y"), static_cast<float>(m_frame.y()));
    coder.encodeFloat(QStringLiteral("frame_width"), static_cast<float>(m_frame.width()));
    coder.encodeFloat(QStringLiteral("frame_height"), static_cast<float>(m_frame.height()));
    coder.encodeInt64(QStringLiteral("index"), m_index);
    coder.encodeBool(QStringLiteral("isEmptyFrame"), m_isEmptyFrame);
    coder.encodeInt64(QStringLiteral("connections"), m_connections);
}

ArchiveFactory DesignerPasteboardItem::archiveFactory()
{
    return [](KeyedUnarchiver &coder) -> ArchivablePtr {
        return std::make_shared<DesignerPasteboardItem>(coder);
    };
}

DesignerPasteboardItemPtr DesignerPasteboardItem::pasteboardItemFromDesignerFrame(
    const DesignerFrameInterface &frame, const QString &originalPathToImage)
{
    auto item = std::make_shared<DesignerPasteboardItem>();
    item->m_index = frame.index();
    item->m_frame = frame.frame();
    const DesignerImageFrameInterface *image = frame.imageFrame();
    item->m_isEmptyFrame = image == nullptr;
    item->setStoredUnitType(frame.strokeUnitType());
    item->setStrokeColor(frame.strokeColor());
    item->setStrokeWidth(frame.strokeWidth());
    item->setOpacity(frame.opacity());
    if (const LayoutFrame *layoutFrame = frame.originalLayoutFrame())
        item->m_connections = layoutFrame->connections();
    if (image) {
        item->setPathToOriginalFile(originalPathToImage);
        item->setImageUuid(image->uuid());
        item->setRotateAngle(image->rotateAngle());
        item->setFlipType(image->flipType());
        item->setIsLandscape(image->isLandscape());
        item->setOriginOffset(image->originOffset());
        item->setOriginOffsetForSquare(image->originOffset());
        item->setZoomScale(image->zoomScale());
        item->setZoomScaleForSquare(image->zoomScale());
        item->setHasForcedOrientation(frame.imageHasForcedOrientation());
    }
    item->setParentSpreadIndex(0);
    item->setIndexOnSpread(0);
    item->setStrokeType(0);
    item->setCopiedFromImageBrowser(false);
    return item;
}
