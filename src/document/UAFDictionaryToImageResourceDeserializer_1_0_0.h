#pragma once
#include "UAFDeserializer.h"

#include <nlohmann/json_fwd.hpp>

#include <memory>

class ImageResource;
class UAFDeserializerContext;

/// Reads one image node into a new image record; name, extension, landscape and square are
/// derived from the stored path and pixel size.
class UAFDictionaryToImageResourceDeserializer_1_0_0 final
    : public UAFDeserializerOf<std::shared_ptr<ImageResource>>
{
public:
    UAFDictionaryToImageResourceDeserializer_1_0_0(UAFDeserializerContext &context,
                                                   const nlohmann::json *uafImageResourceData)
        : m_context(&context)
        , m_imageResourceData(uafImageResourceData)
    {
    }
    /// Null for an absent or null node.
    std::shared_ptr<ImageResource> deserializedObject() override;

private:
    UAFDeserializerContext *m_context; // not owned
    const nlohmann::json *m_imageResourceData;
};
