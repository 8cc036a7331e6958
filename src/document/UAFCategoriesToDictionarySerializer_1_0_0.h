#pragma once
#include "UAFSerializer.h"

class CategoriesManager;
class UAFSerializerContext;

/// Writes the category names in the manager's order, without the all-images entry.
class UAFCategoriesToDictionarySerializer_1_0_0 final : public UAFSerializer
{
public:
    UAFCategoriesToDictionarySerializer_1_0_0(UAFSerializerContext &context,
                                              const CategoriesManager *categoriesManager)
        : m_context(&context)
        , m_categoriesManager(categoriesManager)
    {
    }
    std::optional<nlohmann::json> serializedObject() override;

private:
    UAFSerializerContext *m_context;              // not owned
    const CategoriesManager *m_categoriesManager; // not owned
};
