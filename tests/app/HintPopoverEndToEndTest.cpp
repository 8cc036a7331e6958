// A hint popover over the project window in the real program on a virtual X server with a
// window manager: the window takes no clicks for a moment after a hint shows, and the user's
// next click after it closes the hint and does what it was meant to.
#include "MenusAndFocusTestSupport.h"

#include "ScreenshotSupport.h"

#include <projectwindow/spreads/SpreadBarView.h>
#include <projectwindow/spreads/SpreadsCollectionView.h>
#include <ui/controls/HintPopupViewController.h>
#include <ui/controls/ConfirmButton.h>

#include <QElapsedTimer>


namespace {

/// The middle of the spread's bar, where a click selects the spread, in global coordinates.
QPoint spreadBarPoint(SpreadsCollectionView *list, qint64 index)
{
    for (SpreadView *spread : list->spreadCells()) {
        if (spread->index() != index)
            continue;
        const QRect bar = spread->spreadBar()->geometry();
        const QWidget *handle = spread->spreadBar()->moveSpreadImageView();
        const int x = handle ? bar.x() + handle->geometry().center().x() : bar.center().x();
        return spread->mapToGlobal(QPoint(x, bar.center().y()));
    }
    return {};
}

bool hintShown(FVProjectWindow *window)
{
    for (const QPointer<HintPopupViewController> &hint :
         window->hints().hintsPopupViewControllers())
        if (hint && hint->popoverIsOpened())
            return true;
    return false;
}

} // namespace

TEST(HintPopoverEndToEndTest, TheWindowHoldsClicksForAMomentThenTheNextClickActsAndClosesTheHint)
{
    if (!menusCanDrive())
        GTEST_SKIP() << "needs the X server's input and a window manager";
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    ScopedAppHome home;
    RecordingAlertService alerts;
    DefaultsCenter::sharedInstance().setIsAcceptedLicenseAgreement(true);
    DefaultsCenter::sharedInstance().setShowApplicationHints(true);
    const QString albums = home.filePath(QStringLiteral("Albums"));
    QDir().mkpath(albums);
    const QString shoot = home.filePath(QStringLiteral("Photos"));
    QDir().mkpath(shoot);
    const QString path = QDir(albums).filePath(QStringLiteral("Hints.fvproj"));
    ASSERT_TRUE(saveSpreadsProject(path, shoot, 6));
    AppDelegate app(menusTestServices(), {QStringLiteral("folvara")});
    app.applicationWillFinishLaunching();
    app.applicationDidFinishLaunching();
    app.startupWindowDidSelectToOpenRecentDocumentFromURL(QUrl::fromLocalFile(path));
    ASSERT_TRUE(menusWaitFor([&] { return menusProjectWindowOf(app, path) != nullptr; }));
    FVProjectWindow *window = menusProjectWindowOf(app, path);
    ASSERT_TRUE(menusWaitFor([&] { return window->isVisible(); }));
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    auto *list = qobject_cast<SpreadsCollectionView *>(window->spreadsView()->collectionView());
    ASSERT_NE(list, nullptr);
    QTest::qWait(1000);
    window->hints().cancelDisablingEvents();

    const auto clickBar = [&](qint64 index) {
        const QPoint point = spreadBarPoint(list, index);
        ServerInput::moveTo(point);
        ServerInput::settle(300);
        ServerInput::clickAt(spreadBarPoint(list, index));
        ServerInput::settle();
    };
    // The first selection of a spread shows its hint.
    clickBar(0);
    ASSERT_TRUE(menusWaitFor([&] { return window->spreadsView()->selectedSpreadIndexes() == QList<qint64>{0}; }))
        << window->spreadsView()->selectedSpreadIndexes().size();
    ASSERT_TRUE(menusWaitFor([&] { return hintShown(window); }));
    QElapsedTimer shown;
    shown.start();
    // Right after it shows, a click reaches nothing: the user reads the hint first. The picture
    // is taken after that click, since drawing a large window can outlast the moment.
    QWidget *browserButton = window->imageBrowserButton();
    ASSERT_TRUE(window->isImageBrowserViewVisible());
    ServerInput::clickOn(browserButton);
    ServerInput::settle();
    const bool clickedWithinTheMoment = shown.elapsed() < 1200;
    if (clickedWithinTheMoment) {
        EXPECT_TRUE(window->isImageBrowserViewVisible());
        EXPECT_TRUE(hintShown(window));
    }
    keep(shownImage(window), QStringLiteral("hint-shown"));
    // After the moment, the next click closes any hint and does what it is for: the image
    // browser goes (or, where a loaded machine brought the first click late, comes back).
    const bool browserBefore = window->isImageBrowserViewVisible();
    EXPECT_TRUE(browserBefore || !clickedWithinTheMoment);
    QTest::qWait(int(std::max<qint64>(0, 1700 - shown.elapsed())));
    ServerInput::clickOn(browserButton);
    ServerInput::settle();
    EXPECT_TRUE(menusWaitFor([&] { return window->isImageBrowserViewVisible() != browserBefore; }));
    EXPECT_TRUE(menusWaitFor([&] { return !hintShown(window); }));
    keep(shownImage(window), QStringLiteral("hint-closed-by-the-next-click"));
    DefaultsCenter::sharedInstance().setShowApplicationHints(false);
}
