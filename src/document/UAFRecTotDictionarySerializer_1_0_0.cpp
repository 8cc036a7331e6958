/*
 * Turns a rectangle into four numbers, either as a JSON value or directly as text; a member
 * changed in one method must change in the other.
 */
#include "UAFRecTotDictionarySerializer_1_0_0.h"

#include "UAFJSONWriter_p.h"
#include "UAFNodeValues_p.h"

std::optional<nlohmann::json> UAFRecTotDictionarySerializer_1_0_0::serializedObject()
{
    using UAFNodeValues::floatNumber;
    return UAFNodeValues::ObjectNode()
        .set("x", floatNumber(m_rect.x()))
        .set("y", floatNumber(m_rect.y()))
        .set("width", floatNumber(m_rect.width()))
        .set("height", floatNumber(m_rect.height()))
        .take();
}

bool UAFRecTotDictionarySerializer_1_0_0::writeTo(UAFJSONWriter &out)
{
    // Keys go out alphabetically, the order in which the sorted object of the value method lists
    // them.
    out.beginObject();
    out.key("height");
    out.floatNumber(m_rect.height());
    out.key("width");
    out.floatNumber(m_rect.width());
    out.key("x");
    out.floatNumber(m_rect.x());
    out.key("y");
    out.floatNumber(m_rect.y());
    out.endObject();
    return true;
}
