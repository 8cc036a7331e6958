// A long album opens where it was left: the real program on a virtual X server with a window
// manager, a save with Ctrl+S from the X server's own keys, the program quit and launched again.
#include "MenusAndFocusTestSupport.h"

#include "ScreenshotSupport.h"

#include <album/AlbumManager.h>
#include <album/SpreadElement.h>
#include <album/TimelineElement.h>
#include <images/ImageResource.h>
#include <images/ImagesManager.h>
#include <librarydb/TemplatesManager.h>
#include <projectwindow/ScrollSyncHandler.h>
#include <projectwindow/spreads/SpreadsViewInterface.h>
#include <projectwindow/timeline/TimelineViewInterface.h>
#include <ui/collection/AnimatedTableView.h>

#include <QElapsedTimer>
#include <QFileInfo>

#include <iostream>

namespace {

// Builds an album of several hundred one-photograph spreads on disk, opens it through the
// application delegate, moves to a spread in the middle, edits, saves and quits, then opens the
// same file with a second delegate and looks for the same spread. Both launches use one opening
// helper, which hands back a window only after the panels and both strips have stopped moving, and
// one check, which compares list geometry, the active index and drawn colour. Each spread's
// photograph has a colour computed from its index, so the writer and the check agree on it without
// sharing any stored state.
constexpr int kSpreads = 700;
constexpr int kActive = 350;

/// The panels have slid into place and nothing moves any more.
bool settled(FVProjectWindow *window, AnimatedTableView *spreads, AnimatedTableView *timeline)
{
    // Stillness is counted in polls: a poll that matches the one before adds one, and any change
    // of geometry or scroll position sets the count back to zero. The lists start empty, so the
    // first poll can't match, and at least 21 polls are needed to reach 20. One matching pair
    // would not do, because a slide that is just starting or pausing can look the same twice.
    QList<QRect> last;
    QList<int> lastScroll;
    int still = 0;
    return menusWaitFor([&] {
        const QList<QRect> now{window->spreadsView()->collectionView()->parentWidget()->geometry(),
                               timeline->geometry()};
        // Positions are cut to whole pixels, so a move from 100.2 to 100.7 counts as standing
        // still.
        const QList<int> scroll{int(spreads->visibleRect().x()), int(timeline->visibleRect().x())};
        still = now == last && scroll == lastScroll ? still + 1 : 0;
        last = now;
        lastScroll = scroll;
        return still >= 20;
    }, 20000);
}

/// Pixels of the widget's picture on the screen within `tolerance` of `colour` on each channel.
qsizetype pixelsOfColour(QWidget *widget, const QColor &colour, int tolerance = 14)
{
    // The 32-bit format gives one QRgb per pixel, which the cast of each scan line below relies
    // on.
    const QImage shown = widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
    qsizetype count = 0;
    for (int y = 0; y < shown.height(); ++y) {
        const auto *row = reinterpret_cast<const QRgb *>(shown.constScanLine(y));
        for (int x = 0; x < shown.width(); ++x) {
            // The combined test is a bool and adds 1 only when all three channels are close
            // enough. An exact match would be too strict, since the photographs are stored as JPEG
            // and drawn scaled.
            count += std::abs(qRed(row[x]) - colour.red()) <= tolerance
                     && std::abs(qGreen(row[x]) - colour.green()) <= tolerance
                     && std::abs(qBlue(row[x]) - colour.blue()) <= tolerance;
        }
    }
    return count;
}

struct OpenedWindow
{
    FVProjectWindow *window = nullptr;
    AnimatedTableView *spreads = nullptr;
    AnimatedTableView *timeline = nullptr;
};

/// Opens the project from the start window's recent list and waits for its window to settle.
OpenedWindow openFromRecentList(AppDelegate &app, const QString &path)
{
    // Every early return hands back this value with its three pointers null, so a caller needs to
    // test only `window` before it uses any of them.
    OpenedWindow opened;
    app.startupWindowDidSelectToOpenRecentDocumentFromURL(QUrl::fromLocalFile(path));
    if (!menusWaitFor([&] { return menusProjectWindowOf(app, path) != nullptr; }, 60000))
        return opened;
    FVProjectWindow *window = menusProjectWindowOf(app, path);
    if (!menusWaitFor([&] { return window->isVisible(); }))
        return opened;
    window->activateWindow();
    if (!QTest::qWaitForWindowActive(window))
        return opened;
    // Both strips are compared later, so the timeline has to be showing before its list is fetched
    // and the wait for stillness begins.
    if (!window->isTimelineViewVisible()) {
        window->hints().cancelDisablingEvents();
        ServerInput::key(Qt::Key_3, Qt::AltModifier);
        if (!menusWaitFor([&] { return window->isTimelineViewVisible(); }))
            return opened;
    }
    auto *spreads = qobject_cast<AnimatedTableView *>(window->spreadsView()->collectionView());
    auto *timeline = qobject_cast<AnimatedTableView *>(window->timelineView()->collectionView());
    if (!spreads || !timeline || !settled(window, spreads, timeline))
        return opened;
    return {window, spreads, timeline};
}

/// The colour of spread `spread`'s one photograph: spreads 120 apart share it.
QColor photoColourOfSpread(int spread)
{
    // The hue steps by 3 degrees and wraps at 360. Spread 350 gives 1050 % 360 = 330, a hue it
    // shares with spreads 110, 230, 470 and 590, while spread 0 has hue 0. An album that opened at
    // its start would therefore show clearly different colours.
    return QColor::fromHsv((spread * 3) % 360, 200, 220);
}

/// Writes a 24 x 12 inch album of `spreads` spreads of one small photograph each over the
/// shipped Landscape library to `path`, the photographs into `shoot`.
bool saveLongAlbum(const QString &path, const QString &shoot, int spreads)
{
    // The document exists only inside this function and reaches the test through the saved file
    // alone. A false return means that the layouts didn't load, a photograph couldn't be written
    // or the save failed.
    FVProjectDocument document;
    document.assignNewUUID();
    TemplatesManager::globalManager()->loadLibraries(false);
    document.setArrayLibrariesNames({QStringLiteral("Landscape")});
    if (!document.loadCashedLibraryLayouts())
        return false;
    AlbumManager *album = document.albumManager();
    // The output size is the album size with the bleed added on both sides: 24 + 2 x 0.125 = 24.25
    // and 12 + 2 x 0.125 = 12.25. Change these three together.
    album->setSpecificationsOptions(QVariantMap{
        {QStringLiteral("album_size"), QStringLiteral("{24, 12}")},
        {QStringLiteral("output_size"), QStringLiteral("{24.25, 12.25}")},
        {QStringLiteral("bleed_size"), QStringLiteral("{0.125, 0.125}")},
        {QStringLiteral("dpi"), qint64(300)},
        {QStringLiteral("unit_primary"), QStringLiteral("in")},
    });
    document.setLibPageOrientations(LibraryPageOrientation::Landscape);
    for (int spread = 0; spread < spreads; ++spread) {
        QImage picture(QSize(60, 40), QImage::Format_RGB32);
        picture.fill(photoColourOfSpread(spread));
        const QString file = shoot + QStringLiteral("/IMG_%1.jpg").arg(spread, 4, 10, QLatin1Char('0'));
        if (!picture.save(file, "JPEG", 95))
            return false;
        auto image = std::make_shared<ImageResource>();
        // The identifier is the index in hexadecimal, padded with zeros to 32 characters, so it is
        // unique in the album and the same on each run. Spread 350 ends in 15e, and its file is
        // IMG_0350.jpg.
        image->setUuid(QStringLiteral("%1").arg(spread, 32, 16, QLatin1Char('0')));
        image->setPathToOriginalFile(file);
        image->setOriginalImageSize(QSizeF(60, 40));
        // The image is registered with the document before the spread refers to it by identifier.
        document.imagesManager()->addImportedImage(image);
        SpreadElementPtr element = SpreadElement::createWithDocument(&document);
        element->addUUIDs({image->uuid()});
        album->addSpreadToCurrentSpreads(element, spread);
    }
    // The timeline and the layouts are brought up to date once, after the loop, when all spreads
    // are in place, and before the save writes them out.
    album->updateTimelineForPublishingDestination();
    for (const SpreadElementPtr &spread : album->spreadsForCurrentPublishingDestination())
        spread->updateLayout();
    document.setFileURL(QUrl::fromLocalFile(path));
    document.setFullPathOnDisk(path);
    return document.saveDocument();
}

/// Spread `spread` shows in both strips: its cell inside the spreads list's visible part, its
/// first photograph inside the timeline's, and their pixels on the screen.
void expectSpreadInView(const OpenedWindow &opened, int spread, const QString &picture)
{
    FVProjectWindow *window = opened.window;
    AlbumManager *album = window->document()->albumManager();
    const SpreadElementPtr element = album->spreadAtIndex(spread);
    ASSERT_TRUE(element);
    ASSERT_FALSE(element->timelineElements().isEmpty());
    // The picture is kept before the position checks, so a run that fails them still leaves an
    // image of what was shown.
    keep(shownImage(window), picture);
    const QRectF spreadsShown = opened.spreads->visibleRect();
    const QRectF cell = opened.spreads->rectForCellAtIndex(spread);
    std::cout << "spreads list shows x " << spreadsShown.x() << " to " << spreadsShown.right()
              << ", spread " << spread << " at " << cell.x() << "; timeline shows x "
              << opened.timeline->visibleRect().x() << " of "
              << opened.timeline->rectForCellAtIndex(opened.timeline->cellsCount() - 1).right()
              << "\n";
    // Touching the visible part is enough for a spread, which may be wider than the view. The
    // smaller photograph in the timeline must have its centre in view.
    EXPECT_TRUE(spreadsShown.intersects(cell)) << "the spreads list shows another part";
    // Timeline cells are counted by timeline element and not by spread, so the cell's index comes
    // from the element itself.
    const QRectF photo =
        opened.timeline->rectForCellAtIndex(element->timelineElements().first()->index());
    EXPECT_TRUE(opened.timeline->visibleRect().contains(photo.center()))
        << "the timeline shows another part";
    EXPECT_EQ(window->activeSpreadIndex(), spread);
    // What the screen shows: the spread's photograph in both strips.
    const QColor colour = photoColourOfSpread(spread);
    // A parent clips its child, so grabbing the list's parent leaves out what is scrolled beyond
    // the parent's edges. The geometry above says where the cell should be; this shows that it was
    // really painted.
    EXPECT_GT(pixelsOfColour(window->spreadsView()->collectionView()->parentWidget(), colour), 40);
    EXPECT_GT(pixelsOfColour(window->timelineView()->collectionView()->parentWidget(), colour), 40);
}

} // namespace

TEST(SpreadsRestoreEndToEndTest, ALongAlbumSavedOnItsMiddleSpreadOpensThereInBothStrips)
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
    const QString path = QDir(albums).filePath(QStringLiteral("Long.fvproj"));
    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(saveLongAlbum(path, shoot, kSpreads));
    std::cout << "album made in " << clock.elapsed() << " ms\n";
    {
        // This delegate and the pointers in `opened` end with the block, before the second
        // delegate is made, so the second launch can't find the place in a window that is still
        // open.
        AppDelegate app(menusTestServices(), {QStringLiteral("folvara")});
        app.applicationWillFinishLaunching();
        app.applicationDidFinishLaunching();
        const OpenedWindow opened = openFromRecentList(app, path);
        ASSERT_TRUE(opened.window);
        std::cout << "opened at " << clock.elapsed() << " ms\n";
        ASSERT_EQ(opened.window->document()->albumManager()->currentSpreadsCount(), kSpreads);
        // The user goes to the middle of the album (the window's own navigation to a spread,
        // as the inspector's spread grid does it), gives that spread its next layout with the
        // Down key, saves with Ctrl+S and quits.
        opened.window->scrollSpreadsViewToSpreadIndex(kActive, false);
        ASSERT_TRUE(settled(opened.window, opened.spreads, opened.timeline));
        expectSpreadInView(opened, kActive, QStringLiteral("restore-1-before-save"));
        opened.window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(opened.window));
        opened.window->hints().cancelDisablingEvents();
        // A key press goes to whatever has the focus, so the spreads list takes it before the Down
        // key is sent.
        opened.window->scrollSyncHandler()->makeSpreadsCollectionViewFirstResponder();
        ServerInput::key(Qt::Key_Down);
        FVProjectDocument *document = opened.window->document();
        // The edited flag is used twice: it must rise here for the layout change and fall again
        // after Ctrl+S. Without the edit, the wait for the save would pass at once and prove
        // nothing.
        ASSERT_TRUE(menusWaitFor([&] { return document->isDocumentEdited(); }))
            << "the Down key changed nothing";
        ASSERT_TRUE(settled(opened.window, opened.spreads, opened.timeline));
        ASSERT_EQ(opened.window->activeSpreadIndex(), kActive);
        // Read before the save, to show below that the file itself was written and not only the
        // flag cleared.
        const QDateTime before = QFileInfo(path).lastModified();
        opened.window->hints().cancelDisablingEvents();
        ServerInput::key(Qt::Key_S, Qt::ControlModifier);
        ASSERT_TRUE(menusWaitFor([&] { return !document->isDocumentEdited(); }, 30000))
            << "Ctrl+S saved nothing";
        EXPECT_NE(QFileInfo(path).lastModified(), before);
        opened.window->hints().cancelDisablingEvents();
        ServerInput::key(Qt::Key_Q, Qt::ControlModifier);
        ASSERT_TRUE(menusWaitFor([&] { return app.documentController()->documents().isEmpty(); }))
            << "Ctrl+Q left the project open";
        app.applicationWillTerminate();
        std::cout << "saved and quit at " << clock.elapsed() << " ms\n";
    }
    // The program again, the project from its recent list.
    AppDelegate app(menusTestServices(), {QStringLiteral("folvara")});
    app.applicationWillFinishLaunching();
    app.applicationDidFinishLaunching();
    const OpenedWindow opened = openFromRecentList(app, path);
    ASSERT_TRUE(opened.window);
    // Nothing has scrolled since the second launch, so the position seen here comes from opening
    // the project.
    expectSpreadInView(opened, kActive, QStringLiteral("restore-2-opened-again"));
    // The recorder was made before the first launch, so an alert from either launch fails the
    // test.
    EXPECT_TRUE(alerts.alerts.isEmpty()) << alerts.alerts.value(0).messageText.toStdString();
}
