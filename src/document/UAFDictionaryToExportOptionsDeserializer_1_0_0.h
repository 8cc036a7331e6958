#pragma once
#include "UAFDeserializer.h"

#include <QVariantMap>

#include <nlohmann/json_fwd.hpp>

#include <optional>

class UAFDeserializerContext;

/// Reads "export_options" back into the document's export options dictionary. Nulls of the
/// file stay null values under their keys. "export_count" is the root reader's.
class UAFDictionaryToExportOptionsDeserializer_1_0_0 final
    : public UAFDeserializerOf<std::optional<QVariantMap>>
{
public:
    UAFDictionaryToExportOptionsDeserializer_1_0_0(UAFDeserializerContext &context,
                                                   const nlohmann::json *uafExportOptionsData)
        : m_context(&context)
        , m_exportOptionsData(uafExportOptionsData)
    {
    }
    /// std::nullopt for an absent or null node.
    std::optional<QVariantMap> deserializedObject() override;

private:
    UAFDeserializerContext *m_context; // not owned
    const nlohmann::json *m_exportOptionsData;
};
