/*
 * Turns the export options node into one map of stored keys: the print options lie flat in it,
 * while the two proofing groups become nested maps under keys of their own. Each group has its own
 * helper and is read only if it is an object. The helpers differ in how they treat gaps: print
 * copies what is there, nulls included, cloud proofing drops nulls, and legacy proofing writes its
 * full set of keys whatever the file holds.
 */
#include "UAFDictionaryToExportOptionsDeserializer_1_0_0.h"

#include "ExportFolders.h"
#include "UAFDictionaryToSizeDeserializer_1_0_0.h"
#include "UAFNodeValues_p.h"

#include <foundation/FVJSON.h>
#include <platform/KeyedArchive.h>

#include <utility>

namespace {

using UAFNodeValues::member;
using UAFNodeValues::Node;

/// Copies the member `from` of `node` to `to` unchanged (a null as a null value); a missing
/// member copies nothing.
void copyMember(Node node, const char *from, QVariantMap &target, const char *to)
{
    if (const Node value = member(node, from))
        target.insert(QString::fromLatin1(to), FVJSON::variantFromJSON(*value));
}

// `value` must not be a null pointer, since it is dereferenced at once. The type test has to come
// first because get_ref throws for a value that is no string; a number or a null is therefore
// simply not an empty text.
bool isEmptyText(Node value)
{
    return value->is_string() && value->get_ref<const std::string &>().empty();
}

// Takes the map by value and returns it with the print keys added, so entries it already holds
// survive unless a print key replaces them.
QVariantMap printOptions(Node print, QVariantMap options)
{
    copyMember(print, "version_state", options, "stored_export_print_version_state");
    copyMember(print, "export_path", options, ExportFolders::kPrintFolderKey);
    copyMember(print, "file_type", options, "stored_export_print_file_type");
    copyMember(print, "color_profile", options, "stored_export_color_profile");
    copyMember(print, "inside_bleed_fill_state", options, "stored_inside_bleed_fill_state");
    copyMember(print, "export_range", options, "stored_export_range");
    // Here a null turns into false, while the members above keep it as a null value: null gives
    // false, true gives true, and a missing member adds no key.
    if (const Node pages = member(print, "export_as_single_page")) {
        options.insert(QStringLiteral("stored_export_print_images_as_pages"),
                       pages->is_null() ? QVariant(false) : FVJSON::variantFromJSON(*pages));
    }
    return options;
}

// Keeps only members that carry a value, so a key missing from the result means that the file had
// none or a null.
QVariantMap cloudProofingValues(Node cloud)
{
    QVariantMap values;
    const std::pair<const char *, const char *> texts[] = {
        {"album_name", "stored_export_web_proofing_album_name"},
        {"album_package_id", "stored_export_web_proofing_album_package_id"},
        {"album_project_id", "stored_export_web_proofing_album_project_id"},
    };
    // For these texts an empty string counts as no value too: "album_name": "" adds no key.
    for (const auto &[from, to] : texts) {
        const Node value = member(cloud, from);
        if (value && !value->is_null() && !isEmptyText(value))
            copyMember(cloud, from, values, to);
    }
    const std::pair<const char *, const char *> others[] = {
        {"sharpen_preset", "stored_export_web_proofing_sharpen_preset"},
        {"version_state", "stored_export_web_proofing_version_state"},
    };
    // Only a null is dropped here; an empty text would be copied.
    for (const auto &[from, to] : others) {
        const Node value = member(cloud, from);
        if (value && !value->is_null())
            copyMember(cloud, from, values, to);
    }
    return values;
}

// Every key of the table is written: a node with just "file_type" gives that value, ten keys with
// an invalid QVariant, and the size.
QVariantMap legacyProofingValues(Node legacy)
{
    QVariantMap values;
    const std::pair<const char *, const char *> keys[] = {
        {"export_path", ExportFolders::kProofingFolderKey},
        {"version_state", "stored_export_proofing_state"},
        {"file_type", "stored_export_file_type"},
        {"gutter_line_state", "stored_export_gutter_line_state"},
        {"hide_layout_bleed_state", "stored_export_hide_layout_bleed_state"},
        {"image_file_names_state", "stored_export_image_file_names_state"},
        {"image_numbers_state", "stored_export_image_numbers_state"},
        {"image_numbers_export_type_state", "stored_export_image_numbers_export_type_state"},
        {"spread_numbers_state", "stored_export_spread_numbers_state"},
        {"watermark_path", "stored_export_watermark_path"},
        {"watermark_state", "stored_export_watermark_state"},
    };
    for (const auto &[from, to] : keys) {
        const Node value = member(legacy, from);
        values.insert(QString::fromLatin1(to),
                      value ? FVJSON::variantFromJSON(*value) : QVariant());
    }
    // A missing "proofing_size" reads as 0 by 0, so this key is written in any case as well.
    const QSizeF size =
        UAFDictionaryToSizeDeserializer_1_0_0(member(legacy, "proofing_size")).deserializedObject();
    values.insert(QStringLiteral("stored_export_proofing_size"), GeometryText::fromSize(size));
    return values;
}

} // namespace

// An empty object gives an empty map and not std::nullopt, which keeps "no options stored" apart
// from "options stored without content".
std::optional<QVariantMap> UAFDictionaryToExportOptionsDeserializer_1_0_0::deserializedObject()
{
    using UAFNodeValues::isObject;
    if (UAFNodeValues::isAbsent(m_exportOptionsData))
        return std::nullopt;
    QVariantMap options;
    // The map is moved into the parameter and the result assigned back, so `options` is valid
    // again after this statement.
    if (const Node print = member(m_exportOptionsData, "export_print"); isObject(print))
        options = printOptions(print, std::move(options));
    // An empty "cloud_proofing" object still adds its key, with an empty map under it; the same
    // test guards the legacy group, whose map is never empty.
    if (const Node cloud = member(m_exportOptionsData, "cloud_proofing"); isObject(cloud))
        options.insert(QStringLiteral("stored_export_web_proofing_values"),
                       cloudProofingValues(cloud));
    if (const Node legacy = member(m_exportOptionsData, "legacy_proofing"); isObject(legacy))
        options.insert(QString::fromLatin1(ExportFolders::kProofingValuesKey),
                       legacyProofingValues(legacy));
    return options;
}
