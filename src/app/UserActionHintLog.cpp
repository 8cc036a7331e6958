#include "UserActionHintLog.h"

#include <diagnostics/UserAction.h>
#include <diagnostics/UserActionLogger.h>

namespace {

/// A hint action whose start and end are those of the user-action log's action.
class UserActionHintLogAction final : public LoggedHintAction
{
public:
    UserActionHintLogAction(HintActionLog *log, const QString &name, const QStringList &tags,
                            const std::optional<QString> &keyboardShortcut,
                            std::unique_ptr<UserAction> action)
        : LoggedHintAction(log, name, tags, keyboardShortcut)
        , m_action(std::move(action))
    {
    }
    void startAction() override { m_action->startAction(); }
    void endAction() override { m_action->endAction(); }

private:
    std::unique_ptr<UserAction> m_action;
};

} // namespace

UserActionHintLog::UserActionHintLog(UserActionLogger &logger)
    : m_logger(logger)
{
}

void UserActionHintLog::registerActionWithName(const QString &name)
{
    HintActionLog::registerActionWithName(name);
    m_logger.registerActionWithName(name);
}

std::shared_ptr<LoggedHintAction> UserActionHintLog::logInstantAction(
    const QString &name, const QStringList &tags, const std::optional<QString> &keyboardShortcut)
{
    std::unique_ptr<UserAction> action = m_logger.logInstantAction(name, tags, keyboardShortcut);
    if (!action)
        return nullptr;
    return std::make_shared<UserActionHintLogAction>(this, name, tags, keyboardShortcut,
                                                     std::move(action));
}

bool UserActionHintLog::actionWasPerformedBefore(const QString &name) const
{
    return m_logger.actionWasPerformedBefore(name);
}

qint64 UserActionHintLog::countOfActionCalls(const QString &name, const QStringList &tags,
                                             bool *keyboardShortcutWasUsed) const
{
    return m_logger.countOfActionCalls(name, tags, keyboardShortcutWasUsed);
}
