/*
 * Flattens the album's specification node into a map of options, renaming some members and
 * converting lengths on the way. The primary unit and the resolution are read first because they
 * fix one scale factor to inches, which the size and length helpers then share. Those helpers
 * store each measure twice, scaled and as given, while most other members are copied with the type
 * they have in the file. A member that is absent mostly leaves its key out of the map, so readers
 * of the map can tell it from a zero or an empty text.
 */
#include "UAFDictionaryToAlbumSpecificationDeserializer_1_0_0.h"

#include "UAFNodeValues_p.h"

#include <album/AlbumProductDefinition.h>
#include <platform/CrashReportClient.h>
#include <platform/KeyedArchive.h>
#include <platform/Log.h>

#include <charconv>
#include <cmath>

namespace {

using UAFNodeValues::isAbsent;
using UAFNodeValues::member;
using UAFNodeValues::Node;

constexpr char kMissingUnitMessage[] =
    "Album data error: Album doesn't contains dpi or primary unit type";

/// A member as the specification holds it: text, a number or a boolean; std::nullopt for an
/// absent or null member (or a container, which no member holds).
std::optional<QVariant> copyOf(Node node)
{
    if (isAbsent(node))
        return std::nullopt;
    switch (node->type()) {
    case nlohmann::json::value_t::string:
        return QVariant(QString::fromStdString(node->get_ref<const std::string &>()));
    case nlohmann::json::value_t::boolean:
        return QVariant(node->get<bool>());
    // Signed and unsigned numbers end up as the same type, so users of the map need to handle only
    // one integer type.
    case nlohmann::json::value_t::number_integer:
    case nlohmann::json::value_t::number_unsigned:
        return QVariant(qlonglong(UAFNodeValues::integerValue(node)));
    case nlohmann::json::value_t::number_float:
        return QVariant(node->get<double>());
    default:
        return std::nullopt;
    }
}

/// A size read in single precision as the shortest text of those values, so that a size given
/// in the primary unit reads back as it was written ("{30.48, 20.32}").
QString singlePrecisionSizeText(float width, float height)
{
    // The shortest digits that identify the float are used: 30.48 gives "30.48", where the same
    // float widened to double would show as 30.479999542.
    const auto text = [](float value) {
        // Negative zero compares equal to zero too, so it is written as "0" and not "-0".
        if (value == 0.0f)
            return QStringLiteral("0");
        char digits[32];
        // The shortest form of a float fits easily in 32 characters. No terminator is written, so
        // the length has to come from the returned pointer.
        const std::to_chars_result result = std::to_chars(digits, digits + sizeof digits, value);
        return QString::fromLatin1(digits, qsizetype(result.ptr - digits));
    };
    return QStringLiteral("{%1, %2}").arg(text(width), text(height));
}

/// The numeric value of a member; text gives its leading number.
double realOf(Node node)
{
    const std::optional<QVariant> value = copyOf(node);
    return value ? AlbumSpecification::realOf(*value) : 0.0;
}

} // namespace

std::optional<QVariantMap> UAFDictionaryToAlbumSpecificationDeserializer_1_0_0::deserializedObject()
{
    // Only a missing or null album node gives no map. An album node without "album_specification"
    // still gives one, in which at least "album_type" is set.
    if (!m_albumData || m_albumData->is_null())
        return std::nullopt;
    const Node node = member(m_albumData, "album_specification");
    QVariantMap specification;

    // Inserts nothing for an absent, null or container member, so the key stays missing instead of
    // holding an invalid value.
    const auto copy = [&](const char *memberName, const char *key) {
        if (std::optional<QVariant> value = copyOf(member(node, memberName)))
            specification.insert(QLatin1String(key), std::move(*value));
    };

    // These two must be copied before any size or length, because the scale is worked out from the
    // map entries they leave.
    copy("unit_primary", "unit_primary");
    copy("output_dpi", "dpi");
    double scale = 1.0;
    if (!specification.contains(QStringLiteral("unit_primary"))
        || !specification.contains(QStringLiteral("dpi"))) {
        const QString message = QString::fromLatin1(kMissingUnitMessage);
        FV_LOG(message);
        FV_REPORT(QStringLiteral("error"), message);
    } else {
        const QVariant unit = specification.value(QStringLiteral("unit_primary"));
        const bool isText = unit.typeId() == QMetaType::QString;
        // The factor is rounded to single precision, about 0.3937, so 30.48 cm becomes about 12
        // inches. A unit other than "cm" and "px", or one that is not text, keeps the scale of 1.
        if (isText && unit.toString() == QLatin1String("cm")) {
            scale = double(float(1.0 / 2.54));
        } else if (isText && unit.toString() == QLatin1String("px")) {
            // At 300 dpi the scale is 1/300, and 3000 px become about 10 inches.
            const float resolution =
                float(AlbumSpecification::realOf(specification.value(QStringLiteral("dpi"))));
            // A resolution of 0 gives no scale: the lengths are taken as they are.
            const float inverse = 1.0f / resolution;
            // The test also rejects a negative resolution, a NaN, and one so small that its
            // inverse overflows to infinity; the scale stays 1 for them.
            if (resolution > 0.0f && std::isfinite(inverse))
                scale = double(inverse);
        }
    }

    // The width decides whether the size exists: without it neither key is set, even if a height
    // is given, while a width without a height is stored with a height of 0.
    const auto size = [&](const char *widthMember, const char *heightMember, const char *key) {
        const Node width = member(node, widthMember);
        if (isAbsent(width))
            return;
        const double w = double(float(realOf(width)));
        const double h = double(float(realOf(member(node, heightMember))));
        specification.insert(QLatin1String(key), GeometryText::fromSize(QSizeF(w, h) * scale));
        specification.insert(QStringLiteral("original_") + QLatin1String(key),
                             singlePrecisionSizeText(float(w), float(h)));
    };
    // With centimetres, a gutter of 2.54 is stored as about 1.0, and its "original_" entry holds
    // the unscaled float. That entry is a number, whereas the originals of the sizes are text.
    const auto length = [&](const char *key) {
        const Node value = member(node, key);
        if (isAbsent(value))
            return;
        const float stored = float(realOf(value));
        specification.insert(QLatin1String(key), double(float(double(stored) * scale)));
        specification.insert(QStringLiteral("original_") + QLatin1String(key), double(stored));
    };
    const auto pageCount = [&](const char *key) {
        const Node value = member(node, key);
        // Tests for a missing member only, since null has a meaning here: missing leaves no key,
        // null gives "N/A" and 40 gives the text "40".
        if (!value)
            return;
        // Null stands for no limit.
        specification.insert(QLatin1String(key),
                             value->is_null() ? QStringLiteral("N/A")
                                              : QString::number(AlbumSpecification::integerOf(
                                                  copyOf(value).value_or(QVariant()))));
    };
    // The result is a boolean that is true for the exact text "page" alone; other text and values
    // that are not text give false.
    const auto spreadType = [&](const char *memberName, const char *key) {
        const Node value = member(node, memberName);
        if (isAbsent(value))
            return;
        const std::optional<QString> text = UAFNodeValues::stringValue(value);
        specification.insert(QLatin1String(key), text && *text == QLatin1String("page"));
    };

    size("album_size_width", "album_size_height", "album_size");
    size("output_size_width", "output_size_height", "output_size");
    size("output_size_page_width", "output_size_page_height", "output_size_page");
    size("bleed_width", "bleed_height", "bleed_size");
    size("safe_zone_width", "safe_zone_height", "safe_zone_size");
    length("gutter_width");
    length("safe_zone_gutter");
    length("single_page_inside_bleed_width");
    length("double_page_inside_bleed_width");

    copy("album_company_id", "album_company_id");
    copy("album_style", "style");
    copy("album_type_name", "album_type_name");
    // Unlike the other permissions, which are copied as they are, this one is brought to the text
    // "1" or "0" whatever its type in the file.
    if (const std::optional<QVariant> fill =
            copyOf(member(node, "allow_inside_bleed_fill_adjustment"))) {
        specification.insert(QStringLiteral("allow_inside_bleed_fill_adjustment"),
                             AlbumSpecification::truthOf(*fill) ? QStringLiteral("1")
                                                                : QStringLiteral("0"));
    }
    // These keep both their name and their type, so a boolean stays a boolean and text stays text.
    // Among them is "orientation", which the album reader later uses in preference to the album
    // size.
    for (const char *key : {"allow_custom_spread_design",
                            "allow_background_color_adjustment",
                            "allow_gap_adjustment",
                            "allow_background_frames",
                            "allow_border_adjustment",
                            "base_primary",
                            "color_space",
                            "color_space_subtype",
                            "company_name",
                            "fold_type",
                            "full_bleed_supported",
                            "full_spread_supported",
                            "gutter_present",
                            "info_url",
                            "individual_image_files_required",
                            "individual_image_bleed",
                            "individual_image_trim",
                            "is_custom_specification",
                            "matted_render_mat_id",
                            "matted_display_texture",
                            "matted_display_background_color",
                            "matted_render_background_color",
                            "matted_export_xml",
                            "matted_render_spread_labels",
                            "orientation",
                            "page_export_type",
                            "preferred_spread_output_format",
                            "size_name_width_first",
                            "pages_count_increment",
                            "template_library_name",
                            "user_dv_hint",
                            "user_export_hint",
                            "user_new_project_hint",
                            "custom_preset_name",
                            "custom_preset_full_name",
                            "pages_middle_bend",
                            "spread_display_type",
                            "unit_secondary",
                            "url",
                            "code",
                            "profile"})
        copy(key, key);
    copy("design_ruleset_name", "name");
    copy("design_ruleset_contents", "contents");
    // Kept under "stored_" keys because "first_spread_type" and "last_spread_type" are filled from
    // the album node further down.
    spreadType("first_spread_type", "stored_first_spread_type");
    spreadType("last_spread_type", "stored_last_spread_type");
    pageCount("max_pages_count");
    pageCount("min_pages_count");
    // These limits are not scaled and get no "original_" entry. They are stored as text with six
    // decimals: 36 gives "36.000000", and a missing height beside a width gives "0.000000".
    if (const Node width = member(node, "max_output_size_width"); !isAbsent(width)) {
        specification.insert(QStringLiteral("max_output_size_width"),
                             QString::asprintf("%f", realOf(width)));
        specification.insert(
            QStringLiteral("max_output_size_height"),
            QString::asprintf("%f", realOf(member(node, "max_output_size_height"))));
    }
    // This key is always set, with empty text when the member is absent. Note the shift in names:
    // "subtype" becomes "album_type" and "subtype2" becomes "album_subtype".
    const std::optional<QVariant> subtype = copyOf(member(node, "subtype"));
    specification.insert(QStringLiteral("album_type"),
                         subtype ? *subtype : QVariant(QStringLiteral("")));
    copy("subtype2", "album_subtype");

    // Not from the specification: the album node's single-page flags.
    if (std::optional<QVariant> first = copyOf(member(m_albumData, "first_single_page")))
        specification.insert(QStringLiteral("first_spread_type"), std::move(*first));
    // Without the flag the key stays out of the map; the stored type read above is not used in its
    // place.
    if (std::optional<QVariant> last = copyOf(member(m_albumData, "last_single_page")))
        specification.insert(QStringLiteral("last_spread_type"), std::move(*last));
    return specification;
}
