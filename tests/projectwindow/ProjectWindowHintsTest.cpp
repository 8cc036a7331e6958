// First-use hints on the real window: each panel's report logs its action in a private user-action
// log, and the hint of that moment shows once, anchored where it belongs; the usage-time rules
// follow the window's own one-second counter; with hints off nothing shows and only the two
// unconditional actions are logged.
#include "ProjectWindowTestSupport.h"

#include <projectwindow/HintActionLog.h>

#include <album/AlbumManager.h>
#include <foundation/DefaultsCenter.h>
#include <images/ImageResource.h>
#include <images/ImagesManager.h>
#include <platform/ResourceLocator.h>
#include <ui/controls/HintPopupView.h>
#include <ui/controls/HintPopupViewController.h>
#include <ui/controls/ToggleButton.h>

#include <QImage>
#include <QProcess>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>

namespace {

/// A window over its own user-action log, with hints on.
struct HintsFixture
{
    // Opens the window and waits until it is active, so a test can report hints and send input
    // straight away. The log belongs to the caller and is held by address only, so it must outlive
    // the fixture; the tests here declare it first.
    explicit HintsFixture(HintActionLog &log, int spreads = 6)
        : fixture(spreads, 3, 2)
    {
        // The log and the hint switch are set before the window opens, so an action reported while
        // opening already lands in the private log and not in a shared one.
        HintActionLog::setShared(&log);
        DefaultsCenter::sharedInstance().setShowApplicationHints(true);
        fixture.open(QSize(1200, 900));
        window().activateWindow();
        // A constructor cannot use the fatal ASSERT macros, so a window that fails to become
        // active is recorded as a failure while the test goes on.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window()));
    }
    // This body runs before the fixture member is destroyed, so the shared pointer is cleared
    // first. The log keeps its entries, which lets one log serve two fixtures in turn.
    ~HintsFixture() { HintActionLog::setShared(nullptr); }

    FVProjectWindow &window() { return *fixture.window; }
    QWidget *anchor() { return fixture.panels.spreads->viewport(); }

    /// The open hints' types, in the order they were shown.
    QList<qint32> openHintTypes()
    {
        // Pending events run first, so that a hint opened through the event queue is counted and
        // an expected empty list is not just a list read too early.
        QCoreApplication::processEvents();
        QList<qint32> types;
        for (const QPointer<HintPopupViewController> &hint :
             window().hints().hintsPopupViewControllers()) {
            // The window's list can hold pointers to hints that are gone, which QPointer turns
            // into null, and hints without a current action; neither counts as open.
            if (hint && hint->currentActionName())
                types.append(hint->hintPopupType());
        }
        return types;
    }

    /// Closes every hint as a click in the window does, and ends the blocking it began.
    void closeHints()
    {
        // A copy is taken before the click because closing changes the window's own list. The wait
        // below then watches exactly the hints that were open.
        const QList<QPointer<HintPopupViewController>> open =
            window().hints().hintsPopupViewControllers();
        // An open hint blocks user actions, so the block is lifted first to let the click through.
        // The second call after the click leaves no block behind for the next step of the test.
        window().hints().cancelDisablingEvents();
        QTest::mouseClick(fixture.panels.timeline->viewport(), Qt::LeftButton);
        window().hints().cancelDisablingEvents();
        // Closing may take a few turns of the event loop, so the wait polls until each hint is
        // either destroyed or reports its popover closed. With no hint open it ends at once.
        EXPECT_TRUE(QTest::qWaitFor([&open] {
            for (const QPointer<HintPopupViewController> &hint : open) {
                if (hint && hint->popoverIsOpened())
                    return false;
            }
            return true;
        }));
    }

    /// The window's one-second usage tick, `seconds` times.
    void useFor(int seconds)
    {
        // Calling the tick directly makes minutes of use pass without waiting. The seconds add up
        // over calls: useFor(300) and then useFor(1) stand for 301 seconds.
        for (int i = 0; i < seconds; ++i)
            window().incrementProjectTimeUsage();
    }

    WindowFixture fixture;
};

// Asks the shared log rather than a log passed in, so it must be called while a HintsFixture is
// alive, and it also shows that the window writes to the log installed there.
bool hintsWasPerformed(const char *name)
{
    return HintActionLog::sharedInstance().actionWasPerformedBefore(QString::fromLatin1(name));
}

} // namespace

TEST(ProjectWindowHintsTest, EachHintShowsOnceAtItsMoment)
{
    HintActionLog log;
    HintsFixture f(log);
    // The options are read, extended and stored back as a whole, so the others keep their values.
    // The bleed entry is what the inside-trim case needs; without it that hint does not show, as
    // the next test checks.
    QVariantMap options = f.fixture.document.albumManager()->specificationsOptions();
    options.insert(QStringLiteral("individual_image_bleed"), 0.125);
    f.fixture.document.albumManager()->setSpecificationsOptions(options);
    ImagesManager *images = f.fixture.document.imagesManager();
    // The import hint needs a rated image among those imported last. Only image-19 is given a
    // rating here, and it is listed below together with image-18.
    images->imageResourceWithUUID(QStringLiteral("image-19"))->setRating(3);
    images->setLastImportedImageUUIDs({QStringLiteral("image-18"), QStringLiteral("image-19")});

    struct Case
    {
        const char *name;
        const char *action;
        std::function<void(FVProjectWindow &, QWidget *)> report;
        qint32 type;
    };
    // The cases share one window and one log, so each must leave no hint open for the next. The
    // last number is the hint type expected on screen.
    const Case cases[] = {
        {"bleed lines", "BleedSafeZoneShowed",
         [](FVProjectWindow &w, QWidget *v) {
             w.hints().logShowingBleedSafeZoneActionAndShowHintRelativeToView(v);
         },
         1},
        {"import with ratings", "ImportImagesWithRating",
         [](FVProjectWindow &w, QWidget *v) {
             w.hints().logImportingImagesActionAndShowHintRelativeToView(v);
         },
         3},
        {"spread selection", "SpreadSelected",
         [](FVProjectWindow &w, QWidget *v) {
             w.hints().logSelectingSpreadsAndShowHintRelativeToView(v);
         },
         5},
        {"missing original", "MissedResourceSelected",
         [](FVProjectWindow &w, QWidget *v) {
             w.hints().logMissedResourceSelectedAndShowHintRelativeToView(
                 v, QStringLiteral("ImageBrowser"));
         },
         13},
        {"inside print trim", "InsidePrintTrimExist",
         [](FVProjectWindow &w, QWidget *v) {
             w.hints().logShowingInsidePrintTrimZoneActionAndShowHintRelativeToView(v);
         },
         14},
        {"background frame", "TemplateWithBackgroundFrame",
         [](FVProjectWindow &w, QWidget *v) {
             w.hints().logTemplateWithBackgroundFrameAndShowHintRelativeToView(v);
         },
         15},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Checked before the report, so the later check proves that this very call logged the
        // action, and not the opening of the window or an earlier case.
        EXPECT_FALSE(hintsWasPerformed(c.action));
        c.report(f.window(), f.anchor());
        // Comparing the whole list demands exactly one hint: a second one, or one left over from
        // the case before, fails here too.
        EXPECT_EQ(f.openHintTypes(), QList<qint32>{c.type});
        EXPECT_TRUE(hintsWasPerformed(c.action));
        EXPECT_TRUE(f.window().hints().shouldBlockUIActions());
        f.closeHints();
        EXPECT_TRUE(f.window().hints().hintsPopupViewControllers().isEmpty());
        // The same moment again: logged, never shown again.
        c.report(f.window(), f.anchor());
        EXPECT_TRUE(f.openHintTypes().isEmpty());
    }
}

TEST(ProjectWindowHintsTest, TheBackgroundFrameHintPointsAtTheMiddleAndNoAnchorStillCounts)
{
    HintActionLog log;
    HintsFixture f(log);
    QWidget *view = f.anchor();
    f.window().hints().logTemplateWithBackgroundFrameAndShowHintRelativeToView(view);
    // Fatal, because first() below must not be called on an empty list.
    ASSERT_EQ(f.openHintTypes(), QList<qint32>{15});
    HintPopupViewController *hint = f.window().hints().hintsPopupViewControllers().first();
    // The anchor point is rounded to whole pixels: a view 801 wide has its middle at 400.5, which
    // qRound turns into 401.
    EXPECT_EQ(hint->popupPosition(),
              QPointF(qRound(view->width() / 2.0), qRound(view->height() / 2.0)));
    // The hint hangs on a small view of its own inside the anchor, not on the anchor itself, so
    // the parent is what must match.
    ASSERT_NE(hint->popupPositionView(), nullptr);
    EXPECT_EQ(hint->popupPositionView()->parentWidget(), view);
    f.closeHints();

    // Without an anchor nothing shows, but the moment has passed.
    f.window().hints().logSelectingSpreadsAndShowHintRelativeToView(nullptr);
    EXPECT_TRUE(f.openHintTypes().isEmpty());
    EXPECT_TRUE(hintsWasPerformed("SpreadSelected"));
    // The call without an anchor has used up the moment, so a valid anchor no longer brings the
    // hint up.
    f.window().hints().logSelectingSpreadsAndShowHintRelativeToView(view);
    EXPECT_TRUE(f.openHintTypes().isEmpty());

    // Without individual image bleed the inside-trim hint waits, unperformed.
    f.window().hints().logShowingInsidePrintTrimZoneActionAndShowHintRelativeToView(view);
    // This fixture leaves the specifications options and the last import as they come. Both
    // reports must therefore leave their action unlogged, since a logged action would stop the
    // hint from showing when its condition is met later.
    EXPECT_TRUE(f.openHintTypes().isEmpty());
    EXPECT_FALSE(hintsWasPerformed("InsidePrintTrimExist"));
    // No rated image in the last import: no rating hint, still due later.
    f.window().hints().logImportingImagesActionAndShowHintRelativeToView(view);
    EXPECT_TRUE(f.openHintTypes().isEmpty());
    EXPECT_FALSE(hintsWasPerformed("ImportImagesWithRating"));
}

TEST(ProjectWindowHintsTest, TheHandToolHintWaitsForASecondSpreadAcrossSessions)
{
    // One log over two projects: what it keeps is the user's, not the project's.
    HintActionLog log;
    {
        // With one spread the click on the hand button must neither show nor log anything. Had it
        // been logged, the second window below, which uses the same log, could not show the hint.
        HintsFixture single(log, 1);
        QTest::mouseClick(single.window().handButton(), Qt::LeftButton);
        EXPECT_TRUE(single.openHintTypes().isEmpty());
        EXPECT_FALSE(hintsWasPerformed("HandToolSelected"));
    }
    // The first fixture cleared the shared log when it went out of scope; this one installs the
    // same log again with whatever it recorded.
    HintsFixture album(log, 4);
    QTest::mouseClick(album.window().handButton(), Qt::LeftButton);
    ASSERT_EQ(album.openHintTypes(), QList<qint32>{7});
    EXPECT_TRUE(hintsWasPerformed("HandToolSelected"));
    EXPECT_TRUE(
        album.window().hints().hintsPopupViewControllers().first()->popoverIsOpenedForAction(
            QStringLiteral("HandToolSelected")));
    album.closeHints();
    QTest::mouseClick(album.window().handButton(), Qt::LeftButton);
    EXPECT_TRUE(album.openHintTypes().isEmpty());
}

TEST(ProjectWindowHintsTest, TheTemplateSwitchHintShowsOnTheThirdSwitchByMouseOnly)
{
    struct Case
    {
        const char *name;
        bool thirdByKey;
        QList<qint32> afterThird;
    };
    const Case cases[] = {
        {"third switch with the mouse", false, {4}},
        {"third switch with the arrow keys", true, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        HintActionLog log;
        HintsFixture f(log);
        // The real click or key press comes first, because the report itself does not say how the
        // template was switched. The two cases differ only in that event.
        const auto switchTemplate = [&f](bool byKey) {
            if (byKey)
                QTest::keyClick(f.fixture.panels.spreads->viewport(), Qt::Key_Up);
            else
                QTest::mouseClick(f.fixture.panels.spreads->viewport(), Qt::LeftButton);
            // Lifts any blocking before the report, so that each switch is counted under the same
            // conditions.
            f.window().hints().cancelDisablingEvents();
            f.window().hints().logSwitchingTemplatesActiondAndShowHintRelativeToView(f.anchor());
        };
        const QStringList tags{QStringLiteral("area:SpreadBar")};
        switchTemplate(false);
        // The count is kept per action and tags, and each report adds one however the switch was
        // made. That is why it reaches 4 at the end of both cases.
        EXPECT_EQ(log.countOfActionCalls(QStringLiteral("NextTemplateClicked"), tags), 1);
        switchTemplate(false);
        EXPECT_EQ(log.countOfActionCalls(QStringLiteral("NextTemplateClicked"), tags), 2);
        EXPECT_TRUE(f.openHintTypes().isEmpty());
        // The recorded panel calls are cleared so that the check below sees only what the third
        // switch caused.
        f.fixture.panels.calls.clear();
        switchTemplate(c.thirdByKey);
        EXPECT_EQ(f.openHintTypes(), c.afterThird);
        // Template switching is held back exactly when the hint shows. In the arrow-key case
        // neither the hint nor the delay may appear.
        EXPECT_EQ(f.fixture.panels.calls.contains(
                      QStringLiteral("spreads:disableTemplateSwitchingWithDelay:3")),
                  !c.afterThird.isEmpty());
        f.closeHints();
        // A fourth switch, by mouse, shows nothing in either case. After a third switch by key the
        // hint is therefore not made up for later: the count has passed three.
        switchTemplate(false);
        EXPECT_TRUE(f.openHintTypes().isEmpty());
        EXPECT_EQ(log.countOfActionCalls(QStringLiteral("NextTemplateClicked"), tags), 4);
    }
}

TEST(ProjectWindowHintsTest, UsageTimeDecidesTheDraggingAndCutHints)
{
    {
        // A drag finished early counts: its hint never comes later.
        HintActionLog log;
        HintsFixture f(log);
        // 120 seconds is too early for the dragging hint, so the report shows nothing and leaves
        // the action unlogged, which keeps the hint due.
        f.useFor(120);
        f.window().hints().logDraggingSpreadActionAndShowHintRelativeToView(f.anchor());
        EXPECT_TRUE(f.openHintTypes().isEmpty());
        EXPECT_FALSE(hintsWasPerformed("SpreadDragged"));
        f.window().hints().logDraggingSpreadAction();
        EXPECT_TRUE(hintsWasPerformed("SpreadDragged"));
        // Total use is now 420 seconds, past the limit of 300 tested below, so only the logged
        // drag can be what keeps the hint away.
        f.useFor(300);
        f.window().hints().logDraggingSpreadActionAndShowHintRelativeToView(f.anchor());
        EXPECT_TRUE(f.openHintTypes().isEmpty());
    }
    {
        HintActionLog log;
        HintsFixture f(log);
        // The limit is exclusive: at exactly 300 seconds nothing shows, and one more tick to 301
        // brings the hint.
        f.useFor(300);
        f.window().hints().logDraggingSpreadActionAndShowHintRelativeToView(f.anchor());
        EXPECT_TRUE(f.openHintTypes().isEmpty());
        f.useFor(1);
        f.window().hints().logDraggingSpreadActionAndShowHintRelativeToView(f.anchor());
        EXPECT_EQ(f.openHintTypes(), QList<qint32>{6});
        f.closeHints();
        f.window().hints().logDraggingSpreadActionAndShowHintRelativeToView(f.anchor());
        EXPECT_TRUE(f.openHintTypes().isEmpty());
    }

    // Timeline selections: nothing up to 180 seconds of use, the cuts hint after, once.
    HintActionLog log;
    HintsFixture f(log);
    // Same kind of limit with another value: 180 seconds is not enough, 181 is.
    f.useFor(180);
    f.window().hints().logSelectingTimelineElementAndShowHintRelativeToView(f.anchor());
    EXPECT_TRUE(f.openHintTypes().isEmpty());
    // Two actions are involved. The selection is logged from the first time on, while the hint
    // depends on the cut action, so an early selection does not use the hint up.
    EXPECT_TRUE(hintsWasPerformed("TimelineElementSelected"));
    EXPECT_FALSE(hintsWasPerformed("TimelineCutCreated"));
    f.useFor(1);
    f.window().hints().logSelectingTimelineElementAndShowHintRelativeToView(f.anchor());
    EXPECT_EQ(f.openHintTypes(), QList<qint32>{8});
    // Showing the hint marks the cut action as performed although no cut was made, and this is
    // what keeps it from showing a second time.
    EXPECT_TRUE(hintsWasPerformed("TimelineCutCreated"));
    f.closeHints();
    f.window().hints().logSelectingTimelineElementAndShowHintRelativeToView(f.anchor());
    EXPECT_TRUE(f.openHintTypes().isEmpty());
}

TEST(ProjectWindowHintsTest, WithHintsOffNothingShowsAndOnlyDragsAndCutsAreLogged)
{
    HintActionLog log;
    HintsFixture f(log);
    // Switched off only now, because the fixture's constructor turns hints on.
    DefaultsCenter::sharedInstance().setShowApplicationHints(false);
    // 400 seconds is past both usage limits, 180 and 300, so the time rules cannot be the reason
    // that nothing shows.
    f.useFor(400);
    f.window().hints().logSelectingTimelineElementAndShowHintRelativeToView(f.anchor());
    f.window().hints().logMissedResourceSelectedAndShowHintRelativeToView(
        f.anchor(), QStringLiteral("TimelineView"));
    f.window().hints().logSelectingSpreadsAndShowHintRelativeToView(f.anchor());
    f.window().hints().logShowingBleedSafeZoneActionAndShowHintRelativeToView(f.anchor());
    f.window().hints().logDraggingSpreadActionAndShowHintRelativeToView(f.anchor());
    QTest::mouseClick(f.window().handButton(), Qt::LeftButton);
    EXPECT_TRUE(f.openHintTypes().isEmpty());
    for (const char *name : {"TimelineElementSelected", "MissedResourceSelected", "SpreadSelected",
                             "BleedSafeZoneShowed", "HandToolSelected"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(hintsWasPerformed(name));
    }
    // These two log calls ask for no hint and take no anchor. They record their action whatever
    // the setting, so a user who dragged or cut with hints off is not told about it later.
    f.window().hints().logDraggingSpreadAction();
    f.window().hints().logMakingCutInTimeline();
    EXPECT_TRUE(hintsWasPerformed("SpreadDragged"));
    EXPECT_TRUE(hintsWasPerformed("TimelineCutCreated"));
    // Hints on again: each hint is still due.
    DefaultsCenter::sharedInstance().setShowApplicationHints(true);
    // The same report was made above with hints off. It shows now because nothing was logged then.
    f.window().hints().logSelectingSpreadsAndShowHintRelativeToView(f.anchor());
    EXPECT_EQ(f.openHintTypes(), QList<qint32>{5});
}

// Needs no window: the pictures are looked up by hint type through static calls, so a missing or
// wrongly sized resource is found without opening a hint.
TEST(ProjectWindowHintsTest, TheWindowsHintsHaveTheirPicturesAtBothDensities)
{
    // The hints the project window shows, and whether their card has a picture.
    const struct
    {
        qint32 type;
        bool pictured;
    } hints[] = {{1, true}, {3, true}, {4, true}, {5, true}, {6, true},
                 {7, true}, {8, true}, {13, true}, {14, false}, {15, true}};
    for (const auto &hint : hints) {
        SCOPED_TRACE(hint.type);
        const QString name = HintPopupView::pictureNameForType(hint.type);
        // An empty name means a card without a picture, as for type 14. The check runs in both
        // directions, so a picture added to or dropped from a type fails here as well.
        ASSERT_EQ(!name.isEmpty(), hint.pictured);
        if (!hint.pictured)
            continue;
        const QString normal =
            ResourceLocator::pathForResource(QStringLiteral("hints/") + name, QStringLiteral("png"));
        // The dense picture is a resource of its own, with the same name and the suffix @2x.
        const QString dense = ResourceLocator::pathForResource(QStringLiteral("hints/") + name + QStringLiteral("@2x"),
                                                               QStringLiteral("png"));
        ASSERT_FALSE(normal.isEmpty()) << name.toStdString();
        ASSERT_FALSE(dense.isEmpty()) << name.toStdString();
        // An independent reader sees the card's size at each density.
        for (const auto &[path, scale] : {std::pair{normal, 1}, std::pair{dense, 2}}) {
            QProcess vips;
            vips.start(QStringLiteral("vipsheader"), {QStringLiteral("-f"), QStringLiteral("width"), path});
            // The vipsheader program must be installed and on the path. If it cannot start or
            // takes over 30 seconds, the wait returns false and the test stops here.
            ASSERT_TRUE(vips.waitForFinished(30000));
            EXPECT_EQ(vips.exitCode(), 0) << vips.readAllStandardError().toStdString();
            // The program prints the width and a line break, hence the trimming. Expected are 320
            // for the normal picture and 320 * 2 = 640 for the dense one.
            EXPECT_EQ(QString::fromUtf8(vips.readAllStandardOutput()).trimmed(), QString::number(320 * scale));
        }
        // The title and text stand on the top of the card: nothing is drawn there; the drawing
        // is in the band below.
        const QImage picture(normal);
        // Fatal, because the row limits in the scan below only make sense for a picture 124 high.
        // A file that failed to load has an empty size and stops here too.
        ASSERT_EQ(picture.size(), QSize(320, 124));
        bool textAreaClear = true;
        bool bandDrawn = false;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x) {
                // Rows 0 to 83 must be fully transparent, and rows 88 to 123 need at least one
                // pixel that is more than half opaque. Rows 84 to 87 between them are not judged,
                // so soft edges may reach there.
                const int alpha = qAlpha(picture.pixel(x, y));
                if (y < 84 && alpha != 0)
                    textAreaClear = false;
                if (y >= 88 && alpha > 128)
                    bandDrawn = true;
            }
        EXPECT_TRUE(textAreaClear);
        EXPECT_TRUE(bandDrawn);
    }
}
