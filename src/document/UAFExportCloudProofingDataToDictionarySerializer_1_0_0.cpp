/*
 * Copies the cloud-proofing values that the document keeps in its export options into a node with
 * fixed keys. Values that are missing or of the wrong type are written as null, so the keys are
 * the same in every node.
 */
#include "UAFExportCloudProofingDataToDictionarySerializer_1_0_0.h"

#include "FVProjectDocument.h"
#include "UAFExportValues_p.h"

std::optional<nlohmann::json>
UAFExportCloudProofingDataToDictionarySerializer_1_0_0::serializedObject()
{
    if (!m_projectDocument)
        return std::nullopt;
    const std::optional<QVariantMap> options = m_projectDocument->exportOptions();
    const QString valuesKey = QStringLiteral("stored_export_web_proofing_values");
    // Presence of the key decides, not its content. A value that is no dictionary is read below as
    // an empty one and still gives a node, with every field null.
    if (!options || !options->contains(valuesKey))
        return std::nullopt;
    using namespace UAFExportValues;
    const QVariantMap source = dictionary(*options, valuesKey);
    return nlohmann::json{
        {"album_name",
         text(source, QStringLiteral("stored_export_web_proofing_album_name"), nullptr)},
        {"album_package_id",
         text(source, QStringLiteral("stored_export_web_proofing_album_package_id"), nullptr)},
        {"album_project_id",
         text(source, QStringLiteral("stored_export_web_proofing_album_project_id"), nullptr)},
        {"sharpen_preset",
         integer(source, QStringLiteral("stored_export_web_proofing_sharpen_preset"))},
        {"version_state",
         flag(source, QStringLiteral("stored_export_web_proofing_version_state"), nullptr)},
    };
}
