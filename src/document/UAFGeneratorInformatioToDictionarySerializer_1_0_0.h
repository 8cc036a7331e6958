#pragma once
#include "UAFSerializer.h"

#include <QString>

class FVProjectDocument;
class UAFSerializerContext;

/// Writes the generator node: the format version, the program and its version, the platform.
/// The later versions' writers only answer their own `uafVersion`.
class UAFGeneratorInformatioToDictionarySerializer_1_0_0 : public UAFSerializer
{
public:
    UAFGeneratorInformatioToDictionarySerializer_1_0_0(UAFSerializerContext &context,
                                                       FVProjectDocument *projectDocument)
        : m_context(&context)
        , m_projectDocument(projectDocument)
    {
    }
    virtual QString uafVersion() const;
    /// std::nullopt without a document.
    std::optional<nlohmann::json> serializedObject() override;

    UAFSerializerContext *context() const { return m_context; }
    FVProjectDocument *projectDocument() const { return m_projectDocument; }

private:
    UAFSerializerContext *m_context;      // not owned
    FVProjectDocument *m_projectDocument; // not owned
};
