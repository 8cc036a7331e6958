#include "UAFPointToDictionarySerializer_1_0_0.h"

#include "UAFNodeValues_p.h"

std::optional<nlohmann::json> UAFPointToDictionarySerializer_1_0_0::serializedObject()
{
    return nlohmann::json{{"x", UAFNodeValues::floatNumber(m_point.x())},
                          {"y", UAFNodeValues::floatNumber(m_point.y())}};
}
