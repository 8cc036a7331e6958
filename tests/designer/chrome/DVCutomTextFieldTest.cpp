/*
 * Runs an in-place text field on a canvas widget that plays both its delegate and its parent view.
 * Editing can end by Return, Escape, a lost focus or a direct call, and each way makes its own
 * sequence of calls, which the canvas records as strings. The canvas commits the field's text to
 * the frame when it differs from the saved string, then saves it anew, so a second ending adds no
 * undo step. The corner squares are tested here too: they lie above the field and hand their mouse
 * events to the canvas beneath.
 */
#include "ChromeTestSupport.h"

#include <designer/chrome/DVCutomTextField.h>
#include <designer/chrome/DVCutomTextFieldDelegate.h>
#include <designer/chrome/DVHotCornerButton.h>
#include <designer/chrome/DVHotCornerGroup.h>
#include <platform/UndoManager.h>

#include <QMouseEvent>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The canvas's content view with one text layer being edited: the layer's calls are recorded
// in order; the canvas's end of a typing step makes one undo step of a changed text, as the
// scroll view does, and a Return ends editing with removeFocus.
class EditingCanvas final : public QWidget,
                            public DVCutomTextFieldDelegate,
                            public DVCutomTextFieldParentView
{
public:
    DVTextFramePtr frame = ChromeFixtures::textFrame(QStringLiteral("Summer"));
    UndoManager undoManager;
    // One entry per call in order of arrival, so a test can compare the whole sequence of an
    // ending.
    QStringList calls;
    QList<QPoint> pressesAt;
    QList<QPoint> dragsTo;
    // The corners are worked out from x plus width and y plus height, which puts the bottom right
    // one at (440, 190).
    QRect textLayerFrame{200, 150, 240, 40};

    EditingCanvas() { resize(800, 500); }

    // Starts one editing session in the way the canvas would; a second call starts another with a
    // new field and new corner squares.
    DVCutomTextField *beginEditing()
    {
        auto *field = new DVCutomTextField(this);
        field->setGeometry(textLayerFrame);
        field->setText(frame->text());
        field->setParentView(this);
        field->setDelegate(this);
        // Taken after setText, so the saved string is the frame's own text and an ending without
        // typing compares equal.
        field->saveTextFieldStringState();
        field->show();
        // Added after the field is shown so that the squares lie above it and get the presses near
        // the corners. The assignment also destroys the group of an earlier session.
        m_corners = DVHotCornerGroup::addHotCorners(this, textLayerFrame);
        field->setFocus();
        // Puts the cursor behind the text without selecting it, so typed characters are appended
        // and do not replace "Summer".
        field->end(false);
        return field;
    }
    DVHotCornerGroup *corners() const { return m_corners.get(); }
    int undoSteps()
    {
        QCoreApplication::processEvents();
        return undoManager.undoCount();
    }

    // Commits first and ends the editing afterwards. With Return, removeFocus calls back into this
    // canvas, which then checks and redraws the frame's text, so the frame must already hold the
    // new one.
    void controlTextDidEndEditing(DVCutomTextField *field, DVTextMovement movement) override
    {
        calls.append(movement == DVTextMovement::Return   ? QStringLiteral("end return")
                     : movement == DVTextMovement::Cancel ? QStringLiteral("end cancel")
                                                          : QStringLiteral("end"));
        if (field->text() != field->savedString()) {
            const QString before = frame->text();
            // Holds the text from before this step by value. It only puts the text back and
            // registers no step of its own.
            undoManager.registerUndo(this, [this, before] { frame->setText(before); });
            frame->setText(field->text());
            // Makes the committed text the new reference; a later ending of the same field then
            // finds no difference.
            field->saveTextFieldStringState();
        }
        if (movement == DVTextMovement::Return)
            field->removeFocus();
    }
    void removeEmptyTextFrame() override
    {
        // Records the frame's state at the moment of the call, which shows whether the text had
        // been committed or emptied by then.
        calls.append(frame->text().isEmpty() ? QStringLiteral("remove empty frame")
                                             : QStringLiteral("keep frame"));
    }
    void showTextLayer() override { calls.append(QStringLiteral("show layer")); }
    void removeEditView() override { calls.append(QStringLiteral("remove panel")); }
    DVTextFramePtr designerFrame() const override { return frame; }
    void updateTextLayerWithFrame(const DVTextFramePtr &redrawn) override
    {
        calls.append(QStringLiteral("redraw ") + redrawn->text());
    }

protected:
    // A press on the canvas near the frame's corner starts a resize; the drag changes it.
    void mousePressEvent(QMouseEvent *event) override
    {
        // Positions are in the canvas's own coordinates, so an event passed on by a corner square
        // must have been mapped before it arrives.
        pressesAt.append(event->position().toPoint());
        m_resizing = true;
    }
    void mouseMoveEvent(QMouseEvent *event) override
    {
        if (!m_resizing)
            return;
        dragsTo.append(event->position().toPoint());
        // Only the bottom right corner follows the pointer; the top left stays where it is.
        textLayerFrame.setBottomRight(event->position().toPoint());
    }
    void mouseReleaseEvent(QMouseEvent *) override { m_resizing = false; }

private:
    std::unique_ptr<DVHotCornerGroup> m_corners;
    bool m_resizing = false;
};

// Shows and activates the canvas before editing begins, since the field asks for the focus at
// once. The QPointer turns null when the field is deleted, which lets a test wait for that.
struct ShownEditing
{
    EditingCanvas canvas;
    QPointer<DVCutomTextField> field;

    ShownEditing()
    {
        canvas.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&canvas));
        canvas.activateWindow();
        field = canvas.beginEditing();
    }
};

} // namespace

// The commit comes before the teardown: "end return" is recorded first, and the calls after it
// arrive from the removeFocus that the canvas makes in its answer.
TEST(DVCutomTextFieldTest, ReturnCommitsOneUndoStepAndEndsEditing)
{
    ShownEditing shown;
    QTest::keyClicks(shown.field, QStringLiteral(" days"));
    QTest::keyClick(shown.field, Qt::Key_Return);
    EXPECT_EQ(shown.canvas.frame->text(), QStringLiteral("Summer days"));
    EXPECT_EQ(shown.canvas.calls, (QStringList{"end return", "keep frame", "remove panel",
                                               "redraw Summer days", "show layer"}));
    EXPECT_EQ(shown.canvas.undoSteps(), 1);
    // The field may not be deleted inside its own key handler, so the deletion is awaited while
    // events are processed.
    ASSERT_TRUE(QTest::qWaitFor([&shown] { return shown.field.isNull(); }))
        << "the field leaves its parent and goes";
    shown.canvas.undoManager.undo();
    EXPECT_EQ(shown.canvas.frame->text(), QStringLiteral("Summer"));
}

TEST(DVCutomTextFieldTest, ReturnWithoutChangesAddsNoUndoStep)
{
    ShownEditing shown;
    QTest::keyClick(shown.field, Qt::Key_Return);
    EXPECT_EQ(shown.canvas.calls.first(), QStringLiteral("end return"));
    EXPECT_EQ(shown.canvas.undoSteps(), 0);
}

// Covers both Return and the keypad's Enter. The field has to stay in editing with its text
// unchanged, and the "!" typed afterwards shows that it still takes input.
TEST(DVCutomTextFieldTest, AltReturnInsertsNothingAndEndsNothing)
{
    ShownEditing shown;
    QTest::keyClick(shown.field, Qt::Key_Return, Qt::AltModifier);
    QTest::keyClick(shown.field, Qt::Key_Enter, Qt::AltModifier | Qt::KeypadModifier);
    EXPECT_EQ(shown.field->text(), QStringLiteral("Summer"));
    EXPECT_TRUE(shown.canvas.calls.isEmpty());
    EXPECT_FALSE(shown.field->isRemoved());
    QTest::keyClicks(shown.field, QStringLiteral("!"));
    EXPECT_EQ(shown.field->text(), QStringLiteral("Summer!"));
}

// Unlike Return, Escape asks for the removal of an empty frame before it reports the end, and it
// does not ask for the layer to be shown.
TEST(DVCutomTextFieldTest, EscapeEndsEditingAndAnEmptiedFrameIsRemoved)
{
    ShownEditing shown;
    shown.field->selectAll();
    QTest::keyClick(shown.field, Qt::Key_Backspace);
    // The layer keeps the model's text up to date as it is typed.
    shown.canvas.frame->setText(shown.field->text());
    QTest::keyClick(shown.field, Qt::Key_Escape);
    EXPECT_EQ(shown.canvas.calls,
              (QStringList{"remove empty frame", "end cancel", "remove panel", "redraw "}));
    EXPECT_TRUE(shown.field->isRemoved());
    EXPECT_EQ(shown.field->parentWidget(), nullptr);
}

// temporaryRemoveFocus reports an end that is neither Return nor Cancel and makes no request to
// remove an empty frame.
TEST(DVCutomTextFieldTest, ClearModeEndsEditingButKeepsTheFrame)
{
    ShownEditing shown;
    shown.field->temporaryRemoveFocus();
    EXPECT_EQ(shown.canvas.calls, (QStringList{"end", "remove panel", "redraw Summer"}));
    // Later endings of the same field do nothing.
    shown.field->removeFocus();
    shown.field->cancelOperation();
    EXPECT_EQ(shown.canvas.calls.size(), 3);
}

// Losing the focus commits the text but leaves the field in place, so only "end" is recorded, and
// the field can take the focus and lose it again.
TEST(DVCutomTextFieldTest, AFocusLostToAnotherWidgetEndsTheTypingStepOnce)
{
    ShownEditing shown;
    QTest::keyClicks(shown.field, QStringLiteral("!"));
    QWidget other(&shown.canvas);
    other.setFocusPolicy(Qt::StrongFocus);
    other.show();
    other.setFocus();
    EXPECT_EQ(shown.canvas.calls, QStringList{"end"});
    EXPECT_EQ(shown.canvas.frame->text(), QStringLiteral("Summer!"));
    shown.field->setFocus();
    shown.field->clearFocus();
    EXPECT_EQ(shown.canvas.undoSteps(), 1) << "the second ending found nothing changed";
    // Without its layer the field still ends, with no effect on a layer.
    shown.field->setParentView(nullptr);
    shown.field->removeFocus();
    EXPECT_TRUE(shown.field->isRemoved());
}

TEST(DVCutomTextFieldTest, HotCornersSitOnTheFramesCornersAndPassTheResizeToTheCanvas)
{
    ShownEditing shown;
    DVHotCornerGroup *group = shown.canvas.corners();
    ASSERT_NE(group, nullptr);
    const QList<DVHotCornerButton *> buttons = group->hotCornerButtons();
    ASSERT_EQ(buttons.size(), 4);
    const QRect frame = shown.canvas.textLayerFrame;
    // Squares of 14 pixels centred on the corners, clockwise from the top left. The first one
    // covers (193, 143) to its far corner 14 pixels on, around the point (200, 150).
    const QList<QRect> expected{
        QRect(frame.x() - 7, frame.y() - 7, 14, 14),
        QRect(frame.x() + frame.width() - 7, frame.y() - 7, 14, 14),
        QRect(frame.x() + frame.width() - 7, frame.y() + frame.height() - 7, 14, 14),
        QRect(frame.x() - 7, frame.y() + frame.height() - 7, 14, 14),
    };
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(buttons.at(i)->geometry(), expected.at(i)) << i;
        EXPECT_EQ(buttons.at(i)->hotCornerGroup(), group);
        // childAt returns the topmost child at a point, so this fails if the text field covers a
        // square.
        EXPECT_EQ(shown.canvas.childAt(expected.at(i).center()), buttons.at(i))
            << "above the text field";
    }

    // A press and drag on the bottom-right square resizes the frame on the canvas.
    DVHotCornerButton *corner = buttons.at(2);
    // The middle of the square, whose origin is (433, 183), so the canvas should see the press at
    // (440, 190).
    QTest::mousePress(corner, Qt::LeftButton, {}, QPoint(7, 7));
    QTest::mouseMove(corner, QPoint(47, 37));
    // Local (87, 67) plus the square's origin gives (520, 250) on the canvas.
    QTest::mouseMove(corner, QPoint(87, 67));
    QTest::mouseRelease(corner, Qt::LeftButton, {}, QPoint(87, 67));
    EXPECT_EQ(shown.canvas.pressesAt, QList<QPoint>{QPoint(440, 190)});
    EXPECT_EQ(shown.canvas.dragsTo.last(), QPoint(520, 250));
    EXPECT_EQ(shown.canvas.textLayerFrame, QRect(QPoint(200, 150), QPoint(520, 250)));
    EXPECT_FALSE(shown.field->isRemoved()) << "the field below got no press";
    EXPECT_EQ(shown.field->text(), QStringLiteral("Summer"));

    // A second editing session leaves exactly four squares.
    group->removeAllHotCornerButtons();
    EXPECT_TRUE(group->hotCornerButtons().isEmpty());
    shown.field->temporaryRemoveFocus();
    shown.canvas.beginEditing();
    // Runs deletions that are still waiting in the event queue, so that squares of the first
    // session cannot be counted along with the new ones.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(shown.canvas.findChildren<DVHotCornerButton *>().size(), 4);
}
