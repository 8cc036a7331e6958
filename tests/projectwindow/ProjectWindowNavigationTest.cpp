// Spread navigation and jumps, and the synchroniser that keeps the spreads list and the timeline
// on one spread, driven through strips of fixed-pitch cells. The window is 1,000 points wide
// without its inspector and out of fit mode, so both strips show 1,000 points: the middle fifth
// is 400 to 600 points into the visible part.
#include "ProjectWindowTestSupport.h"

#include <album/AlbumManager.h>
#include <album/SpreadElement.h>
#include <album/TimelineElement.h>
#include <projectwindow/ScrollSyncHandler.h>

#include <QPropertyAnimation>
#include <QScrollBar>

#include <gtest/gtest.h>

namespace {

constexpr int kSpreadPitch = 330;

/// A window of six spreads of three images and two images not yet placed, its strips 1,000
/// points wide, scrolling without animation unless a test wants it.
struct NavigationFixture
{
    explicit NavigationFixture(qreal timelineCellWidth = 90, int ghostImages = 2)
        : fixture(6, 3, ghostImages)
    {
        fixture.panels.timelineCellWidth = timelineCellWidth;
        fixture.open(QSize(1000, 900));
        window().showHideContextView();
        window().showHideFitModeState(false);
        sync().setUseAnimation(false);
        sync().updateSynchronizationAnimated(false);
    }
    FVProjectWindow &window() { return *fixture.window; }
    ScrollSyncHandler &sync() { return *fixture.window->scrollSyncHandler(); }
    QScrollBar *spreadsBar() { return fixture.panels.spreads->horizontalScrollBar(); }
    QScrollBar *timelineBar() { return fixture.panels.timeline->horizontalScrollBar(); }
    AlbumManager &album() { return *fixture.document.albumManager(); }
    QString spreadUUID(int index) { return album().spreadAtIndex(index)->uuid(); }

    WindowFixture fixture;
};

} // namespace

TEST(ProjectWindowNavigationTest, TheStripsAreAsWideAsTheWindow)
{
    NavigationFixture n;
    ASSERT_EQ(n.fixture.panels.spreads->visibleSize().width(), 1000);
    ASSERT_EQ(n.fixture.panels.timeline->visibleSize().width(), 1000);
    EXPECT_EQ(n.window().activeSpreadIndex(), 0);
}

TEST(ProjectWindowNavigationTest, StepsMoveTheActiveSpreadThroughTheSynchroniser)
{
    NavigationFixture n;
    FVProjectWindow &window = n.window();
    EXPECT_FALSE(window.navigateToNextSpread());
    EXPECT_EQ(window.activeSpreadIndex(), 1);
    EXPECT_EQ(n.spreadsBar()->value(), kSpreadPitch + 2);
    // The timeline followed: the middle image of spread 1 stands in its middle.
    EXPECT_EQ(n.timelineBar()->value(), 250);
    EXPECT_EQ(n.fixture.panels.timeline->highlightedSpread, 1);
    EXPECT_EQ(n.fixture.panels.spreads->activeSpread, 1);

    EXPECT_FALSE(window.navigateToPreviousSpread());
    EXPECT_EQ(window.activeSpreadIndex(), 0);
    // Back at the first spread there is nothing before it.
    EXPECT_TRUE(window.navigateToPreviousSpread());
    EXPECT_TRUE(window.jumpToFirstSpread());
    EXPECT_EQ(window.activeSpreadIndex(), 0);

    EXPECT_FALSE(window.jumpToLastSpread());
    EXPECT_EQ(window.activeSpreadIndex(), 5);
    EXPECT_TRUE(window.jumpToLastSpread());

    // From the last spread, forward goes onto the ghost spread: the right edge of its first
    // image stands in the middle of the timeline and the spreads list moves past its end.
    EXPECT_FALSE(window.navigateToNextSpread());
    EXPECT_EQ(window.activeSpreadIndex(), -1);
    EXPECT_EQ(n.timelineBar()->value(), 300 + 18 * 100 + 95 - 500);
    EXPECT_EQ(n.spreadsBar()->value(), 6 * kSpreadPitch + 2);
    // Forward at the ghost spread is silent; back goes to the last spread.
    EXPECT_FALSE(window.navigateToNextSpread());
    EXPECT_EQ(window.activeSpreadIndex(), -1);
    EXPECT_FALSE(window.navigateToPreviousSpread());
    EXPECT_EQ(window.activeSpreadIndex(), 5);
    // First from the ghost spread goes to spread 0.
    window.navigateToNextSpread();
    EXPECT_FALSE(window.jumpToFirstSpread());
    EXPECT_EQ(window.activeSpreadIndex(), 0);
}

TEST(ProjectWindowNavigationTest, FitModeCentresTheSpreadAfterEachStep)
{
    NavigationFixture n;
    n.window().showHideFitModeState(true);
    n.sync().setUseAnimation(false);
    n.fixture.panels.calls.clear();
    n.window().navigateToNextSpread();
    EXPECT_TRUE(n.fixture.panels.calls.contains(QStringLiteral("spreads:centerCellForFitMode:1")));
}

TEST(ProjectWindowNavigationTest, WithoutSpreadsTheGhostSpreadIsAllThereIs)
{
    WindowFixture fixture(0, 0, 3);
    fixture.open(QSize(1000, 900));
    FVProjectWindow &window = *fixture.window;
    window.scrollSyncHandler()->setUseAnimation(false);
    window.scrollSyncHandler()->updateSynchronizationAnimated(false);
    ASSERT_EQ(window.activeSpreadIndex(), -1);
    EXPECT_FALSE(window.jumpToLastSpread());
    EXPECT_FALSE(window.jumpToFirstSpread());
    EXPECT_FALSE(window.navigateToNextSpread());
    EXPECT_FALSE(window.showNextTemplate());
    EXPECT_FALSE(window.showPreviousTemplate());
    EXPECT_TRUE(window.deleteActiveSpread());
    EXPECT_FALSE(fixture.panels.calls.calls.join(QLatin1Char(' ')).contains(QStringLiteral("setNewTemplate")));
    // Images given to the ghost spread go to a new spread at the end.
    window.addImagesWithUUIDtoActiveSpread({QStringLiteral("image-0")});
    EXPECT_TRUE(fixture.panels.calls.contains(QStringLiteral("spreads:addImageUUIDs:image-0:-1")));
}

TEST(ProjectWindowNavigationTest, TemplateSwitchesAndDeletesActOnTheActiveSpread)
{
    NavigationFixture n;
    FVProjectWindow &window = n.window();
    window.navigateToNextSpread();
    n.fixture.panels.calls.clear();
    EXPECT_FALSE(window.showNextTemplate());
    EXPECT_FALSE(window.showPreviousTemplate());
    EXPECT_EQ(n.fixture.panels.calls.calls,
              (QStringList{QStringLiteral("spreads:setNewTemplate:1:1"),
                           QStringLiteral("spreads:setNewTemplate:1:0")}));
    // The list takes the keyboard focus even when it could not switch.
    n.fixture.panels.spreads->templateSwitches = false;
    EXPECT_TRUE(window.showNextTemplate());
    EXPECT_TRUE(window.isFirstResponderSpreadView());

    EXPECT_FALSE(window.deleteActiveSpread());
    EXPECT_TRUE(n.fixture.panels.calls.contains(QStringLiteral("spreads:removeSpreadAtIndex:1")));
    EXPECT_TRUE(window.removeSelectedFrame());
    n.fixture.panels.timeline->hasSelection = true;
    EXPECT_FALSE(window.removeSelectedFrame());
    EXPECT_TRUE(n.fixture.panels.calls.contains(QStringLiteral("timeline:removeSelected:1")));
    EXPECT_TRUE(window.deselectAllTimelineElements());
    n.fixture.panels.timeline->hasSelection = true;
    EXPECT_FALSE(window.deselectAllTimelineElements());
    window.addImagesWithUUIDtoActiveSpread({QStringLiteral("image-19")});
    EXPECT_TRUE(n.fixture.panels.calls.contains(QStringLiteral("spreads:addImageUUIDs:image-19:1")));
    window.imageBrowserView()->revealImageWithUUID(QStringLiteral("image-4"));
    EXPECT_TRUE(n.fixture.panels.calls.contains(QStringLiteral("browser:revealImageWithUUID:image-4")));
}

TEST(ProjectWindowNavigationTest, JumpsFindSpreadsAndPlacedImagesByIdentifier)
{
    NavigationFixture n;
    FVProjectWindow &window = n.window();
    PanelCalls &calls = n.fixture.panels.calls;

    calls.clear();
    EXPECT_TRUE(window.jumpToSpreadWithUUID(n.spreadUUID(3), false));
    EXPECT_EQ(window.activeSpreadIndex(), 3);
    EXPECT_TRUE(calls.calls.isEmpty()); // the selection is left as it was
    EXPECT_TRUE(window.jumpToSpreadWithUUID(n.spreadUUID(4), true));
    EXPECT_EQ(window.activeSpreadIndex(), 4);
    EXPECT_EQ(calls.calls, (QStringList{QStringLiteral("spreads:deselectAllImages:1:0"),
                                        QStringLiteral("spreads:deselectAllSpreads"),
                                        QStringLiteral("spreads:selectSpreadAtIndex:4")}));
    EXPECT_FALSE(window.jumpToSpreadWithUUID(QStringLiteral("no such spread"), true));
    EXPECT_FALSE(window.jumpToSpreadWithUUID(QString(), true));

    // A placed image: its spread is shown and the image selected in it and in the timeline.
    const TimelineElementPtr element = n.album().arrayTimelineElements().at(7);
    calls.clear();
    EXPECT_TRUE(window.jumpToImage(element->uuid(), n.spreadUUID(0), 1));
    EXPECT_EQ(window.activeSpreadIndex(), element->spreadIndex());
    EXPECT_EQ(calls.calls, (QStringList{QStringLiteral("timeline:deselectAllCellsAndNotify:1"),
                                        QStringLiteral("spreads:deselectAllSpreads"),
                                        QStringLiteral("spreads:selectImage:%1:%2:1")
                                            .arg(element->realIndexInSpread())
                                            .arg(element->spreadIndex())}));
    // An unknown image in a known spread shows the spread.
    calls.clear();
    EXPECT_TRUE(window.jumpToImage(QStringLiteral("no such image"), n.spreadUUID(5), 0));
    EXPECT_EQ(window.activeSpreadIndex(), 5);
    EXPECT_TRUE(calls.contains(QStringLiteral("spreads:selectSpreadAtIndex:5")));
    // Both unknown: nothing changes.
    calls.clear();
    EXPECT_FALSE(window.jumpToImage(QStringLiteral("no such image"), QStringLiteral("nor spread"), 0));
    EXPECT_TRUE(calls.calls.isEmpty());
    EXPECT_EQ(window.activeSpreadIndex(), 5);
}

TEST(ProjectWindowNavigationTest, TheFirstSpreadUnderReviewOpensItsProofingSection)
{
    NavigationFixture n;
    FVProjectWindow &window = n.window();
    EXPECT_FALSE(window.jumpToFirstSpreadWithIncompleateProofingStatus());
    EXPECT_FALSE(n.fixture.panels.calls.calls.join(QLatin1Char(' ')).contains(QStringLiteral("openColapsibleView")));
    n.album().spreadAtIndex(4)->setCloudProofingTasks(2);
    n.album().spreadAtIndex(5)->setCloudProofingTasks(1);
    EXPECT_TRUE(window.jumpToFirstSpreadWithIncompleateProofingStatus());
    EXPECT_EQ(window.activeSpreadIndex(), 4);
    EXPECT_TRUE(n.fixture.panels.calls.contains(QStringLiteral("right:openColapsibleView:32")));
    EXPECT_EQ(n.fixture.panels.spreads->selection, QList<qint64>{4});
}

TEST(ProjectWindowNavigationTest, RevertSelectsTheSameSpreadsAgainInOrder)
{
    NavigationFixture n;
    n.fixture.panels.spreads->selection = {3, 1};
    n.fixture.panels.calls.clear();
    n.window().reSelectedSpread();
    EXPECT_EQ(n.fixture.panels.calls.calls,
              (QStringList{QStringLiteral("spreads:deselectAllImages:1:0"),
                           QStringLiteral("spreads:deselectAllSpreads"),
                           QStringLiteral("spreads:selectSpreadAtIndex:1"),
                           QStringLiteral("spreads:selectSpreadAtIndex:3")}));
}

// The synchroniser

TEST(ScrollSyncHandlerTest, ScrollingEitherStripMovesTheOther)
{
    NavigationFixture n;
    // The spreads list scrolled to spread 2 brings the timeline to spread 2's images.
    n.spreadsBar()->setValue(2 * kSpreadPitch + 2);
    EXPECT_EQ(n.sync().activeSpreadIndex(), 2);
    EXPECT_EQ(n.timelineBar()->value(), 550);
    // The timeline scrolled to spread 4's images brings the spreads list to spread 4.
    n.timelineBar()->setValue(1150);
    EXPECT_EQ(n.sync().activeSpreadIndex(), 4);
    EXPECT_EQ(n.spreadsBar()->value(), 4 * kSpreadPitch + 2);
}

TEST(ScrollSyncHandlerTest, ATimelineWithNothingInItsMiddleMeansTheGhostSpread)
{
    NavigationFixture n(90, 0);
    n.timelineBar()->setValue(n.timelineBar()->maximum());
    EXPECT_EQ(n.sync().activeSpreadIndex(), -1);
    EXPECT_EQ(n.spreadsBar()->value(), 6 * kSpreadPitch + 2);
    // Past the last spread the spreads list leaves the timeline where it is.
    const int timeline = n.timelineBar()->value();
    n.spreadsBar()->setValue(6 * kSpreadPitch + 10);
    EXPECT_EQ(n.sync().activeSpreadIndex(), -1);
    EXPECT_EQ(n.timelineBar()->value(), timeline);
    // Stepping on from the last spread with no images in the ghost spread leaves it too.
    n.window().jumpToLastSpread();
    const int atLast = n.timelineBar()->value();
    n.window().navigateToNextSpread();
    EXPECT_EQ(n.timelineBar()->value(), atLast);
}

TEST(ScrollSyncHandlerTest, OnlyTheMiddleCellsOfTheTimelineBandCount)
{
    struct Case
    {
        const char *name;
        qreal cellWidth;
        int timelineX;
        qint64 expectedSpread;
    };
    // Cells start 300 points in; the band is 400 to 600 points past the scroll position.
    const Case cases[] = {
        // 40-point pitch at x 100: cells 5 to 9 in the band; only cell 7 is taken.
        {"five cells", 30, 100, 2},
        // 70-point pitch at x 40: cells 2 to 4; only cell 3.
        {"three cells", 60, 40, 1},
        // 70-point pitch at x 0: cells 1 to 4; cells 2 and 3, and the band's middle lies in 2.
        {"four cells", 60, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        NavigationFixture n(c.cellWidth);
        n.timelineBar()->setValue(c.timelineX + 1);
        n.timelineBar()->setValue(c.timelineX);
        EXPECT_EQ(n.sync().activeSpreadIndex(), c.expectedSpread);
    }
}

TEST(ScrollSyncHandlerTest, NothingSynchronisesWhileDisallowed)
{
    NavigationFixture n;
    n.sync().setDisallowNextSync(true);
    n.timelineBar()->setValue(1150);
    EXPECT_EQ(n.sync().activeSpreadIndex(), 0);
    EXPECT_EQ(n.spreadsBar()->value(), 2);
    n.window().navigateToNextSpread();
    EXPECT_EQ(n.spreadsBar()->value(), 2);
    EXPECT_EQ(n.sync().activeSpreadIndex(), 0);
    n.sync().setDisallowNextSync(false);
    n.window().navigateToNextSpread();
    EXPECT_EQ(n.sync().activeSpreadIndex(), 1);
}

TEST(ScrollSyncHandlerTest, ACollapsedTimelineNeverMovesTheSpreadsList)
{
    NavigationFixture n;
    n.window().showHideTimelinePressed();
    n.sync().setUseAnimation(false);
    n.timelineBar()->setValue(1150);
    EXPECT_EQ(n.spreadsBar()->value(), 2);
    EXPECT_EQ(n.sync().activeSpreadIndex(), 0);
    // The spreads list still moves the hidden timeline.
    n.spreadsBar()->setValue(3 * kSpreadPitch + 2);
    EXPECT_EQ(n.sync().activeSpreadIndex(), 3);
    EXPECT_EQ(n.timelineBar()->value(), 850);
}

TEST(ScrollSyncHandlerTest, WhileATemplateIsPickedTheActiveSpreadStays)
{
    NavigationFixture n;
    n.window().navigateToNextSpread();
    n.fixture.panels.picker->spread = 1;
    n.window().templatePicker().showTemplatePickerView();
    n.window().templatePicker().slideAnimation()->setCurrentTime(
        ProjectTemplatePicker::kSlideMilliseconds);
    ASSERT_TRUE(n.window().isPickingTemplateMode());
    n.timelineBar()->setValue(1150);
    EXPECT_EQ(n.sync().activeSpreadIndex(), 1);
    // And the spreads list is scrolled back to it.
    EXPECT_EQ(n.spreadsBar()->value(), kSpreadPitch + 2);
}

TEST(ScrollSyncHandlerTest, AnimatedScrollsCarryTheOtherStripAlong)
{
    NavigationFixture n;
    n.sync().setUseAnimation(true);
    n.window().jumpToSpreadWithUUID(n.spreadUUID(3), false);
    QPropertyAnimation *running = n.sync().runningAnimation(n.fixture.panels.spreads);
    ASSERT_NE(running, nullptr);
    EXPECT_EQ(running->duration(), ScrollSyncHandler::kAnimationMilliseconds);
    EXPECT_LT(n.spreadsBar()->value(), 3 * kSpreadPitch + 2);
    ASSERT_TRUE(processEventsUntil([&] {
        return !n.sync().runningAnimation(n.fixture.panels.spreads)
               && !n.sync().runningAnimation(n.fixture.panels.timeline);
    }));
    EXPECT_EQ(n.spreadsBar()->value(), 3 * kSpreadPitch + 2);
    EXPECT_EQ(n.sync().activeSpreadIndex(), 3);
    EXPECT_EQ(n.timelineBar()->value(), 850);
    // With animation off every scroll is at once, whatever the caller asks.
    n.sync().setUseAnimation(false);
    n.window().scrollSpreadsViewToSpreadIndex(1, true);
    EXPECT_EQ(n.spreadsBar()->value(), kSpreadPitch + 2);
    EXPECT_EQ(n.sync().runningAnimation(n.fixture.panels.spreads), nullptr);
}

TEST(ScrollSyncHandlerTest, TheReactionAreaIsTheMiddleFifthOfTheVisiblePart)
{
    NavigationFixture n;
    n.spreadsBar()->setValue(kSpreadPitch + 2);
    const QRectF area = ScrollSyncHandler::calculateReactionAreaForView(*n.fixture.panels.spreads);
    EXPECT_EQ(area, QRectF(kSpreadPitch + 2 + 400, 0, 200, n.fixture.panels.spreads->visibleSize().height()));
}
