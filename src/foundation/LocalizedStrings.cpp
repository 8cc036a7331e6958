#include "LocalizedStrings.h"

#include <platform/Log.h>
#include <platform/ResourceLocator.h>

#include <QFile>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QMutexLocker>

namespace {
QMutex s_mutex;
QHash<QString, QString> s_table;
bool s_loaded = false;

void loadLocked()
{
    s_table.clear();
    s_loaded = true;
    const QString path =
        ResourceLocator::pathForResource(QStringLiteral("Localizable"), QStringLiteral("json"));
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly)) {
        FV_LOG(QStringLiteral("string table not found in %1")
                   .arg(ResourceLocator::resourceDirectory()));
        return;
    }
    const QJsonObject object = QJsonDocument::fromJson(file.readAll()).object();
    for (auto it = object.begin(); it != object.end(); ++it)
        s_table.insert(it.key(), it.value().toString());
}
} // namespace

namespace LocalizedStrings {

QString text(const QString &key)
{
    QMutexLocker lock(&s_mutex);
    if (!s_loaded)
        loadLocked();
    return s_table.value(key, key);
}

void load()
{
    QMutexLocker lock(&s_mutex);
    if (!s_loaded)
        loadLocked();
}

void reload()
{
    QMutexLocker lock(&s_mutex);
    loadLocked();
}

} // namespace LocalizedStrings
