#pragma once
#include "UAFSerializer.h"

class FVProjectDocument;
class UAFSerializerContext;

/// Writes "export_options": the print, cloud-proofing and older proofing settings and the album's export count. Gives nothing only when all three are absent and the count is 0.
class UAFExportDataToDictionarySerializer_1_0_0 final : public UAFSerializer
{
public:
    UAFExportDataToDictionarySerializer_1_0_0(UAFSerializerContext &context,
                                              FVProjectDocument *projectDocument)
        : m_context(&context)
        , m_projectDocument(projectDocument)
    {
    }
    std::optional<nlohmann::json> serializedObject() override;

private:
    UAFSerializerContext *m_context;      // not owned
    FVProjectDocument *m_projectDocument; // not owned
};
