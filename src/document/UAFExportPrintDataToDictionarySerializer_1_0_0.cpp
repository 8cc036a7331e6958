/*
 * Writes the print export settings from the document's export options. A stored print folder is
 * the sign that print settings exist, so other print values without it are not written.
 */
#include "UAFExportPrintDataToDictionarySerializer_1_0_0.h"

#include "ExportFolders.h"
#include "FVProjectDocument.h"
#include "UAFExportValues_p.h"

std::optional<nlohmann::json> UAFExportPrintDataToDictionarySerializer_1_0_0::serializedObject()
{
    if (!m_projectDocument)
        return std::nullopt;
    const std::optional<QVariantMap> options = m_projectDocument->exportOptions();
    if (!options || !options->contains(QString::fromLatin1(ExportFolders::kPrintFolderKey)))
        return std::nullopt;
    using namespace UAFExportValues;
    // The print values lie directly in the options, not in a nested dictionary as the proofing
    // values do.
    const QVariantMap &source = *options;
    // The text defaults "JPG" and "sRGB" apply only when the key is missing; a value held as null
    // is written as null. The flags with a false default give false in both cases.
    nlohmann::json print{
        {"version_state",
         flag(source, QStringLiteral("stored_export_print_version_state"), nullptr)},
        {"export_path", text(source, QString::fromLatin1(ExportFolders::kPrintFolderKey), nullptr)},
        {"file_type", text(source, QStringLiteral("stored_export_print_file_type"), "JPG")},
        {"color_profile", text(source, QStringLiteral("stored_export_color_profile"), "sRGB")},
        {"inside_bleed_fill_state",
         flag(source, QStringLiteral("stored_inside_bleed_fill_state"), false)},
        {"export_as_single_page",
         flag(source, QStringLiteral("stored_export_print_images_as_pages"), false)},
    };
    // Written once an export has chosen it; files without it export every spread.
    if (source.contains(QStringLiteral("stored_export_range")))
        print["export_range"] = text(source, QStringLiteral("stored_export_range"), nullptr);
    return print;
}
