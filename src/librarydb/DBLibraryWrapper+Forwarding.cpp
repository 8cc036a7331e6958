#include "DBLibraryWrapper.h"
#include "TemplateLibraryFile.h"
#include "TemplatesManager.h"

#include <QCoreApplication>

DBLibraryWrapper::DBLibraryWrapper(QObject *parent)
    : DBLibraryWrapper(defaultLibraryLookup(), parent)
{
}

DBLibraryWrapper::DBLibraryWrapper(LibraryLookup libraryLookup, QObject *parent)
    : QObject(parent)
    , m_index(std::move(libraryLookup))
    , m_search(m_index)
    , m_customTemplates(m_index, this)
{
}

DBLibraryWrapper::~DBLibraryWrapper() = default;

bool DBLibraryWrapper::updateWithLibraryWithNames(const QStringList &libraryNames,
                                                  bool shouldClearInmemoryDatabase,
                                                  FVError *cacheError)
{
    if (shouldClearInmemoryDatabase)
        m_search.clearCachedTemplates();
    const bool cacheWritten =
        m_index.updateWithLibraryWithNames(libraryNames, shouldClearInmemoryDatabase, cacheError);
    // Custom templates are never cached: they come from their files after every build or
    // restore.
    m_customTemplates.readCustomTemplatesForLibraries(libraryNames);
    return cacheWritten;
}

// Library file

std::shared_ptr<TemplateLibrary> DBLibraryWrapper::readLibraryAtPath(const QString &libraryPath)
{
    return TemplateLibraryFile::readLibraryAtPath(libraryPath);
}

std::shared_ptr<TemplateLibrary> DBLibraryWrapper::readLibraryFromDatabaseData(
    const QString &name, const QByteArray &databaseData, const QString &origin)
{
    return TemplateLibraryFile::readLibraryFromDatabaseData(name, databaseData, origin);
}

bool DBLibraryWrapper::createLibraryAtPath(const QString &libraryPath,
                                           const QVariantMap &description, FVError *error)
{
    return TemplateLibraryFile::createLibraryAtPath(libraryPath, description, error);
}

std::optional<QByteArray> DBLibraryWrapper::decryptedDatabaseAtPath(const QString &path,
                                                                    FVError *error)
{
    return TemplateLibraryFile::decryptedDatabaseAtPath(path, error);
}

bool DBLibraryWrapper::storeDatabaseData(const QByteArray &databaseData,
                                         const QString &destinationPath, FVError *error)
{
    return TemplateLibraryFile::storeDatabaseData(databaseData, destinationPath, error);
}

QVariantList DBLibraryWrapper::createListOfContents(const QVariantList &contents,
                                                    const QVariantList &locationSortedList)
{
    return TemplateLibraryFile::createListOfContents(contents, locationSortedList);
}

qint64 DBLibraryWrapper::positionNumberForContentId(const QVariant &contentId,
                                                    const QVariantList &locationSortedList)
{
    return TemplateLibraryFile::positionNumberForContentId(contentId, locationSortedList);
}

QString DBLibraryWrapper::serializedProperties(const QVariantMap &properties)
{
    return TemplateLibraryFile::serializedProperties(properties);
}

LibraryLookup DBLibraryWrapper::defaultLibraryLookup()
{
    return [](const QString &name) {
        return TemplatesManager::globalManager()->libraryWithName(name);
    };
}

DBLibraryWrapper *DBLibraryWrapper::sharedObject()
{
    static DBLibraryWrapper *const instance = [] {
        auto *wrapper = new DBLibraryWrapper();
        if (QCoreApplication *application = QCoreApplication::instance())
            wrapper->moveToThread(application->thread());
        return wrapper;
    }();
    return instance;
}
