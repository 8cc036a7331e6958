#include "UAFSizeToDictionarySerializer_1_0_0.h"

#include "UAFNodeValues_p.h"

std::optional<nlohmann::json> UAFSizeToDictionarySerializer_1_0_0::serializedObject()
{
    return UAFNodeValues::ObjectNode()
        .set("width", UAFNodeValues::floatNumber(m_size.width()))
        .set("height", UAFNodeValues::floatNumber(m_size.height()))
        .take();
}
