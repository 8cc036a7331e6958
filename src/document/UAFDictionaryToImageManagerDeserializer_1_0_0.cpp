#include "UAFDictionaryToImageManagerDeserializer_1_0_0.h"

#include "UAFDeserializerContext.h"
#include "UAFDeserializerFactory.h"
#include "UAFNodeValues_p.h"

#include <images/ImagesManager.h>

ImagesManager *UAFDictionaryToImageManagerDeserializer_1_0_0::deserializedObject()
{
    using namespace UAFNodeValues;
    if (!m_imageManager || !isObject(m_resourcesData))
        return nullptr;
    const UAFDeserializerFactory *factory = m_context->factory();
    QHash<QString, ImageResourcePtr> images;
    QStringList uuids;
    const Node nodes = member(m_resourcesData, "images");
    if (nodes && nodes->is_array()) {
        images.reserve(qsizetype(nodes->size()));
        uuids.reserve(qsizetype(nodes->size()));
        for (const nlohmann::json &node : *nodes) {
            const auto reader = factory->imageResourceDeserializer(*m_context, &node);
            const ImageResourcePtr image = reader ? reader->deserializedObject() : nullptr;
            // An image without an identifier cannot be filed; a repeated one is kept once.
            if (!image || image->uuid().isEmpty() || images.contains(image->uuid()))
                continue;
            images.insert(image->uuid(), image);
            uuids.append(image->uuid());
        }
    }
    m_imageManager->setDictImageResources(images);
    m_imageManager->setArrayUUIDs(uuids);
    return m_imageManager;
}
