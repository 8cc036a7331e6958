// The project window in the real program, as a user meets it: the start window opens a
// project, the window shows its panels under the program's menus, counts editing time, keeps
// its layout when it closes, repairs a broken one, and a second project opens beside the first.
// Every step is kept as a picture in test-output/project-window. Run on the offscreen platform
// by the test discovery and on a virtual X server, at normal and at twice the density, by its
// own test entries.
#include "AppTestSupport.h"

#include <RecordingAlertService.h>
#include <ServerInput.h>

#include "ScreenshotSupport.h"

#include <app/AlbumExporterWindowAdapter.h>
#include <app/MainMenu.h>
#include <app/UserActionHintLog.h>
#include <app/ProjectDocumentsController.h>
#include <app/ProjectWindowAdapter.h>

#include <album/AlbumManager.h>
#include <album/AlbumProductDefinition.h>
#include <album/AlbumSpecifications.h>
#include <album/SpreadElement.h>
#include <album/TimelineElement.h>
#include <clipboard/PasteboardContainer.h>
#include <librarydb/TemplatesManager.h>
#include <templates/TemplateLibrary.h>
#include <diagnostics/UserActionLogger.h>
#include <document/FVProjectDocument.h>
#include <platform/UndoManager.h>
#include <foundation/DefaultsCenter.h>
#include <foundation/LocalizedStrings.h>
#include <platform/KeyedArchive.h>
#include <platform/UserDefaults.h>
#include <images/ImageResource.h>
#include <images/ImagesManager.h>
#include <projectwindow/FVProjectWindow.h>
#include <projectwindow/MainProgressView.h>
#include <projectwindow/HintActionLog.h>
#include <projectwindow/PanelFrame.h>
#include <projectwindow/browser/ImageBrowserCollectionView.h>
#include <projectwindow/browser/ImageBrowserCollectionViewCell.h>
#include <projectwindow/inspector/SpreadGridView.h>
#include <projectwindow/browser/ImageBrowserView.h>
#include <projectwindow/browser/ImageBrowserViewInterface.h>
#include <projectwindow/inspector/RightPanelSuperviewInterface.h>
#include <export/AlbumExporterWindow.h>
#include <export/ExportPrintAlbumBoxView.h>
#include <platform/FVError.h>
#include <projectwindow/ScrollSyncHandler.h>
#include <projectwindow/spreads/GhostSpreadView.h>
#include <projectwindow/spreads/LayoutsView.h>
#include <projectwindow/spreads/SpreadBarView.h>
#include <projectwindow/spreads/SpreadDropRules.h>
#include <projectwindow/spreads/SpreadImageView.h>
#include <projectwindow/spreads/TemplateLayoutView.h>
#include <projectwindow/spreads/TemplatePickerView.h>
#include <ui/collection/DragPasteboard.h>
#include <ui/controls/IconButton.h>
#include <projectwindow/spreads/SpreadView.h>
#include <projectwindow/spreads/SpreadsCollectionView.h>
#include <projectwindow/spreads/SpreadsViewInterface.h>
#include <projectwindow/timeline/TimelineCollectionView.h>
#include <projectwindow/timeline/TimelineViewInterface.h>
#include <platform/IndexSet.h>
#include <ui/collection/SGDCustomCollectionView.h>
#include <ui/controls/HintPopupViewController.h>
#include <ui/controls/SpliterResizer.h>
#include <ui/collection/SGDCollectionItemObject.h>
#include <ui/collection/SGDCustomCollectionView.h>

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
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDropEvent>
#include <QMimeData>
#include <QProcess>
#include <QProcessEnvironment>
#include <QPointer>
#include <QPushButton>
#include <QPropertyAnimation>
#include <QTest>
#include <QThread>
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
void writeProject(const QString &path, int spreads, const QStringList &libraries = {},
                  const QVariantMap &specification = {})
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
    album->setSpecificationsOptions(specification.isEmpty() ? QVariantMap{
        {QStringLiteral("album_size"), QStringLiteral("{24, 12}")},
        {QStringLiteral("output_size"), QStringLiteral("{24.25, 12.25}")},
        {QStringLiteral("bleed_size"), QStringLiteral("{0.125, 0.125}")},
        {QStringLiteral("dpi"), qint64(300)},
        {QStringLiteral("unit_primary"), QStringLiteral("in")},
    } : specification);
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
    window->templatePicker().showTemplatePickerView();
    ASSERT_NE(window->templatePicker().slideAnimation(), nullptr);
    window->templatePicker().slideAnimation()->setCurrentTime(
        ProjectTemplatePicker::kSlideMilliseconds);
    ASSERT_TRUE(projectWindowWaitFor([&] { return window->isPickingTemplateMode(); }));
    EXPECT_EQ(stack->geometry().top(),
              stackBefore.top() + window->imageBrowserView()->panelWidget()->height());
    keepStep(window, QStringLiteral("1b-template-picker"));
    // Just below the picker, over the spreads list.
    const QPoint outside = window->mapFromGlobal(stack->mapToGlobal(QPoint(stack->width() / 2, 60)));
    QTest::mouseClick(handle, Qt::LeftButton, {}, outside);
    EXPECT_TRUE(projectWindowWaitFor([&] { return !window->isPickingTemplateMode(); }));
    window->templatePicker().slideAnimation()->setCurrentTime(
        ProjectTemplatePicker::kSlideMilliseconds);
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
    ASSERT_TRUE(projectWindowWaitFor([&] { return window->imageImport().openPanel() && window->imageImport().openPanel()->isVisible(); }));
    QFileDialog *panel = window->imageImport().openPanel();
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
            // Three small photos may be in before their progress window is on the screen: it
            // is looked at only if it is still up once the window system shows it.
            const QPointer<QWidget> progress(modal);
            const bool exposedWhileUp = QTest::qWaitFor(
                [&] {
                    return !progress || !progress->isVisible()
                           || (progress->windowHandle() && progress->windowHandle()->isExposed());
                },
                10000);
            if (exposedWhileUp && progress && progress->isVisible())
                keepCommandsStep(progress, QStringLiteral("2-import-progress"));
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

/// Opens the main menu of `titleKey`, clicks `item` in it and lets the command run; false, with
/// the menu closed again, when the menu does not open or the item is off.
bool clickMenuBarItem(QMainWindow *window, const char *titleKey, QAction *item)
{
    QMenu *menu = openMenuBarMenu(window, titleKey);
    EXPECT_NE(menu, nullptr) << titleKey << " did not open";
    if (!menu || !item->isEnabled()) {
        closeMenuBarMenu(menu);
        return false;
    }
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
    QCoreApplication::processEvents();
    closeMenuBarMenu(menu);
    return true;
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
    window->imageImport().importImagesToProjectWithPaths({shoot});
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
    window->hints().cancelDisablingEvents();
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
    window->hints().cancelDisablingEvents();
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
            window->hints().logSelectingSpreadsAndShowHintRelativeToView(
                window->spreadsView()->panelWidget());
            QCoreApplication::processEvents();
            QList<qint32> shown;
            for (const QPointer<HintPopupViewController> &hint :
                 window->hints().hintsPopupViewControllers())
                if (hint && hint->currentActionName())
                    shown.append(hint->hintPopupType());
            shownPerLaunch.append(shown);
            window->hints().cancelDisablingEvents();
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
    window->imageImport().importImagesToProjectWithPaths({shoot});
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

/// Pixels of a picture near the shoot's photo colour (JPEG and scaling move it a little).
qint64 shootColouredPixels(const QImage &picture)
{
    const QImage image = picture.convertToFormat(QImage::Format_RGB32);
    qint64 count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (std::abs(c.red() - 70) < 25 && std::abs(c.green() - 110) < 25
                && std::abs(c.blue() - 150) < 25)
                ++count;
        }
    }
    return count;
}

} // namespace

TEST(ProjectWindowEndToEndTest, TheInspectorsSpreadGridShowsTheSpreadsPhotosAfterAReopen)
{
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    ScopedAppHome home;
    RecordingAlertService alerts;
    DefaultsCenter::sharedInstance().setIsAcceptedLicenseAgreement(true);
    QString shoot;
    const QString path =
        writeMenuTestProject(home, QStringLiteral("Grid Test"), QStringLiteral("G"), 6, &shoot);
    ASSERT_FALSE(path.isEmpty());

    AppDelegate app(projectWindowTestServices(), {QStringLiteral("folvara")});
    FVProjectWindow *window = launchWithProject(app, path);
    ASSERT_NE(window, nullptr);
    const QStringList added = importShootPhotos(window, shoot, 6);
    ASSERT_EQ(added.size(), 6);
    window->spreadsView()->addImageUUIDs(added.mid(0, 3), 0);
    AlbumManager *album = window->document()->albumManager();
    ASSERT_TRUE(projectWindowWaitFor([&] { return album->currentSpreadsCount() == 1; }));
    window->spreadsView()->addImageUUIDs(added.mid(3, 3), 1);
    ASSERT_TRUE(projectWindowWaitFor([&] { return album->currentSpreadsCount() == 2; }));
    ASSERT_TRUE(window->document()->saveDocument());
    closeProjectWindow(app, window);

    window = reopenProject(app, path);
    ASSERT_NE(window, nullptr);
    window->activateWindow();
    auto *owner = window->findChild<SpreadGridView *>();
    ASSERT_NE(owner, nullptr);
    SGDCustomCollectionView *grid = owner->collectionView();
    // The user opens the summary's Spreads section.
    if (!owner->isViewExpanded()) {
        QAbstractButton *open = owner->expandViewButton();
        ASSERT_NE(open, nullptr);
        QTest::mouseClick(open, Qt::LeftButton, {}, open->rect().center());
    }
    // Each spread's cell shows its photos once they are read, with nothing else to prompt it.
    const auto filled = [&] {
        if (grid->content().size() != 2 || !grid->isVisible())
            return false;
        for (const SGDCollectionItemObjectPtr &item : grid->content())
            if (!item || shootColouredPixels(item->objImgData()) < 100)
                return false;
        return true;
    };
    EXPECT_TRUE(projectWindowWaitFor(filled)) << grid->content().size();
    // And on the screen: the drawn grid holds the photos' colour in each of its two cells.
    QCoreApplication::processEvents();
    const QImage drawn = grid->grab().toImage();
    for (qint64 i = 0; i < 2; ++i) {
        const QRect cell = grid->frameForItemAtIndex(i).toRect();
        ASSERT_FALSE(cell.isEmpty()) << "cell " << i;
        const qreal ratio = drawn.devicePixelRatio();
        const QRect pixels(QPoint(int(cell.left() * ratio), int(cell.top() * ratio)),
                           QSize(int(cell.width() * ratio), int(cell.height() * ratio)));
        EXPECT_GT(shootColouredPixels(drawn.copy(pixels)), 50) << "cell " << i;
    }
    keepStep(window, QStringLiteral("5-reopened-spread-grid"));
    closeProjectWindow(app, window);
}

namespace {

/// Opens the main menu of `titleKey`, clicks `item` in it and lets the command run.
void chooseMenuBarItem(QMainWindow *window, const char *titleKey, QAction *item)
{
    ASSERT_TRUE(clickMenuBarItem(window, titleKey, item)) << item->objectName().toStdString();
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
    window->hints().cancelDisablingEvents();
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

namespace {

/// "frames/<step>" (the picture's name gets its density as any other's).
void keepFrameStep(QWidget *window, const QString &step)
{
    QDir().mkpath(QStringLiteral(FOLVARA_TEST_OUTPUT) + QStringLiteral("/frames"));
    expectDrawn(window, QStringLiteral("frames/") + step);
}

/// Waits until the window manager has framed the window and the window stands still.
bool waitForFramedWindow(QWidget *window)
{
    QRect last;
    int still = 0;
    return projectWindowWaitFor([&] {
        const QRect frame = window->frameGeometry();
        const bool framed = window->windowHandle()
                         && !window->windowHandle()->frameMargins().isNull();
        still = framed && frame == last ? still + 1 : 0;
        last = frame;
        return still >= 4;
    });
}

std::string rectText(const QRect &rect)
{
    return QStringLiteral("%1,%2 %3x%4")
        .arg(rect.x())
        .arg(rect.y())
        .arg(rect.width())
        .arg(rect.height())
        .toStdString();
}

/// The product of the shipped catalogue whose album proportions come nearest the landscape
/// library's 2:1, as the wizard gives it to a project.
QVariantMap landscapeCatalogueProduct()
{
    QVariantMap best;
    double bestDistance = 1e9;
    for (const AlbumSpecifications::CompanyEntry &company :
         AlbumSpecifications::sharedObject().companies()) {
        for (const AlbumSpecifications::AlbumTypeEntry &type : company.albumTypes) {
            const QSizeF size = AlbumSpecification(type.albumDetailSpecification).albumSize();
            if (size.height() <= 0)
                continue;
            const double distance = std::abs(size.width() / size.height() - 2.0);
            if (distance < bestDistance) {
                bestDistance = distance;
                best = type.albumDetailSpecification;
            }
        }
    }
    return best;
}

/// The program launched, with a project of the catalogue's landscape product and the shipped
/// landscape library, `count` photos of a shoot imported into it (every third upright).
struct SpreadsClipboardProgram
{
    explicit SpreadsClipboardProgram(int count)
        : app(projectWindowTestServices(), {QStringLiteral("folvara")})
    {
        QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
        DefaultsCenter::sharedInstance().setIsAcceptedLicenseAgreement(true);
        DefaultsCenter::sharedInstance().setDisplayColorProfileWarning(false);
        DefaultsCenter::sharedInstance().setAllowImagesUsedMoreThanOnce(true);
        app.applicationWillFinishLaunching();
        app.applicationDidFinishLaunching();
        app.stopProjectsInUseTimer();
        product = landscapeCatalogueProduct();
        const QString albums = home.filePath(QStringLiteral("Albums"));
        QDir().mkpath(albums);
        path = QDir(albums).filePath(QStringLiteral("Spreads Clipboard.fvproj"));
        writeProject(path, 0, {QStringLiteral("Landscape")}, product);
        const QString shoot = home.filePath(QStringLiteral("Photos/Spreads"));
        for (int i = 0; i < count; ++i)
            writeShootJpeg(shoot + QStringLiteral("/SC_%1.jpg").arg(i),
                           i % 3 == 1 ? QSize(80, 120) : QSize(120, 80));
        window = reopenProject(app, path);
        if (!window)
            return;
        window->activateWindow();
        if (!QTest::qWaitForWindowActive(window))
            return;
        photos = importShootPhotos(window, shoot, count);
        // The import's progress window had the keys; the project window takes them back.
        window->activateWindow();
        if (!QTest::qWaitForWindowActive(window))
            photos.clear();
    }

    ScopedAppHome home;
    RecordingAlertService alerts;
    AppDelegate app;
    QVariantMap product;
    QString path;
    FVProjectWindow *window = nullptr;
    QStringList photos;
};

SpreadsCollectionView *spreadsListOf(FVProjectWindow *window)
{
    return qobject_cast<SpreadsCollectionView *>(window->spreadsView()->collectionView());
}

/// The images of every spread, in album order.
QList<QStringList> spreadImagesOf(AlbumManager *album)
{
    QList<QStringList> spreads;
    for (const SpreadElementPtr &spread : album->spreadsForCurrentPublishingDestination())
        spreads.append(spread->uuids());
    return spreads;
}

/// Places the photos as spreads of the given sizes, each spread dropped after the last.
bool placeSpreads(FVProjectWindow *window, const QStringList &photos, const QList<int> &sizes)
{
    AlbumManager *album = window->document()->albumManager();
    qsizetype next = 0;
    for (int size : sizes) {
        const qint64 spreads = album->currentSpreadsCount();
        window->spreadsView()->addImageUUIDs(photos.mid(next, size), spreads);
        next += size;
        if (!projectWindowWaitFor([&] { return album->currentSpreadsCount() == spreads + 1; }))
            return false;
    }
    window->updateSubviews();
    SpreadsCollectionView *list = spreadsListOf(window);
    return projectWindowWaitFor([&] {
        for (qint64 i = 0; i < album->currentSpreadsCount(); ++i) {
            auto *cell = qobject_cast<SpreadView *>(list->cellAtIndex(i));
            if (!cell || cell->arrayImageViews().size() != sizes.value(i))
                return false;
        }
        return true;
    });
}

/// The user clicks a photo of a spread: the list takes the keyboard focus.
void clickSpreadPhoto(FVProjectWindow *window, qint64 spread, qint64 frame,
                      Qt::MouseButton button = Qt::LeftButton)
{
    SpreadsCollectionView *list = spreadsListOf(window);
    window->scrollSpreadsViewToSpreadIndex(spread, false);
    QCoreApplication::processEvents();
    auto *cell = qobject_cast<SpreadView *>(list->cellAtIndex(spread));
    ASSERT_NE(cell, nullptr);
    SpreadImageView *photo = cell->arrayImageViews().at(frame);
    const QPoint onPhoto = photo->mapTo(list, photo->rect().center());
    QWidget *target = list->childAt(onPhoto) ? list->childAt(onPhoto) : list;
    window->hints().cancelDisablingEvents();
    QTest::mouseClick(target, button, {}, target->mapFrom(list, onPhoto));
    QCoreApplication::processEvents();
}

/// Right-clicks a photo of a spread and chooses the context-menu item of `key`; the enabled
/// state of every item of the menu by key (empty when no menu opened).
QMap<QString, bool> chooseFromSpreadMenu(FVProjectWindow *window, qint64 spread, qint64 frame,
                                         const QString &key)
{
    QMap<QString, bool> seen;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu || !seen.isEmpty())
            return;
        QAction *chosen = nullptr;
        for (QAction *action : menu->actions()) {
            if (action->isSeparator())
                continue;
            seen.insert(action->data().toString(), action->isEnabled());
            if (action->data().toString() == key && action->isEnabled())
                chosen = action;
        }
        keepCommandsStep(menu, QStringLiteral("spreads-menu-") + key);
        if (!chosen) {
            menu->close();
            return;
        }
        menu->setActiveAction(chosen);
        QTest::keyClick(menu, Qt::Key_Return);
    });
    watch.start(30);
    clickSpreadPhoto(window, spread, frame, Qt::RightButton);
    projectWindowWaitFor([] { return !QApplication::activePopupWidget(); });
    watch.stop();
    return seen;
}

/// Whether the image browser shows each photo as used in the album.
QList<bool> browserShowsUsed(FVProjectWindow *window, const QStringList &photos)
{
    auto *browser = qobject_cast<ImageBrowserView *>(window->imageBrowserView()->panelWidget());
    QList<bool> used;
    if (!browser)
        return used;
    ImageBrowserCollectionView *grid = browser->imagesCollectionView();
    for (const QString &uuid : photos) {
        bool grayed = false;
        for (AnimatedTableViewCell *cell : grid->visibleCells()) {
            auto *photo = qobject_cast<ImageBrowserCollectionViewCell *>(cell);
            if (photo && photo->uuid() == uuid)
                grayed = photo->grayed();
        }
        used.append(grayed);
    }
    return used;
}

/// The images of the whole timeline, in order.
QStringList timelineImagesOf(AlbumManager *album)
{
    QStringList uuids;
    for (const TimelineElementPtr &element : album->arrayTimelineElements())
        uuids.append(element->imageUUID());
    return uuids;
}

/// A key as the user types it into the window's focused panel.
void pressKey(FVProjectWindow *window, Qt::Key key, Qt::KeyboardModifiers modifiers = {})
{
    QWidget *focus = window->focusWidget() ? window->focusWidget() : window;
    QTest::keyClick(focus, key, modifiers);
    QCoreApplication::processEvents();
}

/// Edit > Undo, as the user chooses it once the last action's step has closed; false, with the
/// reason, when it cannot be chosen.
bool undoFromTheMenu(AppDelegate &app, FVProjectWindow *window)
{
    // Undo steps close on the thread their manager lives on: it must be the program's.
    if (window->document()->undoManager()->thread() != QThread::currentThread()) {
        ADD_FAILURE() << "the document's undo manager was made on another thread";
        return false;
    }
    QAction *undo = app.mainMenu()->item(QStringLiteral("undoItem"));
    if (!undo || !projectWindowWaitFor([&] {
            app.mainMenu()->updateStates();
            return undo->isEnabled();
        })) {
        ADD_FAILURE() << "Edit > Undo stays off";
        return false;
    }
    window->hints().cancelDisablingEvents();
    chooseMenuBarItem(window, "MainMenuEdit", undo);
    QCoreApplication::processEvents();
    return true;
}

} // namespace

// Run by its own test entries on a virtual X server with a window manager, which frames the
// windows; elsewhere a window has no frame to keep on the screen.
TEST(ProjectWindowFrameTest, FramedWindowsStayOnTheScreenAndReopenAtTheUsersSize)
{
    if (qEnvironmentVariableIsEmpty("FOLVARA_TEST_WINDOW_MANAGER"))
        GTEST_SKIP() << "needs a window manager";
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    ScopedAppHome home;
    RecordingAlertService alerts;
    DefaultsCenter::sharedInstance().setIsAcceptedLicenseAgreement(true);
    const QString albums = home.filePath(QStringLiteral("Albums"));
    ASSERT_TRUE(QDir().mkpath(albums));
    QStringList paths;
    for (const char *name : {"First Album", "Second Album", "Third Album"}) {
        paths.append(QDir(albums).filePath(QString::fromLatin1(name) + QStringLiteral(".fvproj")));
        writeProject(paths.last(), 2, {QStringLiteral("Landscape")});
    }

    AppDelegate app(projectWindowTestServices(), {QStringLiteral("folvara")});
    FVProjectWindow *first = launchWithProject(app, paths.at(0));
    ASSERT_NE(first, nullptr);
    ASSERT_TRUE(waitForFramedWindow(first));
    const QRect available = first->screen()->availableGeometry();
    // The whole window, title bar and borders included, is on the screen and fills it.
    EXPECT_TRUE(available.contains(first->frameGeometry()))
        << rectText(first->frameGeometry()) << " on " << rectText(available);
    EXPECT_EQ(first->frameGeometry().bottom(), available.bottom());
    EXPECT_EQ(first->frameGeometry().right(), available.right());
    keepFrameStep(first, QStringLiteral("1-first-window"));

    // More windows come down and to the right of it, each whole on the screen.
    QList<QRect> frames{first->frameGeometry()};
    for (const QString &path : paths.mid(1)) {
        app.startupWindowDidSelectToOpenRecentDocumentFromURL(QUrl::fromLocalFile(path));
        ASSERT_TRUE(projectWindowWaitFor([&] { return projectWindowOf(app, path) != nullptr; }));
        FVProjectWindow *window = projectWindowOf(app, path);
        ASSERT_TRUE(projectWindowWaitFor([window] { return window->isVisible(); }));
        ASSERT_TRUE(waitForFramedWindow(window));
        const QRect frame = window->frameGeometry();
        EXPECT_TRUE(available.contains(frame)) << rectText(frame) << " on " << rectText(available);
        EXPECT_GT(frame.x(), frames.last().x());
        EXPECT_GT(frame.y(), frames.last().y());
        frames.append(frame);
    }
    keepFrameStep(projectWindowOf(app, paths.at(2)), QStringLiteral("2-third-window"));
    for (const QString &path : paths.mid(1)) {
        projectWindowOf(app, path)->close();
        QCoreApplication::processEvents();
    }
    ASSERT_TRUE(projectWindowWaitFor(
        [&] { return app.documentController()->documents().size() == 1; }));

    // The user makes the window smaller and moves it; it opens so the next time.
    first->resize(900, 560);
    first->move(available.topLeft() + QPoint(60, 40));
    QRect userFrame;
    int still = 0;
    ASSERT_TRUE(projectWindowWaitFor([&] {
        const QRect frame = first->frameGeometry();
        still = first->size() == QSize(900, 560) && frame == userFrame ? still + 1 : 0;
        userFrame = frame;
        return still >= 4;
    }));
    closeProjectWindow(app, first);
    FVProjectWindow *again = reopenProject(app, paths.at(0));
    ASSERT_NE(again, nullptr);
    ASSERT_TRUE(waitForFramedWindow(again));
    EXPECT_EQ(again->size(), QSize(900, 560));
    EXPECT_EQ(again->frameGeometry(), userFrame)
        << rectText(again->frameGeometry()) << " instead of " << rectText(userFrame);
    keepFrameStep(again, QStringLiteral("3-reopened-at-users-size"));

    // A stored frame larger than the screen (another monitor's) is cut to the screen.
    closeProjectWindow(app, again);
    DefaultsCenter::sharedInstance().userDefaults().setValue(
        QString::fromLatin1(ProjectStoredLayout::kProjectWindowFrameKey),
        GeometryText::fromRect(QRectF(available.x() + 300, available.y() + 200,
                                      available.width() * 2, available.height() * 2)));
    again = reopenProject(app, paths.at(0));
    ASSERT_NE(again, nullptr);
    ASSERT_TRUE(waitForFramedWindow(again));
    EXPECT_TRUE(available.contains(again->frameGeometry()))
        << rectText(again->frameGeometry()) << " on " << rectText(available);
    closeProjectWindow(app, again);
    EXPECT_TRUE(alerts.alerts.isEmpty());
}

TEST(ProjectWindowEndToEndTest, AUserSavesTheProjectUnderAnotherNameFromTheFileMenu)
{
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    ScopedAppHome home;
    RecordingAlertService alerts;
    DefaultsCenter::sharedInstance().setIsAcceptedLicenseAgreement(true);
    const QString albums = home.filePath(QStringLiteral("Albums"));
    ASSERT_TRUE(QDir().mkpath(albums));
    const QString original = QDir(albums).filePath(QStringLiteral("Garden Party.fvproj"));
    const QString copyPath = QDir(albums).filePath(QStringLiteral("Garden Party Proof.fvproj"));
    writeProject(original, 3, {QStringLiteral("Landscape")});
    const QByteArray originalBytes = [&original] {
        QFile file(original);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    ASSERT_FALSE(originalBytes.isEmpty());

    AppDelegate app(projectWindowTestServices(), {QStringLiteral("folvara")});
    FVProjectWindow *window = launchWithProject(app, original);
    ASSERT_NE(window, nullptr);
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    AlbumManager *album = window->document()->albumManager();
    ASSERT_EQ(album->currentSpreadsCount(), 3);
    const QString originalUUID = window->document()->projectUUID();

    // An edit, then File > Save As... with a new name typed into the panel.
    album->removeSpreadFromCurrentSpreadsAtIndex(2);
    window->document()->updateChangeCount(Document::ChangeDone);
    ASSERT_EQ(album->currentSpreadsCount(), 2);
    ASSERT_TRUE(window->document()->isDocumentEdited());
    QAction *saveAs = app.mainMenu()->item(QStringLiteral("saveAsItem"));
    ASSERT_NE(saveAs, nullptr);
    EXPECT_EQ(saveAs->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    bool panelSeen = false;
    QTimer panelWatch;
    QObject::connect(&panelWatch, &QTimer::timeout, [&] {
        auto *panel = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        if (!panel || panelSeen)
            return;
        panelSeen = true;
        EXPECT_EQ(panel->objectName(), QStringLiteral("saveProjectAsPanel"));
        EXPECT_EQ(panel->directory().absolutePath(), QFileInfo(original).absolutePath());
        keepStep(panel, QStringLiteral("save-as-panel"));
        auto *name = panel->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(name, nullptr);
        EXPECT_EQ(name->text(), QFileInfo(original).fileName());
        name->selectAll();
        // Typed without the extension: the panel adds it.
        QTest::keyClicks(name, QStringLiteral("Garden Party Proof"));
        QTest::keyClick(name, Qt::Key_Return);
    });
    panelWatch.start(50);
    chooseMenuBarItem(window, "MainMenuFile", saveAs);
    panelWatch.stop();
    ASSERT_TRUE(panelSeen);

    // The window is the new file's, saved; the old file is as it was.
    ASSERT_TRUE(projectWindowWaitFor([&] { return QFileInfo::exists(copyPath); }));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Garden Party Proof"));
    EXPECT_EQ(QFileInfo(window->document()->fileURL().toLocalFile()).absoluteFilePath(),
              QFileInfo(copyPath).absoluteFilePath());
    EXPECT_FALSE(window->document()->isDocumentEdited());
    EXPECT_NE(window->document()->projectUUID(), originalUUID);
    QFile after(original);
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_EQ(after.readAll(), originalBytes);
    EXPECT_EQ(app.documentController()->recentDocumentURLs().value(0).toLocalFile(),
              QFileInfo(copyPath).absoluteFilePath());
    keepStep(window, QStringLiteral("save-as-saved"));
    closeProjectWindow(app, window);

    // Both reopen: the copy with the edit, the original without.
    window = reopenProject(app, copyPath);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->document()->albumManager()->currentSpreadsCount(), 2);
    closeProjectWindow(app, window);
    window = reopenProject(app, original);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->document()->albumManager()->currentSpreadsCount(), 3);
    closeProjectWindow(app, window);
    EXPECT_TRUE(alerts.alerts.isEmpty());
}

TEST(ProjectWindowEndToEndTest, SelectAllSelectsInTheFocusedPanel)
{
    SpreadsClipboardProgram program(6);
    FVProjectWindow *window = program.window;
    ASSERT_NE(window, nullptr);
    ASSERT_FALSE(program.product.isEmpty());
    ASSERT_EQ(program.photos.size(), 6);
    ASSERT_TRUE(placeSpreads(window, program.photos, {3, 2}));
    AlbumManager *album = window->document()->albumManager();
    SpreadsCollectionView *list = spreadsListOf(window);
    auto *strip = qobject_cast<TimelineCollectionView *>(window->timelineView()->collectionView());
    auto *browser = qobject_cast<ImageBrowserView *>(window->imageBrowserView()->panelWidget());
    ASSERT_NE(strip, nullptr);
    ASSERT_NE(browser, nullptr);
    ImageBrowserCollectionView *grid = browser->imagesCollectionView();
    const qint64 imageCount = window->document()->imagesManager()->arrayUUIDs().size();
    ASSERT_TRUE(projectWindowWaitFor([&] { return grid->cellsCount() == imageCount; }));

    // In the image browser Ctrl+A selects every photo and leaves the spreads alone.
    clickCollectionCell(window, grid, 0);
    ASSERT_TRUE(window->isFirstResponderImageBrowser());
    pressKey(window, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(grid->selection().count(), imageCount);
    EXPECT_TRUE(list->selection().isEmpty());
    keepCommandsStep(window, QStringLiteral("spreads-1-select-all-photos"));

    // In the timeline every placed photo.
    clickCollectionCell(window, strip, 0);
    ASSERT_TRUE(window->isFirstResponderTimelineView());
    pressKey(window, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(strip->selection().count(), strip->cellsCount());
    EXPECT_TRUE(list->selection().isEmpty());

    // Edit > Select All Spreads from there: the spreads list takes the focus, the timeline lets
    // go, and Ctrl+C copies the spreads.
    chooseMenuBarItem(window, "MainMenuEdit",
                      program.app.mainMenu()->item(QStringLiteral("selectAllSpreadsItem")));
    EXPECT_EQ(list->selection().count(), album->currentSpreadsCount());
    EXPECT_TRUE(strip->selection().isEmpty());
    EXPECT_TRUE(window->isFirstResponderSpreadView());
    // The first spread selection shows its hint, which holds the window's clicks a moment.
    window->hints().cancelDisablingEvents();
    QMenu *menu = openMenuBarMenu(window, "MainMenuEdit");
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(program.app.mainMenu()->item(QStringLiteral("copyItem"))->isEnabled());
    closeMenuBarMenu(menu);
    pressKey(window, Qt::Key_C, Qt::ControlModifier);
    const PasteboardContainerPtr copied = PasteboardContainer::containerFromPasteboard();
    ASSERT_TRUE(copied);
    EXPECT_EQ(copied->spreadElements().size(), 2);
    EXPECT_EQ(copied->imageElements().size(), 5);

    // In the spreads list, after a click on a photo, Ctrl+A selects every spread.
    window->spreadsView()->deselectAllSpreads();
    clickSpreadPhoto(window, 1, 0);
    ASSERT_TRUE(window->isFirstResponderSpreadView());
    pressKey(window, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(list->selection().count(), album->currentSpreadsCount());
    EXPECT_EQ(grid->selection().count(), imageCount) << "the browser keeps its own selection";
    keepCommandsStep(window, QStringLiteral("spreads-2-select-all-spreads"));
    closeProjectWindow(program.app, window);
}

TEST(ProjectWindowEndToEndTest, AUserCopiesCutsPastesAndDeletesSpreads)
{
    SpreadsClipboardProgram program(9);
    FVProjectWindow *window = program.window;
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(program.photos.size(), 9);
    const QStringList &photos = program.photos;
    ASSERT_TRUE(placeSpreads(window, photos, {3, 2, 2}));
    AlbumManager *album = window->document()->albumManager();
    SpreadsCollectionView *list = spreadsListOf(window);
    AppDelegate &app = program.app;
    const QList<QStringList> start = spreadImagesOf(album);
    ASSERT_EQ(start.size(), 3);

    // The context menu of a selected spread offers its commands; Copy copies the spread.
    clickSpreadPhoto(window, 1, 0);
    window->spreadsView()->selectSpreadAtIndex(1);
    QMap<QString, bool> items =
        chooseFromSpreadMenu(window, 1, 0, QStringLiteral("MenuItemCopy"));
    for (const char *key : {"MenuItemCut", "MenuItemCopy", "MenuItemDelete"})
        EXPECT_TRUE(items.value(QLatin1String(key))) << key;
    PasteboardContainerPtr copied = PasteboardContainer::containerFromPasteboard();
    ASSERT_TRUE(copied);
    EXPECT_TRUE(copied->containsSpreads());
    ASSERT_EQ(copied->spreadElements().size(), 1);
    EXPECT_EQ(copied->imageElements().size(), 2);

    // Paste from the menu of spread 2: the copy lands before it, as a spread of its own.
    window->spreadsView()->selectSpreadAtIndex(2);
    list->deselectCellsAtIndexes(IndexSet::withRange(1, 1));
    ASSERT_EQ(list->selection().toList(), QList<qint64>{2});
    items = chooseFromSpreadMenu(window, 2, 0, QStringLiteral("MenuItemPaste"));
    EXPECT_TRUE(items.value(QStringLiteral("MenuItemPaste")));
    ASSERT_TRUE(projectWindowWaitFor([&] { return album->currentSpreadsCount() == 4; }));
    EXPECT_EQ(spreadImagesOf(album),
              (QList<QStringList>{start.at(0), start.at(1), start.at(1), start.at(2)}));
    keepCommandsStep(window, QStringLiteral("spreads-3-pasted-from-menu"));
    ASSERT_TRUE(undoFromTheMenu(app, window));
    ASSERT_EQ(spreadImagesOf(album), start) << "one undo step takes the paste back";

    // Edit > Cut on spread 0: its photos leave the album and the browser shows them unused.
    clickSpreadPhoto(window, 0, 0);
    window->spreadsView()->selectSpreadAtIndex(0);
    window->hints().cancelDisablingEvents();
    chooseMenuBarItem(window, "MainMenuEdit", app.mainMenu()->item(QStringLiteral("cutItem")));
    ASSERT_TRUE(projectWindowWaitFor([&] { return album->currentSpreadsCount() == 2; }));
    EXPECT_EQ(spreadImagesOf(album), (QList<QStringList>{start.at(1), start.at(2)}));
    EXPECT_EQ(timelineImagesOf(album).mid(0, 4), start.at(1) + start.at(2));
    EXPECT_TRUE(projectWindowWaitFor([&] {
        return browserShowsUsed(window, start.at(0)) == QList<bool>{false, false, false};
    }));
    copied = PasteboardContainer::containerFromPasteboard();
    ASSERT_TRUE(copied);
    EXPECT_EQ(copied->imageElements().size(), 3);
    keepCommandsStep(window, QStringLiteral("spreads-4-cut-from-edit-menu"));

    // Ctrl+V on the last spread puts the cut spread before it, and its photos are used again.
    clickSpreadPhoto(window, 1, 0);
    window->spreadsView()->selectSpreadAtIndex(1);
    pressKey(window, Qt::Key_V, Qt::ControlModifier);
    ASSERT_TRUE(projectWindowWaitFor([&] { return album->currentSpreadsCount() == 3; }));
    EXPECT_EQ(spreadImagesOf(album), (QList<QStringList>{start.at(1), start.at(0), start.at(2)}));
    EXPECT_TRUE(projectWindowWaitFor([&] {
        return browserShowsUsed(window, start.at(0)) == QList<bool>{true, true, true};
    }));
    keepCommandsStep(window, QStringLiteral("spreads-5-pasted-with-the-key"));
    // Undo takes the paste back, a second Undo the cut.
    ASSERT_TRUE(undoFromTheMenu(app, window));
    ASSERT_EQ(spreadImagesOf(album), (QList<QStringList>{start.at(1), start.at(2)}));
    ASSERT_TRUE(undoFromTheMenu(app, window));
    ASSERT_EQ(spreadImagesOf(album), start);
    EXPECT_TRUE(projectWindowWaitFor([&] {
        return browserShowsUsed(window, start.at(0)) == QList<bool>{true, true, true};
    }));

    // Delete takes spread 0 out.
    clickSpreadPhoto(window, 0, 0);
    window->spreadsView()->selectSpreadAtIndex(0);
    pressKey(window, Qt::Key_Delete);
    ASSERT_TRUE(projectWindowWaitFor([&] { return album->currentSpreadsCount() == 2; }));
    EXPECT_EQ(PasteboardContainer::containerFromPasteboard()->imageElements().size(), 3)
        << "Delete copies nothing";
    ASSERT_TRUE(undoFromTheMenu(app, window));
    ASSERT_EQ(spreadImagesOf(album), start);

    // Ctrl+X and Ctrl+C: the cut spread 2 goes, and copying spread 0 replaces the board.
    clickSpreadPhoto(window, 2, 0);
    window->spreadsView()->selectSpreadAtIndex(2);
    pressKey(window, Qt::Key_X, Qt::ControlModifier);
    ASSERT_TRUE(projectWindowWaitFor([&] { return album->currentSpreadsCount() == 2; }));
    EXPECT_EQ(PasteboardContainer::containerFromPasteboard()->imageElements().size(), 2);
    ASSERT_TRUE(undoFromTheMenu(app, window));
    ASSERT_EQ(spreadImagesOf(album), start);
    closeProjectWindow(app, window);
}

TEST(ProjectWindowEndToEndTest, TheInspectorsSpreadGridCutsCopiesPastesAndDeletes)
{
    SpreadsClipboardProgram program(9);
    FVProjectWindow *window = program.window;
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(program.photos.size(), 9);
    ASSERT_TRUE(placeSpreads(window, program.photos, {3, 2, 2, 2}));
    AlbumManager *album = window->document()->albumManager();
    AppDelegate &app = program.app;
    const QList<QStringList> start = spreadImagesOf(album);
    ASSERT_EQ(start.size(), 4);

    // The project summary shows the grid of the spreads.
    window->spreadsView()->deselectAllImagesAndShouldDeselectTimelineElement(true, true);
    window->spreadsView()->deselectAllSpreads();
    window->updateContextView();
    auto *summary = window->findChild<SpreadGridView *>();
    ASSERT_NE(summary, nullptr);
    SGDCustomCollectionView *grid = summary->collectionView();
    if (!window->isContextViewVisible())
        window->showHideContextView();
    if (!summary->isViewExpanded())
        summary->setViewExpanded(true);
    ASSERT_TRUE(projectWindowWaitFor([&] { return grid->isVisible() && grid->itemCount() == 4; }))
        << grid->isVisible() << " " << grid->itemCount() << " inspector "
        << window->isContextViewVisible() << " summary " << summary->isVisible() << " expanded "
        << summary->isViewExpanded();
    const auto clickItem = [&](qint64 index, Qt::MouseButton button = Qt::LeftButton) {
        ASSERT_TRUE(projectWindowWaitFor([&] { return grid->itemCount() > index; }));
        window->hints().cancelDisablingEvents();
        const QPoint centre = grid->frameForItemAtIndex(index).center().toPoint();
        QTest::mouseClick(grid, button, {}, centre);
        QCoreApplication::processEvents();
    };

    // Copy from the grid's context menu, paste with Ctrl+V onto item 3: the copy lands before it.
    clickItem(1);
    ASSERT_EQ(grid->selectionIndexes().toList(), QList<qint64>{1});
    bool chose = false;
    QTimer watch;
    QString wanted = QStringLiteral("MenuItemCopy");
    QObject::connect(&watch, &QTimer::timeout, [&] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu)
            return;
        for (QAction *action : menu->actions()) {
            if (action->data().toString() == wanted && action->isEnabled()) {
                chose = true;
                keepCommandsStep(menu, QStringLiteral("grid-menu-") + wanted);
                menu->setActiveAction(action);
                QTest::keyClick(menu, Qt::Key_Return);
                return;
            }
        }
        menu->close();
    });
    watch.start(30);
    clickItem(1, Qt::RightButton);
    projectWindowWaitFor([] { return !QApplication::activePopupWidget(); });
    EXPECT_TRUE(chose);
    PasteboardContainerPtr copied = PasteboardContainer::containerFromPasteboard();
    ASSERT_TRUE(copied);
    ASSERT_EQ(copied->spreadElements().size(), 1) << "the grid's copy reaches the clipboard";
    EXPECT_EQ(copied->imageElements().size(), 2);
    EXPECT_EQ(album->currentSpreadsCount(), 4);

    clickItem(3);
    QTest::keyClick(grid, Qt::Key_V, Qt::ControlModifier);
    ASSERT_TRUE(projectWindowWaitFor([&] { return album->currentSpreadsCount() == 5; }));
    EXPECT_EQ(spreadImagesOf(album), (QList<QStringList>{start.at(0), start.at(1), start.at(2),
                                                         start.at(1), start.at(3)}));
    ASSERT_TRUE(projectWindowWaitFor([&] { return grid->itemCount() == 5; }));
    EXPECT_EQ(grid->selectionIndexes().toList(), QList<qint64>{3}) << "the pasted spread";
    EXPECT_EQ(spreadsListOf(window)->cellsCount(), 5);
    keepCommandsStep(window, QStringLiteral("spreads-6-grid-paste"));
    ASSERT_TRUE(undoFromTheMenu(app, window));
    ASSERT_EQ(spreadImagesOf(album), start);
    ASSERT_TRUE(projectWindowWaitFor([&] { return grid->itemCount() == 4; }));

    // Delete and cut from the grid: the spreads go with their photos, each one undo step.
    clickItem(0);
    QTest::keyClick(grid, Qt::Key_Delete);
    ASSERT_TRUE(projectWindowWaitFor([&] { return album->currentSpreadsCount() == 3; }));
    EXPECT_EQ(spreadImagesOf(album), start.mid(1));
    ASSERT_TRUE(projectWindowWaitFor([&] { return grid->itemCount() == 3; }));
    EXPECT_TRUE(projectWindowWaitFor([&] {
        return browserShowsUsed(window, start.at(0)) == QList<bool>{false, false, false};
    }));
    keepCommandsStep(window, QStringLiteral("spreads-7-grid-delete"));
    ASSERT_TRUE(undoFromTheMenu(app, window));
    ASSERT_EQ(spreadImagesOf(album), start);

    clickItem(2);
    QTest::keyClick(grid, Qt::Key_X, Qt::ControlModifier);
    ASSERT_TRUE(projectWindowWaitFor([&] { return album->currentSpreadsCount() == 3; }));
    EXPECT_EQ(spreadImagesOf(album), (QList<QStringList>{start.at(0), start.at(1), start.at(3)}));
    EXPECT_EQ(timelineImagesOf(album).mid(0, 7), start.at(0) + start.at(1) + start.at(3));
    copied = PasteboardContainer::containerFromPasteboard();
    ASSERT_TRUE(copied);
    EXPECT_EQ(copied->imageElements().size(), 2);
    ASSERT_TRUE(undoFromTheMenu(app, window));
    ASSERT_EQ(spreadImagesOf(album), start);
    closeProjectWindow(app, window);
}

namespace {

/// "editing/<step>" (the picture's name gets its density as any other's).
void keepEditingStep(QWidget *window, const QString &step)
{
    QDir().mkpath(QStringLiteral(FOLVARA_TEST_OUTPUT) + QStringLiteral("/editing"));
    expectDrawn(window, QStringLiteral("editing/") + step);
}

/// What the user sees of the project: its photos, and each spread's photos and layout.
QStringList projectState(const FVProjectDocument &document)
{
    QStringList state{QStringLiteral("photos ")
                      + document.imagesManager()->arrayUUIDs().join(QLatin1Char(','))};
    for (const SpreadElementPtr &spread :
         document.albumManager()->spreadsForCurrentPublishingDestination()) {
        state.append(spread->uuids().join(QLatin1Char(',')) + QStringLiteral(" | ")
                     + (spread->layout() ? spread->layout()->uniqueKey() : QString()));
    }
    return state;
}

/// Chooses `item` from the menu bar's menu titled by `titleKey` with a click, as a user does;
/// false when the item is off.
bool chooseFromMenuBar(FVProjectWindow *window, const char *titleKey, QAction *item)
{
    // A hint shown by the last action holds the window's clicks for a moment: the user waits.
    window->hints().cancelDisablingEvents();
    return clickMenuBarItem(window, titleKey, item);
}

} // namespace

TEST(ProjectWindowEndToEndTest, EveryEditIsOneUndoStepThatIsSavedAndAskedAboutBeforeClosing)
{
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    ScopedAppHome home;
    RecordingAlertService alerts;
    DefaultsCenter::sharedInstance().setIsAcceptedLicenseAgreement(true);
    QString shoot;
    const QString path =
        writeMenuTestProject(home, QStringLiteral("Every Edit"), QStringLiteral("E"), 6, &shoot);
    ASSERT_FALSE(path.isEmpty());

    AppDelegate app(projectWindowTestServices(), {QStringLiteral("folvara")});
    FVProjectWindow *window = launchWithProject(app, path);
    ASSERT_NE(window, nullptr);
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    window->scrollSyncHandler()->setUseAnimation(false);
    // Room for a few spreads side by side, as the user sets the window up.
    window->resize(1280, 760);
    window->showHideFitModeState(false);
    FVProjectDocument *document = window->document();
    AlbumManager *album = document->albumManager();
    QAction *save = app.mainMenu()->item(QStringLiteral("saveItem"));
    QAction *undo = app.mainMenu()->item(QStringLiteral("undoItem"));
    QAction *redo = app.mainMenu()->item(QStringLiteral("redoItem"));
    ASSERT_TRUE(save && undo && redo);
    // The opened project holds no change.
    EXPECT_FALSE(document->isDocumentEdited());
    EXPECT_FALSE(save->isEnabled());
    EXPECT_FALSE(undo->isEnabled());
    keepEditingStep(window, QStringLiteral("0-opened"));

    // After each action: Save is on, Edit > Undo takes back exactly that action, Edit > Redo
    // makes it again.
    int step = 0;
    const auto expectOneStep = [&](const QString &name, const QStringList &before) {
        SCOPED_TRACE(name.toStdString());
        const QStringList after = projectState(*document);
        ASSERT_NE(after, before) << "the action changed nothing";
        EXPECT_TRUE(document->isDocumentEdited());
        EXPECT_TRUE(projectWindowWaitFor([&] { return save->isEnabled(); }))
            << "File > Save stays off";
        ++step;
        keepEditingStep(window, QStringLiteral("%1-%2").arg(step).arg(name));
        ASSERT_TRUE(chooseFromMenuBar(window, "MainMenuEdit", undo)) << "Edit > Undo is off";
        EXPECT_TRUE(projectWindowWaitFor([&] { return projectState(*document) == before; }))
            << "undone: " << projectState(*document).join(QLatin1Char('\n')).toStdString()
            << "\nbefore: " << before.join(QLatin1Char('\n')).toStdString();
        keepEditingStep(window, QStringLiteral("%1-%2-undone").arg(step).arg(name));
        ASSERT_TRUE(chooseFromMenuBar(window, "MainMenuEdit", redo)) << "Edit > Redo is off";
        EXPECT_TRUE(projectWindowWaitFor([&] { return projectState(*document) == after; }))
            << "redone: " << projectState(*document).join(QLatin1Char('\n')).toStdString()
            << "\nafter: " << after.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(projectWindowWaitFor([&] { return save->isEnabled() && undo->isEnabled(); }));
        window->updateSubviews();
        QCoreApplication::processEvents();
    };

    // 1. The photos come in from the File menu's import.
    QStringList before = projectState(*document);
    const QStringList added = importShootPhotos(window, shoot, 6);
    ASSERT_EQ(added.size(), 6);
    expectOneStep(QStringLiteral("import"), before);
    ASSERT_FALSE(HasFatalFailure());

    // 2. They are dragged from the image browser onto the album's empty spread slot.
    auto *list = qobject_cast<SpreadsCollectionView *>(window->spreadsView()->collectionView());
    ASSERT_NE(list, nullptr);
    before = projectState(*document);
    {
        QWidget *browser = window->imageBrowserView()->collectionView();
        SpreadDropRules::SimulatedDragSource source(browser);
        std::unique_ptr<QMimeData> mime(
            DragPasteboard::mimeDataWithText(added.join(QLatin1Char('/'))));
        const QPoint point = list->ghostSpreadView()->geometry().center();
        QDragEnterEvent enter(point, Qt::CopyAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(list, &enter);
        QDragMoveEvent move(point, Qt::CopyAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(list, &move);
        QDropEvent drop(QPointF(point), Qt::CopyAction, mime.get(), Qt::LeftButton,
                        Qt::NoModifier);
        QApplication::sendEvent(list, &drop);
        QCoreApplication::processEvents();
    }
    ASSERT_TRUE(projectWindowWaitFor([&] { return album->currentSpreadsCount() >= 1; }));
    window->updateSubviews();
    expectOneStep(QStringLiteral("drop-onto-album"), before);
    ASSERT_FALSE(HasFatalFailure());

    // 3. A click in the timeline's gap after the second photo cuts it there.
    auto *strip = qobject_cast<TimelineCollectionView *>(window->timelineView()->collectionView());
    ASSERT_NE(strip, nullptr);
    ASSERT_TRUE(projectWindowWaitFor([&] { return strip->rowGeometry().rect(2).isValid(); }));
    before = projectState(*document);
    {
        const QRectF cell = strip->rowGeometry().rect(1);
        const QPoint gap(int(cell.right() + strip->rowGeometry().rightInset(1)), strip->height() / 2);
        window->hints().cancelDisablingEvents();
        QTest::mouseClick(strip, Qt::LeftButton, {}, gap);
        QCoreApplication::processEvents();
    }
    ASSERT_TRUE(projectWindowWaitFor([&] { return projectState(*document) != before; }))
        << "the click in the gap cut nothing";
    expectOneStep(QStringLiteral("timeline-cut"), before);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_GE(album->currentSpreadsCount(), 2);

    // 4. The first spread is dragged by its bar behind the second.
    before = projectState(*document);
    {
        list->scrollRectToVisible(list->rectForCellAtIndex(0));
        QCoreApplication::processEvents();
        auto *cell = qobject_cast<SpreadView *>(list->cellAtIndex(0));
        ASSERT_NE(cell, nullptr);
        cell->spreadBar()->setBarHidden(false);
        const QRect bar = cell->spreadBar()->geometry();
        const QWidget *handle = cell->spreadBar()->moveSpreadImageView();
        const int x = handle ? bar.x() + handle->geometry().center().x() : bar.center().x();
        const QPoint from = cell->mapTo(list, QPoint(x, bar.center().y()));
        const QRectF slot = list->rectForCellAtIndex(1);
        const QPoint to(int(slot.center().x()), int(slot.center().y()));
        QWidget *target = list->childAt(from) ? list->childAt(from) : list;
        // The press selects the spread, whose first selection shows a hint that holds the
        // window's input for a moment; the user waits that out before dragging on.
        window->hints().cancelDisablingEvents();
        QTest::mousePress(target, Qt::LeftButton, {}, target->mapFrom(list, from));
        for (int i = 1; i <= 10; ++i) {
            window->hints().cancelDisablingEvents();
            QTest::mouseMove(target, target->mapFrom(list, from + (to - from) * i / 10));
            QCoreApplication::processEvents();
        }
        window->hints().cancelDisablingEvents();
        QTest::mouseRelease(target, Qt::LeftButton, {}, target->mapFrom(list, to));
        QCoreApplication::processEvents();
    }
    ASSERT_TRUE(projectWindowWaitFor([&] { return projectState(*document) != before; }))
        << "the spread did not move";
    expectOneStep(QStringLiteral("spread-moved"), before);
    ASSERT_FALSE(HasFatalFailure());

    // 5. The first spread takes another layout from the template picker.
    before = projectState(*document);
    {
        auto *picker = dynamic_cast<TemplatePickerView *>(window->templatePickerView());
        ASSERT_NE(picker, nullptr);
        auto *cell = qobject_cast<SpreadView *>(list->cellAtIndex(0));
        ASSERT_NE(cell, nullptr);
        const SpreadElementPtr spread = cell->spreadElement();
        cell->spreadBar()->setBarHidden(false);
        window->hints().cancelDisablingEvents();
        IconButton *open = cell->spreadBar()->centerButton();
        QTest::mouseClick(open, Qt::LeftButton, {}, open->rect().center());
        ASSERT_TRUE(projectWindowWaitFor([&] { return picker->isPickerVisible(); }));
        if (QPropertyAnimation *slide = window->templatePicker().slideAnimation())
            slide->setCurrentTime(ProjectTemplatePicker::kSlideMilliseconds);
        QCoreApplication::processEvents();
        TemplateLayoutView *other = nullptr;
        for (LayoutsView *row : {picker->exactMatchView(), picker->nonExactMatchView()}) {
            for (qint64 i = 0; i < row->layouts().size() && !other; ++i) {
                if (spread->layout() && row->layouts().at(i)->uniqueKey() == spread->layout()->uniqueKey())
                    continue;
                other = row->thumbnailAtIndex(i);
            }
        }
        ASSERT_NE(other, nullptr) << "the picker offers no other layout";
        keepEditingStep(window, QStringLiteral("4b-template-picker"));
        QTest::mouseClick(other, Qt::LeftButton, {}, other->rect().center());
        QCoreApplication::processEvents();
        ASSERT_TRUE(projectWindowWaitFor([&] { return !picker->isPickerVisible(); }));
        if (QPropertyAnimation *slide = window->templatePicker().slideAnimation())
            slide->setCurrentTime(ProjectTemplatePicker::kSlideMilliseconds);
    }
    expectOneStep(QStringLiteral("layout-changed"), before);
    ASSERT_FALSE(HasFatalFailure());

    // Export opens every time it is asked: Ctrl+Shift+E exports, File > Export opens it again.
    {
        auto *adapter =
            dynamic_cast<AlbumExporterWindowAdapter *>(window->imageImport().albumExporterWindow());
        ASSERT_NE(adapter, nullptr);
        AlbumExporterWindow *sheet = adapter->window();
        // The picker's popover has gone; the keys go to the project window again.
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        window->hints().cancelDisablingEvents();
        QTest::keyClick(window, Qt::Key_E, Qt::ControlModifier | Qt::ShiftModifier);
        ASSERT_TRUE(projectWindowWaitFor([&] { return sheet->isVisible(); })) << "Ctrl+Shift+E";
        if (!sheet->exportPrintVersionBox()->stateButton()->isChecked())
            sheet->exportPrintVersionBox()->stateButton()->click();
        alerts.alerts.clear();
        QTest::mouseClick(sheet->exportButton(), Qt::LeftButton);
        ASSERT_TRUE(projectWindowWaitFor([&] { return !sheet->isExporting() && !sheet->isVisible(); }));
        bool finished = false;
        for (const AlertRequest &alert : alerts.alerts)
            finished = finished || alert.messageText == localized("ExportFinishedAlertText");
        EXPECT_TRUE(finished);
        window->hints().cancelDisablingEvents();
        QAction *exportItem = app.mainMenu()->item(QStringLiteral("exportItem"));
        ASSERT_NE(exportItem, nullptr);
        ASSERT_TRUE(chooseFromMenuBar(window, "MainMenuFile", exportItem));
        ASSERT_TRUE(projectWindowWaitFor([&] { return sheet->isVisible(); })) << "File > Export";
        keepEditingStep(sheet, QStringLiteral("6-export-again"));
        QTest::mouseClick(sheet->cancelButton(), Qt::LeftButton);
        ASSERT_TRUE(projectWindowWaitFor([&] { return !sheet->isVisible(); }));
    }

    // Ctrl+S writes the project; Save is off until the next change.
    const QStringList saved = projectState(*document);
    const qint64 sizeBefore = QFileInfo(path).size();
    const QByteArray bytesBefore = [&] {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    ASSERT_TRUE(save->isEnabled());
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    window->hints().cancelDisablingEvents();
    QTest::keyClick(window, Qt::Key_S, Qt::ControlModifier);
    ASSERT_TRUE(projectWindowWaitFor([&] { return !document->isDocumentEdited(); }))
        << "Ctrl+S saved nothing";
    EXPECT_TRUE(projectWindowWaitFor([&] { return !save->isEnabled(); }));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_NE(file.readAll(), bytesBefore);
    }
    EXPECT_GT(QFileInfo(path).size(), sizeBefore);
    FVProjectDocument written;
    FVError error;
    ASSERT_TRUE(written.readFromURL(QUrl::fromLocalFile(path), QStringLiteral("public.data"), &error))
        << error.message.toStdString();
    EXPECT_EQ(projectState(written), saved);

    // One more change, then closing asks first; Cancel keeps the window and the change.
    const auto lastQuestion = [&alerts]() -> QString {
        return alerts.alerts.isEmpty() ? QString() : alerts.alerts.last().messageText;
    };
    const QString question = localized("SaveChangesAlertTitle").arg(QStringLiteral("Every Edit"));
    before = projectState(*document);
    {
        const QRectF cell = strip->rowGeometry().rect(3);
        const QPoint gap(int(cell.right() + strip->rowGeometry().rightInset(3)), strip->height() / 2);
        window->hints().cancelDisablingEvents();
        QTest::mouseClick(strip, Qt::LeftButton, {}, gap);
        QCoreApplication::processEvents();
    }
    ASSERT_TRUE(projectWindowWaitFor([&] { return projectState(*document) != before; }));
    const QStringList left = projectState(*document);
    ASSERT_TRUE(projectWindowWaitFor([&] { return save->isEnabled(); }));
    alerts.alerts.clear();
    alerts.responses = {AlertResponse{.buttonNumber = AlertThirdButtonReturn}};
    window->close();
    QCoreApplication::processEvents();
    EXPECT_EQ(lastQuestion(), question) << "closing did not ask";
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(document->isDocumentEdited());

    // Quitting asks as well; Cancel keeps the program and the project.
    QAction *quit = app.mainMenu()->item(QStringLiteral("quitItem"));
    ASSERT_NE(quit, nullptr);
    alerts.alerts.clear();
    alerts.responses = {AlertResponse{.buttonNumber = AlertThirdButtonReturn}};
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    window->hints().cancelDisablingEvents();
    QTest::keyClick(window, Qt::Key_Q, Qt::ControlModifier);
    QCoreApplication::processEvents();
    EXPECT_EQ(lastQuestion(), question) << "quitting did not ask";
    EXPECT_TRUE(window->isVisible());
    keepEditingStep(window, QStringLiteral("7-quit-cancelled"));

    // Quitting again, the user saves: the project is written and its window goes (the test runs
    // no event loop of the program's, so the quit itself ends nothing here).
    alerts.alerts.clear();
    alerts.responses = {AlertResponse{.buttonNumber = AlertFirstButtonReturn}};
    quit->trigger();
    EXPECT_EQ(lastQuestion(), question);
    ASSERT_TRUE(projectWindowWaitFor([&] { return app.documentController()->documents().isEmpty(); }));

    // Opened again, the project is as the user left it.
    window = reopenProject(app, path);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(projectState(*window->document()), left);
    EXPECT_FALSE(window->document()->isDocumentEdited());
    keepEditingStep(window, QStringLiteral("8-reopened"));
    closeProjectWindow(app, window);
}

namespace {

/// Whether the X server shows a window of that title (the program run as another process).
bool serverShowsWindow(const QString &title)
{
    QProcess tree;
    tree.start(QStringLiteral("xwininfo"), {QStringLiteral("-root"), QStringLiteral("-tree")});
    return tree.waitForFinished(5000)
           && QString::fromUtf8(tree.readAllStandardOutput()).contains(QLatin1Char('"') + title + QLatin1Char('"'));
}

} // namespace

// The road of a user who ran the program at twice the density and then at normal density: the
// program run first as a process of its own at 2x opens the project, closes it (the window's
// frame is remembered) and quits; opened again at this test's density, the window stands whole
// on the screen it opens on, at the remembered size where that fits.
TEST(ProjectWindowFrameTest, AFrameRememberedAtAnotherDensityOpensWholeOnTheScreen)
{
    if (qEnvironmentVariableIsEmpty("FOLVARA_TEST_WINDOW_MANAGER") || !ServerInput::isAvailable())
        GTEST_SKIP() << "needs a window manager and the X server's input";
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    ScopedAppHome home;
    RecordingAlertService alerts;
    DefaultsCenter::sharedInstance().setIsAcceptedLicenseAgreement(true);
    ASSERT_TRUE(UserDefaults::standardUserDefaults().synchronize());
    const QString albums = home.filePath(QStringLiteral("Albums"));
    ASSERT_TRUE(QDir().mkpath(albums));
    const QString path = QDir(albums).filePath(QStringLiteral("Densities.fvproj"));
    writeProject(path, 2, {QStringLiteral("Landscape")});

    const double here = qEnvironmentVariableIsEmpty("QT_SCALE_FACTOR")
                            ? 1.0
                            : qEnvironmentVariable("QT_SCALE_FACTOR").toDouble();
    const QString other = here > 1.5 ? QStringLiteral("1") : QStringLiteral("2");
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("FOLVARA_HOME"), home.path());
    environment.insert(QStringLiteral("QT_SCALE_FACTOR"), other);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    program.setProcessEnvironment(environment);
    program.setProcessChannelMode(QProcess::MergedChannels);
    program.start(QStringLiteral(FOLVARA_EXECUTABLE), {path});
    ASSERT_TRUE(program.waitForStarted());
    const QString title = QStringLiteral("Densities");
    ASSERT_TRUE(QTest::qWaitFor([&] { return serverShowsWindow(title); }, 60000));
    QTest::qWait(1500);
    // Ctrl+W closes the project (its frame is remembered), Ctrl+Q ends the program.
    ServerInput::key(Qt::Key_W, Qt::ControlModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !serverShowsWindow(title); }, 20000));
    ServerInput::key(Qt::Key_Q, Qt::ControlModifier);
    if (!program.waitForFinished(20000))
        program.kill();
    const UserDefaults written(home.path() + QStringLiteral("/config/") + UserDefaults::standardFileName());
    const QString remembered =
        written.value(QString::fromLatin1(ProjectStoredLayout::kProjectWindowFrameKey)).toString();
    ASSERT_FALSE(remembered.isEmpty()) << program.readAll().right(2000).toStdString();
    // The launch at this density reads what the other one wrote.
    DefaultsCenter::sharedInstance().userDefaults().setValue(
        QString::fromLatin1(ProjectStoredLayout::kProjectWindowFrameKey), remembered);
    DefaultsCenter::sharedInstance().setMainWindowProperty(
        written.value(QStringLiteral("mainWindowProperty")).toMap());

    AppDelegate app(projectWindowTestServices(), {QStringLiteral("folvara")});
    FVProjectWindow *window = launchWithProject(app, path);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(waitForFramedWindow(window));
    const QRect available = window->screen()->availableGeometry();
    const QRect frame = window->frameGeometry();
    EXPECT_TRUE(available.contains(frame))
        << rectText(frame) << " on " << rectText(available) << ", remembered "
        << remembered.toStdString() << " at " << other.toStdString() << "x";
    const QSize rememberedSize = GeometryText::rectFromString(remembered).toRect().size();
    if (rememberedSize.width() <= available.width() && rememberedSize.height() <= available.height()) {
        EXPECT_EQ(frame.size(), rememberedSize) << remembered.toStdString();
    }
    keepFrameStep(window, QStringLiteral("4-remembered-at-another-density"));
    closeProjectWindow(app, window);
    EXPECT_TRUE(alerts.alerts.isEmpty());
}
