// A text typed in place on the designer's canvas keeps every edit made meanwhile, in the real
// program on a virtual X server with a window manager, driven by the X server's own pointer and
// keyboard: a typed X or W of the control panel survives the next key and the save, Undo and
// Redo are grey while the text panel is up, another field of the window ends the typing, a size
// typed on a text at the page's top edge is kept, and a key repaints only what it changes.
#include "DesignerEditsTestSupport.h"
#include "ScreenshotSupport.h"

#include <designer/canvas/DVSelectionView.h>
#include <designer/chrome/DVInstrumentsView.h>
#include <designer/chrome/DVRulerView.h>
#include <ui/controls/CustomScroller.h>

#include <QMenuBar>
#include <QScrollBar>
#include <QToolButton>

#include <set>

namespace {

/// The caption of the test spread as the album holds it (what a save wrote there).
DVTextFramePtr albumCaption(const MenusProgram &program)
{
    const QList<DVTextFramePtr> texts =
        program.window->document()->albumManager()->spreadAtIndex(0)->textFrames();
    for (const DVTextFramePtr &text : texts) {
        if (text->uuid() == QLatin1String("caption"))
            return text;
    }
    return nullptr;
}

} // namespace

// While a text is typed in place, X or W typed in the control panel moves or sizes it; the next
// key typed in the text keeps the new place and size, and so does the saved project. The size
// comes after the save of the move, as a user goes on designing after Ctrl+S.
TEST(InPlaceTextEditingEndToEndTest, ATypedXOrWWhileTypingSurvivesTheNextKeyAndTheSave)
{
    if (!menusCanDrive())
        GTEST_SKIP() << "needs the X server's input and a window manager";
    const struct
    {
        const char *name;
        bool width;
        double change;
    } cases[] = {{"typed X", false, 180}, {"typed W", true, 240}};
    MenusProgram program;
    ASSERT_TRUE(program.open());
    ASSERT_TRUE(program.enterDesigner());
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        DVTextEditingSession *session = editsOpenText(program, program.textLayer());
        ASSERT_NE(session, nullptr);
        const DVTextFramePtr frame = session->textFrame();
        ServerInput::key(Qt::Key_End);
        const QString typed = frame->text() + QStringLiteral("st");
        const double sizeBefore = frame->textFontSize();
        editsType(QStringLiteral("s"));
        ASSERT_TRUE(menusWaitFor([&] { return frame->text() == typed.chopped(1); }));

        DVControlPanelView *panel = program.mainView->controlPanelView();
        DVStepperTextField *field =
            c.width ? panel->stepperTextFieldWidth() : panel->stepperTextFieldX();
        const QRectF before = frame->frame();
        const double value = field->currentValue() + c.change;
        editsTypeInto(field->textField(), QString::number(value, 'f', 0));
        ASSERT_TRUE(menusWaitFor([&] { return frame->frame() != before; }));
        const QRectF edited = frame->frame();
        if (c.width)
            EXPECT_GT(edited.width(), before.width() * 1.2);
        else
            EXPECT_GT(edited.left(), before.left() + 20);

        // Back in the text, where it is now, and one more key.
        ASSERT_TRUE(menusWaitFor([&] {
            return program.mainView->textEditingSession()
                && program.mainView->textEditingSession()->textField();
        }));
        DVCutomTextField *inPlace = program.mainView->textEditingSession()->textField();
        ServerInput::clickOn(inPlace);
        ServerInput::key(Qt::Key_End);
        editsType(QStringLiteral("t"));
        ASSERT_TRUE(menusWaitFor([&] { return frame->text() == typed; }))
            << frame->text().toStdString();
        EXPECT_NEAR(frame->frame().left(), edited.left(), 1e-6) << "the typed place stays";
        EXPECT_NEAR(frame->frame().bottom(), edited.bottom(), 1e-6);
        if (c.width) {
            EXPECT_NEAR(frame->textFontSize() / sizeBefore, edited.height() / before.height(),
                        0.02)
                << "the typed size stays";
        }
        const QRectF shown = editsViewportRect(program, frame->frame());
        EXPECT_NEAR(inPlace->geometry().left(), shown.left(), 2.0) << "the field is over the text";
        EXPECT_NEAR(inPlace->geometry().bottom() + 1, shown.bottom(), 2.0);
        keep(shownImage(program.window),
             QStringLiteral("designer-text-%1-then-a-key").arg(c.width ? "w" : "x"));

        ServerInput::key(Qt::Key_Return);
        ASSERT_TRUE(menusWaitFor([&] { return !program.mainView->textEditingSession(); }));
        ServerInput::key(Qt::Key_S, Qt::ControlModifier);
        ASSERT_TRUE(
            menusWaitFor([&] { return !program.window->document()->isDocumentEdited(); }));
        const DVTextFramePtr saved = albumCaption(program);
        ASSERT_NE(saved, nullptr);
        EXPECT_EQ(saved->text(), typed);
        EXPECT_NEAR(saved->frame().left(), frame->frame().left(), 1e-3);
        EXPECT_NEAR(saved->frame().width(), frame->frame().width(), 1e-3);
        EXPECT_NEAR(saved->textFontSize(), frame->textFontSize(), 1e-6);
    }
}

// Edit > Undo and Redo are grey while the text panel is up, and come back once the typing ends.
TEST(InPlaceTextEditingEndToEndTest, UndoAndRedoAreGreyWhileTheTextPanelIsUp)
{
    if (!menusCanDrive())
        GTEST_SKIP() << "needs the X server's input and a window manager";
    MenusProgram program;
    ASSERT_TRUE(program.open());
    ASSERT_TRUE(program.enterDesigner());
    // Two moves and one of them undone: both commands have something to do.
    DVRootLayer *photo = program.imageLayers().first();
    for (int i = 0; i < 2; ++i) {
        const QPoint on = program.globalPointOn(photo);
        ServerInput::drag(on, on + QPoint(12, 0));
    }
    ServerInput::key(Qt::Key_Z, Qt::ControlModifier);
    ASSERT_TRUE(menusWaitFor([&] { return program.undo()->canRedo(); }));
    ASSERT_TRUE(program.undo()->canUndo());
    const auto undoAndRedo = [&] {
        std::map<std::string, bool> items = menusBarStates(program.window, "MainMenuEdit");
        // The menu closed with Escape leaves the bar with the keys, as Qt's menu bars do; a
        // second Escape gives them back.
        if (qobject_cast<QMenuBar *>(QApplication::focusWidget()))
            ServerInput::key(Qt::Key_Escape);
        return std::make_pair(items["undoItem"], items["redoItem"]);
    };
    EXPECT_EQ(undoAndRedo(), std::make_pair(true, true)) << "before the typing";

    const int steps = program.undo()->undoCount();
    DVTextEditingSession *session = editsOpenText(program, program.textLayer());
    ASSERT_NE(session, nullptr);
    editsType(QStringLiteral("s"));
    EXPECT_EQ(undoAndRedo(), std::make_pair(false, false)) << "while the text panel is up";
    EXPECT_EQ(program.undo()->undoCount(), steps) << "a look at the menu is no step of its own";
    ASSERT_EQ(program.mainView->textEditingSession(), session) << "the menu ended nothing";
    EXPECT_TRUE(menusWaitFor([&] { return session->textField()->hasFocus(); }))
        << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className()
                                        : "no focus");
    ServerInput::key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(session->textFrame()->text(), QStringLiteral("Summer"))
        << "Ctrl+Z takes the letter back in the field";

    ServerInput::key(Qt::Key_Escape);
    ASSERT_TRUE(menusWaitFor([&] { return !program.mainView->textEditingSession(); }));
    EXPECT_EQ(undoAndRedo(), std::make_pair(true, true)) << "once the typing ended";
}

// Focus moving from the text to another field of the window ends the typing: the text is kept,
// and the field and the text panel go. The control panel's fields, which move and size the text,
// keep it.
TEST(InPlaceTextEditingEndToEndTest, AnotherFieldOfTheWindowEndsTheTyping)
{
    if (!menusCanDrive())
        GTEST_SKIP() << "needs the X server's input and a window manager";
    MenusProgram program;
    ASSERT_TRUE(program.open());
    ASSERT_TRUE(program.enterDesigner());
    // A field of the window that is not the designer's.
    QLineEdit *elsewhere = nullptr;
    for (QLineEdit *field : program.window->findChildren<QLineEdit *>()) {
        if (field->isVisible() && field->isEnabled() && field->focusPolicy() & Qt::ClickFocus
            && !program.mainView->isAncestorOf(field)
            && !program.mainView->controlPanelView()->isAncestorOf(field)) {
            elsewhere = field;
            break;
        }
    }
    ASSERT_NE(elsewhere, nullptr) << "the window shows no other field";
    const struct
    {
        const char *name;
        QWidget *target;
        bool ends;
    } cases[] = {
        {"the control panel's X field",
         program.mainView->controlPanelView()->stepperTextFieldX()->textField(), false},
        {"a field of the window", elsewhere, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        DVTextEditingSession *session = program.mainView->textEditingSession();
        if (session) {
            ServerInput::clickOn(session->textField());
            ASSERT_TRUE(menusWaitFor([&] { return session->textField()->hasFocus(); }));
        } else {
            ServerInput::clickAt(program.globalPointOffTheSpread());
            session = editsOpenText(program, program.textLayer());
        }
        ASSERT_NE(session, nullptr);
        const DVTextFramePtr frame = session->textFrame();
        const QPointer<DVEditTextParametersView> textPanel = session->parametersView();
        const QPointer<DVCutomTextField> field = session->textField();
        ServerInput::key(Qt::Key_End);
        const QString typed = field->text() + QLatin1Char('s');
        const int steps = program.undo()->undoCount();
        editsType(QStringLiteral("s"));
        ServerInput::clickOn(c.target);
        ASSERT_TRUE(menusWaitFor([&] { return c.target->hasFocus(); }));
        QTest::qWait(300);
        EXPECT_EQ(frame->text(), typed);
        EXPECT_EQ(program.undo()->undoCount(), steps + 1) << "the text is one step";
        if (c.ends) {
            EXPECT_TRUE(menusWaitFor([&] { return !program.mainView->textEditingSession(); }));
            EXPECT_TRUE(menusWaitFor([&] { return !field || !field->isVisible(); }));
            EXPECT_TRUE(menusWaitFor([&] { return !textPanel || !textPanel->isVisible(); }));
            EXPECT_TRUE(program.textLayer()->isVisible()) << "the canvas draws the text again";
        } else {
            EXPECT_EQ(program.mainView->textEditingSession(), session);
            EXPECT_TRUE(field && field->isVisible());
            EXPECT_TRUE(textPanel && textPanel->isVisible());
        }
    }
}

// 48 typed into the size field of a text at the page's top edge gives 48 pt, in the frame, the
// panel and the saved project; the arrows step by exactly one size.
TEST(InPlaceTextEditingEndToEndTest, ASizeTypedOnATextAtThePagesTopEdgeIsKept)
{
    if (!menusCanDrive())
        GTEST_SKIP() << "needs the X server's input and a window manager";
    MenusProgram program;
    ASSERT_TRUE(program.open());
    // The caption up against the page's top edge.
    albumCaption(program)->setFrame(QRectF(300, 6, 600, 90));
    program.window->updateSubviews();
    ASSERT_TRUE(program.enterDesigner());
    DVTextEditingSession *session = editsOpenText(program, program.textLayer());
    ASSERT_NE(session, nullptr);
    const DVTextFramePtr frame = session->textFrame();
    const double heightAt24 = frame->frame().height();
    const auto panel = [&program] {
        DVTextEditingSession *now = program.mainView->textEditingSession();
        return now ? now->parametersView() : nullptr;
    };
    const auto sizeShown = [&] {
        return panel() ? panel()->stepperFontSize()->textField()->text() : QString();
    };
    const auto settled = [&](double size) {
        return menusWaitFor([&] { return frame->textFontSize() == size && panel(); });
    };
    editsTypeInto(panel()->stepperFontSize()->textField(), QStringLiteral("48"));
    EXPECT_TRUE(settled(48)) << frame->textFontSize();
    EXPECT_EQ(sizeShown(), QStringLiteral("48 pt"));
    EXPECT_GE(frame->frame().top(), 0.0) << "the frame stays on the spread";
    EXPECT_LT(frame->frame().top(), 10.0) << "and at its top";
    EXPECT_NEAR(frame->frame().height() / heightAt24, 2.0, 0.05)
        << "the frame grew down to hold the size";

    const struct
    {
        const char *name;
        bool up;
        bool key;
        double expected;
    } steps[] = {
        {"up button", true, false, 49},
        {"down button", false, false, 48},
        {"up key", true, true, 49},
        {"down key", false, true, 48},
    };
    for (const auto &s : steps) {
        SCOPED_TRACE(s.name);
        DVStepperTextField *stepper = panel()->stepperFontSize();
        if (s.key) {
            ServerInput::clickOn(stepper->textField());
            ServerInput::key(s.up ? Qt::Key_Up : Qt::Key_Down);
        } else {
            ServerInput::clickOn(s.up ? stepper->upStepperButton() : stepper->downStepperButton());
        }
        EXPECT_TRUE(settled(s.expected)) << frame->textFontSize();
        EXPECT_EQ(sizeShown(), QStringLiteral("%1 pt").arg(s.expected));
        EXPECT_GE(frame->frame().top(), 0.0);
    }
    keep(shownImage(program.window), QStringLiteral("designer-text-48-at-the-top-edge"));

    ServerInput::clickOn(program.mainView->textEditingSession()->textField());
    ServerInput::key(Qt::Key_Return);
    ASSERT_TRUE(menusWaitFor([&] { return !program.mainView->textEditingSession(); }));
    EXPECT_EQ(frame->textFontSize(), 48.0);
    ServerInput::key(Qt::Key_S, Qt::ControlModifier);
    ASSERT_TRUE(menusWaitFor([&] { return !program.window->document()->isDocumentEdited(); }));
    EXPECT_EQ(albumCaption(program)->textFontSize(), 48.0);
    EXPECT_GE(albumCaption(program)->frame().top(), 0.0);
}

// A key typed in place repaints the field and the canvas under it (the text and its box) and
// the control panel's W that shows the text's width, and no other part of the designer: no
// ruler, scroller, tool button, corner square, other field or text panel.
TEST(InPlaceTextEditingEndToEndTest, AKeyRepaintsOnlyTheFieldAndTheCanvas)
{
    if (!menusCanDrive())
        GTEST_SKIP() << "needs the X server's input and a window manager";
    MenusProgram program;
    ASSERT_TRUE(program.open());
    ASSERT_TRUE(program.enterDesigner());
    QApplication::setCursorFlashTime(0);
    DVTextEditingSession *session = editsOpenText(program, program.textLayer());
    ASSERT_NE(session, nullptr);
    ServerInput::key(Qt::Key_End);
    // The pointer away from the panel; the panel and the scrollers the pointer woke have
    // faded out by the time the keys come.
    ServerInput::moveTo(program.globalPointOffTheSpread());
    QTest::qWait(CustomScroller::kFadeDelayMilliseconds + CustomScroller::kFadeOutMilliseconds
                 + 400);

    struct PaintRecorder : QObject
    {
        bool eventFilter(QObject *watched, QEvent *event) override
        {
            if (event->type() == QEvent::Paint && watched->isWidgetType())
                painted.insert(static_cast<QWidget *>(watched));
            return false;
        }
        std::set<QWidget *> painted;
    } recorder;
    qApp->installEventFilter(&recorder);
    QWidget *viewport = program.canvas->viewport();
    DVCutomTextField *field = session->textField();
    const QRectF boxBefore =
        program.canvas->designerContentView()->selectionBox()->sceneBoundingRect();
    for (const Qt::Key key : {Qt::Key_W, Qt::Key_I, Qt::Key_N, Qt::Key_D}) {
        recorder.painted.clear();
        ServerInput::key(key);
        QTest::qWait(150);
        SCOPED_TRACE(field->text().toStdString());
        EXPECT_TRUE(recorder.painted.count(field)) << "the field shows the key";
        for (QWidget *widget : recorder.painted) {
            const bool designers = widget->window() == program.window
                                   && (program.mainView->isAncestorOf(widget)
                                       || program.mainView->controlPanelView()->isAncestorOf(widget));
            if (!designers)
                continue;
            // The control panel's W shows the text's width as it grows, over the panel's
            // own background (the field is see-through).
            DVControlPanelView *panel = program.mainView->controlPanelView();
            DVStepperTextField *width = panel->stepperTextFieldWidth();
            if (widget == panel || widget == width || width->isAncestorOf(widget))
                continue;
            EXPECT_TRUE(widget == field || widget == viewport)
                << widget->metaObject()->className() << " "
                << widget->objectName().toStdString() << " was repainted";
        }
    }
    qApp->removeEventFilter(&recorder);
    EXPECT_EQ(session->textFrame()->text(), QStringLiteral("Summerwind"));
    const QRectF boxAfter =
        program.canvas->designerContentView()->selectionBox()->sceneBoundingRect();
    EXPECT_GT(boxAfter.width(), boxBefore.width()) << "the box grew with the text";
    EXPECT_NEAR(boxAfter.left(), boxBefore.left(), 1e-6);
}

// The control panel's W and H follow a text while it is typed: after each typed word they read
// what they read once the typing has ended, not the size the text had when the typing began.
TEST(InPlaceTextEditingEndToEndTest, TheControlPanelShowsTheTypedTextsSizeWhileTyping)
{
    if (!menusCanDrive())
        GTEST_SKIP() << "needs the X server's input and a window manager";
    MenusProgram program;
    ASSERT_TRUE(program.open());
    ASSERT_TRUE(program.enterDesigner());
    DVTextEditingSession *session = editsOpenText(program, program.textLayer());
    ASSERT_NE(session, nullptr);
    const DVTextFramePtr frame = session->textFrame();
    DVControlPanelView *panel = program.mainView->controlPanelView();
    const double widthBefore = panel->stepperTextFieldWidth()->currentValue();
    ServerInput::key(Qt::Key_End);
    QString typed = frame->text();
    for (const QString &word : {QStringLiteral(" by the sea"), QStringLiteral(" in the north two thousand")}) {
        SCOPED_TRACE(word.toStdString());
        typed += word;
        editsType(word);
        ASSERT_TRUE(menusWaitFor([&] { return frame->text() == typed; })) << frame->text().toStdString();
        QTest::qWait(100);
    }
    const double widthTyping = panel->stepperTextFieldWidth()->currentValue();
    const double heightTyping = panel->stepperTextFieldHeight()->currentValue();
    keep(shownImage(program.window), QStringLiteral("designer-text-size-while-typing"));
    EXPECT_GT(widthTyping, widthBefore * 2) << "W kept the size the text had when the typing began";

    ServerInput::key(Qt::Key_Return);
    ASSERT_TRUE(menusWaitFor([&] { return !program.mainView->textEditingSession(); }));
    QTest::qWait(100);
    EXPECT_NEAR(panel->stepperTextFieldWidth()->currentValue(), widthTyping, 1.0);
    EXPECT_NEAR(panel->stepperTextFieldHeight()->currentValue(), heightTyping, 1.0);
}
