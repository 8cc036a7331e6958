#pragma once
#include "UAFSerializer.h"

class ImageResource;
class UAFSerializerContext;

/// Writes one image: identifier, original path and category when present, pixel size, EXIF
/// data as compact JSON text, colour-profile state and face rectangles.
class UAFImageResourceToDictionarySerializer_1_0_0 final : public UAFSerializer
{
public:
    UAFImageResourceToDictionarySerializer_1_0_0(UAFSerializerContext &context,
                                                 ImageResource *imageResource)
        : m_context(&context)
        , m_imageResource(imageResource)
    {
    }
    std::optional<nlohmann::json> serializedObject() override;
    bool writeTo(UAFJSONWriter &out) override;

private:
    UAFSerializerContext *m_context; // not owned
    ImageResource *m_imageResource;  // not owned
};
