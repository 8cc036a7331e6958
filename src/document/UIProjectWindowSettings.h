#pragma once
#include "UIImageBrowserSettings.h"

/// The part of the project window's state that travels with the project file.
class UIProjectWindowSettings
{
public:
    UIImageBrowserSettings &imageBrowserSettings() { return m_imageBrowserSettings; }
    const UIImageBrowserSettings &imageBrowserSettings() const { return m_imageBrowserSettings; }
    void setImageBrowserSettings(const UIImageBrowserSettings &settings)
    {
        m_imageBrowserSettings = settings;
    }

private:
    UIImageBrowserSettings m_imageBrowserSettings;
};
