/*
 * Turns one image into a node, as a tree in serializedObject() or as text in writeTo(), and the
 * two must give the same members. Size and face rectangles go through child serializers from the
 * factory, the rest is read from the image directly. Members without a value are left out, not
 * stored as null, except that the EXIF text and the face list are present even when empty.
 */
#include "UAFImageResourceToDictionarySerializer_1_0_0.h"

#include "UAFJSONWriter_p.h"
#include "UAFNodeValues_p.h"
#include "UAFSerializerContext.h"
#include "UAFSerializerFactory.h"

#include <foundation/FVJSON.h>
#include <nlohmann/json.hpp>
#include <images/ImageResource.h>
#include <platform/KeyedArchive.h>

namespace {

// The pixel size of a square image does not tell its orientation (landscape as it was
// imported), so only a square image has it stored.
bool needsStoredOrientation(const ImageResource &image)
{
    // QSizeF counts as empty when either side is zero or negative. So 3000 x 3000 gives true,
    // while 3000 x 2000 and 0 x 0 give false.
    const QSizeF size = image.originalImageSize();
    return !size.isEmpty() && size.width() == size.height();
}

} // namespace

std::optional<nlohmann::json> UAFImageResourceToDictionarySerializer_1_0_0::serializedObject()
{
    if (!m_imageResource)
        return std::nullopt;
    using UAFNodeValues::childNode;
    using UAFNodeValues::text;
    const UAFSerializerFactory *factory = m_context->factory();
    ImageResource &image = *m_imageResource;

    nlohmann::json faces = nlohmann::json::array();
    // The model keeps face frames as texts; each is parsed to a rectangle before it gets its node.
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
    // Missing EXIF data and EXIF data that gives no JSON text both end as an empty text here.
    node.set("exif_info", exifText ? std::string(exifText->constData(), size_t(exifText->size()))
                                   : std::string());
    // The stored flag is the reverse of the model's: withoutColorProfile() being true is written
    // as false.
    node.set("color_profile", !image.withoutColorProfile());
    node.set("face_frames", std::move(faces));
    if (needsStoredOrientation(image))
        node.set("is_landscape", image.isLandscape());
    return node.take();
}

bool UAFImageResourceToDictionarySerializer_1_0_0::writeTo(UAFJSONWriter &out)
{
    if (!m_imageResource)
        return false;
    using UAFNodeText::writeChild;
    const UAFSerializerFactory *factory = m_context->factory();
    ImageResource &image = *m_imageResource;

    out.beginObject();
    // The members below follow the byte order of their keys, not the order used in
    // serializedObject(), because the writer does not sort.
    if (!image.categoryName().isEmpty()) {
        out.key("category_name");
        out.text(image.categoryName());
    }
    out.key("color_profile");
    out.boolean(!image.withoutColorProfile());
    // Straight to UTF-8: the text is stored as it is made.
    const std::optional<QVariantMap> exif = image.dictEXIF();
    // This owns the bytes that the string_view passed to out.string() points into, so it has to
    // outlive that call.
    const std::optional<QByteArray> exifText =
        exif ? FVJSON::JSONDataRepresentation(*exif) : std::nullopt;
    out.key("exif_info");
    out.string(exifText ? std::string_view(exifText->constData(), size_t(exifText->size()))
                        : std::string_view());
    out.key("face_frames");
    out.beginArray();
    for (const QString &face : image.faceFrames())
        writeChild(out, factory->rectSerializer(GeometryText::rectFromString(face)));
    out.endArray();
    if (needsStoredOrientation(image)) {
        out.key("is_landscape");
        out.boolean(image.isLandscape());
    }
    if (!image.pathToOriginalFile().isEmpty()) {
        out.key("original_file_path");
        out.text(image.pathToOriginalFile());
    }
    out.key("original_size");
    // The key is already pending when the child turns out to give nothing. Without dropKey() and
    // with an empty uuid it would survive endObject() and could end up in front of a value outside
    // this object.
    if (!writeChild(out, factory->sizeSerializer(image.originalImageSize())))
        out.dropKey();
    if (!image.uuid().isEmpty()) {
        out.key("uuid");
        out.text(image.uuid());
    }
    out.endObject();
    return true;
}
