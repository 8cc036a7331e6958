// The wheel over the strips of the real program on a virtual X server with a window manager,
// turned with the X server's own wheel.
#include "MenusAndFocusTestSupport.h"

#include "ScreenshotSupport.h"

#include <images/ImageResource.h>
#include <projectwindow/browser/ImageBrowserCollectionViewCell.h>
#include <projectwindow/browser/ImageBrowserViewInterface.h>
#include <projectwindow/timeline/TimelineViewInterface.h>
#include <ui/collection/AnimatedTableView.h>

#include <QAbstractScrollArea>
#include <QScrollBar>

#include <cmath>
#include <iostream>

// Eight notches of a real mouse wheel over each strip: the spreads list moves as large a share
// of its spreads as the timeline and the image browser move of their photographs, and the
// spreads on the screen move with it.
TEST(SpreadsWheelEndToEndTest, EightWheelNotchesScrollTheSpreadsAsFarAsTheOtherStrips)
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
    const QString path = QDir(albums).filePath(QStringLiteral("Wheel.fvproj"));
    ASSERT_TRUE(saveSpreadsProject(path, shoot, 14));
    AppDelegate app(menusTestServices(), {QStringLiteral("folvara")});
    app.applicationWillFinishLaunching();
    app.applicationDidFinishLaunching();
    app.startupWindowDidSelectToOpenRecentDocumentFromURL(QUrl::fromLocalFile(path));
    ASSERT_TRUE(menusWaitFor([&] { return menusProjectWindowOf(app, path) != nullptr; }));
    FVProjectWindow *window = menusProjectWindowOf(app, path);
    ASSERT_TRUE(menusWaitFor([&] { return window->isVisible(); }));
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    if (!window->isTimelineViewVisible()) {
        window->hints().cancelDisablingEvents();
        ServerInput::key(Qt::Key_3, Qt::AltModifier);
    }
    ASSERT_TRUE(menusWaitFor([&] { return window->isTimelineViewVisible(); }));
    // The panels have slid into place: a resize while the wheel turns would put the active
    // spread back in the middle.
    QList<QRect> last;
    int still = 0;
    ASSERT_TRUE(menusWaitFor([&] {
        const QList<QRect> now{window->spreadsView()->collectionView()->parentWidget()->geometry(),
                               window->timelineView()->collectionView()->geometry()};
        still = now == last ? still + 1 : 0;
        last = now;
        return still >= 10;
    }));
    DefaultsCenter::sharedInstance().setMouseScrolling(1);

    struct Strip
    {
        const char *name;
        QWidget *view;
        // The distance from one shown item to the next along the scrolling direction.
        std::function<double()> pitch;
    };
    auto *spreadsList = qobject_cast<AnimatedTableView *>(window->spreadsView()->collectionView());
    auto *timeline = qobject_cast<AnimatedTableView *>(window->timelineView()->collectionView());
    ASSERT_NE(spreadsList, nullptr);
    ASSERT_NE(timeline, nullptr);
    const auto tablePitch = [](AnimatedTableView *table) {
        return [table] { return table->rectForCellAtIndex(1).x() - table->rectForCellAtIndex(0).x(); };
    };
    QWidget *browser = window->imageBrowserView()->collectionView();
    const auto rowPitch = [browser] {
        QList<int> rows;
        for (auto *cell : browser->findChildren<ImageBrowserCollectionViewCell *>()) {
            if (cell->isVisible() && !rows.contains(cell->y()))
                rows.append(cell->y());
        }
        std::sort(rows.begin(), rows.end());
        return rows.size() > 1 ? double(rows.at(1) - rows.at(0)) : 0.0;
    };
    const Strip strips[] = {
        {"spreads", spreadsList, tablePitch(spreadsList)},
        {"timeline", timeline, tablePitch(timeline)},
        {"image browser", browser, rowPitch},
    };
    std::map<std::string, double> shares;
    for (const Strip &strip : strips) {
        SCOPED_TRACE(strip.name);
        QAbstractScrollArea *area = nullptr;
        for (QWidget *up = strip.view; up && !area; up = up->parentWidget())
            area = qobject_cast<QAbstractScrollArea *>(up);
        ASSERT_NE(area, nullptr);
        const double pitch = strip.pitch();
        ASSERT_GT(pitch, 20.0);
        QWidget *viewport = area->viewport();
        window->hints().cancelDisablingEvents();
        ServerInput::moveTo(viewport->mapToGlobal(viewport->rect().center()));
        const QPoint before(area->horizontalScrollBar()->value(), area->verticalScrollBar()->value());
        const QPoint contentBefore = strip.view->mapToGlobal(QPoint(0, 0));
        ServerInput::wheel(-8);
        const QPoint after(area->horizontalScrollBar()->value(), area->verticalScrollBar()->value());
        const QPoint moved = after - before;
        const double distance = std::abs(moved.x()) + std::abs(moved.y());
        // What is shown moves by as much, against the wheel.
        EXPECT_EQ(contentBefore - strip.view->mapToGlobal(QPoint(0, 0)), moved);
        // Not stopped by the strip's end, which would hide how far a notch goes.
        if (moved.x() != 0) {
            EXPECT_LT(after.x(), area->horizontalScrollBar()->maximum());
        }
        if (moved.y() != 0) {
            EXPECT_LT(after.y(), area->verticalScrollBar()->maximum());
        }
        shares[strip.name] = distance / pitch;
        // The figures stay in the log.
        std::cout << strip.name << ": " << distance << " px, " << distance / pitch
                  << " of an item of " << pitch << " px\n";
    }
    keep(shownImage(window), QStringLiteral("wheel-eight-notches"));
    // Comparable: within a factor of two of each other strip.
    for (const char *other : {"timeline", "image browser"}) {
        EXPECT_GT(shares["spreads"], shares[other] / 2) << other;
        EXPECT_LT(shares["spreads"], shares[other] * 2) << other;
    }
}
