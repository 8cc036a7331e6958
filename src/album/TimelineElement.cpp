/*
 * Keeps one image's place in a spread with its crop, zoom, rotation, stroke and opacity, archives
 * that state and hashes it. The image is held by identifier and looked up through the document
 * when needed, so the methods that need it cope with a missing document, lookup or image. Square
 * frames have their own offset and zoom beside those for other frames. The square offset and both
 * zooms are paired with a default that records the last automatic value, and comparing the two
 * tells whether the user has changed it. Automatic crop and zoom take effect only once a layout is
 * set and `m_realIndexInSpread` names one of its frames.
 */
#include "TimelineElement.h"

#include "AlbumText_p.h"
#include "AlbumDocument.h"
#include "AlbumImageLookup.h"
#include "AlbumManager.h"

#include <foundation/ArchivedColor.h>
#include <foundation/CropingUtilities.h>
#include <foundation/ImageResourceInterface.h>
#include <foundation/Utilities.h>

using namespace AlbumText;

namespace {

// Archived reals are single precision and are widened here, so a zoom of 1.1 comes back as about
// 1.10000002. Compare decoded values with a tolerance, not with a double literal.
double decodeFloat(const KeyedUnarchiver &coder, const char *key)
{
    return static_cast<double>(coder.decodeFloat(keyOf(key)));
}

} // namespace

TimelineElement::TimelineElement() = default;

TimelineElement::~TimelineElement() = default;

TimelineElementPtr TimelineElement::create()
{
    return TimelineElementPtr(new TimelineElement());
}

// `create` alone does neither of these two steps; an element made through it still needs its
// parent and identifier from the caller.
TimelineElementPtr TimelineElement::createWithParentObject(const AlbumObjectPtr &parent)
{
    TimelineElementPtr element = create();
    element->setParentAlbumObject(parent);
    element->assignNewID();
    return element;
}

TimelineElement::TimelineElement(KeyedUnarchiver &coder)
    : AlbumObject(coder)
{
    m_spreadIndex = coder.decodeInt64(keyOf("spread_index"));
    m_index = coder.decodeInt64(keyOf("index"));
    m_realIndexInSpread = coder.decodeInt64(keyOf("real_index_in_spread"));
    if (coder.containsValue(keyOf("image_uuid")))
        m_imageUUID = coder.decodeString(keyOf("image_uuid"));
    // No layout object is allowed and leaves the element without one. An object of another class
    // fails the decode; the constructor still runs on, with `m_layout` null, and so skips the crop
    // step at the end.
    if (const ArchivablePtr layout = coder.decodeObject(keyOf("layout"))) {
        m_layout = std::dynamic_pointer_cast<TemplateLayout>(layout);
        if (!m_layout)
            coder.failWithError(QStringLiteral("\"layout\" of a timeline element holds no layout"));
    }
    m_isLandscape = coder.decodeBool(keyOf("is_landscape"));
    m_hasForcedOrientation = coder.decodeBool(keyOf("hasForcedOrientation"));
    m_isCustom = coder.decodeBool(keyOf("is_custom"));
    m_isPriority = coder.decodeBool(keyOf("is_priority"));
    m_hasDivider = coder.decodeBool(keyOf("has_divider"));
    // The optional stays unset when the key is absent or its value invalid, which keeps "no list"
    // apart from an empty list when the element is written again.
    if (coder.containsValue(keyOf("custom_spread_image_uuid"))) {
        const QVariant uuids = coder.decodeVariant(keyOf("custom_spread_image_uuid"));
        if (uuids.isValid())
            m_customSpreadImageUUID = uuids.toStringList();
    }
    m_originOffset = coder.decodePoint(keyOf("origin_offset"));
    m_zoomScale = decodeFloat(coder, "zoomScale");
    // Zero is replaced by 1 because a zoom is a factor: 0 would shrink the image to nothing. The
    // square zoom below follows the same rule.
    if (m_zoomScale == 0.0)
        m_zoomScale = 1.0;
    m_originOffsetForSquare = coder.decodePoint(keyOf("originOffsetForSquare"));
    m_zoomScaleForSquare = decodeFloat(coder, "zoomScaleForSquare");
    if (m_zoomScaleForSquare == 0.0)
        m_zoomScaleForSquare = 1.0;
    m_rotateAngle = CropingUtilities::angleWithinOneTurn(decodeFloat(coder, "rotateAngle"));
    m_flipType = coder.decodeInt32(keyOf("flipImageType"));
    m_strokeColor = ArchivedColor::decodeColor(coder, keyOf("strokeColor"));
    if (!m_strokeColor.isValid())
        m_strokeColor = Qt::black;
    m_strokeType = coder.decodeInt32(keyOf("strokeType"));
    m_strokeWidth = decodeFloat(coder, "strokeWidth");
    m_storedUnitType = coder.decodeInt32(keyOf("storedUnit"));
    // Falls back to the image identifier, so `image_uuid` has to be decoded before this.
    m_uniqueKeyInTimeline = coder.containsValue(keyOf("uniqueKeyInTimeline"))
                                ? coder.decodeString(keyOf("uniqueKeyInTimeline"))
                                : m_imageUUID;
    // Tested by key, unlike the zooms, because 0 is a valid opacity: a stored 0 stays fully
    // transparent and only a missing key gives 1.
    m_opacity = coder.containsValue(keyOf("opacity")) ? decodeFloat(coder, "opacity") : 1.0;

    // These values are not in the archive and start afresh with each decoded element.
    m_outputImageScaleFactor = 0.0;
    m_defaultZoomScaleValue = 1.0;
    m_defaultSquareZoomScaleValue = 1.0;
    if (m_layout) {
        // Has to be set before the call below. An archived square offset that differs from the
        // sentinel then counts as chosen by the user and is kept instead of being replaced by the
        // automatic crop.
        m_defaultOriginOffsetForSquare =
            QPointF(kDecodedSquareOffsetSentinel, kDecodedSquareOffsetSentinel);
        adjustCropParametersForSquareFrame();
    }
}

void TimelineElement::encodeWithCoder(KeyedArchiver &coder) const
{
    // The list is handed to `ArchivedColor::encodeColor` further down; emptying it first stops
    // entries of earlier passes from piling up.
    m_retainedForArchive.clear();
    AlbumObject::encodeWithCoder(coder);
    coder.encodeInt64(keyOf("spread_index"), m_spreadIndex);
    coder.encodeInt64(keyOf("index"), m_index);
    coder.encodeInt64(keyOf("real_index_in_spread"), m_realIndexInSpread);
    // Only a null identifier is left out; an empty one is written, so the two stay distinct after
    // decoding.
    if (!m_imageUUID.isNull())
        coder.encodeString(keyOf("image_uuid"), m_imageUUID);
    if (m_layout)
        coder.encodeObject(keyOf("layout"), m_layout.get());
    coder.encodeBool(keyOf("is_landscape"), m_isLandscape);
    coder.encodeBool(keyOf("hasForcedOrientation"), m_hasForcedOrientation);
    coder.encodeBool(keyOf("is_custom"), m_isCustom);
    coder.encodeBool(keyOf("is_priority"), m_isPriority);
    coder.encodeBool(keyOf("has_divider"), m_hasDivider);
    if (m_customSpreadImageUUID)
        coder.encodeVariant(keyOf("custom_spread_image_uuid"), QVariant(*m_customSpreadImageUUID));
    coder.encodePoint(keyOf("origin_offset"), m_originOffset);
    coder.encodeFloat(keyOf("zoomScale"), static_cast<float>(m_zoomScale));
    coder.encodePoint(keyOf("originOffsetForSquare"), m_originOffsetForSquare);
    coder.encodeFloat(keyOf("zoomScaleForSquare"), static_cast<float>(m_zoomScaleForSquare));
    coder.encodeFloat(keyOf("rotateAngle"), static_cast<float>(m_rotateAngle));
    coder.encodeInt32(keyOf("flipImageType"), m_flipType);
    ArchivedColor::encodeColor(coder, keyOf("strokeColor"), m_strokeColor, m_retainedForArchive);
    coder.encodeInt32(keyOf("strokeType"), m_strokeType);
    coder.encodeFloat(keyOf("strokeWidth"), static_cast<float>(m_strokeWidth));
    coder.encodeInt64(keyOf("storedUnit"), m_storedUnitType);
    // A null slot key leaves no entry, so it comes back as the image identifier rather than as
    // null.
    if (!m_uniqueKeyInTimeline.isNull())
        coder.encodeString(keyOf("uniqueKeyInTimeline"), m_uniqueKeyInTimeline);
    coder.encodeFloat(keyOf("opacity"), static_cast<float>(m_opacity));
}

ArchiveFactory TimelineElement::archiveFactory()
{
    return [](KeyedUnarchiver &coder) -> ArchivablePtr {
        return std::make_shared<TimelineElement>(coder);
    };
}

// Null without a document, a lookup or a known image; callers must test the result.
const ImageResourceInterface *TimelineElement::imageResource() const
{
    const AlbumDocument *document = albumDocument();
    const AlbumImageLookup *lookup = document ? document->imageLookup() : nullptr;
    return lookup ? lookup->imageResourceWithUUID(m_imageUUID) : nullptr;
}

// The forced flag turns the image's own orientation round rather than naming one: a portrait image
// with the flag gives true. An element without an image is landscape whatever the flag says, and
// an image that cannot be found counts as portrait before the flag is applied. The archived
// `m_isLandscape` is not consulted.
bool TimelineElement::isLandscape() const
{
    if (m_imageUUID.isEmpty())
        return true;
    const ImageResourceInterface *image = imageResource();
    const bool landscape = image ? image->isLandscape() : false;
    return m_hasForcedOrientation ? !landscape : landscape;
}

// With 3 frames, indexes 0 to 2 give a rectangle; -1, 3 or an empty frame slot give none.
std::optional<QRectF> TimelineElement::layoutFrameRect() const
{
    if (!m_layout || m_realIndexInSpread < 0
        || quint64(m_realIndexInSpread) >= m_layout->numFrames())
        return std::nullopt;
    const LayoutFramePtr &frame = m_layout->arrayFrames().at(qsizetype(m_realIndexInSpread));
    return frame ? std::optional<QRectF>(frame->frame()) : std::nullopt;
}

void TimelineElement::update()
{
    adjustCropParametersForSquareFrame();
}

void TimelineElement::adjustCropParametersForSquareFrame()
{
    const std::optional<QRectF> frame = layoutFrameRect();
    if (!frame)
        return;
    // Equal offsets: the user has not moved the square crop away from the automatic one.
    if (m_defaultOriginOffsetForSquare != m_originOffsetForSquare)
        return;
    const AlbumDocument *document = albumDocument();
    const AlbumImageLookup *lookup = document ? document->imageLookup() : nullptr;
    const ImageResourceInterface *image =
        lookup ? lookup->imageResourceWithUUID(m_imageUUID) : nullptr;
    // A null lookup also makes `image` null, so the first test guards the call in the second.
    // Without the big image the present offset stays, and a later `update` can try again.
    if (!image || !lookup->isBigImageAvailable(m_imageUUID))
        return;
    CropingUtilities::adjustCropParametersForImageResource(
        image, *frame, [this](const QPointF &offset) {
            // Default and current offset take the same value, so the next `update` still sees an
            // untouched crop and may compute it again, for example for another frame. Setting only
            // one of them would freeze the crop as if the user had moved it.
            m_defaultOriginOffsetForSquare = offset;
            changeContent(m_originOffsetForSquare, offset);
        });
}

void TimelineElement::setRotateAngle(double value)
{
    changeContent(m_rotateAngle, CropingUtilities::angleWithinOneTurn(value));
}

// The margin is the bleed width, or the trim width when the bleed is 0. Without an album, a
// positive margin or a frame both zooms stay as they are.
void TimelineElement::calculateZoomForIndividualPrint()
{
    const AlbumDocument *document = albumDocument();
    const AlbumManager *album = document ? document->albumManager() : nullptr;
    if (!album)
        return;
    double margin = album->individualImagesBleedInInches(false).width();
    if (margin == 0.0)
        margin = album->individualImagesTrimInInches(false).width();
    const std::optional<QRectF> frame = layoutFrameRect();
    if (!(margin > 0.0) || !frame)
        return;
    const double required =
        CropingUtilities::adjustZoomForIndividualImagesWithFrame(*frame, margin);
    // A zoom the user raised above the required one stays.
    if (!(m_zoomScale > m_defaultZoomScaleValue) || m_defaultZoomScaleValue == 0.0) {
        // With default and zoom at 1.0 and 1.2 required, both become 1.2. If the user then zooms
        // to 1.5, a later call changes neither; at 1.2 it would follow the new requirement, even
        // downwards.
        m_defaultZoomScaleValue = required;
        changeContent(m_zoomScale, required);
    }
    if (!(m_zoomScaleForSquare > m_defaultSquareZoomScaleValue)
        || m_defaultSquareZoomScaleValue == 0.0) {
        m_defaultSquareZoomScaleValue = required;
        changeContent(m_zoomScaleForSquare, required);
    }
}

void TimelineElement::resetScaleAndOffsetParameters()
{
    changeContent(m_zoomScale, 1.0);
    m_defaultZoomScaleValue = 1.0;
    m_defaultSquareZoomScaleValue = 1.0;
    changeContent(m_originOffset, QPointF(0, 0));
}

QPointF TimelineElement::originOffsetForFrameType(qint32 frameType) const
{
    return frameType == Utilities::LayoutFrameTypeSquare ? m_originOffsetForSquare : m_originOffset;
}

double TimelineElement::zoomScaleForFrameType(qint32 frameType) const
{
    return frameType == Utilities::LayoutFrameTypeSquare ? m_zoomScaleForSquare : m_zoomScale;
}

// Gives the zoom relative to the automatic one: 1.5 over a default of 1.2 yields 1.25, and an
// untouched zoom yields 1.
double TimelineElement::zoomScaleWithIndividualImagesForFrameType(qint32 frameType) const
{
    return frameType == Utilities::LayoutFrameTypeSquare
               ? m_zoomScaleForSquare / m_defaultSquareZoomScaleValue
               : m_zoomScale / m_defaultZoomScaleValue;
}

// Labels, order and number format are all part of the hashed text, so altering any of them changes
// the hash of every element. Position fields and the layout are left out: moving an element does
// not change its hash by itself. Differences too small for `twoDecimals` to show do not count
// either.
QString TimelineElement::objectHashWithString(const QString &string) const
{
    // Joined piece by piece: no value is ever read as a format.
    const QString text =
        QStringLiteral("_imageUUID:") + textOrNull(m_imageUUID) + QStringLiteral(", _isCustom:")
        + QString::number(int(m_isCustom)) + QStringLiteral(", _hasForcedOrientation:")
        + QString::number(int(m_hasForcedOrientation)) + QStringLiteral(", _isLandscape:")
        + QString::number(int(m_isLandscape)) + QStringLiteral(", _originOffset:")
        + GeometryText::fromPoint(m_originOffset) + QStringLiteral(", _zoomScale:")
        + twoDecimals(m_zoomScale) + QStringLiteral(", _rotateAngle:") + twoDecimals(m_rotateAngle)
        + QStringLiteral(", _flipType:") + QString::number(m_flipType)
        + QStringLiteral(", _originOffsetForSquare:")
        + GeometryText::fromPoint(m_originOffsetForSquare)
        + QStringLiteral(", _zoomScaleForSquare:") + twoDecimals(m_zoomScaleForSquare)
        + QStringLiteral(", _storedUnitType:") + QString::number(m_storedUnitType)
        + QStringLiteral(", _strokeColor:") + colourText(m_strokeColor)
        + QStringLiteral(", _strokeWidth:") + twoDecimals(m_strokeWidth)
        + QStringLiteral(", _strokeType:") + QString::number(m_strokeType)
        + QStringLiteral(", _opacity:") + twoDecimals(m_opacity) + QStringLiteral(" contentHash:")
        + textOrNull(string);
    return Utilities::stringMD5HashWithString(text);
}

// Includes the positions that the hash omits, which tells apart two elements showing the same
// image.
QString TimelineElement::description() const
{
    return QStringLiteral("custom = ") + QString::number(int(m_isCustom))
           + QStringLiteral(", uuid = ") + textOrNull(m_imageUUID) + QStringLiteral(", index: ")
           + QString::number(m_index) + QStringLiteral(", _realIndexInSpread: ")
           + QString::number(m_realIndexInSpread) + QStringLiteral(", _spreadIndex: ")
           + QString::number(m_spreadIndex);
}
