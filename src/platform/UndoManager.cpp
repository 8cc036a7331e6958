/*
 * Keeps two stacks of grouped closures, one to undo and one to redo, and at most one open group
 * that collects registrations. registerUndo() adds to the open group, and endUndoGrouping() moves
 * it to a stack once the outermost level closes, choosing the stack by m_state. undo() and redo()
 * take the newest group off their stack and give it to runGroup(), which runs it inside a fresh
 * group, so the inverse calls registered meanwhile land on the opposite stack. With grouping by
 * event, a zero timer closes the group that the first registration opened.
 */
#include "UndoManager.h"

#include "Assert.h"
#include "Log.h"
#include "NotificationCenter.h"

#include <QThread>
#include <QTimer>

#include <algorithm>

namespace {

// Steps made by the event close with the manager's own event loop, and the stacks have no lock:
// a call from any other thread is a programming error (a model object made or used on a worker).
void checkUndoManagerThread(const UndoManager *manager, const char *operation)
{
    FV_ASSERT(QThread::currentThread() == manager->thread(),
              QStringLiteral("UndoManager::%1 called on another thread than the manager's.")
                  .arg(QLatin1String(operation)));
}

} // namespace

UndoManager::UndoManager(QObject *parent)
    : QObject(parent)
{
}

UndoManager::~UndoManager() = default;

void UndoManager::beginUndoGrouping()
{
    checkUndoManagerThread(this, "beginUndoGrouping");
    // Only the outermost begin makes a group. Inner ones just raise the level, so their actions
    // join the same list and become part of the same step.
    if (m_groupingLevel == 0)
        m_openGroup = std::make_unique<Group>();
    ++m_groupingLevel;
    postCheckpoint();
}

void UndoManager::endUndoGrouping()
{
    checkUndoManagerThread(this, "endUndoGrouping");
    if (m_groupingLevel == 0) {
        FV_LOG(QStringLiteral("endUndoGrouping called without an open group; ignored."));
        return;
    }
    postCheckpoint();
    if (--m_groupingLevel > 0)
        return;
    m_eventGroupOpen = false;
    // Moving the group out leaves m_openGroup null, which setActionName() relies on to name the
    // newest closed group from now on.
    std::unique_ptr<Group> group = std::move(m_openGroup);
    // A group without actions leaves no step behind, so an unused begin/end pair does not show up
    // as an undo that does nothing.
    if (group && !group->actions.empty()) {
        // What undoing registers is the redo of the group, everything else is undone later.
        const bool newAction = m_state == State::Normal;
        if (m_state == State::Undoing) {
            m_redoStack.push_back(std::move(*group));
        } else {
            m_undoStack.push_back(std::move(*group));
        }
        trimUndoStack();
        if (newAction)
            Q_EMIT didCloseUndoGroup();
    }
    Q_EMIT changed();
}

int UndoManager::groupingLevel() const
{
    return m_groupingLevel;
}

bool UndoManager::groupsByEvent() const
{
    return m_groupsByEvent;
}

void UndoManager::setGroupsByEvent(bool groupsByEvent)
{
    m_groupsByEvent = groupsByEvent;
}

void UndoManager::registerUndo(const void *target, std::function<void()> action)
{
    checkUndoManagerThread(this, "registerUndo");
    // This comes before the redo stack is touched: a registration ignored while disabled leaves
    // the redo steps in place.
    if (!action || !isUndoRegistrationEnabled())
        return;
    // A new user action makes the redo steps stale. While undoing or redoing they must stay,
    // because the remaining redo steps are still valid then.
    if (m_state == State::Normal && !m_redoStack.empty())
        m_redoStack.clear();
    if (m_groupingLevel == 0) {
        if (m_groupsByEvent) {
            beginUndoGrouping();
            m_eventGroupOpen = true;
            // At most one timer is under way. If undo() closes the event's group early and a new
            // registration opens another in the same turn, the timer already set closes that one.
            if (!m_eventGroupCloseScheduled) {
                m_eventGroupCloseScheduled = true;
                QTimer::singleShot(0, this, [this] { closeEventGroup(); });
            }
        } else {
            // Without event groups a lone registration is a step of its own.
            Group group;
            group.actions.push_back(Action{target, std::move(action)});
            const bool newAction = m_state == State::Normal;
            if (m_state == State::Undoing)
                m_redoStack.push_back(std::move(group));
            else
                m_undoStack.push_back(std::move(group));
            trimUndoStack();
            if (newAction)
                Q_EMIT didCloseUndoGroup();
            Q_EMIT changed();
            return;
        }
    }
    // A group is open on each path that gets here: either the caller's, or the one just opened for
    // the event.
    m_openGroup->actions.push_back(Action{target, std::move(action)});
    Q_EMIT changed();
}

void UndoManager::closeEventGroup()
{
    m_eventGroupCloseScheduled = false;
    // undo() may have closed the group before the timer fired.
    if (!m_eventGroupOpen)
        return;
    // Level 1 means that only the event's own group is open. At level 2 a caller's begin is still
    // waiting for its end, and closing now would take away the level that end belongs to.
    if (m_groupingLevel == 1) {
        endUndoGrouping();
        return;
    }
    // An explicit group is still open inside the event's group: try again next turn.
    m_eventGroupCloseScheduled = true;
    QTimer::singleShot(0, this, [this] { closeEventGroup(); });
}

void UndoManager::setActionName(const QString &actionName)
{
    checkUndoManagerThread(this, "setActionName");
    // While undo or redo runs, this is the group made by runGroup(), so a name set by an action
    // goes to the opposite step.
    if (m_openGroup) {
        m_openGroup->actionName = actionName;
    } else if (m_state == State::Undoing) {
        if (!m_redoStack.empty())
            m_redoStack.back().actionName = actionName;
    } else if (!m_undoStack.empty()) {
        m_undoStack.back().actionName = actionName;
    }
    Q_EMIT changed();
}

QString UndoManager::undoActionName() const
{
    // The event's group counts as the newest step before it is closed, because undo() closes it
    // first when nothing is nested in it.
    if (m_eventGroupOpen && m_openGroup && !m_openGroup->actions.empty())
        return m_openGroup->actionName;
    return m_undoStack.empty() ? QString() : m_undoStack.back().actionName;
}

QString UndoManager::redoActionName() const
{
    return m_redoStack.empty() ? QString() : m_redoStack.back().actionName;
}

bool UndoManager::canUndo() const
{
    if (m_eventGroupOpen && m_openGroup && !m_openGroup->actions.empty())
        return true;
    return !m_undoStack.empty();
}

bool UndoManager::canRedo() const
{
    return !m_redoStack.empty();
}

void UndoManager::undo()
{
    checkUndoManagerThread(this, "undo");
    if (m_state != State::Normal) {
        FV_LOG(QStringLiteral("undo called while undoing or redoing; ignored."));
        return;
    }
    // Changes made earlier in this turn of the event loop are closed into a step of their own,
    // which is then the one undone.
    if (m_eventGroupOpen && m_groupingLevel == 1)
        endUndoGrouping();
    if (m_groupingLevel > 0) {
        FV_LOG(QStringLiteral("undo called inside an open undo group; ignored."));
        return;
    }
    if (m_undoStack.empty())
        return;
    // The group leaves the stack before its actions run, so an action that clears the stacks
    // cannot destroy the closures being run.
    Group group = std::move(m_undoStack.back());
    m_undoStack.pop_back();
    Q_EMIT willUndo();
    NotificationCenter::defaultCenter().postNotification(
        QString::fromLatin1(kWillUndoChangeNotification), this);
    // The state is Normal again when this returns, so handlers of didUndo may call undo() or
    // redo() themselves.
    runGroup(std::move(group), State::Undoing);
    Q_EMIT didUndo();
    NotificationCenter::defaultCenter().postNotification(
        QString::fromLatin1(kDidUndoChangeNotification), this);
    Q_EMIT changed();
}

void UndoManager::redo()
{
    checkUndoManagerThread(this, "redo");
    if (m_state != State::Normal) {
        FV_LOG(QStringLiteral("redo called while undoing or redoing; ignored."));
        return;
    }
    if (m_groupingLevel > 0) {
        FV_LOG(QStringLiteral("redo called inside an open undo group; ignored."));
        return;
    }
    if (m_redoStack.empty())
        return;
    Group group = std::move(m_redoStack.back());
    m_redoStack.pop_back();
    Q_EMIT willRedo();
    NotificationCenter::defaultCenter().postNotification(
        QString::fromLatin1(kWillRedoChangeNotification), this);
    runGroup(std::move(group), State::Redoing);
    Q_EMIT didRedo();
    NotificationCenter::defaultCenter().postNotification(
        QString::fromLatin1(kDidRedoChangeNotification), this);
    Q_EMIT changed();
}

void UndoManager::runGroup(Group group, State state)
{
    // Set before the group closes, because endUndoGrouping() chooses the stack by it. Undoing a
    // group of A then B runs B, then A; their inverses are registered in that order, so redo runs
    // A's first and B's second.
    m_state = state;
    // What the actions register while they run is collected in this group.
    beginUndoGrouping();
    // The opposite step starts with the same name, so an edit keeps its name when it moves between
    // undo and redo.
    m_openGroup->actionName = group.actionName;
    for (auto it = group.actions.rbegin(); it != group.actions.rend(); ++it)
        it->call();
    endUndoGrouping();
    // Reset only after the group has closed. Earlier, the redo group would land on the undo stack
    // and be announced as a new user action.
    m_state = State::Normal;
}

bool UndoManager::isUndoing() const
{
    return m_state == State::Undoing;
}

bool UndoManager::isRedoing() const
{
    return m_state == State::Redoing;
}

void UndoManager::setLevelsOfUndo(int levels)
{
    // A negative count becomes 0, which means no limit.
    m_levels = std::max(0, levels);
    trimUndoStack();
    Q_EMIT changed();
}

int UndoManager::levelsOfUndo() const
{
    return m_levels;
}

void UndoManager::trimUndoStack()
{
    if (m_levels <= 0)
        return;
    // The oldest groups are at the front. With a limit of 3 and 5 groups, the first 2 are erased
    // and the newest 3 stay. The redo stack has the same limit.
    const auto limit = size_t(m_levels);
    if (m_undoStack.size() > limit)
        m_undoStack.erase(m_undoStack.begin(), m_undoStack.end() - std::ptrdiff_t(limit));
    if (m_redoStack.size() > limit)
        m_redoStack.erase(m_redoStack.begin(), m_redoStack.end() - std::ptrdiff_t(limit));
}

void UndoManager::removeAllActions()
{
    checkUndoManagerThread(this, "removeAllActions");
    m_undoStack.clear();
    m_redoStack.clear();
    // The open group is emptied but kept, so the level still matches the callers' pending ends. If
    // nothing more is registered, it closes without adding a step.
    if (m_openGroup)
        m_openGroup->actions.clear();
    // As the platform does: clearing also turns registration back on.
    m_disableCount = 0;
    Q_EMIT changed();
}

// Targets are compared by address and never dereferenced, so the object may already be partly
// destroyed. A null target matches the actions registered with null.
void UndoManager::removeAllActionsWithTarget(const void *target)
{
    checkUndoManagerThread(this, "removeAllActionsWithTarget");
    auto strip = [target](Group &group) {
        std::erase_if(group.actions,
                      [target](const Action &action) { return action.target == target; });
    };
    auto stripStack = [&](std::vector<Group> &stack) {
        for (Group &group : stack)
            strip(group);
        // A group left without actions is removed, so that undo() does not spend a step on
        // nothing. Groups that also hold other targets' actions stay, with those actions only.
        std::erase_if(stack, [](const Group &group) { return group.actions.empty(); });
    };
    stripStack(m_undoStack);
    stripStack(m_redoStack);
    if (m_openGroup)
        strip(*m_openGroup);
    Q_EMIT changed();
}

void UndoManager::disableUndoRegistration()
{
    checkUndoManagerThread(this, "disableUndoRegistration");
    ++m_disableCount;
}

void UndoManager::enableUndoRegistration()
{
    checkUndoManagerThread(this, "enableUndoRegistration");
    // The count must not go below 0, since registration is on only at exactly 0. An enable whose
    // disable was wiped by removeAllActions() also ends here.
    if (m_disableCount == 0) {
        FV_LOG(QStringLiteral("enableUndoRegistration called more often than disable; ignored."));
        return;
    }
    --m_disableCount;
}

bool UndoManager::isUndoRegistrationEnabled() const
{
    return m_disableCount == 0;
}

int UndoManager::undoCount() const
{
    return int(m_undoStack.size());
}

int UndoManager::redoCount() const
{
    return int(m_redoStack.size());
}

void UndoManager::postCheckpoint()
{
    // Posted after the level rises in beginUndoGrouping() and before it drops in
    // endUndoGrouping(), so observers find the group open both times.
    NotificationCenter::defaultCenter().postNotification(
        QString::fromLatin1(kCheckpointNotification), this);
}
