#pragma once
#include "UAFDeserializer.h"

#include <nlohmann/json_fwd.hpp>

class FVProjectDocument;
class UAFDeserializerContext;

/// Reads the root object into the target document, rebuilding its managers in a fixed order:
/// libraries, categories, images, album, identifier, editing time, page orientation, export
/// options and export count, window settings.
class UAFDictionaryToProjectDeserializer_1_0_0 final : public UAFDeserializerOf<FVProjectDocument *>
{
public:
    UAFDictionaryToProjectDeserializer_1_0_0(UAFDeserializerContext &context,
                                             FVProjectDocument *projectDocument,
                                             const nlohmann::json *uafProjectData)
        : m_context(&context)
        , m_projectDocument(projectDocument)
        , m_projectData(uafProjectData)
    {
    }
    /// The filled document; null (and nothing changed) without a document or a root object.
    FVProjectDocument *deserializedObject() override;

private:
    UAFDeserializerContext *m_context;    // not owned
    FVProjectDocument *m_projectDocument; // not owned
    const nlohmann::json *m_projectData;
};
