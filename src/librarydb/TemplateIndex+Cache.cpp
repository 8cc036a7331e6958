#include "TemplateIndex_p.h"
#include "TemplateLibraryFile.h"

#include "TemplateIndexRestore_p.h"
#include "TemplatesCache.h"

#include <templates/TemplateLibrary.h>

#include <foundation/ApplicationVersion.h>
#include <foundation/PathsManager.h>
#include <foundation/Utilities.h>
#include <platform/CrashReportClient.h>
#include <platform/Dispatch.h>
#include <platform/FileWriting.h>
#include <platform/FVError.h>
#include <platform/KeyedArchive.h>
#include <platform/Log.h>

#include <QDateTime>
#include <QMutexLocker>
#include <QRegularExpression>

namespace {

const QString kSpreadArchiveSuffix = QStringLiteral("_sp");
const QString kBackgroundArchiveSuffix = QStringLiteral("_bg");
const QString kPageArchiveSuffix = QStringLiteral("_pb");

QString cacheFolder()
{
    return PathsManager::sharedManager().pathToCashedLibraries();
}

QString versionFilePath()
{
    return cacheFolder() + QLatin1Char('/')
           + QString::fromLatin1(TemplateIndex::kCacheVersionFileName);
}

// The names the cache gives its files: index cache keys are MD5 digests.
bool isCacheKey(const QString &text)
{
    static const QRegularExpression digest(QStringLiteral("^[0-9a-f]{32}$"));
    return digest.match(text).hasMatch();
}

QString archiveFilePath(const QString &folder, const QString &suffix)
{
    return QDir(folder).filePath(QFileInfo(folder).completeBaseName() + suffix);
}

// The version of a library file ("select version from properties", last row); 0 when the
// file is missing, unreadable or has no row. Read once per state of the file: every cache
// key needs it, and each read decrypts the whole library.
double libraryVersion(const QString &libraryPath)
{
    if (libraryPath.isEmpty() || !QFileInfo(libraryPath).isFile())
        return 0.0;
    const auto read = [](const QString &path) -> std::optional<double> {
        const std::optional<QByteArray> data = TemplateLibraryFile::decryptedDatabaseAtPath(path);
        if (!data)
            return std::nullopt;
        const LibraryDatabase::Connection connection = LibraryDatabase::openFromData(*data);
        if (!connection)
            return std::nullopt;
        LibraryDatabase::Statement statement(connection.get(),
                                             QStringLiteral("select version from properties"));
        if (!statement.isValid()) {
            FV_LOG_DATABASE_ERROR(connection.get(), "error:");
            return std::nullopt;
        }
        double version = 0.0;
        while (statement.step() == SQLITE_ROW)
            version = statement.real(0);
        return version;
    };
    return TemplateIndexRestore::fileValueOncePerState(libraryPath, read).value_or(0.0);
}

// Layouts of one archive; std::nullopt when the file cannot be read or does not decode to a
// list of layouts. Only layouts and their frames are decoded.
std::optional<QList<TemplateLayoutPtr>> readArchive(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray data = file.readAll();
    FVError error;
    const std::optional<QList<ArchivablePtr>> objects =
        KeyedUnarchiver::unarchivedObjectList(data, TemplateLayout::archiveClassList(), &error);
    if (!objects) {
        FV_LOG(
            QStringLiteral("The template archive %1 does not decode: %2").arg(path, error.message));
        return std::nullopt;
    }
    QList<TemplateLayoutPtr> layouts;
    layouts.reserve(objects->size());
    for (const ArchivablePtr &object : *objects) {
        TemplateLayoutPtr layout = std::dynamic_pointer_cast<TemplateLayout>(object);
        if (!layout) {
            FV_LOG(QStringLiteral("The template archive %1 holds other objects").arg(path));
            return std::nullopt;
        }
        layouts.append(std::move(layout));
    }
    return layouts;
}

// The layouts of the three archives of a cache entry; each part may be read on its own thread.
struct ArchivedLayouts
{
    static constexpr int kParts = 3;
    std::optional<QList<TemplateLayoutPtr>> spreads;
    std::optional<QList<TemplateLayoutPtr>> backgrounds;
    std::optional<QList<TemplateLayoutPtr>> pages;

    void read(const QString &folder, int part)
    {
        switch (part) {
        case 0:
            spreads = readArchive(archiveFilePath(folder, kSpreadArchiveSuffix));
            break;
        case 1:
            backgrounds = readArchive(archiveFilePath(folder, kBackgroundArchiveSuffix));
            break;
        default:
            pages = readArchive(archiveFilePath(folder, kPageArchiveSuffix));
            break;
        }
    }
    bool isComplete() const { return spreads && backgrounds && pages; }
};

// Removes a cache file or archive folder; links and anything not of the cache's making stay.
void removeCacheEntry(const QFileInfo &entry)
{
    if (entry.isSymLink())
        return;
    if (entry.isFile()) {
        if (!QFile::remove(entry.absoluteFilePath()))
            FV_LOG(QStringLiteral("Couldn't remove library folder at path : %1. Error: %2")
                       .arg(entry.absoluteFilePath(), QStringLiteral("the file stays")));
        return;
    }
    if (!entry.isDir())
        return;
    const QString folder = entry.absoluteFilePath();
    for (const QString &suffix :
         {kSpreadArchiveSuffix, kBackgroundArchiveSuffix, kPageArchiveSuffix}) {
        const QFileInfo archive(archiveFilePath(folder, suffix));
        if (archive.isFile() && !archive.isSymLink())
            QFile::remove(archive.absoluteFilePath());
    }
    if (!QDir(cacheFolder()).rmdir(entry.fileName()))
        FV_LOG(QStringLiteral("Couldn't remove library folder at path : %1. Error: %2")
                   .arg(folder, QStringLiteral("the folder holds files the cache did not make")));
}

} // namespace

QString TemplateIndex::libraryFilePath(const TemplateLibrary &library)
{
    const QString name = library.name();
    if (!isSinglePathComponent(name))
        return QString();
    const PathsManager &paths = PathsManager::sharedManager();
    const QString root = library.isUsers() ? paths.pathUserLibraries() : paths.pathLibraries();
    return root + QLatin1Char('/') + name + QLatin1Char('/') + name + QStringLiteral(".db");
}

QString TemplateIndex::getLibrariesNameHashString(const QStringList &libraryNames,
                                                  const LibraryLookup &libraryLookup)
{
    QString text;
    for (const QString &name : libraryNames) {
        double version = 0.0;
        if (const TemplateLibraryPtr library = libraryLookup(name))
            version = libraryVersion(libraryFilePath(*library));
        text += QStringLiteral("%1_%2_").arg(name).arg(version, 0, 'f', 4);
    }
    text += ApplicationVersion::buildID();
    return Utilities::stringMD5HashWithString(text);
}

QString TemplateIndex::cachedDatabasePath(const QString &librariesHashString)
{
    return cacheFolder() + QLatin1Char('/') + librariesHashString + QLatin1Char('.')
           + QString::fromLatin1(kCacheDatabaseExtension);
}

QString TemplateIndex::cachedArchiveFolderPath(const QString &librariesHashString)
{
    return cacheFolder() + QLatin1Char('/') + librariesHashString + QLatin1Char('.')
           + QString::fromLatin1(kCacheArchiveFolderExtension);
}

bool TemplateIndex::isCachedLibraryExist(const QStringList &libraryNames,
                                         const LibraryLookup &libraryLookup)
{
    const QString key = getLibrariesNameHashString(libraryNames, libraryLookup);
    return QFileInfo(cachedDatabasePath(key)).isFile()
           && QFileInfo(cachedArchiveFolderPath(key)).isDir();
}

bool TemplateIndex::isNewLibraryVersionExist()
{
    QFile file(versionFilePath());
    if (!file.open(QIODevice::ReadOnly))
        return false;
    return file.readAll() == QByteArray(kCacheVersion);
}

void TemplateIndex::removeLibraries()
{
    const QDir folder(cacheFolder());
    if (!folder.exists())
        return;
    const QFileInfoList entries =
        folder.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo &entry : entries) {
        const QString suffix = entry.suffix();
        const bool isCacheFile = (entry.fileName() == QLatin1String(kCacheVersionFileName))
                                 || (isCacheKey(entry.completeBaseName())
                                     && (suffix == QLatin1String(kCacheDatabaseExtension)
                                         || suffix == QLatin1String(kCacheArchiveFolderExtension)));
        if (isCacheFile)
            removeCacheEntry(entry);
    }
}

bool TemplateIndex::createVersionHeaderFile(FVError *error)
{
    const QString folder = cacheFolder();
    if (!QDir().mkpath(folder)) {
        const QString reason = QStringLiteral("the folder could not be created");
        FV_LOG(QStringLiteral("Can't create library directory at path: %1. Error: %2")
                   .arg(folder, reason));
        return failWith(
            error, FileWriting::kErrorDomain, FileWriting::WriteFailed,
            QStringLiteral("Could not create the cached-libraries folder %1").arg(folder));
    }
    const QString path = versionFilePath();
    FVError writeError;
    if (!FileWriting::writeFile(QByteArray(kCacheVersion), path, {}, &writeError)) {
        FV_LOG(QStringLiteral("Can't create header file at path: %1. Error: %2")
                   .arg(path, writeError.message));
        return failWith(error, writeError);
    }
    return true;
}

bool TemplateIndex::saveInmemoryDatabaseToPath(const QString &path, FVError *error)
{
    // The database goes from memory into the container; its plain bytes never reach a file.
    const std::optional<QByteArray> database = serializedInmemoryDatabase();
    if (!database) {
        FV_LOG_DATABASE_ERROR(d->inMemorydatabase.get(), "error:");
        return failWith(error, FileWriting::kErrorDomain, FileWriting::WriteFailed,
                        QStringLiteral("The index could not be serialised for %1").arg(path));
    }
    FVError storeError;
    if (!TemplateLibraryFile::storeDatabaseData(*database, path, &storeError)) {
        FV_LOG(QStringLiteral("Could not store the cached index %1: %2")
                   .arg(path, storeError.message));
        return failWith(error, storeError);
    }
    return true;
}

bool TemplateIndex::writeToInmemoryDatabaseFromPath(const QString &path)
{
    const std::optional<QByteArray> database = TemplateLibraryFile::decryptedDatabaseAtPath(path);
    if (!database)
        return false;
    return replaceInmemoryDatabaseWithData(*database);
}

void TemplateIndex::initializeGeneralCache()
{
    TemplatesCache::shared();
}

bool TemplateIndex::readTemplatesFromCash()
{
    TemplatesCache &cache = TemplatesCache::shared();
    const QString key = librariesHashString();
    const std::optional<TemplatesCache::Entry> entry = cache.object(key);
    if (!entry)
        return false;
    if (entry->templatesCount == entry->currentCount()) {
        appendTemplateLists(entry->spreadBaseTemplates, entry->spreadBaseTemplatesWithBackground,
                            entry->pageBaseTemplates);
        return true;
    }
    const QString warning =
        QStringLiteral("Warning. FV detected incorrct count of templates in cache (%1) and library "
                       "(spreadBaseTemplates: %2, pageBaseTemplates: %3, "
                       "projectTemplatesWithBackground: %4)")
            .arg(entry->templatesCount)
            .arg(entry->spreadBaseTemplates.size())
            .arg(entry->pageBaseTemplates.size())
            .arg(entry->spreadBaseTemplatesWithBackground.size());
    FV_LOG(warning);
    FV_REPORT(QStringLiteral("warning"), warning);
    cache.removeObject(key);
    return false;
}

void TemplateIndex::writeTemplatesToCashe()
{
    TemplatesCache::Entry entry;
    entry.spreadBaseTemplates = spreadBaseTemplates();
    entry.spreadBaseTemplatesWithBackground = spreadBaseTemplatesWithBackground();
    entry.pageBaseTemplates = pageBaseTemplates();
    entry.templatesCount = entry.currentCount();
    TemplatesCache::shared().setObject(librariesHashString(), entry);
}

bool TemplateIndex::readTemplatesFromFile(const QString &folder)
{
    if (readTemplatesFromCash())
        return true;
    ArchivedLayouts archives;
    for (int part = 0; part < ArchivedLayouts::kParts; ++part)
        archives.read(folder, part);
    if (!archives.isComplete())
        return false;
    appendTemplateLists(*archives.spreads, *archives.backgrounds, *archives.pages);
    writeTemplatesToCashe();
    return true;
}

bool TemplateIndex::updateWithLibraryWithNames(const QStringList &libraryNames,
                                               bool shouldClearInmemoryDatabase,
                                               FVError *cacheError)
{
    {
        QMutexLocker locker(&d->mutex);
        d->cacheWriteFailures.clear();
    }
    QStringList failures;
    if (!isNewLibraryVersionExist()) {
        removeLibraries();
        FVError versionError;
        if (!createVersionHeaderFile(&versionError))
            failures.append(versionError.message);
    }
    if (shouldClearInmemoryDatabase) {
        clearInmemoryDatabaseAndStoredObjects();
    }

    const QString key = getLibrariesNameHashString(libraryNames, d->libraryLookup);
    const QString databasePath = cachedDatabasePath(key);
    const QString archiveFolder = cachedArchiveFolderPath(key);
    setLibrariesHashString(key);

    bool restored = false;
    if (QFileInfo(databasePath).isFile() && QFileInfo(archiveFolder).isDir()) {
        // A fresh date keeps the files from the clean-up of old caches.
        const QDateTime now = QDateTime::currentDateTime();
        Utilities::updateModificationDate(now, databasePath);
        Utilities::updateModificationDate(now, archiveFolder);

        // The database and the archives are separate files: they are read side by side, and
        // the archives only when the layouts are not already in memory.
        const bool layoutsInMemory = readTemplatesFromCash();
        std::optional<QByteArray> database;
        ArchivedLayouts archives;
        Dispatch::concurrentApply(
            layoutsInMemory ? 1 : 1 + ArchivedLayouts::kParts, [&](qsizetype part) {
                if (part == 0)
                    database = TemplateLibraryFile::decryptedDatabaseAtPath(databasePath);
                else
                    archives.read(archiveFolder, int(part) - 1);
            });
        QString failure;
        if (!database || !replaceInmemoryDatabaseWithData(*database)) {
            failure = QStringLiteral("the cached index database could not be read");
        } else {
            updateInmemoryDatabaseLikesForLibraries(libraryNames);
            if (!layoutsInMemory && !archives.isComplete()) {
                failure = QStringLiteral("the template archives could not be read");
            } else {
                if (!layoutsInMemory) {
                    appendTemplateLists(*archives.spreads, *archives.backgrounds, *archives.pages);
                    writeTemplatesToCashe();
                }
                if (const qint64 unmatched = rebuildRowBindings(); unmatched != 0)
                    failure = QStringLiteral("%1 index rows have no template in the archives")
                                  .arg(unmatched);
            }
        }
        if (failure.isEmpty()) {
            restored = true;
        } else {
            const QString message =
                QStringLiteral("Appliation could not load old templates. Exception: %1")
                    .arg(failure);
            FV_LOG(message);
            FV_REPORT(QStringLiteral("error"), message);
            TemplatesCache::shared().removeObject(key);
            clearInmemoryDatabaseAndStoredObjects();
        }
    }

    if (!restored) {
        d->setStatementCaching(false);
        QFile::remove(databasePath);
        if (QFileInfo(archiveFolder).isDir() && !QFileInfo(archiveFolder).isSymLink())
            QDir(archiveFolder).removeRecursively();
        for (const QString &name : libraryNames) {
            const TemplateLibraryPtr library = d->libraryLookup(name);
            if (!library)
                continue;
            const QString path = libraryFilePath(*library);
            if (!path.isEmpty() && QFileInfo(path).isFile())
                buildPageToPageTableForLibrary(*library, path);
        }
        // Archived once, after the last library: each layout is written once, not once more
        // for every library that follows it.
        saveTemplateArchives(archiveFolder);
        // Saved before the like states are applied: the cache holds the neutral state.
        FVError saveError;
        if (!saveInmemoryDatabaseToPath(databasePath, &saveError))
            failures.append(saveError.message);
        updateInmemoryDatabaseLikesForLibraries(libraryNames);
    }
    {
        QMutexLocker locker(&d->mutex);
        failures.append(d->cacheWriteFailures);
        d->cacheWriteFailures.clear();
    }
    if (failures.isEmpty())
        return true;
    return failWith(cacheError, FileWriting::kErrorDomain, FileWriting::WriteFailed,
                    failures.join(QLatin1Char('\n')));
}
