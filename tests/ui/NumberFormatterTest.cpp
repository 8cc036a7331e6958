/*
 * Checks how typed text is judged, shown and read back as a number, how text field cells place and
 * draw their text, and who hears a click on a disabled field. The number formatter is tried first
 * by direct calls and then as the validator of a real line edit, where a refusal must show as a
 * kept text and a beep. The cell tests compare rectangles worked out by hand, and the last one
 * also draws into an image to see that the rectangle is really used.
 */
#include "UiTestSupport.h"

#include <ui/controls/AlignmentTextFieldCell.h>
#include <ui/controls/CustomTextField.h>
#include <ui/controls/CustomTextFieldCell.h>
#include <ui/controls/NumberFormatter.h>
#include <ui/controls/SingleLineFormatter.h>

#include <QPainter>
#include <QTest>

#include <gtest/gtest.h>

namespace {

struct DisabledClicks : CustomTextFieldDelegate
{
    int count = 0;
    void pressedOnInActiveTextfield(CustomTextField *) override { ++count; }
};

// Takes presses that reach it, to see whether a click went further.
class ClickSink : public QWidget
{
public:
    int presses = 0;

protected:
    void mousePressEvent(QMouseEvent *) override { ++presses; }
};

} // namespace

TEST(NumberFormatterTest, AcceptsNumbersOnlyAndBeepsOnRefusal)
{
    struct Case
    {
        const char *text;
        bool accepted;
    };
    // The listed symbol may repeat or stand in front of the digits, but "%" alone is refused
    // although the empty text passes. A lone sign or a trailing point is accepted as a number
    // still being typed, while an unfinished exponent such as "1e" is not.
    const Case cases[] = {
        {"", true},      {"12", true},  {"12%", true},  {"12%%", true}, {"%12", true},
        {"12a", false},  {"-", true},   {"--", false},  {"1.5", true},  {"1,5", false},
        {"-3.25", true}, {" 7 ", true}, {".5", true},   {"1.", true},   {"1e3", true},
        {"1e", false},   {"%", false},  {"abc", false}, {"1 2", false}, {"+4", true},
    };
    NumberFormatter formatter;
    formatter.setAcceptableSymbols({QStringLiteral("%")});
    formatter.setEndSymbol(QStringLiteral("%"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        // A new counter for each case keeps the expected number at 0 or 1 instead of a running
        // total.
        BeepCounter beeps;
        EXPECT_EQ(formatter.isPartialStringValid(QString::fromUtf8(c.text)), c.accepted);
        EXPECT_EQ(beeps.count(), c.accepted ? 0 : 1);
    }
}

TEST(NumberFormatterTest, EveryListedSymbolIsLetThrough)
{
    NumberFormatter formatter;
    formatter.setAcceptableSymbols({QStringLiteral("%"), QStringLiteral("°")});
    BeepCounter beeps;
    EXPECT_TRUE(formatter.isPartialStringValid(QStringLiteral("45°")));
    EXPECT_TRUE(formatter.isPartialStringValid(QStringLiteral("-°")));
    EXPECT_FALSE(formatter.isPartialStringValid(QStringLiteral("45'")));
    EXPECT_EQ(beeps.count(), 1);
}

TEST(NumberFormatterTest, ShowsAndReadsTheUnitSymbol)
{
    NumberFormatter formatter;
    formatter.setEndSymbol(QStringLiteral("%"));
    EXPECT_EQ(formatter.stringForObjectValue(12), QStringLiteral("12%"));
    EXPECT_EQ(formatter.stringForObjectValue(12.5), QStringLiteral("12.5%"));
    EXPECT_EQ(formatter.getObjectValue(QStringLiteral("12%")), 12.0);
    // The symbol is optional when reading, so "12" and "12%" give the same value.
    EXPECT_EQ(formatter.getObjectValue(QStringLiteral("12")), 12.0);
    EXPECT_FALSE(formatter.getObjectValue(QStringLiteral("twelve")).has_value());

    // A number style whose own text holds the symbol gets no second one.
    formatter.setEndSymbol(QStringLiteral("0"));
    // Appending without a look at the text would give "100" here.
    EXPECT_EQ(formatter.stringForObjectValue(10), QStringLiteral("10"));
}

TEST(NumberFormatterTest, AFieldRefusesTheKeystrokeAndKeepsItsText)
{
    NumberFormatter formatter;
    formatter.setAcceptableSymbols({QStringLiteral("%")});
    QLineEdit field;
    // A line edit does not own its validator, so the formatter is declared before the field and
    // outlives it.
    field.setValidator(&formatter);
    BeepCounter beeps;
    // Each key is judged with the text so far: "12x" is refused with one beep, then "12%" is built
    // on the kept "12".
    QTest::keyClicks(&field, QStringLiteral("12x%"));
    EXPECT_EQ(field.text(), QStringLiteral("12%"));
    EXPECT_EQ(beeps.count(), 1);
}

TEST(CustomTextFieldCellTest, CentresTheTextVertically)
{
    // Half of the spare height is (30 - 17) / 2 = 6.5, which comes out as 7.
    EXPECT_EQ(CustomTextFieldCell::drawingRectForBounds({0, 0, 100, 30}, 17),
              QRectF(0, 7, 100, 17));
    // Text taller than the cell gets the whole bounds, not a negative offset of -5.
    EXPECT_EQ(CustomTextFieldCell::drawingRectForBounds({0, 0, 100, 30}, 40),
              QRectF(0, 0, 100, 30));
    // The offset is added to the origin of the bounds: 2 + (20 - 16) / 2 = 4.
    EXPECT_EQ(CustomTextFieldCell::drawingRectForBounds({0, 2, 100, 20}, 16),
              QRectF(0, 4, 100, 16));
}

TEST(CustomTextFieldTest, ClickOnADisabledFieldGoesToTheDelegateOnly)
{
    ClickSink parent;
    parent.resize(200, 60);
    auto *field = new CustomTextField(&parent);
    field->setGeometry(10, 10, 100, 24);
    DisabledClicks delegate;
    field->setDelegate(&delegate);
    field->setEnabled(false);
    QTest::mouseClick(field, Qt::LeftButton, {}, {5, 5});
    EXPECT_EQ(delegate.count, 1);
    // Qt passes a press on a disabled widget on to its parent by default, so zero presses shows
    // that the field kept the click to itself.
    EXPECT_EQ(parent.presses, 0);
    EXPECT_FALSE(field->hasFocus());

    field->setDelegate(nullptr);
    QTest::mouseClick(field, Qt::LeftButton, {}, {5, 5});
    EXPECT_EQ(delegate.count, 1) << "nothing without a delegate";

    field->setDelegate(&delegate);
    field->setEnabled(true);
    QTest::mouseClick(field, Qt::LeftButton, {}, {5, 5});
    EXPECT_EQ(delegate.count, 1) << "an enabled field edits";
}

TEST(SingleLineFormatterTest, DropsLineFeedsOnly)
{
    EXPECT_EQ(SingleLineFormatter::stringForObjectValue(QStringLiteral("two\nlines")),
              QStringLiteral("twolines"));
    // The carriage return stays, because only the line feed of the pair is removed.
    EXPECT_EQ(SingleLineFormatter::stringForObjectValue(QStringLiteral("a\r\nb")),
              QStringLiteral("a\rb"));
    EXPECT_EQ(SingleLineFormatter::stringForObjectValue(42), QString());
    EXPECT_EQ(SingleLineFormatter::stringForObjectValue(QVariant()), QString());
    // Reading back leaves the line feed in; the removal belongs to the display direction.
    EXPECT_EQ(SingleLineFormatter::getObjectValue(QStringLiteral("x\ny")).toString(),
              QStringLiteral("x\ny"));
}

TEST(AlignmentTextFieldCellTest, MarginMovesTheTextRight)
{
    AlignmentTextFieldCell cell;
    EXPECT_EQ(cell.leftMargin(), 0);
    cell.setLeftMargin(6);
    // The margin shifts the left edge and keeps the width, so this rectangle ends at 116 while the
    // bounds end at 110.
    EXPECT_EQ(cell.drawingRectForBounds({10, 5, 100, 20}), QRectF(16, 5, 100, 20));

    // Scans column by column from the left and gives the first x with a pixel that is not white,
    // or -1 for a blank image.
    const auto firstInkColumn = [](const AlignmentTextFieldCell &drawer) {
        QImage image(120, 24, QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        drawer.draw(&painter, {0, 0, 120, 24}, QStringLiteral("Spread"), QFont(), Qt::black);
        painter.end();
        for (int x = 0; x < image.width(); ++x)
            for (int y = 0; y < image.height(); ++y)
                if (image.pixelColor(x, y) != QColor(Qt::white))
                    return x;
        return -1;
    };
    const int shifted = firstInkColumn(cell);
    cell.setLeftMargin(0);
    const int plain = firstInkColumn(cell);
    // A blank picture would give -1 and make the difference below meaningless, so the test stops
    // here.
    ASSERT_GE(plain, 0);
    EXPECT_EQ(shifted - plain, 6);
}
