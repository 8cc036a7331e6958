/*
 * Checks how a document's change count, edited state and undo manager move together. Change kinds
 * are applied directly through updateChangeCount, while undo steps reach the count through
 * whichever manager the document holds, so the tests drive that manager and read the count back.
 * Taking the manager out cuts this link, and handing it back restores it. The last test leaves its
 * undo group open and turns the Qt event loop until the group closes.
 */
#include <platform/Document.h>
#include <platform/UndoManager.h>

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <thread>

TEST(DocumentTest, ChangeCountFollowsTheChangeKinds)
{
    struct Case
    {
        const char *name;
        QList<Document::ChangeType> changes;
        qint64 count;
    };
    // The count is signed and just zero means unedited, so undoing from a fresh document gives -1
    // and still counts as edited. Done, undone, redone runs 1, 0, 1. Clearing resets to zero
    // instead of stepping back: two changes go from 2 to 0, not to 1.
    const Case cases[] = {
        {"done", {Document::ChangeDone}, 1},
        {"done then undone", {Document::ChangeDone, Document::ChangeUndone}, 0},
        {"undone past the saved state", {Document::ChangeUndone}, -1},
        {"redone", {Document::ChangeDone, Document::ChangeUndone, Document::ChangeRedone}, 1},
        {"cleared", {Document::ChangeDone, Document::ChangeDone, Document::ChangeCleared}, 0},
        {"read other contents", {Document::ChangeReadOtherContents}, 1},
        {"discardable", {Document::ChangeDiscardable}, 1},
        {"autosaved leaves the count", {Document::ChangeDone, Document::ChangeAutosaved}, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Document document;
        for (Document::ChangeType change : c.changes)
            document.updateChangeCount(change);
        EXPECT_EQ(document.changeCount(), c.count);
        EXPECT_EQ(document.isDocumentEdited(), c.count != 0);
    }
}

TEST(DocumentTest, UndoStepsCountAsChanges)
{
    Document document;
    QSignalSpy edited(&document, &Document::documentEditedChanged);
    UndoManager *undo = document.undoManager();
    int value = 0;
    // A setter that registers its inverse, so that undoing registers the redo.
    std::function<void(int)> setValue = [&](int next) {
        const int previous = value;
        // The old value is captured by copy because value is overwritten on the next line. The
        // setter itself is captured by reference, so it must still exist when the step is run.
        undo->registerUndo(&value, [&setValue, previous] { setValue(previous); });
        value = next;
    };
    // Opening and closing the group by hand ends the step at once, so the count can be read
    // without an event loop.
    undo->beginUndoGrouping();
    setValue(1);
    undo->endUndoGrouping();
    EXPECT_EQ(document.changeCount(), 1);
    undo->undo();
    EXPECT_EQ(value, 0);
    EXPECT_EQ(document.changeCount(), 0);
    undo->redo();
    EXPECT_EQ(value, 1);
    EXPECT_EQ(document.changeCount(), 1);
    EXPECT_EQ(edited.count(), 3); // edited, clean, edited
}

TEST(DocumentTest, TakenUndoManagerNoLongerCountsAndAFreshOneIsMade)
{
    Document document;
    UndoManager *first = document.undoManager();
    EXPECT_EQ(document.undoManager(), first);
    std::unique_ptr<UndoManager> taken = document.takeUndoManager();
    ASSERT_EQ(taken.get(), first);
    int value = 0;
    taken->beginUndoGrouping();
    taken->registerUndo(&value, [] {});
    taken->endUndoGrouping();
    EXPECT_EQ(document.changeCount(), 0);

    UndoManager *fresh = document.undoManager();
    ASSERT_NE(fresh, nullptr);
    EXPECT_FALSE(fresh->canUndo());
    // The manager returns with the step registered while it was away. That step was not counted,
    // so undoing it takes the count from 0 to -1.
    document.setUndoManager(std::move(taken));
    EXPECT_EQ(document.undoManager(), first);
    first->undo();
    EXPECT_EQ(document.changeCount(), -1);
}

TEST(DocumentTest, DisplayNameIsTheFileNameWithoutExtension)
{
    Document document;
    EXPECT_TRUE(document.displayName().isEmpty());
    document.setFileURL(QUrl::fromLocalFile(QStringLiteral("/photos/Wedding 2024.fvproj")));
    EXPECT_EQ(document.displayName(), QStringLiteral("Wedding 2024"));
}

TEST(DocumentTest, TheUndoManagerLivesOnTheDocumentsThreadFromTheStart)
{
    Document document;
    QSignalSpy undoState(&document, &Document::undoStateChanged);
    // The first to ask is a worker, as the loading of a project is.
    UndoManager *asked = nullptr;
    // The join has to come before asked is read: it ends the worker's write to the variable. An
    // object left living on that ended thread would have no event loop to serve it.
    std::thread worker([&] { asked = document.undoManager(); });
    worker.join();
    ASSERT_NE(asked, nullptr);
    EXPECT_EQ(asked, document.undoManager());
    EXPECT_EQ(asked->thread(), document.thread());

    // So a step made by the event closes with the document's event loop and counts.
    int value = 1;
    asked->registerUndo(&value, [&value] { value = 0; });
    // No group was opened by hand, so the step counts once the event loop has closed the group.
    // The wait turns the loop for at most five seconds.
    ASSERT_TRUE(QTest::qWaitFor([&] { return document.isDocumentEdited(); }, 5000));
    EXPECT_EQ(asked->groupingLevel(), 0);
    EXPECT_GT(undoState.count(), 0);
    asked->undo();
    EXPECT_EQ(value, 0);
    EXPECT_FALSE(document.isDocumentEdited());

    // Taken or cleared, the document holds a fresh one on its thread at once.
    const std::unique_ptr<UndoManager> taken = document.takeUndoManager();
    EXPECT_EQ(taken.get(), asked);
    ASSERT_NE(document.undoManager(), nullptr);
    EXPECT_NE(document.undoManager(), asked);
    EXPECT_EQ(document.undoManager()->thread(), document.thread());
    const qsizetype before = undoState.count();
    document.setUndoManager(nullptr);
    ASSERT_NE(document.undoManager(), nullptr);
    EXPECT_FALSE(document.undoManager()->canUndo());
    EXPECT_EQ(undoState.count(), before + 1);
}
