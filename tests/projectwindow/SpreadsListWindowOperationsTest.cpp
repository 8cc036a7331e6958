// The spreads list's commands that leave the list, on the real window with the real spreads and
// timeline panels and a recording export window: the preview of the selected images, the export
// of a spread range, reloading and replacing from the originals, the background-frame hint of the
// album specification, the first-use hints of the spread bar and of a background frame, and the
// album letting go of the panels as the window goes.
#include "FakePanels.h"
#include "SpreadsTestProject.h"

#include <RecordingAlertService.h>

#include <album/AlbumManager.h>
#include <album/SpreadElement.h>
#include <album/TimelineElement.h>
#include <foundation/DefaultsCenter.h>
#include <images/ImageResource.h>
#include <images/ImagesManager.h>
#include <projectwindow/FVProjectWindow.h>
#include <projectwindow/HintActionLog.h>
#include <projectwindow/spreads/SpreadBarView.h>
#include <projectwindow/spreads/SpreadImageView.h>
#include <projectwindow/spreads/SpreadView.h>
#include <projectwindow/spreads/SpreadsCollectionView.h>
#include <projectwindow/spreads/SpreadsView.h>
#include <projectwindow/timeline/TimelineView.h>
#include <templates/TemplateLayout.h>
#include <ui/controls/HintPopupViewController.h>
#include <ui/controls/Popover.h>
#include <ui/controls/PreviewPanel.h>

#include <QDir>
#include <QFileDialog>
#include <QImage>
#include <QTest>

#include <gtest/gtest.h>

// Named: the tests below derive from its fixture (see cmake/FolvaraTarget.cmake).
namespace SpreadsListWindowOperationsTestLocal {

// The window uses the real timeline panel, while the export window, the alerts and the log of
// hints are replaced by objects that the tests can read. Those objects belong to the fixture, so
// the window must not outlive them.
class SpreadsListWindowOperationsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        // Native file dialogs are outside Qt's reach. With Qt's own dialog the replace test can
        // select a file and accept it like any other widget.
        QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
        // The fixture's own log starts empty, so first-use hints do not depend on what earlier
        // tests have shown.
        HintActionLog::setShared(&log);
        ProjectWindowPanels panels;
        panels.timelineView = &TimelineView::makePanel;
        panels.exportWindow = [this](FVProjectDocument &) {
            auto window = std::make_unique<RecordingExportWindow>(&calls);
            // The project window takes ownership of the export window. This plain pointer is kept
            // for the checks and stays null until an export is asked for.
            exportWindow = window.get();
            return window;
        };
        project.openWindow(QSize(1700, 760), std::move(panels));
        ASSERT_FALSE(HasFatalFailure());
        list()->setUsesAnimation(false);
    }
    void TearDown() override
    {
        // The preview panel is shared by the whole process and would stay on screen for the next
        // test. Its existence is asked first, as there may be nothing to hide.
        if (PreviewPanel::sharedPreviewPanelExists())
            PreviewPanel::sharedPreviewPanel()->orderOut();
        // The window goes before the shared log is taken away, so that nothing it does while
        // closing reaches for a log that is no longer set.
        project.window.reset();
        HintActionLog::setShared(nullptr);
        DefaultsCenter::sharedInstance().setShowApplicationHints(false);
    }

    SpreadsCollectionView *list() const { return project.list(); }
    AlbumManager *album() { return project.document.albumManager(); }
    ImageResource *imageOf(qint64 spread, qint64 frame) const
    {
        // The resource is found through the UUID of the frame on screen, so it is the image that
        // the user would see there. The caller gets a plain pointer and does not own it.
        const QString uuid = project.cell(spread)->arrayImageViews().at(frame)->uuid();
        return project.document.imagesManager()->imageResourceWithUUID(uuid);
    }
    /// Selects only that image and right-clicks it, as the context menu's commands expect.
    void pickImage(qint64 spread, qint64 frame)
    {
        // Scrolling comes first, the selection next and the menu call last. The menu call sets the
        // target of the following command, so a selection changed after it could leave the two in
        // disagreement.
        list()->scrollRectToVisible(list()->rectForCellAtIndex(spread));
        QCoreApplication::processEvents();
        project.panel->deselectAllImagesAndShouldDeselectTimelineElement(true, false);
        project.panel->deselectAllSpreads();
        project.panel->selectImageAtIndex(frame, spread, false);
        ASSERT_FALSE(list()->contextMenuItemsAtPoint(project.frameCentre(spread, frame)).isEmpty());
    }
    QList<HintPopupViewController *> openHints() const
    {
        // Pending events run first, so a hint that was only queued still counts. The list keeps
        // guarded pointers, which turn null when a hint is deleted, and closed hints are skipped.
        // The plain pointers returned should not be held across closing a popover.
        QCoreApplication::processEvents();
        QList<HintPopupViewController *> hints;
        for (const QPointer<HintPopupViewController> &hint :
             project.window->hints().hintsPopupViewControllers())
            if (hint && hint->currentActionName() && hint->popoverIsOpened())
                hints.append(hint.data());
        return hints;
    }

    // Members are destroyed in reverse order, so the log and the recorded calls, declared before
    // the project, are still there while it is torn down.
    HintActionLog log;
    PanelCalls calls;
    RecordingExportWindow *exportWindow = nullptr;
    SpreadsTestProject project;
};

} // namespace SpreadsListWindowOperationsTestLocal

using namespace SpreadsListWindowOperationsTestLocal;

TEST_F(SpreadsListWindowOperationsTest, QuickLookPreviewsTheSelectedImageAndClosesAgain)
{
    pickImage(1, 0);
    const QString original = imageOf(1, 0)->pathToOriginalFile();
    list()->runCommandWithKey(QStringLiteral("MenuItemQuickLook"));
    ASSERT_TRUE(PreviewPanel::sharedPreviewPanelExists());
    PreviewPanel *panel = PreviewPanel::sharedPreviewPanel();
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->currentPath(), original);
    // The path is known at once, but the picture may arrive later, so it is waited for before the
    // screenshot.
    EXPECT_TRUE(QTest::qWaitFor([panel] { return !panel->currentImage().isNull(); }));
    keepSpreadsScreenshot(panel->grab().toImage(), QStringLiteral("spreads-commands"),
                          QStringLiteral("quick-look"));
    // The same command closes it.
    list()->runCommandWithKey(QStringLiteral("MenuItemQuickLook"));
    EXPECT_FALSE(panel->isVisible());
}

TEST_F(SpreadsListWindowOperationsTest, ExportOpensTheExportWindowForTheSelectedRange)
{
    RecordingAlertService alerts;
    // The answers are queued in advance, so that an alert raised on the way to the export does not
    // wait for a user.
    for (int i = 0; i < 4; ++i)
        alerts.responses.append(AlertResponse{1000, false});
    IndexSet selected;
    for (qint64 index : {0, 1, 2, 4})
        selected.addIndex(index);
    list()->selectCellsAtIndexes(selected);
    list()->contextMenuItemsAtPoint(project.barCentre(4));
    // The four spreads are selected again because the menu call acts as a right click and may
    // change the selection; the range has to come from all four.
    list()->selectCellsAtIndexes(selected);
    list()->runCommandWithKey(QStringLiteral("MenuItemExportSpreads"));
    ASSERT_NE(exportWindow, nullptr);
    EXPECT_TRUE(calls.contains(QStringLiteral("export:setExportRange:1-3, 5"))) << calls.calls.join(u',').toStdString();
    EXPECT_TRUE(calls.contains(QStringLiteral("export:beginSheet")));
    // closeSheet can be empty, so it is tested before the call. Calling it ends the sheet before
    // the fixture destroys the window.
    if (exportWindow->closeSheet)
        exportWindow->closeSheet();
}

TEST_F(SpreadsListWindowOperationsTest, ReloadReadsTheChangedOriginalAgain)
{
    pickImage(0, 1);
    ImageResource *image = imageOf(0, 1);
    // The image's versions in a folder of its own, as the library keeps them.
    const QString versions = project.home.filePath(QStringLiteral("versions/") + image->uuid());
    ASSERT_TRUE(QDir().mkpath(versions));
    image->setPathToResourceFolder(versions);
    // The small version is first written from the old photo. Finding red in it later proves that
    // it was made again and not merely that a file exists.
    ASSERT_TRUE(QImage(image->pathToOriginalFile()).save(image->pathToSmallImage()));
    QImage red(600, 400, QImage::Format_RGB32);
    red.fill(QColor(230, 10, 10));
    ASSERT_TRUE(red.save(image->pathToOriginalFile(), "JPEG"));
    list()->runCommandWithKey(QStringLiteral("MenuItemReloadFromOriginal"));
    // The file is read anew at each poll. An image that is missing or cannot be read yet counts as
    // not red, and the wait goes on.
    const auto isRed = [image] {
        const QImage small(image->pathToSmallImage());
        if (small.isNull())
            return false;
        const QColor centre = small.pixelColor(small.width() / 2, small.height() / 2);
        // JPEG does not keep colours exactly, so 230, 10, 10 is checked with wide limits and at
        // the centre, away from any edge effects of scaling.
        return centre.red() > 200 && centre.green() < 60 && centre.blue() < 60;
    };
    EXPECT_TRUE(QTest::qWaitFor(isRed, 10000));
}

TEST_F(SpreadsListWindowOperationsTest, ReplaceTakesTheFileChosenInThePanel)
{
    RecordingAlertService alerts;
    pickImage(2, 0);
    // The UUID is kept instead of the resource pointer, because the replacement is then looked up
    // afresh and the test does not depend on the old object surviving.
    const QString uuid = imageOf(2, 0)->uuid();
    const QString replacement = project.home.filePath(QStringLiteral("photos/replacement.jpg"));
    QImage picture(640, 420, QImage::Format_RGB32);
    picture.fill(QColor(20, 160, 60));
    ASSERT_TRUE(picture.save(replacement, "JPEG"));
    list()->runCommandWithKey(QStringLiteral("MenuItemReplaceImage"));
    QFileDialog *panel = project.window->imageImport().openPanel();
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([panel] { return panel->isVisible(); }));
    EXPECT_EQ(panel->fileMode(), QFileDialog::ExistingFile);
    panel->setDirectory(QFileInfo(replacement).path());
    panel->selectFile(replacement);
    // accept() is protected in QFileDialog, so it is called by name. Queued, it runs from the
    // event loop of the wait below, as a click on the button would.
    QMetaObject::invokeMethod(panel, "accept", Qt::QueuedConnection);
    ImagesManager *images = project.document.imagesManager();
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            const ImageResource *image = images->imageResourceWithUUID(uuid);
            // QFileInfo compares the files and not the spelling of their paths, so a path written
            // differently still matches.
            return image && QFileInfo(image->pathToOriginalFile()) == QFileInfo(replacement);
        },
        10000));
    // The frame still shows the same image resource.
    EXPECT_EQ(project.cell(2)->arrayImageViews().at(0)->uuid(), uuid);
}

TEST_F(SpreadsListWindowOperationsTest, BackgroundFramesRefusedBySpecificationShowItsHint)
{
    RecordingAlertService alerts;
    // The present options are copied and one entry is changed, which keeps the rest of the
    // specification as it was.
    QVariantMap options = album()->specificationsOptions();
    options.insert(QStringLiteral("allow_background_frames"), false);
    album()->setSpecificationsOptions(options);
    pickImage(3, 0);
    list()->runCommandWithKey(QStringLiteral("MenuItemMakeSpreadBackgroundImage"));
    ASSERT_EQ(alerts.alerts.size(), 1);
    EXPECT_EQ(alerts.alerts.first().informativeText.trimmed(),
              album()->getHintWithType(AlbumManager::HintBackgroundFramesDisabled)->trimmed());
    // An alignment of 0 means no background frame: the refusal must leave the spread unchanged as
    // well as show the hint.
    EXPECT_EQ(album()->spreadsForCurrentPublishingDestination().at(3)->backgroundFrameAlignment(), 0);
}

TEST_F(SpreadsListWindowOperationsTest, TheSpreadBarAndBackgroundFrameHintsShowOnce)
{
    DefaultsCenter::sharedInstance().setShowApplicationHints(true);
    for (int i = 0; i < 301; ++i)
        project.window->incrementProjectTimeUsage();

    // The pointer comes onto a spread's bar: the bar's hint, at its move handle.
    const QPoint bar = project.barCentre(1);
    QTest::mouseMove(list(), bar);
    // The bar is updated directly, as the list does when the pointer arrives, with the same point
    // that the mouse was moved to.
    list()->updateSpreadBarForSpread(project.cell(1), bar, false);
    QList<HintPopupViewController *> hints = openHints();
    ASSERT_EQ(hints.size(), 1);
    EXPECT_EQ(hints.first()->hintPopupType(), 6);
    ASSERT_TRUE(QTest::qWaitFor([&hints] { return hints.first()->popover()->isVisible(); }));
    keepSpreadsScreenshot(hints.first()->popover()->grab().toImage(),
                          QStringLiteral("spreads-commands"), QStringLiteral("spread-bar-hint"));
    // No spread has been dragged in this test; showing the hint is what enters the action in the
    // log.
    EXPECT_TRUE(HintActionLog::sharedInstance().actionWasPerformedBefore(QStringLiteral("SpreadDragged")));
    // A hint holds back input for a moment, and the following commands must not fall into that
    // pause.
    project.window->hints().cancelDisablingEvents();
    // Closing may delete the hint, so it is watched through a guarded pointer, and both a deleted
    // hint and a closed one end the wait.
    QPointer<HintPopupViewController> barHint(hints.first());
    barHint->closePopover();
    ASSERT_TRUE(QTest::qWaitFor([&barHint] { return !barHint || !barHint->popoverIsOpened(); }));
    // The null cell takes the pointer off the bar, so the next call is a fresh arrival. Without
    // it, silence might just mean that nothing had changed.
    list()->updateSpreadBarForSpread(nullptr, QPoint(), false);
    list()->updateSpreadBarForSpread(project.cell(1), bar, false);
    EXPECT_TRUE(openHints().isEmpty()) << "shown once";

    // An image made a spread's background: no hint while its layout has no background frame
    // (the library has none for four images with a background).
    const auto backgroundLayoutOf = [this](qint64 index) {
        const SpreadElementPtr spread = album()->spreadsForCurrentPublishingDestination().at(index);
        // A spread without an original layout gives 0, the same as a layout that has no background
        // frame.
        return spread->originalLayout() ? spread->originalLayout()->backgroundFrameAlignment() : 0;
    };
    pickImage(3, 1);
    list()->runCommandWithKey(QStringLiteral("MenuItemMakeSpreadBackgroundImage"));
    // The spread itself now has a background image while its layout reports none. The hint depends
    // on the layout, so none is expected here.
    ASSERT_NE(album()->spreadsForCurrentPublishingDestination().at(3)->backgroundFrameAlignment(), 0);
    ASSERT_EQ(backgroundLayoutOf(3), 0);
    EXPECT_TRUE(openHints().isEmpty());
    // Three images: the layout has a background frame, and the hint shows, at the spread.
    pickImage(1, 1);
    list()->runCommandWithKey(QStringLiteral("MenuItemMakeSpreadBackgroundImage"));
    ASSERT_NE(backgroundLayoutOf(1), 0);
    hints = openHints();
    ASSERT_EQ(hints.size(), 1);
    EXPECT_EQ(hints.first()->hintPopupType(), 15);
    EXPECT_TRUE(HintActionLog::sharedInstance().actionWasPerformedBefore(
        QStringLiteral("TemplateWithBackgroundFrame")));
    ASSERT_TRUE(QTest::qWaitFor([&hints] { return hints.first()->popover()->isVisible(); }));
    keepSpreadsScreenshot(hints.first()->popover()->grab().toImage(),
                          QStringLiteral("spreads-commands"), QStringLiteral("background-frame-hint"));
    project.window->hints().cancelDisablingEvents();
    QPointer<HintPopupViewController> frameHint(hints.first());
    frameHint->closePopover();
    ASSERT_TRUE(QTest::qWaitFor([&frameHint] { return !frameHint || !frameHint->popoverIsOpened(); }));
    // Once only.
    pickImage(4, 1);
    list()->runCommandWithKey(QStringLiteral("MenuItemMakeSpreadBackgroundImage"));
    // Spread 4 meets the same condition that brought up the hint on spread 1, so its absence can
    // be put down to the hint having been shown already.
    ASSERT_NE(backgroundLayoutOf(4), 0);
    EXPECT_TRUE(openHints().isEmpty());
}

// The document may outlive its window: once the window is gone its album names neither panel,
// and an edit then reaches no destroyed view.
TEST_F(SpreadsListWindowOperationsTest, TheAlbumOutlivingTheWindowNamesNoneOfItsPanels)
{
    AlbumManager *album = this->album();
    // The cast gives the panel's address as the delegate type, which is the type the album stores.
    ASSERT_EQ(album->spreadsViewDelegate(),
              static_cast<AlbumManagerSpreadsViewDelegate *>(project.panel));
    ASSERT_NE(album->timelineViewDelegate(), nullptr);
    const qint64 spreads = album->currentSpreadsCount();
    // The panel is destroyed together with the window, so the fixture's pointer is cleared first
    // and cannot be used by mistake afterwards.
    project.panel = nullptr;
    project.window.reset();
    EXPECT_EQ(album->spreadsViewDelegate(), nullptr);
    EXPECT_EQ(album->timelineViewDelegate(), nullptr);
    // Removing a spread is an edit that the panels would be told about. With both delegates null
    // it must change the album alone, and the count drops by one.
    album->removeSpreadFromCurrentSpreadsAtIndex(0);
    EXPECT_EQ(album->currentSpreadsCount(), spreads - 1);
}
