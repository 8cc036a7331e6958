// A design saved with the designer open, through the real program as a user goes: a new project
// from the wizard, photos imported and dropped onto the album, a spread opened in the designer,
// a frame dragged, an empty frame drawn and a text typed, Ctrl+S, Ctrl+Q, and the program
// launched again with the project, whose designer shows the saved canvas. Every step is kept as
// a picture in test-output/designer-save. Run on the offscreen platform by the test discovery
// and on a virtual X server, at normal and at twice the density, by its own test entries.
#include "AppTestSupport.h"
#include "NewProjectWizardSupport.h"
#include "PhotosOnSpreadsSupport.h"

#include <RecordingAlertService.h>
#include <ServerInput.h>

#include "ScreenshotSupport.h"

#include <album/AlbumManager.h>
#include <album/SpreadElement.h>
#include <app/AlbumSpecificationsView.h>
#include <app/MainMenu.h>
#include <app/NewProjectWindowController.h>
#include <app/ProjectDocumentsController.h>
#include <app/ProjectWindowAdapter.h>
#include <app/StartupWizardCollectionViews.h>
#include <designer/canvas/DVContentView.h>
#include <designer/canvas/DVDesignerAreaScrollView.h>
#include <designer/canvas/DVFrameView.h>
#include <designer/canvas/DVImageFrameView.h>
#include <designer/canvas/DVSpreadContentView.h>
#include <designer/chrome/DVControlPanelView.h>
#include <designer/chrome/DVCutomTextField.h>
#include <designer/chrome/DVDesignerAreaMainView.h>
#include <designer/chrome/DVInstrumentButton.h>
#include <designer/chrome/DVInstrumentsView.h>
#include <designer/chrome/DVStepperTextField.h>
#include <designer/chrome/DVTextEditingSession.h>
#include <designer/model/DVManager.h>
#include <designer/model/DVTemplateLayout.h>
#include <designer/objects/DVFrame.h>
#include <designer/objects/DVImageFrame.h>
#include <designer/objects/DVTextFrame.h>
#include <document/FVProjectDocument.h>
#include <foundation/DefaultsCenter.h>
#include <foundation/LocalizedStrings.h>
#include <images/ImagesManager.h>
#include <platform/IndexSet.h>
#include <projectwindow/DesignerAreaMainViewAdapter.h>
#include <projectwindow/FVProjectWindow.h>
#include <projectwindow/browser/ImageBrowserViewInterface.h>
#include <projectwindow/spreads/GhostSpreadView.h>
#include <projectwindow/spreads/SpreadContentView.h>
#include <projectwindow/spreads/SpreadDropRules.h>
#include <projectwindow/spreads/SpreadView.h>
#include <projectwindow/spreads/SpreadsCollectionView.h>
#include <projectwindow/spreads/SpreadsViewInterface.h>
#include <ui/collection/DragPasteboard.h>
#include <ui/controls/BackButton.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QDropEvent>
#include <QFileDialog>
#include <QLineEdit>
#include <QLinearGradient>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

constexpr int kWait = 30000;
const QSize kWindowSize(1400, 900);

bool waitFor(const std::function<bool()> &done)
{
    return QTest::qWaitFor(done, kWait);
}

void keepStep(QWidget *window, const QString &step)
{
    QDir().mkpath(QStringLiteral(FOLVARA_TEST_OUTPUT) + QStringLiteral("/designer-save"));
    expectDrawn(window, QStringLiteral("designer-save/") + step);
}

void keepPicture(const QImage &picture, const QString &step)
{
    QDir().mkpath(QStringLiteral(FOLVARA_TEST_OUTPUT) + QStringLiteral("/designer-save"));
    keep(picture, QStringLiteral("designer-save/") + step);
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

/// The user's new project from the start window's New button: the first product with a fitting
/// library (of the company given), its last library card, Finish and the name in the save panel.
void makeProjectThroughTheWizard(AppDelegate &app, const QString &projectPath,
                                 const QString &company = QString())
{
    QWidget *start = app.startupWindowController()->window();
    auto *newButton = start->findChild<QWidget *>(QStringLiteral("newProjectButton"));
    ASSERT_NE(newButton, nullptr);
    QTest::mouseClick(newButton, Qt::LeftButton, {}, newButton->rect().center());
    ASSERT_TRUE(waitFor([&app] { return app.isShownNewProjectWindow(); }));
    auto *wizard = dynamic_cast<NewProjectWindowController *>(app.newProjectWindowController());
    ASSERT_NE(wizard, nullptr);
    ASSERT_TRUE(clickFirstProductWithALibrary(*wizard, company));
    NewProjectWindowLibrariesCollectionView *cards = wizard->librariesList();
    ASSERT_GT(wizard->arrayLibraries().size(), 0);
    const qint64 lastCard = wizard->arrayLibraries().size() - 1;
    QTest::mouseClick(cards, Qt::LeftButton, {},
                      cards->qtRectFromViewRect(cards->rectForCellAtIndex(lastCard)).center().toPoint());
    ASSERT_EQ(wizard->arrayChosenLibraries().size(), 1);
    keepStep(wizard->window(), QStringLiteral("1-wizard"));
    QTimer panelWatch;
    QObject::connect(&panelWatch, &QTimer::timeout, [&] {
        auto *panel = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        auto *name = panel ? panel->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")) : nullptr;
        if (!name)
            return;
        name->setText(QFileInfo(projectPath).fileName());
        QMetaObject::invokeMethod(panel, "accept", Qt::DirectConnection);
    });
    panelWatch.start(50);
    QTest::mouseClick(wizard->finishButton(), Qt::LeftButton);
    panelWatch.stop();
    ASSERT_TRUE(waitFor([&] { return projectWindowOf(app, projectPath) != nullptr; }));
}

/// The designer of a project window and the user's gestures on its canvas.
struct Canvas
{
    DVDesignerAreaMainView *mainView = nullptr;
    DVDesignerAreaScrollView *scroll = nullptr;

    /// Opens the designer on the spread with a double click on its cell; false when it did not
    /// open with its photos shown.
    bool openWithDoubleClick(FVProjectWindow *window, qint64 spread)
    {
        auto *list = qobject_cast<SpreadsCollectionView *>(window->spreadsView()->collectionView());
        if (!list)
            return false;
        list->scrollRectToVisible(list->rectForCellAtIndex(spread));
        QCoreApplication::processEvents();
        auto *cell = qobject_cast<SpreadView *>(list->cellAtIndex(spread));
        if (!cell)
            return false;
        window->hints().cancelDisablingEvents();
        QTest::mouseDClick(cell->contentView(), Qt::LeftButton);
        auto *adapter = dynamic_cast<DesignerAreaMainViewAdapter *>(window->designerArea());
        mainView = adapter ? adapter->designerAreaMainView() : nullptr;
        if (!mainView)
            return false;
        scroll = mainView->designerScrollView();
        return waitFor([window] {
                   return !window->isEntryTransitionInDesigner()
                          && !window->designerBridge().designerTransitionAnimation();
               })
               && waitFor([this] { return picturesShown() && mainView->hasFinishedOpening(); });
    }
    bool picturesShown() const
    {
        for (DVRootLayer *layer : scroll->designViewObjects()) {
            auto *frame = dynamic_cast<DVFrameView *>(layer);
            if (frame && frame->imageFrameView() && frame->designerFrame()
                && frame->designerFrame()->imageFrame() && !frame->imageFrameView()->hasPicture())
                return false;
        }
        return !scroll->designViewObjects().isEmpty();
    }
    DVManager &manager() const { return *mainView->designerManager(); }
    DVTemplateLayout &layout() const { return *manager().designerLayout(); }
    DVContentView *content() const { return scroll->designerContentView(); }

    QPoint viewportPoint(const QPointF &templatePoint) const
    {
        const QPointF spread = templatePoint * manager().contentScale();
        return scroll->mapFromScene(content()->convertPointFromSpreadLayer(spread));
    }
    QPoint pointOnSpread(double fx, double fy) const
    {
        const QRectF spread = content()->spreadLayer()->sceneBoundingRect();
        return scroll->mapFromScene(
            QPointF(spread.left() + fx * spread.width(), spread.top() + fy * spread.height()));
    }
    void send(QEvent::Type type, const QPoint &at, Qt::MouseButton button,
              Qt::MouseButtons buttons) const
    {
        QWidget *viewport = scroll->viewport();
        QMouseEvent event(type, QPointF(at), viewport->mapToGlobal(QPointF(at)), button, buttons,
                          Qt::NoModifier);
        QApplication::sendEvent(viewport, &event);
    }
    void drag(const QPoint &from, const QPoint &to) const
    {
        send(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
        for (int i = 1; i <= 8; ++i)
            send(QEvent::MouseMove, from + (to - from) * i / 8, Qt::NoButton, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
    }
    void click(const QPoint &at) const
    {
        send(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
    }
    void chooseTool(quint64 tag) const
    {
        QTest::mouseClick(mainView->instrumentsView()->instrumentButtonWithTag(tag), Qt::LeftButton);
    }
    /// The spread as the canvas shows it with nothing selected, in device pixels.
    QImage spreadPicture() const
    {
        content()->deselectAll();
        QCoreApplication::processEvents();
        const QImage shown = scroll->viewport()->grab().toImage();
        const QRectF spread =
            scroll->mapFromScene(content()->spreadLayer()->sceneBoundingRect()).boundingRect();
        const qreal ratio = shown.devicePixelRatio();
        return shown.copy(QRectF(spread.topLeft() * ratio, spread.size() * ratio)
                              .toAlignedRect()
                              .intersected(shown.rect()));
    }
    /// Each object's kind (its photo, empty, or its text) and its place on the shown spread in
    /// view pixels, in stacking order.
    std::string objectsOnScreen() const
    {
        QList<DVObjectPtr> objects = layout().frames();
        std::stable_sort(objects.begin(), objects.end(),
                         [](const DVObjectPtr &a, const DVObjectPtr &b) { return a->index() < b->index(); });
        const QPoint spread = pointOnSpread(0, 0);
        QStringList placed;
        for (const DVObjectPtr &object : objects) {
            const QRect onScreen = QRect(viewportPoint(object->frame().topLeft()) - spread,
                                         viewportPoint(object->frame().bottomRight()) - spread);
            QString what = QStringLiteral("text");
            if (const DVFramePtr frame = DVTemplateLayout::asImageFrame(object))
                what = frame->imageFrame() ? frame->imageFrame()->uuid() : QStringLiteral("empty frame");
            else if (const DVTextFramePtr text = DVTemplateLayout::asTextFrame(object))
                what = QStringLiteral("text ") + text->text();
            placed.append(QStringLiteral("%1 at %2,%3 %4x%5")
                              .arg(what)
                              .arg(onScreen.x())
                              .arg(onScreen.y())
                              .arg(onScreen.width())
                              .arg(onScreen.height()));
        }
        return placed.join(QLatin1Char('\n')).toStdString();
    }
};

/// The program launched as a user starts it, with the start window.
void launch(AppDelegate &app)
{
    app.applicationWillFinishLaunching();
    app.applicationDidFinishLaunching();
    app.stopProjectsInUseTimer();
}

/// The project window of a project opened from the start window's recent list, shown at the
/// tests' size and active.
FVProjectWindow *openRecent(AppDelegate &app, const QString &path)
{
    app.startupWindowDidSelectToOpenRecentDocumentFromURL(QUrl::fromLocalFile(path));
    if (!waitFor([&] { return projectWindowOf(app, path) != nullptr; }))
        return nullptr;
    FVProjectWindow *window = projectWindowOf(app, path);
    if (!waitFor([window] { return window->isVisible(); }))
        return nullptr;
    window->resize(kWindowSize);
    window->activateWindow();
    return QTest::qWaitForWindowActive(window) ? window : nullptr;
}

/// The shoot's photos carry no colour profile, and with the user's default the import says so:
/// true when that note was all the import asked; the user's OK takes it away.
bool onlyTheColourProfileNoteWasShown(RecordingAlertService &alerts)
{
    const bool only = alerts.alerts.size() == 1
                      && alerts.alerts.first().messageText
                             == LocalizedStrings::text(QStringLiteral("ImagesWithoutColorProfilePopupAlert"));
    alerts.alerts.clear();
    return only;
}

/// Ctrl+Q on the window: true when the program closed the project without asking anything.
bool quitAsksNothing(AppDelegate &app, FVProjectWindow *window, RecordingAlertService &alerts)
{
    alerts.alerts.clear();
    window->activateWindow();
    window->hints().cancelDisablingEvents();
    QTest::keyClick(window, Qt::Key_Q, Qt::ControlModifier);
    const bool closed = waitFor([&] { return app.documentController()->documents().isEmpty(); });
    return closed && alerts.alerts.isEmpty();
}

/// A value typed into a field of the designer's control panel and confirmed with Return.
void typeIntoPanel(FVProjectWindow *window, DVStepperTextField *field, const QString &text)
{
    QLineEdit *edit = field->textField();
    // The user's click: the field takes the keys, and the window knows they are no longer the
    // canvas's (Return there ends the designer). Without a real server's focus change the
    // window is told as its focus watch tells it.
    if (ServerInput::isAvailable()) {
        ServerInput::clickOn(edit);
        ServerInput::settle();
    } else {
        QTest::mouseClick(edit, Qt::LeftButton);
        window->makeFirstResponder(edit);
    }
    edit->selectAll();
    QTest::keyClicks(edit, text);
    QTest::keyClick(edit, Qt::Key_Return);
    QCoreApplication::processEvents();
}

/// How many pixels of two pictures of one size differ by more than `tolerance` in a channel.
qsizetype differingPixels(const QImage &a, const QImage &b, int tolerance)
{
    const QImage x = a.convertToFormat(QImage::Format_RGB32);
    const QImage y = b.convertToFormat(QImage::Format_RGB32);
    qsizetype differing = 0;
    for (int row = 0; row < x.height(); ++row) {
        const auto *p = reinterpret_cast<const QRgb *>(x.constScanLine(row));
        const auto *q = reinterpret_cast<const QRgb *>(y.constScanLine(row));
        for (int column = 0; column < x.width(); ++column) {
            if (std::abs(qRed(p[column]) - qRed(q[column])) > tolerance
                || std::abs(qGreen(p[column]) - qGreen(q[column])) > tolerance
                || std::abs(qBlue(p[column]) - qBlue(q[column])) > tolerance)
                ++differing;
        }
    }
    return differing;
}

} // namespace

TEST(DesignerSaveEndToEndTest, ADesignSavedWithTheDesignerOpenComesBackAfterALaunch)
{
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    ScopedAppHome home;
    // The program asks nothing on this road: any alert is recorded and fails the test.
    RecordingAlertService alerts;
    DefaultsCenter &settings = DefaultsCenter::sharedInstance();
    settings.setIsAcceptedLicenseAgreement(true);
    settings.setShowApplicationHints(false);
    const QString albums = home.filePath(QStringLiteral("Albums"));
    QDir().mkpath(albums);
    settings.setDefaultProjectDirectory(albums);
    const QString path = QDir(albums).filePath(QStringLiteral("Dunes.fvproj"));
    const QString shoot = writeShoot(home.filePath(QStringLiteral("Photos/Dunes")), 6);
    ASSERT_FALSE(shoot.isEmpty());

    QImage saved;
    std::string savedObjects;
    {
        AppDelegate app(launchServices(), {QStringLiteral("folvara")});
        app.applicationWillFinishLaunching();
        app.applicationDidFinishLaunching();
        app.stopProjectsInUseTimer();
        makeProjectThroughTheWizard(app, path);
        ASSERT_FALSE(HasFatalFailure());
        FVProjectWindow *window = projectWindowOf(app, path);
        ASSERT_TRUE(waitFor([window] { return window->isVisible(); }));
        window->resize(kWindowSize);
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        FVProjectDocument *document = window->document();
        ImagesManager *images = document->imagesManager();

        // The shoot comes in, and its photos go onto the album three at a time.
        window->imageImport().importImagesToProjectWithPaths({shoot});
        ASSERT_TRUE(waitFor([&] { return images->arrayUUIDs().size() == 6; }));
        ASSERT_TRUE(waitFor([&] {
            return !images->loadingInProcess() && !images->isProgressDelegateRequired()
                   && !QApplication::activeModalWidget();
        }));
        const QStringList photos = images->arrayUUIDs();
        AlbumManager *album = document->albumManager();
        dropOntoTheGhostSpread(window, photos.mid(0, 3));
        ASSERT_TRUE(waitFor([&] { return album->currentSpreadsCount() == 1; }));
        dropOntoTheGhostSpread(window, photos.mid(3, 3));
        ASSERT_TRUE(waitFor([&] { return album->currentSpreadsCount() == 2; }));
        ASSERT_TRUE(album->spreadAtIndex(0)->layout()) << "the spread took no layout";
        window->updateSubviews();
        keepStep(window, QStringLiteral("2-photos-on-the-spreads"));

        // The first spread in the designer: a frame dragged, an empty frame drawn, a text typed.
        Canvas canvas;
        ASSERT_TRUE(canvas.openWithDoubleClick(window, 0));
        DVTemplateLayout &layout = canvas.layout();
        ASSERT_EQ(layout.allImageFrames().size(), 3);
        const DVFramePtr moved = layout.allImageFrames().at(1);
        const QRectF start = moved->frame();
        const QPoint from = canvas.viewportPoint(start.center());
        canvas.drag(from, from + QPoint(70, 35));
        ASSERT_GT(std::abs(moved->frame().x() - start.x()), 10 / canvas.manager().contentScale());

        canvas.chooseTool(DVInstrumentsView::FrameTool);
        canvas.drag(canvas.pointOnSpread(0.62, 0.55), canvas.pointOnSpread(0.80, 0.82));
        canvas.chooseTool(DVInstrumentsView::SelectionTool);
        ASSERT_EQ(layout.emptyFrames().size(), 1);

        canvas.chooseTool(DVInstrumentsView::TextTool);
        canvas.click(canvas.pointOnSpread(0.15, 0.9));
        ASSERT_TRUE(waitFor([&] {
            DVTextEditingSession *session = canvas.mainView->textEditingSession();
            return session && session->textField() && session->textField()->isVisible();
        }));
        DVCutomTextField *field = canvas.mainView->textEditingSession()->textField();
        field->setFocus();
        QTest::keyClicks(field, QStringLiteral("Dunes at dawn"));
        QTest::keyClick(field, Qt::Key_Return);
        ASSERT_TRUE(waitFor([&] { return !canvas.mainView->textEditingSession(); }));
        canvas.chooseTool(DVInstrumentsView::SelectionTool);
        ASSERT_TRUE(waitFor([&] { return canvas.picturesShown(); }));
        saved = canvas.spreadPicture();
        savedObjects = canvas.objectsOnScreen();
        keepPicture(saved, QStringLiteral("3-designed-canvas"));
        keepStep(window, QStringLiteral("3-designed"));
        ASSERT_TRUE(document->isDocumentEdited());

        // Ctrl+S with the designer open; the canvas stays as it was.
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        window->hints().cancelDisablingEvents();
        canvas.scroll->setFocus();
        QTest::keyClick(window, Qt::Key_S, Qt::ControlModifier);
        ASSERT_TRUE(waitFor([&] { return !document->isDocumentEdited(); })) << "Ctrl+S saved nothing";
        EXPECT_TRUE(window->isDesignerViewMode());
        EXPECT_EQ(canvas.objectsOnScreen(), savedObjects);
        keepStep(window, QStringLiteral("4-saved"));

        // Ctrl+Q: nothing is unsaved, so nothing is asked and the project goes.
        alerts.alerts.clear();
        window->activateWindow();
        window->hints().cancelDisablingEvents();
        QTest::keyClick(window, Qt::Key_Q, Qt::ControlModifier);
        ASSERT_TRUE(waitFor([&] { return app.documentController()->documents().isEmpty(); }))
            << "Ctrl+Q left the project open";
        EXPECT_TRUE(alerts.alerts.isEmpty()) << alerts.alerts.value(0).messageText.toStdString();
        app.applicationWillTerminate();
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
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    EXPECT_FALSE(window->document()->isDocumentEdited());
    keepStep(window, QStringLiteral("5-launched-again"));
    Canvas canvas;
    ASSERT_TRUE(canvas.openWithDoubleClick(window, 0));
    const QImage reopened = canvas.spreadPicture();
    keepPicture(reopened, QStringLiteral("6-reopened-canvas"));
    keepStep(window, QStringLiteral("6-reopened"));
    EXPECT_EQ(canvas.objectsOnScreen(), savedObjects);
    ASSERT_EQ(reopened.size(), saved.size());
    // The same picture to the pixel: the file keeps single precision, so a few pixels of an
    // antialiased edge may shade otherwise (a few dozen where a frame a pixel off would be
    // hundreds).
    const qsizetype differing = differingPixels(reopened, saved, 24);
    EXPECT_LT(differing, qsizetype(saved.width() + saved.height()) / 4)
        << differing << " of " << saved.width() * saved.height() << " pixels differ";
    EXPECT_TRUE(alerts.alerts.isEmpty()) << alerts.alerts.value(0).messageText.toStdString();
    window->close();
    EXPECT_TRUE(waitFor([&] { return app.documentController()->documents().isEmpty(); }));
    app.applicationWillTerminate();
}

// The edits a user types at the spread's top edge: a photo frame moved to Y 0 with -5 (it takes
// the bleed), then made 5 high. Saved with Ctrl+S while designing, or by leaving with Close
// Designer and then Ctrl+S, the program quits without a question and, launched again, shows
// the design as it was left. Each road keeps its pictures in test-output/designer-save.
TEST(DesignerSaveEndToEndTest, TypedEditsAtTheTopEdgeComeBackAfterASaveAndALaunch)
{
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    struct Road
    {
        const char *name;
        bool closeDesignerFirst;
    };
    const Road roads[] = {{"ctrl-s", false}, {"close-designer", true}};
    for (const Road &road : roads) {
        SCOPED_TRACE(road.name);
        const QString step = QStringLiteral("top-edge-%1-").arg(QLatin1String(road.name));
        ScopedAppHome home;
        RecordingAlertService alerts;
        DefaultsCenter &settings = DefaultsCenter::sharedInstance();
        settings.setIsAcceptedLicenseAgreement(true);
        settings.setShowApplicationHints(false);
        const QString albums = home.filePath(QStringLiteral("Albums"));
        QDir().mkpath(albums);
        settings.setDefaultProjectDirectory(albums);
        const QString path = QDir(albums).filePath(QStringLiteral("Edge.fvproj"));
        const QString shoot = writeShoot(home.filePath(QStringLiteral("Photos/Edge")), 6);
        ASSERT_FALSE(shoot.isEmpty());

        QString photo;
        QRectF typedFrame;
        QRectF shownBox;
        QHash<QString, QRectF> leftFrames;
        {
            AppDelegate app(launchServices(), {QStringLiteral("folvara")});
            launch(app);
            makeProjectThroughTheWizard(app, path);
            ASSERT_FALSE(HasFatalFailure());
            FVProjectWindow *window = projectWindowOf(app, path);
            ASSERT_TRUE(waitFor([window] { return window->isVisible(); }));
            window->resize(kWindowSize);
            window->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(window));
            FVProjectDocument *document = window->document();
            ImagesManager *images = document->imagesManager();
            window->imageImport().importImagesToProjectWithPaths({shoot});
            ASSERT_TRUE(waitFor([&] { return images->arrayUUIDs().size() == 6; }));
            ASSERT_TRUE(waitFor([&] {
                return !images->loadingInProcess() && !images->isProgressDelegateRequired()
                       && !QApplication::activeModalWidget();
            }));
            EXPECT_TRUE(onlyTheColourProfileNoteWasShown(alerts));
            const QStringList photos = images->arrayUUIDs();
            AlbumManager *album = document->albumManager();
            dropOntoTheGhostSpread(window, photos.mid(0, 3));
            ASSERT_TRUE(waitFor([&] { return album->currentSpreadsCount() == 1; }));
            dropOntoTheGhostSpread(window, photos.mid(3, 3));
            ASSERT_TRUE(waitFor([&] { return album->currentSpreadsCount() == 2; }));
            // The first spread made the right-hand page alone from its context menu: the
            // spread the fault was met on.
            auto *list = qobject_cast<SpreadsCollectionView *>(window->spreadsView()->collectionView());
            ASSERT_NE(list, nullptr);
            list->contextMenuItemsAtPoint(QPointF(list->rectForCellAtIndex(0).center()));
            list->runCommandWithKey(QStringLiteral("MenuItemConvertToPage"));
            ASSERT_TRUE(waitFor([&] {
                return album->spreadAtIndex(0)->pageSide() == PageSide::FirstSinglePage;
            }));
            window->updateSubviews();

            Canvas canvas;
            ASSERT_TRUE(canvas.openWithDoubleClick(window, 0));
            // The photo frame lowest on the spread, clicked as a user picks it.
            DVFramePtr frame;
            for (const DVFramePtr &candidate : canvas.layout().allImageFrames()) {
                if (candidate->imageFrame() && (!frame || candidate->frame().y() > frame->frame().y()))
                    frame = candidate;
            }
            ASSERT_TRUE(frame);
            photo = frame->imageFrame()->uuid();
            canvas.click(canvas.viewportPoint(frame->frame().center()));
            ASSERT_EQ(canvas.layout().selectedFrames().size(), 1);
            auto *adapter = dynamic_cast<DesignerAreaMainViewAdapter *>(window->designerArea());
            DVControlPanelView *panel = adapter ? adapter->controlPanel() : nullptr;
            ASSERT_NE(panel, nullptr);
            typeIntoPanel(window, panel->stepperTextFieldY(), QStringLiteral("-5"));
            typeIntoPanel(window, panel->stepperTextFieldHeight(), QStringLiteral("5"));
            ASSERT_TRUE(window->isDesignerViewMode()) << "Return in the panel left the designer";
            ASSERT_LT(frame->frame().y(), 0.0) << "the frame did not reach into the bleed";
            shownBox = QRectF(panel->stepperTextFieldX()->currentValue(),
                              panel->stepperTextFieldY()->currentValue(),
                              panel->stepperTextFieldWidth()->currentValue(),
                              panel->stepperTextFieldHeight()->currentValue());
            EXPECT_EQ(shownBox.y(), 0.0);
            EXPECT_NEAR(shownBox.height(), 5.0, 0.5);
            typedFrame = frame->frame();
            keepStep(window, step + QStringLiteral("1-typed"));
            for (const DVFramePtr &placed : canvas.layout().allImageFrames()) {
                if (placed->imageFrame())
                    leftFrames.insert(placed->imageFrame()->uuid(), placed->frame());
            }
            ASSERT_TRUE(document->isDocumentEdited());

            window->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(window));
            window->hints().cancelDisablingEvents();
            if (road.closeDesignerFirst) {
                QTest::mouseClick(panel->backButton(), Qt::LeftButton);
                ASSERT_TRUE(waitFor([window] {
                    return !window->isDesignerViewMode()
                           && !window->designerBridge().designerTransitionAnimation();
                })) << "Close Designer left the designer open";
                keepStep(window, step + QStringLiteral("2-designer-closed"));
            } else {
                canvas.scroll->setFocus();
            }
            QTest::keyClick(window, Qt::Key_S, Qt::ControlModifier);
            ASSERT_TRUE(waitFor([&] { return !document->isDocumentEdited(); })) << "Ctrl+S saved nothing";
            EXPECT_TRUE(alerts.alerts.isEmpty()) << alerts.alerts.value(0).messageText.toStdString();
            keepStep(window, step + QStringLiteral("3-saved"));
            EXPECT_TRUE(quitAsksNothing(app, window, alerts))
                << alerts.alerts.value(0).messageText.toStdString();
            app.applicationWillTerminate();
        }

        AppDelegate app(launchServices(), {QStringLiteral("folvara")});
        launch(app);
        FVProjectWindow *window = openRecent(app, path);
        ASSERT_NE(window, nullptr);
        EXPECT_FALSE(window->document()->isDocumentEdited());
        keepStep(window, step + QStringLiteral("4-launched-again"));
        Canvas canvas;
        ASSERT_TRUE(canvas.openWithDoubleClick(window, 0));
        keepStep(window, step + QStringLiteral("5-reopened"));
        keepPicture(canvas.spreadPicture(), step + QStringLiteral("5-reopened-canvas"));
        DVFramePtr frame;
        for (const DVFramePtr &candidate : canvas.layout().allImageFrames()) {
            if (candidate->imageFrame() && candidate->imageFrame()->uuid() == photo)
                frame = candidate;
        }
        ASSERT_TRUE(frame) << "the photo is no longer on the spread";
        // The frame where it was left: at the top edge in the bleed, as wide, where it was and
        // as high as typed (within half an output pixel), although its visible part is thinner
        // than the margin this page's template is centred in.
        const double halfPixel = 0.5 / canvas.manager().outputPixelsPerTemplateUnit();
        EXPECT_NEAR(frame->frame().x(), typedFrame.x(), 0.1);
        EXPECT_NEAR(frame->frame().y(), typedFrame.y(), 0.1);
        EXPECT_NEAR(frame->frame().width(), typedFrame.width(), 0.1);
        EXPECT_NEAR(frame->frame().height(), typedFrame.height(), halfPixel);
        // Every other photo where it was left, within a tenth of a unit (the file keeps single
        // precision, so a view pixel may round the other way).
        QHash<QString, QRectF> othersNow;
        for (const DVFramePtr &candidate : canvas.layout().allImageFrames()) {
            if (candidate->imageFrame())
                othersNow.insert(candidate->imageFrame()->uuid(), candidate->frame());
        }
        ASSERT_EQ(othersNow.size(), leftFrames.size());
        for (auto it = leftFrames.cbegin(); it != leftFrames.cend(); ++it) {
            if (it.key() == photo)
                continue;
            SCOPED_TRACE(it.key().toStdString());
            ASSERT_TRUE(othersNow.contains(it.key()));
            const QRectF now = othersNow.value(it.key());
            EXPECT_NEAR(now.x(), it.value().x(), 0.1);
            EXPECT_NEAR(now.y(), it.value().y(), 0.1);
            EXPECT_NEAR(now.width(), it.value().width(), 0.1);
            EXPECT_NEAR(now.height(), it.value().height(), 0.1);
        }
        EXPECT_TRUE(alerts.alerts.isEmpty()) << alerts.alerts.value(0).messageText.toStdString();
        window->close();
        EXPECT_TRUE(waitFor([&] { return app.documentController()->documents().isEmpty(); }));
        app.applicationWillTerminate();
    }
}

// The designer opened with a double click, left with Close Designer and opened again, on the
// same spread and on another one between, once left zoomed in: each visit shows the spread
// fitted, at the same zoom in the window title and the same size on the screen.
TEST(DesignerSaveEndToEndTest, AReopenedDesignerShowsTheSameFittedZoom)
{
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    ScopedAppHome home;
    RecordingAlertService alerts;
    DefaultsCenter &settings = DefaultsCenter::sharedInstance();
    settings.setIsAcceptedLicenseAgreement(true);
    settings.setShowApplicationHints(false);
    const QString albums = home.filePath(QStringLiteral("Albums"));
    QDir().mkpath(albums);
    settings.setDefaultProjectDirectory(albums);
    const QString path = QDir(albums).filePath(QStringLiteral("Zoom.fvproj"));
    const QString shoot = writeShoot(home.filePath(QStringLiteral("Photos/Zoom")), 6);
    ASSERT_FALSE(shoot.isEmpty());

    AppDelegate app(launchServices(), {QStringLiteral("folvara")});
    launch(app);
    makeProjectThroughTheWizard(app, path);
    ASSERT_FALSE(HasFatalFailure());
    FVProjectWindow *window = projectWindowOf(app, path);
    ASSERT_TRUE(waitFor([window] { return window->isVisible(); }));
    window->resize(kWindowSize);
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    ImagesManager *images = window->document()->imagesManager();
    window->imageImport().importImagesToProjectWithPaths({shoot});
    ASSERT_TRUE(waitFor([&] { return images->arrayUUIDs().size() == 6; }));
    ASSERT_TRUE(waitFor([&] {
        return !images->loadingInProcess() && !images->isProgressDelegateRequired()
               && !QApplication::activeModalWidget();
    }));
    EXPECT_TRUE(onlyTheColourProfileNoteWasShown(alerts));
    const QStringList photos = images->arrayUUIDs();
    AlbumManager *album = window->document()->albumManager();
    dropOntoTheGhostSpread(window, photos.mid(0, 3));
    ASSERT_TRUE(waitFor([&] { return album->currentSpreadsCount() == 1; }));
    dropOntoTheGhostSpread(window, photos.mid(3, 3));
    ASSERT_TRUE(waitFor([&] { return album->currentSpreadsCount() == 2; }));
    window->updateSubviews();

    struct Visit
    {
        double zoom;
        QString zoomInTitle;
        QSize spreadOnScreen;
    };
    // The third visit is left zoomed in with Ctrl+=, the one after it opens fitted again.
    const qint64 spreads[] = {0, 1, 0, 0, 0};
    QList<Visit> visits;
    for (qint64 spread : spreads) {
        SCOPED_TRACE(visits.size());
        Canvas canvas;
        ASSERT_TRUE(canvas.openWithDoubleClick(window, spread));
        QTest::qWait(200);
        QCoreApplication::processEvents();
        const QRectF onScreen =
            canvas.scroll->mapFromScene(canvas.content()->spreadLayer()->sceneBoundingRect())
                .boundingRect();
        visits.append({canvas.manager().contentScale(), 
                       window->windowTitle().section(QLatin1Char(' '), -1),
                       onScreen.size().toSize()});
        keepStep(window, QStringLiteral("zoom-visit-%1").arg(visits.size()));
        if (visits.size() == 3) {
            canvas.scroll->setFocus();
            QTest::keyClick(canvas.scroll, Qt::Key_Equal, Qt::ControlModifier);
            QTest::keyClick(canvas.scroll, Qt::Key_Equal, Qt::ControlModifier);
            EXPECT_GT(canvas.manager().contentScale(), visits.last().zoom * 1.2);
        }
        auto *adapter = dynamic_cast<DesignerAreaMainViewAdapter *>(window->designerArea());
        DVControlPanelView *panel = adapter ? adapter->controlPanel() : nullptr;
        ASSERT_NE(panel, nullptr);
        window->activateWindow();
        window->hints().cancelDisablingEvents();
        QTest::mouseClick(panel->backButton(), Qt::LeftButton);
        ASSERT_TRUE(waitFor([window] {
            return !window->isDesignerViewMode()
                   && !window->designerBridge().designerTransitionAnimation();
        })) << "Close Designer left the designer open";
    }
    // Spread 1 and its reopenings (the spreads share one size, so spread 2 as well).
    for (int i = 1; i < visits.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(visits.at(i).zoom, visits.at(0).zoom, 1e-4);
        EXPECT_EQ(visits.at(i).zoomInTitle, visits.at(0).zoomInTitle);
        EXPECT_EQ(visits.at(i).spreadOnScreen, visits.at(0).spreadOnScreen);
    }
    window->close();
    EXPECT_TRUE(waitFor([&] { return app.documentController()->documents().isEmpty(); }));
    app.applicationWillTerminate();
}
