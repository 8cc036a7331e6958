#pragma once
#include <projectwindow/HintActionLog.h>

class UserActionLogger;

/// The hints' log over the program's user-action log, so a hint shown once stays shown across
/// launches: names, performed actions and call counts are the user-action log's own. Main thread.
class UserActionHintLog final : public HintActionLog
{
public:
    explicit UserActionHintLog(UserActionLogger &logger); // not owned; outlives this log

    void registerActionWithName(const QString &name) override;
    std::shared_ptr<LoggedHintAction> logInstantAction(
        const QString &name, const QStringList &tags,
        const std::optional<QString> &keyboardShortcut) override;
    bool actionWasPerformedBefore(const QString &name) const override;
    qint64 countOfActionCalls(const QString &name, const QStringList &tags,
                              bool *keyboardShortcutWasUsed = nullptr) const override;
    /// The user-action log hears its own actions end.
    void userActionDidFinished(const LoggedHintAction &, bool) override {}

private:
    UserActionLogger &m_logger;
};
