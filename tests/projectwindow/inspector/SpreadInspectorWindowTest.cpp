// The spread inspector end to end in a real project window with the real spreads list and the
// proofing site on 127.0.0.1: a spread selected in the list, its gap and colour changed and
// undone, a click in the proofing page selecting another spread, then the summary with nothing
// selected. Screenshots go to test-output/spread-inspector/.
#include "InspectorTestSupport.h"
#include "ProofingPageTestSupport.h"

#include "../SpreadsTestProject.h"

#include <projectwindow/inspector/ClientProofingView.h>
#include <projectwindow/inspector/ClientProofingWebView.h>
#include <projectwindow/inspector/ProjectInfoContextView.h>
#include <projectwindow/inspector/RightPanelSuperview.h>
#include <projectwindow/inspector/SpreadContextView.h>
#include <projectwindow/inspector/SpreadInspectorParts.h>

#include <album/AlbumManager.h>
#include <album/SpreadElement.h>
#include <cloud/FVCloudProofingManager.h>
#include <foundation/LocalizedStrings.h>
#include <platform/NotificationCenter.h>
#include <platform/UndoManager.h>
#include <projectwindow/FVProjectWindow.h>
#include <projectwindow/ProjectWindowPanels.h>
#include <projectwindow/spreads/SpreadsCollectionView.h>
#include <projectwindow/spreads/SpreadsView.h>
#include <webapi/FVWebAPI.h>

#include <QApplication>
#include <QLabel>
#include <QStackedWidget>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <gtest/gtest.h>

namespace {

struct SpreadInspectorWindow
{
    SpreadsTestProject project{{2, 3, 2, 4}};
    InspectorTest::ProofingSite site;
    QString previousGeneral = FVWebAPI::baseURLHost();
    QString previousProofing = FVWebAPI::proofingUrlHost();
    std::unique_ptr<FVCloudProofingManager> manager;
    ProjectProofingManager *previousManager = ProjectProofingManager::shared();
    RightPanelSuperview *panel = nullptr;

    SpreadInspectorWindow()
    {
        FVWebAPI::setServiceHosts(site.address(), site.address());
        FVProjectDocument &document = project.document;
        document.setFileURL(QUrl::fromLocalFile(project.home.filePath(QStringLiteral("Album.fvproj"))));
        document.initCloudProofingURL();
        document.setProofingProjectIdIntoDictionary(QStringLiteral("project-1"), QStringLiteral("PKG-1"));
        document.updateProofingUserTokenWithStatus(true);
        const QString key = document.cloudProofingURL().toString();
        manager = std::make_unique<FVCloudProofingManager>(FVCloudProofingManager::Services{});
        manager->updateProofingInfoForProjectWithPath(key, QStringLiteral("PKG-1"), QStringLiteral("project-1"));
        manager->updateCloudProofingInfo({{QStringLiteral("total_incomplete_tasks_count"), 1},
                                          {QStringLiteral("last_draft_upload_timestamp"), 1.0e9}},
                                         key);
        manager->setUserToken(QStringLiteral("token-1"));
        ProjectProofingManager::setShared(manager.get());
        NotificationCenter::defaultCenter().postNotification(QString::fromLatin1(NotificationFVWebAPIReachable));

        ProjectWindowPanels panels;
        panels.spreadsView = &SpreadsView::makePanel;
        panels.rightPanel = [this](QWidget *parent) {
            InspectorPanelParts parts;
            SpreadInspectorParts::fill(parts);
            panel = new RightPanelSuperview(parts, parent);
            return panel;
        };
        project.window = std::make_unique<FVProjectWindow>(std::move(panels));
        FVProjectWindow *window = project.window.get();
        document.setDocwindow(window);
        window->setDocument(&document);
        window->customInit();
        window->resize(1500, 900);
        window->show();
        window->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
        window->windowDidEndLiveResize();
        window->updateSubviews();
        QCoreApplication::processEvents();
        project.panel = qobject_cast<SpreadsView *>(window->spreadsView()->panelWidget());
        NotificationCenter::defaultCenter().postNotification(QString::fromLatin1(NotificationFVWebAPIReachable));
    }
    ~SpreadInspectorWindow()
    {
        if (project.window) {
            project.window->hide();
            project.window.reset();
        }
        ProjectProofingManager::setShared(previousManager);
        FVWebAPI::setServiceHosts(previousGeneral, previousProofing);
    }
    ClientProofingWebView *page() const { return dynamic_cast<ClientProofingWebView *>(panel->clientProofingWebView()); }
    SpreadContextView *spreadInspector() const { return dynamic_cast<SpreadContextView *>(panel->spreadContextView()); }
    QVariant evaluate(const QString &script)
    {
        QVariant result;
        bool done = false;
        page()->proofingWebView()->page()->runJavaScript(script, [&](const QVariant &value) {
            result = value;
            done = true;
        });
        EXPECT_TRUE(QTest::qWaitFor([&] { return done; }, 20000)) << script.toStdString();
        return result;
    }
    void screenshot(const QString &name)
    {
        QApplication::processEvents();
        keepSpreadsScreenshot(project.window->grab().toImage(), QStringLiteral("spread-inspector"), name);
    }
};

} // namespace

TEST(SpreadInspectorWindowTest, SelectEditUndoClickThePageAndSeeTheSummary)
{
    SpreadInspectorWindow w;
    ASSERT_NE(w.panel, nullptr);
    ASSERT_NE(w.page(), nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] {
        return w.evaluate(QStringLiteral("typeof window.calls")).toString() == QLatin1String("object");
    }, 60000));
    ASSERT_EQ(w.site.packageIds, QStringList{QStringLiteral("PKG-1")});
    w.evaluate(QStringLiteral("hook('report_web_view_loaded')"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.page()->isWebViewLoaded(); }, 5000));

    // The user selects the second spread in the list.
    SpreadsCollectionView *list = w.project.list();
    QTest::mouseClick(list, Qt::LeftButton, {}, w.project.barCentre(1));
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.panel->selectedPage() == 1; }, 3000));
    SpreadContextView *inspector = w.spreadInspector();
    ASSERT_NE(inspector, nullptr);
    // The first spread selection shows its one-time hint; the user closes it.
    QTest::qWait(200);
    if (QWidget *hint = QApplication::activePopupWidget())
        hint->close();
    if (QWidget *hint = QApplication::activeModalWidget())
        hint->close();
    EXPECT_EQ(inspector->spreadNumberTextField()->text(), localized("SpreadNumber").arg(2));
    EXPECT_TRUE(inspector->clientProofingView()->isVisibleTo(inspector));
    EXPECT_EQ(w.page()->webViewWidget()->parentWidget(), inspector->clientProofingView());
    // The user opens the proofing section to see the page.
    if (!inspector->clientProofingView()->isViewExpanded())
        inspector->clientProofingView()->expandViewButton()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.page()->webViewWidget()->isVisible(); }, 3000));
    EXPECT_EQ(inspector->collapsibleViewsState(), 56u);
    ASSERT_TRUE(QTest::qWaitFor([&] {
        return w.evaluate(QStringLiteral("document.querySelector('.tile.selected') ? "
                                         "document.querySelector('.tile.selected').id : ''"))
                   .toString()
               == QLatin1String("tile-1");
    }, 5000));
    w.screenshot(QStringLiteral("selected"));

    // Gap and colour, then undo both.
    AlbumManager *album = w.project.document.albumManager();
    const double gapBefore = album->spreadAtIndex(1)->templateLayoutGapDistance();
    const QColor colourBefore = album->spreadAtIndex(1)->leftPageColor();
    CustomTextField *field = inspector->spreadParametersView()->gapDistanceTextField();
    field->setText(QStringLiteral("9 pt"));
    Q_EMIT field->returnPressed();
    EXPECT_NE(album->spreadAtIndex(1)->templateLayoutGapDistance(), gapBefore);
    BackgroundColorAssigner *assigner = inspector->backgroundColorAssigner();
    assigner->delegate()->backgroundColorAssignerDidChangeLeftAreaColorRightAreaColor(
        assigner, QColor(250, 230, 200), QColor(200, 230, 250));
    EXPECT_EQ(album->spreadAtIndex(1)->leftPageColor(), QColor(250, 230, 200));
    w.screenshot(QStringLiteral("edited"));
    UndoManager *undo = w.project.document.undoManager();
    undo->undo();
    undo->undo();
    EXPECT_EQ(album->spreadAtIndex(1)->leftPageColor(), colourBefore);
    EXPECT_NEAR(album->spreadAtIndex(1)->templateLayoutGapDistance(), gapBefore, 1e-9);

    // A click on the third spread's tile in the page selects it in the program.
    const QVariantList tile = w.evaluate(QStringLiteral(
        "(function(){var r=document.getElementById('tile-2').getBoundingClientRect();"
        "return [r.left + r.width / 2, r.top + r.height / 2];})()")).toList();
    ASSERT_EQ(tile.size(), 2);
    // The page's own click handler calls the program, as a click on the tile does.
    w.evaluate(QStringLiteral("document.getElementById('tile-2').click()"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.project.panel->selectedSpreadIndexes() == QList<qint64>{2}; }, 5000));
    ASSERT_TRUE(QTest::qWaitFor([&] {
        return inspector->spreadNumberTextField()->text() == localized("SpreadNumber").arg(3);
    }, 3000));
    w.screenshot(QStringLiteral("page-click"));

    // Nothing selected: the project summary.
    w.project.panel->deselectAllSpreads();
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.panel->selectedPage() == 0; }, 3000));
    QWidget *summary = w.panel->findChild<ProjectInfoContextView *>();
    ASSERT_NE(summary, nullptr);
    EXPECT_TRUE(summary->isVisible());
    w.screenshot(QStringLiteral("summary"));
}
