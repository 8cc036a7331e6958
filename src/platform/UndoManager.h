#pragma once
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

/// Undo in the platform's model. Registrations are inverse calls (closures) with a target; the
/// registrations of one user action form a group. Undo runs the newest group's calls in reverse
/// order, and whatever they register meanwhile becomes the redo group (and the other way round).
///
/// Groups: `beginUndoGrouping`/`endUndoGrouping`, nested groups fold into the outer one. With
/// `groupsByEvent` (on by default) a registration outside any group opens a group that closes
/// at the next turn of the event loop, so one user action gives one step without explicit calls.
///
/// Posts "NSUndoManagerCheckpointNotification", "NSUndoManagerWillUndoChangeNotification",
/// "NSUndoManagerDidUndoChangeNotification", "NSUndoManagerWillRedoChangeNotification" and
/// "NSUndoManagerDidRedoChangeNotification" (object: the manager) through the default
/// NotificationCenter, and emits `changed()` whenever what can be undone or redone changes.
///
/// Threads: the manager lives on the thread that made it (the main thread for a document's), and
/// every change of its stacks is made there; a call from another thread is a broken invariant and
/// goes through FV_ASSERT before anything changes.
class UndoManager final : public QObject
{
    Q_OBJECT
public:
    explicit UndoManager(QObject *parent = nullptr);
    ~UndoManager() override;

    void beginUndoGrouping();
    void endUndoGrouping();
    /// Open groups, 0 outside any group.
    int groupingLevel() const;
    bool groupsByEvent() const;
    void setGroupsByEvent(bool groupsByEvent);

    /// Records an inverse call. `target` identifies the object it acts on (for
    /// removeAllActionsWithTarget); it may be null. Ignored while registration is disabled.
    /// Outside undo and redo a new registration clears the redo stack.
    void registerUndo(const void *target, std::function<void()> action);

    /// Name of the open group (or of the newest closed group when none is open).
    void setActionName(const QString &actionName);
    QString undoActionName() const;
    QString redoActionName() const;

    bool canUndo() const;
    bool canRedo() const;
    /// Undoes the newest group (closing a group opened by the event first).
    void undo();
    void redo();
    bool isUndoing() const;
    bool isRedoing() const;

    /// Most groups kept on the undo stack; 0 means no limit. Older groups are dropped.
    void setLevelsOfUndo(int levels);
    int levelsOfUndo() const;

    void removeAllActions();
    void removeAllActionsWithTarget(const void *target);

    /// Counted: registration works again after as many enables as disables.
    void disableUndoRegistration();
    void enableUndoRegistration();
    bool isUndoRegistrationEnabled() const;

    /// Groups on each stack (for menus and tests).
    int undoCount() const;
    int redoCount() const;

    static constexpr const char *kCheckpointNotification = "NSUndoManagerCheckpointNotification";
    static constexpr const char *kWillUndoChangeNotification =
        "NSUndoManagerWillUndoChangeNotification";
    static constexpr const char *kDidUndoChangeNotification =
        "NSUndoManagerDidUndoChangeNotification";
    static constexpr const char *kWillRedoChangeNotification =
        "NSUndoManagerWillRedoChangeNotification";
    static constexpr const char *kDidRedoChangeNotification =
        "NSUndoManagerDidRedoChangeNotification";

Q_SIGNALS:
    /// canUndo, canRedo or an action name may have changed.
    void changed();
    /// A group of a new user action (not one undone or redone) entered the undo stack.
    void didCloseUndoGroup();
    void willUndo();
    void didUndo();
    void willRedo();
    void didRedo();

private:
    struct Action
    {
        const void *target = nullptr;
        std::function<void()> call;
    };
    struct Group
    {
        QString actionName;
        std::vector<Action> actions;
    };
    enum class State { Normal, Undoing, Redoing };

    void postCheckpoint();
    void closeEventGroup();
    void trimUndoStack();
    void runGroup(Group group, State state);

    std::vector<Group> m_undoStack;
    std::vector<Group> m_redoStack;
    std::unique_ptr<Group> m_openGroup;
    int m_groupingLevel = 0;
    bool m_groupsByEvent = true;
    bool m_eventGroupOpen = false;
    bool m_eventGroupCloseScheduled = false;
    int m_disableCount = 0;
    int m_levels = 0;
    State m_state = State::Normal;
};
