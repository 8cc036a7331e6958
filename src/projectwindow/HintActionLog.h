#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class HintActionLog;

/// One logged action: marking it performed (its end) creates or counts the log's entry for its
/// name and tags. Main thread.
class LoggedHintAction
{
public:
    LoggedHintAction(HintActionLog *log, QString name, QStringList tags,
                     std::optional<QString> keyboardShortcut);
    virtual ~LoggedHintAction() = default;
    /// A log that keeps its own records overrides both.
    virtual void startAction();
    virtual void endAction();
    /// Starts and ends at once.
    void startInstantAction();

    QString name() const { return m_name; }
    QStringList tags() const { return m_tags; }

private:
    HintActionLog *m_log; // not owned; the log outlives its actions
    QString m_name;
    QStringList m_tags;
    std::optional<QString> m_keyboardShortcut;
    bool m_started = false;
};

/// The user-action log as the project window's hints ask it: which actions were performed before
/// and how often. A log that keeps its table across sessions overrides these operations and is
/// installed with setShared; until then this in-memory one answers, so hints show once per run.
class HintActionLog
{
public:
    virtual ~HintActionLog() = default;

    virtual void registerActionWithName(const QString &name);
    bool isRegistered(const QString &name) const { return m_registered.contains(name); }
    /// The action of a registered name (an existing entry for name and tags counts this call);
    /// none for a name never registered.
    virtual std::shared_ptr<LoggedHintAction> logInstantAction(
        const QString &name, const QStringList &tags,
        const std::optional<QString> &keyboardShortcut);
    /// An entry exists for the name, whatever its tags.
    virtual bool actionWasPerformedBefore(const QString &name) const;
    /// The entry's call count (0 without one) and whether its latest call used a shortcut.
    virtual qint64 countOfActionCalls(const QString &name, const QStringList &tags,
                                      bool *keyboardShortcutWasUsed = nullptr) const;
    /// An action ended: creates its entry with a count of 1, or counts the call in it.
    virtual void userActionDidFinished(const LoggedHintAction &action, bool keyboardShortcutUsed);

    /// The installed log; the in-memory stand-in when none was installed.
    static HintActionLog &sharedInstance();
    /// Installs `log` (not owned; null restores the stand-in).
    static void setShared(HintActionLog *log);

private:
    struct Entry
    {
        qint64 calls = 0;
        bool keyboardShortcutUsed = false;
    };
    static QString entryKey(const QString &name, const QStringList &tags);

    QStringList m_registered;
    QHash<QString, Entry> m_entries;
};
