#include "UAFCategoriesToDictionarySerializer_1_0_0.h"

#include "UAFNodeValues_p.h"

#include <images/CategoriesManager.h>

std::optional<nlohmann::json> UAFCategoriesToDictionarySerializer_1_0_0::serializedObject()
{
    if (!m_categoriesManager)
        return std::nullopt;
    QStringList names = m_categoriesManager->arrayCategories();
    // The reading program adds its own, in its own language.
    names.removeAll(CategoriesManager::allCategoryText());
    nlohmann::json array = nlohmann::json::array();
    for (const QString &name : std::as_const(names))
        array.push_back(UAFNodeValues::text(name));
    return array;
}
