/*
 * Checks the zoom slider from its cell's geometry up to the reports that reach its delegate. The
 * cell tests write small coloured images into a temporary resource folder, then compare rectangles
 * and sampled pixels with sums done by hand. The slider tests send mouse and key events straight
 * to the widget and collect the value at each release. The last test compares knob pictures to see
 * which image set a type selects.
 */
#include "UiTestSupport.h"

#include <ui/controls/CropViewZoomSlider.h>
#include <ui/controls/ZoomSlider.h>

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QTest>

#include <gtest/gtest.h>

namespace {

struct Releases : ZoomSliderDelegate
{
    QList<int> valuesAtRelease;
    void zoomSliderDidReleaseKnob(ZoomSlider *slider) override
    {
        valuesAtRelease << slider->value();
    }
};

// `buttons` is the state after the event: a press passes LeftButton and a release NoButton, while
// the button that caused the event is fixed as the left one.
void sendMouse(QWidget *widget, QEvent::Type type, QPointF at, Qt::MouseButtons buttons)
{
    QMouseEvent event(type, at, widget->mapTo(widget->window(), at), widget->mapToGlobal(at),
                      Qt::LeftButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

// The names resolve in the folder of `resources`, which must therefore still be in place here. The
// fill cap is 6 wide and the background caps 3, so a mix-up of the two shows in the pixels.
ZoomSliderCell cellWithKnob(ScopedImageResources &resources, int knobWidth)
{
    resources.writeImage(QStringLiteral("k"), {knobWidth, 12}, Qt::white);
    resources.writeImage(QStringLiteral("fl"), {6, 4}, Qt::red);
    resources.writeImage(QStringLiteral("fc"), {4, 4}, Qt::green);
    resources.writeImage(QStringLiteral("bl"), {3, 4}, Qt::darkGray);
    resources.writeImage(QStringLiteral("bc"), {2, 4}, Qt::darkGray);
    resources.writeImage(QStringLiteral("br"), {3, 4}, Qt::darkGray);
    ZoomSliderCell cell;
    cell.setImages({.fillLeft = QStringLiteral("fl"),
                    .fillCenter = QStringLiteral("fc"),
                    .backgroundLeft = QStringLiteral("bl"),
                    .backgroundCenter = QStringLiteral("bc"),
                    .backgroundRight = QStringLiteral("br"),
                    .knob = QStringLiteral("k")},
                   0);
    return cell;
}

} // namespace

TEST(ZoomSliderCellTest, KnobAndFillFollowTheValue)
{
    ScopedImageResources resources;
    const ZoomSliderCell cell = cellWithKnob(resources, 20);
    const QRectF frame(0, 0, 200, 20);
    struct Case
    {
        double value;
        qreal knobX;
        qreal fillWidth;
    };
    // A 20-wide knob in a 200-wide frame has 180 points to travel, so value 5 of 10 puts it at 90.
    // The fill widths follow 5 + 190 x fraction: 5, 100 and 195. Heights are centred: the knob at
    // (20 - 12) / 2 = 4, the bar at (20 - 4) / 2 = 8.
    const Case cases[] = {{0, 0, 5}, {10, 180, 195}, {5, 90, 100}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.value);
        const float fraction = ZoomSliderCell::valueFraction(c.value, 0, 10);
        EXPECT_EQ(cell.knobRect(frame, fraction), QRectF(c.knobX, 4, 20, 12));
        EXPECT_DOUBLE_EQ(cell.fillRect(cell.barRect(frame), fraction).width(), c.fillWidth);
    }
    EXPECT_EQ(cell.barRect(frame).y(), 8);
}

TEST(ZoomSliderCellTest, AShortFillShowsTheCapAndOneCapWidePiece)
{
    ScopedImageResources resources;
    const ZoomSliderCell cell = cellWithKnob(resources, 20);
    QImage image(200, 20, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    cell.drawBarInside(&painter, {0, 0, 200, 20}, 0.0f); // fill 5 wide, under 6 + 2 x 4
    // Painting has to be finished before the pixels are read.
    painter.end();
    // Row 9 lies inside the bar, which covers rows 8 to 11. The red cap takes x 0 to 5 and one
    // green piece x 6 to 9, so x 13 must already show the background.
    EXPECT_EQ(image.pixelColor(3, 9), QColor(Qt::red));
    EXPECT_EQ(image.pixelColor(9, 9), QColor(Qt::green));
    EXPECT_EQ(image.pixelColor(13, 9), QColor(Qt::darkGray));
}

TEST(ZoomSliderTest, ReleaseIsReportedOncePerPress)
{
    ZoomSlider slider;
    slider.customInit();
    slider.setRange(0, 100);
    slider.resize(214, 20);
    Releases releases;
    slider.setDelegate(&releases);
    QList<int> liveValues;
    QObject::connect(&slider, &QSlider::valueChanged, &slider, [&](int v) { liveValues << v; });

    // x 107 is the middle of the 214-wide slider, hence 50. The press alone moves the knob there,
    // and the release must be reported although no move came between.
    sendMouse(&slider, QEvent::MouseButtonPress, {107, 10}, Qt::LeftButton);
    sendMouse(&slider, QEvent::MouseButtonRelease, {107, 10}, Qt::NoButton);
    EXPECT_EQ(releases.valuesAtRelease, QList<int>{50}) << "pressed and released in place";

    sendMouse(&slider, QEvent::MouseButtonPress, {7, 10}, Qt::LeftButton);
    sendMouse(&slider, QEvent::MouseMove, {60, 10}, Qt::LeftButton);
    // x 500 is far outside the widget, so the value stops at the maximum of 100.
    sendMouse(&slider, QEvent::MouseMove, {500, 10}, Qt::LeftButton);
    sendMouse(&slider, QEvent::MouseButtonRelease, {500, 10}, Qt::NoButton);
    EXPECT_EQ(releases.valuesAtRelease, (QList<int>{50, 100}));
    // The list is not cleared between the two gestures, so the change made by the first press
    // counts here too.
    EXPECT_GE(liveValues.size(), 3) << "live changes while dragging";
}

TEST(ZoomSliderTest, KeyboardChangeEndsInOneReleaseReport)
{
    ZoomSlider slider;
    slider.customInit();
    slider.setRange(0, 10);
    Releases releases;
    slider.setDelegate(&releases);
    // Each keyClick is a full press and release, so two clicks give two reports, 1 and then 2. A
    // key that leaves the value alone must add none.
    QTest::keyClick(&slider, Qt::Key_Right);
    QTest::keyClick(&slider, Qt::Key_Right);
    EXPECT_EQ(releases.valuesAtRelease, (QList<int>{1, 2}));
    QTest::keyClick(&slider, Qt::Key_A);
    EXPECT_EQ(releases.valuesAtRelease.size(), 2);
}

TEST(CropViewZoomSliderTest, TypeChoosesTheImageSet)
{
    CropViewZoomSlider slider;
    slider.customInit();
    EXPECT_EQ(slider.type(), 0u);
    // Converted to QImage because its comparison looks at the pixels, which tells whether the
    // picture itself changed.
    const QImage darkKnob = slider.cell()->knobImage().toImage();
    ASSERT_FALSE(darkKnob.isNull());
    slider.setType(1);
    const QImage lightKnob = slider.cell()->knobImage().toImage();
    EXPECT_NE(lightKnob, darkKnob);
    // Type 2 is stored and read back, yet the knob must remain the one that type 1 chose.
    slider.setType(2);
    EXPECT_EQ(slider.type(), 2u);
    EXPECT_EQ(slider.cell()->knobImage().toImage(), lightKnob) << "unknown types keep the images";
}
