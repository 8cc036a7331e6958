/*
 * Declares the writer that joins the image records and the categories in one node, leaving the
 * content of both to child writers.
 */
#pragma once
#include "UAFSerializer.h"

class CategoriesManager;
class ImagesManager;
class UAFSerializerContext;

/// Writes "resources": {"images": [...], "categories": [...]}; nothing without both managers.
class UAFResourceToDictionarySerializer_1_0_0 final : public UAFSerializer
{
public:
    // Only pointers are kept, so the context and both managers must outlive the writer. Either
    // manager may be null; the context comes by reference and is used unchecked.
    UAFResourceToDictionarySerializer_1_0_0(UAFSerializerContext &context,
                                            const CategoriesManager *categoriesManager,
                                            ImagesManager *imagesManager)
        : m_context(&context)
        , m_categoriesManager(categoriesManager)
        , m_imagesManager(imagesManager)
    {
    }
    std::optional<nlohmann::json> serializedObject() override;
    bool writeTo(UAFJSONWriter &out) override;

private:
    UAFSerializerContext *m_context;              // not owned
    const CategoriesManager *m_categoriesManager; // not owned
    ImagesManager *m_imagesManager;               // not owned
};
