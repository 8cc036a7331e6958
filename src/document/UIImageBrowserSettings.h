#pragma once
#include <QString>

/// The image browser's share of the per-project window settings.
class UIImageBrowserSettings
{
public:
    /// The folder of the last import into the project; empty when there was none.
    QString lastUsedImportDirectory() const { return m_lastUsedImportDirectory; }
    void setLastUsedImportDirectory(const QString &path) { m_lastUsedImportDirectory = path; }

    friend bool operator==(const UIImageBrowserSettings &,
                           const UIImageBrowserSettings &) = default;

private:
    QString m_lastUsedImportDirectory;
};
