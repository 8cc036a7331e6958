/*
 * Gathers the three export sections from their own serializers and adds the album's export count.
 * Each section decides for itself whether it has anything to write.
 */
#include "UAFExportDataToDictionarySerializer_1_0_0.h"

#include "FVProjectDocument.h"
#include "UAFNodeValues_p.h"
#include "UAFSerializerContext.h"
#include "UAFSerializerFactory.h"

#include <album/AlbumManager.h>

std::optional<nlohmann::json> UAFExportDataToDictionarySerializer_1_0_0::serializedObject()
{
    if (!m_projectDocument)
        return std::nullopt;
    using UAFNodeValues::childNodeOrNull;
    const UAFSerializerFactory *factory = m_context->factory();
    nlohmann::json print =
        childNodeOrNull(factory->exportPrintProofingSerializer(*m_context, m_projectDocument));
    nlohmann::json cloud =
        childNodeOrNull(factory->exportCloudProofingSerializer(*m_context, m_projectDocument));
    nlohmann::json legacy =
        childNodeOrNull(factory->exportLegacyProofingSerializer(*m_context, m_projectDocument));
    const AlbumManager *album = m_projectDocument->albumManager();
    // Without an album the count is 0, so the sections alone decide whether a node is written.
    const qint64 count = album ? album->exportAlbumCounter() : 0;
    // The count alone keeps the node: it would be lost otherwise.
    if (print.is_null() && cloud.is_null() && legacy.is_null() && count == 0)
        return std::nullopt;
    // Sections without data are written as explicit nulls. With three exports counted and no
    // stored settings, the node holds three nulls and "export_count" 3.
    return nlohmann::json{{"export_print", std::move(print)},
                          {"cloud_proofing", std::move(cloud)},
                          {"legacy_proofing", std::move(legacy)},
                          {"export_count", std::int64_t(count)}};
}
