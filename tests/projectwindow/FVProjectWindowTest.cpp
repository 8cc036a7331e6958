// The window's construction, refresh hub, focus tracking, editing time, notices and the older
// form's window parameters, with fake panels over a real project document.
#include "ProjectWindowTestSupport.h"

#include <RecordingAlertService.h>

#include <album/AlbumManager.h>
#include <document/ProjectProofingManager.h>
#include <foundation/DefaultsCenter.h>
#include <images/ImagesManager.h>
#include <images/XMLElement.h>
#include <platform/KeyedArchive.h>
#include <platform/NotificationCenter.h>
#include <platform/UndoManager.h>
#include <projectwindow/MainProgressView.h>
#include <projectwindow/ProjectWindowApplication.h>
#include <projectwindow/ScrollSyncHandler.h>
#include <ui/controls/ConfirmButton.h>
#include <ui/controls/HintPopupViewController.h>
#include <ui/controls/ToggleButton.h>

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <thread>

namespace {

/// The application as the window asks it; installed while it lives.
class RecordingApplication final : public ProjectWindowApplication
{
public:
    // Registers itself as the shared application, so it has to be created before the window that
    // asks it and destroyed after it.
    RecordingApplication() { setShared(this); }
    ~RecordingApplication() override { setShared(nullptr); }
    bool isShownNewProjectWindow() const override { return false; }
    bool isShownSettingsWindow() const override { return false; }
    bool isDebugBuild() const override { return debug; }
    void updateMainMenu() override { ++menuUpdates; }
    bool debug = false;
    int menuUpdates = 0;
};

/// The proofing manager as the window asks it; the answer comes from another thread.
class ThreadedProofingManager final : public ProjectProofingManager
{
public:
    ThreadedProofingManager() { setShared(this); }
    // The worker is joined first: destroying a thread object that is still joinable terminates the
    // program, and the worker may still be running the callback.
    ~ThreadedProofingManager() override
    {
        if (m_worker.joinable())
            m_worker.join();
        setShared(nullptr);
    }
    void updateProofingInfoForProjectWithPath(const QString &, const QString &,
                                              const QString &) override
    {
    }
    void removeProofingAlbumPropertiesWithProjectPath(const QString &) override {}
    bool hasUserToken() const override { return true; }
    // Answers at once on the calling thread, unlike the album query below.
    void updateUserLoginTokenWithCompletionBlock(std::function<void(int)> done, bool) override
    {
        done(1);
    }
    // Records the path on the calling thread, so a test may read askedPaths without waiting, and
    // answers from a new thread. The answer is copied into the lambda, so the worker touches no
    // member. The thread is joined only in the destructor, which limits an instance to one such
    // query.
    void updateProofingAlbumPropertiesWithProjectPath(
        const QString &projectPath, std::function<void(bool, const QUrl &)> done) override
    {
        askedPaths.append(projectPath);
        m_worker = std::thread([done, answer = validToken] { done(answer, QUrl()); });
    }
    void updateRecentProjectsProofingAlbumProperties() override { ++recentRefreshes; }
    void showLoginWindow(const QUrl &) override {}
    void logCloudProofingState(const FVProjectDocument &, const QString &) override {}

    QStringList askedPaths;
    bool validToken = true;
    int recentRefreshes = 0;

private:
    std::thread m_worker;
};

// Position of the first matching call, or -1 if it was not recorded.
qsizetype indexOf(const QStringList &calls, const QString &call)
{
    return calls.indexOf(call);
}

} // namespace

TEST(FVProjectWindowTest, SetUpGivesEveryPanelItsWindowPartsAndNeighboursInOrder)
{
    WindowFixture fixture;
    fixture.open();
    // A reference to the live record, not a copy.
    const QStringList &calls = fixture.panels.calls.calls;
    // Back references, then the panels' own set-up, each in the window's order.
    const QStringList order = {QStringLiteral("right:setParentWindow"),
                               QStringLiteral("spreads:setParentWindow"),
                               QStringLiteral("timeline:setParentWindow"),
                               QStringLiteral("browser:setParentWindow"),
                               QStringLiteral("spreads:customInit"),
                               QStringLiteral("timeline:customInit"),
                               QStringLiteral("browser:customInit"),
                               QStringLiteral("right:customInit"),
                               QStringLiteral("picker:customInit"),
                               QStringLiteral("spreads:setTimelineView"),
                               QStringLiteral("timeline:setSpreadsView"),
                               QStringLiteral("browser:setSpreadsView")};
    // Compares each entry with the next, so twelve entries give eleven comparisons. Presence is
    // asserted first because a missing entry has index -1 and would pass as earlier than anything.
    // A missing last entry fails as well, since -1 is not greater than the index before it.
    for (qsizetype i = 0; i + 1 < order.size(); ++i) {
        SCOPED_TRACE(order.at(i).toStdString());
        ASSERT_GE(indexOf(calls, order.at(i)), 0);
        EXPECT_LT(indexOf(calls, order.at(i)), indexOf(calls, order.at(i + 1)));
    }
    EXPECT_TRUE(fixture.panels.calls.contains(
        QStringLiteral("browser:setDelegateForSplitters:split_With_Image_Bowser")));
    EXPECT_TRUE(fixture.panels.calls.contains(
        QStringLiteral("timeline:setDelegateForSplitters:split_Spreads_Timeline_Browser")));
    EXPECT_TRUE(fixture.panels.calls.contains(
        QStringLiteral("spreads:setDelegateForSplitters:split_Spreads_Timeline_Browser")));
    EXPECT_TRUE(fixture.panels.calls.contains(
        QStringLiteral("right:setDelegateForSplitters:split_MainArea_Context")));

    FVProjectWindow &window = *fixture.window;
    // The status field takes over the image library from the document.
    EXPECT_EQ(fixture.document.imagesManager()->delegate(), window.mainProgressView());
    EXPECT_EQ(window.scrollSyncHandler()->document(), &fixture.document);
    EXPECT_NE(window.imageImport().albumExporterWindow(), nullptr);
    EXPECT_TRUE(window.exportButton()->isEnabled());
    // The mouse tool is the one selected at the start, and the hand tool is not.
    EXPECT_TRUE(window.mouseButton()->selected());
    EXPECT_FALSE(window.handButton()->selected());
    EXPECT_TRUE(window.contextViewButton()->isToggle());
    EXPECT_TRUE(window.imageBrowserButton()->isToggle());
    EXPECT_EQ(window.projectEditingTime(), 0);
    EXPECT_TRUE(window.isAnimationStopped());
    // Every panel is up, with the toolbar above them.
    EXPECT_TRUE(window.isImageBrowserViewVisible());
    EXPECT_TRUE(window.isContextViewVisible());
    EXPECT_TRUE(window.isTimelineViewVisible());
    // The split area begins right below the toolbar, so its top edge equals the toolbar's height.
    EXPECT_EQ(window.splitMainAreaContext()->y(), FVProjectWindow::kToolbarHeight);
}

// Without factories the window falls back to plain frames, which must still have grips and a title
// and must answer the window's questions.
TEST(FVProjectWindowTest, AWindowWithoutPanelFactoriesShowsEmptyFramesWithGrips)
{
    ScopedFolvaraHome home;
    FVProjectDocument document;
    fillProject(document, 2, 2, 0);
    // Declared after the document, so it is destroyed before the document it is attached to.
    FVProjectWindow window;
    document.setDocwindow(&window);
    // The document has to know its window by now, hence the order of these two calls.
    document.windowControllerDidLoadNib();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    for (QWidget *panel : {window.spreadsView()->panelWidget(), window.timelineView()->panelWidget(),
                           window.imageBrowserView()->panelWidget(),
                           window.rightPanelSuperview()->panelWidget()}) {
        SCOPED_TRACE(panel->objectName().toStdString());
        // The cast gives null for any other kind of widget, so the assertion below must come
        // before the frame is used.
        auto *frame = qobject_cast<PanelFrame *>(panel);
        ASSERT_NE(frame, nullptr);
        EXPECT_FALSE(frame->grips().isEmpty());
        EXPECT_FALSE(frame->title().isEmpty());
    }
    // Without an export window its button has nothing to open.
    EXPECT_EQ(window.imageImport().albumExporterWindow(), nullptr);
    EXPECT_FALSE(window.exportButton()->isEnabled());
    // The frames answer with nothing; the spreads frame writes its frame as the list would.
    EXPECT_EQ(window.asXMLString(),
              QStringLiteral("<window_params><spreads_view><frame>%1</frame></spreads_view>"
                             "</window_params>")
                  .arg(GeometryText::fromRect(QRectF(window.spreadsView()->panelWidget()->rect()))));
    window.hide();
}

// Each refresh is compared with the full list of recorded calls, so an additional call to a panel,
// or a different order, fails just like a missing one.
TEST(FVProjectWindowTest, RefreshesReachThePanelsTheyName)
{
    WindowFixture fixture;
    fixture.open();
    FVProjectWindow &window = *fixture.window;
    // In fit mode updateSubviews also asks the spreads panel to centre a cell, which would add an
    // entry to the expected lists.
    window.showHideFitModeState(false);
    PanelCalls &calls = fixture.panels.calls;
    struct Case
    {
        const char *name;
        std::function<void()> refresh;
        QStringList expected;
    };
    const Case cases[] = {
        {"updateSubviews",
         [&] { window.updateSubviews(); },
         {"timeline:adjustImagesTableForCurrentZoom", "browser:updateSubviews",
          "spreads:adjustImagesTableForCurrentZoom", "right:updateSubviews",
          "right:updateProjectInfo", "right:updateCloudProofingInfo"}},
        {"updateSpreadsView", [&] { window.updateSpreadsView(); }, {"spreads:adjustImagesTableForCurrentZoom"}},
        {"updateTimelineView", [&] { window.updateTimelineView(); }, {"timeline:adjustImagesTableForCurrentZoom"}},
        {"updateContextView", [&] { window.updateContextView(); }, {"right:updateSubviews"}},
        {"updateImagesBrowser",
         [&] { window.updateImagesBrowser(); },
         {"browser:updateSubviews", "browser:adjustImagesTableForCurrentZoom"}},
        {"resetTimelineViewSelection", [&] { window.timelineView()->deselectAllCells(); }, {"timeline:deselectAllCells"}},
        {"updateProofingContextViews", [&] { window.updateProofingContextViews(); }, {"right:updateProofingInfo"}},
        {"reloadProofingContextViews",
         [&] { window.reloadProofingContextViews(); },
         {"spreads:deselectAllSpreads", "right:forceReloadProofingWebViewInfo"}},
        {"updatedProjectPath", [&] { window.rightPanelSuperview()->updatedProjectPath(); }, {"right:updatedProjectPath"}},
        {"updateStatusArea",
         [&] { window.updateStatusArea(); },
         {"right:updateProjectInfo", "right:updateFrames"}},
        {"notifyExportWindowForOutdatedProject",
         [&] { window.notifyExportWindowForOutdatedProject(); },
         {"export:showOutdatedAlert"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Drops what the previous case recorded, since the lists are compared as a whole.
        calls.clear();
        c.refresh();
        EXPECT_EQ(calls.calls, c.expected);
    }
    // The designer's refresh does nothing without a designer.
    calls.clear();
    window.updateDVContentView();
    EXPECT_TRUE(calls.calls.isEmpty());
    EXPECT_EQ(window.imageImport().notiFyExportWindowForFVprojectIdValue(),
              QStringLiteral("project-42"));
    const auto &library = fixture.document.imagesManager()->dictImageResources();
    const QList<ImageResourcePtr> images = {library.value(QStringLiteral("image-1")),
                                            library.value(QStringLiteral("image-2"))};
    // The lookups return null for an unknown key, so both images are checked before they are
    // sorted.
    ASSERT_TRUE(images.first() && images.last());
    // The window passes the list through the browser panel's own order: image-2 went in last and
    // comes out first.
    EXPECT_EQ(window.imageBrowserView()->sortImageResources(images).first(), images.last());
}

TEST(FVProjectWindowTest, FitModeCentresTheActiveSpreadWhenThePanelsRefresh)
{
    WindowFixture fixture;
    fixture.open();
    fixture.window->showHideFitModeState(true);
    fixture.panels.calls.clear();
    fixture.window->updateSubviews();
    // The recorded call carries the spread's index, so this also checks that the active spread is
    // the one centred.
    EXPECT_TRUE(fixture.panels.calls.contains(QStringLiteral("spreads:centerCellForFitMode:%1")
                                                  .arg(fixture.window->activeSpreadIndex())));
    fixture.window->showHideFitModeState(false);
    fixture.panels.calls.clear();
    fixture.window->updateSubviews();
    // The calls are joined into one text because the entry ends in an index; this way a centring
    // call for any spread would be found.
    EXPECT_FALSE(fixture.panels.calls.calls.join(QLatin1Char(' ')).contains(QStringLiteral("centerCellForFitMode")));
}

// Editing time grows only when the window is key and has seen input. The fixture's clock is set by
// hand, so the stamps can be compared exactly.
TEST(FVProjectWindowTest, EditingTimeCountsOnlyWhileTheWindowIsKeyAndWasUsed)
{
    WindowFixture fixture;
    fixture.open();
    FVProjectWindow &window = *fixture.window;
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    // Input while the window is key stamps the clock's time.
    fixture.clock = 1700000100.0;
    QTest::mouseMove(window.spreadsView()->collectionView(), QPoint(20, 20));
    QTest::keyClick(&window, Qt::Key_Shift);
    EXPECT_DOUBLE_EQ(window.lastEditTime(), 1700000100.0);
    // Each call stands for one elapsed second, so two calls give 2 without waiting.
    window.incrementProjectTimeUsage();
    window.incrementProjectTimeUsage();
    EXPECT_EQ(window.projectEditingTime(), 2);
    EXPECT_DOUBLE_EQ(window.projectUsingTime(), 2.0);

    // Another window is key: no second counts, and input elsewhere stamps nothing.
    QWidget other;
    other.resize(200, 100);
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    fixture.clock = 1700000200.0;
    QTest::keyClick(&other, Qt::Key_Shift);
    // The window is no longer key, so this call adds nothing and the count stays at 2. The stamp
    // also keeps the earlier time although the clock has moved on by 100.
    window.incrementProjectTimeUsage();
    EXPECT_EQ(window.projectEditingTime(), 2);
    EXPECT_DOUBLE_EQ(window.lastEditTime(), 1700000100.0);

    // A save that clears the change count moves the count into the project's total.
    fixture.document.setProjectEditingTotalTime(40);
    fixture.document.updateChangeCount(Document::ChangeDone);
    fixture.document.updateChangeCount(Document::ChangeCleared);
    EXPECT_EQ(window.projectEditingTime(), 0);
    EXPECT_EQ(fixture.document.projectEditingTotalTime(), 42);
    // The using time is not reset by that move and still reads 2.
    EXPECT_DOUBLE_EQ(window.projectUsingTime(), 2.0);
}

TEST(FVProjectWindowTest, FocusIsClassifiedByThePanelThatHoldsIt)
{
    // Declared before the fixture, so it is still registered while the window is being destroyed.
    RecordingApplication application;
    WindowFixture fixture;
    fixture.open();
    FVProjectWindow &window = *fixture.window;
    struct Case
    {
        const char *name;
        QWidget *view;
        bool spreads;
        bool timeline;
        bool browser;
    };
    // The spreads and timeline rows give focus to a view inside the panel, so the window must
    // recognise the panel from its parts. The last row belongs to no panel and must set none of
    // the flags.
    const Case cases[] = {
        {"spreads list", fixture.panels.spreads->collectionView(), true, false, false},
        {"spread bar", fixture.panels.spreads->barView(), true, false, false},
        {"timeline", fixture.panels.timeline->collectionView(), false, true, false},
        {"image browser", fixture.panels.browser, false, false, true},
        {"another view", window.mainProgressView(), false, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Taken anew for each case, as every change of focus has to update the main menu again.
        const int menus = application.menuUpdates;
        window.makeFirstResponder(c.view);
        EXPECT_EQ(window.isFirstResponderSpreadView(), c.spreads);
        EXPECT_EQ(window.isFirstResponderTimelineView(), c.timeline);
        EXPECT_EQ(window.isFirstResponderImageBrowser(), c.browser);
        EXPECT_FALSE(window.isFirstResponderDesignerView());
        EXPECT_GT(application.menuUpdates, menus);
    }
}

TEST(FVProjectWindowTest, UndoAndRedoNoticesClearTheSelectionThenRefresh)
{
    WindowFixture fixture;
    fixture.open();
    UndoManager *undo = fixture.document.undoManager();
    // Only the explicit group below should form a step, independent of event turns.
    undo->setGroupsByEvent(false);
    int undone = 0;
    // An edit whose undo registers its redo, as every album edit does.
    std::function<void()> edit = [&] {
        // Undo runs this action: it raises undone from 0 to 1 and registers the decrement, which
        // redo then runs to bring it back to 0.
        ++undone;
        undo->registerUndo(nullptr, [&] { --undone; });
    };
    undo->beginUndoGrouping();
    undo->registerUndo(nullptr, edit);
    undo->endUndoGrouping();
    // Only the calls made by the undo itself are of interest.
    fixture.panels.calls.clear();
    undo->undo();
    ASSERT_EQ(undone, 1);
    const QStringList &calls = fixture.panels.calls.calls;
    // The first three entries and at least one refresh must exist before the list is cut apart
    // below.
    ASSERT_GE(calls.size(), 4);
    // The selection has to be dropped before the actions run, so these three calls come ahead of
    // every refresh.
    EXPECT_EQ(calls.mid(0, 3), (QStringList{QStringLiteral("browser:willPerformUndoRedo"),
                                            QStringLiteral("spreads:deselectAllImages:1:1"),
                                            QStringLiteral("spreads:deselectAllSpreads")}));
    // After the undo every panel refreshes.
    EXPECT_TRUE(calls.mid(3).contains(QStringLiteral("timeline:adjustImagesTableForCurrentZoom")));
    EXPECT_TRUE(calls.mid(3).contains(QStringLiteral("right:updateProjectInfo")));
    fixture.panels.calls.clear();
    ASSERT_TRUE(undo->canRedo());
    undo->redo();
    EXPECT_EQ(undone, 0);
    // The list is a reference, so after the clear it shows the calls of the redo. Reading by value
    // gives an empty string if nothing was recorded.
    EXPECT_EQ(calls.value(0), QStringLiteral("browser:willPerformUndoRedo"));
    EXPECT_TRUE(calls.contains(QStringLiteral("browser:updateSubviews")));
}

TEST(FVProjectWindowTest, ProofingRefreshAsksOnlyForProjectsInProofingAndAnswersOnTheMainThread)
{
    // Declared before the fixture, so the window goes first and the manager joins its worker
    // afterwards.
    ThreadedProofingManager manager;
    WindowFixture fixture;
    fixture.open();
    // Without a proofing package nothing is asked.
    fixture.window->updateProofingAlbumProperties();
    EXPECT_TRUE(manager.askedPaths.isEmpty());

    // The path, the proofing address and the project's entry in the dictionary together make this
    // a project in proofing, so the next notice leads to a query.
    fixture.document.setFileURL(QUrl::fromLocalFile(fixture.home.filePath(QStringLiteral("A.fvproj"))));
    fixture.document.initCloudProofingURL();
    fixture.document.setProofingProjectIdIntoDictionary(QStringLiteral("p-1"), QStringLiteral("k-9"));
    manager.validToken = true;
    fixture.panels.calls.clear();
    NotificationCenter::defaultCenter().postNotification(
        QString::fromLatin1(FVProjectWindow::kNeedForcedUpdateProofingPropertiesNotification));
    // Checked directly after posting: the window handles the notice, and the manager records the
    // path, before the post returns.
    ASSERT_EQ(manager.askedPaths, QStringList{fixture.document.cloudProofingURL().toString()});
    // The answer comes from the worker thread, so the panel's reload shows up only once this
    // thread has processed events.
    ASSERT_TRUE(processEventsUntil([&] {
        return fixture.panels.calls.contains(QStringLiteral("right:forceReloadProofingWebViewInfo"));
    }));
    EXPECT_TRUE(fixture.document.isValidUserToken());
    EXPECT_TRUE(fixture.panels.calls.contains(QStringLiteral("spreads:deselectAllSpreads")));

    // A cancelled upload anywhere reloads the page and refreshes the recent projects.
    fixture.panels.calls.clear();
    NotificationCenter::defaultCenter().postNotification(
        QString::fromLatin1(FVProjectWindow::kUploaderCancelUploadNotification));
    // The whole list is compared: unlike the forced update, a cancelled upload leaves the
    // selection of the spreads alone.
    EXPECT_EQ(fixture.panels.calls.calls,
              QStringList{QStringLiteral("right:forceReloadProofingWebViewInfo")});
    EXPECT_EQ(manager.recentRefreshes, 1);
}

TEST(FVProjectWindowTest, OlderFormWindowParametersGoToTheirPanels)
{
    WindowFixture fixture;
    fixture.open();
    // The window wraps what each panel writes, in the order browser, timeline, spreads.
    EXPECT_EQ(fixture.window->asXMLString(),
              QStringLiteral("<window_params><image_browser><zoom>1.00</zoom></image_browser>"
                             "<timeline><frame>{{0, 0}, {10, 10}}</frame><selection></selection>"
                             "</timeline><spreads_view><frame>{{0, 0}, {10, 10}}</frame>"
                             "</spreads_view></window_params>"));
    // The elements are given in another order than the window writes them, so the test can tell
    // document order from a fixed order of panels.
    const std::optional<XMLElement> params = XMLElement::parse(QStringLiteral(
        "<window_params><spreads_view><frame>{{1, 2}, {3, 4}}</frame></spreads_view>"
        "<designer_view><x>1</x></designer_view><image_browser/><timeline/></window_params>"));
    // Parsing may give no element, so this must hold before params is dereferenced.
    ASSERT_TRUE(params);
    fixture.panels.calls.clear();
    fixture.window->fromXMLElement(*params);
    // In document order; the unknown element is skipped.
    EXPECT_EQ(fixture.panels.calls.calls,
              (QStringList{QStringLiteral("spreads:fromXMLElement:spreads_view"),
                           QStringLiteral("browser:fromXMLElement:image_browser"),
                           QStringLiteral("timeline:fromXMLElement:timeline")}));
}

TEST(FVProjectWindowTest, HintKeysCountAsTheSpreadsListsAndHintsBlockInputUntilTheyClose)
{
    WindowFixture fixture;
    fixture.open();
    FVProjectWindow &window = *fixture.window;
    // Blocking starts when a hint is about to show, goes on while it is shown and ends when it
    // closes.
    window.hints().hintPopupViewControllerWillShowPopup(nullptr);
    EXPECT_TRUE(window.hints().shouldBlockUIActions());
    window.hints().hintPopupViewControllerDidShowPopup(nullptr);
    EXPECT_TRUE(window.hints().shouldBlockUIActions());
    window.hints().hintPopupViewControllerDidClose(nullptr);
    EXPECT_FALSE(window.hints().shouldBlockUIActions());

    // The blocking ends by itself after its delay.
    window.hints().blockAllEventsWithDelay(0.05);
    EXPECT_TRUE(window.hints().shouldBlockUIActions());
    EXPECT_TRUE(processEventsUntil([&] { return !window.hints().shouldBlockUIActions(); }));

    QKeyEvent key(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
    window.hints().hintPopupViewControllerDidHandledKeyDownEvent(&key);
    EXPECT_FALSE(window.shouldIgnoreFirstResponder());

    // Hiding the hint of an action closes only an open hint of that action.
    auto *controller = HintPopupViewController::instance(&window);
    controller->setHintPopupType(1);
    window.hints().addHintPopupViewController(controller);
    controller->showHintForActionName(QStringLiteral("HandToolSelected"), window.handButton(), 3);
    // The hint opens through the event loop. The wait matters because only an open hint can be
    // closed by the calls below.
    ASSERT_TRUE(processEventsUntil([&] { return controller->popoverIsOpened(); }));
    int completions = 0;
    // Names a different action, so the hint stays in the list and the completion is not called.
    window.hints().hideHintsPopoverForAction(QStringLiteral("NextTemplateClicked"),
                                             [&] { ++completions; });
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(window.hints().hintsPopupViewControllers().size(), 1);
    window.hints().hideHintsPopoverForAction(QStringLiteral("HandToolSelected"),
                                             [&] { ++completions; });
    // The completion has already run when the call returns, and the controller has left the list.
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(window.hints().hintsPopupViewControllers().isEmpty());
}

TEST(FVProjectWindowTest, ClosingStoresTheLayoutAndClosesTheDocument)
{
    WindowFixture fixture;
    fixture.open();
    int closed = 0;
    QObject::connect(&fixture.document, &Document::documentDidClose, [&closed] { ++closed; });
    // All panels start visible, so hiding one gives the stored layout a value that differs from
    // the initial state.
    fixture.window->showHideTimelinePressed();
    fixture.window->close();
    EXPECT_EQ(closed, 1);
    const QVariantMap stored = DefaultsCenter::sharedInstance().mainWindowProperty();
    EXPECT_EQ(stored.value(QStringLiteral("IsTimelineHidden")).toBool(), true);
    EXPECT_EQ(stored.size(), 7);
    // The status field gives the image library back to the document when the window goes.
    fixture.window.reset();
    // The cast turns the document into its delegate base, so both sides have the same pointer type
    // and the same address.
    EXPECT_EQ(fixture.document.imagesManager()->delegate(),
              static_cast<ImagesManagerDelegate *>(&fixture.document));
}

TEST(FVProjectWindowTest, ClosingAnEditedProjectAsksWhetherToSaveIt)
{
    RecordingAlertService alerts;
    WindowFixture fixture;
    fixture.open();
    int closed = 0;
    QObject::connect(&fixture.document, &Document::documentDidClose, [&closed] { ++closed; });
    fixture.document.setFileURL(QUrl::fromLocalFile(fixture.home.filePath(QStringLiteral("Smith.fvproj"))));
    // Marks the project as edited; this is what makes closing ask.
    fixture.document.updateChangeCount(Document::ChangeDone);
    // Cancel keeps the window and the project.
    alerts.responses = {AlertResponse{.buttonNumber = AlertThirdButtonReturn}};
    // Cancel makes close return false, and the document must not report that it closed.
    EXPECT_FALSE(fixture.window->close());
    EXPECT_EQ(closed, 0);
    // One attempt to close shows one alert, with three buttons and the project's file name in its
    // text.
    ASSERT_EQ(alerts.alerts.size(), 1);
    EXPECT_EQ(alerts.alerts.first().buttonTitles.size(), 3);
    EXPECT_TRUE(alerts.alerts.first().messageText.contains(QStringLiteral("Smith")));
    // Don't Save closes it as it is.
    alerts.responses = {AlertResponse{.buttonNumber = AlertSecondButtonReturn}};
    EXPECT_TRUE(fixture.window->close());
    // Still one in total: the cancelled attempt added nothing, and this one closed the document
    // once.
    EXPECT_EQ(closed, 1);
}
