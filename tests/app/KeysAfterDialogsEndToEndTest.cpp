// Keys after dialogs in the real program on a virtual X server with a window manager: after
// the colour picker and after alerts the keys are where the user left them and act there.
#include "MenusAndFocusTestSupport.h"

#include <designer/chrome/DVEditTextParametersView.h>
#include <designer/chrome/DVTextEditingSession.h>
#include <foundation/AlertService.h>
#include <ui/controls/ColorSwatchButton.h>
#include <ui/controls/SharedColorPicker.h>

#include <QColorDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTimer>

// A colour picked in the colour well while a text is typed in place, then two Escapes (the
// picker, then the typing): the keys are the canvas's again and the first Ctrl+Z takes the
// colour back.
TEST(KeysAfterDialogsEndToEndTest, KeysWorkAfterTheColourPicker)
{
    if (!menusCanDrive())
        GTEST_SKIP() << "needs the X server's input and a window manager";
    MenusProgram program;
    ASSERT_TRUE(program.open());
    ASSERT_TRUE(program.enterDesigner());
    DVTextView *text = program.textLayer();
    ASSERT_NE(text, nullptr);
    const auto frame = std::dynamic_pointer_cast<DVTextFrame>(text->designerObject());
    ASSERT_NE(frame, nullptr);
    const QColor original = frame->colorOfText();

    // A double click types in the text.
    ServerInput::doubleClickAt(program.globalPointOn(text));
    ASSERT_TRUE(menusWaitFor([&] { return program.mainView->textEditingSession() != nullptr; }));
    DVEditTextParametersView *panel = program.mainView->textEditingSession()->parametersView();
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(menusWaitFor([&] { return panel->isVisible(); }));
    QTest::qWait(300);

    SharedColorPicker &picker = SharedColorPicker::sharedColorPicker();
    ServerInput::clickOn(panel->colorButton());
    ASSERT_TRUE(menusWaitFor([&] { return picker.isShown(); }));
    QColorDialog *dialog = picker.colorDialog();
    ASSERT_NE(dialog, nullptr);
    // The first of the dialog's basic colours.
    ServerInput::clickOn(dialog, QPoint(dialog->width() / 8, dialog->height() / 8));
    ASSERT_TRUE(menusWaitFor([&] { return frame->colorOfText() != original; }))
        << frame->colorOfText().name().toStdString();
    const QColor picked = frame->colorOfText();

    ServerInput::key(Qt::Key_Escape);
    EXPECT_TRUE(menusWaitFor([&] { return !picker.isShown(); }));
    ServerInput::key(Qt::Key_Escape);
    EXPECT_TRUE(menusWaitFor([&] { return program.mainView->textEditingSession() == nullptr; }));
    EXPECT_EQ(frame->colorOfText(), picked);

    EXPECT_TRUE(menusWaitFor([&] {
        return QApplication::activeWindow() == program.window
            && QApplication::focusWidget() == program.canvas;
    })) << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className()
                                        : "no focus");
    ServerInput::key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(menusWaitFor([&] { return frame->colorOfText() == original; }, 3000))
        << frame->colorOfText().name().toStdString();
}

// An alert comes up while the designer has the keys, alone or as a sheet of the window, over
// the canvas or over a text being typed in place: once Return has dismissed it, the keys are
// where they were, and the keys act there.
TEST(KeysAfterDialogsEndToEndTest, KeysWorkAfterAlerts)
{
    if (!menusCanDrive())
        GTEST_SKIP() << "needs the X server's input and a window manager";
    MenusProgram program(true);
    ASSERT_TRUE(program.open());
    ASSERT_TRUE(program.enterDesigner());
    const struct
    {
        const char *name;
        bool sheet;
        bool typing;
    } kinds[] = {
        {"an alert over the canvas", false, false},
        {"a sheet over the canvas", true, false},
        {"an alert over a text typed in place", false, true},
        {"a sheet over a text typed in place", true, true},
    };
    for (const auto &kind : kinds) {
        SCOPED_TRACE(kind.name);
        DVRootLayer *target = kind.typing ? static_cast<DVRootLayer *>(program.textLayer())
                                          : program.imageLayers().at(0);
        ASSERT_NE(target, nullptr);
        const QString uuid = target->designerObject()->uuid();
        const QPoint on = program.globalPointOn(target);
        // A click selects; a double click types in a text, however busy the machine is
        // between two single clicks.
        if (kind.typing)
            ServerInput::doubleClickAt(on);
        else
            ServerInput::clickAt(on);
        if (kind.typing) {
            ASSERT_TRUE(menusWaitFor([&] { return program.mainView->textEditingSession(); }));
        }
        QWidget *had = QApplication::focusWidget();
        ASSERT_NE(had, nullptr);
        ASSERT_EQ(had->window(), program.window);

        // The program's alert, dismissed with Return once it shows.
        bool answered = false;
        QTimer answer;
        QObject::connect(&answer, &QTimer::timeout, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box || answered || !box->isVisible())
                return;
            answered = true;
            QTimer::singleShot(300, [] { ServerInput::key(Qt::Key_Return); });
        });
        answer.start(50);
        QTimer::singleShot(0, program.window, [&program, &kind] {
            AlertWithHelp alert = AlertWithHelp::alertWithMessageText(
                QStringLiteral("The export folder is full"), {QStringLiteral("OK")}, QUrl(),
                QStringLiteral("Choose another folder."));
            if (kind.sheet)
                alert.request().parentWindow = program.window;
            alert.runModal();
        });
        ASSERT_TRUE(menusWaitFor([&] { return answered && !QApplication::activeModalWidget(); }));
        EXPECT_TRUE(menusWaitFor([&] {
            return QApplication::activeWindow() == program.window
                && QApplication::focusWidget() == had;
        })) << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className()
                                            : "no focus");

        // The keys act where the user left them: typing goes on in the text; then Escape
        // ends it and Delete takes the frame away; Ctrl+Z brings it back.
        const qsizetype frames = program.layout()->frames().size();
        if (kind.typing) {
            auto *field = qobject_cast<QLineEdit *>(had);
            ASSERT_NE(field, nullptr);
            const QString before = field->text();
            ServerInput::key(Qt::Key_S);
            EXPECT_TRUE(menusWaitFor([&] { return field->text() == before + QLatin1Char('s'); }));
            ServerInput::key(Qt::Key_Escape);
            ASSERT_TRUE(menusWaitFor([&] { return !program.mainView->textEditingSession(); }));
        }
        ServerInput::key(Qt::Key_Delete);
        EXPECT_TRUE(menusWaitFor([&] { return program.layout()->frames().size() == frames - 1; }));
        ServerInput::key(Qt::Key_Z, Qt::ControlModifier);
        EXPECT_TRUE(menusWaitFor([&] { return program.layout()->frames().size() == frames; }));
        EXPECT_NE(program.canvas->designerContentView()->getLayerWithIdentifier(uuid), nullptr);
    }
}
