#pragma once
#include <QHash>
#include <QString>
#include <QUrl>

/// Maps help anchors of alerts to support pages, from the resource "solution_urls.json" (one
/// JSON object: anchor -> address text). A missing or malformed file leaves the table empty.
class HelpURLManager
{
public:
    /// The one instance; reads the resource on first use. Thread-safe; read-only afterwards.
    static HelpURLManager &sharedHelpUrlManager();

    /// A table read from `jsonFilePath` (tests, other brands).
    explicit HelpURLManager(const QString &jsonFilePath);

    /// The page for the anchor; an empty QUrl when the anchor is unknown or its value is no
    /// text (or no valid address).
    QUrl objectForKeyedSubscript(const QString &anchor) const;
    QUrl objectForKeyed(const QString &anchor) const { return objectForKeyedSubscript(anchor); }
    QUrl operator[](const QString &anchor) const { return objectForKeyedSubscript(anchor); }

    qsizetype count() const { return m_urls.size(); }

private:
    QHash<QString, QUrl> m_urls;
};
