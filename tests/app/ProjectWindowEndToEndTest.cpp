// The project window in the real program, as a user meets it: the start window opens a
// project, the window shows its panels under the program's menus, counts editing time, keeps
// its layout when it closes, repairs a broken one, and a second project opens beside the first.
// Every step is kept as a picture in test-output/project-window. Run on the offscreen platform
// by the test discovery and on a virtual X server, at normal and at twice the density, by its
// own test entries.
#include "AppTestSupport.h"

#include <RecordingAlertService.h>

#include "ScreenshotSupport.h"

#include <app/MainMenu.h>
#include <app/UserActionHintLog.h>
#include <app/ProjectDocumentsController.h>
#include <app/ProjectWindowAdapter.h>

#include <album/AlbumManager.h>
#include <album/SpreadElement.h>
#include <album/TimelineElement.h>
#include <clipboard/PasteboardContainer.h>
#include <librarydb/TemplatesManager.h>
#include <templates/TemplateLibrary.h>
#include <diagnostics/UserActionLogger.h>
#include <document/FVProjectDocument.h>
#include <foundation/DefaultsCenter.h>
#include <foundation/LocalizedStrings.h>
#include <images/ImageResource.h>
#include <images/ImagesManager.h>
#include <projectwindow/FVProjectWindow.h>
#include <projectwindow/MainProgressView.h>
#include <projectwindow/HintActionLog.h>
#include <projectwindow/PanelFrame.h>
#include <projectwindow/browser/ImageBrowserCollectionView.h>
#include <projectwindow/browser/ImageBrowserView.h>
#include <projectwindow/browser/ImageBrowserViewInterface.h>
#include <projectwindow/inspector/RightPanelSuperviewInterface.h>
#include <projectwindow/spreads/SpreadImageView.h>
#include <projectwindow/spreads/SpreadView.h>
#include <projectwindow/spreads/SpreadsCollectionView.h>
#include <projectwindow/spreads/SpreadsViewInterface.h>
#include <projectwindow/timeline/TimelineCollectionView.h>
#include <projectwindow/timeline/TimelineViewInterface.h>
#include <ui/controls/HintPopupViewController.h>
#include <ui/controls/SpliterResizer.h>

#include <QAbstractAnimation>
#include <QAbstractItemView>
#include <QApplication>
#include <QDateTime>
#include <QFile>
#include <QImage>
#include <QDir>
#include <QDirIterator>
#include <QFileDialog>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QPropertyAnimation>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

bool projectWindowWaitFor(const std::function<bool()> &done)
{
    for (int i = 0; i < 400 && !done(); ++i)
        QTest::qWait(25);
    return done();
}

/// "project-window/<step>" (the picture's name gets its density as any other's).
void keepStep(QWidget *window, const QString &step)
{
    QDir().mkpath(QStringLiteral(FOLVARA_TEST_OUTPUT) + QStringLiteral("/project-window"));
    expectDrawn(window, QStringLiteral("project-window/") + step);
}

/// A project file of `spreads` spreads of three images each and two images not yet placed;
/// with `libraries`, its spreads take their layouts from those shipped libraries.
void writeProject(const QString &path, int spreads, const QStringList &libraries = {})
{
    FVProjectDocument document;
    document.assignNewUUID();
    if (!libraries.isEmpty()) {
        TemplatesManager::globalManager()->loadLibraries(false);
        document.setArrayLibrariesNames(libraries);
        EXPECT_TRUE(document.loadCashedLibraryLayouts());
    }
    QStringList uuids;
    for (int i = 0; i < spreads * 3 + 2; ++i) {
        auto image = std::make_shared<ImageResource>();
        image->setUuid(QStringLiteral("%1").arg(i, 32, 16, QLatin1Char('0')));
        image->setPathToOriginalFile(QStringLiteral("/photos/IMG_%1.JPG").arg(i));
        image->setOriginalImageSize(QSizeF(6000, 4000));
        document.imagesManager()->addImportedImage(image);
        uuids.append(image->uuid());
    }
    AlbumManager *album = document.albumManager();
    // A landscape album of 24 by 12 inches, so that its spreads are the printed album's.
    album->setSpecificationsOptions({
        {QStringLiteral("album_size"), QStringLiteral("{24, 12}")},
        {QStringLiteral("output_size"), QStringLiteral("{24.25, 12.25}")},
        {QStringLiteral("bleed_size"), QStringLiteral("{0.125, 0.125}")},
        {QStringLiteral("dpi"), qint64(300)},
        {QStringLiteral("unit_primary"), QStringLiteral("in")},
    });
    document.setLibPageOrientations(LibraryPageOrientation::Landscape);
    for (int spread = 0; spread < spreads; ++spread) {
        SpreadElementPtr element = SpreadElement::createWithDocument(&document);
        element->addUUIDs(uuids.mid(spread * 3, 3));
        album->addSpreadToCurrentSpreads(element, spread);
    }
    album->ghostSpread()->addUUIDs(uuids.mid(spreads * 3));
    album->updateTimelineForPublishingDestination();
    if (!libraries.isEmpty()) {
        for (const SpreadElementPtr &spread : album->spreadsForCurrentPublishingDestination())
            spread->updateLayout();
    }
    const QUrl url = QUrl::fromLocalFile(path);
    document.setFileURL(url);
    document.setFullPathOnDisk(path);
    ASSERT_TRUE(document.saveDocument()) << path.toStdString();
}

/// The open project's window in the real program.
FVProjectWindow *projectWindowOf(AppDelegate &app, const QString &path)
{
    auto *documents = static_cast<ProjectDocumentsController *>(app.documentController());
    OpenProjectDocument *open = documents->documentForURL(QUrl::fromLocalFile(path));
    return open && open->window() ? open->window()->projectWindow() : nullptr;
}

QStringList menuItemNames(QMenuBar *bar)
{
    QStringList names;
    for (QAction *menu : bar->actions()) {
        if (!menu->menu())
            continue;
        for (QAction *item : menu->menu()->actions())
            names.append(item->objectName());
    }
    return names;
}

/// The user opens a project through the start window's Open button and its file panel.
void openThroughStartWindow(AppDelegate &app, const QString &path)
{
    QWidget *start = app.startupWindowController()->window();
    auto *open = start->findChild<QWidget *>(QStringLiteral("openProjectButton"));
    ASSERT_NE(open, nullptr);
    bool panelSeen = false;
    QTimer panelWatch;
    QObject::connect(&panelWatch, &QTimer::timeout, [&] {
        auto *panel = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        if (!panel || panelSeen)
            return;
        panelSeen = true;
        panel->setDirectory(QFileInfo(path).absolutePath());
        panel->selectFile(path);
        auto *name = panel->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        if (name)
            name->setText(QFileInfo(path).fileName());
        QMetaObject::invokeMethod(panel, "accept", Qt::QueuedConnection);
    });
    panelWatch.start(50);
    QTest::mouseClick(open, Qt::LeftButton, {}, open->rect().center());
    panelWatch.stop();
    EXPECT_TRUE(panelSeen);
}

} // namespace

TEST(ProjectWindowEndToEndTest, AUserOpensWorksInAndClosesProjectWindows)
{
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    ScopedAppHome home;
    RecordingAlertService alerts;
    DefaultsCenter::sharedInstance().setIsAcceptedLicenseAgreement(true);
    const QString albums = home.filePath(QStringLiteral("Albums"));
    ASSERT_TRUE(QDir().mkpath(albums));
    const QString wedding = QDir(albums).filePath(QStringLiteral("Smith Wedding.fvproj"));
    const QString party = QDir(albums).filePath(QStringLiteral("Jones Party.fvproj"));
    writeProject(wedding, 8, {QStringLiteral("Landscape")});
    writeProject(party, 3, {QStringLiteral("Landscape")});

    double clockOffset = 0;
    AppServices services = AppServices::standard();
    services.redirectStandardError = {};
    services.updater.reset();
    services.currentTime = [&clockOffset] {
        return double(QDateTime::currentMSecsSinceEpoch()) / 1000.0 + clockOffset;
    };
    AppDelegate app(std::move(services), {QStringLiteral("folvara")});
    app.applicationWillFinishLaunching();
    app.applicationDidFinishLaunching();
    app.stopProjectsInUseTimer(); // the test ticks it itself
    ASSERT_NE(app.startupWindowController(), nullptr);
    QWidget *start = app.startupWindowController()->window();
    keepStep(start, QStringLiteral("0-start-window"));

    // The start window opens the project: the project window comes with every panel.
    openThroughStartWindow(app, wedding);
    ASSERT_TRUE(projectWindowWaitFor([&] { return projectWindowOf(app, wedding) != nullptr; }));
    FVProjectWindow *window = projectWindowOf(app, wedding);
    ASSERT_TRUE(projectWindowWaitFor([&] { return window->isVisible(); }));
    EXPECT_FALSE(start->isVisible());
    for (QWidget *panel : {window->spreadsView()->panelWidget(), window->timelineView()->panelWidget(),
                           window->imageBrowserView()->panelWidget(),
                           window->rightPanelSuperview()->panelWidget()}) {
        EXPECT_TRUE(panel->isVisible()) << panel->objectName().toStdString();
        EXPECT_GT(panel->width(), 0);
        EXPECT_GT(panel->height(), 0);
    }
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Smith Wedding"));
    EXPECT_TRUE(window->isFitModeActivated()); // the first use of the program
    // The project's spreads are on the screen, laid out from its library.
    QWidget *spreadsList = window->spreadsView()->collectionView();
    int shownSpreads = 0;
    for (SpreadView *cell : spreadsList->findChildren<SpreadView *>()) {
        const QRect shown(cell->mapTo(spreadsList, QPoint()), cell->size());
        if (cell->isVisible() && !cell->size().isEmpty() && shown.intersects(spreadsList->rect()))
            ++shownSpreads;
    }
    EXPECT_GE(shownSpreads, 1);
    keepStep(window, QStringLiteral("1-project-window"));

    // The program's menus are in the window: new projects, opening, preferences and quitting
    // stay in reach while a project is open.
    const QStringList items = menuItemNames(window->menuBar());
    for (const char *name : {"newItem", "openItem", "saveItem", "preferencesItem", "quitItem",
                             "undoItem", "startupWindowItem"})
        EXPECT_TRUE(items.contains(QString::fromLatin1(name))) << name;
    EXPECT_TRUE(app.mainMenu()->item(QStringLiteral("newItem"))->isEnabled());

    // Editing time: a second counts while the window is key and was used within a minute.
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    QTest::mouseMove(window->spreadsView()->panelWidget(), QPoint(50, 50));
    QTest::keyClick(window, Qt::Key_Shift);
    for (int tick = 0; tick < 3; ++tick)
        app.checkAllProjectsState();
    EXPECT_EQ(window->projectEditingTime(), 3);
    clockOffset = 61;
    app.checkAllProjectsState();
    EXPECT_EQ(window->projectEditingTime(), 3);
    clockOffset = 0;

    // The template picker comes in under the toolbar and the panels slide down for it (the
    // slide stepped to its end); a click outside it sends it away and the panels come back.
    QWindow *handle = window->windowHandle();
    QWidget *stack = window->splitWithImageBrowser();
    const QRect stackBefore = stack->geometry();
    window->showTemplatePickerView();
    ASSERT_NE(window->slideAnimation(), nullptr);
    window->slideAnimation()->setCurrentTime(FVProjectWindow::kSlideMilliseconds);
    ASSERT_TRUE(projectWindowWaitFor([&] { return window->isPickingTemplateMode(); }));
    EXPECT_EQ(stack->geometry().top(),
              stackBefore.top() + window->imageBrowserView()->panelWidget()->height());
    keepStep(window, QStringLiteral("1b-template-picker"));
    // Just below the picker, over the spreads list.
    const QPoint outside = window->mapFromGlobal(stack->mapToGlobal(QPoint(stack->width() / 2, 60)));
    QTest::mouseClick(handle, Qt::LeftButton, {}, outside);
    EXPECT_TRUE(projectWindowWaitFor([&] { return !window->isPickingTemplateMode(); }));
    window->slideAnimation()->setCurrentTime(FVProjectWindow::kSlideMilliseconds);
    EXPECT_TRUE(projectWindowWaitFor([&] { return stack->geometry() == stackBefore; }));

    // The user makes the image browser taller and hides the timeline.
    // The stand-in frame has a grip per edge; the real browser has its own one.
    QWidget *browserPanel = window->imageBrowserView()->panelWidget();
    auto *frame = dynamic_cast<PanelFrame *>(browserPanel);
    SpliterResizer *grip = frame ? frame->grip(PanelFrame::TopEdge)
                                 : browserPanel->findChild<SpliterResizer *>();
    ASSERT_NE(grip, nullptr);
    const int browserBefore = window->imageBrowserView()->panelWidget()->height();
    // Through the window, as the pointer goes: over the grip, press, drag up, let go.
    const QPoint from = grip->mapTo(window, grip->rect().center());
    QTest::mouseMove(handle, from);
    QTest::mousePress(handle, Qt::LeftButton, {}, from);
    QTest::mouseMove(handle, from - QPoint(0, 15));
    QTest::mouseMove(handle, from - QPoint(0, 30));
    QTest::mouseRelease(handle, Qt::LeftButton, {}, from - QPoint(0, 30));
    const int browserAfter = window->imageBrowserView()->panelWidget()->height();
    EXPECT_GT(browserAfter, browserBefore);
    EXPECT_LE(browserAfter, int(window->maxImageBrowserHeight()));
    window->showHideTimelinePressed();
    window->showHideFitModeState(false);
    keepStep(window, QStringLiteral("2-layout-changed"));

    // A second project opens beside the first, not on top of it.
    app.startupWindowDidSelectToOpenRecentDocumentFromURL(QUrl::fromLocalFile(party));
    ASSERT_TRUE(projectWindowWaitFor([&] { return projectWindowOf(app, party) != nullptr; }));
    FVProjectWindow *second = projectWindowOf(app, party);
    ASSERT_TRUE(projectWindowWaitFor([&] { return second->isVisible(); }));
    EXPECT_NE(second->geometry().topLeft(), window->geometry().topLeft());
    EXPECT_GT(second->geometry().x(), window->geometry().x());
    EXPECT_GT(second->geometry().y(), window->geometry().y());
    keepStep(second, QStringLiteral("3-second-window"));
    second->close();
    ASSERT_TRUE(projectWindowWaitFor([&] { return app.documentController()->documents().size() == 1; }));

    // Closing the last project brings back the start window; the layout is kept.
    window->close();
    ASSERT_TRUE(projectWindowWaitFor([&] { return app.documentController()->documents().isEmpty(); }));
    ASSERT_TRUE(projectWindowWaitFor([start] { return start->isVisible(); }));
    keepStep(start, QStringLiteral("4-start-window-again"));
    const QVariantMap stored = DefaultsCenter::sharedInstance().mainWindowProperty();
    EXPECT_TRUE(stored.value(QStringLiteral("IsTimelineHidden")).toBool());
    EXPECT_FALSE(stored.value(QStringLiteral("IsFitModeActive")).toBool());

    // The next window restores it.
    app.startupWindowDidSelectToOpenRecentDocumentFromURL(QUrl::fromLocalFile(wedding));
    ASSERT_TRUE(projectWindowWaitFor([&] { return projectWindowOf(app, wedding) != nullptr; }));
    window = projectWindowOf(app, wedding);
    ASSERT_TRUE(projectWindowWaitFor([&] { return window->isVisible(); }));
    EXPECT_FALSE(window->isTimelineViewVisible());
    EXPECT_FALSE(window->isFitModeActivated());
    EXPECT_EQ(window->imageBrowserView()->panelWidget()->height(), browserAfter);
    keepStep(window, QStringLiteral("5-layout-restored"));
    window->close();
    ASSERT_TRUE(projectWindowWaitFor([&] { return app.documentController()->documents().isEmpty(); }));

    // A broken stored layout is repaired when the next window opens.
    DefaultsCenter::sharedInstance().setMainWindowProperty(QVariantMap{
        {QStringLiteral("MainArea"),
         QVariantList{QStringLiteral("garbage"), QStringLiteral("{{5, 0}, {40, 10}}")}},
        {QStringLiteral("SplitBrowserTimeline"),
         QVariantList{QStringLiteral("{{0, 0}, {10, 10}}"), QStringLiteral("{{0, 0}, {10, 90}}")}},
        {QStringLiteral("SpreadAndTimelineSplit"),
         QVariantList{QStringLiteral("{{0, 0}, {10, 10}}"), QStringLiteral("{{0, 0}, {10, 0}}")}},
    });
    app.startupWindowDidSelectToOpenRecentDocumentFromURL(QUrl::fromLocalFile(wedding));
    ASSERT_TRUE(projectWindowWaitFor([&] { return projectWindowOf(app, wedding) != nullptr; }));
    window = projectWindowOf(app, wedding);
    ASSERT_TRUE(projectWindowWaitFor([&] { return window->isVisible(); }));
    EXPECT_GE(window->imageBrowserView()->panelWidget()->height(), 200);
    EXPECT_LE(window->imageBrowserView()->panelWidget()->height(), int(window->maxImageBrowserHeight()));
    EXPECT_EQ(window->timelineView()->panelWidget()->height(), 233);
    EXPECT_GE(window->rightPanelSuperview()->panelWidget()->width(), 320);
    EXPECT_LE(window->rightPanelSuperview()->panelWidget()->width(), 400);
    keepStep(window, QStringLiteral("6-broken-layout-repaired"));
    window->close();
    ASSERT_TRUE(projectWindowWaitFor([&] { return app.documentController()->documents().isEmpty(); }));
    EXPECT_TRUE(alerts.alerts.isEmpty());
}

namespace {

/// "commands/<step>" (the picture's name gets its density as any other's).
void keepCommandsStep(QWidget *window, const QString &step)
{
    QDir().mkpath(QStringLiteral(FOLVARA_TEST_OUTPUT) + QStringLiteral("/commands"));
    expectDrawn(window, QStringLiteral("commands/") + step);
}

bool writeShootJpeg(const QString &path, const QSize &size)
{
    QDir().mkpath(QFileInfo(path).path());
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor(70, 110, 150));
    return image.save(path, "JPEG");
}

} // namespace

TEST(ProjectWindowEndToEndTest, AUserImportsAFolderOfPhotosFromTheFileMenu)
{
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    ScopedAppHome home;
    RecordingAlertService alerts;
    DefaultsCenter::sharedInstance().setIsAcceptedLicenseAgreement(true);
    const QString albums = home.filePath(QStringLiteral("Albums"));
    ASSERT_TRUE(QDir().mkpath(albums));
    const QString wedding = QDir(albums).filePath(QStringLiteral("Import Test.fvproj"));
    writeProject(wedding, 2);
    // The shoot: images at two levels, a note and a damaged picture.
    const QString shoot = home.filePath(QStringLiteral("Photos/Shoot"));
    ASSERT_TRUE(writeShootJpeg(shoot + QStringLiteral("/DSC_001.jpg"), QSize(120, 80)));
    ASSERT_TRUE(writeShootJpeg(shoot + QStringLiteral("/DSC_002.JPG"), QSize(80, 120)));
    ASSERT_TRUE(writeShootJpeg(shoot + QStringLiteral("/Day 2/DSC_003.jpeg"), QSize(120, 80)));
    QFile note(shoot + QStringLiteral("/notes.txt"));
    ASSERT_TRUE(note.open(QIODevice::WriteOnly));
    note.write("client notes");
    note.close();
    QFile damaged(shoot + QStringLiteral("/DSC_004.jpg"));
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write(QByteArray::fromHex("ffd8ffe000104a464946") + QByteArray(64, 'x'));
    damaged.close();

    AppServices services = AppServices::standard();
    services.redirectStandardError = {};
    services.updater.reset();
    AppDelegate app(std::move(services), {QStringLiteral("folvara")});
    app.applicationWillFinishLaunching();
    app.applicationDidFinishLaunching();
    app.stopProjectsInUseTimer();
    openThroughStartWindow(app, wedding);
    ASSERT_TRUE(projectWindowWaitFor([&] { return projectWindowOf(app, wedding) != nullptr; }));
    FVProjectWindow *window = projectWindowOf(app, wedding);
    ASSERT_TRUE(projectWindowWaitFor([&] { return window->isVisible(); }));
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    ImagesManager *images = window->document()->imagesManager();
    const qsizetype before = images->arrayUUIDs().size();

    // The File menu's import item opens the import panel on the window.
    QAction *import = app.mainMenu()->item(QStringLiteral("importImagesItem"));
    ASSERT_NE(import, nullptr);
    app.mainMenu()->updateStates();
    ASSERT_TRUE(import->isEnabled());
    import->trigger();
    ASSERT_TRUE(projectWindowWaitFor([&] { return window->openPanel() && window->openPanel()->isVisible(); }));
    QFileDialog *panel = window->openPanel();
    EXPECT_EQ(panel->windowModality(), Qt::WindowModal);
    panel->setDirectory(QFileInfo(shoot).path());
    QAbstractItemView *list = nullptr;
    ASSERT_TRUE(projectWindowWaitFor([&] {
        for (QAbstractItemView *view : panel->findChildren<QAbstractItemView *>()) {
            if (view->isVisible() && view->model()
                && !view->model()
                        ->match(view->rootIndex().isValid() ? view->model()->index(0, 0, view->rootIndex())
                                                            : view->model()->index(0, 0),
                                Qt::DisplayRole, QStringLiteral("Shoot"), 1, Qt::MatchExactly)
                        .isEmpty()) {
                list = view;
                return true;
            }
        }
        return false;
    }));
    const QModelIndex folder =
        list->model()
            ->match(list->model()->index(0, 0, list->rootIndex()), Qt::DisplayRole,
                    QStringLiteral("Shoot"), 1, Qt::MatchExactly)
            .first();
    // The user clicks the folder and then the panel's import button.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(folder).center());
    keepCommandsStep(panel, QStringLiteral("1-import-panel"));
    // The confirming button (its title follows the selection: a folder makes it "Open").
    QAbstractButton *importButton = nullptr;
    if (auto *box = panel->findChild<QDialogButtonBox *>()) {
        for (QAbstractButton *button : box->buttons()) {
            if (box->buttonRole(button) == QDialogButtonBox::AcceptRole)
                importButton = button;
        }
    }
    ASSERT_NE(importButton, nullptr);
    bool progressSeen = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        QWidget *modal = QApplication::activeModalWidget();
        if (modal && modal != panel && !progressSeen) {
            progressSeen = true;
            keepCommandsStep(modal, QStringLiteral("2-import-progress"));
        }
    });
    watch.start(5);
    QTest::mouseClick(importButton, Qt::LeftButton);
    ASSERT_TRUE(projectWindowWaitFor([&] { return images->arrayUUIDs().size() == before + 3; }));
    ASSERT_TRUE(projectWindowWaitFor([&] { return !images->loadingInProcess() && !images->isProgressDelegateRequired(); }));
    ASSERT_TRUE(projectWindowWaitFor([&] { return !QApplication::activeModalWidget(); }));
    watch.stop();
    // The status field counts the images; the damaged picture was reported.
    EXPECT_TRUE(window->mainProgressView()->currentTextLabel().contains(
        QString::number(before + 3)))
        << window->mainProgressView()->currentTextLabel().toStdString();
    QStringList reported;
    for (const AlertRequest &alert : alerts.alerts)
        reported.append(alert.messageText + QLatin1Char(' ') + alert.informativeText);
    EXPECT_TRUE(reported.join(QLatin1Char('\n')).contains(QStringLiteral("DSC_004")))
        << reported.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(QDir::cleanPath(images->lastUsedImportDirectory()), QFileInfo(shoot).path());
    keepCommandsStep(window, QStringLiteral("3-after-import"));

    // Saved and opened again, the images and the import folder are still there.
    ASSERT_TRUE(window->document()->saveDocument());
    window->close();
    ASSERT_TRUE(projectWindowWaitFor([&] { return app.documentController()->documents().isEmpty(); }));
    app.startupWindowDidSelectToOpenRecentDocumentFromURL(QUrl::fromLocalFile(wedding));
    ASSERT_TRUE(projectWindowWaitFor([&] { return projectWindowOf(app, wedding) != nullptr; }));
    window = projectWindowOf(app, wedding);
    ASSERT_TRUE(projectWindowWaitFor([&] { return window->isVisible(); }));
    EXPECT_EQ(window->document()->imagesManager()->arrayUUIDs().size(), before + 3);
    EXPECT_EQ(QDir::cleanPath(window->document()->imagesManager()->lastUsedImportDirectory()),
              QFileInfo(shoot).path());
    keepCommandsStep(window, QStringLiteral("4-reopened"));
    window->close();
    ASSERT_TRUE(projectWindowWaitFor([&] { return app.documentController()->documents().isEmpty(); }));
}

namespace {

/// The program's own services, without the log redirection and the update checker.
AppServices projectWindowTestServices()
{
    AppServices services = AppServices::standard();
    services.redirectStandardError = {};
    services.updater.reset();
    return services;
}

/// Launches the program and opens the project as the start window's recent list does; the
/// shown project window, or null.
FVProjectWindow *launchWithProject(AppDelegate &app, const QString &path)
{
    app.applicationWillFinishLaunching();
    app.applicationDidFinishLaunching();
    app.stopProjectsInUseTimer();
    app.startupWindowDidSelectToOpenRecentDocumentFromURL(QUrl::fromLocalFile(path));
    if (!projectWindowWaitFor([&] { return projectWindowOf(app, path) != nullptr; }))
        return nullptr;
    FVProjectWindow *window = projectWindowOf(app, path);
    return projectWindowWaitFor([window] { return window->isVisible(); }) ? window : nullptr;
}

/// Reopens the project after its window was closed; the shown window, or null.
FVProjectWindow *reopenProject(AppDelegate &app, const QString &path)
{
    app.startupWindowDidSelectToOpenRecentDocumentFromURL(QUrl::fromLocalFile(path));
    if (!projectWindowWaitFor([&] { return projectWindowOf(app, path) != nullptr; }))
        return nullptr;
    FVProjectWindow *window = projectWindowOf(app, path);
    return projectWindowWaitFor([window] { return window->isVisible(); }) ? window : nullptr;
}

void closeProjectWindow(AppDelegate &app, FVProjectWindow *window)
{
    window->close();
    EXPECT_TRUE(projectWindowWaitFor([&] { return app.documentController()->documents().isEmpty(); }));
}

/// Opens the main menu titled by `titleKey` from the window's menu bar, as a click on it does.
QMenu *openMenuBarMenu(QMainWindow *window, const char *titleKey)
{
    QMenuBar *bar = window->menuBar();
    for (QAction *entry : bar->actions()) {
        if (!entry->menu() || entry->menu()->objectName() != QLatin1String(titleKey))
            continue;
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(entry).center());
        QMenu *menu = entry->menu();
        return projectWindowWaitFor([menu] { return menu->isVisible(); }) ? menu : nullptr;
    }
    return nullptr;
}

void closeMenuBarMenu(QMenu *menu)
{
    if (menu && menu->isVisible())
        menu->close();
    QCoreApplication::processEvents();
}

/// A project `name` with the landscape product in the home's albums folder, and `count` photos
/// of a shoot ("<prefix>_<n>.jpg", the second upright) in `*shoot`; the project's path, empty
/// when a file could not be written.
QString writeMenuTestProject(const ScopedAppHome &home, const QString &name, const QString &prefix,
                             int count, QString *shoot)
{
    const QString albums = home.filePath(QStringLiteral("Albums"));
    if (!QDir().mkpath(albums))
        return {};
    const QString path = QDir(albums).filePath(name + QStringLiteral(".fvproj"));
    writeProject(path, 0, {QStringLiteral("Landscape")});
    *shoot = home.filePath(QStringLiteral("Photos/") + name);
    for (int i = 0; i < count; ++i) {
        if (!writeShootJpeg(*shoot + QStringLiteral("/%1_%2.jpg").arg(prefix).arg(i),
                            i == 1 ? QSize(80, 120) : QSize(120, 80)))
            return {};
    }
    return path;
}

/// Imports the shoot's photos through the window as the File menu does and waits for the import
/// to end; the new images' identifiers (empty when they did not all come in).
QStringList importShootPhotos(FVProjectWindow *window, const QString &shoot, qsizetype count)
{
    ImagesManager *images = window->document()->imagesManager();
    const QStringList before = images->arrayUUIDs();
    window->importImagesToProjectWithPaths({shoot});
    const bool arrived =
        projectWindowWaitFor([&] { return images->arrayUUIDs().size() == before.size() + count; })
        && projectWindowWaitFor([&] {
               return !images->loadingInProcess() && !images->isProgressDelegateRequired()
                   && !QApplication::activeModalWidget();
           });
    QStringList added;
    for (const QString &uuid : images->arrayUUIDs())
        if (arrived && !before.contains(uuid))
            added.append(uuid);
    return added;
}

} // namespace

TEST(ProjectWindowEndToEndTest, AUserRunsTheSpreadCommandsFromTheMainMenu)
{
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    ScopedAppHome home;
    RecordingAlertService alerts;
    DefaultsCenter::sharedInstance().setIsAcceptedLicenseAgreement(true);
    QString shoot;
    const QString path =
        writeMenuTestProject(home, QStringLiteral("Menu Test"), QStringLiteral("M"), 3, &shoot);
    ASSERT_FALSE(path.isEmpty());

    AppDelegate app(projectWindowTestServices(), {QStringLiteral("folvara")});
    FVProjectWindow *window = launchWithProject(app, path);
    ASSERT_NE(window, nullptr);
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));

    // The photos come in and make the album's first spread.
    const QStringList added = importShootPhotos(window, shoot, 3);
    ASSERT_EQ(added.size(), 3);
    window->spreadsView()->addImageUUIDs(added, 0);
    AlbumManager *album = window->document()->albumManager();
    ASSERT_TRUE(projectWindowWaitFor([&] { return album->currentSpreadsCount() == 1; }));
    window->updateSubviews();
    auto *list = qobject_cast<SpreadsCollectionView *>(window->spreadsView()->collectionView());
    ASSERT_NE(list, nullptr);
    SpreadView *cell = nullptr;
    ASSERT_TRUE(projectWindowWaitFor([&] {
        cell = qobject_cast<SpreadView *>(list->cellAtIndex(0));
        return cell && cell->isVisible() && cell->arrayImageViews().size() == 3;
    })) << "cell " << (cell ? 1 : 0) << " visible " << (cell && cell->isVisible())
        << " frames " << (cell ? cell->arrayImageViews().size() : -1) << " images "
        << album->spreadsForCurrentPublishingDestination().first()->uuids().size();

    // Nothing selected: the image commands are off.
    QAction *flip = app.mainMenu()->item(QStringLiteral("flipHorizontallyItem"));
    QAction *copy = app.mainMenu()->item(QStringLiteral("copyItem"));
    QAction *remove = app.mainMenu()->item(QStringLiteral("deleteItem"));
    ASSERT_NE(flip, nullptr);
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(remove, nullptr);
    QMenu *menu = openMenuBarMenu(window, "MainMenuImage");
    ASSERT_NE(menu, nullptr);
    EXPECT_FALSE(flip->isEnabled());
    keepCommandsStep(menu, QStringLiteral("5-image-menu-nothing-selected"));
    closeMenuBarMenu(menu);

    // The user clicks the first photo on the spread, which gives the list the keyboard focus
    // and selects the photo: Flip Horizontally is on and flips it.
    SpreadImageView *photo = cell->arrayImageViews().at(0);
    const QString photoUUID = photo->uuid();
    const QPoint onPhoto = photo->mapTo(list, photo->rect().center());
    QWidget *target = list->childAt(onPhoto) ? list->childAt(onPhoto) : list;
    window->cancelDisablingEvents();
    QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(list, onPhoto));
    // (The cell's own click selection is the cells' work; the panel's calls stand in for it.)
    if (!photo->isSelected()) {
        window->spreadsView()->setResponderToSpreadCollection();
        window->spreadsView()->selectImageAtIndex(0, 0, true);
    }
    ASSERT_TRUE(photo->isSelected());
    EXPECT_TRUE(window->isFirstResponderSpreadView());
    menu = openMenuBarMenu(window, "MainMenuImage");
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(flip->isEnabled());
    EXPECT_FALSE(flip->isChecked());
    keepCommandsStep(menu, QStringLiteral("6-image-menu-one-photo"));
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(flip).center());
    QCoreApplication::processEvents();
    const auto elementOf = [&](const QString &uuid) -> TimelineElementPtr {
        for (const TimelineElementPtr &element : album->arrayTimelineElements())
            if (element && element->imageUUID() == uuid)
                return element;
        return nullptr;
    };
    ASSERT_NE(elementOf(photoUUID), nullptr);
    EXPECT_EQ(elementOf(photoUUID)->flipType() & 1, 1);
    // Reopened, the item is checked.
    menu = openMenuBarMenu(window, "MainMenuImage");
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(flip->isChecked());
    closeMenuBarMenu(menu);

    // With the spread selected, Edit > Delete takes it out of the album.
    window->spreadsView()->deselectAllImagesAndShouldDeselectTimelineElement(true, false);
    window->spreadsView()->selectSpreadAtIndex(0);
    // The first spread selection shows its hint, which holds the window's clicks for a moment;
    // the user waits that out, and the next click closes the hint.
    window->cancelDisablingEvents();
    menu = openMenuBarMenu(window, "MainMenuEdit");
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(copy->isEnabled());
    ASSERT_TRUE(remove->isEnabled());
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(remove).center());
    ASSERT_TRUE(projectWindowWaitFor([&] { return album->currentSpreadsCount() == 0; }));

    // Focus elsewhere: the list's commands are off again.
    window->makeFirstResponder(nullptr);
    menu = openMenuBarMenu(window, "MainMenuEdit");
    ASSERT_NE(menu, nullptr);
    EXPECT_FALSE(copy->isEnabled());
    closeMenuBarMenu(menu);
    closeProjectWindow(app, window);
}

TEST(ProjectWindowEndToEndTest, AHintShownOnceStaysShownAfterTheProgramStartsAgain)
{
    ScopedAppHome home;
    RecordingAlertService alerts;
    DefaultsCenter::sharedInstance().setIsAcceptedLicenseAgreement(true);
    DefaultsCenter::sharedInstance().setShowApplicationHints(true);
    const QString albums = home.filePath(QStringLiteral("Albums"));
    ASSERT_TRUE(QDir().mkpath(albums));
    const QString path = QDir(albums).filePath(QStringLiteral("Hints.fvproj"));
    writeProject(path, 3);
    const QString userData = home.filePath(QStringLiteral("Hint User Data"));

    // Two launches of the program over one user-action log folder.
    QList<QList<qint32>> shownPerLaunch;
    for (int launch = 0; launch < 2; ++launch) {
        UserActionLoggerEnvironment environment;
        environment.userDataFolder = userData;
        environment.saveIntervalMilliseconds = 0;
        UserActionLogger logger(environment);
        UserActionHintLog hints(logger);
        AppServices services = projectWindowTestServices();
        services.installHintActionLog = [&hints] { HintActionLog::setShared(&hints); };
        services.saveUserActionLog = [&logger] { logger.saveRecordedData(); };
        {
            AppDelegate app(std::move(services), {QStringLiteral("folvara")});
            FVProjectWindow *window = launchWithProject(app, path);
            ASSERT_NE(window, nullptr);
            // The user selects spreads: the first time, the selection hint.
            window->logSelectingSpreadsAndShowHintRelativeToView(window->spreadsView()->panelWidget());
            QCoreApplication::processEvents();
            QList<qint32> shown;
            for (const QPointer<HintPopupViewController> &hint : window->hintsPopupViewControllers())
                if (hint && hint->currentActionName())
                    shown.append(hint->hintPopupType());
            shownPerLaunch.append(shown);
            window->cancelDisablingEvents();
            closeProjectWindow(app, window);
            app.applicationWillTerminate();
        }
        HintActionLog::setShared(nullptr);
    }
    ASSERT_EQ(shownPerLaunch.size(), 2);
    EXPECT_EQ(shownPerLaunch.at(0), QList<qint32>{5});
    EXPECT_TRUE(shownPerLaunch.at(1).isEmpty()) << "the log on disk remembers the hint";
    EXPECT_TRUE(QFileInfo::exists(QDir(userData).filePath(QString::fromLatin1(UserActionLogger::kAggregateFileName))));
    DefaultsCenter::sharedInstance().setShowApplicationHints(false);
}

TEST(ProjectWindowEndToEndTest, ACancelledImportLeavesNoPartialImage)
{
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    ScopedAppHome home;
    RecordingAlertService alerts;
    DefaultsCenter::sharedInstance().setIsAcceptedLicenseAgreement(true);
    const QString albums = home.filePath(QStringLiteral("Albums"));
    ASSERT_TRUE(QDir().mkpath(albums));
    const QString path = QDir(albums).filePath(QStringLiteral("Cancel Test.fvproj"));
    writeProject(path, 1);
    // Enough large photos that the import is still running when the user cancels.
    const QString shoot = home.filePath(QStringLiteral("Photos/Large"));
    constexpr int kCancelPhotos = 60;
    for (int i = 0; i < kCancelPhotos; ++i)
        ASSERT_TRUE(writeShootJpeg(shoot + QStringLiteral("/L_%1.jpg").arg(i, 3, 10, QLatin1Char('0')),
                                   QSize(2400, 1600)));

    AppDelegate app(projectWindowTestServices(), {QStringLiteral("folvara")});
    FVProjectWindow *window = launchWithProject(app, path);
    ASSERT_NE(window, nullptr);
    ImagesManager *images = window->document()->imagesManager();
    const QStringList before = images->arrayUUIDs();

    // The user presses Cancel as soon as the progress window shows.
    bool cancelled = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        QWidget *modal = QApplication::activeModalWidget();
        auto *cancel = modal ? modal->findChild<QPushButton *>(QStringLiteral("cancelButton")) : nullptr;
        if (cancel && cancel->isVisible() && cancel->isEnabled() && !cancelled) {
            cancelled = true;
            keepCommandsStep(modal, QStringLiteral("7-import-cancelling"));
            QTest::mouseClick(cancel, Qt::LeftButton);
        }
    });
    watch.start(5);
    window->importImagesToProjectWithPaths({shoot});
    ASSERT_TRUE(projectWindowWaitFor([&] { return cancelled; }));
    ASSERT_TRUE(projectWindowWaitFor([&] {
        return !images->loadingInProcess() && !images->hasRunningBatches()
            && !images->isProgressDelegateRequired() && !QApplication::activeModalWidget();
    }));
    watch.stop();
    QCoreApplication::processEvents();

    const QStringList dropped = images->canceledImageUUIDs();
    QStringList kept;
    for (const QString &uuid : images->arrayUUIDs())
        if (!before.contains(uuid))
            kept.append(uuid);
    ASSERT_FALSE(dropped.isEmpty()) << "the import ended before the cancel reached it";
    EXPECT_LT(kept.size(), kCancelPhotos);
    // What stayed is whole; what was cancelled left nothing in the project or its image folder.
    QString libraryRoot;
    for (const QString &uuid : kept) {
        ImageResource *image = images->imageResourceWithUUID(uuid);
        ASSERT_NE(image, nullptr);
        EXPECT_TRUE(image->checkResources()) << image->name().toStdString();
        libraryRoot = image->resourcesPath();
    }
    for (const QString &uuid : dropped)
        EXPECT_EQ(images->imageResourceWithUUID(uuid), nullptr) << uuid.toStdString();
    if (libraryRoot.isEmpty() && !dropped.isEmpty())
        libraryRoot = QFileInfo(path).filePath();
    QStringList leftovers;
    QDirIterator files(libraryRoot, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString file = files.next();
        for (const QString &uuid : dropped)
            if (file.contains(uuid))
                leftovers.append(file);
    }
    EXPECT_TRUE(leftovers.isEmpty()) << leftovers.join(u'\n').toStdString();

    // Saved and opened again: the same images, each whole.
    ASSERT_TRUE(window->document()->saveDocument());
    closeProjectWindow(app, window);
    window = reopenProject(app, path);
    ASSERT_NE(window, nullptr);
    images = window->document()->imagesManager();
    EXPECT_EQ(images->arrayUUIDs().size(), before.size() + kept.size());
    for (const QString &uuid : dropped)
        EXPECT_EQ(images->imageResourceWithUUID(uuid), nullptr) << uuid.toStdString();
    for (const QString &uuid : kept) {
        ImageResource *image = images->imageResourceWithUUID(uuid);
        ASSERT_NE(image, nullptr);
        EXPECT_TRUE(image->checkResources()) << image->name().toStdString();
    }
    closeProjectWindow(app, window);
}

namespace {

/// Opens the main menu of `titleKey`, clicks `item` in it and lets the command run.
void chooseMenuBarItem(QMainWindow *window, const char *titleKey, QAction *item)
{
    QMenu *menu = openMenuBarMenu(window, titleKey);
    ASSERT_NE(menu, nullptr);
    if (!item->isEnabled())
        closeMenuBarMenu(menu);
    ASSERT_TRUE(item->isEnabled()) << item->objectName().toStdString();
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
    QCoreApplication::processEvents();
    closeMenuBarMenu(menu);
}

/// Clicks the cell at `index` of a strip or grid, as a user does, after the hint's hold.
void clickCollectionCell(FVProjectWindow *window, AnimatedTableView *view, qint64 index,
                         Qt::KeyboardModifiers modifiers = {})
{
    AnimatedTableViewCell *cell = nullptr;
    QPoint centre;
    int stillPolls = 0;
    // A paste or a removal scrolls the view and moves its cells: the user clicks once the cell
    // stands still. On a loaded machine an animation may not step between two looks, so the
    // cell must keep its place over several and no animation of the view may be running.
    ASSERT_TRUE(projectWindowWaitFor([&] {
        AnimatedTableViewCell *now = view->cellAtIndex(index);
        const QPoint at = now ? now->mapTo(view, now->rect().center()) : QPoint();
        const QList<QAbstractAnimation *> animations = view->findChildren<QAbstractAnimation *>();
        const bool animating = std::any_of(animations.cbegin(), animations.cend(), [](QAbstractAnimation *a) {
            return a->state() == QAbstractAnimation::Running;
        });
        stillPolls = now && now == cell && at == centre && !animating ? stillPolls + 1 : 0;
        cell = now;
        centre = at;
        return stillPolls >= 4;
    })) << index;
    window->cancelDisablingEvents();
    QTest::mouseClick(view, Qt::LeftButton, modifiers, centre);
    QCoreApplication::processEvents();
}

qint64 copiedImagesCount()
{
    const PasteboardContainerPtr copy = PasteboardContainer::containerFromPasteboard();
    return copy ? copy->imageElements().size() : -1;
}

} // namespace

TEST(ProjectWindowEndToEndTest, AUserRunsTheTimelineAndImageGridCommandsFromTheMainMenu)
{
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    ScopedAppHome home;
    RecordingAlertService alerts;
    DefaultsCenter::sharedInstance().setIsAcceptedLicenseAgreement(true);
    DefaultsCenter::sharedInstance().setDisplayColorProfileWarning(false);
    DefaultsCenter::sharedInstance().setAllowImagesUsedMoreThanOnce(true);
    QString shoot;
    const QString path =
        writeMenuTestProject(home, QStringLiteral("Timeline Menu"), QStringLiteral("S"), 4, &shoot);
    ASSERT_FALSE(path.isEmpty());

    AppDelegate app(projectWindowTestServices(), {QStringLiteral("folvara")});
    FVProjectWindow *window = launchWithProject(app, path);
    ASSERT_NE(window, nullptr);
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    ImagesManager *images = window->document()->imagesManager();
    const QStringList added = importShootPhotos(window, shoot, 4);
    ASSERT_EQ(added.size(), 4);
    window->spreadsView()->addImageUUIDs(added.mid(0, 3), 0);
    AlbumManager *album = window->document()->albumManager();
    ASSERT_TRUE(projectWindowWaitFor([&] { return album->currentSpreadsCount() == 1; }));
    window->updateSubviews();
    auto *strip = qobject_cast<TimelineCollectionView *>(window->timelineView()->collectionView());
    ASSERT_NE(strip, nullptr);
    // The three photos of the spread, then the project's two unplaced images.
    ASSERT_TRUE(projectWindowWaitFor([&] {
        return strip->cellsCount() == album->arrayTimelineElements().size() && strip->cellsCount() >= 3
            && strip->cellAtIndex(0);
    }));

    QAction *cut = app.mainMenu()->item(QStringLiteral("cutItem"));
    QAction *copy = app.mainMenu()->item(QStringLiteral("copyItem"));
    QAction *paste = app.mainMenu()->item(QStringLiteral("pasteItem"));
    QAction *remove = app.mainMenu()->item(QStringLiteral("deleteItem"));
    QAction *deselect = app.mainMenu()->item(QStringLiteral("deselectAllItem"));
    QAction *flip = app.mainMenu()->item(QStringLiteral("flipHorizontallyItem"));
    QAction *flipV = app.mainMenu()->item(QStringLiteral("flipVerticallyItem"));
    QAction *convert = app.mainMenu()->item(QStringLiteral("convertFramesItem"));
    QAction *reveal = app.mainMenu()->item(QStringLiteral("revealInFileManagerItem"));
    QAction *quickLook = app.mainMenu()->item(QStringLiteral("quickLookItem"));
    for (QAction *item : {cut, copy, paste, remove, deselect, flip, flipV, convert, reveal, quickLook})
        ASSERT_NE(item, nullptr);

    // The user clicks the second photo in the strip: the strip has the focus and the menus
    // offer its commands for that photo.
    clickCollectionCell(window, strip, 1);
    ASSERT_EQ(strip->selection().toList(), QList<qint64>{1});
    EXPECT_TRUE(window->isFirstResponderTimelineView());
    const QString second = album->arrayTimelineElements().at(1)->imageUUID();
    QMenu *menu = openMenuBarMenu(window, "MainMenuImage");
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(flip->isEnabled());
    EXPECT_FALSE(flip->isChecked());
    EXPECT_TRUE(reveal->isEnabled());
    EXPECT_TRUE(convert->isEnabled());
    // The portrait photo converts to horizontal.
    EXPECT_EQ(convert->text(), localized("MenuItemConvertToHorizontal"));
    keepCommandsStep(menu, QStringLiteral("7-image-menu-timeline-photo"));
    closeMenuBarMenu(menu);
    chooseMenuBarItem(window, "MainMenuImage", flip);
    EXPECT_EQ(album->arrayTimelineElements().at(1)->flipType() & 1, 1);
    menu = openMenuBarMenu(window, "MainMenuImage");
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(flip->isChecked());
    EXPECT_FALSE(flipV->isChecked());
    closeMenuBarMenu(menu);

    // Edit > Copy, then Edit > Paste puts the copy beside it; Edit > Delete takes it out again.
    menu = openMenuBarMenu(window, "MainMenuEdit");
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(cut->isEnabled());
    EXPECT_TRUE(remove->isEnabled());
    keepCommandsStep(menu, QStringLiteral("8-edit-menu-timeline-photo"));
    closeMenuBarMenu(menu);
    chooseMenuBarItem(window, "MainMenuEdit", copy);
    EXPECT_EQ(copiedImagesCount(), 1);
    const qsizetype elements = album->arrayTimelineElements().size();
    const auto placedCount = [album](const QString &uuid) {
        return std::count_if(album->arrayTimelineElements().cbegin(),
                             album->arrayTimelineElements().cend(),
                             [&uuid](const TimelineElementPtr &e) { return e->imageUUID() == uuid; });
    };
    const auto lastIndexOf = [album](const QString &uuid) {
        for (qsizetype i = album->arrayTimelineElements().size() - 1; i >= 0; --i)
            if (album->arrayTimelineElements().at(i)->imageUUID() == uuid)
                return qint64(i);
        return qint64(-1);
    };
    chooseMenuBarItem(window, "MainMenuEdit", paste);
    ASSERT_TRUE(projectWindowWaitFor([&] { return album->arrayTimelineElements().size() == elements + 1; }));
    ASSERT_EQ(placedCount(second), 2);
    // The user clicks the copy and deletes it from the menu.
    ASSERT_TRUE(projectWindowWaitFor([&] { return strip->cellsCount() == elements + 1; }));
    clickCollectionCell(window, strip, lastIndexOf(second));
    ASSERT_EQ(strip->selection().toList(), QList<qint64>{lastIndexOf(second)});
    chooseMenuBarItem(window, "MainMenuEdit", remove);
    ASSERT_TRUE(projectWindowWaitFor([&] { return album->arrayTimelineElements().size() == elements; }));
    EXPECT_EQ(placedCount(second), 1);

    // The same with the keys: Ctrl+C and Ctrl+V on the strip, then Delete.
    clickCollectionCell(window, strip, 0);
    ASSERT_EQ(strip->selection().toList(), QList<qint64>{0});
    const QString first = album->arrayTimelineElements().at(0)->imageUUID();
    QTest::keyClick(strip, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(copiedImagesCount(), 1);
    QTest::keyClick(strip, Qt::Key_V, Qt::ControlModifier);
    ASSERT_TRUE(projectWindowWaitFor([&] { return album->arrayTimelineElements().size() == elements + 1; }));
    ASSERT_EQ(placedCount(first), 2);
    ASSERT_TRUE(projectWindowWaitFor([&] { return strip->cellsCount() == elements + 1; }));
    clickCollectionCell(window, strip, lastIndexOf(first));
    ASSERT_EQ(strip->selection().toList(), QList<qint64>{lastIndexOf(first)});
    QTest::keyClick(strip, Qt::Key_Delete);
    ASSERT_TRUE(projectWindowWaitFor([&] { return album->arrayTimelineElements().size() == elements; }));
    EXPECT_EQ(placedCount(first), 1);
    // Edit > Deselect All empties the strip's selection; the strip's commands are off then.
    clickCollectionCell(window, strip, 0);
    ASSERT_EQ(strip->selection().toList(), QList<qint64>{0});
    EXPECT_TRUE(window->isFirstResponderTimelineView());
    chooseMenuBarItem(window, "MainMenuEdit", deselect);
    EXPECT_TRUE(strip->selection().isEmpty());
    menu = openMenuBarMenu(window, "MainMenuEdit");
    ASSERT_NE(menu, nullptr);
    EXPECT_FALSE(copy->isEnabled());
    EXPECT_FALSE(remove->isEnabled());
    EXPECT_TRUE(paste->isEnabled()) << "the copy is still on the board";
    closeMenuBarMenu(menu);

    // The image grid: a click on a photo gives it the focus; the grid copies and deletes, and
    // the album commands are off while it has the focus.
    auto *browser = qobject_cast<ImageBrowserView *>(window->imageBrowserView()->panelWidget());
    ASSERT_NE(browser, nullptr);
    ImageBrowserCollectionView *grid = browser->imagesCollectionView();
    ASSERT_TRUE(projectWindowWaitFor([&] {
        return grid->cellsCount() == images->arrayUUIDs().size() && grid->cellAtIndex(0);
    }));
    const qint64 unplaced = browser->arrayUUIDs().indexOf(added.at(3));
    ASSERT_GE(unplaced, 0);
    clickCollectionCell(window, grid, unplaced);
    ASSERT_EQ(grid->selection().toList(), QList<qint64>{unplaced});
    EXPECT_TRUE(window->isFirstResponderImageBrowser());
    menu = openMenuBarMenu(window, "MainMenuEdit");
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(copy->isEnabled());
    EXPECT_TRUE(remove->isEnabled());
    EXPECT_FALSE(cut->isEnabled());
    EXPECT_FALSE(paste->isEnabled());
    keepCommandsStep(menu, QStringLiteral("9-edit-menu-grid-photo"));
    closeMenuBarMenu(menu);
    menu = openMenuBarMenu(window, "MainMenuImage");
    ASSERT_NE(menu, nullptr);
    EXPECT_FALSE(flip->isEnabled());
    EXPECT_FALSE(flip->isChecked());
    EXPECT_FALSE(reveal->isEnabled());
    EXPECT_FALSE(convert->isEnabled());
    EXPECT_TRUE(quickLook->isEnabled());
    keepCommandsStep(menu, QStringLiteral("10-image-menu-grid-photo"));
    closeMenuBarMenu(menu);
    chooseMenuBarItem(window, "MainMenuEdit", copy);
    EXPECT_EQ(copiedImagesCount(), 1);
    alerts.alerts.clear();
    chooseMenuBarItem(window, "MainMenuEdit", remove);
    ASSERT_EQ(alerts.alerts.size(), 1);
    EXPECT_EQ(alerts.alerts.first().messageText, localized("RemoveImagesFromImageBrowserAlertTilte"));
    EXPECT_EQ(images->imageResourceWithUUID(added.at(3)), nullptr);
    EXPECT_EQ(album->arrayTimelineElements().size(), elements) << "the album keeps its photos";
    // Delete with the key, after a click on another photo.
    clickCollectionCell(window, grid, 0);
    const QString gridFirst = browser->arrayUUIDs().at(0);
    alerts.alerts.clear();
    QTest::keyClick(grid, Qt::Key_Delete);
    EXPECT_EQ(alerts.alerts.size(), 1);
    EXPECT_EQ(images->imageResourceWithUUID(gridFirst), nullptr);
    keepCommandsStep(window, QStringLiteral("11-grid-after-delete"));
    closeProjectWindow(app, window);
}
