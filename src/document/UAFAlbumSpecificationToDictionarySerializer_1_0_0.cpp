/*
 * Turns the album's specification options, a map of variants, into one flat JSON object. Lengths
 * come from an "original_" key where there is one and are otherwise computed from the plain key
 * with a factor for the primary unit. Other values are mostly copied or reduced to a flag, with
 * null for what the specification lacks. Several members are constants that do not depend on the
 * specification at all.
 */
#include "UAFAlbumSpecificationToDictionarySerializer_1_0_0.h"

#include "UAFNodeValues_p.h"

#include <album/AlbumManager.h>
#include <album/AlbumProductDefinition.h>
#include <foundation/FVJSON.h>
#include <nlohmann/json.hpp>
#include <foundation/Utilities.h>

namespace {

// As a float this is about 2.53999996 once widened to double, so a change of type would slightly
// change each scaled length before it is rounded.
constexpr float kCentimetersPerInch = 2.54f;

QSizeF scaleSize(const QSizeF &size, double factor)
{
    return QSizeF(size.width() * factor, size.height() * factor);
}

/// The specification's value of the key; std::nullopt when absent or the catalogue's null.
std::optional<QVariant> heldValue(const QVariantMap &specification, const char *key)
{
    // Only an absent key or an invalid variant counts as not held. An empty text, 0 and false are
    // values and are passed on.
    const auto found = specification.constFind(QLatin1String(key));
    if (found == specification.constEnd() || !found->isValid())
        return std::nullopt;
    return *found;
}

bool holds(const QVariantMap &specification, const char *key)
{
    return heldValue(specification, key).has_value();
}

nlohmann::json copyOf(const QVariantMap &specification, const char *key)
{
    const std::optional<QVariant> value = heldValue(specification, key);
    if (!value)
        return nullptr;
    // A value without a JSON form is written as its text instead of being dropped.
    std::optional<nlohmann::json> node = FVJSON::jsonFromVariant(*value);
    return node ? std::move(*node) : nlohmann::json(value->toString().toStdString());
}

nlohmann::json flagOf(const QVariantMap &specification, const char *key)
{
    const std::optional<QVariant> value = heldValue(specification, key);
    // Null keeps "not stated" apart from a stated false.
    return value ? nlohmann::json(AlbumSpecification::truthOf(*value)) : nlohmann::json(nullptr);
}

/// A page limit; the text "N/A" (no limit) as null, so that it does not come back as 0.
nlohmann::json pageCountOf(const QVariantMap &specification, const char *key)
{
    const std::optional<QVariant> value = heldValue(specification, key);
    // There are three outcomes: an absent limit gives 0, the text "N/A" in upper or lower case
    // gives null, and anything else gives its whole number.
    if (!value)
        return std::int64_t(0);
    if (value->typeId() == QMetaType::QString
        && value->toString().toUpper() == QLatin1String("N/A"))
        return nullptr;
    return std::int64_t(AlbumSpecification::integerOf(*value));
}

nlohmann::json number(double value)
{
    return UAFNodeValues::floatNumber(value);
}

} // namespace

QSizeF UAFAlbumSpecificationToDictionarySerializer_1_0_0::sizeParameterByOriginalKey(
    const QString &originalKey, const QString &key, double scaleFactor) const
{
    const QVariantMap &specification = m_albumManager->specificationsOptions();
    // The factor applies to the plain key only; an original value is already in the primary unit.
    // With "cm", a plain 10 x 8 becomes about 25.4 x 20.32 before rounding, while an original 25 x
    // 20 is used as it stands. The presence of the original key decides, not its value.
    const QSizeF size =
        specification.contains(originalKey)
            ? AlbumSpecification::sizeOf(specification.value(originalKey))
            : scaleSize(AlbumSpecification::sizeOf(specification.value(key)), scaleFactor);
    return QSizeF(Utilities::roundUnitsValue(size.width()),
                  Utilities::roundUnitsValue(size.height()));
}

double UAFAlbumSpecificationToDictionarySerializer_1_0_0::floatParameterByOriginalKey(
    const QString &originalKey, const QString &key, double scaleFactor) const
{
    const QVariantMap &specification = m_albumManager->specificationsOptions();
    // The same choice as for sizes: the original value unscaled, or the plain one times the
    // factor, rounded last.
    const double value = specification.contains(originalKey)
                             ? AlbumSpecification::realOf(specification.value(originalKey))
                             : AlbumSpecification::realOf(specification.value(key)) * scaleFactor;
    return Utilities::roundUnitsValue(value);
}

std::optional<nlohmann::json> UAFAlbumSpecificationToDictionarySerializer_1_0_0::serializedObject()
{
    if (!m_albumManager)
        return std::nullopt;
    const QVariantMap &specification = m_albumManager->specificationsOptions();

    const QString unit = specification.value(QStringLiteral("unit_primary")).toString();
    // The factor that turns a plain length into the primary unit: 2.54 for "cm", the resolution
    // for "px", so that 10 at 300 dpi becomes 3000, and 1 for any other unit or none.
    double scale = 1.0;
    if (unit == QLatin1String("cm"))
        scale = double(kCentimetersPerInch);
    else if (unit == QLatin1String("px"))
        scale =
            double(float(AlbumSpecification::realOf(specification.value(QStringLiteral("dpi")))));

    // The order of the assignments below does not show in the result, because nlohmann::json keeps
    // members sorted by key.
    nlohmann::json node = nlohmann::json::object();
    // Writes one size as two members. It does not check that the key is there, so a size that may
    // be missing needs a check by the caller, as output_size_page has below.
    const auto size = [&](const char *widthMember, const char *heightMember, const char *key) {
        const QString plain = QLatin1String(key);
        const QSizeF value =
            sizeParameterByOriginalKey(QStringLiteral("original_") + plain, plain, scale);
        node[widthMember] = number(value.width());
        node[heightMember] = number(value.height());
    };
    const auto length = [&](const char *key) {
        const QString plain = QLatin1String(key);
        return number(
            floatParameterByOriginalKey(QStringLiteral("original_") + plain, plain, scale));
    };
    const auto lengthOrZero = [&](const char *member, const char *key) {
        // The plain key decides: without it 0 is written, even if an original value exists.
        node[member] = holds(specification, key) ? length(key) : nlohmann::json(0);
    };
    const auto copy = [&](const char *member, const char *key) {
        node[member] = copyOf(specification, key);
    };
    // Member and key share one name here, whereas copy takes both because some members are
    // renamed.
    const auto flag = [&](const char *member) { node[member] = flagOf(specification, member); };
    const auto spreadType = [&](const char *member, const char *key) {
        const std::optional<QVariant> value = heldValue(specification, key);
        // An absent value gives "spread", just as a false one does; this member is never null.
        node[member] = value && AlbumSpecification::truthOf(*value) ? "page" : "spread";
    };
    // These limits are rounded but not scaled and have no original key. An absent one gives 0.
    const auto maxOutput = [&](const char *member) {
        const std::optional<QVariant> value = heldValue(specification, member);
        node[member] =
            number(Utilities::roundUnitsValue(value ? AlbumSpecification::realOf(*value) : 0.0));
    };

    copy("album_company_id", "album_company_id");
    size("album_size_width", "album_size_height", "album_size");
    copy("album_style", "style");
    copy("album_type_name", "album_type_name");
    if (const std::optional<QVariant> fill =
            heldValue(specification, "allow_inside_bleed_fill_adjustment")) {
        // Only the text "1" gives true. A number 1 or a boolean true gives false, so this member
        // cannot simply go through flag.
        node["allow_inside_bleed_fill_adjustment"] =
            fill->typeId() == QMetaType::QString && fill->toString() == QLatin1String("1");
    } else {
        node["allow_inside_bleed_fill_adjustment"] = nullptr;
    }
    flag("allow_custom_spread_design");
    // A constant, unlike the flags around it: the specification is not asked.
    node["allow_text_frames"] = true;
    flag("allow_background_color_adjustment");
    flag("allow_gap_adjustment");
    flag("allow_background_frames");
    flag("allow_border_adjustment");
    copy("base_primary", "base_primary");
    size("bleed_width", "bleed_height", "bleed_size");
    copy("color_space", "color_space");
    copy("color_space_subtype", "color_space_subtype");
    copy("company_name", "company_name");
    // The ruleset's name and contents stand in the specification under the short keys "name" and
    // "contents".
    copy("design_ruleset_name", "name");
    copy("design_ruleset_contents", "contents");
    lengthOrZero("double_page_inside_bleed_width", "double_page_inside_bleed_width");
    spreadType("first_spread_type", "stored_first_spread_type");
    node["file_naming_scheme"] = "";
    copy("fold_type", "fold_type");
    copy("full_bleed_supported", "full_bleed_supported");
    copy("full_spread_supported", "full_spread_supported");
    copy("gutter_present", "gutter_present");
    // A missing gutter width is null, not 0 as for the inside bleeds, so it can be told from a
    // gutter of zero width.
    node["gutter_width"] =
        holds(specification, "gutter_width") ? length("gutter_width") : nlohmann::json(nullptr);
    copy("info_url", "info_url");
    flag("individual_image_files_required");
    copy("individual_image_bleed", "individual_image_bleed");
    copy("individual_image_trim", "individual_image_trim");
    copy("is_custom_specification", "is_custom_specification");
    spreadType("last_spread_type", "stored_last_spread_type");
    node["max_pages_count"] = pageCountOf(specification, "max_pages_count");
    // Despite its name this member is written as true, false or null, not as an identifier.
    flag("matted_render_mat_id");
    copy("matted_display_texture", "matted_display_texture");
    copy("matted_display_background_color", "matted_display_background_color");
    copy("matted_render_background_color", "matted_render_background_color");
    flag("matted_export_xml");
    copy("matted_render_spread_labels", "matted_render_spread_labels");
    node["min_pages_count"] = pageCountOf(specification, "min_pages_count");
    maxOutput("max_output_size_width");
    maxOutput("max_output_size_height");
    copy("orientation", "orientation");
    // Written as a whole number, while the factor for "px" above uses the real value of the same
    // key.
    const std::optional<QVariant> dpi = heldValue(specification, "dpi");
    node["output_dpi"] = dpi ? nlohmann::json(std::int64_t(AlbumSpecification::integerOf(*dpi)))
                             : nlohmann::json(nullptr);
    size("output_size_width", "output_size_height", "output_size");
    // Without this check an absent page size would be written as numbers; null says that there is
    // none.
    if (holds(specification, "output_size_page")) {
        size("output_size_page_width", "output_size_page_height", "output_size_page");
    } else {
        node["output_size_page_width"] = nullptr;
        node["output_size_page_height"] = nullptr;
    }
    copy("page_export_type", "page_export_type");
    copy("preferred_spread_output_format", "preferred_spread_output_format");
    lengthOrZero("safe_zone_gutter", "safe_zone_gutter");
    size("safe_zone_width", "safe_zone_height", "safe_zone_size");
    node["sharpening_preset"] = "";
    lengthOrZero("single_page_inside_bleed_width", "single_page_inside_bleed_width");
    copy("size_name_width_first", "size_name_width_first");
    const std::optional<QVariant> increment = heldValue(specification, "pages_count_increment");
    // The increment is at least 1: an absent one, 0 and -2 all give 1, while 4 stays 4.
    node["pages_count_increment"] = std::int64_t(
        std::max<qint64>(1, increment ? AlbumSpecification::integerOf(*increment) : 1));
    node["spread_file_size_hard_limit"] = nullptr;
    node["spread_file_size_soft_limit"] = nullptr;
    copy("template_library_name", "template_library_name");
    // The names shift here: the specification's album_type becomes "subtype" and its album_subtype
    // becomes "subtype2".
    copy("subtype", "album_type");
    copy("subtype2", "album_subtype");
    copy("unit_primary", "unit_primary");
    node["upload_package_type"] = "";
    node["upload_package_file_name_format"] = "";
    copy("user_dv_hint", "user_dv_hint");
    copy("user_export_hint", "user_export_hint");
    copy("user_new_project_hint", "user_new_project_hint");
    copy("custom_preset_name", "custom_preset_name");
    copy("custom_preset_full_name", "custom_preset_full_name");
    // These keys are written as null so that they are present in each node.
    for (const char *constant : {"design_ruleset_id", "file_naming_scheme_id",
                                 "file_naming_scheme_contents", "file_naming_scheme_type"})
        node[constant] = nullptr;
    copy("pages_middle_bend", "pages_middle_bend");
    copy("spread_display_type", "spread_display_type");
    copy("unit_secondary", "unit_secondary");
    copy("url", "url");
    node["use_inside_bleed_fill"] = nullptr;
    copy("code", "code");
    copy("profile", "profile");
    return node;
}
