// The spreads list in fit mode in the real program on a virtual X server with a window manager:
// what the user scrolled to stays in view when the window changes its size.
#include "MenusAndFocusTestSupport.h"

#include "ScreenshotSupport.h"

#include <ui/collection/AnimatedTableView.h>

#include <QAbstractScrollArea>
#include <QScrollBar>

#include <cmath>

namespace {

/// Where the middle of the list's view falls: the spread there and how far across it.
struct ViewMiddle
{
    qint64 spread = -1;
    double across = 0;
};

ViewMiddle viewMiddle(AnimatedTableView *list, QAbstractScrollArea *area)
{
    const double middle = area->horizontalScrollBar()->value() + area->viewport()->width() / 2.0;
    for (qint64 i = 0; i < 64; ++i) {
        const QRectF cell = list->rectForCellAtIndex(i);
        if (cell.isEmpty())
            break;
        if (middle >= cell.left() && middle < cell.right())
            return {i, (middle - cell.left()) / cell.width()};
    }
    return {};
}

} // namespace

// Fit mode shows one spread at a time, centred. The user turns the wheel to look at the right
// page, then makes the window smaller and larger again: each time the same place of the same
// spread stays in the middle of the list, where the old list jumped back to the centre. A
// spread the user did not scroll away from stays centred over a resize.
TEST(SpreadsFitModeEndToEndTest, AResizeKeepsThePlaceTheUserScrolledTo)
{
    if (!menusCanDrive())
        GTEST_SKIP() << "needs the X server's input and a window manager";
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    ScopedAppHome home;
    RecordingAlertService alerts;
    DefaultsCenter::sharedInstance().setIsAcceptedLicenseAgreement(true);
    const QString albums = home.filePath(QStringLiteral("Albums"));
    QDir().mkpath(albums);
    const QString shoot = home.filePath(QStringLiteral("Photos"));
    QDir().mkpath(shoot);
    const QString path = QDir(albums).filePath(QStringLiteral("Fit.fvproj"));
    ASSERT_TRUE(saveSpreadsProject(path, shoot, 8));
    AppDelegate app(menusTestServices(), {QStringLiteral("folvara")});
    app.applicationWillFinishLaunching();
    app.applicationDidFinishLaunching();
    app.startupWindowDidSelectToOpenRecentDocumentFromURL(QUrl::fromLocalFile(path));
    ASSERT_TRUE(menusWaitFor([&] { return menusProjectWindowOf(app, path) != nullptr; }));
    FVProjectWindow *window = menusProjectWindowOf(app, path);
    ASSERT_TRUE(menusWaitFor([&] { return window->isVisible(); }));
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    ASSERT_TRUE(window->isFitModeActivated()) << "a first project window opens in fit mode";
    auto *list = qobject_cast<AnimatedTableView *>(window->spreadsView()->collectionView());
    ASSERT_NE(list, nullptr);
    QAbstractScrollArea *area = nullptr;
    for (QWidget *up = list; up && !area; up = up->parentWidget())
        area = qobject_cast<QAbstractScrollArea *>(up);
    ASSERT_NE(area, nullptr);
    // The window has settled where the window manager put it.
    const auto settle = [&] {
        QSize last;
        int still = 0;
        return menusWaitFor([&] {
            still = window->size() == last && area->viewport()->width() > 0 ? still + 1 : 0;
            last = window->size();
            return still >= 10;
        });
    };
    ASSERT_TRUE(settle());
    const QSize opened = window->size();

    // Not scrolled: a resize leaves the spread centred.
    ViewMiddle middle = viewMiddle(list, area);
    ASSERT_GE(middle.spread, 0);
    EXPECT_NEAR(middle.across, 0.5, 0.02);
    window->resize(opened - QSize(160, 80));
    ASSERT_TRUE(settle());
    QTest::qWait(600); // the live resize has ended
    EXPECT_EQ(viewMiddle(list, area).spread, middle.spread);
    EXPECT_NEAR(viewMiddle(list, area).across, 0.5, 0.02);

    // Scrolled toward the right page: the resizes keep that place in the middle.
    window->hints().cancelDisablingEvents();
    ServerInput::moveTo(area->viewport()->mapToGlobal(area->viewport()->rect().center()));
    ServerInput::wheel(-3);
    ServerInput::settle(600);
    const ViewMiddle scrolled = viewMiddle(list, area);
    ASSERT_GE(scrolled.spread, 0);
    ASSERT_GT(std::abs(scrolled.across - 0.5), 0.1) << "the wheel moved the list off the centre";
    keep(shownImage(window), QStringLiteral("fit-mode-scrolled"));
    for (const QSize size : {opened - QSize(300, 150), opened}) {
        SCOPED_TRACE(testing::Message() << size.width() << " x " << size.height());
        window->resize(size);
        ASSERT_TRUE(settle());
        QTest::qWait(600);
        const ViewMiddle now = viewMiddle(list, area);
        EXPECT_EQ(now.spread, scrolled.spread);
        EXPECT_NEAR(now.across, scrolled.across, 0.02);
    }
    keep(shownImage(window), QStringLiteral("fit-mode-scrolled-after-resizes"));
    window->hints().cancelDisablingEvents();
    window->close();
    EXPECT_TRUE(menusWaitFor([&] { return app.documentController()->documents().isEmpty(); }));
}
