#include "UAFRecTotDictionarySerializer_1_0_0.h"

#include "UAFNodeValues_p.h"

std::optional<nlohmann::json> UAFRecTotDictionarySerializer_1_0_0::serializedObject()
{
    using UAFNodeValues::floatNumber;
    return nlohmann::json{{"x", floatNumber(m_rect.x())},
                          {"y", floatNumber(m_rect.y())},
                          {"width", floatNumber(m_rect.width())},
                          {"height", floatNumber(m_rect.height())}};
}
