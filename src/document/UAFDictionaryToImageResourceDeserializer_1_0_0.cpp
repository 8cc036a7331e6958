/*
 * Builds one image record from its JSON node. Stored members are copied where they have the
 * expected type, rectangles and the size go through the factory's readers, and the name, extension
 * and shape flags are worked out last, from the path and size read before. The library reader runs
 * many of these at once, so the code must write to nothing but the image it creates.
 */
#include "UAFDictionaryToImageResourceDeserializer_1_0_0.h"

#include "UAFDeserializerContext.h"
#include "UAFDeserializerFactory.h"
#include "UAFNodeValues_p.h"

#include <foundation/FVJSON.h>
#include <nlohmann/json.hpp>
#include <images/ImageResource.h>
#include <platform/KeyedArchive.h>

namespace {

/// The last path component split at its last dot: "IMG_0001.JPG" gives "IMG_0001" and "JPG";
/// a component without a dot (or one that only begins with a dot) is all name.
std::pair<QString, QString> nameAndExtension(const QString &path)
{
    // Without a slash lastIndexOf gives -1, so mid starts at 0 and the whole path is the
    // component.
    const QString component = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
    const qsizetype dot = component.lastIndexOf(QLatin1Char('.'));
    // Covers both -1 (no dot) and 0 (a leading dot, as in ".hidden"). Otherwise the last dot
    // decides: "a.tar.gz" gives "a.tar" and "gz", and "IMG." gives "IMG" with an empty extension.
    if (dot <= 0)
        return {component, QString()};
    return {component.left(dot), component.mid(dot + 1)};
}

// The EXIF data is JSON kept as text inside the JSON file, so it is parsed a second time here. No
// text, an empty one or one that holds no object gives std::nullopt.
std::optional<QVariantMap> exifDictionary(UAFNodeValues::Node node)
{
    if (!node || !node->is_string() || node->get_ref<const std::string &>().empty())
        return std::nullopt;
    // Parsed from the stored UTF-8 as it stands.
    const std::string &text = node->get_ref<const std::string &>();
    // fromRawData does not copy the bytes; `text` refers to the node's own string, which outlives
    // the parse.
    const std::optional<nlohmann::json> value =
        FVJSON::jsonObjectFromData(QByteArray::fromRawData(text.data(), qsizetype(text.size())));
    if (!value || !value->is_object())
        return std::nullopt;
    return FVJSON::variantFromJSON(*value).toMap();
}

} // namespace

std::shared_ptr<ImageResource> UAFDictionaryToImageResourceDeserializer_1_0_0::deserializedObject()
{
    using namespace UAFNodeValues;
    if (isAbsent(m_imageResourceData))
        return nullptr;
    const UAFDeserializerFactory *factory = m_context->factory();
    auto image = std::make_shared<ImageResource>();

    QStringList faces;
    const Node faceNodes = member(m_imageResourceData, "face_frames");
    if (faceNodes && faceNodes->is_array()) {
        for (const nlohmann::json &face : *faceNodes) {
            if (const auto reader = factory->rectDeserializer(&face))
                faces.append(GeometryText::fromRect(reader->deserializedObject()));
        }
    }

    // Without a text here the image keeps the identifier it was created with; the library reader
    // replaces an empty one.
    if (const auto uuid = stringValue(member(m_imageResourceData, "uuid")))
        image->setUuid(*uuid);
    const std::optional<QString> path =
        stringValue(member(m_imageResourceData, "original_file_path"));
    if (path)
        image->setPathToOriginalFile(*path);
    if (const auto category = stringValue(member(m_imageResourceData, "category_name")))
        image->setCategoryName(*category);
    // Without a reader the size is 0 by 0, the same as for a missing "original_size".
    const auto sizeReader = factory->sizeDeserializer(member(m_imageResourceData, "original_size"));
    const QSizeF size = sizeReader ? sizeReader->deserializedObject() : QSizeF(0, 0);
    image->setOriginalImageSize(size);
    image->setDictEXIF(exifDictionary(member(m_imageResourceData, "exif_info")));
    const Node colorProfile = member(m_imageResourceData, "color_profile");
    // The meaning is turned round: the file says whether there is a profile, the image whether it
    // lacks one, so true is stored as false. A value that is no boolean leaves the image's
    // default.
    if (colorProfile && colorProfile->is_boolean())
        image->setWithoutColorProfile(!colorProfile->get<bool>());
    image->setFaceFrames(faces);

    // Without a path both the name and the extension are empty.
    const auto [name, extension] = nameAndExtension(path.value_or(QString()));
    image->setName(name);
    image->setOriginalExtension(extension);
    // The stored orientation where the file keeps one (a square image is landscape as it was
    // imported); otherwise the pixel size gives it.
    const Node landscape = member(m_imageResourceData, "is_landscape");
    // By size, 4000 by 3000 is landscape and 3000 by 3000 is not, so a square image can be
    // landscape only through the stored flag.
    image->setIsLandscape(landscape && landscape->is_boolean() ? landscape->get<bool>()
                                                               : size.height() < size.width());
    // This follows from the size even when the orientation was stored; an unknown size of 0 by 0
    // counts as square.
    image->setIsSquare(size.width() == size.height());
    return image;
}
