/*
 * Times one user action in seconds against a given origin and reports its end to a delegate, which
 * does any storing. startAction must come before endAction; startInstantAction runs both back to
 * back.
 */
#include "UserAction.h"

#include <cmath>

UserAction::UserAction(QString name, std::optional<QStringList> tags,
                       std::optional<QString> keyboardShortcut, qint32 durationType,
                       double timeStartpoint, UserActionDelegate *delegate, Clock clock)
    : m_name(std::move(name))
    , m_tags(std::move(tags))
    , m_keyboardShortcut(std::move(keyboardShortcut))
    , m_durationType(durationType)
    , m_timeStartpoint(timeStartpoint)
    , m_delegate(delegate)
    , m_clock(std::move(clock))
{
}

void UserAction::startAction()
{
    m_actionWasPerformed = false;
    // A missing clock reads as 0. With the clock at 1010.5 and the origin at 1000, the start is
    // 10.5.
    m_startTime = (m_clock ? m_clock() : 0.0) - m_timeStartpoint;
}

void UserAction::endAction()
{
    m_endTime = (m_clock ? m_clock() : 0.0) - m_timeStartpoint;
    // For other types m_duration keeps its earlier value, 0 at first.
    if (m_durationType == 1)
        m_duration = m_endTime - m_startTime;
    // Runs before the flag below is set, so the delegate still reads actionWasPerformed() as
    // false.
    if (m_delegate)
        m_delegate->userActionDidFinished(this);
    m_actionWasPerformed = true;
}

void UserAction::startInstantAction()
{
    startAction();
    endAction();
}

QVariantMap UserAction::dictionaryRepresentation() const
{
    // Times are cut toward zero: 10.9 is stored as 10.
    QVariantMap record{
        {QStringLiteral("name"), m_name},
        {QStringLiteral("startTime"), qint64(std::trunc(m_startTime))},
        {QStringLiteral("endTime"), qint64(std::trunc(m_endTime))},
        {QStringLiteral("duration"), qint64(std::trunc(m_duration))},
        {QStringLiteral("durationType"), qint64(m_durationType)},
        {QStringLiteral("actionWasPerformed"), m_actionWasPerformed},
    };
    if (m_tags)
        record.insert(QStringLiteral("tags"), *m_tags);
    if (m_keyboardShortcut)
        record.insert(QStringLiteral("keyboardShortcut"), *m_keyboardShortcut);
    return record;
}
