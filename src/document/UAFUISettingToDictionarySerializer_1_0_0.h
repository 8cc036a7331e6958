#pragma once
#include "UAFSerializer.h"

class UAFSerializerContext;
class UIProjectWindowSettings;

/// Writes the window settings as {"image_browser": {"last_used_import_directory"}}; gives
/// nothing rather than an empty object when there is no folder to store.
class UAFUISettingToDictionarySerializer_1_0_0 final : public UAFSerializer
{
public:
    UAFUISettingToDictionarySerializer_1_0_0(UAFSerializerContext &context,
                                             const UIProjectWindowSettings *uiProjectSettings)
        : m_context(&context)
        , m_uiProjectSettings(uiProjectSettings)
    {
    }
    std::optional<nlohmann::json> serializedObject() override;

private:
    UAFSerializerContext *m_context;                    // not owned
    const UIProjectWindowSettings *m_uiProjectSettings; // not owned
};
