/*
 * Starts from default window settings and overwrites what the node supplies, so the result is
 * never null.
 */
#include "UAFDictionaryToUISettingsDeserializer_1_0_0.h"

#include "UAFNodeValues_p.h"
#include "UIProjectWindowSettings.h"

std::unique_ptr<UIProjectWindowSettings>
UAFDictionaryToUISettingsDeserializer_1_0_0::deserializedObject()
{
    using namespace UAFNodeValues;
    auto settings = std::make_unique<UIProjectWindowSettings>();
    const Node imageBrowser = member(m_uiSettingsData, "image_browser");
    if (const std::optional<QString> folder =
            stringValue(member(imageBrowser, "last_used_import_directory"))) {
        settings->imageBrowserSettings().setLastUsedImportDirectory(*folder);
    }
    // The nested lookup passes a missing "spreads_view" on to the inner read, which then falls
    // back to -1, meaning that no active spread was stored.
    settings->setActiveSpreadIndex(
        integerValue(member(member(m_uiSettingsData, "spreads_view"), "active_spread_index"), -1));
    return settings;
}
