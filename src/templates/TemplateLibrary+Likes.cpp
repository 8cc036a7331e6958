/*
 * Keeps a template library's likes and dislikes in six key lists in memory, stores them as a JSON
 * file per library, and turns them into SQL updates for the template indexes of open projects. A
 * change made through setLikeState edits the lists, marks them changed and updates open projects
 * at once; the file follows only when saveLikes runs. The lists, the changed flag and the change
 * counters are shared under m_likesMutex, which is not held during file writes or index updates.
 * readLikes starts from empty lists, so unsaved changes must be saved before it is called.
 */
#include "TemplateLibrary.h"

#include "TemplateLayout.h"

#include <foundation/DocumentRegistry.h>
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

#include <array>

namespace {

// Tables of the template index that hold like states (the index's own names).
constexpr const char *kSpreadTable = "templates_index";
constexpr const char *kPageTable = "page_based_templates";
constexpr const char *kBackgroundTable = "templates_background";

// Ties a pair of lists to the index table whose rows they describe. The three must match, or a
// like kept in memory would be written to rows of a different table.
struct LikeKind
{
    const char *likedList;
    const char *dislikedList;
    const char *table;
};

constexpr LikeKind kPageKind{TemplateLibrary::kLikedPageBaseSpreadItems,
                             TemplateLibrary::kDislikedPageBaseSpreadItems, kPageTable};
constexpr LikeKind kBackgroundKind{TemplateLibrary::kLikedFullSpreadWithBackgroundItems,
                                   TemplateLibrary::kDislikedFullSpreadWithBackgroundItems,
                                   kBackgroundTable};
constexpr LikeKind kSpreadKind{TemplateLibrary::kLikedFullSpreadItems,
                               TemplateLibrary::kDislikedFullSpreadItems, kSpreadTable};

// The six lists in the order of the file and of the update requests' kinds.
constexpr std::array<const char *, 6> kListNames = {
    TemplateLibrary::kLikedPageBaseSpreadItems,
    TemplateLibrary::kDislikedPageBaseSpreadItems,
    TemplateLibrary::kLikedFullSpreadWithBackgroundItems,
    TemplateLibrary::kDislikedFullSpreadWithBackgroundItems,
    TemplateLibrary::kLikedFullSpreadItems,
    TemplateLibrary::kDislikedFullSpreadItems,
};

// The single-page flag wins over the background alignment, so a page layout with alignment 2 still
// uses the page lists. The flag comes from the caller, not the layout: reading with a different
// flag than the one used for storing searches other lists and gives Neutral.
const LikeKind &likeKindOf(const TemplateLayout &layout, bool singlePage)
{
    if (singlePage)
        return kPageKind;
    if (layout.backgroundFrameAlignment() != 0)
        return kBackgroundKind;
    return kSpreadKind;
}

QString text(const char *latin1)
{
    return QString::fromLatin1(latin1);
}

QMap<QString, QStringList> emptyLikesDictionary()
{
    QMap<QString, QStringList> dictionary;
    for (const char *list : kListNames)
        dictionary.insert(text(list), QStringList());
    return dictionary;
}

// Writes the six lists even when they are empty, as [], in the order of kListNames. Takes a copy
// of the dictionary's contents from the caller and so needs no lock.
nlohmann::json likesJson(const QMap<QString, QStringList> &dictionary)
{
    nlohmann::json object = nlohmann::json::object();
    for (const char *list : kListNames) {
        nlohmann::json keys = nlohmann::json::array();
        for (const QString &key : dictionary.value(text(list)))
            keys.push_back(key.toStdString());
        object[list] = std::move(keys);
    }
    return object;
}

// Keeps a key from being listed twice when the same template is liked again; the existing entry
// keeps its position.
void appendOnce(QStringList &list, const QString &key)
{
    if (!list.contains(key))
        list.append(key);
}

// The open projects that use the library, on the calling (main) thread.
QList<ProjectContext *> projectsUsingLibrary(const QString &libraryName)
{
    QList<ProjectContext *> projects;
    for (ProjectContext *project : DocumentRegistry::shared().documents()) {
        if (project && project->arrayLibrariesNames().contains(libraryName))
            projects.append(project);
    }
    return projects;
}

} // namespace

// Drops whatever is in memory, including changes not yet saved, and clears the changed flag so
// that a following saveLikes does not overwrite the file with empty lists.
void TemplateLibrary::initializeWithEmptyData()
{
    PathsManager::checkFolderExistsAtPath(PathsManager::sharedManager().pathToLikesStorage());
    QMutexLocker locker(&m_likesMutex);
    m_likeDictionaryChanged = false;
    m_likesDictionary = emptyLikesDictionary();
}

// The library name is the file name: 'Classic' gives 'Classic.txt' in the likes folder. The
// content is JSON despite the extension.
QString TemplateLibrary::likesStoragePath() const
{
    return PathsManager::sharedManager().pathToLikesStorage() + QLatin1Char('/') + m_name
           + QStringLiteral(".txt");
}

// Returns a copy taken under the lock, so the caller can walk it while other threads change the
// likes.
QMap<QString, QStringList> TemplateLibrary::likesDictionary() const
{
    QMutexLocker locker(&m_likesMutex);
    return m_likesDictionary;
}

bool TemplateLibrary::likeDictionaryChanged() const
{
    QMutexLocker locker(&m_likesMutex);
    return m_likeDictionaryChanged;
}

// A missing, unreadable or non-object file leaves the six lists empty and is not reported. Loading
// does not set the changed flag, since memory and file then agree.
void TemplateLibrary::readLikes()
{
    initializeWithEmptyData();
    QFile file(likesStoragePath());
    if (!file.exists() || !file.open(QIODevice::ReadOnly))
        return;
    const std::optional<nlohmann::json> object = FVJSON::jsonObjectFromData(file.readAll());
    if (!object || !object->is_object())
        return;

    QMutexLocker locker(&m_likesMutex);
    for (const char *list : kListNames) {
        // A list that is absent or is not an array is skipped alone; the remaining lists are still
        // read.
        const auto found = object->find(list);
        if (found == object->end() || !found->is_array())
            continue;
        QStringList &keys = m_likesDictionary[text(list)];
        for (const nlohmann::json &key : *found) {
            // Keys are texts; anything else in a hand-edited file has no template to name.
            if (key.is_string())
                keys.append(QString::fromStdString(key.get<std::string>()));
        }
    }
}

// Works in three steps: snapshot under the lock, write without it, then settle the flags under the
// lock again. Likes can therefore be read and changed while the disk is busy.
void TemplateLibrary::saveLikes()
{
    QMap<QString, QStringList> snapshot;
    quint64 changeCount = 0;
    bool failureReportedForThisChange = false;
    {
        QMutexLocker locker(&m_likesMutex);
        if (!m_likeDictionaryChanged)
            return;
        snapshot = m_likesDictionary;
        // Identifies the state being written, so that the end of the save can tell whether a newer
        // change came in meanwhile.
        changeCount = m_likesChangeCount;
        failureReportedForThisChange = m_likesAlertedChangeCount == changeCount;
    }

    const std::optional<QByteArray> data = FVJSON::JSONDataRepresentation(likesJson(snapshot));
    // The changed flag stays set here too, so the next save tries again.
    if (!data) {
        FV_LOG(QStringLiteral("could not form the store of likes of %1").arg(m_name));
        return;
    }
    const QString path = likesStoragePath();
    PathsManager::checkFolderExistsAtPath(QFileInfo(path).absolutePath());

    // The old file is replaced only by a complete new one. A refused or failed write keeps the
    // changes marked, so a later save writes them; the alert or the report of a failure comes
    // once per new change, not on every retry.
    bool written = false;
    if (verifyFreeDiskSpaceAtPath(*data, path)) {
        FVError error;
        written = writeToFileIfEnoughFreeDiskSpace(*data, path, true, &error);
        if (!written && !failureReportedForThisChange) {
            const QString message = QStringLiteral("could not write store of likes in file: %1. "
                                                   "Error: %2")
                                        .arg(path, error.message);
            FV_LOG(message);
            FV_REPORT(QStringLiteral("error"), message);
        }
    } else if (!failureReportedForThisChange) {
        Dispatch::main(nullptr, [path] { Utilities::displayNotEnoughFreeSpaceAlert(path); });
    }

    QMutexLocker locker(&m_likesMutex);
    if (!written) {
        // Remembers which change the failure was reported for. If saving fails at count 5, a retry
        // at 5 stays silent, while a new like makes the count 6 and a further failure is reported
        // again.
        m_likesAlertedChangeCount = changeCount;
        return;
    }
    // Clears the flag only if nothing changed during the write. With a snapshot at count 5 and a
    // like arriving before this point, the count is 6, the file lacks that like, and the flag
    // stays set for the next save.
    if (m_likesChangeCount == changeCount)
        m_likeDictionaryChanged = false;
}

// Neutral is not stored anywhere: it is the answer for a key found in neither list. The liked list
// is searched first, so a key that a file names in both reads as liked.
LikeState TemplateLibrary::getLayoutLikeStateForTemplate(const TemplateLayout &layout,
                                                         bool singlePageBaseTemlate)
{
    const LikeKind &kind = likeKindOf(layout, singlePageBaseTemlate);
    const QString key = layout.uniqueKey();
    QMutexLocker locker(&m_likesMutex);
    if (m_likesDictionary.value(text(kind.likedList)).contains(key))
        return LikeState::Liked;
    if (m_likesDictionary.value(text(kind.dislikedList)).contains(key))
        return LikeState::Disliked;
    return LikeState::Neutral;
}

void TemplateLibrary::setLikeState(LikeState state, const TemplateLayout &layout,
                                   bool singlePageBaseTemlate)
{
    // An enum can carry a value outside its named ones after a cast; such a value would otherwise
    // fall into the default branch below and be stored as a dislike.
    if (state != LikeState::Liked && state != LikeState::Neutral && state != LikeState::Disliked) {
        FV_LOG(QStringLiteral("like state %1 is not one of liked, neutral, disliked")
                   .arg(likeStateValue(state)));
        return;
    }
    const LikeKind &kind = likeKindOf(layout, singlePageBaseTemlate);
    const QString key = layout.uniqueKey();
    {
        QMutexLocker locker(&m_likesMutex);
        QStringList &liked = m_likesDictionary[text(kind.likedList)];
        QStringList &disliked = m_likesDictionary[text(kind.dislikedList)];
        switch (state) {
        case LikeState::Liked:
            disliked.removeAll(key);
            appendOnce(liked, key);
            break;
        case LikeState::Neutral:
            liked.removeAll(key);
            disliked.removeAll(key);
            break;
        // Only Disliked can get here, because the check at the top has turned away other values.
        default:
            liked.removeAll(key);
            appendOnce(disliked, key);
            break;
        }
        m_likeDictionaryChanged = true;
        // Raised even when the state is the same as before, and always together with the flag;
        // saveLikes relies on this count to notice changes made during a write.
        ++m_likesChangeCount;
    }
    // Called after the lock is released, so index work does not hold up other users of the lists.
    updateTemplateWithUniqueKey(key, state, text(kind.table));
}

void TemplateLibrary::updateTemplateWithUniqueKey(const QString &uniqueKey, LikeState status,
                                                  const QString &table)
{
    // The table comes from the fixed set; anything else never reaches a statement.
    if (table != text(kSpreadTable) && table != text(kPageTable)
        && table != text(kBackgroundTable)) {
        FV_LOG(QStringLiteral("no like states in table %1").arg(table));
        return;
    }
    TemplateIndexUpdateRequest request;
    // A table name cannot be a bound parameter in SQL, so it is put into the text, while the key
    // is bound and may contain quotes.
    request.statement = QStringLiteral("UPDATE %1 SET like_state = %2 WHERE unique_key = ?")
                            .arg(table)
                            .arg(likeStateValue(status));
    request.parameters = {uniqueKey};
    for (ProjectContext *project : projectsUsingLibrary(m_name)) {
        if (TemplateIndexUpdater *index = project->projectLibraryWrapper())
            index->executeTemplateIndexUpdate(request);
    }
}

// For the keys 'a' and 'b' the statement ends in 'IN (?, ?)' with both keys as parameters in the
// same order. An empty list gives a request with an empty statement.
TemplateIndexUpdateRequest TemplateLibrary::generateUpdateRequestForTable(
    const QString &table, const QString &keyInDictionary, LikeState state) const
{
    QStringList keys;
    {
        QMutexLocker locker(&m_likesMutex);
        keys = m_likesDictionary.value(keyInDictionary);
    }
    TemplateIndexUpdateRequest request;
    if (keys.isEmpty())
        return request;
    QStringList placeholders;
    placeholders.reserve(keys.size());
    for (const QString &key : std::as_const(keys)) {
        placeholders.append(QStringLiteral("?"));
        request.parameters.append(key);
    }
    request.statement = QStringLiteral("UPDATE %1 SET like_state = %2 WHERE unique_key IN (%3)")
                            .arg(table)
                            .arg(likeStateValue(state))
                            .arg(placeholders.join(QStringLiteral(", ")));
    return request;
}

// The statements have no WHERE part, so they touch the rows of every library in the three tables,
// not just this one's.
QList<TemplateIndexUpdateRequest> TemplateLibrary::resetLikeStatesRequests()
{
    QList<TemplateIndexUpdateRequest> requests;
    for (const char *table : {kSpreadTable, kPageTable, kBackgroundTable}) {
        TemplateIndexUpdateRequest request;
        request.statement = QStringLiteral("UPDATE %1 SET like_state = %2")
                                .arg(text(table))
                                .arg(likeStateValue(LikeState::Neutral));
        requests.append(request);
    }
    return requests;
}

QList<TemplateIndexUpdateRequest> TemplateLibrary::likeStatesRequests() const
{
    // The pairing of list and table here must stay the same as in the LikeKind constants.
    return {
        generateUpdateRequestForTable(text(kSpreadTable), text(kLikedFullSpreadItems),
                                      LikeState::Liked),
        generateUpdateRequestForTable(text(kPageTable), text(kLikedPageBaseSpreadItems),
                                      LikeState::Liked),
        generateUpdateRequestForTable(text(kBackgroundTable),
                                      text(kLikedFullSpreadWithBackgroundItems), LikeState::Liked),
        generateUpdateRequestForTable(text(kSpreadTable), text(kDislikedFullSpreadItems),
                                      LikeState::Disliked),
        generateUpdateRequestForTable(text(kPageTable), text(kDislikedPageBaseSpreadItems),
                                      LikeState::Disliked),
        generateUpdateRequestForTable(text(kBackgroundTable),
                                      text(kDislikedFullSpreadWithBackgroundItems),
                                      LikeState::Disliked),
    };
}

// The reset has to come first: run last, it would wipe the likes just set. It is also what returns
// a template to neutral, since such a key is in no list and gets no update of its own.
QList<TemplateIndexUpdateRequest> TemplateLibrary::getUpdateForInmemoryDataBase() const
{
    return resetLikeStatesRequests() + likeStatesRequests();
}

void TemplateLibrary::updateOpenedProjects()
{
    // The whole set of the project's libraries: a reset for this library alone would set the
    // rows of the others back to neutral.
    for (ProjectContext *project : projectsUsingLibrary(m_name)) {
        if (TemplateIndexUpdater *index = project->projectLibraryWrapper())
            index->updateInmemoryDatabaseLikesForLibraries(project->arrayLibrariesNames());
    }
}
