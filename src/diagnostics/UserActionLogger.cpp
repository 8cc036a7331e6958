/*
 * Keeps two views of user actions: a queue of log records, which goes to an encrypted file, and a
 * table of entries per action name, one for each tag set, which goes to a plain JSON file. A name
 * must be registered before it can be logged; the action handed back then reports its own end
 * through userActionDidFinished, which updates the table. Construction restores both views from
 * disk and arms a timer whose saves run on a background task and arm the next one. Both views and
 * the active file name are therefore read and changed under m_mutex once the logger is running.
 */
#include "UserActionLogger.h"

#include <foundation/BuiltInPasswords.h>
#include <foundation/EncryptedContainer.h>
#include <foundation/FVJSON.h>
#include <foundation/PathsManager.h>
#include <foundation/Utilities.h>
#include <platform/Dispatch.h>
#include <platform/FVError.h>
#include <platform/FileWriting.h>
#include <platform/Log.h>
#include <platform/UserDefaults.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTimer>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

namespace {

// Seconds between 1 January 1970 and the reference date, 1 January 2001.
constexpr double kReferenceDateOffset = 978307200.0;

// Order does not matter and absent tags equal an empty list: {a, b} matches {b, a}, while {a} does
// not match {a, b} because the sizes differ.
bool userActionTagsMatch(const QVariantMap &entry, const std::optional<QStringList> &tags)
{
    // Entries reloaded from JSON hold a generic list instead of a QStringList; toStringList reads
    // both, and a missing key gives an empty list.
    const QStringList entryTags = entry.value(QStringLiteral("tags")).toStringList();
    const QStringList given = tags.value_or(QStringList());
    if (entryTags.size() != given.size())
        return false;
    return std::all_of(entryTags.cbegin(), entryTags.cend(),
                       [&given](const QString &tag) { return given.contains(tag); });
}

} // namespace

// Created on first use and owned by the application object, which deletes it. Make the first call
// while that object exists, and none after it is destroyed.
UserActionLogger &UserActionLogger::sharedInstance()
{
    static UserActionLogger *logger =
        new UserActionLogger(UserActionLoggerEnvironment(), QCoreApplication::instance());
    return *logger;
}

UserActionLogger::UserActionLogger(Environment environment, QObject *parent)
    : QObject(parent)
    , m_environment(std::move(environment))
{
    // The order matters: the folder step sets the paths that loading reads, and saving is armed
    // once the old data is in memory, so a save cannot overwrite files not yet read.
    initializeLogDirectory();
    initializeLogFile();
    startScheduledSaving();
}

UserActionLogger::~UserActionLogger() = default;

double UserActionLogger::now() const
{
    if (m_environment.now)
        return m_environment.now();
    // Milliseconds since 1970 become seconds since 2001: 978307201500 ms gives 1.5.
    return double(QDateTime::currentMSecsSinceEpoch()) / 1000.0 - kReferenceDateOffset;
}

UserDefaults &UserActionLogger::defaults() const
{
    return m_environment.defaults ? *m_environment.defaults : UserDefaults::standardUserDefaults();
}

QString UserActionLogger::activeLogFileName() const
{
    // A background save can roll over to a new file and change this name, hence the lock.
    QMutexLocker lock(&m_mutex);
    return m_activeLogFileName;
}

QVariantList UserActionLogger::recordedActionsQueue() const
{
    QMutexLocker lock(&m_mutex);
    return m_recordedActionsQueue;
}

QVariantMap UserActionLogger::performedActions() const
{
    QMutexLocker lock(&m_mutex);
    return m_performedActions;
}

void UserActionLogger::initializeLogDirectory()
{
    const QString userData = m_environment.userDataFolder.isEmpty()
                                 ? PathsManager::sharedManager().pathUserData()
                                 : m_environment.userDataFolder;
    // A failure is only logged. The paths are set regardless, so the logger goes on working in
    // memory.
    if (!QFileInfo::exists(userData) && !QDir().mkpath(userData))
        FV_LOG(QStringLiteral("Error was encountered during creating 'Logs' folder. %1")
                   .arg(userData));
    m_pathToActionsData = QDir(userData).filePath(QString::fromLatin1(kAggregateFileName));
    const QString cached = QDir(userData).filePath(QStringLiteral("Cached"));
    if (!QFileInfo::exists(cached) && !QDir().mkpath(cached))
        FV_LOG(QStringLiteral("Error was encountered during creating 'Action Logs' folder. %1")
                   .arg(cached));
    m_pathToLoggedData = cached;
}

void UserActionLogger::initializeLogFile()
{
    // A stored name means an earlier run left a log to continue; without one a fresh name is made
    // and stored.
    if (defaults().value(QString::fromLatin1(kActiveLogFileNameKey)).isValid())
        loadLogFile();
    else
        createNewLogFile();
}

// Fills the queue and the table from disk. A missing or unreadable file leaves its part empty, and
// the two are read independently. The stored name stays active even if its file is gone, so the
// next save writes under it.
void UserActionLogger::loadLogFile()
{
    m_activeLogFileName = defaults().stringForKey(QString::fromLatin1(kActiveLogFileNameKey));
    QFile file(QDir(m_pathToLoggedData).filePath(m_activeLogFileName));
    const QByteArray bytes = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    if (!bytes.isEmpty()) {
        const std::optional<QByteArray> plain =
            EncryptedContainer::dataFromContainer(bytes, BuiltInPasswords::password(PasswordRole::Log));
        // A plain log is accepted too.
        const std::optional<nlohmann::json> parsed =
            FVJSON::mutableJSONObjectFromData(plain && !plain->isEmpty() ? *plain : bytes);
        // Anything but a list of records starts an empty log.
        if (parsed && parsed->is_array()) {
            const QVariantList records = FVJSON::variantFromJSON(*parsed).toList();
            for (const QVariant &record : records) {
                // Elements that are not dictionaries are dropped, so the queue holds only records.
                if (record.typeId() == QMetaType::QVariantMap)
                    m_recordedActionsQueue.append(record);
            }
        }
    }
    QFile aggregate(m_pathToActionsData);
    if (aggregate.open(QIODevice::ReadOnly)) {
        const std::optional<nlohmann::json> table =
            FVJSON::mutableJSONObjectFromData(aggregate.readAll());
        if (table && table->is_object()) {
            const QVariantMap entries = FVJSON::variantFromJSON(*table).toMap();
            for (auto it = entries.cbegin(); it != entries.cend(); ++it) {
                // Each name must map to a list of entries, the shape the lookups expect; other
                // values are skipped.
                if (it.value().typeId() == QMetaType::QVariantList)
                    m_performedActions.insert(it.key(), it.value());
            }
        }
    }
}

// Starts an empty log under a new name; the aggregate table is left alone. At rollover
// saveRecordedData calls this with m_mutex held and the old queue already passed to the writer.
void UserActionLogger::createNewLogFile()
{
    m_recordedActionsQueue.clear();
    const QString seed =
        QStringLiteral("%1_%2").arg(Utilities::randomStringWithLength(16)).arg(now(), 0, 'f', 6);
    // removeOldLogFiles recognises log files by this form, 32 lowercase hex digits and ".dat".
    // Change both together, or old logs will no longer be pruned.
    m_activeLogFileName = Utilities::stringMD5HashWithString(seed) + QStringLiteral(".dat");
    defaults().setValue(QString::fromLatin1(kActiveLogFileNameKey), m_activeLogFileName);
    defaults().synchronize();
    // Must follow the assignment of the new name, since pruning spares the active file by
    // comparing names.
    removeOldLogFiles();
}

void UserActionLogger::removeOldLogFiles()
{
    static const QRegularExpression ownName(QStringLiteral("^[0-9a-f]{32}\\.dat$"));
    const QDir folder(m_pathToLoggedData);
    // QDir::Time puts the newest first; Reversed turns that into oldest first, which the removal
    // loop relies on.
    const QFileInfoList files = folder.entryInfoList({QStringLiteral("*.dat")}, QDir::Files,
                                                     QDir::Time | QDir::Reversed);
    QFileInfoList older;
    for (const QFileInfo &file : files) {
        if (ownName.match(file.fileName()).hasMatch() && file.fileName() != m_activeLogFileName)
            older.append(file);
    }
    // Oldest first: the surplus at the front goes.
    for (qsizetype i = 0; i + kKeptOlderLogFiles < older.size(); ++i)
        QFile::remove(older.at(i).absoluteFilePath());
}

// Rounding down keeps the origin at or before the present: 1000.7 gives 1000, so an action started
// at once begins at 0.7. Actions that already exist keep the origin they were created with, which
// is why each table entry stores its own.
void UserActionLogger::resetTimeStartpoint()
{
    m_timeStartpoint = qint64(std::floor(now()));
}

void UserActionLogger::registerActionWithName(const QString &name)
{
    // Duplicates are ignored. This list is not covered by m_mutex, so registering and logging must
    // stay on the same thread.
    if (!m_registeredActions.contains(name))
        m_registeredActions.append(name);
}

// Duration type 0: the finished action records no duration. The action comes back unstarted, and
// the caller runs it, for instance with startInstantAction.
std::unique_ptr<UserAction> UserActionLogger::logInstantAction(
    const QString &name, const std::optional<QStringList> &tags,
    const std::optional<QString> &keyboardShortcut)
{
    return logAction(name, tags, keyboardShortcut, 0);
}

std::unique_ptr<UserAction> UserActionLogger::logDefiniteAction(
    const QString &name, const std::optional<QStringList> &tags,
    const std::optional<QString> &keyboardShortcut)
{
    // Type 1 makes endAction compute a duration, so the caller brackets the work with startAction
    // and endAction.
    return logAction(name, tags, keyboardShortcut, 1);
}

std::unique_ptr<UserAction> UserActionLogger::logAction(
    const QString &name, const std::optional<QStringList> &tags,
    const std::optional<QString> &keyboardShortcut, qint32 durationType)
{
    if (!m_registeredActions.contains(name))
        return nullptr;
    // The caller owns the action, but it holds this logger as a bare pointer, both as delegate and
    // in its clock. It must not be started or ended after the logger is destroyed.
    auto action = std::make_unique<UserAction>(name, tags, keyboardShortcut, durationType,
                                               double(m_timeStartpoint), this,
                                               [this] { return now(); });
    QMutexLocker lock(&m_mutex);
    // The queue stores a copy of the values at this moment, before the action has started; later
    // changes to the action do not reach it.
    m_recordedActionsQueue.append(action->dictionaryRepresentation());
    QVariantList entries = m_performedActions.value(name).toList();
    const qsizetype index = matchingEntryIndex(entries, tags);
    if (index >= 0) {
        QVariantMap entry = entries.at(index).toMap();
        modifyActionProperties(entry, *action);
        entries[index] = entry;
        m_performedActions.insert(name, entries);
    }
    return action;
}

// Called from endAction, on whichever thread ends the action. Finds the table entry with the same
// name and tags, then refreshes it or, when there is none, adds one.
void UserActionLogger::userActionDidFinished(UserAction *action)
{
    if (!action)
        return;
    QMutexLocker lock(&m_mutex);
    QVariantList entries = m_performedActions.value(action->name()).toList();
    const qsizetype index = matchingEntryIndex(entries, action->tags());
    if (index < 0) {
        markActionAsPerformed(*action);
        return;
    }
    QVariantMap entry = entries.at(index).toMap();
    modifyActionProperties(entry, *action);
    // The list and the map returned copies, so the changed entry has to go back into the list and
    // the list back into the table; otherwise the update is lost.
    entries[index] = entry;
    m_performedActions.insert(action->name(), entries);
}

// Appends a first entry for a new name and tag set. The caller must hold m_mutex and have found no
// match, or the tag set would appear twice. Times keep their fractions here, unlike in the log
// records.
void UserActionLogger::markActionAsPerformed(const UserAction &action)
{
    QVariantList entries = m_performedActions.value(action.name()).toList();
    QVariantMap entry{
        {QStringLiteral("startTime"), action.startTime()},
        {QStringLiteral("endTime"), action.endTime()},
        {QStringLiteral("timeStartpoint"), action.timeStartpoint()},
        {QStringLiteral("keyboardShortCutWasUsed"), action.keyboardShortcut().has_value()},
        {QStringLiteral("callsCount"), qint64(1)},
    };
    // The key is left out for absent tags; the matching treats that as an empty list.
    if (action.tags())
        entry.insert(QStringLiteral("tags"), *action.tags());
    entries.append(entry);
    m_performedActions.insert(action.name(), entries);
}

// Overwrites the times and the shortcut flag, so the flag describes the latest update and not
// whether a shortcut was ever used. A missing count reads as 0 and becomes 1.
void UserActionLogger::modifyActionProperties(QVariantMap &entry, const UserAction &action)
{
    entry.insert(QStringLiteral("startTime"), action.startTime());
    entry.insert(QStringLiteral("endTime"), action.endTime());
    entry.insert(QStringLiteral("timeStartpoint"), action.timeStartpoint());
    entry.insert(QStringLiteral("keyboardShortCutWasUsed"), action.keyboardShortcut().has_value());
    entry.insert(QStringLiteral("callsCount"),
                 entry.value(QStringLiteral("callsCount")).toLongLong() + 1);
}

// With matches at 1 and 3 the result is 1, or 3 when `last` is set. Callers pass a list they
// copied under the lock.
qsizetype UserActionLogger::matchingEntryIndex(const QVariantList &entries,
                                               const std::optional<QStringList> &tags, bool last)
{
    qsizetype found = -1;
    for (qsizetype i = 0; i < entries.size(); ++i) {
        if (userActionTagsMatch(entries.at(i).toMap(), tags)) {
            found = i;
            if (!last)
                break;
        }
    }
    return found;
}

bool UserActionLogger::actionWasPerformedBefore(const QString &name) const
{
    QMutexLocker lock(&m_mutex);
    // The name alone decides here, whatever tags its entries carry.
    return m_performedActions.contains(name);
}

bool UserActionLogger::actionWasPerformedBefore(const QString &name,
                                                const std::optional<QStringList> &tags) const
{
    return performedActionWithName(name, tags).has_value();
}

std::optional<QVariantMap> UserActionLogger::performedActionWithName(
    const QString &name, const std::optional<QStringList> &tags) const
{
    QMutexLocker lock(&m_mutex);
    const QVariantList entries = m_performedActions.value(name).toList();
    const qsizetype index = matchingEntryIndex(entries, tags);
    if (index < 0)
        return std::nullopt;
    // Returns a copy, so the caller can read it after the lock is released.
    return entries.at(index).toMap();
}

qint64 UserActionLogger::countOfActionCalls(const QString &name,
                                            const std::optional<QStringList> &tags,
                                            bool *keyboardShortCutWasUsed) const
{
    const std::optional<QVariantMap> entry = performedActionWithName(name, tags);
    // The flag pointer may be null. Otherwise it is written in every case, and becomes false when
    // no entry matches.
    if (keyboardShortCutWasUsed)
        *keyboardShortCutWasUsed =
            entry && entry->value(QStringLiteral("keyboardShortCutWasUsed")).toBool();
    return entry ? entry->value(QStringLiteral("callsCount")).toLongLong() : 0;
}

// An entry's end, in seconds since the reference date, is its own origin plus its end time.
double UserActionLogger::timeIntervalSinceActionWasPerformed(const QString &name) const
{
    QMutexLocker lock(&m_mutex);
    const QVariantList entries = m_performedActions.value(name).toList();
    if (entries.isEmpty())
        return -1.0;
    const double current = now();
    double interval = -2147483648.0;
    for (const QVariant &value : entries) {
        const QVariantMap entry = value.toMap();
        const double ended = entry.value(QStringLiteral("timeStartpoint")).toDouble()
                             + entry.value(QStringLiteral("endTime")).toDouble();
        // The largest interval wins: with entries ended at 100 and 160 and the time now 200, the
        // intervals are 100 and 40, and the result is 100. The low starting value gives way to the
        // first entry.
        interval = std::max(interval, current - ended);
    }
    return interval;
}

double UserActionLogger::timeIntervalSinceActionWasPerformed(
    const QString &name, const std::optional<QStringList> &tags) const
{
    QMutexLocker lock(&m_mutex);
    const QVariantList entries = m_performedActions.value(name).toList();
    // An unknown name gives 0 here but -1 in the overload without tags, so callers cannot test
    // both results the same way.
    if (entries.isEmpty())
        return 0.0;
    const qsizetype index = matchingEntryIndex(entries, tags, true);
    if (index < 0)
        return -1.0;
    const QVariantMap entry = entries.at(index).toMap();
    // With origin 1000, end 5.5 and the time now 1010, the result is 4.5.
    return now()
           - (entry.value(QStringLiteral("timeStartpoint")).toDouble()
              + entry.value(QStringLiteral("endTime")).toDouble());
}

void UserActionLogger::startScheduledSaving()
{
    if (m_environment.saveIntervalMilliseconds <= 0)
        return;
    // Fires once; the next shot is armed after the save has finished, so a slow save delays its
    // successor. The timer needs an event loop in the calling thread.
    QTimer::singleShot(m_environment.saveIntervalMilliseconds, this,
                       &UserActionLogger::saveActiveLogFile);
}

void UserActionLogger::saveActiveLogFile()
{
    // If the logger is destroyed before the task starts, this pointer reads null and nothing is
    // saved.
    QPointer<UserActionLogger> self(this);
    Dispatch::concurrentAsync(
        [self] {
            if (self)
                self->saveRecordedData();
        },
        Dispatch::Priority::High);
}

// Holds the lock across the file writes so that queue, name and table stay consistent; logging on
// another thread waits meanwhile.
void UserActionLogger::saveRecordedData()
{
    {
        QMutexLocker lock(&m_mutex);
        saveJsonObject(m_recordedActionsQueue, QDir(m_pathToLoggedData).filePath(m_activeLogFileName),
                       true);
        // Must come after the write above, because the rollover empties the queue and changes the
        // name. At 1,000 records the file stays in use; at 1,001 they are all handed to the writer
        // under the old name before the new log starts.
        if (m_recordedActionsQueue.size() > kRollOverRecordCount)
            createNewLogFile();
        saveJsonObject(m_performedActions, m_pathToActionsData, false);
    }
    // This may be running on a background thread, so arming the timer is handed to the main
    // thread.
    if (m_environment.saveIntervalMilliseconds > 0)
        Dispatch::main(this, [this] { startScheduledSaving(); });
}

// A list is written as a JSON array, and anything else as an object. When serializing or
// encrypting fails, it returns false before touching the file, so the previous contents remain.
bool UserActionLogger::saveJsonObject(const QVariant &object, const QString &path, bool encrypt)
{
    FVError error;
    const std::optional<QByteArray> json =
        object.typeId() == QMetaType::QVariantList
            ? FVJSON::JSONDataRepresentationWithError(object.toList(), &error)
            : FVJSON::JSONDataRepresentationWithError(object.toMap(), &error);
    if (!json) {
        FV_LOG(QStringLiteral("JSON serialization error %1").arg(error.message));
        return false;
    }
    QByteArray bytes = *json;
    if (encrypt) {
        const std::optional<QByteArray> sealed = EncryptedContainer::containerFromData(
            bytes, BuiltInPasswords::password(PasswordRole::Log));
        if (!sealed)
            return false;
        bytes = *sealed;
    }
    return FileWriting::writeFile(bytes, path);
}
