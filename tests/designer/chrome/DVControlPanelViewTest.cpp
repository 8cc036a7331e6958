/*
 * Drives a real control panel in a shown window and checks both what it reports to its delegate
 * and what it shows in return. Typed text, arrow keys and clicks go into the panel; a changed
 * value reaches PanelCanvas, which records it, changes its selection, registers the way back on an
 * undo manager and calls updateWithSelectionBox, so the fields end up showing the canvas's state.
 * An undo takes the same path and refreshes the fields too. Undo steps are counted after a turn of
 * the event loop, because that turn closes the open group.
 */
#include "ChromeTestSupport.h"

#include <designer/chrome/DVControlPanelView.h>
#include <designer/chrome/DVControlPanelViewDelegate.h>
#include <designer/chrome/DVStepperTextField.h>
#include <platform/UndoManager.h>
#include <ui/controls/BackButton.h>
#include <ui/controls/SaveAsTemplateButton.h>
#include <ui/controls/SmallToggleButton.h>

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <optional>

namespace {

// The canvas as the panel sees it: the selection's box in output pixels, moved and resized
// with one undo step each on a real undo manager, and the project window's panels.
class PanelCanvas final : public DVControlPanelViewDelegate
{
public:
    // Assigning this directly tells the panel nothing; a test hands it to updateWithSelectionBox
    // before the fields can work from it.
    QRectF selection{100, 80, 300, 200};
    UndoManager undoManager;
    // Arguments exactly as the panel sent them, so bounds and fractions seen here are the panel's
    // work and not the canvas's.
    QList<QPointF> moves;
    QList<QRectF> resizes;
    // Each flag flips in its own showHide call, and the panel reads both back through the getters
    // to set its toggles.
    bool imageBrowserHidden = false;
    bool contextViewHidden = true;
    // The answer to a press of the save button: false leaves the button enabled, true makes the
    // panel disable it.
    bool saveAnswer = false;
    int backPresses = 0;

    void controlPanelViewDidMoveFrame(DVControlPanelView *panel, const QPointF &point) override
    {
        moves.append(point);
        QRectF moved = selection;
        // Moving the top left carries the whole box along and keeps its size: (100, 80, 300, 200)
        // with the point (250, 80) becomes (250, 80, 300, 200).
        moved.moveTopLeft(point);
        setSelection(panel, moved);
    }
    void controlPanelViewDidResizeFrame(DVControlPanelView *panel, const QRectF &frame) override
    {
        resizes.append(frame);
        setSelection(panel, frame);
    }
    void showHideImageBrowser() override { imageBrowserHidden = !imageBrowserHidden; }
    void showHideContextView() override { contextViewHidden = !contextViewHidden; }
    bool isImageBrowserHidden() const override { return imageBrowserHidden; }
    bool isContextViewHidden() const override { return contextViewHidden; }
    void backButtonWasPressed() override { ++backPresses; }
    bool saveTemplateWasPressed() override { return saveAnswer; }

private:
    // Moves, resizes and undo all end here, so one place keeps the selection, the undo stack and
    // the panel's fields in step.
    void setSelection(DVControlPanelView *panel, const QRectF &frame)
    {
        const QRectF before = selection;
        selection = frame;
        // The old box is captured by value before the change. Undoing calls setSelection again,
        // which registers the opposite step in turn. The panel is captured as a plain pointer and
        // has to be alive when the undo runs.
        undoManager.registerUndo(this, [this, panel, before] { setSelection(panel, before); });
        // Without this an undo would restore the selection while the fields went on showing the
        // newer numbers.
        panel->updateWithSelectionBox(selection, true);
    }
};

// A panel in an exposed window, wired to its canvas. The window is declared first because the
// panel's initializer takes its address as the parent.
struct ShownPanel
{
    ChromeFixtures::HostWindow window{QSize(1100, 60)};
    DVControlPanelView *panel = new DVControlPanelView(&window);
    PanelCanvas canvas;

    ShownPanel()
    {
        panel->setGeometry(0, 8, 1100, DVControlPanelView::kHeight);
        panel->setDelegate(&canvas);
        // The spread's size is the upper bound of W and H: 7200 and 4800 pixels in the tests that
        // keep this setting.
        panel->setSpreadCanvas(QSizeF(7200, 4800));
        // Lengths typed with a unit are converted at this resolution, so "1 in" means 300 pixels.
        panel->setOutputResolution(300);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        // Typing goes through keyboard focus, which a field only gets in an active window.
        window.activateWindow();
    }
    // Replaces a field's text the way a user does. Selecting everything first makes the new text
    // take the place of the old one, and Return is what commits it.
    void type(DVStepperTextField *field, const QString &text)
    {
        field->textField()->setFocus();
        field->textField()->selectAll();
        QTest::keyClicks(field->textField(), text);
        QTest::keyClick(field->textField(), Qt::Key_Return);
        // The user's next action comes in a later turn of the event loop.
        QCoreApplication::processEvents();
    }
    // Hands the key straight to performKeyEquivalent, past the focus handling, and returns whether
    // the panel took it. A refused key returns false and should leave the canvas's moves as they
    // were.
    bool key(Qt::Key key, Qt::KeyboardModifiers modifiers = {})
    {
        QKeyEvent press(QEvent::KeyPress, key, modifiers);
        const bool taken = panel->performKeyEquivalent(press);
        QCoreApplication::processEvents();
        return taken;
    }
    // One turn of the event loop closes the undo group of the last action.
    int undoSteps()
    {
        QCoreApplication::processEvents();
        return canvas.undoManager.undoCount();
    }
};

// In the order X, Y, W, H. These are the fields' numbers, which can hold fractions that their
// texts round away.
QList<double> shownValues(const DVControlPanelView &panel)
{
    return {panel.stepperTextFieldX()->currentValue(), panel.stepperTextFieldY()->currentValue(),
            panel.stepperTextFieldWidth()->currentValue(),
            panel.stepperTextFieldHeight()->currentValue()};
}

} // namespace

// A new panel shows its labels, fields and separator only once updateWithSelectionBox has run, and
// hideResizeTextFields takes them away again. The save button starts disabled.
TEST(DVControlPanelViewTest, FieldsStayHiddenUntilASelectionIsShown)
{
    ShownPanel shown;
    DVControlPanelView &panel = *shown.panel;
    EXPECT_FALSE(panel.areFieldsShown());
    for (QLabel *label : panel.fieldLabels())
        EXPECT_FALSE(label->isVisible());
    EXPECT_FALSE(panel.stepperTextFieldX()->isVisible());
    EXPECT_FALSE(panel.separatorView()->isVisible());
    EXPECT_FALSE(panel.saveTemplateButton()->isEnabled());
    QStringList titles;
    for (QLabel *label : panel.fieldLabels())
        titles.append(label->text());
    EXPECT_EQ(titles, (QStringList{"X:", "Y:", "W:", "H:"}));

    panel.updateWithSelectionBox(QRectF(10, 20, 30, 40), true);
    EXPECT_TRUE(panel.stepperTextFieldHeight()->isVisible());
    EXPECT_TRUE(panel.separatorView()->isVisible());
    panel.hideResizeTextFields();
    EXPECT_FALSE(panel.stepperTextFieldWidth()->isVisible());
}

TEST(DVControlPanelViewTest, ShowsTheSelectionsBoxAsTheFieldsBoundsAllow)
{
    struct Case
    {
        const char *name;
        QRectF box;
        bool allowChange;
        QList<double> values;
        QStringList texts;
    };
    // In the second case all the bounds but Y's come into play: X goes from -40 to 0, W from 8000
    // to the spread's 7200 and H from 2 to the minimum of 5, while Y stays 3.
    const Case cases[] = {
        {"one image frame",
         {120.4, 80.6, 1800, 1200},
         true,
         {120.4, 80.6, 1800, 1200},
         {"120 px", "81 px", "1800 px", "1200 px"}},
        {"several frames beyond the spread",
         {-40, 3, 8000, 2},
         true,
         {0, 3, 7200, 5},
         {"0 px", "3 px", "7200 px", "5 px"}},
        {"a text frame while its panel shows",
         {200, 300, 640, 96},
         false,
         {200, 300, 640, 96},
         {"200 px", "300 px", "640 px", "96 px"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ShownPanel shown;
        DVControlPanelView &panel = *shown.panel;
        panel.updateWithSelectionBox(c.box, c.allowChange);
        EXPECT_EQ(shownValues(panel), c.values);
        const QStringList texts{panel.stepperTextFieldX()->textField()->text(),
                                panel.stepperTextFieldY()->textField()->text(),
                                panel.stepperTextFieldWidth()->textField()->text(),
                                panel.stepperTextFieldHeight()->textField()->text()};
        EXPECT_EQ(texts, c.texts);
        // The second argument of updateWithSelectionBox says whether values may be changed; the
        // field keeps the opposite flag.
        EXPECT_EQ(panel.stepperTextFieldX()->isDisableChangeValues(), !c.allowChange);
        // Showing a box must not be reported back as an edit, even where the bounds changed its
        // numbers. Otherwise merely selecting a frame would move or resize it and add undo steps.
        EXPECT_TRUE(shown.canvas.moves.isEmpty() && shown.canvas.resizes.isEmpty());
    }
}

// The edits build on one another, since each one leaves its result in the canvas and in the fields
// for the next. Five accepted edits make five steps, and a refused one adds none.
TEST(DVControlPanelViewTest, TypedValuesMoveAndResizeTheSelectionOneUndoStepEach)
{
    ShownPanel shown;
    DVControlPanelView &panel = *shown.panel;
    panel.updateWithSelectionBox(shown.canvas.selection, true);

    shown.type(panel.stepperTextFieldX(), QStringLiteral("250 px"));
    // A move sends both coordinates: the typed 250 for X and the unchanged 80 for Y.
    EXPECT_EQ(shown.canvas.moves, QList<QPointF>{QPointF(250, 80)});
    EXPECT_EQ(shown.undoSteps(), 1);
    shown.type(panel.stepperTextFieldY(), QStringLiteral("1 in"));
    // One inch at the resolution of 300 gives 300 pixels.
    EXPECT_EQ(shown.canvas.moves.last(), QPointF(250, 300));
    EXPECT_EQ(shown.undoSteps(), 2);
    // W below the smallest frame size becomes 5; H beyond the spread its height.
    shown.type(panel.stepperTextFieldWidth(), QStringLiteral("2"));
    EXPECT_EQ(shown.canvas.resizes, QList<QRectF>{QRectF(250, 300, 5, 200)});
    shown.type(panel.stepperTextFieldHeight(), QStringLiteral("99999"));
    EXPECT_EQ(shown.canvas.resizes.last(), QRectF(250, 300, 5, 4800));
    // X and Y go as far as 100000.
    shown.type(panel.stepperTextFieldX(), QStringLiteral("123456"));
    EXPECT_EQ(shown.canvas.moves.last(), QPointF(100000, 300));
    EXPECT_EQ(shown.undoSteps(), 5);
    // Text that is no value keeps the field and reports nothing.
    shown.type(panel.stepperTextFieldY(), QStringLiteral("x"));
    EXPECT_EQ(panel.stepperTextFieldY()->textField()->text(), QStringLiteral("300 px"));
    EXPECT_EQ(shown.undoSteps(), 5);

    // Takes back the last accepted edit, the move to X 100000, and leaves the four before it in
    // place. The fields follow because the undo goes through setSelection.
    shown.canvas.undoManager.undo();
    EXPECT_EQ(shown.canvas.selection, QRectF(250, 300, 5, 4800));
    EXPECT_EQ(shownValues(panel), (QList<double>{250, 300, 5, 4800}));
}

// Exponents and "nan" are refused as a whole, so "1e6" becomes neither 1000000 nor 16. Each text
// is tried in each field on a fresh panel, so no earlier edit can hide a wrong result.
TEST(DVControlPanelViewTest, NumbersTypedIntoEachFieldAreTakenOrRefusedNeverReadAsOthers)
{
    struct Case
    {
        const char *text;
        // What the field then holds, for X, Y, W and H; none when the text is refused.
        std::optional<QList<double>> taken;
    };
    const Case cases[] = {
        {"1e6", std::nullopt},
        {"1.5e2", std::nullopt},
        {"nan", std::nullopt},
        // Zero, as the fields' bounds take it: W and H are at least 5.
        {"-0", QList<double>{0, 0, 5, 5}},
    };
    const QRectF start(100, 80, 300, 200);
    for (const Case &c : cases) {
        for (int which = 0; which < 4; ++which) {
            SCOPED_TRACE(testing::Message() << c.text << " in field " << which);
            ShownPanel shown;
            DVControlPanelView &panel = *shown.panel;
            panel.updateWithSelectionBox(start, true);
            DVStepperTextField *field =
                QList<DVStepperTextField *>{panel.stepperTextFieldX(), panel.stepperTextFieldY(),
                                            panel.stepperTextFieldWidth(),
                                            panel.stepperTextFieldHeight()}
                    .at(which);
            // A refused text must give way to exactly what stood there before, so the text is kept
            // before typing.
            const QString before = field->textField()->text();
            shown.type(field, QString::fromLatin1(c.text));
            if (!c.taken) {
                EXPECT_EQ(field->textField()->text(), before);
                EXPECT_TRUE(shown.canvas.moves.isEmpty() && shown.canvas.resizes.isEmpty());
                EXPECT_EQ(shown.undoSteps(), 0);
                EXPECT_EQ(shown.canvas.selection, start);
                continue;
            }
            const double value = c.taken->at(which);
            EXPECT_DOUBLE_EQ(field->currentValue(), value);
            // Builds the box that one accepted field should produce. moveLeft and moveTop keep the
            // size, while setWidth and setHeight keep the top left corner, matching the panel's
            // split into moves and resizes.
            QRectF expected = start;
            if (which == 0)
                expected.moveLeft(value);
            else if (which == 1)
                expected.moveTop(value);
            else if (which == 2)
                expected.setWidth(value);
            else
                expected.setHeight(value);
            EXPECT_EQ(shown.canvas.selection, expected);
            EXPECT_EQ(shown.undoSteps(), 1);
        }
    }
}

// The panel sends the fields' values, not their rounded texts: a move keeps the other edge
// where it lies, and W and H stay within the spread even where its size has a fraction.
TEST(DVControlPanelViewTest, MovesAndResizesSendTheValuesNotTheirRoundedTexts)
{
    ShownPanel shown;
    DVControlPanelView &panel = *shown.panel;
    panel.setSpreadCanvas(QSizeF(1000.6, 500.4));
    // Halves in every part of the box make a value taken from a text easy to tell from the real
    // one. The assignment skips setSelection, so it leaves no undo step.
    shown.canvas.selection = QRectF(12.5, 20.5, 100.5, 50.5);
    panel.updateWithSelectionBox(shown.canvas.selection, true);
    // 12.5 reads as 12 and 100.5 as 100, each half going to the even neighbour here. Sending these
    // texts back would shift the frame by half a pixel.
    EXPECT_EQ(panel.stepperTextFieldX()->textField()->text(), QStringLiteral("12 px"));
    EXPECT_EQ(panel.stepperTextFieldWidth()->textField()->text(), QStringLiteral("100 px"));

    shown.type(panel.stepperTextFieldY(), QStringLiteral("30"));
    // X was not edited and goes out as 12.5, not as the 12 its field shows.
    EXPECT_EQ(shown.canvas.moves, QList<QPointF>{QPointF(12.5, 30)});
    shown.type(panel.stepperTextFieldHeight(), QStringLiteral("60"));
    EXPECT_EQ(shown.canvas.resizes, QList<QRectF>{QRectF(12.5, 30, 100.5, 60)});
    shown.type(panel.stepperTextFieldWidth(), QStringLiteral("5000"));
    shown.type(panel.stepperTextFieldHeight(), QStringLiteral("5000"));
    // The at() calls below need three entries, so the test stops here if a resize is missing.
    ASSERT_EQ(shown.canvas.resizes.size(), 3);
    // 5000 is cut to the spread's exact width of 1000.6, not to 1000 or 1001, and the height
    // likewise to 500.4.
    EXPECT_EQ(shown.canvas.resizes.at(1), QRectF(12.5, 30, 1000.6, 60));
    EXPECT_EQ(shown.canvas.resizes.at(2), QRectF(12.5, 30, 1000.6, 500.4));
    // A step from a half keeps the half.
    EXPECT_TRUE(shown.key(Qt::Key_Right));
    EXPECT_EQ(shown.canvas.moves.last(), QPointF(13.5, 30));
}

// An arrow is taken only while a selection is shown and its values may be changed. Each taken key
// makes one move and one undo step.
TEST(DVControlPanelViewTest, ArrowKeysStepXAndYWithShiftByTen)
{
    ShownPanel shown;
    DVControlPanelView &panel = *shown.panel;
    EXPECT_FALSE(shown.key(Qt::Key_Right)) << "no selection shown";
    panel.updateWithSelectionBox(shown.canvas.selection, true);
    struct Step
    {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        QPointF expected;
    };
    // Each expected point builds on the one before: X goes 100, 101, 111, 110 and Y goes 80, 81,
    // 71.
    const Step steps[] = {
        {Qt::Key_Right, {}, {101, 80}},
        {Qt::Key_Right, Qt::ShiftModifier, {111, 80}},
        {Qt::Key_Left, {}, {110, 80}},
        {Qt::Key_Down, {}, {110, 81}},
        {Qt::Key_Up, Qt::ShiftModifier, {110, 71}},
    };
    int step = 0;
    for (const Step &s : steps) {
        SCOPED_TRACE(step);
        EXPECT_TRUE(shown.key(s.key, s.modifiers));
        // value() yields a default point when the move is missing, so a lost key fails the
        // comparison without reading past the list's end.
        EXPECT_EQ(shown.canvas.moves.value(step), s.expected);
        // The increment inside the check turns the index of this step into the number of steps
        // made so far.
        EXPECT_EQ(shown.undoSteps(), ++step);
    }
    EXPECT_FALSE(shown.key(Qt::Key_A));
    // While the text-attribute panel shows, the arrows are refused.
    panel.updateWithSelectionBox(shown.canvas.selection, false);
    EXPECT_FALSE(shown.key(Qt::Key_Right));
    EXPECT_FALSE(shown.key(Qt::Key_Down, Qt::ShiftModifier));
    EXPECT_EQ(shown.canvas.moves.size(), 5);
    // Keys that reach the panel itself go the same way.
    panel.updateWithSelectionBox(shown.canvas.selection, true);
    panel.setFocus();
    QTest::keyClick(&panel, Qt::Key_Down, Qt::ShiftModifier);
    // Ten down from the last accepted position, (110, 71); the refused arrows in between left no
    // trace.
    EXPECT_EQ(shown.canvas.moves.last(), QPointF(110, 81));
}

// The panel keeps no truth of its own for its buttons: the save button follows the delegate's
// answer, and the toggles follow what the delegate says is hidden.
TEST(DVControlPanelViewTest, TheSaveButtonFollowsTheAnswerAndTheTogglesThePanels)
{
    ShownPanel shown;
    DVControlPanelView &panel = *shown.panel;
    panel.setIsSaveButtonEnable(true);
    shown.canvas.saveAnswer = false;
    QTest::mouseClick(panel.saveTemplateButton(), Qt::LeftButton);
    EXPECT_TRUE(panel.isSaveButtonEnable()) << "a cancelled save";
    shown.canvas.saveAnswer = true;
    QTest::mouseClick(panel.saveTemplateButton(), Qt::LeftButton);
    EXPECT_FALSE(panel.isSaveButtonEnable());
    EXPECT_FALSE(panel.saveTemplateButton()->isEnabled());

    // The inspector toggle starts out of step with the inspector; a click on the image
    // browser's toggle brings both in line.
    panel.setSelectedImageBrowserButton(true);
    // The canvas starts with the context view hidden, so a selected toggle is wrong here, while
    // the image browser's selected toggle is right.
    panel.setSelectedContextViewButton(true);
    QTest::mouseClick(panel.imageBrowserButton(), Qt::LeftButton);
    EXPECT_TRUE(shown.canvas.imageBrowserHidden);
    EXPECT_FALSE(panel.imageBrowserButton()->selected());
    // This toggle was not clicked. It is corrected because a click reads both hidden flags again,
    // and a hidden panel means an unselected toggle.
    EXPECT_FALSE(panel.contextViewButton()->selected());
    QTest::mouseClick(panel.contextViewButton(), Qt::LeftButton);
    EXPECT_TRUE(panel.contextViewButton()->selected());

    QTest::mouseClick(panel.backButton(), Qt::LeftButton);
    EXPECT_EQ(shown.canvas.backPresses, 1);
    // Without a delegate the buttons do nothing.
    panel.setDelegate(nullptr);
    QTest::mouseClick(panel.backButton(), Qt::LeftButton);
    EXPECT_EQ(shown.canvas.backPresses, 1);
}
