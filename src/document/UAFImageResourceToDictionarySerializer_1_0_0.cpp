#include "UAFImageResourceToDictionarySerializer_1_0_0.h"

#include "UAFNodeValues_p.h"
#include "UAFSerializerContext.h"
#include "UAFSerializerFactory.h"

#include <foundation/FVJSON.h>
#include <images/ImageResource.h>
#include <platform/KeyedArchive.h>

std::optional<nlohmann::json> UAFImageResourceToDictionarySerializer_1_0_0::serializedObject()
{
    if (!m_imageResource)
        return std::nullopt;
    using UAFNodeValues::childNode;
    using UAFNodeValues::text;
    const UAFSerializerFactory *factory = m_context->factory();
    ImageResource &image = *m_imageResource;

    nlohmann::json faces = nlohmann::json::array();
    for (const QString &face : image.faceFrames()) {
        if (auto node = childNode(factory->rectSerializer(GeometryText::rectFromString(face))))
            faces.push_back(std::move(*node));
    }

    UAFNodeValues::ObjectNode node;
    if (!image.uuid().isEmpty())
        node.set("uuid", text(image.uuid()));
    if (!image.pathToOriginalFile().isEmpty())
        node.set("original_file_path", text(image.pathToOriginalFile()));
    if (!image.categoryName().isEmpty())
        node.set("category_name", text(image.categoryName()));
    if (auto size = childNode(factory->sizeSerializer(image.originalImageSize())))
        node.set("original_size", std::move(*size));
    // Straight to UTF-8: the text is stored as it is made.
    const std::optional<QVariantMap> exif = image.dictEXIF();
    const std::optional<QByteArray> exifText =
        exif ? FVJSON::JSONDataRepresentation(*exif) : std::nullopt;
    node.set("exif_info", exifText ? std::string(exifText->constData(), size_t(exifText->size()))
                                   : std::string());
    node.set("color_profile", !image.withoutColorProfile());
    node.set("face_frames", std::move(faces));
    return node.take();
}
