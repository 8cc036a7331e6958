/*
 * Loads shared libraries with dlopen() and finds their functions with dlsym(), turning loader
 * failures into readable messages. Both ways of opening, by module name in the program's own
 * folder and by soname through the system search, end in sharedModuleOpen(). The open functions
 * and resolve() report failure by a null result and an optional message, while requiredFunction()
 * ends the program instead. No handle is ever closed here, so resolved addresses stay usable.
 */
#include "SharedModule.h"

#include "Log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <dlfcn.h>

namespace {

// dlerror() keeps one message per thread; it is read right after the failing call.
QString sharedModuleLoaderMessage()
{
    // Reading the message also clears it, so a second read for the same failure would give only
    // the fallback text.
    const char *message = dlerror();
    return message ? QString::fromLocal8Bit(message) : QStringLiteral("unknown reason");
}

void *sharedModuleOpen(const QByteArray &file, const QString &shownName, QString *error)
{
    // Bound at once: a missing symbol fails here with the library's name, not later in a call.
    void *library = dlopen(file.constData(), RTLD_NOW | RTLD_LOCAL);
    if (!library && error)
        *error = QStringLiteral("%1 could not be loaded: %2")
                     .arg(shownName, sharedModuleLoaderMessage());
    return library;
}

} // namespace

namespace SharedModule {

QString moduleFolder()
{
    // The link is followed to the real executable, so starting through a symlink changes nothing:
    // /opt/app/bin/prog gives /opt/app/lib/folvara.
    const QString executable = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    return QDir::cleanPath(QFileInfo(executable).absolutePath()
                           + QStringLiteral("/../lib/folvara"));
}

void *openModule(const QString &name, QString *error)
{
    const QString path = moduleFolder() + QStringLiteral("/lib") + name + QStringLiteral(".so");
    if (!QFileInfo(path).isFile()) {
        if (error)
            *error = QStringLiteral("%1 could not be loaded: there is no such file").arg(path);
        return nullptr;
    }
    // An absolute path: the loader's own search (and LD_LIBRARY_PATH) never picks the file.
    return sharedModuleOpen(QFile::encodeName(path), path, error);
}

void *openSystemLibrary(const char *soname, QString *error)
{
    return sharedModuleOpen(QByteArray(soname), QString::fromUtf8(soname), error);
}

void *resolve(void *library, const char *symbol, QString *error)
{
    if (!library) {
        if (error)
            *error = QStringLiteral("%1 was asked of a library that is not loaded")
                         .arg(QString::fromUtf8(symbol));
        return nullptr;
    }
    // Drops a message left by an earlier failure, so that the one read below belongs to this
    // lookup.
    dlerror();
    void *address = dlsym(library, symbol);
    if (!address && error)
        *error = QStringLiteral("%1 is missing: %2")
                     .arg(QString::fromUtf8(symbol), sharedModuleLoaderMessage());
    return address;
}

void *requiredFunction(const char *soname, const char *symbol)
{
    QString error;
    void *library = openSystemLibrary(soname, &error);
    void *function = library ? resolve(library, symbol, &error) : nullptr;
    if (!function) {
        FV_LOG(error);
        // qFatal() does not return, so callers need no null check.
        qFatal("%s", qPrintable(error));
    }
    return function;
}

void *moduleEntry(const QString &name, const char *symbol, QString *error)
{
    void *module = openModule(name, error);
    return module ? resolve(module, symbol, error) : nullptr;
}

} // namespace SharedModule
