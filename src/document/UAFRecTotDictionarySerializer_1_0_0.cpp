#include "UAFRecTotDictionarySerializer_1_0_0.h"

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
