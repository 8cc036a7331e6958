#include "NibLoader.h"

#include <platform/CrashReportClient.h>
#include <platform/Log.h>

#include <QHash>
#include <QMutex>
#include <QSet>

namespace {

struct NibRegistry
{
    QMutex mutex;
    QHash<QString, NibLoader::NibBuilder> builders;
};

NibRegistry &nibRegistry()
{
    static NibRegistry instance;
    return instance;
}

} // namespace

void NibLoader::registerNib(const QString &nibName, NibBuilder builder)
{
    NibRegistry &r = nibRegistry();
    const QMutexLocker locker(&r.mutex);
    r.builders.insert(nibName, std::move(builder));
}

void NibLoader::unregisterNib(const QString &nibName)
{
    NibRegistry &r = nibRegistry();
    const QMutexLocker locker(&r.mutex);
    r.builders.remove(nibName);
}

QObject *NibLoader::loadNibWithName(const QString &nibName, const QMetaObject &objectClass)
{
    NibBuilder builder;
    {
        NibRegistry &r = nibRegistry();
        const QMutexLocker locker(&r.mutex);
        builder = r.builders.value(nibName);
    }
    if (!builder) {
        const QString message = QStringLiteral("Warning! Could not load %1 xib file.").arg(nibName);
        const int line = __LINE__;
        Log::write(Q_FUNC_INFO, line, message);
        CrashReportClient::shared().report(QStringLiteral("info"), Q_FUNC_INFO, __FILE__, line,
                                           Log::formatLine(Q_FUNC_INFO, line, message));
        return nullptr;
    }
    const QList<QObject *> topLevelObjects = builder();
    QObject *found = nullptr;
    for (QObject *object : topLevelObjects) {
        if (object && object->metaObject()->inherits(&objectClass)) {
            found = object;
            break;
        }
    }
    QSet<QObject *> deleted;
    for (QObject *object : topLevelObjects) {
        if (!object || object == found || object->parent() || deleted.contains(object))
            continue;
        bool holdsFound = false;
        for (QObject *parent = found ? found->parent() : nullptr; parent; parent = parent->parent())
            holdsFound = holdsFound || parent == object;
        if (!holdsFound) {
            deleted.insert(object);
            delete object;
        }
    }
    return found;
}

QObject *NibLoader::loadNibForClass(const QMetaObject &objectClass)
{
    return loadNibWithName(QString::fromLatin1(objectClass.className()), objectClass);
}
