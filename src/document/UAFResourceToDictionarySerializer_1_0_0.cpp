/*
 * Builds the resources node by walking the image library's UUID list, looking up each record and
 * asking the context's factory for one writer per image and one for the categories. The value and
 * text methods follow the same path and must stay in step.
 */
#include "UAFResourceToDictionarySerializer_1_0_0.h"

#include "UAFJSONWriter_p.h"
#include "UAFNodeValues_p.h"
#include "UAFSerializerContext.h"
#include "UAFSerializerFactory.h"

#include <images/ImagesManager.h>

std::optional<nlohmann::json> UAFResourceToDictionarySerializer_1_0_0::serializedObject()
{
    if (!m_categoriesManager || !m_imagesManager)
        return std::nullopt;
    using UAFNodeValues::childNode;
    const UAFSerializerFactory *factory = m_context->factory();
    nlohmann::json images = nlohmann::json::array();
    // The library's own order; readers give the list no meaning.
    const QHash<QString, ImageResourcePtr> &records = m_imagesManager->dictImageResources();
    for (const QString &uuid : m_imagesManager->arrayUUIDs()) {
        const ImageResourcePtr image = records.value(uuid);
        // A listed UUID without a record yields a default pointer from the lookup and is left out,
        // so three UUIDs with one unmatched give at most two images.
        if (!image)
            continue;
        if (auto node = childNode(factory->imageResourceSerializer(*m_context, image.get())))
            images.push_back(std::move(*node));
    }
    std::optional<nlohmann::json> categories =
        childNode(factory->categoriesSerializer(*m_context, m_categoriesManager));
    // Categories that give no value become an empty array instead of null.
    return nlohmann::json{
        {"images", std::move(images)},
        {"categories", categories ? std::move(*categories) : nlohmann::json::array()}};
}

bool UAFResourceToDictionarySerializer_1_0_0::writeTo(UAFJSONWriter &out)
{
    if (!m_categoriesManager || !m_imagesManager)
        return false;
    const UAFSerializerFactory *factory = m_context->factory();
    out.beginObject();
    out.key("categories");
    // The key is already out, so a value must follow even when the categories writer gives
    // nothing; the empty array matches the value method.
    if (!UAFNodeText::writeChild(out,
                                 factory->categoriesSerializer(*m_context, m_categoriesManager))) {
        out.beginArray();
        out.endArray();
    }
    out.key("images");
    out.beginArray();
    const QHash<QString, ImageResourcePtr> &records = m_imagesManager->dictImageResources();
    for (const QString &uuid : m_imagesManager->arrayUUIDs()) {
        const ImageResourcePtr image = records.value(uuid);
        if (image)
            UAFNodeText::writeChild(out, factory->imageResourceSerializer(*m_context, image.get()));
    }
    out.endArray();
    out.endObject();
    return true;
}
