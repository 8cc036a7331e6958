// The image parameter controls driven as a user does: sliders dragged and clicked, values typed
// and entered, resets pressed, the colour popover opened and closed, disabled border controls
// clicked. What reaches the delegate is checked message by message.
#include "InspectorTestSupport.h"

#include <projectwindow/inspector/ImageParametersView.h>

#include <foundation/Utilities.h>
#include <ui/controls/CropViewZoomSlider.h>
#include <ui/controls/SharedColorPicker.h>

#include <QApplication>
#include <QColorDialog>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cmath>

using InspectorTest::RecordingParametersDelegate;

namespace {

// Users type degrees while the delegate gets radians, so expected angles are converted with this.
constexpr double kParametersTestPi = 3.141592653589793;

struct ParametersFixture
{
    ImageParametersView view;
    RecordingParametersDelegate delegate;

    ParametersFixture()
    {
        // The view gets a fixed size and is shown because the tests aim the mouse at fractions of
        // the sliders' real widths.
        view.resize(300, 140);
        view.customInit();
        view.setDelegate(&delegate);
        // Units and dpi come before the stroke width, so the width is shown with them from the
        // start. Tests that want another unit change it and set the width again.
        view.setMainUnitType(Utilities::UnitTypeInch);
        view.setDpi(300);
        view.setIsEnableBorderParameters(true);
        view.setDisplayUnitType(Utilities::UnitTypePoint);
        view.setStrokeWidth(0);
        view.show();
        // Lets the pending show and layout events run, so the sliders have their final size before
        // a test measures them.
        QApplication::processEvents();
    }

    // Replaces the whole content and commits it with Return, so each call stands for one finished
    // entry.
    void type(CustomTextField *field, const QString &text)
    {
        field->setFocus();
        field->selectAll();
        field->setText(text);
        QTest::keyClick(field, Qt::Key_Return);
    }

    // 0 is the left end of the slider and 1 the right end, always at half height.
    QPointF sliderPoint(QSlider *slider, double fraction) const
    {
        return QPointF(slider->width() * fraction, slider->height() / 2.0);
    }
};

} // namespace

TEST(ImageParametersViewTest, ZoomDragSendsLiveStepsThenOneFinalValue)
{
    ParametersFixture f;
    QSlider *slider = f.view.zoomSlider();
    InspectorTest::dragWidget(slider, f.sliderPoint(slider, 0.0), f.sliderPoint(slider, 0.5), 10);
    // The drag has ten steps, but the test asks for five live messages or more, since a step need
    // not change the value.
    EXPECT_GE(f.delegate.count(QStringLiteral("updateZoom")), 5);
    ASSERT_EQ(f.delegate.count(QStringLiteral("changeZoom")), 1);
    EXPECT_EQ(f.delegate.messages.last().name, QStringLiteral("changeZoom"));
    EXPECT_DOUBLE_EQ(f.delegate.last(QStringLiteral("changeZoom"))->value, f.view.zoomValue());
    // The range runs from 100 to 200 per cent, so the middle is 150. The tolerance allows for the
    // size of the knob and whole pixels.
    EXPECT_NEAR(f.view.zoomValue(), 150, 3);
    // The last live value and the final one agree, so the picture does not jump when the mouse is
    // released.
    EXPECT_DOUBLE_EQ(f.delegate.last(QStringLiteral("updateZoom"))->value, f.view.zoomValue());

    // A click on the knob without a move still ends in the final message.
    f.delegate.messages.clear();
    // The drag left the knob at the middle, so this click lands on it and changes nothing.
    InspectorTest::clickWidget(slider, f.sliderPoint(slider, 0.5));
    EXPECT_EQ(f.delegate.count(QStringLiteral("changeZoom")), 1);
}

TEST(ImageParametersViewTest, TypedValuesAreClampedAndConverted)
{
    ParametersFixture f;
    struct Case
    {
        const char *name;
        // A pointer to the getter, so that one loop can serve all three boxes.
        CustomTextField *(ImageParametersView::*field)() const;
        QString typed;
        const char *message;
        double sent;
        QString shown;
    };
    // Sent and shown values differ in unit: 12.5 degrees go out as about 0.218 radians and 45 per
    // cent as 0.45. Values out of range go to the nearest limit, in the message and in the box
    // alike, as with 250 becoming 200. A per cent sign may be typed.
    const Case cases[] = {
        {"zoom above range", &ImageParametersView::zoomLevelTextField, QStringLiteral("250"),
         "changeZoom", 200, QStringLiteral("200.0%")},
        {"zoom below range", &ImageParametersView::zoomLevelTextField, QStringLiteral("50%"),
         "changeZoom", 100, QStringLiteral("100.0%")},
        {"angle in degrees", &ImageParametersView::rotateAngleTextField, QStringLiteral("12.5"),
         "changeAngle", 12.5 * kParametersTestPi / 180, QStringLiteral("12.5\u00B0")},
        {"angle above range", &ImageParametersView::rotateAngleTextField, QStringLiteral("60"),
         "changeAngle", 45 * kParametersTestPi / 180, QStringLiteral("45.0\u00B0")},
        {"opacity per cent", &ImageParametersView::opacityValueTextField, QStringLiteral("45"),
         "changeOpacity", 0.45, QStringLiteral("45%")},
        {"opacity above range", &ImageParametersView::opacityValueTextField, QStringLiteral("130"),
         "changeOpacity", 1.0, QStringLiteral("100%")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        f.delegate.messages.clear();
        CustomTextField *field = (f.view.*c.field)();
        f.type(field, c.typed);
        // Exactly one message: a typed value goes out as final, with no live update before it.
        ASSERT_EQ(f.delegate.messages.size(), 1);
        EXPECT_EQ(f.delegate.messages.first().name, QLatin1String(c.message));
        EXPECT_NEAR(f.delegate.messages.first().value, c.sent, 1e-12);
        EXPECT_EQ(field->text(), c.shown);
    }
    // The angle already shown sends nothing.
    f.delegate.messages.clear();
    // Relies on the last angle row, which left the box at 45.0 degrees after 60 was clamped.
    f.type(f.view.rotateAngleTextField(), QStringLiteral("45"));
    EXPECT_TRUE(f.delegate.messages.isEmpty());
}

TEST(ImageParametersViewTest, ResetButtonsSendDefaultsOnlyAwayFromThem)
{
    ParametersFixture f;
    for (QToolButton *button : {f.view.resetScaleButton(), f.view.resetRotateButton(),
                                f.view.resetOpacityButton()})
        EXPECT_DOUBLE_EQ(ImageParametersView::resetButtonAlpha(button), 0.35);
    // All three values are at their defaults here, so a click has nothing to undo and must stay
    // silent.
    QTest::mouseClick(f.view.resetScaleButton(), Qt::LeftButton);
    QTest::mouseClick(f.view.resetRotateButton(), Qt::LeftButton);
    QTest::mouseClick(f.view.resetOpacityButton(), Qt::LeftButton);
    EXPECT_TRUE(f.delegate.messages.isEmpty());

    // These setters stand for the program's own updates. The list of names below has just the
    // three resets, so setting a value does not echo back to the delegate.
    f.view.setZoomValue(150);
    f.view.setRotateAngle(0.2);
    f.view.setOpacityValue(0.5);
    for (QToolButton *button : {f.view.resetScaleButton(), f.view.resetRotateButton(),
                                f.view.resetOpacityButton()})
        EXPECT_DOUBLE_EQ(ImageParametersView::resetButtonAlpha(button), 1.0);
    QTest::mouseClick(f.view.resetScaleButton(), Qt::LeftButton);
    QTest::mouseClick(f.view.resetRotateButton(), Qt::LeftButton);
    QTest::mouseClick(f.view.resetOpacityButton(), Qt::LeftButton);
    EXPECT_EQ(f.delegate.names(), (QStringList{QStringLiteral("changeZoom"), QStringLiteral("changeAngle"),
                                               QStringLiteral("changeOpacity")}));
    // The defaults in the units sent: 100 per cent zoom, angle 0 and full opacity as 1.
    EXPECT_DOUBLE_EQ(f.delegate.messages.at(0).value, 100);
    EXPECT_DOUBLE_EQ(f.delegate.messages.at(1).value, 0);
    EXPECT_DOUBLE_EQ(f.delegate.messages.at(2).value, 1);
    EXPECT_DOUBLE_EQ(ImageParametersView::resetButtonAlpha(f.view.resetScaleButton()), 0.35);
}

TEST(ImageParametersViewTest, BorderTypedInAnotherUnitIsConvertedThenClamped)
{
    ParametersFixture f;
    f.view.setMainUnitType(Utilities::UnitTypeCentimeter);
    f.view.setDisplayUnitType(Utilities::UnitTypeCentimeter);
    // Set again after the unit change, so the box is written in centimetres.
    f.view.setStrokeWidth(0);
    EXPECT_EQ(f.view.strokeWidthTextField()->text(), QStringLiteral("0 cm"));

    CustomTextField *field = f.view.strokeWidthTextField();
    field->setText(QStringLiteral("1 in"));
    // Validation alone converts to the box's unit and does not limit the value: 1 in becomes 2.54
    // cm, far above the maximum.
    f.view.validateStrokeWidthText();
    EXPECT_EQ(field->text(), QStringLiteral("2.54 cm"));
    EXPECT_EQ(f.view.currentUnitType(), Utilities::UnitTypeCentimeter);

    f.view.strokeWidthChanged();
    // Committing applies the limit of 8 points: 8 / 72 inch x 2.54 is 0.282 cm.
    EXPECT_EQ(field->text(), QStringLiteral("0.282 cm"));
    ASSERT_EQ(f.delegate.count(QStringLiteral("changeWidth")), 1);
    // The tolerance is wider than elsewhere because of the three decimals in the box: 0.282 cm
    // read back is 0.11102 inch, against 0.11111 for 8 / 72.
    EXPECT_NEAR(f.delegate.last(QStringLiteral("changeWidth"))->value, 8.0 / 72, 1e-4);
    EXPECT_EQ(f.view.strokeWidthSlider()->value(), 8);

    // Typed with Return, a value within range is sent as typed, in inches.
    f.delegate.messages.clear();
    f.type(field, QStringLiteral("2 pt"));
    // Points are kept as the box's unit, whereas the inches typed above were turned into
    // centimetres.
    EXPECT_EQ(f.view.currentUnitType(), Utilities::UnitTypePoint);
    EXPECT_EQ(field->text(), QStringLiteral("2 pt"));
    ASSERT_EQ(f.delegate.count(QStringLiteral("changeWidth")), 1);
    EXPECT_NEAR(f.delegate.last(QStringLiteral("changeWidth"))->value, 2.0 / 72, 1e-6);

    // A negative value becomes 0.
    f.delegate.messages.clear();
    f.type(field, QStringLiteral("-3 cm"));
    EXPECT_NEAR(f.delegate.last(QStringLiteral("changeWidth"))->value, 0, 1e-12);
}

// The box shows inches: a number typed without a unit is inches too, not points.
TEST(ImageParametersViewTest, ABareNumberInTheBorderBoxTakesTheBoxsUnit)
{
    ParametersFixture f;
    f.view.setDisplayUnitType(Utilities::UnitTypeInch);
    f.view.setStrokeWidth(0);
    CustomTextField *field = f.view.strokeWidthTextField();
    ASSERT_EQ(field->text(), QStringLiteral("0 in"));
    // Read as points, this would be about 0.0007 inch. Read as inches it is 3.6 points, below the
    // limit of 8, so it must come through unchanged.
    f.type(field, QStringLiteral("0.05"));
    EXPECT_EQ(f.view.currentUnitType(), Utilities::UnitTypeInch);
    EXPECT_EQ(field->text(), QStringLiteral("0.05 in"));
    ASSERT_EQ(f.delegate.count(QStringLiteral("changeWidth")), 1);
    EXPECT_NEAR(f.delegate.last(QStringLiteral("changeWidth"))->value, 0.05, 1e-6);
}

TEST(ImageParametersViewTest, BorderSliderWorksInWholePoints)
{
    ParametersFixture f;
    f.view.setDisplayUnitType(Utilities::UnitTypeCentimeter);
    f.view.setStrokeWidth(0);
    QSlider *slider = f.view.strokeWidthSlider();
    // Looks for the first pixel that the slider itself maps to 3 points, because the position
    // depends on its width and knob. The cast holds only while the view builds this slider as a
    // ZoomSlider.
    const int x3 = [&] {
        for (int x = 0; x < slider->width(); ++x) {
            if (static_cast<ZoomSlider *>(slider)->valueAtPosition(x) == 3)
                return x;
        }
        return -1;
    }();
    // -1 means that no pixel gives 3 points. The test then stops before it drags to a position
    // outside the slider.
    ASSERT_GE(x3, 0);
    InspectorTest::dragWidget(slider, QPointF(0, slider->height() / 2.0),
                              QPointF(x3, slider->height() / 2.0), 4);
    // The box showed centimetres before. Dragging switches it to points, the unit in which the
    // slider counts.
    EXPECT_EQ(f.view.strokeWidthTextField()->text(), QStringLiteral("3 pt"));
    EXPECT_EQ(f.view.currentUnitType(), Utilities::UnitTypePoint);
    const auto *live = f.delegate.last(QStringLiteral("updateWidth"));
    // There is no entry to point to if no live message came, so this must hold before the value is
    // read.
    ASSERT_NE(live, nullptr);
    EXPECT_NEAR(live->value, 3.0 / 72, 1e-9);
    ASSERT_EQ(f.delegate.count(QStringLiteral("changeWidth")), 1);
    EXPECT_NEAR(f.delegate.last(QStringLiteral("changeWidth"))->value, 3.0 / 72, 1e-9);
}

TEST(ImageParametersViewTest, DisabledBorderControlsExplainThemselves)
{
    ParametersFixture f;
    f.view.setIsEnableBorderParameters(false);
    // Disabling stops the user, not the program: the width can still be set from code.
    f.view.setStrokeWidth(0.05);
    const double before = f.view.strokeWidth();
    QSlider *slider = f.view.strokeWidthSlider();
    // The width of 0.05 inch is 3.6 of 8 points, a little under the middle, so a click at 0.7
    // would move an enabled slider.
    InspectorTest::clickWidget(slider, f.sliderPoint(slider, 0.7));
    QTest::mouseClick(f.view.strokeWidthTextField(), Qt::LeftButton);
    QTest::mouseClick(f.view.strokeColorButton(), Qt::LeftButton);
    // One message for each click and nothing else, so no value was changed on the way.
    EXPECT_EQ(f.delegate.names(), (QStringList{QStringLiteral("tapDisabled"), QStringLiteral("tapDisabled"),
                                               QStringLiteral("tapDisabled")}));
    EXPECT_DOUBLE_EQ(f.view.strokeWidth(), before);
    EXPECT_FALSE(SharedColorPicker::sharedColorPicker().isShown());
}

TEST(ImageParametersViewTest, ColourPopoverSendsAFinalColourOnlyAfterARealChange)
{
    ParametersFixture f;
    f.view.setStrokeColor(QColor(10, 20, 30));
    // One picker is shared by the whole program, so each part of the test closes it before the
    // next begins.
    SharedColorPicker &picker = SharedColorPicker::sharedColorPicker();

    // Opened and closed unchanged; an alpha-only change counts as none.
    QTest::mouseClick(f.view.strokeColorButton(), Qt::LeftButton);
    QApplication::processEvents();
    ASSERT_TRUE(picker.isShown());
    // Same red, green and blue with a different alpha, so closing must not send a final colour.
    picker.colorDialog()->setCurrentColor(QColor(10, 20, 30, 40));
    picker.close();
    EXPECT_EQ(f.delegate.count(QStringLiteral("openPicker")), 1);
    EXPECT_EQ(f.delegate.count(QStringLiteral("changeColor")), 0);
    EXPECT_EQ(f.delegate.messages.last().name, QStringLiteral("closePicker"));

    f.delegate.messages.clear();
    QTest::mouseClick(f.view.strokeColorButton(), Qt::LeftButton);
    QApplication::processEvents();
    // Changes the colour while the popover is open, which sends live updates. The single final
    // message is expected from closing it.
    picker.colorDialog()->setCurrentColor(QColor(200, 40, 40));
    picker.close();
    EXPECT_GE(f.delegate.count(QStringLiteral("updateColor")), 1);
    ASSERT_EQ(f.delegate.count(QStringLiteral("changeColor")), 1);
    EXPECT_EQ(f.delegate.last(QStringLiteral("changeColor"))->color.rgb(), QColor(200, 40, 40).rgb());
    const QStringList names = f.delegate.names();
    // The final colour has to arrive before the closing message, while the delegate still counts
    // the picker as open. A missing closePicker would give -1 and fail here too.
    EXPECT_LT(names.indexOf(QStringLiteral("changeColor")), names.indexOf(QStringLiteral("closePicker")));
    EXPECT_EQ(f.view.strokeColor().rgb(), QColor(200, 40, 40).rgb());
}
