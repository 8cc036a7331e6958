#pragma once
#include "UAFDeserializer.h"

#include <nlohmann/json_fwd.hpp>

#include <memory>

class UAFDeserializerContext;
class UIProjectWindowSettings;

/// Reads "ui_parameters" into new window settings; no node, or values of other types, give
/// the settings' initial values.
class UAFDictionaryToUISettingsDeserializer_1_0_0 final
    : public UAFDeserializerOf<std::unique_ptr<UIProjectWindowSettings>>
{
public:
    UAFDictionaryToUISettingsDeserializer_1_0_0(UAFDeserializerContext &context,
                                                const nlohmann::json *uiSettings)
        : m_context(&context)
        , m_uiSettingsData(uiSettings)
    {
    }
    std::unique_ptr<UIProjectWindowSettings> deserializedObject() override;

private:
    UAFDeserializerContext *m_context; // not owned
    const nlohmann::json *m_uiSettingsData;
};
