// The window's side of the template picker: where it sits, the slide of the panels under it
// (its time stepped by the test), the picking mode, and the clicks that close it.
#include "ProjectWindowTestSupport.h"

#include <projectwindow/MainProgressView.h>
#include <projectwindow/ProjectWindowGeometry.h>
#include <projectwindow/ScrollSyncHandler.h>
#include <projectwindow/TrackingEventView.h>

#include <QPropertyAnimation>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Recording panels around a project window, with the picker set to one known spread. The tests
// drive the slide's clock through it, so nothing here waits for real time.
struct PickerFixture
{
    PickerFixture()
    {
        // Must come first: window() dereferences fixture.window.
        fixture.open();
        // Without the scroll animation the tests can read the active spread straight after a call,
        // with no waiting.
        window().scrollSyncHandler()->setUseAnimation(false);
        // The spread the list is expected to move to; the tests look for 2 in activeSpreadIndex().
        fixture.panels.picker->spread = 2;
    }
    FVProjectWindow &window() { return *fixture.window; }
    QWidget *picker() { return fixture.panels.picker; }
    QWidget *stack() { return window().splitWithImageBrowser(); }
    int browserHeight() { return fixture.panels.browser->height(); }
    // Setting the time to the full duration puts the animation at its end value; if it was running
    // or paused, Qt also stops it and emits finished() before this returns.
    void finishSlide() { window().templatePicker().slideAnimation()->setCurrentTime(ProjectTemplatePicker::kSlideMilliseconds); }

    WindowFixture fixture;
};

} // namespace

TEST(TemplatePickerPresentationTest, ThePanelsSlideDownUnderThePickerAndPickingBeginsAfterward)
{
    PickerFixture p;
    FVProjectWindow &window = p.window();
    // Read before the picker opens, since the slide distance and the picker's height are both
    // checked against it. With a height of 0 the bounds at half time could not hold.
    const int browser = p.browserHeight();
    ASSERT_GT(browser, 0);
    window.templatePicker().showTemplatePickerView();
    EXPECT_TRUE(p.fixture.panels.picker->pickerVisible);
    EXPECT_EQ(p.fixture.panels.picker->fit, window.isFitModeActivated());
    EXPECT_TRUE(p.fixture.panels.timeline->scrollerHidden);
    EXPECT_EQ(window.activeSpreadIndex(), 2);
    // The picker's top is the main area's top; it is 11 points taller than the browser.
    const QRect expected(0, FVProjectWindow::kToolbarHeight, p.fixture.panels.spreads->width(),
                         browser + int(ProjectWindowGeometry::kPickerMargin));
    EXPECT_EQ(p.picker()->geometry(), expected);
    EXPECT_TRUE(window.trackingEventView()->isVisible());
    EXPECT_EQ(window.trackingEventView()->activeArea(), QRectF(expected));

    QPropertyAnimation *slide = window.templatePicker().slideAnimation();
    ASSERT_NE(slide, nullptr);
    EXPECT_EQ(slide->duration(), ProjectTemplatePicker::kSlideMilliseconds);
    // Paused, the animation no longer follows the wall clock, so only the explicit times below
    // move it.
    slide->pause();
    slide->setCurrentTime(ProjectTemplatePicker::kSlideMilliseconds / 2);
    // Halfway only the bounds are checked, so the test does not depend on the easing curve.
    EXPECT_GT(p.stack()->y(), 0);
    EXPECT_LT(p.stack()->y(), browser);
    // Picking mode and the stopped animation wait for the slide's end; half a slide must switch on
    // neither.
    EXPECT_FALSE(window.isPickingTemplateMode());
    EXPECT_FALSE(window.isAnimationStopped());
    p.finishSlide();
    EXPECT_TRUE(window.isPickingTemplateMode());
    EXPECT_TRUE(window.isAnimationStopped());
    // The panels move by the browser's height, not the picker's: with a browser 200 high the
    // picker is 211 high and the panels stop at 200.
    EXPECT_EQ(p.stack()->y(), browser);
    // On top of everything once it is up.
    EXPECT_EQ(window.centralWidget()->children().last(), p.picker());
}

TEST(TemplatePickerPresentationTest, AClickOutsideThePickerClosesItAndThePanelsSlideBack)
{
    PickerFixture p;
    FVProjectWindow &window = p.window();
    // Puts a message and a state other than 0 in the status area, so that the return to the
    // summary can be seen after closing.
    window.updateStatusAreaWithState(2, QStringLiteral("12 layouts found for this spread"));
    window.templatePicker().showTemplatePickerView();
    p.finishSlide();
    ASSERT_TRUE(window.isPickingTemplateMode());
    // Drops what opening the picker recorded; the calls looked up below then come from closing it.
    p.fixture.panels.calls.clear();
    // A click in the picker goes to the picker.
    QTest::mouseClick(p.picker(), Qt::LeftButton, {}, QPoint(20, 20));
    EXPECT_TRUE(window.isPickingTemplateMode());
    // A click beside it, on the overlay, closes it.
    const QPoint outside(40, p.picker()->geometry().bottom() + 150);
    // The point lies 150 below the picker's bottom edge, outside the active area. The overlay gets
    // the click directly, as it would when it covers the panels.
    QTest::mouseClick(window.trackingEventView(), Qt::LeftButton, {}, outside);
    EXPECT_FALSE(window.isPickingTemplateMode());
    EXPECT_FALSE(p.fixture.panels.picker->pickerVisible);
    EXPECT_FALSE(window.trackingEventView()->isVisible());
    // A default QRectF is empty: no active area is left behind for the next time the overlay is
    // shown.
    EXPECT_EQ(window.trackingEventView()->activeArea(), QRectF());
    const QStringList &calls = p.fixture.panels.calls.calls;
    EXPECT_TRUE(calls.contains(QStringLiteral("timeline:setHorizontalScrollerHidden:0")));
    EXPECT_TRUE(calls.contains(QStringLiteral("right:updateProjectInfo")));
    EXPECT_TRUE(calls.contains(QStringLiteral("spreads:restoreCellsState")));
    EXPECT_TRUE(calls.contains(QStringLiteral("spreads:setDisableUpdate:0")));
    EXPECT_TRUE(window.isFirstResponderSpreadView());
    // The picker's message is gone: the summary is back.
    EXPECT_EQ(window.mainProgressView()->currentState(), 0);
    EXPECT_EQ(window.mainProgressView()->currentTextLabel(), window.mainProgressView()->albumSummary());
    // Picking has already ended at this point; only the position of the panels still waits for the
    // slide back.
    p.finishSlide();
    EXPECT_EQ(p.stack()->y(), 0);
    // Clicks outside do nothing once it is closed.
    window.hints().didClickOutsideActiveArea(window.trackingEventView());
    EXPECT_FALSE(window.isPickingTemplateMode());
}

TEST(TemplatePickerPresentationTest, HidingBeforeTheSlideEndsNeverStartsPicking)
{
    PickerFixture p;
    p.window().templatePicker().showTemplatePickerView();
    p.window().templatePicker().slideAnimation()->pause();
    p.window().templatePicker().hideTemplatePickerView();
    EXPECT_FALSE(p.window().isPickingTemplateMode());
    // The end of a slide is what starts picking in a normal opening. Running to the end after the
    // hide proves that the interrupted opening has left nothing to start it.
    p.finishSlide();
    EXPECT_FALSE(p.window().isPickingTemplateMode());
    EXPECT_EQ(p.stack()->y(), 0);
}

TEST(TemplatePickerPresentationTest, WithoutAnImageBrowserThePickerIsElevenPointsHigh)
{
    PickerFixture p;
    // Has to happen before the picker opens, because the toggle is ignored while a picker is up.
    p.window().showHideImageBrowser();
    p.window().templatePicker().showTemplatePickerView();
    // The browser adds 0 here, so only the margin is left, and the slide has no distance to cover.
    // Picking still begins when it ends.
    EXPECT_EQ(p.picker()->height(), int(ProjectWindowGeometry::kPickerMargin));
    p.finishSlide();
    EXPECT_EQ(p.stack()->y(), 0);
    EXPECT_TRUE(p.window().isPickingTemplateMode());
}

TEST(TemplatePickerPresentationTest, PanelsStayWhileAPickerIsUp)
{
    PickerFixture p;
    FVProjectWindow &window = p.window();
    window.templatePicker().showTemplatePickerView();
    p.finishSlide();
    // These three calls are toggles: one that got through would hide its visible panel and fail
    // its check below.
    window.showHideImageBrowser();
    window.showHideContextView();
    window.showHideTimelinePressed();
    EXPECT_TRUE(window.isImageBrowserViewVisible());
    EXPECT_TRUE(window.isContextViewVisible());
    EXPECT_TRUE(window.isTimelineViewVisible());
}

TEST(TemplatePickerPresentationTest, AResizeWhileThePickerIsUpKeepsThePanelsUnderIt)
{
    PickerFixture p;
    FVProjectWindow &window = p.window();
    window.templatePicker().showTemplatePickerView();
    p.finishSlide();
    ScrollSyncHandler &sync = *window.scrollSyncHandler();
    // A change of size without the end of the live resize, which the test signals itself further
    // down.
    window.resize(1200, 860);
    QCoreApplication::processEvents();
    // No synchronisation while the size changes.
    EXPECT_TRUE(sync.disallowNextSync());
    // The browser's height is read again here, since the resize may have changed it.
    EXPECT_EQ(p.stack()->y(), p.browserHeight());
    EXPECT_EQ(p.picker()->geometry(),
              QRect(0, FVProjectWindow::kToolbarHeight, p.fixture.panels.spreads->width(),
                    p.browserHeight() + int(ProjectWindowGeometry::kPickerMargin)));
    // Scrolls away from the picker's spread, so that a value above 0 later can only come from the
    // restore at the end of the resize.
    p.fixture.panels.spreads->horizontalScrollBar()->setValue(0);
    window.windowDidEndLiveResize();
    EXPECT_FALSE(sync.disallowNextSync());
    // The spreads list is back on the picker's spread.
    EXPECT_EQ(window.activeSpreadIndex(), 2);
    EXPECT_GT(p.fixture.panels.spreads->horizontalScrollBar()->value(), 0);
    EXPECT_EQ(window.centralWidget()->children().last(), p.picker());
}

TEST(TemplatePickerPresentationTest, ToolButtonsSwitchTheTool)
{
    PickerFixture p;
    FVProjectWindow &window = p.window();
    window.handButtonSelected();
    EXPECT_TRUE(window.isHandToolActive());
    // A second press keeps the hand tool: the button selects and does not toggle.
    window.handButtonSelected();
    EXPECT_TRUE(window.isHandToolActive());
    window.mouseButtonSelected();
    EXPECT_FALSE(window.isHandToolActive());
}
