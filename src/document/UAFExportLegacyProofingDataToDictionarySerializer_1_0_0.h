/*
 * Declares the serializer for the older proofing settings, which takes its values from a project
 * document handed to it at construction.
 */
#pragma once
#include "UAFSerializer.h"

class FVProjectDocument;
class UAFSerializerContext;

/// Writes "legacy_proofing"; nothing without stored older proofing values.
class UAFExportLegacyProofingDataToDictionarySerializer_1_0_0 final : public UAFSerializer
{
public:
    // Both pointers are kept as given, so the context and the document must outlive this object.
    UAFExportLegacyProofingDataToDictionarySerializer_1_0_0(UAFSerializerContext &context,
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
