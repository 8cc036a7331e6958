/*
 * Moves an image frame between memory and its two stored forms, a JSON object and a keyed archive.
 * Each form has a reading constructor and a writer that must agree on key names, and both readers
 * pass the rectangle and rotation through one rounding helper. The six bleed flags are separate
 * members that travel as one mask, in the archive but not in the JSON object. A hash over the
 * rectangle and a caller's text identifies a frame's content.
 */
#include "LayoutFrame.h"
#include "TemplatesJson_p.h"

#include <foundation/Utilities.h>
#include <platform/Assert.h>

namespace {

// JSON rectangles are kept to 1 decimal, JSON rotations to 2; the archive keeps both to 1.
constexpr qint64 kRectangleLevel = 1;
constexpr qint64 kJsonRotationLevel = 2;
constexpr qint64 kArchiveRotationLevel = 1;

// The parameter is a float so that JSON numbers are narrowed to single precision before rounding,
// just as archive values are; the levels are the constants above.
double roundedFloat(float value, qint64 level)
{
    return Utilities::truncateValue(double(value), level);
}

} // namespace

LayoutFrame::LayoutFrame() = default;

// Bleed flags, ordinal number and priority are not read here and keep their member defaults, so a
// frame built from JSON starts with an empty bleed mask.
LayoutFrame::LayoutFrame(const nlohmann::json &jsonObject)
{
    if (!jsonObject.is_object()) {
        Assert::fail("[aSerializedObjects isKindOfClass:[NSDictionary class]]", Q_FUNC_INFO,
                     "DataClasses/LayoutClasses/LayoutFrame", __LINE__,
                     QStringLiteral("Serialized object must be dictionary class."));
    }
    using namespace TemplatesJson;
    const auto component = [&](const char *key) {
        return roundedFloat(float(floatValue(jsonObject, key)), kRectangleLevel);
    };
    m_frame = QRectF(component("x"), component("y"), component("width"), component("height"));
    m_rotation = roundedFloat(float(floatValue(jsonObject, "rotation")), kJsonRotationLevel);
    m_connections = int64Value(jsonObject, "frameConnectionsParams", 0);
    m_layoutOrder = int64Value(jsonObject, "layoutOrder", 0);
    m_frameID = textValue(jsonObject, "frameID");
}

LayoutFrame::LayoutFrame(KeyedUnarchiver &coder)
{
    m_connections = coder.decodeInt64(QStringLiteral("frameConnectionsParams"));
    m_rotation = roundedFloat(coder.decodeFloat(QStringLiteral("rotation")), kArchiveRotationLevel);

    // Older archives spell the rectangle out; they are read, never written.
    const bool olderForm = coder.containsValue(QStringLiteral("layout_frame_key_origin_x"));
    // The presence of the older x key decides the spelling for all four numbers; a rectangle is
    // never pieced together from both sets of keys.
    const auto component = [&](const QString &current, const QString &older) {
        return roundedFloat(coder.decodeFloat(olderForm ? older : current), kRectangleLevel);
    };
    m_frame =
        QRectF(component(QStringLiteral("x"), QStringLiteral("layout_frame_key_origin_x")),
               component(QStringLiteral("y"), QStringLiteral("layout_frame_key_origin_y")),
               component(QStringLiteral("width"), QStringLiteral("layout_frame_key_size_width")),
               component(QStringLiteral("height"), QStringLiteral("layout_frame_key_size_height")));

    // The member default is 0, a real layer, so an archive without the key needs -1 set explicitly
    // to be told apart from one that stored 0.
    m_layoutOrder = -1;
    if (coder.containsValue(QStringLiteral("layoutOrder")))
        m_layoutOrder = coder.decodeInt64(QStringLiteral("layoutOrder"));
    if (coder.containsValue(QStringLiteral("layout_bool_bit_mask")))
        setLayoutBitMask(coder.decodeInt64(QStringLiteral("layout_bool_bit_mask")));
    if (coder.containsValue(QStringLiteral("frameID"))) {
        // The writer stores an empty variant for a frame without an identifier, so the type is
        // checked first; anything but a string leaves m_frameID null, meaning absent.
        const QVariant identifier = coder.decodeVariant(QStringLiteral("frameID"));
        if (identifier.typeId() == QMetaType::QString)
            m_frameID = identifier.toString();
    }
}

// Virtual because this builds a plain LayoutFrame: a subclass that does not override it would lose
// its own fields in the copy.
LayoutFramePtr LayoutFrame::copy() const
{
    return std::make_shared<LayoutFrame>(*this);
}

bool LayoutFrame::isHorizontal() const
{
    return m_frame.width() >= m_frame.height();
}

// The exact inverse of setLayoutBitMask, with results from 0 to 63. Bleed on top and bottom gives
// 1 + 4 = 5. A new flag needs a bit in both methods, or it is lost when archived.
qint64 LayoutFrame::layoutBitMask() const
{
    qint64 mask = 0;
    if (m_hasBleedOnTop)
        mask |= BleedOnTop;
    if (m_hasBleedOnLeft)
        mask |= BleedOnLeft;
    if (m_hasBleedOnBottom)
        mask |= BleedOnBottom;
    if (m_hasBleedOnRight)
        mask |= BleedOnRight;
    if (m_hasInnerBleedOnLeft)
        mask |= InnerBleedOnLeft;
    if (m_hasInnerBleedOnRight)
        mask |= InnerBleedOnRight;
    return mask;
}

// Replaces all six flags rather than adding to them, so a clear bit switches its flag off: 5 after
// 10 leaves top and bottom set, left and right cleared.
void LayoutFrame::setLayoutBitMask(qint64 layoutBitMask)
{
    m_hasBleedOnTop = layoutBitMask & BleedOnTop;
    m_hasBleedOnLeft = layoutBitMask & BleedOnLeft;
    m_hasBleedOnBottom = layoutBitMask & BleedOnBottom;
    m_hasBleedOnRight = layoutBitMask & BleedOnRight;
    m_hasInnerBleedOnLeft = layoutBitMask & InnerBleedOnLeft;
    m_hasInnerBleedOnRight = layoutBitMask & InnerBleedOnRight;
}

nlohmann::json LayoutFrame::jsonObject() const
{
    using TemplatesJson::singlePrecisionNumber;
    nlohmann::json object = nlohmann::json::object();
    object["x"] = singlePrecisionNumber(m_frame.x());
    object["y"] = singlePrecisionNumber(m_frame.y());
    object["width"] = singlePrecisionNumber(m_frame.width());
    object["height"] = singlePrecisionNumber(m_frame.height());
    object["rotation"] = singlePrecisionNumber(m_rotation);
    object["frameConnectionsParams"] = m_connections;
    object["layoutOrder"] = m_layoutOrder;
    // Tested with isNull, not isEmpty: an empty but present identifier is still written, while an
    // absent one leaves the key out.
    if (!m_frameID.isNull())
        object["frameID"] = m_frameID.toStdString();
    return object;
}

// The values are narrowed to float but not rounded; rounding happens in the reading constructor. A
// rectangle with finer decimals can therefore differ after a round trip, and with it the hash made
// from it.
void LayoutFrame::encodeWithCoder(KeyedArchiver &coder) const
{
    coder.encodeFloat(QStringLiteral("x"), float(m_frame.x()));
    coder.encodeFloat(QStringLiteral("y"), float(m_frame.y()));
    coder.encodeFloat(QStringLiteral("width"), float(m_frame.width()));
    coder.encodeFloat(QStringLiteral("height"), float(m_frame.height()));
    coder.encodeFloat(QStringLiteral("rotation"), float(m_rotation));
    coder.encodeInt64(QStringLiteral("frameConnectionsParams"), m_connections);
    coder.encodeInt64(QStringLiteral("layoutOrder"), m_layoutOrder);
    // Unlike the JSON form, the key is written even when there is no identifier, with an empty
    // variant as its value.
    if (m_frameID.isNull())
        coder.encodeVariant(QStringLiteral("frameID"), QVariant());
    else
        coder.encodeString(QStringLiteral("frameID"), m_frameID);
    coder.encodeInt64(QStringLiteral("layout_bool_bit_mask"), layoutBitMask());
}

ArchiveFactory LayoutFrame::archiveFactory()
{
    return [](KeyedUnarchiver &decoder) -> ArchivablePtr {
        auto frame = std::make_shared<LayoutFrame>(decoder);
        // Validity is asked after construction because the constructor does the decoding; if the
        // decoder is invalid by then, the partly filled frame is dropped and null returned.
        return decoder.isValid() ? frame : nullptr;
    };
}

QString LayoutFrame::objectHashWithString(const QString &string) const
{
    // A missing text is formatted the way the stored identifiers always had it.
    const QString imageHash = string.isNull() ? QStringLiteral("(null)") : string;
    // Only the rectangle and the text count, so frames that differ in rotation, layer or bleed
    // share a hash. Both arguments go into one arg call, which keeps a "%1" inside the text from
    // being substituted. Any change to this format changes every hash.
    return Utilities::stringMD5HashWithString(
        QStringLiteral("frame:%1, ImageHash:%2").arg(GeometryText::fromRect(m_frame), imageHash));
}

QVariantMap LayoutFrame::debugInfo() const
{
    return {
        {QStringLiteral("hasBleedOnTop"), m_hasBleedOnTop},
        {QStringLiteral("hasBleedOnLeft"), m_hasBleedOnLeft},
        {QStringLiteral("hasBleedOnBottom"), m_hasBleedOnBottom},
        {QStringLiteral("hasBleedOnRight"), m_hasBleedOnRight},
        {QStringLiteral("hasInnerBleedOnLeft"), m_hasInnerBleedOnLeft},
        {QStringLiteral("hasInnerBleedOnRight"), m_hasInnerBleedOnRight},
        {QStringLiteral("x"), m_frame.x()},
        {QStringLiteral("y"), m_frame.y()},
        {QStringLiteral("width"), m_frame.width()},
        {QStringLiteral("height"), m_frame.height()},
        {QStringLiteral("z"), m_layoutOrder},
    };
}
