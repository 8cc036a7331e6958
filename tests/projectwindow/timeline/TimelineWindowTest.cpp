// The timeline end to end in the real project window, as a user drives it: a click in a gap, a
// drag of a cell, a delete and the undo of each, with a screenshot after every step (run under
// Xvfb at normal and twice the density; offscreen it draws the window itself).
#include "../../app/ScreenshotSupport.h"
#include "TimelineTestSupport.h"

#include <album/AlbumManager.h>
#include <album/TimelineElement.h>
#include <projectwindow/browser/ImageBrowserViewInterface.h>
#include <foundation/DefaultsCenter.h>
#include <platform/UndoManager.h>
#include <projectwindow/HintActionLog.h>
#include <ui/controls/HintPopupViewController.h>
#include <projectwindow/timeline/TimelineCollectionView.h>
#include <projectwindow/timeline/TimelineElementView.h>
#include <projectwindow/timeline/TimelineView.h>
#include <projectwindow/FVProjectWindow.h>
#include <projectwindow/spreads/SpreadsViewInterface.h>
#include <ui/collection/AnimatedTableView.h>

#include <QTest>

#include <gtest/gtest.h>

namespace {

// The panel's picture with its own density.
QImage timelinePanelPicture(TimelineView *panel)
{
    return panel->grab().toImage();
}

QColor timelinePixelAt(const QImage &picture, const QPointF &point)
{
    const qreal ratio = picture.devicePixelRatio();
    return picture.pixelColor((point * ratio).toPoint());
}

} // namespace

TEST(TimelineWindowTest, AUserCutsDragsDeletesAndUndoes)
{
    TimelineFixture fixture;
    fixture.openWindow(QSize(1400, 800));
    TimelineView *panel = fixture.panel();
    TimelineCollectionView *strip = fixture.strip();
    UndoManager *undo = fixture.document.undoManager();
    fixture.showCell(0);
    expectDrawn(fixture.window.get(), QStringLiteral("timeline-window"));

    // Every shown cell has its thumbnail (read off the GUI thread) and none waits any more.
    ASSERT_FALSE(strip->visibleCells().isEmpty());
    for (AnimatedTableViewCell *cell : strip->visibleCells()) {
        auto *timelineCell = qobject_cast<TimelineElementView *>(cell);
        ASSERT_NE(timelineCell, nullptr);
        EXPECT_FALSE(timelineCell->shownImage().isNull()) << cell->index();
        EXPECT_FALSE(timelineCell->isWaitingForThumbnail()) << cell->index();
    }
    // The panel's grey shows in a gap, a divider in the gap between spreads.
    QImage picture = timelinePanelPicture(panel);
    keep(picture, QStringLiteral("timeline-panel"));
    // Between the two images of spread 1, which is not the active spread.
    const QPointF inGap = strip->mapTo(panel, fixture.gapRightOf(3)) + QPointF(0, -30);
    EXPECT_EQ(timelinePixelAt(picture, inGap), QColor(175, 175, 175));
    const QRectF divider = strip->rowGeometry().dividerFrames().at(1);
    const QPointF onDivider =
        QPointF(strip->mapTo(panel, divider.center().toPoint())) + QPointF(0, 0);
    EXPECT_NE(timelinePixelAt(picture, onDivider), QColor(175, 175, 175));

    // A click in the gap after the first image starts a new spread there.
    const QList<qint64> dividers = fixture.dividers();
    QTest::mouseClick(strip, Qt::LeftButton, {}, fixture.gapRightOf(0));
    QCoreApplication::processEvents();
    EXPECT_TRUE(fixture.dividers().contains(0));
    expectDrawn(fixture.window.get(), QStringLiteral("timeline-after-cut"));

    // Drag the second image behind the third.
    const QStringList beforeDrag = fixture.timelineImageUUIDs();
    const QPoint from = fixture.cellCentre(1);
    const QRectF third = strip->rowGeometry().rect(2);
    const QPoint to(int(third.right() - 4), strip->height() / 2);
    QTest::mousePress(strip, Qt::LeftButton, {}, from);
    for (int i = 1; i <= 8; ++i) {
        QTest::mouseMove(strip, from + (to - from) * i / 8);
        QCoreApplication::processEvents();
    }
    EXPECT_TRUE(strip->isDragingElements());
    expectDrawn(fixture.window.get(), QStringLiteral("timeline-dragging"));
    QTest::mouseRelease(strip, Qt::LeftButton, {}, to);
    QCoreApplication::processEvents();
    QStringList moved = beforeDrag;
    moved.move(1, 2);
    EXPECT_EQ(fixture.timelineImageUUIDs(), moved);

    // Delete the first image with the Delete key.
    QTest::mouseClick(strip, Qt::LeftButton, {}, fixture.cellCentre(0));
    QTest::keyClick(strip, Qt::Key_Delete);
    QCoreApplication::processEvents();
    EXPECT_EQ(fixture.timelineImageUUIDs().size(), moved.size() - 1);
    expectDrawn(fixture.window.get(), QStringLiteral("timeline-after-delete"));

    // Three undos give the album back as it was.
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(undo->canUndo()) << i;
        undo->undo();
        fixture.window->updateSubviews();
    }
    EXPECT_EQ(fixture.dividers(), dividers);
    EXPECT_EQ(fixture.timelineImageUUIDs().size(), beforeDrag.size());
    EXPECT_FALSE(undo->canUndo());
    QCoreApplication::processEvents();
    expectDrawn(fixture.window.get(), QStringLiteral("timeline-after-undo"));
}

// A replace reloads the image and redraws the panels; the selection the user had, in the
// timeline or in the image browser, is there again afterwards.
TEST(TimelineWindowTest, AReplaceKeepsTheTimelinesAndTheBrowsersSelection)
{
    TimelineFixture fixture;
    fixture.openWindow(QSize(1400, 800), true);
    TimelineView *panel = fixture.panel();
    TimelineCollectionView *strip = fixture.strip();
    FVProjectDocument &document = fixture.document;
    const QStringList photos = fixture.writeOutsidePhotos(
        {QStringLiteral("replacement-1.jpg"), QStringLiteral("replacement-2.jpg")});
    ASSERT_EQ(photos.size(), 2);

    fixture.showCell(1);
    QTest::mouseClick(strip, Qt::LeftButton, {}, fixture.cellCentre(1));
    QCoreApplication::processEvents();
    ASSERT_NE(panel->selectedTimelineElement(), nullptr);
    const TimelineElementPtr selected = panel->selectedTimelineElement();
    ASSERT_EQ(selected, fixture.album()->arrayTimelineElements().at(1));
    fixture.window->imageImport().replaceImageResourceUUID(selected->imageUUID(), photos.at(0));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !document.isUndoRedoButtonsDisable(); }, 10000));
    ASSERT_NE(panel->selectedTimelineElement(), nullptr) << "the timeline's selection is gone";
    EXPECT_EQ(panel->selectedTimelineElement()->uuid(), selected->uuid());
    expectDrawn(fixture.window.get(), QStringLiteral("timeline-after-replace"));

    ImageBrowserViewInterface *browser = fixture.window->imageBrowserView();
    const QString browsed = fixture.album()->arrayTimelineElements().at(2)->imageUUID();
    browser->selectImageWithUUID(browsed);
    ASSERT_TRUE(fixture.window->makeFirstResponder(browser->collectionView()));
    ASSERT_TRUE(fixture.window->isFirstResponderImageBrowser());
    fixture.window->imageImport().replaceImageResourceUUID(browsed, photos.at(1));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !document.isUndoRedoButtonsDisable(); }, 10000));
    EXPECT_EQ(browser->getSelectedImageUUIDs(), QStringList{browsed});
}

// The timeline reports what the user does to the hint log: after three minutes of use, the
// first click on an image shows the cuts hint when no cut was made yet; a cut made by a click
// in a gap counts as made.
TEST(TimelineWindowTest, ClicksReportCutsAndSelectionsForTheCutsHint)
{
    for (const bool cutFirst : {false, true}) {
        SCOPED_TRACE(cutFirst);
        HintActionLog log;
        HintActionLog::setShared(&log);
        DefaultsCenter::sharedInstance().setShowApplicationHints(true);
        {
            TimelineFixture fixture;
            fixture.openWindow(QSize(1400, 800));
            TimelineCollectionView *strip = fixture.strip();
            for (int i = 0; i < 181; ++i)
                fixture.window->incrementProjectTimeUsage();
            fixture.showCell(0);
            if (cutFirst) {
                QTest::mouseClick(strip, Qt::LeftButton, {}, fixture.gapRightOf(0));
                QCoreApplication::processEvents();
                EXPECT_TRUE(log.actionWasPerformedBefore(QStringLiteral("TimelineCutCreated")));
                fixture.window->hints().cancelDisablingEvents();
            }
            QTest::mouseClick(strip, Qt::LeftButton, {}, fixture.cellCentre(1));
            QCoreApplication::processEvents();
            EXPECT_TRUE(log.actionWasPerformedBefore(QStringLiteral("TimelineElementSelected")));
            QList<qint32> shown;
            for (const QPointer<HintPopupViewController> &hint :
                 fixture.window->hints().hintsPopupViewControllers()) {
                if (hint && hint->currentActionName())
                    shown.append(hint->hintPopupType());
            }
            EXPECT_EQ(shown, cutFirst ? QList<qint32>{} : QList<qint32>{8});
            if (!cutFirst)
                expectDrawn(fixture.window.get(), QStringLiteral("timeline-cuts-hint"));
        }
        HintActionLog::setShared(nullptr);
    }
}

// A click on the divider between the first two spreads joins them and the undo of the join
// splits them again; the spreads list is then scrolled where it was before the join, in fit mode (the
// first use's) and out of it.
TEST(TimelineWindowTest, UndoingAJoinLeavesTheSpreadsListWhereItWas)
{
    for (const bool fitMode : {true, false}) {
        SCOPED_TRACE(fitMode ? "fit mode" : "not fit mode");
        TimelineFixture fixture;
        fixture.openWindow(QSize(900, 620));
        TimelineCollectionView *strip = fixture.strip();
        UndoManager *undo = fixture.document.undoManager();
        auto *list =
            qobject_cast<AnimatedTableView *>(fixture.window->spreadsView()->collectionView());
        ASSERT_NE(list, nullptr);
        ASSERT_TRUE(fixture.window->isFitModeActivated());
        if (!fitMode)
            fixture.window->showHideFitModeState(false);
        fixture.showCell(0);
        QTest::qWait(300);
        const QRectF before = list->visibleRect();
        const QList<qint64> dividers = fixture.dividers();
        const qint64 between = TimelineFixture::kSpread0 - 1;
        ASSERT_TRUE(dividers.contains(between));
        QTest::mouseClick(strip, Qt::LeftButton, {}, fixture.gapRightOf(between));
        QTest::qWait(300);
        ASSERT_FALSE(fixture.dividers().contains(between)) << "the click joined nothing";
        ASSERT_TRUE(undo->canUndo());
        undo->undo();
        QTest::qWait(300);
        EXPECT_EQ(fixture.dividers(), dividers);
        EXPECT_EQ(list->visibleRect(), before);
        expectDrawn(fixture.window.get(),
                    QStringLiteral("timeline-join-undone-%1").arg(fitMode ? "fit" : "free"));
    }
}
