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
    if (imageBrowser.empty())
        return std::nullopt;
    return nlohmann::json{{"image_browser", std::move(imageBrowser)}};
}
