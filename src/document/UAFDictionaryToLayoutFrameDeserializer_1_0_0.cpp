/*
 * Builds a layout frame from one JSON object, reading the numbers without presence checks because
 * a missing one reads as 0.
 */
#include "UAFDictionaryToLayoutFrameDeserializer_1_0_0.h"

#include "UAFNodeValues_p.h"

#include <templates/LayoutFrame.h>

std::shared_ptr<LayoutFrame> UAFDictionaryToLayoutFrameDeserializer_1_0_0::deserializedObject()
{
    using namespace UAFNodeValues;
    // The point, size and rectangle readers give zeros here; this one gives no frame at all.
    if (!isObject(m_layoutFrameData))
        return nullptr;
    const Node data = m_layoutFrameData;
    auto frame = std::make_shared<LayoutFrame>();
    frame->setFrame(QRectF(floatValue(member(data, "x")), floatValue(member(data, "y")),
                           floatValue(member(data, "width")), floatValue(member(data, "height"))));
    frame->setRotation(floatValue(member(data, "rotate_angle")));
    frame->setLayoutOrder(integerValue(member(data, "z_position")));
    frame->setConnections(integerValue(member(data, "connection_bit_mask")));
    // Without a text the frame keeps the identifier it was created with.
    if (const std::optional<QString> frameID = stringValue(member(data, "frame_id")))
        frame->setFrameID(*frameID);
    return frame;
}
