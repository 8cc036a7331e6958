#pragma once
#include "UAFSerializer.h"

class FVProjectDocument;
class UAFSerializerContext;

/// Writes "export_print"; nothing without a stored print folder (a folder held as null counts).
class UAFExportPrintDataToDictionarySerializer_1_0_0 final : public UAFSerializer
{
public:
    UAFExportPrintDataToDictionarySerializer_1_0_0(UAFSerializerContext &context,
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
