/*
 * Gives the point as a tree or as text; both round through float, so a coordinate of 0.1 is stored
 * as 0.10000000149011612 in either form.
 */
#include "UAFPointToDictionarySerializer_1_0_0.h"

#include "UAFJSONWriter_p.h"
#include "UAFNodeValues_p.h"

std::optional<nlohmann::json> UAFPointToDictionarySerializer_1_0_0::serializedObject()
{
    return UAFNodeValues::ObjectNode()
        .set("x", UAFNodeValues::floatNumber(m_point.x()))
        .set("y", UAFNodeValues::floatNumber(m_point.y()))
        .take();
}

bool UAFPointToDictionarySerializer_1_0_0::writeTo(UAFJSONWriter &out)
{
    out.beginObject();
    out.key("x");
    out.floatNumber(m_point.x());
    out.key("y");
    out.floatNumber(m_point.y());
    out.endObject();
    return true;
}
