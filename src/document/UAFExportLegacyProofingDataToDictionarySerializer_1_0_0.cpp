/*
 * Translates the older proofing settings from the document's export options into a node with fixed
 * keys. The values sit in a dictionary of their own inside the options, and the helpers turn each
 * one into a boolean, text, integer or null.
 */
#include "UAFExportLegacyProofingDataToDictionarySerializer_1_0_0.h"

#include "ExportFolders.h"
#include "FVProjectDocument.h"
#include "UAFExportValues_p.h"
#include "UAFSizeToDictionarySerializer_1_0_0.h"

#include <platform/KeyedArchive.h>

std::optional<nlohmann::json>
UAFExportLegacyProofingDataToDictionarySerializer_1_0_0::serializedObject()
{
    if (!m_projectDocument)
        return std::nullopt;
    const std::optional<QVariantMap> options = m_projectDocument->exportOptions();
    const QString valuesKey = QString::fromLatin1(ExportFolders::kProofingValuesKey);
    // An empty dictionary under this key still gives a node; only a missing key, or no options at
    // all, gives nothing.
    if (!options || !options->contains(valuesKey))
        return std::nullopt;
    using namespace UAFExportValues;
    const QVariantMap source = dictionary(*options, valuesKey);
    const QString sizeKey = QStringLiteral("stored_export_proofing_size");
    // A size that is missing or held as null skips the text parsing and is written as 0 x 0, so
    // "proofing_size" differs from the other fields, which become null.
    const QSizeF size = isHeld(source, sizeKey)
                            ? GeometryText::sizeFromString(source.value(sizeKey).toString())
                            : QSizeF(0, 0);
    // Null as the fallback keeps a flag that was never stored apart from one switched off: a
    // stored 0 gives false, a stored 1 gives true, and no value gives null.
    auto flagOf = [&source](const char *key) {
        return flag(source, QString::fromLatin1(key), nullptr);
    };
    auto textOf = [&source](const char *key) {
        return text(source, QString::fromLatin1(key), nullptr);
    };
    return nlohmann::json{
        {"export_path", textOf(ExportFolders::kProofingFolderKey)},
        {"version_state", flagOf("stored_export_proofing_state")},
        {"file_type", textOf("stored_export_file_type")},
        {"gutter_line_state", flagOf("stored_export_gutter_line_state")},
        {"hide_layout_bleed_state", flagOf("stored_export_hide_layout_bleed_state")},
        {"image_file_names_state", flagOf("stored_export_image_file_names_state")},
        {"image_numbers_state", flagOf("stored_export_image_numbers_state")},
        {"image_numbers_export_type_state",
         integer(source, QStringLiteral("stored_export_image_numbers_export_type_state"))},
        {"proofing_size", *UAFSizeToDictionarySerializer_1_0_0(size).serializedObject()},
        {"spread_numbers_state", flagOf("stored_export_spread_numbers_state")},
        {"watermark_path", textOf("stored_export_watermark_path")},
        {"watermark_state", flagOf("stored_export_watermark_state")},
    };
}
