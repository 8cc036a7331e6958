// The panel layout as a user meets it: dividers dragged with the mouse stay within their limits,
// panels hide and show, fit mode, and the layout stored when a window closes and repaired when
// the next one opens.
#include "ProjectWindowTestSupport.h"

#include <foundation/DefaultsCenter.h>
#include <images/ImagesManager.h>
#include <document/UIProjectWindowSettings.h>
#include <platform/KeyedArchive.h>
#include <projectwindow/ProjectWindowGeometry.h>
#include <projectwindow/ScrollSyncHandler.h>
#include <projectwindow/TrackingEventView.h>
#include <ui/controls/ConfirmButton.h>
#include <ui/controls/SpliterResizer.h>

#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

namespace Geometry = ProjectWindowGeometry;

namespace {

/// Drags a grip as a user does, through the window: the pointer comes over it (the resize cursor
/// shows), presses, moves by `offset` and lets go.
void dragGrip(SpliterResizer *grip, const QPoint &offset, TrackingEventView *overlay = nullptr,
              bool *lineShown = nullptr)
{
    // The events go to the top-level window's handle, not to the grip, so Qt itself finds the
    // widget under the pointer. A grip that is covered or misplaced then fails the test instead of
    // being dragged anyway.
    QWidget *window = grip->window();
    QWindow *handle = window->windowHandle();
    // Fatal only for this helper: it returns without dragging and the calling test goes on, so the
    // sizes it checks afterwards may fail as well.
    ASSERT_NE(handle, nullptr);
    const QPoint start = grip->mapTo(window, grip->rect().center());
    // The move without a button has to come before the press, since a divider only drags once its
    // resize cursor is showing.
    QTest::mouseMove(handle, start);
    QTest::mousePress(handle, Qt::LeftButton, {}, start);
    // Two moves, halfway and then all the way, make this a drag with an intermediate position
    // rather than one jump.
    QTest::mouseMove(handle, start + offset / 2);
    QTest::mouseMove(handle, start + offset);
    // Read while the button is still down, because the line exists only during the drag. The
    // result is written only if both pointers are given; other callers leave them out.
    if (overlay && lineShown)
        *lineShown = overlay->isVisible() && overlay->drawingRect().height() > 0
                     && overlay->drawingRect().width() > 0;
    QTest::mouseRelease(handle, Qt::LeftButton, {}, start + offset);
}

int heightOf(QWidget *widget)
{
    return widget->height();
}

} // namespace

// No layout is set before opening, so the sizes come from the first-use rules. The timeline has an
// exact expected height; the browser and the right panel only have to lie within their limits.
TEST(ProjectWindowLayoutTest, AFirstWindowGetsTheFirstUseLayout)
{
    WindowFixture fixture;
    fixture.open();
    FVProjectWindow &window = *fixture.window;
    EXPECT_EQ(heightOf(fixture.panels.timeline), int(Geometry::kTimelineMinHeight));
    EXPECT_TRUE(window.isFitModeActivated());
    EXPECT_GE(heightOf(fixture.panels.browser), int(Geometry::kImageBrowserMinHeight));
    EXPECT_LE(heightOf(fixture.panels.browser), int(window.maxImageBrowserHeight()));
    EXPECT_GE(fixture.panels.rightPanel->width(), int(Geometry::kRightPanelMinWidth));
    EXPECT_LE(fixture.panels.rightPanel->width(), int(Geometry::kRightPanelMaxWidth));
    EXPECT_DOUBLE_EQ(window.minBrowserHeight(), Geometry::kImageBrowserMinHeight);
    // The panels fill the window below the toolbar, the right panel at the right edge.
    EXPECT_EQ(window.splitMainAreaContext()->geometry(),
              QRect(0, FVProjectWindow::kToolbarHeight, 1280, 900 - FVProjectWindow::kToolbarHeight));
    // QRect::right() is the last column inside the rectangle, so a panel touching the edge of a
    // window 1280 wide gives 1279. The bottom edge below is one less than the height for the same
    // reason.
    EXPECT_EQ(fixture.panels.rightPanel->geometry().right(), 1279);
    EXPECT_EQ(fixture.panels.browser->geometry().bottom(), window.splitWithImageBrowser()->height() - 1);
    // The timeline has the keyboard focus.
    EXPECT_TRUE(fixture.panels.calls.contains(QStringLiteral("timeline:setResponderTimelineCollection")));
}

TEST(ProjectWindowLayoutTest, DraggedDividersStayWithinTheirLimits)
{
    WindowFixture fixture;
    fixture.open();
    FVProjectWindow &window = *fixture.window;
    const int maxBrowser = int(window.maxImageBrowserHeight());
    // The limit is the smaller of two values: 0.4 x 900 = 360 and 900 - 473 = 427. It is fatal
    // because the drags below are measured against it.
    ASSERT_EQ(maxBrowser, 360); // 0.4 x 900 is below 900 - 473

    SpliterResizer *browserGrip = fixture.panels.browser->grip(PanelFrame::TopEdge);
    ASSERT_NE(browserGrip, nullptr);
    bool lineShown = false;
    // The browser lies at the bottom, so dragging its top edge up makes it taller. 600 pixels is
    // more than the limit of 360 allows, so the height must stop there.
    dragGrip(browserGrip, QPoint(0, -600), window.trackingEventView(), &lineShown);
    EXPECT_TRUE(lineShown);
    // The overlay with the divider line is gone once the button is released.
    EXPECT_FALSE(window.trackingEventView()->isVisible());
    EXPECT_EQ(heightOf(fixture.panels.browser), maxBrowser);
    dragGrip(browserGrip, QPoint(0, 600));
    EXPECT_EQ(heightOf(fixture.panels.browser), int(Geometry::kImageBrowserMinHeight));
    // Within the limits the divider goes where it is let go (the grip's middle is its point).
    dragGrip(browserGrip, QPoint(0, -40));
    EXPECT_NEAR(heightOf(fixture.panels.browser), int(Geometry::kImageBrowserMinHeight) + 40, 2);

    // The divider between the spreads list and the timeline, through the list's bottom grip.
    dragGrip(fixture.panels.spreads->grip(), QPoint(0, -500));
    EXPECT_EQ(heightOf(fixture.panels.timeline), int(Geometry::kTimelineMaxHeight));
    dragGrip(fixture.panels.spreads->grip(), QPoint(0, 500));
    EXPECT_EQ(heightOf(fixture.panels.timeline), int(Geometry::kTimelineMinHeight));

    // The right panel, through its left grip.
    SpliterResizer *rightGrip = fixture.panels.rightPanel->grip(PanelFrame::LeftEdge);
    // The right panel grows to the left, so a negative offset widens it and a positive one narrows
    // it.
    dragGrip(rightGrip, QPoint(-600, 0));
    EXPECT_EQ(fixture.panels.rightPanel->width(), int(Geometry::kRightPanelMaxWidth));
    dragGrip(rightGrip, QPoint(600, 0));
    EXPECT_EQ(fixture.panels.rightPanel->width(), int(Geometry::kRightPanelMinWidth));
    // Every drag leaves the synchroniser free again.
    EXPECT_FALSE(window.scrollSyncHandler()->disallowNextSync());
}

TEST(ProjectWindowLayoutTest, ADividerDragsOnlyUnderItsResizeCursor)
{
    WindowFixture fixture;
    fixture.open();
    FVProjectWindow &window = *fixture.window;
    CustomSplitView *timelineSplit = window.splitSpreadsTimeline();
    // The cursor question and the drag question are linked: the answer given for the cursor is
    // remembered and decides whether the divider may be dragged.
    window.splitViews().splitViewAllowSplitterResizeCursor(timelineSplit, false);
    EXPECT_EQ(window.splitViews().splitViewAllowSplitterResizeAtIndex(timelineSplit, 0), false);
    window.splitViews().splitViewAllowSplitterResizeCursor(timelineSplit, true);
    EXPECT_EQ(window.splitViews().splitViewAllowSplitterResizeAtIndex(timelineSplit, 0), true);
    // Not while the timeline is hidden.
    window.showHideTimelinePressed();
    // The last cursor answer was true, so it is the hidden timeline alone that forbids the drag
    // here.
    EXPECT_EQ(window.splitViews().splitViewAllowSplitterResizeAtIndex(timelineSplit, 0), false);
    // Split views that are not the window's own are left alone.
    CustomSplitView other(Qt::Vertical);
    // No value means that the window has no opinion on this split view, which differs from false,
    // a refusal. In the same way the proposed coordinate 77 comes back unchanged.
    EXPECT_EQ(window.splitViews().splitViewAllowSplitterResizeAtIndex(&other, 0), std::nullopt);
    EXPECT_DOUBLE_EQ(window.splitViews().splitViewConstrainMaxCoordinate(&other, 77, 0), 77);
}

TEST(ProjectWindowLayoutTest, PanelsHideAndShowAtTheirFormerSize)
{
    WindowFixture fixture;
    fixture.open();
    FVProjectWindow &window = *fixture.window;
    QWidget *browser = fixture.panels.browser;
    // The sizes are remembered before hiding and compared after showing, so the test holds for
    // whatever size the first-use layout chose.
    const int browserHeight = browser->height();
    window.showHideImageBrowser();
    EXPECT_FALSE(window.isImageBrowserViewVisible());
    // The toolbar button has to follow the panel's state although the toggle was called directly
    // and not through the button.
    EXPECT_FALSE(window.imageBrowserButton()->selected());
    // The spreads and the timeline take the whole stack.
    EXPECT_EQ(window.splitSpreadsTimeline()->height(), window.splitWithImageBrowser()->height());
    window.showHideImageBrowser();
    EXPECT_TRUE(window.isImageBrowserViewVisible());
    EXPECT_TRUE(window.imageBrowserButton()->selected());
    EXPECT_EQ(browser->height(), browserHeight);

    QWidget *right = fixture.panels.rightPanel;
    const int rightWidth = right->width();
    window.showHideContextView();
    EXPECT_FALSE(window.isContextViewVisible());
    // With the right panel hidden the main area takes the full 1280 pixels. Once the panel is
    // back, the two widths must add up to 1280 again.
    EXPECT_EQ(window.mainArea()->width(), 1280);
    window.showHideContextView();
    EXPECT_EQ(right->width(), rightWidth);
    EXPECT_EQ(window.mainArea()->width(), 1280 - rightWidth);

    const int timelineHeight = fixture.panels.timeline->height();
    // Cleared so that the arrow calls checked below can only come from these two toggles: 1 on
    // hiding the timeline, 0 on showing it.
    fixture.panels.calls.clear();
    window.showHideTimelinePressed();
    EXPECT_FALSE(window.isTimelineViewVisible());
    EXPECT_TRUE(fixture.panels.calls.contains(QStringLiteral("spreads:setIsHideArrow:1")));
    EXPECT_EQ(fixture.panels.spreads->height(), window.splitSpreadsTimeline()->height());
    window.showHideTimelinePressed();
    EXPECT_EQ(fixture.panels.timeline->height(), timelineHeight);
    EXPECT_TRUE(fixture.panels.calls.contains(QStringLiteral("spreads:setIsHideArrow:0")));
}

TEST(ProjectWindowLayoutTest, ARightPanelThatHadShrunkComesBackAtLeast150Wide)
{
    WindowFixture fixture;
    // Stored hidden and 90 wide.
    DefaultsCenter::sharedInstance().setMainWindowProperty(QVariantMap{
        {QStringLiteral("MainArea"),
         QVariantList{QStringLiteral("{{0, 0}, {1190, 854}}"), QStringLiteral("{{1190, 0}, {90, 854}}")}},
        {QStringLiteral("IsRightPanelHidden"), true},
    });
    fixture.open();
    FVProjectWindow &window = *fixture.window;
    // The panel must start hidden, otherwise the toggle below would hide it instead of bringing it
    // back.
    ASSERT_FALSE(window.isContextViewVisible());
    window.showHideContextView();
    // Showing and fitting are separate steps with different minimums: showing only lifts the
    // stored 90 to the smaller one, and the fit afterwards raises it to the panel's regular
    // minimum.
    EXPECT_EQ(fixture.panels.rightPanel->width(), int(Geometry::kRightPanelShownMinWidth));
    // The window's own fit then brings it into its limits.
    window.adjustContextViewFrame();
    EXPECT_EQ(fixture.panels.rightPanel->width(), int(Geometry::kRightPanelMinWidth));
}

TEST(ProjectWindowLayoutTest, TogglesEndWithTheActiveSpreadCentredInFitMode)
{
    WindowFixture fixture;
    fixture.open();
    FVProjectWindow &window = *fixture.window;
    // Built once, since toggling panels does not change which spread is active.
    const QString centred =
        QStringLiteral("spreads:centerCellForFitMode:%1").arg(window.activeSpreadIndex());
    struct Case
    {
        const char *name;
        // A pointer to the window's toggle method, so that one loop body can run all three panels
        // through the same checks.
        void (FVProjectWindow::*toggle)();
    };
    const Case cases[] = {{"browser", &FVProjectWindow::showHideImageBrowser},
                          {"right panel", &FVProjectWindow::showHideContextView},
                          {"timeline", &FVProjectWindow::showHideTimelinePressed}};
    for (const bool fit : {true, false}) {
        window.showHideFitModeState(fit);
        EXPECT_EQ(window.isFitModeActivated(), fit);
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(c.name) + (fit ? " in fit mode" : ""));
            // Cleared before every case, so a centring call from the case before, or from
            // switching fit mode, cannot satisfy the check.
            fixture.panels.calls.clear();
            (window.*c.toggle)();
            // Centring is expected exactly when fit mode is on; with it off the call must be
            // absent.
            EXPECT_EQ(fixture.panels.calls.contains(centred), fit);
            (window.*c.toggle)();
            // The synchroniser animates again afterwards.
            EXPECT_TRUE(window.scrollSyncHandler()->useAnimation());
        }
    }
}

TEST(ProjectWindowLayoutTest, ALiveResizeKeepsTheImageBrowserWithinTheWindow)
{
    WindowFixture fixture;
    fixture.open();
    FVProjectWindow &window = *fixture.window;
    // Brings the browser to its limit for a window 900 high, so the shorter window has to cut it.
    dragGrip(fixture.panels.browser->grip(PanelFrame::TopEdge), QPoint(0, -600));
    ASSERT_EQ(fixture.panels.browser->height(), 360);
    fixture.resize(QSize(1280, 700));
    // At a height of 700 the other limit is the smaller one: 0.4 x 700 = 280, but 700 - 473 = 227.
    EXPECT_EQ(fixture.panels.browser->height(), 227);
    // The timeline keeps its minimum height, so the lost pixels come from the browser and the
    // spreads list. The browser still ends at the bottom of its split view.
    EXPECT_EQ(fixture.panels.timeline->height(), int(Geometry::kTimelineMinHeight));
    EXPECT_EQ(fixture.panels.browser->geometry().bottom(), window.splitWithImageBrowser()->height() - 1);
}

TEST(ProjectWindowLayoutTest, TheLayoutOfTheWindowClosedLastOpensTheNextWindow)
{
    WindowFixture first;
    first.open();
    FVProjectWindow &window = *first.window;
    // Each change moves the layout away from what a first window gets, so a second window that
    // ignored the stored layout would not pass by chance.
    dragGrip(first.panels.browser->grip(PanelFrame::TopEdge), QPoint(0, -50));
    dragGrip(first.panels.rightPanel->grip(PanelFrame::LeftEdge), QPoint(-30, 0));
    window.showHideTimelinePressed();
    window.showHideFitModeState(false);
    const int browserHeight = first.panels.browser->height();
    const int rightWidth = first.panels.rightPanel->width();
    first.document.imagesManager()->setLastUsedImportDirectory(QStringLiteral("/photos/wedding"));
    // Stores two things in two places: the layout goes to the application's defaults, the last
    // import folder into the settings of this document.
    window.cashProjectSettings();
    EXPECT_EQ(first.document.projectWindowSettings()->imageBrowserSettings().lastUsedImportDirectory(),
              QStringLiteral("/photos/wedding"));
    const QVariantMap stored = DefaultsCenter::sharedInstance().mainWindowProperty();
    EXPECT_EQ(stored.value(QStringLiteral("MainArea")).toList().size(), 2);
    EXPECT_EQ(stored.value(QStringLiteral("IsTimelineHidden")).toBool(), true);
    EXPECT_EQ(stored.value(QStringLiteral("IsFitModeActive")).toBool(), false);

    // The next window, in the same settings, opens with that layout.
    WindowFixture second;
    // Set after the second fixture is built and before it opens, so the window starts from exactly
    // the stored map, whatever the fixture's own setup does to the defaults.
    DefaultsCenter::sharedInstance().setMainWindowProperty(stored);
    // A different folder from the first project's, so the last check can tell a folder read from
    // the project from one carried over with the layout.
    second.document.projectWindowSettings()->imageBrowserSettings().setLastUsedImportDirectory(
        QStringLiteral("/photos/party"));
    second.open();
    EXPECT_EQ(second.panels.browser->height(), browserHeight);
    EXPECT_EQ(second.panels.rightPanel->width(), rightWidth);
    EXPECT_FALSE(second.window->isTimelineViewVisible());
    EXPECT_FALSE(second.window->isFitModeActivated());
    EXPECT_TRUE(second.panels.calls.contains(QStringLiteral("spreads:setIsHideArrow:1")));
    // With the timeline hidden, the spreads list takes the keyboard focus.
    EXPECT_TRUE(second.panels.calls.contains(QStringLiteral("spreads:setResponderToSpreadCollection")));
    // The last import folder is the project's own.
    EXPECT_EQ(second.document.imagesManager()->lastUsedImportDirectory(), QStringLiteral("/photos/party"));
}

TEST(ProjectWindowLayoutTest, ABrokenStoredLayoutIsRepaired)
{
    WindowFixture fixture;
    // Rectangles are stored as text, origin first and then size. Each entry is broken in its own
    // way, and one bad entry must not keep the others from being repaired or the window from
    // opening.
    DefaultsCenter::sharedInstance().setMainWindowProperty(QVariantMap{
        // A right panel far from the edge and too wide, an unreadable main area.
        {QStringLiteral("MainArea"),
         QVariantList{QStringLiteral("not a rectangle"), QStringLiteral("{{12, 0}, {700, 854}}")}},
        // An image browser 150 high.
        {QStringLiteral("SplitBrowserTimeline"),
         QVariantList{QStringLiteral("{{0, 0}, {900, 704}}"), QStringLiteral("{{0, 704}, {900, 150}}")}},
        // A visible timeline stored 0 high, and an entry too many.
        {QStringLiteral("SpreadAndTimelineSplit"),
         QVariantList{QStringLiteral("{{0, 0}, {900, 654}}"), QStringLiteral("{{0, 654}, {900, 0}}"),
                      QStringLiteral("{{1, 1}, {1, 1}}")}},
        {QStringLiteral("SomethingElse"), 42},
    });
    fixture.open();
    // The stored 150 is below the minimum and is raised to it.
    EXPECT_EQ(fixture.panels.browser->height(), int(Geometry::kImageBrowserMinHeight));
    // A visible timeline stored with no height comes back at its maximum, not at the minimum a
    // first window gets.
    EXPECT_EQ(fixture.panels.timeline->height(), int(Geometry::kTimelineMaxHeight));
    // The stored width of 700 is cut to the maximum, and the panel is moved from its stored x of
    // 12 to the window's right edge.
    EXPECT_EQ(fixture.panels.rightPanel->width(), int(Geometry::kRightPanelMaxWidth));
    EXPECT_EQ(fixture.panels.rightPanel->geometry().right(), 1279);
    // Missing entries count as shown panels and fit mode off.
    EXPECT_FALSE(fixture.window->isFitModeActivated());
    EXPECT_TRUE(fixture.window->isContextViewVisible());
    EXPECT_TRUE(fixture.window->isImageBrowserViewVisible());
    EXPECT_TRUE(fixture.window->isTimelineViewVisible());
}

TEST(ProjectWindowLayoutTest, AStoredImageBrowserTallerThanTheWindowAllowsIsCut)
{
    WindowFixture fixture;
    // The two stored heights fill the stack, 254 + 600 = 854, but a browser of 600 is far above
    // the limit of 360 for a window 900 high.
    DefaultsCenter::sharedInstance().setMainWindowProperty(QVariantMap{
        {QStringLiteral("SplitBrowserTimeline"),
         QVariantList{QStringLiteral("{{0, 0}, {900, 254}}"), QStringLiteral("{{0, 254}, {900, 600}}")}},
        {QStringLiteral("IsImageBrowserHidden"), false},
    });
    fixture.open();
    EXPECT_EQ(fixture.panels.browser->height(), int(fixture.window->maxImageBrowserHeight()));
    // The height taken from the browser goes to the pane above it, so the two still fill the split
    // view without a gap; the stored 254 is not kept.
    EXPECT_EQ(fixture.window->splitSpreadsTimeline()->height(),
              fixture.window->splitWithImageBrowser()->height() - fixture.panels.browser->height());
}
