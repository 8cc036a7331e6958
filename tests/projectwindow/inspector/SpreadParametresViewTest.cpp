// The gap row driven as a user does: the slider dragged and clicked, values typed and entered,
// the reset pressed, the disabled controls clicked. Every gap that reaches the delegate is in
// inches.
#include "InspectorTestSupport.h"

#include <projectwindow/inspector/SpreadParametresView.h>

#include <foundation/LocalizedStrings.h>
#include <foundation/Utilities.h>
#include <ui/controls/CropViewZoomSlider.h>

#include <QApplication>
#include <QTest>
#include <QToolButton>
#include <QToolTip>

#include <gtest/gtest.h>

namespace {

// One call the view made to its delegate, kept in the order received. The kind is "live" for an
// update while the gap is still changing and "final" for the gap that is settled on.
struct GapMessage
{
    QString kind;
    double inches = 0;
};

// Stands in for the view's owner and only records. Gap messages share one list, so a test can
// check that the final one came after the live ones, while taps on disabled controls go to a list
// of their own.
class RecordingGapDelegate : public SpreadParamatersViewDelegate
{
public:
    QList<GapMessage> messages;
    QList<QWidget *> disabledTaps;
    void spreadParametersViewDidChangedGapDistance(SpreadParametresView *, double gap) override
    {
        messages.append({QStringLiteral("final"), gap});
    }
    void spreadParametersViewDidUpdateGapDistance(SpreadParametresView *, double gap) override
    {
        messages.append({QStringLiteral("live"), gap});
    }
    void spreadParametersViewTapOnDisableView(SpreadParametresView *, QWidget *control) override
    {
        disabledTaps.append(control);
    }
    // Each comparison adds 0 or 1, so the result is the number of messages of that kind. Zero also
    // comes back for a misspelt kind, which matters where a test expects no messages.
    int count(const char *kind) const
    {
        int n = 0;
        for (const GapMessage &m : messages)
            n += m.kind == QLatin1String(kind);
        return n;
    }
};

// A shown view wired to a recording delegate, built anew for each test or table row so that
// message counts start at zero. Unless a test says otherwise the album is in inches with a gap of
// 0.1, a range of 0 to 0.25 and a default of 0.125.
struct GapFixture
{
    SpreadParametresView view;
    RecordingGapDelegate delegate;

    // The unit passed in serves as both main and display unit, while the default gap stays in
    // inches. All distances are given in inches whatever the unit, so 5 points is passed as 5.0 /
    // 72.0.
    explicit GapFixture(qint32 mainUnit = Utilities::UnitTypeInch, double gapInches = 0.1)
    {
        view.resize(265, 33);
        view.customInit();
        view.setDelegate(&delegate);
        view.setMainUnitType(mainUnit);
        view.setAlbumDPI(300);
        view.setMinGapDistance(0);
        view.setMaxGapDistance(0.25);
        view.setDefaultGapDistance(0.125);
        view.setDefaultGapUnitType(Utilities::UnitTypeInch);
        view.setDisplayUnitType(mainUnit);
        view.setGapDistance(gapInches);
        view.setEnableGapComponents(true);
        view.show();
        // Lets the pending show and layout events run, because pointOfSteps() scans the slider's
        // real width.
        QApplication::processEvents();
    }
    // Replaces the whole text and presses Return, which is what enters the value. No key is
    // pressed for the characters themselves, so the text arrives in one piece.
    void type(const QString &text)
    {
        CustomTextField *field = view.gapDistanceTextField();
        field->setFocus();
        field->selectAll();
        field->setText(text);
        QTest::keyClick(field, Qt::Key_Return);
    }
    // The point on the slider at which it stands at `steps`.
    QPointF pointOfSteps(int steps) const
    {
        // Asks the slider itself pixel by pixel, from the left, instead of repeating its geometry
        // here. The first x that reads as the wanted step wins.
        CropViewZoomSlider *slider = view.gapDistanceSlider();
        for (int x = 0; x < slider->width(); ++x) {
            if (slider->valueAtPosition(x) == steps)
                return QPointF(x, slider->height() / 2.0);
        }
        // Reached when no pixel maps to the step, for example when the slider is narrower than its
        // number of steps. The failure is recorded but does not stop the test, which goes on with
        // the point (0, 0).
        ADD_FAILURE() << "no slider position for " << steps;
        return {};
    }
};

} // namespace

TEST(SpreadParametresViewTest, SliderRangeIsTheGapRangeInWholePoints)
{
    GapFixture gap;
    EXPECT_EQ(gap.view.gapDistanceSlider()->minimum(), 0);
    // 0.25 inch is 0.25 * 72 = 18 points, which is a whole number, so nothing is rounded here.
    EXPECT_EQ(gap.view.gapDistanceSlider()->maximum(), 18 * SpreadParametresView::kSliderStepsPerPoint);
    // A maximum that is not a whole number of points is rounded down.
    gap.view.setMaxGapDistance(0.26);
    // 0.26 * 72 = 18.72 points, cut to 18. Rounding up would let the slider reach 19 points, which
    // is more than the album allows.
    EXPECT_EQ(gap.view.gapDistanceSlider()->maximum(), 18 * SpreadParametresView::kSliderStepsPerPoint);
}

TEST(SpreadParametresViewTest, DragSendsLiveGapsAndTheReleaseOneWholePointFinal)
{
    GapFixture gap;
    CropViewZoomSlider *slider = gap.view.gapDistanceSlider();
    // Ten steps make one point, so the drag runs from 2.0 to 7.6 points. The end is deliberately
    // between two whole points, so that the live and the final value differ.
    const QPointF start = gap.pointOfSteps(20);
    const QPointF end = gap.pointOfSteps(76);
    InspectorTest::dragWidget(slider, start, end, 6);
    ASSERT_GE(gap.delegate.count("live"), 1);
    // These have to be assertions that stop the test, since the list is read with last() further
    // down.
    ASSERT_EQ(gap.delegate.count("final"), 1);
    // The last live value is the knob's own: 7.6 points with the single-precision 1/72.
    const GapMessage lastLive = [&] {
        GapMessage found;
        for (const GapMessage &m : gap.delegate.messages)
            if (m.kind == QLatin1String("live"))
                found = m;
        return found;
    }();
    EXPECT_NEAR(lastLive.inches, 7.6 / 72.0, 1e-6);
    EXPECT_EQ(gap.delegate.messages.last().kind, QStringLiteral("final"));
    // On release 7.6 points is rounded to 8, which is 8 / 72 = 0.1111 inch. The field then reads
    // in points although the album's main unit is the inch.
    EXPECT_NEAR(gap.delegate.messages.last().inches, 8.0 / 72.0, 1e-6);
    EXPECT_EQ(gap.view.gapDistanceTextField()->text(), QStringLiteral("8 pt"));
    EXPECT_EQ(gap.view.currentUnitType(), Utilities::UnitTypePoint);
}

TEST(SpreadParametresViewTest, ClickWithoutMovingSendsTheCurrentWholePointGap)
{
    GapFixture gap(Utilities::UnitTypePoint, 5.0 / 72.0);
    CropViewZoomSlider *slider = gap.view.gapDistanceSlider();
    // The knob already stands at 5 points, or 50 steps, so pressing there changes nothing. A final
    // message is expected all the same, with the gap as it was.
    const QPointF knob = gap.pointOfSteps(slider->value());
    InspectorTest::clickWidget(slider, knob);
    ASSERT_EQ(gap.delegate.count("final"), 1);
    EXPECT_NEAR(gap.delegate.messages.last().inches, 5.0 / 72.0, 1e-6);
}

TEST(SpreadParametresViewTest, TypedGapsAreReadInTheirUnitAndShownInTheMainUnit)
{
    struct Case
    {
        const char *typed;
        const char *shown;
        double sentInches;
    };
    // 0.254 cm is 0.254 / 2.54 = 0.1 inch, and a negative length is raised to the minimum of 0.
    // Points are the exception to showing the main unit: "5 pt" stays in points in an inch album.
    const Case cases[] = {
        {"0.254 cm", "0.1 in", 0.1},
        {"-3 cm", "0 in", 0.0},
        {"5 pt", "5 pt", 5.0 / 72.0},
        // A bare number is read in the unit the field shows.
        {"0.05", "0.05 in", 0.05},
        // Above the slider's end: shown and sent as the maximum.
        {"2 in", "0.25 in", 0.25},
    };
    for (const Case &c : cases) {
        // A fresh fixture for each row keeps the count of finals at one and puts the field back in
        // inches, on which the row with the bare number depends.
        GapFixture gap;
        gap.type(QString::fromLatin1(c.typed));
        EXPECT_EQ(gap.view.gapDistanceTextField()->text(), QString::fromLatin1(c.shown)) << c.typed;
        ASSERT_EQ(gap.delegate.count("final"), 1) << c.typed;
        EXPECT_NEAR(gap.delegate.messages.last().inches, c.sentInches, 1e-4) << c.typed;
        // Typing settles on a gap in one go, so it must not produce the updates a drag does.
        EXPECT_EQ(gap.delegate.count("live"), 0) << c.typed;
    }
    GapFixture atEnd;
    atEnd.type(QStringLiteral("2 in"));
    // The clamped value has to reach the slider as well as the field: 2 inches is cut to 0.25,
    // which is the slider's last step.
    EXPECT_EQ(atEnd.view.gapDistanceSlider()->value(), atEnd.view.gapDistanceSlider()->maximum());
}

// A bare number typed into the field means the unit the field reads, in a centimetre and an
// inch album alike, and after the slider has put the field in points.
TEST(SpreadParametresViewTest, ABareNumberKeepsTheUnitTheFieldShows)
{
    struct Case
    {
        const char *name;
        qint32 mainUnit;
        bool dragFirst;
        const char *typed;
        const char *shown;
        double sentInches;
    };
    // The bare 6 after a drag is the telling row: the field is in points by then, so it means 6 /
    // 72 = 0.083 inch and not 6 cm, which would be clamped. In the last row the typed unit is used
    // for reading only, and 0.1 inch is shown as 0.254 cm.
    const Case cases[] = {
        {"cm album", Utilities::UnitTypeCentimeter, false, "0.5", "0.5 cm", 0.5 / 2.54},
        {"inch album", Utilities::UnitTypeInch, false, "0.2", "0.2 in", 0.2},
        {"cm album after the slider", Utilities::UnitTypeCentimeter, true, "6", "6 pt", 6.0 / 72.0},
        {"unit typed in a cm album", Utilities::UnitTypeCentimeter, false, "0.1 in", "0.254 cm", 0.1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        GapFixture gap(c.mainUnit, 6.0 / 72.0);
        // 6 points are 6 / 72 * 2.54 = 0.21167 cm, shown with three decimals. This makes sure that
        // the field starts in centimetres before anything is typed.
        if (c.mainUnit == Utilities::UnitTypeCentimeter) {
            ASSERT_EQ(gap.view.gapDistanceTextField()->text(), QStringLiteral("0.212 cm"));
        }
        if (c.dragFirst) {
            InspectorTest::dragWidget(gap.view.gapDistanceSlider(), gap.pointOfSteps(20),
                                      gap.pointOfSteps(76), 6);
            ASSERT_EQ(gap.view.gapDistanceTextField()->text(), QStringLiteral("8 pt"));
        }
        // The drag has already sent a final message of its own, which would make the count below
        // two.
        gap.delegate.messages.clear();
        gap.type(QString::fromLatin1(c.typed));
        EXPECT_EQ(gap.view.gapDistanceTextField()->text(), QString::fromLatin1(c.shown));
        ASSERT_EQ(gap.delegate.count("final"), 1);
        EXPECT_NEAR(gap.delegate.messages.last().inches, c.sentInches, 1e-4);
    }
}

// More than the album allows is cut to its maximum, and the box says so.
TEST(SpreadParametresViewTest, AClampedGapSaysSo)
{
    GapFixture gap;
    CustomTextField *field = gap.view.gapDistanceTextField();
    gap.type(QStringLiteral("0.5 in"));
    ASSERT_EQ(field->text(), QStringLiteral("0.25 in"));
    const QString note = localized("GapDistanceClampedToolTip").arg(QStringLiteral("0.25 in"));
    // Guards against a missing translation. If the lookup gave back the bare key, arg() would find
    // no place marker in it, and the comparisons below could still agree on a useless text.
    EXPECT_NE(note, QStringLiteral("GapDistanceClampedToolTip"));
    EXPECT_EQ(field->toolTip(), note);
    // The note must be on screen at once, not just set on the field to wait for the mouse to
    // hover.
    EXPECT_EQ(QToolTip::text(), note);
    gap.type(QStringLiteral("0.1 in"));
    EXPECT_EQ(field->toolTip(), QString()) << "a gap within range says nothing";
}

TEST(SpreadParametresViewTest, ResetSendsTheDefaultEvenWhenItIsTheGapAndDimsAtTheDefault)
{
    GapFixture gap(Utilities::UnitTypeInch, 0.2);
    // The gap of 0.2 is away from the default of 0.125, so the button starts at full strength.
    EXPECT_DOUBLE_EQ(gap.view.resetButtonAlpha(), 1.0);
    QTest::mouseClick(gap.view.resetGapButton(), Qt::LeftButton);
    ASSERT_EQ(gap.delegate.count("final"), 1);
    EXPECT_NEAR(gap.delegate.messages.last().inches, 0.125, 1e-6);
    EXPECT_EQ(gap.view.gapDistanceTextField()->text(), QStringLiteral("0.125 in"));
    EXPECT_DOUBLE_EQ(gap.view.resetButtonAlpha(), SpreadParametresView::kResetAlphaAtDefault);
    // The gap is now the default and the button is dimmed, yet it still takes the click and sends
    // a second final message.
    QTest::mouseClick(gap.view.resetGapButton(), Qt::LeftButton);
    EXPECT_EQ(gap.delegate.count("final"), 2);
    // Within a thousandth of an inch counts as the default.
    gap.view.setGapDistance(0.1255);
    // The difference is 0.1255 - 0.125 = 0.0005 inch, half of the tolerance.
    EXPECT_DOUBLE_EQ(gap.view.resetButtonAlpha(), SpreadParametresView::kResetAlphaAtDefault);
}

TEST(SpreadParametresViewTest, DisabledControlsOnlyTellWhy)
{
    GapFixture gap;
    gap.view.setEnableGapComponents(false);
    InspectorTest::clickWidget(gap.view.gapDistanceSlider(), gap.pointOfSteps(50));
    QTest::mouseClick(gap.view.gapDistanceTextField(), Qt::LeftButton);
    // One tap for each control, in the order clicked. The size is asserted first because at()
    // needs both entries to exist.
    ASSERT_EQ(gap.delegate.disabledTaps.size(), 2);
    EXPECT_EQ(gap.delegate.disabledTaps.at(0), gap.view.gapDistanceSlider());
    EXPECT_EQ(gap.delegate.disabledTaps.at(1), gap.view.gapDistanceTextField());
    // The click at 50 steps, or 5 points, must neither send a gap nor alter the text, which still
    // shows the 0.1 inch of the fixture.
    EXPECT_TRUE(gap.delegate.messages.isEmpty());
    EXPECT_EQ(gap.view.gapDistanceTextField()->text(), QStringLiteral("0.1 in"));
}
