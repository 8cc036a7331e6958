// Two projects in real project windows, driven as a user would: two spreads copied from one and
// pasted into the other, an image dragged from the browser into a timeline gap, flipped and
// made the spread's background through the context menu, then undone; a screenshot after every
// step (run under Xvfb at normal and twice the density).
#include "../../app/ScreenshotSupport.h"
#include "TimelineTestSupport.h"

#include <album/AlbumManager.h>
#include <album/SpreadElement.h>
#include <album/TimelineElement.h>
#include <clipboard/PasteboardContainer.h>
#include <foundation/DefaultsCenter.h>
#include <images/ImagesManager.h>
#include <platform/UndoManager.h>
#include <projectwindow/ScrollSyncHandler.h>
#include <projectwindow/browser/ImageBrowserCollectionView.h>
#include <projectwindow/browser/ImageBrowserView.h>
#include <projectwindow/spreads/SpreadDropRules.h>
#include <projectwindow/timeline/TimelineCollectionView.h>
#include <projectwindow/timeline/TimelineElementView.h>
#include <projectwindow/timeline/TimelineView.h>

#include <RecordingAlertService.h>

#include <QApplication>
#include <QDrag>
#include <QMenu>
#include <QMimeData>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

void dropsWindowWaitForImport(ImagesManager *images)
{
    QTest::qWait(300);
    for (int i = 0; i < 3000; ++i) {
        if (!images->loadingInProcess() && !QApplication::activeModalWidget()
            && !images->isProgressDelegateRequired())
            break;
        QTest::qWait(10);
    }
    QTest::qWait(200);
}

/// Right-clicks the strip at the point and chooses the item of `key` in the menu that opens.
bool dropsWindowChooseFromMenu(TimelineCollectionView *strip, const QPoint &point, const char *key)
{
    bool found = false;
    QTimer::singleShot(150, [&found, key] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu)
            return;
        for (QAction *action : menu->actions()) {
            if (action->data().toString() == QLatin1String(key) && action->isEnabled()) {
                found = true;
                menu->setActiveAction(action);
                QTest::keyClick(menu, Qt::Key_Return);
                return;
            }
        }
        menu->close();
    });
    QTest::mouseClick(strip, Qt::RightButton, {}, point);
    QCoreApplication::processEvents();
    return found;
}

} // namespace

TEST(TimelineDropsWindowTest, SpreadsPastedBetweenProjectsAndABrowserImageDroppedFlippedAndUndone)
{
    DefaultsCenter::sharedInstance().setDisplayColorProfileWarning(false);
    DefaultsCenter::sharedInstance().setAllowImagesUsedMoreThanOnce(false);
    RecordingAlertService alerts;
    TimelineFixture source;
    source.document.setFileURL(QUrl::fromLocalFile(source.home.filePath(QStringLiteral("a.fvproj"))));
    source.openWindow(QSize(1200, 760));
    TimelineFixture target;
    target.document.setFileURL(QUrl::fromLocalFile(target.home.filePath(QStringLiteral("b.fvproj"))));
    const QString fresh = target.addUnplacedImage(7);
    target.openWindow(QSize(1400, 860), true);
    target.window->move(60, 80);

    // Copy the first two spreads of the source: a click, a Shift-click and Ctrl+C.
    TimelineCollectionView *from = source.strip();
    source.showCell(0);
    QTest::mouseClick(from, Qt::LeftButton, {}, source.cellCentre(0));
    QTest::mouseClick(from, Qt::LeftButton, Qt::ShiftModifier, source.cellCentre(4));
    EXPECT_EQ(from->selection().count(), 5);
    QTest::keyClick(from, Qt::Key_C, Qt::ControlModifier);
    ASSERT_EQ(PasteboardContainer::numberOfSpreadsOnPasteboard(), 2);
    expectDrawn(source.window.get(), QStringLiteral("source-copied"));

    // Paste them at the end of the other project's timeline with Ctrl+V.
    TimelineCollectionView *into = target.strip();
    const qsizetype spreadsBefore = target.album()->spreadsForCurrentPublishingDestination().size();
    into->deselectAllCells();
    target.window->scrollSyncHandler()->setActiveSpreadIndex(-1);
    target.window->activateWindow();
    into->setFocus();
    QTest::keyClick(into, Qt::Key_V, Qt::ControlModifier);
    dropsWindowWaitForImport(target.document.imagesManager());
    // The copied spreads stand last in the other project, three and two images.
    const QList<SpreadElementPtr> &pasted = target.album()->spreadsForCurrentPublishingDestination();
    ASSERT_GE(pasted.size(), spreadsBefore + 2);
    EXPECT_EQ(pasted.at(pasted.size() - 2)->uuids().size(), 3);
    EXPECT_EQ(pasted.last()->uuids().size(), 2);
    target.window->updateImagesBrowser();
    expectDrawn(target.window.get(), QStringLiteral("target-pasted"));

    // Drag the unplaced image from the browser into the gap after the first cell.
    ImageBrowserView *browser =
        qobject_cast<ImageBrowserView *>(target.window->imageBrowserView()->panelWidget());
    ASSERT_NE(browser, nullptr);
    ImageBrowserCollectionView *grid = browser->imagesCollectionView();
    browser->selectImageWithUUID(fresh);
    QCoreApplication::processEvents();
    ASSERT_EQ(grid->selection().count(), 1);
    AnimatedTableViewCell *picked = grid->cellAtIndex(grid->selection().firstIndex());
    ASSERT_NE(picked, nullptr);
    target.showCell(0);
    const QPoint gap = target.gapRightOf(0);
    bool delivered = false;
    grid->setDragExecutor([&](QDrag *drag) {
        SpreadDropRules::SimulatedDragSource dragSource(grid);
        QMimeData *data = drag->mimeData();
        QDragEnterEvent enter(gap, Qt::CopyAction, data, Qt::LeftButton, {});
        QApplication::sendEvent(into, &enter);
        QDragMoveEvent move(gap, Qt::CopyAction, data, Qt::LeftButton, {});
        QApplication::sendEvent(into, &move);
        expectDrawn(target.window.get(), QStringLiteral("target-drag-over-gap"));
        QDropEvent drop(QPointF(gap), Qt::CopyAction, data, Qt::LeftButton, {});
        QApplication::sendEvent(into, &drop);
        delivered = drop.isAccepted();
        return delivered ? Qt::CopyAction : Qt::IgnoreAction;
    });
    const QPoint press = picked->geometry().center();
    QTest::mousePress(grid, Qt::LeftButton, {}, press);
    for (int i = 1; i <= 6; ++i) {
        QTest::mouseMove(grid, press + QPoint(6 * i, 4 * i));
        QCoreApplication::processEvents();
    }
    QTRY_VERIFY(delivered);
    QTest::mouseRelease(grid, Qt::LeftButton, {}, press + QPoint(36, 24));
    QTest::qWait(250);
    ASSERT_EQ(target.timelineImageUUIDs().indexOf(fresh), 1);
    expectDrawn(target.window.get(), QStringLiteral("target-dropped"));

    // Flip it and make it the background of its spread through the context menu.
    target.showCell(1);
    ASSERT_TRUE(dropsWindowChooseFromMenu(into, target.cellCentre(1), "MenuItemFlipHorizontal"));
    EXPECT_EQ(target.album()->arrayTimelineElements().at(1)->flipType() & 1, 1);
    target.showCell(1);
    ASSERT_TRUE(dropsWindowChooseFromMenu(into, target.cellCentre(1),
                                          "MenuItemMakeSpreadBackgroundImage"));
    const SpreadElementPtr spread = target.album()->spreadsForCurrentPublishingDestination().at(0);
    EXPECT_NE(spread->backgroundFrameAlignment(), 0);
    expectDrawn(target.window.get(), QStringLiteral("target-background"));

    // Undo takes the background away again, then the flip.
    UndoManager *undo = target.document.undoManager();
    undo->undo();
    target.window->updateTimelineView();
    EXPECT_EQ(target.album()->spreadsForCurrentPublishingDestination().at(0)->backgroundFrameAlignment(), 0);
    undo->undo();
    target.window->updateTimelineView();
    const qint64 at = target.timelineImageUUIDs().indexOf(fresh);
    ASSERT_GE(at, 0);
    EXPECT_EQ(target.album()->arrayTimelineElements().at(at)->flipType() & 1, 0);
    expectDrawn(target.window.get(), QStringLiteral("target-undone"));
    source.window->hide();
    target.window->hide();
}
