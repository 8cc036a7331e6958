/*
 * Resolves the four base folders of the program as clean path strings. Each public function first
 * asks underHome() for a subfolder of the override folder and, when that comes back empty, falls
 * back to the Qt location. No result is cached, so two calls can differ if the environment changes
 * between them.
 */
#include "AppLocations.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

QString underHome(const QString &name)
{
    const QString home = AppLocations::folvaraHome();
    // An empty result is the signal to use the system location; without this check the name would
    // be joined to the current directory.
    if (home.isEmpty())
        return {};
    // A relative override becomes absolute against the current directory, and doubled slashes go:
    // "/tmp/t/" with "data" gives "/tmp/t//data", then "/tmp/t/data".
    return QDir::cleanPath(QFileInfo(home).absoluteFilePath() + QLatin1Char('/') + name);
}

// Without an application name Qt would hand out the shared folders themselves.
QString applicationFolder(QStandardPaths::StandardLocation appLocation,
                          QStandardPaths::StandardLocation genericLocation)
{
    if (!QCoreApplication::applicationName().isEmpty()) {
        const QString path = QStandardPaths::writableLocation(appLocation);
        if (!path.isEmpty())
            return QDir::cleanPath(path);
    }
    return QDir::cleanPath(QStandardPaths::writableLocation(genericLocation)
                           + QStringLiteral("/Folvara"));
}

} // namespace

namespace AppLocations {

QString folvaraHome()
{
    // A variable set to an empty string counts as unset.
    return qEnvironmentVariable("FOLVARA_HOME");
}

QString applicationSupportDirectory()
{
    const QString path = underHome(QStringLiteral("data"));
    return path.isEmpty() ? applicationFolder(QStandardPaths::AppDataLocation,
                                              QStandardPaths::GenericDataLocation)
                          : path;
}

QString settingsDirectory()
{
    const QString path = underHome(QStringLiteral("config"));
    return path.isEmpty() ? applicationFolder(QStandardPaths::AppConfigLocation,
                                              QStandardPaths::GenericConfigLocation)
                          : path;
}

QString homeDirectory()
{
    const QString path = underHome(QStringLiteral("home"));
    return path.isEmpty() ? QDir::cleanPath(QDir::homePath()) : path;
}

QString temporaryDirectory()
{
    const QString path = underHome(QStringLiteral("tmp"));
    return path.isEmpty() ? QDir::cleanPath(QDir::tempPath()) : path;
}

} // namespace AppLocations
