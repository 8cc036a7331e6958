// The form of an album's first spread through the real program: a catalogue product chosen in
// the new-project wizard from the start window, photos dropped onto the empty album, the first
// spread's cell in the spreads list, Ctrl+S, Ctrl+Q, and the program launched again with the
// project (whose opening also refreshes the specification from the catalogue). A company that
// wants a single first page gets the right-hand page alone, before and after the launch. Every
// step is kept as a picture in test-output/first-page. Run on the offscreen platform by the test
// discovery and on a virtual X server by its own test entries.
#include "AppTestSupport.h"
#include "NewProjectWizardSupport.h"
#include "PhotosOnSpreadsSupport.h"

#include <RecordingAlertService.h>

#include "ScreenshotSupport.h"

#include <album/AlbumManager.h>
#include <album/SpreadElement.h>
#include <app/NewProjectWindowController.h>
#include <app/ProjectDocumentsController.h>
#include <app/ProjectWindowAdapter.h>
#include <app/StartupWizardCollectionViews.h>
#include <document/FVProjectDocument.h>
#include <foundation/DefaultsCenter.h>
#include <foundation/LocalizedStrings.h>
#include <images/ImagesManager.h>
#include <projectwindow/spreads/SpreadContentView.h>
#include <projectwindow/spreads/SpreadView.h>

#include <QFileDialog>
#include <QLineEdit>
#include <QTimer>

#include <gtest/gtest.h>

// Named, not anonymous: the unity build joins this file with others of the same helpers.
namespace FirstSinglePageRoad {

constexpr int kWait = 30000;
const QSize kWindowSize(1400, 900);

bool waitFor(const std::function<bool()> &done)
{
    return QTest::qWaitFor(done, kWait);
}

void keepStep(QWidget *window, const QString &step)
{
    QDir().mkpath(QStringLiteral(FOLVARA_TEST_OUTPUT) + QStringLiteral("/first-page"));
    expectDrawn(window, QStringLiteral("first-page/") + step);
}

AppServices launchServices()
{
    AppServices services = AppServices::standard();
    services.redirectStandardError = {};
    services.updater.reset();
    return services;
}

FVProjectWindow *projectWindowOf(AppDelegate &app, const QString &path)
{
    auto *documents = static_cast<ProjectDocumentsController *>(app.documentController());
    OpenProjectDocument *open = documents->documentForURL(QUrl::fromLocalFile(path));
    return open && open->window() ? open->window()->projectWindow() : nullptr;
}

/// The share of photo-coloured (strongly saturated) pixels in the left and in the right half
/// of a picture; the cover of a missing page and the cell's white are grey.
std::pair<double, double> colouredHalves(const QImage &picture)
{
    const QImage image = picture.convertToFormat(QImage::Format_RGB32);
    const int half = image.width() / 2;
    qint64 coloured[2] = {0, 0};
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (x == half)
                continue; // the fold
            if (QColor(image.pixel(x, y)).hsvSaturation() > 90)
                ++coloured[x < half ? 0 : 1];
        }
    }
    const double area = double(half) * image.height();
    return {area > 0 ? coloured[0] / area : 0.0, area > 0 ? coloured[1] / area : 0.0};
}

SpreadView *firstSpreadCell(FVProjectWindow *window)
{
    auto *list = qobject_cast<SpreadsCollectionView *>(window->spreadsView()->collectionView());
    if (!list)
        return nullptr;
    list->scrollRectToVisible(list->rectForCellAtIndex(0));
    QCoreApplication::processEvents();
    return qobject_cast<SpreadView *>(list->cellAtIndex(0));
}

/// The first spread as its cell in the spreads list shows it, once its photos are drawn: the
/// right half alone holds photos for a single right-hand page, both halves for a spread.
void expectFirstSpreadCell(FVProjectWindow *window, bool singlePage, const QString &step)
{
    window->updateSubviews();
    SpreadView *cell = firstSpreadCell(window);
    ASSERT_NE(cell, nullptr);
    std::pair<double, double> halves;
    const bool drawn = waitFor([&] {
        cell->contentView()->repaint();
        halves = colouredHalves(cell->contentView()->grab().toImage());
        return cell->isAllImagesAviable() && halves.second > 0.2
               && (singlePage || halves.first > 0.2);
    });
    keepStep(window, step);
    keep(cell->contentView()->grab().toImage(), QStringLiteral("first-page/") + step + "-cell");
    ASSERT_TRUE(drawn) << "photo-coloured share, left " << halves.first << ", right "
                       << halves.second;
    EXPECT_EQ(cell->contentView()->drawnPageSide(),
              qint32(singlePage ? PageSide::FirstSinglePage : PageSide::Both));
    if (singlePage) { // the left page is the grey cover, with no photo on it
        EXPECT_LT(halves.first, 0.02) << halves.first;
    }
}

struct Case
{
    const char *name;
    CatalogueProductChoice product;
    bool singleFirstPage;
};

/// The user's road for one product: the wizard, photos onto the album, Ctrl+S, Ctrl+Q, and
/// the program launched again with the project.
void walk(const Case &c)
{
    const QString name = QString::fromUtf8(c.name);
    ScopedAppHome home;
    // The program asks nothing on this road: any alert is recorded and fails the test.
    RecordingAlertService alerts;
    DefaultsCenter &settings = DefaultsCenter::sharedInstance();
    settings.setIsAcceptedLicenseAgreement(true);
    settings.setShowApplicationHints(false);
    const QString albums = home.filePath(QStringLiteral("Albums"));
    QDir().mkpath(albums);
    settings.setDefaultProjectDirectory(albums);
    const QString path = QDir(albums).filePath(name + QStringLiteral(".fvproj"));
    const QString shoot = writeShoot(home.filePath(QStringLiteral("Photos")), 6);
    ASSERT_FALSE(shoot.isEmpty());

    {
        AppDelegate app(launchServices(), {QStringLiteral("folvara")});
        app.applicationWillFinishLaunching();
        app.applicationDidFinishLaunching();
        app.stopProjectsInUseTimer();
        QWidget *start = app.startupWindowController()->window();
        auto *newButton = start->findChild<QWidget *>(QStringLiteral("newProjectButton"));
        ASSERT_NE(newButton, nullptr);
        QTest::mouseClick(newButton, Qt::LeftButton, {}, newButton->rect().center());
        ASSERT_TRUE(waitFor([&app] { return app.isShownNewProjectWindow(); }));
        auto *wizard = dynamic_cast<NewProjectWindowController *>(app.newProjectWindowController());
        ASSERT_NE(wizard, nullptr);
        ASSERT_TRUE(chooseCatalogueProduct(*wizard, c.product))
            << alerts.alerts.value(0).messageText.toStdString();
        NewProjectWindowLibrariesCollectionView *cards = wizard->librariesList();
        ASSERT_GT(wizard->arrayLibraries().size(), 0);
        QTest::mouseClick(
            cards, Qt::LeftButton, {},
            cards->qtRectFromViewRect(cards->rectForCellAtIndex(0)).center().toPoint());
        ASSERT_EQ(wizard->arrayChosenLibraries().size(), 1);
        keepStep(wizard->window(), name + QStringLiteral("-1-wizard"));
        QTimer panelWatch;
        QObject::connect(&panelWatch, &QTimer::timeout, [&] {
            auto *panel = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            auto *field =
                panel ? panel->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")) : nullptr;
            if (!field)
                return;
            field->setText(QFileInfo(path).fileName());
            QMetaObject::invokeMethod(panel, "accept", Qt::DirectConnection);
        });
        panelWatch.start(50);
        QTest::mouseClick(wizard->finishButton(), Qt::LeftButton);
        panelWatch.stop();
        ASSERT_TRUE(waitFor([&] { return projectWindowOf(app, path) != nullptr; }));
        FVProjectWindow *window = projectWindowOf(app, path);
        ASSERT_TRUE(waitFor([window] { return window->isVisible(); }));
        window->resize(kWindowSize);
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        FVProjectDocument *document = window->document();
        AlbumManager *album = document->albumManager();
        EXPECT_EQ(album->specificationsOptions().value("company_name").toString(),
                  QString::fromUtf8(c.product.company));
        EXPECT_EQ(album->isOriginalFirstSpreadPage(), c.singleFirstPage);
        EXPECT_EQ(album->isFirstSpreadPage(), c.singleFirstPage);

        // The shoot comes in, and its photos go onto the album three at a time.
        ImagesManager *images = document->imagesManager();
        window->imageImport().importImagesToProjectWithPaths({shoot});
        ASSERT_TRUE(waitFor([&] { return images->arrayUUIDs().size() == 6; }));
        ASSERT_TRUE(waitFor([&] {
            return !images->loadingInProcess() && !images->isProgressDelegateRequired()
                   && !QApplication::activeModalWidget();
        }));
        // These photos carry no colour profile, which a product printed in one warns of.
        alerts.alerts.removeIf([](const AlertRequest &alert) {
            return alert.messageText == localized("ImagesWithoutColorProfilePopupAlert");
        });
        const QStringList photos = images->arrayUUIDs();
        dropOntoTheGhostSpread(window, photos.mid(0, 3));
        ASSERT_TRUE(waitFor([&] { return album->currentSpreadsCount() == 1; }));
        dropOntoTheGhostSpread(window, photos.mid(3, 3));
        ASSERT_TRUE(waitFor([&] { return album->currentSpreadsCount() == 2; }));
        EXPECT_EQ(album->spreadAtIndex(0)->pageSide(),
                  c.singleFirstPage ? PageSide::FirstSinglePage : PageSide::Both);
        EXPECT_EQ(album->spreadAtIndex(1)->pageSide(), PageSide::Both);
        EXPECT_EQ(album->currentPagesCount(), c.singleFirstPage ? 3 : 4);
        expectFirstSpreadCell(window, c.singleFirstPage, name + QStringLiteral("-2-spreads"));

        // Ctrl+S, then Ctrl+Q: nothing is left unsaved, so nothing is asked.
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        window->hints().cancelDisablingEvents();
        window->spreadsView()->collectionView()->setFocus();
        QTest::keyClick(window, Qt::Key_S, Qt::ControlModifier);
        ASSERT_TRUE(waitFor([&] { return !document->isDocumentEdited(); }))
            << "Ctrl+S saved nothing";
        QTest::keyClick(window, Qt::Key_Q, Qt::ControlModifier);
        ASSERT_TRUE(waitFor([&] { return app.documentController()->documents().isEmpty(); }))
            << "Ctrl+Q left the project open";
        app.applicationWillTerminate();
    }
    {
        // The saved file, as another reader of it sees it.
        FVProjectDocument saved;
        FVError error;
        ASSERT_TRUE(
            saved.readFromURL(QUrl::fromLocalFile(path), QStringLiteral("public.data"), &error))
            << error.message.toStdString();
        EXPECT_EQ(saved.albumManager()->isFirstSpreadPage(), c.singleFirstPage);
    }

    // The program again, with the project from its recent list.
    AppDelegate app(launchServices(), {QStringLiteral("folvara")});
    app.applicationWillFinishLaunching();
    app.applicationDidFinishLaunching();
    app.stopProjectsInUseTimer();
    app.startupWindowDidSelectToOpenRecentDocumentFromURL(QUrl::fromLocalFile(path));
    ASSERT_TRUE(waitFor([&] { return projectWindowOf(app, path) != nullptr; }));
    FVProjectWindow *window = projectWindowOf(app, path);
    ASSERT_TRUE(waitFor([window] { return window->isVisible(); }));
    window->resize(kWindowSize);
    window->activateWindow();
    AlbumManager *album = window->document()->albumManager();
    EXPECT_EQ(album->isOriginalFirstSpreadPage(), c.singleFirstPage);
    EXPECT_EQ(album->isFirstSpreadPage(), c.singleFirstPage);
    ASSERT_EQ(album->currentSpreadsCount(), 2);
    EXPECT_EQ(album->spreadAtIndex(0)->pageSide(),
              c.singleFirstPage ? PageSide::FirstSinglePage : PageSide::Both);
    expectFirstSpreadCell(window, c.singleFirstPage, name + QStringLiteral("-3-launched-again"));
    EXPECT_FALSE(window->document()->isDocumentEdited());
    // The company's greeting of a new project, titled by the product, may come; nothing else.
    const QString company = QString::fromUtf8(c.product.company);
    alerts.alerts.removeIf([&](const AlertRequest &alert) {
        return alert.messageText.startsWith(company + QStringLiteral(" - "))
               && alert.informativeText
                      == album->specificationsOptions().value("user_new_project_hint").toString();
    });
    EXPECT_TRUE(alerts.alerts.isEmpty()) << alerts.alerts.value(0).messageText.toStdString() << ": "
                                         << alerts.alerts.value(0).informativeText.toStdString();
    window->close();
    EXPECT_TRUE(waitFor([&] { return app.documentController()->documents().isEmpty(); }));
    app.applicationWillTerminate();
}

} // namespace FirstSinglePageRoad

// A wizard's product whose company wants the first spread as a single page, written "page" or
// "Page" in the catalogue, opens with it; one that wants spreads, or allows both, does not.
TEST(FirstSinglePageEndToEndTest, TheFirstSpreadTakesTheFormTheProductWantsAndKeepsItAfterALaunch)
{
    using FirstSinglePageRoad::Case;
    const Case cases[] = {
        {"Folio-10x10",
         {"Folio Albums", 2, {10, 10}, "Fine Art Album - All Paper & Cover Types", ""},
         true},
        {"Marlowe-8x8", {"Marlowe Press", 2, {8, 8}, "Trade Album - Standard", ""}, true},
        // The product's own rule over its company's "both".
        {"Nordlys-21x29.7-softcover",
         {"Nordlys Fotobok", 1, {21, 29.7}, "Fotobok - Softcover", "Matt"},
         true},
        {"Nordlys-20x20-both",
         {"Nordlys Fotobok", 2, {20, 20}, "Fotobok - Hardcover", "Matt"},
         false},
    };
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FirstSinglePageRoad::walk(c);
    }
}
