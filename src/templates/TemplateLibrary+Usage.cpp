#include "TemplateLibrary.h"
#include "TemplateLibraryPopularity_p.h"

#include <foundation/BuiltInPasswords.h>
#include <foundation/FVJSON.h>
#include <foundation/FreeSpaceWriting.h>
#include <foundation/PathsManager.h>
#include <foundation/ProjectContext.h>
#include <foundation/Utilities+Alerts.h>
#include <platform/CrashReportClient.h>
#include <platform/Dispatch.h>
#include <platform/FVError.h>
#include <platform/Log.h>

#include <QMutexLocker>

#include <nlohmann/json.hpp>

#include <cmath>
#include <limits>

using nlohmann::json;

namespace {

constexpr const char *kAllProjectsKey = "all_projects";
constexpr const char *kTemplatesKey = "templates";
constexpr const char *kUsedInProjectsKey = "used_in_projects";
constexpr const char *kValueKey = "value";

QString usagePassword()
{
    return BuiltInPasswords::password(PasswordRole::Usage);
}

json emptyLocalStore()
{
    return json{{kAllProjectsKey, json::array()}, {kTemplatesKey, json::object()}};
}

json emptyGlobalStore()
{
    return json{{kTemplatesKey, json::object()}};
}

// The stores come from files: every read checks the shape it relies on, so a damaged or
// hand-edited store reads as empty where it does not fit instead of failing.
const json *member(const json &object, const char *key, json::value_t type)
{
    if (!object.is_object())
        return nullptr;
    const auto found = object.find(key);
    if (found == object.end() || found->type() != type)
        return nullptr;
    return &*found;
}

json &memberForWriting(json &object, const char *key, json::value_t type)
{
    if (!object.is_object())
        object = json::object();
    json &value = object[key];
    if (value.type() != type)
        value = json(type);
    return value;
}

qsizetype projectCount(const json &store)
{
    const json *projects = member(store, kAllProjectsKey, json::value_t::array);
    return projects ? qsizetype(projects->size()) : 0;
}

const json *templateEntry(const json &store, const QString &uniqueKey)
{
    const json *templates = member(store, kTemplatesKey, json::value_t::object);
    if (!templates)
        return nullptr;
    const auto found = templates->find(uniqueKey.toStdString());
    if (found == templates->end() || !found->is_object())
        return nullptr;
    return &*found;
}

bool containsText(const json &array, const std::string &text)
{
    for (const json &value : array) {
        if (value.is_string() && value.get_ref<const std::string &>() == text)
            return true;
    }
    return false;
}

} // namespace

void TemplateLibrary::initializePopularityWithEmptyData()
{
    PathsManager::checkFolderExistsAtPath(PathsManager::sharedManager().pathToPopularityFolder());
    QMutexLocker locker(&m_popularityMutex);
    m_popularityDictionaryChanged = false;
    m_popularity->localTemporary = emptyLocalStore();
    m_popularity->local = emptyLocalStore();
    m_popularity->global = emptyGlobalStore();
}

QString TemplateLibrary::localPopularityStoragePath(bool temporary) const
{
    return PathsManager::sharedManager().pathToPopularityFolder() + QLatin1Char('/') + m_name
           + QLatin1Char('/')
           + QString::fromLatin1(temporary ? kTemporaryLocalUsageFileName : kLocalUsageFileName);
}

QString TemplateLibrary::globalPopularityStoragePath() const
{
    return PathsManager::sharedManager().pathToPopularityFolder() + QLatin1Char('/') + m_name
           + QLatin1Char('/') + QString::fromLatin1(kGlobalUsageFileName);
}

void TemplateLibrary::readPopularityFromFile(const QString &path, json &store)
{
    if (!QFileInfo::exists(path))
        return;
    const std::optional<QByteArray> data = readDataFromFile(path, usagePassword());
    if (!data)
        return;
    const std::optional<json> parsed = FVJSON::mutableJSONObjectFromData(*data);
    if (!parsed || !parsed->is_object())
        return;
    if (const json *templates = member(*parsed, kTemplatesKey, json::value_t::object))
        store[kTemplatesKey] = *templates;
    if (const json *projects = member(*parsed, kAllProjectsKey, json::value_t::array))
        store[kAllProjectsKey] = *projects;
}

void TemplateLibrary::readPopularity()
{
    initializePopularityWithEmptyData();
    json local = emptyLocalStore();
    json temporary = emptyLocalStore();
    json global = emptyGlobalStore();
    readPopularityFromFile(localPopularityStoragePath(false), local);
    readPopularityFromFile(localPopularityStoragePath(true), temporary);
    readPopularityFromFile(globalPopularityStoragePath(), global);

    QMutexLocker locker(&m_popularityMutex);
    m_popularity->local = std::move(local);
    m_popularity->localTemporary = std::move(temporary);
    m_popularity->global = std::move(global);
}

void TemplateLibrary::savePopularity()
{
    json snapshot;
    quint64 changeCount = 0;
    bool failureReportedForThisChange = false;
    {
        QMutexLocker locker(&m_popularityMutex);
        if (!m_popularityDictionaryChanged)
            return;
        snapshot = m_popularity->localTemporary;
        changeCount = m_popularityChangeCount;
        failureReportedForThisChange = m_popularityAlertedChangeCount == changeCount;
    }

    const std::optional<QByteArray> data = FVJSON::JSONDataRepresentation(snapshot);
    if (!data) {
        FV_LOG(QStringLiteral("could not form the usage store of %1").arg(m_name));
        return;
    }
    const QString path = localPopularityStoragePath(true);
    PathsManager::checkFolderExistsAtPath(QFileInfo(path).absolutePath());

    // The old file stays until the encrypted new one replaces it; a refused or failed write
    // keeps the changes marked for the next save, reported once per new change.
    bool written = false;
    if (verifyFreeDiskSpaceAtPath(*data, path)) {
        FVError error;
        written = saveData(*data, path, usagePassword(), &error);
        if (!written && !failureReportedForThisChange) {
            const QString message =
                QStringLiteral("could not write store of popularity in file: %1. Error: %2")
                    .arg(path, error.message);
            FV_LOG(message);
            FV_REPORT(QStringLiteral("error"), message);
        }
    } else if (!failureReportedForThisChange) {
        Dispatch::main(nullptr, [path] { Utilities::displayNotEnoughFreeSpaceAlert(path); });
    }

    QMutexLocker locker(&m_popularityMutex);
    if (!written) {
        m_popularityAlertedChangeCount = changeCount;
        return;
    }
    if (m_popularityChangeCount == changeCount)
        m_popularityDictionaryChanged = false;
}

void TemplateLibrary::libraryUsedInProject(ProjectContext *project)
{
    if (!project)
        return;
    const std::string identifier = project->projectUUID().toStdString();
    QMutexLocker locker(&m_popularityMutex);
    json &projects =
        memberForWriting(m_popularity->localTemporary, kAllProjectsKey, json::value_t::array);
    if (containsText(projects, identifier))
        return;
    projects.push_back(identifier);
    m_popularityDictionaryChanged = true;
    ++m_popularityChangeCount;
}

void TemplateLibrary::projectUsedTemplate(ProjectContext *project, const QString &uniqueKey)
{
    if (!project)
        return;
    const std::string identifier = project->projectUUID().toStdString();
    QMutexLocker locker(&m_popularityMutex);
    json &templates =
        memberForWriting(m_popularity->localTemporary, kTemplatesKey, json::value_t::object);
    json &entry = templates[uniqueKey.toStdString()];
    if (!entry.is_object()) {
        entry = json{{kUsedInProjectsKey, json::array({identifier})}};
        m_popularityDictionaryChanged = true;
        ++m_popularityChangeCount;
    }
    json &projects = memberForWriting(entry, kUsedInProjectsKey, json::value_t::array);
    if (!containsText(projects, identifier)) {
        projects.push_back(identifier);
        m_popularityDictionaryChanged = true;
        ++m_popularityChangeCount;
    }
}

void TemplateLibrary::projectUnusedTemplate(ProjectContext *project, const QString &uniqueKey)
{
    if (!project)
        return;
    // Another spread of the project still shows the template.
    if (project->originalLayoutUniqueKeysOfCurrentSpreads().contains(uniqueKey))
        return;
    const std::string identifier = project->projectUUID().toStdString();
    QMutexLocker locker(&m_popularityMutex);
    json &templates =
        memberForWriting(m_popularity->localTemporary, kTemplatesKey, json::value_t::object);
    const auto found = templates.find(uniqueKey.toStdString());
    if (found == templates.end() || !found->is_object())
        return;
    json &projects = memberForWriting(*found, kUsedInProjectsKey, json::value_t::array);
    json remaining = json::array();
    for (const json &value : projects) {
        if (!(value.is_string() && value.get_ref<const std::string &>() == identifier))
            remaining.push_back(value);
    }
    projects = std::move(remaining);
    m_popularityDictionaryChanged = true;
    ++m_popularityChangeCount;
}

double TemplateLibrary::localTemplatePopularity(const QString &uniqueKey) const
{
    QMutexLocker locker(&m_popularityMutex);
    const qsizetype allProjects = projectCount(m_popularity->local);
    if (allProjects == 0)
        return 0.0;
    const json *entry = templateEntry(m_popularity->local, uniqueKey);
    if (!entry)
        return 0.0;
    const json *used = member(*entry, kUsedInProjectsKey, json::value_t::array);
    const double usedCount = used ? double(used->size()) : 0.0;
    return usedCount / double(allProjects);
}

double TemplateLibrary::globalTemplatePopularity(const QString &uniqueKey) const
{
    QMutexLocker locker(&m_popularityMutex);
    const json *entry = templateEntry(m_popularity->global, uniqueKey);
    if (!entry)
        return 0.0;
    const auto value = entry->find(kValueKey);
    if (value == entry->end() || !value->is_number())
        return 0.0;
    return double(value->get<float>());
}

double TemplateLibrary::localUsageWeight(qint64 projectCount)
{
    const float root = std::sqrt(6.0f);
    const float scaled = float(double(projectCount - 5) / double(root));
    const float complement = 1.0f + std::erfc(scaled);
    return 0.175 * double(complement);
}

qint64 TemplateLibrary::getPopularityForTemplate(const QString &uniqueKey)
{
    qsizetype projects = 0;
    {
        QMutexLocker locker(&m_popularityMutex);
        projects = projectCount(m_popularity->localTemporary);
    }
    const double localWeight = localUsageWeight(projects);
    const double popularity = (localTemplatePopularity(uniqueKey) * localWeight
                               + globalTemplatePopularity(uniqueKey) * (1.0 - localWeight))
                              * 100.0;
    // Values from a damaged store must not turn into an undefined conversion.
    if (!std::isfinite(popularity))
        return 0;
    if (popularity >= 9.2e18)
        return std::numeric_limits<qint64>::max();
    if (popularity <= -9.2e18)
        return std::numeric_limits<qint64>::min();
    return qint64(std::trunc(popularity));
}

void TemplateLibrary::updatePopularityWithGlobalTemplaesUsage(
    const std::optional<json> &globalUsage)
{
    savePopularity();

    const QString globalPath = globalPopularityStoragePath();
    if (globalUsage) {
        if (const std::optional<QByteArray> data = FVJSON::JSONDataRepresentation(*globalUsage)) {
            PathsManager::checkFolderExistsAtPath(QFileInfo(globalPath).absolutePath());
            saveData(*data, globalPath, usagePassword());
        }
    } else if (QFileInfo::exists(globalPath)) {
        QFile::remove(globalPath);
    }

    const QString temporaryPath = localPopularityStoragePath(true);
    QFile temporaryFile(temporaryPath);
    if (temporaryFile.exists() && temporaryFile.open(QIODevice::ReadOnly)) {
        const QByteArray bytes = temporaryFile.readAll();
        temporaryFile.close();
        writeToFileIfEnoughFreeDiskSpace(bytes, localPopularityStoragePath(false), true);
    }

    // Usage that could not be saved is not dropped by the re-read.
    std::optional<json> unsaved;
    quint64 changeCount = 0;
    quint64 alertedChangeCount = 0;
    {
        QMutexLocker locker(&m_popularityMutex);
        if (m_popularityDictionaryChanged)
            unsaved = m_popularity->localTemporary;
        changeCount = m_popularityChangeCount;
        alertedChangeCount = m_popularityAlertedChangeCount;
    }
    readPopularity();
    if (unsaved) {
        QMutexLocker locker(&m_popularityMutex);
        m_popularity->localTemporary = std::move(*unsaved);
        m_popularityDictionaryChanged = true;
        m_popularityChangeCount = changeCount;
        m_popularityAlertedChangeCount = alertedChangeCount;
    }
}

json TemplateLibrary::localTemporaryPopularityDictionary() const
{
    QMutexLocker locker(&m_popularityMutex);
    return m_popularity->localTemporary;
}

json TemplateLibrary::localPopularityDictionary() const
{
    QMutexLocker locker(&m_popularityMutex);
    return m_popularity->local;
}

json TemplateLibrary::globalPopularityDictionary() const
{
    QMutexLocker locker(&m_popularityMutex);
    return m_popularity->global;
}

bool TemplateLibrary::popularityDictionaryChanged() const
{
    QMutexLocker locker(&m_popularityMutex);
    return m_popularityDictionaryChanged;
}
