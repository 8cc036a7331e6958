#include "UAFPointToDictionarySerializer_1_0_0.h"

#include "UAFNodeValues_p.h"

std::optional<nlohmann::json> UAFPointToDictionarySerializer_1_0_0::serializedObject()
{
    return UAFNodeValues::ObjectNode()
        .set("x", UAFNodeValues::floatNumber(m_point.x()))
        .set("y", UAFNodeValues::floatNumber(m_point.y()))
        .take();
}
