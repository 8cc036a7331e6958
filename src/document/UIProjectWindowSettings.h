#pragma once
#include "UIImageBrowserSettings.h"

#include <QtGlobal>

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

    /// The spread the window showed active when the project was last saved; -1 for none. The
    /// window opens there again.
    qint64 activeSpreadIndex() const { return m_activeSpreadIndex; }
    void setActiveSpreadIndex(qint64 index) { m_activeSpreadIndex = index < 0 ? -1 : index; }

private:
    UIImageBrowserSettings m_imageBrowserSettings;
    qint64 m_activeSpreadIndex = -1;
};
