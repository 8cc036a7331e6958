/*
 * Turns a size into two numbers, as a JSON value or directly as text. Both methods must hold the
 * same members, and the text lists them alphabetically like the value's sorted object.
 */
#include "UAFSizeToDictionarySerializer_1_0_0.h"

#include "UAFJSONWriter_p.h"
#include "UAFNodeValues_p.h"

std::optional<nlohmann::json> UAFSizeToDictionarySerializer_1_0_0::serializedObject()
{
    return UAFNodeValues::ObjectNode()
        .set("width", UAFNodeValues::floatNumber(m_size.width()))
        .set("height", UAFNodeValues::floatNumber(m_size.height()))
        .take();
}

bool UAFSizeToDictionarySerializer_1_0_0::writeTo(UAFJSONWriter &out)
{
    out.beginObject();
    out.key("height");
    out.floatNumber(m_size.height());
    out.key("width");
    out.floatNumber(m_size.width());
    out.endObject();
    return true;
}
