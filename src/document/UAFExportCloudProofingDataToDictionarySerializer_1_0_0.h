#pragma once
#include "UAFSerializer.h"

class FVProjectDocument;
class UAFSerializerContext;

/// Writes "cloud_proofing"; nothing without stored cloud-proofing values (an empty dictionary counts).
class UAFExportCloudProofingDataToDictionarySerializer_1_0_0 final : public UAFSerializer
{
public:
    UAFExportCloudProofingDataToDictionarySerializer_1_0_0(UAFSerializerContext &context,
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
