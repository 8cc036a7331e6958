#include "HintActionLog.h"

LoggedHintAction::LoggedHintAction(HintActionLog *log, QString name, QStringList tags,
                                   std::optional<QString> keyboardShortcut)
    : m_log(log)
    , m_name(std::move(name))
    , m_tags(std::move(tags))
    , m_keyboardShortcut(std::move(keyboardShortcut))
{
}

void LoggedHintAction::startAction()
{
    m_started = true;
}

void LoggedHintAction::endAction()
{
    if (!m_started)
        return;
    m_started = false;
    m_log->userActionDidFinished(*this, m_keyboardShortcut.has_value());
}

void LoggedHintAction::startInstantAction()
{
    startAction();
    endAction();
}

void HintActionLog::registerActionWithName(const QString &name)
{
    if (!m_registered.contains(name))
        m_registered.append(name);
}

QString HintActionLog::entryKey(const QString &name, const QStringList &tags)
{
    // Names and tags are the program's own words; the unit separator keeps them apart.
    return name + QChar(0x1f) + tags.join(QChar(0x1f));
}

std::shared_ptr<LoggedHintAction> HintActionLog::logInstantAction(
    const QString &name, const QStringList &tags, const std::optional<QString> &keyboardShortcut)
{
    if (!isRegistered(name))
        return nullptr;
    const auto entry = m_entries.find(entryKey(name, tags));
    if (entry != m_entries.end()) {
        ++entry->calls;
        entry->keyboardShortcutUsed = keyboardShortcut.has_value();
    }
    return std::make_shared<LoggedHintAction>(this, name, tags, keyboardShortcut);
}

bool HintActionLog::actionWasPerformedBefore(const QString &name) const
{
    const QString prefix = name + QChar(0x1f);
    for (auto it = m_entries.cbegin(); it != m_entries.cend(); ++it) {
        if (it.key().startsWith(prefix))
            return true;
    }
    return false;
}

qint64 HintActionLog::countOfActionCalls(const QString &name, const QStringList &tags,
                                         bool *keyboardShortcutWasUsed) const
{
    const Entry entry = m_entries.value(entryKey(name, tags));
    if (keyboardShortcutWasUsed)
        *keyboardShortcutWasUsed = entry.keyboardShortcutUsed;
    return entry.calls;
}

void HintActionLog::userActionDidFinished(const LoggedHintAction &action, bool keyboardShortcutUsed)
{
    Entry &entry = m_entries[entryKey(action.name(), action.tags())];
    ++entry.calls;
    entry.keyboardShortcutUsed = keyboardShortcutUsed;
}

namespace {
HintActionLog *g_installedHintActionLog = nullptr;
}

HintActionLog &HintActionLog::sharedInstance()
{
    static HintActionLog standIn;
    return g_installedHintActionLog ? *g_installedHintActionLog : standIn;
}

void HintActionLog::setShared(HintActionLog *log)
{
    g_installedHintActionLog = log;
}
