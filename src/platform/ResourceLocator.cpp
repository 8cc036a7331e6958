/*
 * Looks up shipped files in a folder chosen anew on each call: the override first, then the
 * environment variable, then a path relative to the executable.
 */
#include "ResourceLocator.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>

namespace {
// Guards s_override; it is not recursive, so code holding it must not call resourceDirectory().
QMutex s_resourceMutex;
QString s_override;

QString defaultDirectory()
{
    const QString fromEnvironment = qEnvironmentVariable("FOLVARA_RESOURCES");
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;
    // applicationDirPath() needs an application object; before one exists, the resolved link loses
    // its last part, so /opt/x/bin/app gives /opt/x/bin.
    const QString appDir = QCoreApplication::instance()
                               ? QCoreApplication::applicationDirPath()
                               : QFileInfo(QStringLiteral("/proc/self/exe"))
                                     .canonicalFilePath()
                                     .section(QLatin1Char('/'), 0, -2);
    return QDir(appDir).absoluteFilePath(QStringLiteral("../share/folvara"));
}
} // namespace

namespace ResourceLocator {

QString resourceDirectory()
{
    QMutexLocker lock(&s_resourceMutex);
    // Cleaning folds the "..": /opt/x/bin/../share/folvara becomes /opt/x/share/folvara.
    return QDir::cleanPath(s_override.isEmpty() ? defaultDirectory() : s_override);
}

QString pathForResource(const QString &name, const QString &type)
{
    if (name.isEmpty() || name.contains(QLatin1String("..")))
        return {};
    const QString file = type.isEmpty() ? name : name + QLatin1Char('.') + type;
    const QString path = QDir(resourceDirectory()).absoluteFilePath(file);
    // A folder of that name also gives an empty string.
    return QFileInfo(path).isFile() ? path : QString();
}

void setResourceDirectory(const QString &directory)
{
    QMutexLocker lock(&s_resourceMutex);
    s_override = directory;
}

} // namespace ResourceLocator
