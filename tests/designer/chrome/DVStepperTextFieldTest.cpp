/*
 * Drives a stepper text field by its setters, mouse clicks, key events and its static text parser,
 * and compares the stored value, the text shown and the values sent to the delegate. Steps and
 * finished edits are reported, while values set by the owner are not, so a list of reports holds
 * just what the simulated user did. Tests that need focus or real events share a shown window; the
 * others build a bare field or call the parser directly. Bounds are set before the value, since
 * the value is clamped as it is set.
 */
#include "ChromeTestSupport.h"

#include <designer/chrome/DVStepperTextField.h>
#include <designer/chrome/DVStepperTextFieldDelegate.h>
#include <foundation/Utilities.h>

#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Keeps the reported values in order, repeats included, so one comparison checks both how often
// the field reported and what. An empty list proves that nothing was reported.
struct StepperReports : DVStepperTextFieldDelegate
{
    QList<double> values;
    void stepperTextFieldDidChangedValue(DVStepperTextField *, double value) override
    {
        values.append(value);
    }
};

// A field shown in a window of its own, with the keyboard in its line edit.
struct ShownStepper
{
    // Must stay declared before the field, whose initializer takes its address: members are built
    // in the order of declaration.
    ChromeFixtures::HostWindow window{QSize(200, 80)};
    // The window is the parent and deletes the field, so nothing here does.
    DVStepperTextField *field = new DVStepperTextField(&window);
    StepperReports reports;

    ShownStepper()
    {
        field->move(20, 20);
        field->setDelegate(&reports);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        window.activateWindow();
        // The line edit must really hold the focus, because clearFocus() in the tests ends an edit
        // only by a true loss of focus.
        field->textField()->setFocus();
    }
    // Plays one complete edit: the typed text replaces what is shown, unit included, and Return
    // ends the edit, which makes the field parse it.
    void type(const QString &text)
    {
        // Without the selection the keys would be inserted into the old text, so 75 typed over "40
        // px" would not be read as 75.
        field->textField()->selectAll();
        QTest::keyClicks(field->textField(), text);
        QTest::keyClick(field->textField(), Qt::Key_Return);
    }
};

// Builds an event to hand straight to performKeyEquivalent(), past focus and event delivery. It
// carries no text, only the key and its modifiers.
QKeyEvent keyPress(Qt::Key key, Qt::KeyboardModifiers modifiers = {})
{
    return QKeyEvent(QEvent::KeyPress, key, modifiers);
}

} // namespace

// Rounding touches the text alone: 12.6 shows as "13 px" and is still stored as 12.6. Clamping and
// the snap to zero change the stored value itself. No case sets bounds, so 5000 becoming 1000 and
// -5000 becoming -1000 also pin the bounds a new field starts with.
TEST(DVStepperTextFieldTest, ShowsTheValueClampedAndFormattedForItsUnit)
{
    struct Case
    {
        const char *name;
        const char *unit;
        bool displayFloat;
        double set;
        double stored;
        const char *shown;
    };
    const Case cases[] = {
        {"rounded with its unit", "px", false, 12.6, 12.6, "13 px"},
        {"without a unit", "", false, 12.6, 12.6, "13"},
        {"with its fraction", "pt", true, 12.6, 12.6, "12.6 pt"},
        {"a hundredth kept", "pt", true, 10.25, 10.25, "10.25 pt"},
        {"a half to the even neighbour below", "px", false, 12.5, 12.5, "12 px"},
        {"a half to the even neighbour above", "px", false, 13.5, 13.5, "14 px"},
        {"a negative half", "px", false, -2.5, -2.5, "-2 px"},
        {"a half pixel", "", false, 0.5, 0.5, "0"},
        {"near zero is zero", "px", false, 0.000001, 0.0, "0 px"},
        {"near zero, negative", "px", true, -0.000004, 0.0, "0 px"},
        {"above the maximum", "px", false, 5000, 1000, "1000 px"},
        {"below the minimum", "px", false, -5000, -1000, "-1000 px"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new field for each case, so no unit, format or value carries over from the one before.
        DVStepperTextField field;
        StepperReports reports;
        field.setDelegate(&reports);
        field.setUnitSymbol(QString::fromLatin1(c.unit));
        field.setIsDisplayFloatValue(c.displayFloat);
        field.setCurrentValue(c.set);
        EXPECT_DOUBLE_EQ(field.currentValue(), c.stored);
        // The text also catches a lost sign: -0.000004 has to read "0 px" and not "-0 px", a
        // difference the numeric comparison above cannot see, as -0.0 equals 0.0.
        EXPECT_EQ(field.textField()->text(), QString::fromLatin1(c.shown));
        EXPECT_TRUE(reports.values.isEmpty()) << "a value set by the owner is not reported";
    }
}

// With a minimum of 50 and a maximum of 10, the result tells the order of the clamps: raising 30
// to 50 and then lowering it gives 10, while the opposite order would end at 50.
TEST(DVStepperTextFieldTest, TheUpperBoundWinsWhenTheBoundsCross)
{
    DVStepperTextField field;
    field.setMinValue(50);
    field.setMaxValue(10);
    field.setCurrentValue(30);
    EXPECT_DOUBLE_EQ(field.currentValue(), 10);
}

// From 1 the clicks go down to 0, down again but held at 0, then up to 1. The held step is
// reported too, so a delegate must expect the same value twice in a row.
TEST(DVStepperTextFieldTest, ButtonsStepAndReportTheClampedValue)
{
    ShownStepper shown;
    DVStepperTextField &field = *shown.field;
    field.setMinValue(0);
    field.setMaxValue(100000);
    // Not in the expected reports, because the owner sets it.
    field.setCurrentValue(1);
    QTest::mouseClick(field.downStepperButton(), Qt::LeftButton);
    QTest::mouseClick(field.downStepperButton(), Qt::LeftButton);
    QTest::mouseClick(field.upStepperButton(), Qt::LeftButton);
    EXPECT_EQ(shown.reports.values, (QList<double>{0, 0, 1}));
    EXPECT_EQ(field.textField()->text(), QStringLiteral("1 px"));
}

// Shift on a click counts only while a key step is pending. The values run 100, 101 by a plain
// increment, 111 and 110 by keys, 100 by a Shift click that uses the pending mark, and 99 once the
// mark is gone.
TEST(DVStepperTextFieldTest, ShiftStepsByTenOnlyThroughAKey)
{
    ShownStepper shown;
    DVStepperTextField &field = *shown.field;
    field.setCurrentValue(100);
    // The equivalents are left and right here, so these steps cannot be confused with the up and
    // down arrows handled in the line edit.
    field.setUpKeyEquivalent(Qt::Key_Right);
    field.setDownKeyEquivalent(Qt::Key_Left);
    // A Shift click before any key steps by the increment.
    QTest::mouseClick(field.upStepperButton(), Qt::LeftButton, Qt::ShiftModifier);
    EXPECT_DOUBLE_EQ(field.currentValue(), 101);
    // A key equivalent with Shift steps by ten, without Shift by the increment.
    EXPECT_TRUE(field.performKeyEquivalent(keyPress(Qt::Key_Right, Qt::ShiftModifier)));
    EXPECT_DOUBLE_EQ(field.currentValue(), 111);
    EXPECT_TRUE(field.performKeyEquivalent(keyPress(Qt::Key_Left)));
    EXPECT_DOUBLE_EQ(field.currentValue(), 110);
    // That key left its mark: the next Shift click steps by ten, and uses the mark up.
    EXPECT_TRUE(field.hasPendingKeyStep());
    QTest::mouseClick(field.downStepperButton(), Qt::LeftButton, Qt::ShiftModifier);
    EXPECT_DOUBLE_EQ(field.currentValue(), 100);
    QTest::mouseClick(field.downStepperButton(), Qt::LeftButton, Qt::ShiftModifier);
    EXPECT_DOUBLE_EQ(field.currentValue(), 99);
    // A key that is no equivalent is not taken.
    EXPECT_FALSE(field.performKeyEquivalent(keyPress(Qt::Key_A)));
    // Five steps, five reports: the starting 100 and the refused key add none.
    EXPECT_EQ(shown.reports.values, (QList<double>{101, 111, 110, 100, 99}));
}

// The arrows go to the inner line edit, not to the stepper itself. Here Shift gives ten at once,
// 21 to 31, with no earlier key needed.
TEST(DVStepperTextFieldTest, ArrowKeysInTheFieldStepItAndShiftStepsByTen)
{
    ShownStepper shown;
    DVStepperTextField &field = *shown.field;
    field.setCurrentValue(20);
    QTest::keyClick(field.textField(), Qt::Key_Up);
    QTest::keyClick(field.textField(), Qt::Key_Up, Qt::ShiftModifier);
    QTest::keyClick(field.textField(), Qt::Key_Down);
    EXPECT_EQ(shown.reports.values, (QList<double>{21, 31, 30}));
    // What was typed counts first; the step goes from it.
    field.textField()->selectAll();
    // No Return follows: the Up key itself has to take over the pending 250 before it adds 1.
    // Stepping from the stored 30 would give 31 and lose the typed text.
    QTest::keyClicks(field.textField(), QStringLiteral("250"));
    QTest::keyClick(field.textField(), Qt::Key_Up);
    EXPECT_DOUBLE_EQ(field.currentValue(), 251);
    EXPECT_EQ(field.textField()->text(), QStringLiteral("251 px"));
}

// A tracking step ends on a multiple of the increment, so 30 up gives 40 and not 50. The two signs
// differ: 30 goes to its neighbours 40 and 20, but -30 goes up to 0, past -20, and down to -40.
// From -100 a step down stays at the minimum.
TEST(DVStepperTextFieldTest, TrackingStepsSnapToTheIncrementFirst)
{
    struct Case
    {
        double start;
        bool up;
        double expected;
    };
    const Case cases[] = {
        {30, true, 40}, {30, false, 20}, {-30, true, 0},  {-30, false, -40},
        {40, true, 60}, {40, false, 20}, {0, false, -20}, {-100, false, -100},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.start << (c.up ? " up" : " down"));
        DVStepperTextField field;
        field.setUnitSymbol(QString());
        field.setIsKarlingStepper(true);
        field.setStepperIncrumentValue(20);
        field.setMinValue(-100);
        field.setMaxValue(200);
        field.setCurrentValue(c.start);
        // The step methods are called directly, so no window, click or Shift state takes part.
        if (c.up)
            field.upStepperDidChangedValue();
        else
            field.downStepperDidChangedValue();
        EXPECT_DOUBLE_EQ(field.currentValue(), c.expected);
    }
}

// The lock covers the button, the key equivalent and the arrow key, which neither change nor
// report anything. A typed value still passes and is reported, so the lock does not make the field
// read-only.
TEST(DVStepperTextFieldTest, DisabledChangesRefuseStepsButApplyAFinishedEdit)
{
    ShownStepper shown;
    DVStepperTextField &field = *shown.field;
    field.setCurrentValue(40);
    field.setUpKeyEquivalent(Qt::Key_Right);
    field.setIsDisableChangeValues(true);
    QTest::mouseClick(field.upStepperButton(), Qt::LeftButton);
    // False although Right is the equivalent that was set: a locked field does not take the key.
    EXPECT_FALSE(field.performKeyEquivalent(keyPress(Qt::Key_Right)));
    QTest::keyClick(field.textField(), Qt::Key_Up);
    EXPECT_DOUBLE_EQ(field.currentValue(), 40);
    EXPECT_TRUE(shown.reports.values.isEmpty());
    shown.type(QStringLiteral("75"));
    EXPECT_EQ(shown.reports.values, QList<double>{75});
}

// The number is converted from the unit typed to the field's unit. At 300 dots per inch, "2 in"
// gives 600 pixels, and "72 pt", one inch, gives 300; at 254, "12 CM" gives 12 * 100 = 1200,
// whatever the case of the letters.
TEST(DVStepperTextFieldTest, TypedLengthsAreReadInTheFieldsUnit)
{
    using Utilities::UnitTypePixel;
    using Utilities::UnitTypePoint;
    struct Case
    {
        const char *text;
        qint32 unit;
        // Zero stands for no resolution. Inches then have no size in pixels, while centimetres
        // still convert to points, at 28.346457 to the centimetre.
        qint64 dpi;
        // Empty means the text is refused, which differs from a typed zero.
        std::optional<double> expected;
    };
    const Case cases[] = {
        {"250 px", UnitTypePixel, 300, 250},
        {"250", UnitTypePixel, 300, 250},
        {"250px", UnitTypePixel, 300, 250},
        {"2 in", UnitTypePixel, 300, 600},
        {"5 cm", UnitTypePixel, 300, 5 * 300 / 2.54},
        {"12 CM", UnitTypePixel, 254, 1200},
        {"72 pt", UnitTypePixel, 300, 300},
        {"2 in", UnitTypePixel, 0, std::nullopt},
        {"2 cm", UnitTypePoint, 0, 2 * 28.346457},
        {"14", UnitTypePoint, 0, 14},
        {"-20", -1, 0, -20},
        {"20 px", -1, 0, 20},
        {"250 abc", UnitTypePixel, 300, std::nullopt},
        {"abc", UnitTypePixel, 300, std::nullopt},
        {"", UnitTypePixel, 300, std::nullopt},
        {"px", UnitTypePixel, 300, std::nullopt},
        // An exponent or a word for a number is no length: refused, never read as digits.
        {"1e6", UnitTypePixel, 300, std::nullopt},
        {"1.5e2", UnitTypePixel, 300, std::nullopt},
        {"1E6 px", UnitTypePixel, 300, std::nullopt},
        {"nan", UnitTypePixel, 300, std::nullopt},
        {"inf", UnitTypePixel, 300, std::nullopt},
        {"-0", UnitTypePixel, 300, 0},
        {"-0 px", UnitTypePixel, 300, 0},
        // Only a number and one unit word: anything more is refused, not read as the number
        // it starts with.
        {"12 mm", UnitTypePixel, 300, std::nullopt},
        {"1ee", UnitTypePixel, 300, std::nullopt},
        {"1-2", UnitTypePixel, 300, std::nullopt},
        {"1.2.3", UnitTypePixel, 300, std::nullopt},
        {"12 px px", UnitTypePixel, 300, std::nullopt},
        {"+5", UnitTypePixel, 300, std::nullopt},
        {"12.", UnitTypePixel, 300, 12},
        {".5", UnitTypePixel, 300, 0.5},
        // Spaces around the value do not count.
        {" 12 ", UnitTypePixel, 300, 12},
        {"12 px ", UnitTypePixel, 300, 12},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const std::optional<double> value =
            DVStepperTextField::typedValue(QString::fromLatin1(c.text), c.unit, c.dpi);
        // Stops the test on a mismatch, so the comparison below never reads an empty expected
        // value.
        ASSERT_EQ(value.has_value(), c.expected.has_value());
        if (value) {
            EXPECT_NEAR(*value, *c.expected, 1e-3);
        }
    }
    // Digits beyond any double are no finite value, nor are inches beyond it in pixels.
    EXPECT_FALSE(DVStepperTextField::typedValue(QString(400, u'9'), UnitTypePixel, 300));
    // The 308 nines still fit a double, just under 1e308. Only the product with 300 overflows, so
    // checking the typed number alone would let this through.
    EXPECT_FALSE(DVStepperTextField::typedValue(QString(308, u'9') + QStringLiteral(" in"),
                                                UnitTypePixel, 300));
}

// Each edit is converted, stored and reported once. The last one, 5 * 300 / 2.54, is reported as
// about 590.55 though the field shows "591 px".
TEST(DVStepperTextFieldTest, TypingAValueWithAUnitAppliesItOnce)
{
    ShownStepper shown;
    DVStepperTextField &field = *shown.field;
    field.setMinValue(0);
    field.setMaxValue(100000);
    // Needed by the inches and centimetres below; without it "2 in" would be refused.
    field.setResolution(300);
    shown.type(QStringLiteral("250 px"));
    shown.type(QStringLiteral("2 in"));
    shown.type(QStringLiteral("5 cm"));
    EXPECT_EQ(field.textField()->text(), QStringLiteral("591 px"));
    // Leaving the field after Return does not apply the same edit again.
    field.textField()->clearFocus();
    // A second application on the loss of focus would show up here as a fourth report. The size
    // must hold before the entries are read by index.
    ASSERT_EQ(shown.reports.values.size(), 3);
    EXPECT_DOUBLE_EQ(shown.reports.values.at(0), 250);
    EXPECT_DOUBLE_EQ(shown.reports.values.at(1), 600);
    EXPECT_NEAR(shown.reports.values.at(2), 590.55, 0.01);
}

// The value starts at 42 without a report, so the list has to stay empty through all the refused
// edits.
TEST(DVStepperTextFieldTest, TextThatIsNoValueLeavesTheValueAsItWas)
{
    ShownStepper shown;
    DVStepperTextField &field = *shown.field;
    field.setCurrentValue(42);
    // Whatever is typed stays as typed until the edit ends; then text that is no length is
    // refused as a whole and the field shows its value again.
    for (const char *text : {"250 abc", "1e6", "1.5e2", "nan"}) {
        SCOPED_TRACE(text);
        field.textField()->selectAll();
        QTest::keyClicks(field.textField(), QString::fromLatin1(text));
        // The text is compared before Return to show that nothing is filtered or rewritten while
        // typing.
        EXPECT_EQ(field.textField()->text(), QString::fromLatin1(text));
        QTest::keyClick(field.textField(), Qt::Key_Return);
        EXPECT_DOUBLE_EQ(field.currentValue(), 42);
        EXPECT_EQ(field.textField()->text(), QStringLiteral("42 px"));
    }
    // Emptied text is refused like any other text without a number; it does not count as zero.
    field.textField()->selectAll();
    QTest::keyClick(field.textField(), Qt::Key_Backspace);
    QTest::keyClick(field.textField(), Qt::Key_Return);
    EXPECT_EQ(field.textField()->text(), QStringLiteral("42 px"));
    // Inches without a resolution have no pixels.
    shown.type(QStringLiteral("2 in"));
    EXPECT_DOUBLE_EQ(field.currentValue(), 42);
    EXPECT_TRUE(shown.reports.values.isEmpty());
    // Leaving an untouched field moves nothing.
    field.textField()->setFocus();
    field.textField()->clearFocus();
    EXPECT_TRUE(shown.reports.values.isEmpty());
}

// The designed width is 70, so a width of 56 is a difference of -14. The text field keeps its left
// edge and loses 14 on the right; the buttons keep their size and move left by 14.
TEST(DVStepperTextFieldTest, AnotherWidthMovesTheButtonsAndResizesTheTextByTheDifference)
{
    DVStepperTextField field;
    field.setFrame(QRect(0, 0, 56, 26));
    const QRect text = DVStepperTextField::kDesignedTextFieldFrame;
    EXPECT_EQ(field.textField()->geometry(), text.adjusted(0, 0, -14, 0));
    EXPECT_EQ(field.upStepperButton()->geometry(),
              DVStepperTextField::kDesignedUpButtonFrame.translated(-14, 0));
    EXPECT_EQ(field.downStepperButton()->geometry(),
              DVStepperTextField::kDesignedDownButtonFrame.translated(-14, 0));
    // The same frame again must not take off another 14.
    field.setFrame(QRect(0, 0, 56, 26));
    EXPECT_EQ(field.textField()->geometry(), text.adjusted(0, 0, -14, 0));
    // Back at the designed width the text field has its designed frame exactly, so no difference
    // has piled up.
    field.setFrame(QRect(0, 0, 70, 26));
    EXPECT_EQ(field.textField()->geometry(), text);
}
