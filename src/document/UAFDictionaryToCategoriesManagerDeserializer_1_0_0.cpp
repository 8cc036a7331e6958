/*
 * Fills the document's category list from the "categories" array and hands the same manager back.
 * A missing or non-array member still leaves the all-images entry added.
 */
#include "UAFDictionaryToCategoriesManagerDeserializer_1_0_0.h"

#include "UAFNodeValues_p.h"

#include <images/CategoriesManager.h>

CategoriesManager *UAFDictionaryToCategoriesManagerDeserializer_1_0_0::deserializedObject()
{
    using namespace UAFNodeValues;
    if (!m_categoriesManager || !isObject(m_resourcesData))
        return nullptr;
    m_categoriesManager->addCategoryWithName(CategoriesManager::allCategoryText());
    const Node categories = member(m_resourcesData, "categories");
    if (categories && categories->is_array()) {
        for (const nlohmann::json &name : *categories) {
            // An entry that is no text is passed over, and the names after it are still read.
            if (const std::optional<QString> text = stringValue(&name))
                m_categoriesManager->addCategoryWithName(*text);
        }
    }
    return m_categoriesManager;
}
