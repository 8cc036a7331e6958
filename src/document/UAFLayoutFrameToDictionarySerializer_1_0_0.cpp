/*
 * Stores one layout frame, as a tree or directly as text, with the same eight members in both
 * forms. Geometry and rotation are rounded through float, while layer order and connections stay
 * whole numbers widened to 64 bits. A change to one method has to be repeated in the other, at the
 * key's sorted place.
 */
#include "UAFLayoutFrameToDictionarySerializer_1_0_0.h"

#include "UAFJSONWriter_p.h"
#include "UAFNodeValues_p.h"

#include <templates/LayoutFrame.h>

std::optional<nlohmann::json> UAFLayoutFrameToDictionarySerializer_1_0_0::serializedObject()
{
    if (!m_layoutFrame)
        return std::nullopt;
    using UAFNodeValues::floatNumber;
    const LayoutFrame &frame = *m_layoutFrame;
    const QRectF rect = frame.frame();
    // Null and empty identifiers differ: a null one is stored as JSON null, an empty but non-null
    // one as an empty text. textOrNull() would merge the two, so it does not fit here.
    const QString frameID = frame.frameID();
    return UAFNodeValues::ObjectNode()
        .set("x", floatNumber(rect.x()))
        .set("y", floatNumber(rect.y()))
        .set("width", floatNumber(rect.width()))
        .set("height", floatNumber(rect.height()))
        .set("rotate_angle", floatNumber(frame.rotation()))
        .set("z_position", std::int64_t(frame.layoutOrder()))
        .set("connection_bit_mask", std::int64_t(frame.connections()))
        .set("frame_id", frameID.isNull() ? nlohmann::json(nullptr) : UAFNodeValues::text(frameID))
        .take();
}

bool UAFLayoutFrameToDictionarySerializer_1_0_0::writeTo(UAFJSONWriter &out)
{
    if (!m_layoutFrame)
        return false;
    const LayoutFrame &frame = *m_layoutFrame;
    const QRectF rect = frame.frame();
    const QString frameID = frame.frameID();
    out.beginObject();
    // Keys go out in ascending byte order, which is why the rectangle's members are not written
    // together.
    out.key("connection_bit_mask");
    out.integer(std::int64_t(frame.connections()));
    out.key("frame_id");
    if (frameID.isNull())
        out.null();
    else
        out.text(frameID);
    out.key("height");
    out.floatNumber(rect.height());
    out.key("rotate_angle");
    out.floatNumber(frame.rotation());
    out.key("width");
    out.floatNumber(rect.width());
    out.key("x");
    out.floatNumber(rect.x());
    out.key("y");
    out.floatNumber(rect.y());
    out.key("z_position");
    out.integer(std::int64_t(frame.layoutOrder()));
    out.endObject();
    return true;
}
