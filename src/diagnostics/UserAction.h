#pragma once
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>
#include <optional>

class UserAction;

/// Told when a logged action ends.
class UserActionDelegate
{
public:
    virtual ~UserActionDelegate() = default;
    virtual void userActionDidFinished(UserAction *action) = 0;
};

/// One logged user action: it measures its start and end against the logger's time origin and
/// tells its delegate (the logger) when it ends. Times are seconds since 1 January 2001 UTC.
class UserAction
{
public:
    using Clock = std::function<double()>;

    UserAction(QString name, std::optional<QStringList> tags,
               std::optional<QString> keyboardShortcut, qint32 durationType, double timeStartpoint,
               UserActionDelegate *delegate, Clock clock);

    void startAction();
    void endAction();
    void startInstantAction();
    /// The action-log record of the action's current values.
    QVariantMap dictionaryRepresentation() const;

    QString name() const { return m_name; }
    void setName(const QString &name) { m_name = name; }
    std::optional<QStringList> tags() const { return m_tags; }
    void setTags(const std::optional<QStringList> &tags) { m_tags = tags; }
    std::optional<QString> keyboardShortcut() const { return m_keyboardShortcut; }
    void setKeyboardShortcut(const std::optional<QString> &shortcut) { m_keyboardShortcut = shortcut; }
    qint32 durationType() const { return m_durationType; }
    void setDurationType(qint32 type) { m_durationType = type; }
    double timeStartpoint() const { return m_timeStartpoint; }
    void setTimeStartpoint(double origin) { m_timeStartpoint = origin; }
    UserActionDelegate *delegate() const { return m_delegate; }
    void setDelegate(UserActionDelegate *delegate) { m_delegate = delegate; }
    double startTime() const { return m_startTime; }
    double endTime() const { return m_endTime; }
    double duration() const { return m_duration; }
    bool actionWasPerformed() const { return m_actionWasPerformed; }

private:
    QString m_name;
    std::optional<QStringList> m_tags;
    std::optional<QString> m_keyboardShortcut;
    qint32 m_durationType = 0;
    double m_timeStartpoint = 0.0;
    double m_startTime = 0.0;
    double m_endTime = 0.0;
    double m_duration = 0.0;
    bool m_actionWasPerformed = false;
    UserActionDelegate *m_delegate = nullptr; // not owned
    Clock m_clock;
};
