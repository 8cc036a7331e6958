/*
 * Drives UndoManager through a small key/value model and checks what lands on the undo and redo
 * sides. Every write to the model registers the write that restores the previous value, so running
 * an undo action goes through the same path and registers the matching redo action. The tests
 * either bracket writes with begin and end calls or let the manager open a group for the current
 * event turn, then compare step counts, names, values and signals. The last tests need a running
 * Qt application, because event groups close when events are processed.
 */
#include <platform/Assert.h>
#include <platform/CrashReportClient.h>
#include <platform/NotificationCenter.h>
#include <platform/UndoManager.h>

#include <TestEnvironment.h>

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <thread>

namespace {

// A model whose every change registers its inverse, the way album edits do.
class Model
{
public:
    // The closures this model registers hold a bare pointer to it, so it must stay alive for as
    // long as one of them may still run.
    explicit Model(UndoManager &undo)
        : m_undo(undo)
    {
    }

    // Undo and redo call this same method, so a write made while undoing registers its own inverse
    // and becomes the redo action.
    void setValue(const QString &key, int value)
    {
        // Must be read before the insert below, or the inverse would restore the new value. A
        // missing key reads as 0, so undoing the first write of a key stores 0 and does not remove
        // the key.
        const int old = m_values.value(key);
        m_undo.registerUndo(this, [this, key, old] { setValue(key, old); });
        m_values.insert(key, value);
        log.append(QStringLiteral("%1=%2").arg(key).arg(value));
    }
    int value(const QString &key) const { return m_values.value(key); }

    // Writes in the order they ran, including those made by undo and redo. Tests clear it before
    // the step whose order they check.
    QStringList log;

private:
    UndoManager &m_undo;
    QHash<QString, int> m_values;
};

} // namespace

// The writes take a from 0 to 1, b from 0 to 2 and a from 1 to 3, which registers the inverses
// a=0, b=0, a=1. Run backwards they give a=1, b=0, a=0. Writing a twice is what makes the order
// matter: run forwards, a would end at 1 instead of 0.
TEST(UndoManagerTest, GroupIsUndoneInReverseAndRedone)
{
    UndoManager undo;
    Model model(undo);
    undo.beginUndoGrouping();
    model.setValue(QStringLiteral("a"), 1);
    model.setValue(QStringLiteral("b"), 2);
    model.setValue(QStringLiteral("a"), 3);
    undo.setActionName(QStringLiteral("Move Images"));
    undo.endUndoGrouping();
    EXPECT_EQ(undo.undoCount(), 1);
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Move Images"));

    model.log.clear();
    undo.undo();
    EXPECT_EQ(model.log,
              (QStringList{QStringLiteral("a=1"), QStringLiteral("b=0"), QStringLiteral("a=0")}));
    EXPECT_FALSE(undo.canUndo());
    ASSERT_TRUE(undo.canRedo());
    EXPECT_EQ(undo.redoActionName(), QStringLiteral("Move Images"));

    // While undoing, the model registered a=3, b=2, a=1 as inverses. Redo runs them backwards too,
    // which brings back the original order of the writes.
    model.log.clear();
    undo.redo();
    EXPECT_EQ(model.value(QStringLiteral("a")), 3);
    EXPECT_EQ(model.value(QStringLiteral("b")), 2);
    EXPECT_EQ(model.log,
              (QStringList{QStringLiteral("a=1"), QStringLiteral("b=2"), QStringLiteral("a=3")}));
    EXPECT_TRUE(undo.canUndo());
    EXPECT_FALSE(undo.canRedo());
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Move Images"));

    // And back again: redo registered a proper undo group.
    undo.undo();
    EXPECT_EQ(model.value(QStringLiteral("a")), 0);
    EXPECT_EQ(model.value(QStringLiteral("b")), 0);
}

// Ending the inner group takes the level from 2 to 1 and adds no step. Only the end of the outer
// group does, and its single undo then reverts the writes made before, inside and after the inner
// group.
TEST(UndoManagerTest, NestedGroupsFoldIntoTheOuterOne)
{
    UndoManager undo;
    Model model(undo);
    undo.beginUndoGrouping();
    model.setValue(QStringLiteral("a"), 1);
    undo.beginUndoGrouping();
    model.setValue(QStringLiteral("b"), 1);
    undo.endUndoGrouping();
    EXPECT_EQ(undo.groupingLevel(), 1);
    EXPECT_EQ(undo.undoCount(), 0);
    model.setValue(QStringLiteral("c"), 1);
    undo.endUndoGrouping();
    EXPECT_EQ(undo.undoCount(), 1);
    undo.undo();
    for (const char *key : {"a", "b", "c"})
        EXPECT_EQ(model.value(QString::fromLatin1(key)), 0) << key;
}

TEST(UndoManagerTest, NewChangeClearsRedoButUndoingDoesNot)
{
    UndoManager undo;
    Model model(undo);
    for (int i = 1; i <= 2; ++i) {
        undo.beginUndoGrouping();
        model.setValue(QStringLiteral("a"), i);
        undo.endUndoGrouping();
    }
    // Each undo registers actions through the model. If those counted as new changes, the second
    // undo would wipe the redo step left by the first and the count below would be 1.
    undo.undo();
    undo.undo();
    EXPECT_EQ(undo.redoCount(), 2);
    undo.beginUndoGrouping();
    model.setValue(QStringLiteral("b"), 5);
    undo.endUndoGrouping();
    EXPECT_FALSE(undo.canRedo());
    // Both steps for a have left the undo side, so the new step for b stands alone.
    EXPECT_EQ(undo.undoCount(), 1);
}

TEST(UndoManagerTest, UndoingAndRedoingStatesAreVisibleToActions)
{
    UndoManager undo;
    bool sawUndoing = false;
    bool sawRedoing = false;
    // Declared before it is assigned so that the lambda can refer to itself by reference.
    std::function<void()> action;
    action = [&] {
        if (undo.isUndoing())
            sawUndoing = true;
        if (undo.isRedoing())
            sawRedoing = true;
        // Registering itself again during the undo gives redo something to run. Without this,
        // sawRedoing would stay false.
        undo.registerUndo(nullptr, action);
    };
    undo.beginUndoGrouping();
    undo.registerUndo(nullptr, action);
    undo.endUndoGrouping();
    undo.undo();
    undo.redo();
    EXPECT_TRUE(sawUndoing);
    EXPECT_TRUE(sawRedoing);
    // Both states hold only while the actions run and are dropped by the time undo and redo
    // return.
    EXPECT_FALSE(undo.isUndoing());
    EXPECT_FALSE(undo.isRedoing());
}

// The first group mixes both models, the second holds only an action of the first model. Removing
// that model empties the second group, which disappears, and leaves the first group with the other
// model's action.
TEST(UndoManagerTest, RemovingATargetLeavesTheOthers)
{
    UndoManager undo;
    Model first(undo);
    Model second(undo);
    undo.beginUndoGrouping();
    first.setValue(QStringLiteral("a"), 1);
    second.setValue(QStringLiteral("a"), 1);
    undo.endUndoGrouping();
    undo.beginUndoGrouping();
    first.setValue(QStringLiteral("b"), 1);
    undo.endUndoGrouping();

    undo.removeAllActionsWithTarget(&first);
    EXPECT_EQ(undo.undoCount(), 1); // the group holding only `first` is gone
    undo.undo();
    // The removed model keeps the values it was given, since nothing is left to revert them.
    EXPECT_EQ(first.value(QStringLiteral("a")), 1);
    EXPECT_EQ(first.value(QStringLiteral("b")), 1);
    EXPECT_EQ(second.value(QStringLiteral("a")), 0);
    EXPECT_FALSE(undo.canUndo());

    // The undo above put an action of this model on the redo side, so this shows that removal
    // covers redo as well as undo.
    undo.removeAllActionsWithTarget(&second);
    EXPECT_FALSE(undo.canRedo());
}

// Two disables need two enables: after one enable, registration is still off.
TEST(UndoManagerTest, DisabledRegistrationIsCounted)
{
    UndoManager undo;
    Model model(undo);
    undo.disableUndoRegistration();
    undo.disableUndoRegistration();
    undo.enableUndoRegistration();
    EXPECT_FALSE(undo.isUndoRegistrationEnabled());
    undo.beginUndoGrouping();
    model.setValue(QStringLiteral("a"), 1);
    undo.endUndoGrouping();
    // The model changed, but the group closed without an action in it, so it left no step behind.
    EXPECT_FALSE(undo.canUndo());
    undo.enableUndoRegistration();
    EXPECT_TRUE(undo.isUndoRegistrationEnabled());
    undo.enableUndoRegistration(); // one too many: ignored, stays enabled
    EXPECT_TRUE(undo.isUndoRegistrationEnabled());
    undo.beginUndoGrouping();
    model.setValue(QStringLiteral("a"), 2);
    undo.endUndoGrouping();
    undo.undo();
    // The write of 1 went unregistered, so the only inverse known is the one from 2 back to 1.
    // Undo therefore stops at 1 and not at 0.
    EXPECT_EQ(model.value(QStringLiteral("a")), 1);
}

// With a limit of 2, the third step pushes out the first one, whose inverse was a=0. The two undos
// that remain restore 2 and then 1, so the value cannot get back to 0.
TEST(UndoManagerTest, LevelsDropTheOldestGroups)
{
    UndoManager undo;
    Model model(undo);
    undo.setLevelsOfUndo(2);
    for (int i = 1; i <= 3; ++i) {
        undo.beginUndoGrouping();
        model.setValue(QStringLiteral("a"), i);
        undo.endUndoGrouping();
    }
    EXPECT_EQ(undo.undoCount(), 2);
    undo.undo();
    undo.undo();
    EXPECT_FALSE(undo.canUndo());
    EXPECT_EQ(model.value(QStringLiteral("a")), 1);

    undo.setLevelsOfUndo(0); // unlimited
    // The first pass writes 0 to a key that already reads as 0. The model registers it all the
    // same, so fifty passes give fifty steps.
    for (int i = 0; i < 50; ++i) {
        undo.beginUndoGrouping();
        model.setValue(QStringLiteral("b"), i);
        undo.endUndoGrouping();
    }
    EXPECT_EQ(undo.undoCount(), 50);
}

TEST(UndoManagerTest, RemoveAllActionsClearsAndReenables)
{
    UndoManager undo;
    Model model(undo);
    undo.beginUndoGrouping();
    model.setValue(QStringLiteral("a"), 1);
    undo.endUndoGrouping();
    // Moves the step to the redo side, so that there is something there for removeAllActions to
    // clear.
    undo.undo();
    undo.disableUndoRegistration();
    undo.removeAllActions();
    EXPECT_FALSE(undo.canUndo());
    EXPECT_FALSE(undo.canRedo());
    EXPECT_TRUE(undo.isUndoRegistrationEnabled());
}

TEST(UndoManagerTest, RegistrationsOfOneEventTurnFormOneStep)
{
    UndoManager undo;
    Model model(undo);
    model.setValue(QStringLiteral("a"), 1);
    model.setValue(QStringLiteral("b"), 1);
    EXPECT_TRUE(undo.canUndo());
    // The first registration outside a group opened one by itself, and the second joined it. The
    // step can be undone although its group is still open.
    EXPECT_EQ(undo.groupingLevel(), 1);
    QCoreApplication::processEvents(); // the event's group closes
    EXPECT_EQ(undo.groupingLevel(), 0);
    model.setValue(QStringLiteral("c"), 1);
    // Undo closes the open event group first and undoes it alone.
    undo.undo();
    EXPECT_EQ(model.value(QStringLiteral("c")), 0);
    EXPECT_EQ(model.value(QStringLiteral("a")), 1);
    // The writes of a and b shared one event turn, so one undo reverts both.
    undo.undo();
    EXPECT_EQ(model.value(QStringLiteral("a")), 0);
    EXPECT_EQ(model.value(QStringLiteral("b")), 0);

    UndoManager explicitOnly;
    // With grouping by event off, a registration outside a group becomes a step of its own at
    // once, so two writes give two steps.
    explicitOnly.setGroupsByEvent(false);
    Model other(explicitOnly);
    other.setValue(QStringLiteral("a"), 1);
    other.setValue(QStringLiteral("a"), 2);
    EXPECT_EQ(explicitOnly.undoCount(), 2);
}

TEST(UndoManagerTest, ReportsChangesAndPostsNotifications)
{
    UndoManager undo;
    Model model(undo);
    QSignalSpy changed(&undo, &UndoManager::changed);
    QObject context;
    // Filled by the three observers in the order the notifications arrive, so one comparison at
    // the end checks both the names and their sequence.
    QStringList names;
    for (const char *name :
         {UndoManager::kWillUndoChangeNotification, UndoManager::kDidUndoChangeNotification,
          UndoManager::kDidRedoChangeNotification}) {
        NotificationCenter::defaultCenter().addObserver(
            QString::fromLatin1(name), &undo, &context,
            [&](const Notification &n) { names.append(n.name); });
    }
    int checkpoints = 0;
    NotificationCenter::defaultCenter().addObserver(
        QString::fromLatin1(UndoManager::kCheckpointNotification), &undo, &context,
        [&](const Notification &) { ++checkpoints; });

    undo.beginUndoGrouping();
    model.setValue(QStringLiteral("a"), 1);
    undo.endUndoGrouping();
    EXPECT_GE(changed.count(), 1);
    // Only a lower bound is checked, so extra checkpoints would not fail the test.
    EXPECT_GE(checkpoints, 2);
    undo.undo();
    undo.redo();
    // Spelled out as literals and not through the constants, so that a change to the text of a
    // name is noticed.
    EXPECT_EQ(names, (QStringList{QStringLiteral("NSUndoManagerWillUndoChangeNotification"),
                                  QStringLiteral("NSUndoManagerDidUndoChangeNotification"),
                                  QStringLiteral("NSUndoManagerDidRedoChangeNotification")}));
}

// The signal stands for a finished step of new work. Empty groups, inner groups and the groups
// that undo and redo build do not raise it.
TEST(UndoManagerTest, ClosedGroupIsReportedOnlyForNewActions)
{
    UndoManager undo;
    Model model(undo);
    QSignalSpy closed(&undo, &UndoManager::didCloseUndoGroup);

    undo.beginUndoGrouping();
    undo.endUndoGrouping(); // empty: nothing to report
    EXPECT_EQ(closed.count(), 0);

    undo.beginUndoGrouping();
    model.setValue(QStringLiteral("a"), 1);
    undo.beginUndoGrouping();
    model.setValue(QStringLiteral("b"), 1);
    undo.endUndoGrouping(); // inner group folds into the outer one
    EXPECT_EQ(closed.count(), 0);
    undo.endUndoGrouping();
    EXPECT_EQ(closed.count(), 1);

    undo.undo(); // the redo group it registers is no new action
    undo.redo();
    EXPECT_EQ(closed.count(), 1);

    model.setValue(QStringLiteral("c"), 1);
    QCoreApplication::processEvents(); // the event's group closes
    EXPECT_EQ(closed.count(), 2);

    UndoManager explicitOnly;
    explicitOnly.setGroupsByEvent(false);
    QSignalSpy lone(&explicitOnly, &UndoManager::didCloseUndoGroup);
    Model other(explicitOnly);
    other.setValue(QStringLiteral("a"), 1);
    // The write was outside a group, so it formed and closed its own step without waiting for an
    // event turn.
    EXPECT_EQ(lone.count(), 1);
}

TEST(UndoManagerTest, ACallFromAnotherThreadIsRefusedBeforeItChangesAnything)
{
    UndoManager undo;
    Model model(undo);
    undo.beginUndoGrouping();
    model.setValue(QStringLiteral("a"), 1);
    undo.endUndoGrouping();
    // Leftover entries from earlier tests would spoil the count compared after the loop.
    CrashReportClient::shared().clear();
    LogCapture capture;
    struct Call
    {
        const char *name;
        std::function<void()> call;
    };
    const Call calls[] = {
        {"registerUndo", [&undo] { undo.registerUndo(&undo, [] {}); }},
        {"beginUndoGrouping", [&undo] { undo.beginUndoGrouping(); }},
        {"disableUndoRegistration", [&undo] { undo.disableUndoRegistration(); }},
        {"undo", [&undo] { undo.undo(); }},
        {"removeAllActions", [&undo] { undo.removeAllActions(); }},
    };
    for (const Call &call : calls) {
        SCOPED_TRACE(call.name);
        // Stays empty if the call does not throw, and the checks below then fail.
        QString reason;
        // A worker of the loading or import kind, without an event loop of its own.
        std::thread worker([&] {
            // The exception has to be caught inside the worker: one that leaves a thread's
            // function terminates the whole program.
            try {
                call.call();
            } catch (const AssertionFailureException &failure) {
                reason = failure.reason();
            }
        });
        // Joining before reason is read also makes the worker's write to it visible here.
        worker.join();
        EXPECT_TRUE(reason.contains(QStringLiteral("another thread"))) << reason.toStdString();
        EXPECT_TRUE(reason.contains(QLatin1String(call.name))) << reason.toStdString();
        EXPECT_TRUE(capture.contains(reason));
    }
    // One report per refused call, five in all.
    EXPECT_EQ(CrashReportClient::shared().entries().size(), qsizetype(std::size(calls)));
    // The manager is as the main thread left it.
    EXPECT_EQ(undo.groupingLevel(), 0);
    // Had a call gone through, it would show here: removeAllActions or undo would leave no step,
    // and a disable would leave registration off.
    EXPECT_EQ(undo.undoCount(), 1);
    EXPECT_TRUE(undo.isUndoRegistrationEnabled());
    undo.undo();
    EXPECT_EQ(model.value(QStringLiteral("a")), 0);
}

TEST(UndoManagerTest, EachEventTurnOfTheMainThreadClosesOneStep)
{
    // The steps a user makes one after another in the window: each turn of the event loop
    // closes the step its registrations opened, and each is reported once.
    UndoManager undo;
    Model model(undo);
    QSignalSpy closed(&undo, &UndoManager::didCloseUndoGroup);
    for (int step = 1; step <= 3; ++step) {
        model.setValue(QStringLiteral("a"), step);
        model.setValue(QStringLiteral("b"), step);
        // Runs the event loop until the open group has closed, so the next pass starts a new step.
        // It returns early on success and gives up after five seconds.
        ASSERT_TRUE(QTest::qWaitFor([&] { return undo.groupingLevel() == 0; }, 5000));
    }
    EXPECT_EQ(closed.count(), 3);
    EXPECT_EQ(undo.undoCount(), 3);
    // Six registrations made three steps. Undoing the last takes both keys from 3 back to 2
    // together.
    undo.undo();
    EXPECT_EQ(model.value(QStringLiteral("a")), 2);
    EXPECT_EQ(model.value(QStringLiteral("b")), 2);
    undo.redo();
    EXPECT_EQ(model.value(QStringLiteral("a")), 3);
}
