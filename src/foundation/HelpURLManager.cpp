/*
 * Loads a JSON object of anchors and addresses into a hash once, in the constructor, and answers
 * lookups from that hash. Entries that fail are left out without a report, so a caller sees only
 * an empty QUrl.
 */
#include "HelpURLManager.h"

#include "FVJSON.h"

#include <platform/ResourceLocator.h>

#include <QFile>

#include <nlohmann/json.hpp>

HelpURLManager &HelpURLManager::sharedHelpUrlManager()
{
    static HelpURLManager manager(ResourceLocator::resourceDirectory()
                                  + QStringLiteral("/solution_urls.json"));
    return manager;
}

HelpURLManager::HelpURLManager(const QString &jsonFilePath)
{
    QFile file(jsonFilePath);
    if (!file.open(QIODevice::ReadOnly))
        return;
    const std::optional<nlohmann::json> table = FVJSON::jsonObjectFromData(file.readAll());
    if (!table || !table->is_object())
        return;
    for (const auto &item : table->items()) {
        if (!item.value().is_string())
            continue;
        // Strict mode rejects a malformed address, where the default tolerant mode would try to
        // repair it.
        const QUrl url(QString::fromStdString(item.value().get<std::string>()), QUrl::StrictMode);
        if (url.isValid() && !url.isEmpty())
            m_urls.insert(QString::fromStdString(item.key()), url);
    }
}

QUrl HelpURLManager::objectForKeyedSubscript(const QString &anchor) const
{
    return m_urls.value(anchor);
}
