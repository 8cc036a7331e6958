#pragma once
#include "UserAction.h"

#include <QMutex>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>

class UserDefaults;

/// Where the user-action log keeps its files, its clock and its settings store; empty members
/// take the program's own.
struct UserActionLoggerEnvironment
{
    /// "User Data" (holds the aggregate file); its "Cached" subfolder holds the log files.
    QString userDataFolder;
    /// Seconds since 1 January 2001 UTC.
    std::function<double()> now;
    /// Not owned; null means the standard store.
    UserDefaults *defaults = nullptr;
    /// Between scheduled saves; 0 or less: no scheduled saves.
    int saveIntervalMilliseconds = 60'000;
};

/// The record of what the user did, for the hints: registered action names, the action log
/// (one record per logging, saved encrypted, a new file after more than 1,000 records) and the
/// aggregate table (per name and tag set: calls counted, last times), saved as plain JSON in
/// "fvcurrentuser.dat". Windows call it on the main thread; saves run in the background.
class UserActionLogger final : public QObject, public UserActionDelegate
{
    Q_OBJECT
public:
    using Environment = UserActionLoggerEnvironment;

    static constexpr int kRollOverRecordCount = 1000;
    /// Older log files kept beside the active one; the oldest beyond these are removed.
    static constexpr int kKeptOlderLogFiles = 20;
    static constexpr const char *kActiveLogFileNameKey = "ActiveLogFileName";
    static constexpr const char *kAggregateFileName = "fvcurrentuser.dat";

    static UserActionLogger &sharedInstance();
    explicit UserActionLogger(Environment environment, QObject *parent = nullptr);
    ~UserActionLogger() override;

    /// The origin becomes now, in whole seconds.
    void resetTimeStartpoint();
    void registerActionWithName(const QString &name);
    /// Null for a name that is not registered (nothing is recorded then).
    std::unique_ptr<UserAction> logInstantAction(const QString &name,
                                                 const std::optional<QStringList> &tags,
                                                 const std::optional<QString> &keyboardShortcut);
    std::unique_ptr<UserAction> logDefiniteAction(const QString &name,
                                                  const std::optional<QStringList> &tags,
                                                  const std::optional<QString> &keyboardShortcut);

    bool actionWasPerformedBefore(const QString &name) const;
    bool actionWasPerformedBefore(const QString &name, const std::optional<QStringList> &tags) const;
    qint64 countOfActionCalls(const QString &name, const std::optional<QStringList> &tags,
                              bool *keyboardShortCutWasUsed) const;
    std::optional<QVariantMap> performedActionWithName(const QString &name,
                                                       const std::optional<QStringList> &tags) const;
    /// Seconds since the name's most long-ago last performance over its tag sets; -1 without
    /// entries.
    double timeIntervalSinceActionWasPerformed(const QString &name) const;
    /// Seconds since the last matching entry's end; 0 without entries, -1 when none matches.
    double timeIntervalSinceActionWasPerformed(const QString &name,
                                               const std::optional<QStringList> &tags) const;

    /// Writes the log (encrypted) and the aggregate table; starts a new log file after more
    /// than 1,000 records.
    void saveRecordedData();
    void userActionDidFinished(UserAction *action) override;

    QString pathToLoggedData() const { return m_pathToLoggedData; }
    QString pathToActionsData() const { return m_pathToActionsData; }
    QString activeLogFileName() const;
    qint64 timeStartpoint() const { return m_timeStartpoint; }
    QStringList registeredActions() const { return m_registeredActions; }
    QVariantList recordedActionsQueue() const;
    QVariantMap performedActions() const;

private:
    std::unique_ptr<UserAction> logAction(const QString &name,
                                          const std::optional<QStringList> &tags,
                                          const std::optional<QString> &keyboardShortcut,
                                          qint32 durationType);
    double now() const;
    UserDefaults &defaults() const;
    void initializeLogDirectory();
    void initializeLogFile();
    void loadLogFile();
    void createNewLogFile();
    void removeOldLogFiles();
    void startScheduledSaving();
    void saveActiveLogFile();
    bool saveJsonObject(const QVariant &object, const QString &path, bool encrypt);
    void markActionAsPerformed(const UserAction &action);
    void modifyActionProperties(QVariantMap &entry, const UserAction &action);
    /// Index of the first entry of `entries` whose tags match; -1 for none.
    static qsizetype matchingEntryIndex(const QVariantList &entries,
                                        const std::optional<QStringList> &tags, bool last = false);

    Environment m_environment;
    QStringList m_registeredActions;
    QVariantMap m_performedActions;
    QVariantList m_recordedActionsQueue;
    qint64 m_timeStartpoint = 0;
    QString m_activeLogFileName;
    QString m_pathToLoggedData;
    QString m_pathToActionsData;
    mutable QRecursiveMutex m_mutex;
};
