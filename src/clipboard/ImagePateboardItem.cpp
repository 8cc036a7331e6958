/*
 * Builds the clipboard record of one image and moves it to and from a keyed archive. Two static
 * factories fill it, one from an image placed on a spread and one from an unplaced image of the
 * browser. encodeWithCoder writes the record under fixed keys, and archiveFactory supplies the
 * function that rebuilds it through the decoding constructor. Writer and constructor have to agree
 * on each key and on its type. Only the decoding path checks ranges; the factories copy what their
 * sources report.
 */
#include "ImagePateboardItem.h"
#include "PasteboardArchiveSupport.h"
#include "PasteboardBounds.h"

#include "AlbumManagerInterface.h"
#include "TimelineElementInterface.h"

#include <foundation/ArchivedColor.h>
#include <foundation/ImageResourceInterface.h>
#include <templates/LayoutBounds.h>

#include <limits>
#include <utility>

using PasteboardArchiveSupport::decodeFloat;

namespace {

// Leaves the key out for a null string, while an empty but non-null one is still written. A text
// that was never set thus stays absent from the archive instead of becoming an empty string.
void encodeText(KeyedArchiver &coder, const QString &key, const QString &value)
{
    if (!value.isNull())
        coder.encodeString(key, value);
}

} // namespace

// Reads all fields first and checks them afterwards. A failed check does not stop the constructor:
// it marks the coder as failed, so the object exists but may be used only while the coder is still
// valid.
ImagePateboardItem::ImagePateboardItem(KeyedUnarchiver &coder)
{
    m_imageUuid = coder.decodeString(QStringLiteral("imageUuid"));
    m_pathToOriginalFile = coder.decodeString(QStringLiteral("pathToOriginalFile"));
    // The key's spelling belongs to the archive format, as does "indexInSpread" for
    // m_indexOnSpread. Changing it here but not in encodeWithCoder would lose the index.
    m_parentSpreadIndex = coder.decodeInt64(QStringLiteral("parentSrepadIndex"));
    m_indexOnSpread = coder.decodeInt64(QStringLiteral("indexInSpread"));
    m_originOffset = QPointF(decodeFloat(coder, QStringLiteral("originXOffset")),
                             decodeFloat(coder, QStringLiteral("originYOffset")));
    m_zoomScale = decodeFloat(coder, QStringLiteral("zoomScaleOffset"));
    m_originOffsetForSquare = QPointF(decodeFloat(coder, QStringLiteral("originXOffsetForSquare")),
                                      decodeFloat(coder, QStringLiteral("originYOffsetForSquare")));
    m_zoomScaleForSquare = decodeFloat(coder, QStringLiteral("zoomScaleOffsetForSquare"));
    m_rotateAngle = decodeFloat(coder, QStringLiteral("rotateAngle"));
    m_opacity = decodeFloat(coder, QStringLiteral("image_opacity"));
    m_flipType = coder.decodeInt32(QStringLiteral("flipType"));
    m_storedUnitType = coder.decodeInt32(QStringLiteral("storedUnitType"));
    m_strokeColor = ArchivedColor::decodeColor(coder, QStringLiteral("strokeColor"));
    m_strokeWidth = decodeFloat(coder, QStringLiteral("strokeWidth"));
    m_strokeType = coder.decodeInt32(QStringLiteral("strokeType"));
    m_isLandscape = coder.decodeBool(QStringLiteral("isLandscape"));
    m_hasForcedOrientation = coder.decodeBool(QStringLiteral("hasForcedOrientation"));
    m_copiedFromImageBrowser = coder.decodeBool(QStringLiteral("copiedFromImageBrowser"));
    // The placement's numbers go into the album as they are; only a finite one places.
    const QString item = QStringLiteral("image item");
    // The full range of a double, so the loop below rejects only infinities and NaN: a negative
    // offset or an angle of 720 passes.
    const double any = std::numeric_limits<double>::max();
    // The table copies the members' values, so it has to follow the assignments above. A new float
    // member that must be finite needs a row here.
    const std::pair<const char *, double> numbers[] = {
        {"originXOffset", m_originOffset.x()},
        {"originYOffset", m_originOffset.y()},
        {"zoomScaleOffset", m_zoomScale},
        {"originXOffsetForSquare", m_originOffsetForSquare.x()},
        {"originYOffsetForSquare", m_originOffsetForSquare.y()},
        {"zoomScaleOffsetForSquare", m_zoomScaleForSquare},
        {"rotateAngle", m_rotateAngle},
        {"image_opacity", m_opacity},
    };
    for (const auto &[key, value] : numbers)
        PasteboardBounds::checkNumber(coder, item, QString::fromLatin1(key), value, -any, any);
    // The border width has real limits besides being finite: 0 passes, -0.5 fails the decode.
    PasteboardBounds::checkNumber(coder, item, QStringLiteral("strokeWidth"), m_strokeWidth, 0,
                                  LayoutBounds::kMaxTemplateUnits);
}

// Narrows each double to float, so a value read back can differ in its last digits: 0.1 returns as
// about 0.100000001. Comparisons with decoded values therefore need a tolerance.
void ImagePateboardItem::encodeWithCoder(KeyedArchiver &coder) const
{
    // Drops what an earlier encoding left in the list before encodeColor receives it again. A
    // subclass that adds objects of its own has to do so after calling this method, or they are
    // released here.
    m_retainedForArchive.clear();
    encodeText(coder, QStringLiteral("imageUuid"), m_imageUuid);
    encodeText(coder, QStringLiteral("pathToOriginalFile"), m_pathToOriginalFile);
    coder.encodeInt64(QStringLiteral("parentSrepadIndex"), m_parentSpreadIndex);
    coder.encodeInt64(QStringLiteral("indexInSpread"), m_indexOnSpread);
    coder.encodeFloat(QStringLiteral("originXOffset"), static_cast<float>(m_originOffset.x()));
    coder.encodeFloat(QStringLiteral("originYOffset"), static_cast<float>(m_originOffset.y()));
    coder.encodeFloat(QStringLiteral("zoomScaleOffset"), static_cast<float>(m_zoomScale));
    coder.encodeFloat(QStringLiteral("originXOffsetForSquare"),
                      static_cast<float>(m_originOffsetForSquare.x()));
    coder.encodeFloat(QStringLiteral("originYOffsetForSquare"),
                      static_cast<float>(m_originOffsetForSquare.y()));
    coder.encodeFloat(QStringLiteral("zoomScaleOffsetForSquare"),
                      static_cast<float>(m_zoomScaleForSquare));
    coder.encodeFloat(QStringLiteral("rotateAngle"), static_cast<float>(m_rotateAngle));
    coder.encodeFloat(QStringLiteral("image_opacity"), static_cast<float>(m_opacity));
    coder.encodeInt32(QStringLiteral("flipType"), m_flipType);
    coder.encodeInt32(QStringLiteral("storedUnitType"), m_storedUnitType);
    ArchivedColor::encodeColor(coder, QStringLiteral("strokeColor"), m_strokeColor,
                               m_retainedForArchive);
    coder.encodeFloat(QStringLiteral("strokeWidth"), static_cast<float>(m_strokeWidth));
    coder.encodeInt32(QStringLiteral("strokeType"), m_strokeType);
    coder.encodeBool(QStringLiteral("isLandscape"), m_isLandscape);
    coder.encodeBool(QStringLiteral("hasForcedOrientation"), m_hasForcedOrientation);
    coder.encodeBool(QStringLiteral("copiedFromImageBrowser"), m_copiedFromImageBrowser);
}

// The returned function captures nothing, so it does not depend on any item's lifetime. It yields
// a non-null object even when a check has failed the decode; the coder alone tells the outcome.
ArchiveFactory ImagePateboardItem::archiveFactory()
{
    return [](KeyedUnarchiver &coder) -> ArchivablePtr {
        return std::make_shared<ImagePateboardItem>(coder);
    };
}

// Takes a snapshot: later changes of the element do not reach the item. A forced orientation is
// undone on the way. An element that reports landscape with a forced orientation gives isLandscape
// false; without the force it gives true.
ImagePateboardItemPtr ImagePateboardItem::pateboardItemFromTimelineElement(
    const TimelineElementInterface &element, const QString &pathToImageFile)
{
    auto item = std::make_shared<ImagePateboardItem>();
    item->m_imageUuid = element.imageUUID();
    item->m_pathToOriginalFile = pathToImageFile;
    item->m_parentSpreadIndex = element.spreadIndex();
    item->m_indexOnSpread = element.realIndexInSpread();
    item->m_originOffset = element.originOffset();
    item->m_zoomScale = element.zoomScale();
    item->m_originOffsetForSquare = element.originOffsetForSquare();
    item->m_zoomScaleForSquare = element.zoomScaleForSquare();
    item->m_rotateAngle = element.rotateAngle();
    item->m_flipType = element.flipType();
    item->m_storedUnitType = element.storedUnitType();
    item->m_strokeColor = element.strokeColor();
    item->m_strokeWidth = element.strokeWidth();
    item->m_strokeType = element.strokeType();
    item->m_hasForcedOrientation = element.hasForcedOrientation();
    item->m_opacity = element.opacity();
    item->m_copiedFromImageBrowser = false;
    // The element reports the turned orientation; the item keeps the image's own.
    item->m_isLandscape =
        element.hasForcedOrientation() ? !element.isLandscape() : element.isLandscape();
    return item;
}

// Nothing is placed yet, so both indexes are -1, unlike the 0 of a default item, and offsets,
// zoom, rotation and flip are 0.
ImagePateboardItemPtr ImagePateboardItem::pateboardItemFromImageResource(
    const ImageResourceInterface &image, const AlbumManagerInterface &albumManager)
{
    auto item = std::make_shared<ImagePateboardItem>();
    item->m_imageUuid = image.uuid();
    item->m_pathToOriginalFile = image.pathToOriginalFile();
    item->m_isLandscape = image.isLandscape();
    item->m_parentSpreadIndex = -1;
    item->m_indexOnSpread = -1;
    item->m_originOffset = QPointF(0, 0);
    item->m_originOffsetForSquare = QPointF(0, 0);
    item->m_zoomScale = 0.0;
    item->m_zoomScaleForSquare = 0.0;
    item->m_rotateAngle = 0.0;
    item->m_flipType = 0;
    item->m_strokeType = 0;
    // Has to be set explicitly, because a default item starts with opacity 0.
    item->m_opacity = 1.0;
    // Unit, colour and width are taken from the album manager as one set, since the width has no
    // meaning without its unit.
    item->m_storedUnitType = albumManager.defaultFrameBorderType();
    item->m_strokeColor = albumManager.defaultFrameBorderColor();
    item->m_strokeWidth = albumManager.defaultFrameBorderValue();
    item->m_hasForcedOrientation = false;
    item->m_copiedFromImageBrowser = true;
    return item;
}
