#pragma once
#include "UAFSerializer.h"

class FVProjectDocument;
class UAFSerializerContext;

/// Writes the root object: "project_uuid", "generator", "ui_parameters", "resources",
/// "libraries", "album", "export_options" and "project_editing_total_time".
class UAFProjectToDictionarySerializer_1_0_0 final : public UAFSerializer
{
public:
    UAFProjectToDictionarySerializer_1_0_0(UAFSerializerContext &context,
                                           FVProjectDocument *project)
        : m_context(&context)
        , m_projectDocument(project)
    {
    }
    /// std::nullopt without a document.
    std::optional<nlohmann::json> serializedObject() override;
    bool writeTo(UAFJSONWriter &out) override;

private:
    UAFSerializerContext *m_context;      // not owned
    FVProjectDocument *m_projectDocument; // not owned
};
