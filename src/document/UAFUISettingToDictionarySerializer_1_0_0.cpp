/*
 * Collects the window settings worth storing, the last import folder and the active spread, and
 * gives std::nullopt when neither is set.
 */
#include "UAFUISettingToDictionarySerializer_1_0_0.h"

#include "UAFNodeValues_p.h"
#include "UIProjectWindowSettings.h"

std::optional<nlohmann::json> UAFUISettingToDictionarySerializer_1_0_0::serializedObject()
{
    if (!m_uiProjectSettings)
        return std::nullopt;
    nlohmann::json imageBrowser = nlohmann::json::object();
    const QString folder = m_uiProjectSettings->imageBrowserSettings().lastUsedImportDirectory();
    if (!folder.isEmpty())
        imageBrowser["last_used_import_directory"] = UAFNodeValues::text(folder);
    // Each section is added only if it has content. Index 0 is a real spread and is stored, while
    // -1 means none; index 3 alone gives {"spreads_view": {"active_spread_index": 3}}.
    nlohmann::json node = nlohmann::json::object();
    if (!imageBrowser.empty())
        node["image_browser"] = std::move(imageBrowser);
    // Readers that do not know the key skip it: the file stays valid for every version.
    if (m_uiProjectSettings->activeSpreadIndex() >= 0)
        node["spreads_view"] = {{"active_spread_index", m_uiProjectSettings->activeSpreadIndex()}};
    if (node.empty())
        return std::nullopt;
    return node;
}
