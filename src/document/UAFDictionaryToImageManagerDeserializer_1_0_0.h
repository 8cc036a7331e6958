#pragma once
#include "UAFDeserializer.h"

#include <nlohmann/json_fwd.hpp>

class ImagesManager;
class UAFDeserializerContext;

/// Replaces the images of the document's library by those of "resources", in the file's
/// order.
class UAFDictionaryToImageManagerDeserializer_1_0_0 final
    : public UAFDeserializerOf<ImagesManager *>
{
public:
    UAFDictionaryToImageManagerDeserializer_1_0_0(UAFDeserializerContext &context,
                                                  ImagesManager *imageManager,
                                                  const nlohmann::json *uafResourcesData)
        : m_context(&context)
        , m_imageManager(imageManager)
        , m_resourcesData(uafResourcesData)
    {
    }
    /// The filled library; null (and nothing changed) without a library or a resources object.
    ImagesManager *deserializedObject() override;

private:
    UAFDeserializerContext *m_context; // not owned
    ImagesManager *m_imageManager;     // not owned
    const nlohmann::json *m_resourcesData;
};
