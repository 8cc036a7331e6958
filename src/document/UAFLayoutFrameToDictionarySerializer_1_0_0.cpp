#include "UAFLayoutFrameToDictionarySerializer_1_0_0.h"

#include "UAFNodeValues_p.h"

#include <templates/LayoutFrame.h>

std::optional<nlohmann::json> UAFLayoutFrameToDictionarySerializer_1_0_0::serializedObject()
{
    if (!m_layoutFrame)
        return std::nullopt;
    using UAFNodeValues::floatNumber;
    const LayoutFrame &frame = *m_layoutFrame;
    const QRectF rect = frame.frame();
    const QString frameID = frame.frameID();
    return nlohmann::json{
        {"x", floatNumber(rect.x())},
        {"y", floatNumber(rect.y())},
        {"width", floatNumber(rect.width())},
        {"height", floatNumber(rect.height())},
        {"rotate_angle", floatNumber(frame.rotation())},
        {"z_position", std::int64_t(frame.layoutOrder())},
        {"connection_bit_mask", std::int64_t(frame.connections())},
        {"frame_id", frameID.isNull() ? nlohmann::json(nullptr) : UAFNodeValues::text(frameID)},
    };
}
