#pragma once
#include "UAFDeserializer.h"

#include <nlohmann/json_fwd.hpp>

class CategoriesManager;
class UAFDeserializerContext;

/// Adds the categories of "resources" to the document's manager, after the all-images entry
/// of the running language; the manager skips empty and repeated names.
class UAFDictionaryToCategoriesManagerDeserializer_1_0_0 final
    : public UAFDeserializerOf<CategoriesManager *>
{
public:
    UAFDictionaryToCategoriesManagerDeserializer_1_0_0(UAFDeserializerContext &context,
                                                       CategoriesManager *categoriesManager,
                                                       const nlohmann::json *uafResourcesData)
        : m_context(&context)
        , m_categoriesManager(categoriesManager)
        , m_resourcesData(uafResourcesData)
    {
    }
    /// The filled manager; null (and nothing changed) without a manager or a resources object.
    CategoriesManager *deserializedObject() override;

private:
    UAFDeserializerContext *m_context;      // not owned
    CategoriesManager *m_categoriesManager; // not owned
    const nlohmann::json *m_resourcesData;
};
