// Both inspectors end to end in a real project window with the real spreads list, the real
// timeline and the proofing site on 127.0.0.1: a spread selected in the list, the first-time hint
// waited out, its gap typed and its colour changed and undone, a click in the proofing page
// selecting another spread, an image of the timeline with the page in the image inspector's
// proofing section, then the summary with nothing selected. Screenshots go to
// test-output/spread-inspector/.
#include "InspectorTestSupport.h"
#include "ProofingPageTestSupport.h"

#include "../SpreadsTestProject.h"
#include "../../app/ScreenshotSupport.h"

#include <projectwindow/inspector/ClientProofingView.h>
#include <projectwindow/inspector/ClientProofingWebView.h>
#include <projectwindow/inspector/PreviewSuperview.h>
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
#include <projectwindow/timeline/TimelineCollectionView.h>
#include <projectwindow/timeline/TimelineView.h>
#include <ui/controls/CustomTextField.h>
#include <ui/controls/HintPopupView.h>
#include <ui/controls/HintPopupViewController.h>
#include <webapi/FVWebAPI.h>

#include <QApplication>
#include <QLabel>
#include <QStackedWidget>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <gtest/gtest.h>

namespace {

// A project window wired to the local site. The hosts and the shared proofing manager belong to
// the whole process, so the member initialisers save the old values before the constructor body
// replaces them, and the destructor puts them back.
struct SpreadInspectorWindow
{
    SpreadsTestProject project{{2, 3, 2, 4}};
    InspectorTest::ProofingSite site;
    QString previousGeneral = FVWebAPI::baseURLHost();
    QString previousProofing = FVWebAPI::proofingUrlHost();
    std::unique_ptr<FVCloudProofingManager> manager;
    ProjectProofingManager *previousManager = ProjectProofingManager::shared();
    // Stays null until the window calls the panel factory. The pointer owns nothing and is not
    // valid once the window has been reset.
    RightPanelSuperview *panel = nullptr;

    SpreadInspectorWindow()
    {
        // The site must be listening by now, since its address contains the port; the proofing URL
        // is made only after the hosts are set.
        FVWebAPI::setServiceHosts(site.address(), site.address());
        FVProjectDocument &document = project.document;
        document.setFileURL(QUrl::fromLocalFile(project.home.filePath(QStringLiteral("Album.fvproj"))));
        document.initCloudProofingURL();
        document.setProofingProjectIdIntoDictionary(QStringLiteral("project-1"), QStringLiteral("PKG-1"));
        document.updateProofingUserTokenWithStatus(true);
        // The string of the proofing URL is the key under which the manager files this project.
        // Both updates below must use the same key, or the package and its task count would end up
        // in different entries.
        const QString key = document.cloudProofingURL().toString();
        manager = std::make_unique<FVCloudProofingManager>(FVCloudProofingManager::Services{});
        manager->updateProofingInfoForProjectWithPath(key, QStringLiteral("PKG-1"), QStringLiteral("project-1"));
        manager->updateCloudProofingInfo({{QStringLiteral("total_incomplete_tasks_count"), 1},
                                          {QStringLiteral("last_draft_upload_timestamp"), 1.0e9}},
                                         key);
        manager->setUserToken(QStringLiteral("token-1"));
        // Only the raw pointer is handed over and this struct keeps the ownership, so the shared
        // pointer has to be replaced before the manager is destroyed.
        ProjectProofingManager::setShared(manager.get());
        // This first notice comes before the window exists; it is posted again at the end, when
        // the window's views are there to receive it.
        NotificationCenter::defaultCenter().postNotification(QString::fromLatin1(NotificationFVWebAPIReachable));

        ProjectWindowPanels panels;
        panels.spreadsView = &SpreadsView::makePanel;
        panels.timelineView = &TimelineView::makePanel;
        // The factory notes the panel for the helpers below. It holds this, so the struct must not
        // move while the window can still call it.
        panels.rightPanel = [this](QWidget *parent) {
            InspectorPanelParts parts;
            SpreadInspectorParts::fill(parts);
            panel = new RightPanelSuperview(parts, parent);
            return panel;
        };
        project.window = std::make_unique<FVProjectWindow>(std::move(panels));
        FVProjectWindow *window = project.window.get();
        // Window and document are told of each other before customInit builds on that link.
        document.setDocwindow(window);
        window->setDocument(&document);
        window->customInit();
        window->resize(1500, 900);
        window->show();
        window->activateWindow();
        // A constructor cannot contain an ASSERT, which returns a value-less result, so a window
        // that does not appear is reported and the setup goes on.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
        window->windowDidEndLiveResize();
        // The first use's layout: the timeline at its least height.
        window->restoreProjectSettings();
        window->updateSubviews();
        QCoreApplication::processEvents();
        // The window's own spreads panel is passed to the project helper; the test scrolls,
        // selects and deselects through it.
        project.panel = qobject_cast<SpreadsView *>(window->spreadsView()->panelWidget());
        NotificationCenter::defaultCenter().postNotification(QString::fromLatin1(NotificationFVWebAPIReachable));
    }
    // The window goes first, while the document, the manager and the site it uses still exist. The
    // shared manager and the hosts are restored before the members are destroyed, so the shared
    // pointer does not outlive its object.
    ~SpreadInspectorWindow()
    {
        if (project.window) {
            project.window->hide();
            project.window.reset();
        }
        ProjectProofingManager::setShared(previousManager);
        FVWebAPI::setServiceHosts(previousGeneral, previousProofing);
    }
    // A cast that does not fit gives null, as it does in the two accessors below, so the test
    // checks each result once before relying on it.
    ClientProofingWebView *page() const { return dynamic_cast<ClientProofingWebView *>(panel->clientProofingWebView()); }
    SpreadContextView *spreadInspector() const { return dynamic_cast<SpreadContextView *>(panel->spreadContextView()); }
    TimelineCollectionView *timeline() const
    {
        auto *view = qobject_cast<TimelineView *>(project.window->timelineView()->panelWidget());
        return view ? view->timelineTable() : nullptr;
    }
    /// As a user: an open hint is clicked away, and the window takes input again once it has gone.
    void dismissHints()
    {
        FVProjectWindow *window = project.window.get();
        for (const QPointer<HintPopupViewController> &hint :
             window->hints().hintsPopupViewControllers()) {
            // The QPointer turns null when its controller is deleted, and only a hint that is open
            // needs a click.
            if (hint && hint->popoverIsOpened()) {
                ASSERT_TRUE(QTest::qWaitFor([&] { return hint->view()->isVisible(); }, 3000));
                QTest::mouseClick(hint->view(), Qt::LeftButton, {}, hint->view()->rect().center());
            }
        }
        // Until the hint has gone the window blocks input, and the next click of the test would be
        // lost. A failed ASSERT leaves only this helper; the calling test carries on.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !window->hints().shouldBlockUIActions(); }, 5000));
    }
    QVariant evaluate(const QString &script)
    {
        QVariant result;
        bool done = false;
        // The script's result arrives later through the callback. The wait below keeps the event
        // loop turning for up to 20 s, which makes the call look synchronous; on a time-out the
        // failure is recorded and an invalid value is returned.
        qobject_cast<QWebEngineView *>(page()->proofingWebView())->page()->runJavaScript(script, [&](const QVariant &value) {
            result = value;
            done = true;
        });
        EXPECT_TRUE(QTest::qWaitFor([&] { return done; }, 20000)) << script.toStdString();
        return result;
    }
    /// What the screen shows (the web page draws on its own time), once it shows something.
    void screenshot(const QString &name)
    {
        QWidget *window = project.window.get();
        // An EXPECT, so after a time-out the picture is still kept and shows what was on the
        // screen.
        EXPECT_TRUE(QTest::qWaitFor([window] { return isDrawnImage(shownImage(window)); }, 20'000))
            << name.toStdString() << " was not painted within 20 s";
        keepSpreadsScreenshot(shownImage(window), QStringLiteral("spread-inspector"), name);
    }
    QString selectedTile()
    {
        // A tile's id is built from its position in the list the program sent, so the second
        // spread is tile-1. With no tile marked the result is empty.
        return evaluate(QStringLiteral("document.querySelector('.tile.selected') ? "
                                       "document.querySelector('.tile.selected').id : ''"))
            .toString();
    }
    /// The page fills its section's width under the header, at the page height.
    void expectPageFills(ClientProofingView *section)
    {
        // The geometry is relative to the parent widget, so the rectangle means something only
        // together with the check that the parent is this section.
        const QRect frame = page()->webViewWidget()->geometry();
        EXPECT_EQ(page()->webViewWidget()->parentWidget(), section);
        // The section's least height is that of its header, so the page starts right below it.
        // With a header of 30 and a width of 300 the frame would start at (0, 30) and be 300 wide.
        // The height depends on whether the selected item has been uploaded.
        EXPECT_EQ(frame, QRect(0, int(section->minViewHeigh()), section->width(),
                               int(page()->isSelectedItemNotUploded() ? ClientProofingView::kNotUploadedPageHeight
                                                                      : ClientProofingView::kPageHeight)));
    }
};

} // namespace

// One long pass in which each stage starts from the state the one before has left. ASSERT guards
// what the following stages need, EXPECT the details.
TEST(SpreadInspectorWindowTest, SelectEditUndoClickThePageAndSeeTheSummary)
{
    SpreadInspectorWindow w;
    ASSERT_NE(w.panel, nullptr);
    ASSERT_NE(w.page(), nullptr);
    // Until the page's script has run, typeof gives "undefined" and raises no error, so it can be
    // polled. The array in window.calls answers "object".
    ASSERT_TRUE(QTest::qWaitFor([&] {
        return w.evaluate(QStringLiteral("typeof window.calls")).toString() == QLatin1String("object");
    }, 60000));
    // A single id means the page was requested once, although the reachability notice was posted
    // twice.
    ASSERT_EQ(w.site.packageIds, QStringList{QStringLiteral("PKG-1")});
    // The page does not send this message by itself, so the test does. The program counts the page
    // as loaded after this report, not merely when its text has arrived.
    w.evaluate(QStringLiteral("hook('report_web_view_loaded')"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.page()->isWebViewLoaded(); }, 5000));

    // The user selects the second spread in the list.
    SpreadsCollectionView *list = w.project.list();
    // The user scrolls the row to the spread first.
    w.project.panel->forceScrollToSpread(w.project.cell(1));
    // Lets the scroll take effect before the click position is worked out.
    QCoreApplication::processEvents();
    QTest::mouseClick(list, Qt::LeftButton, {}, w.project.barCentre(1));
    // Page 1 is the spread inspector; page 0 serves both for images and for the summary.
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.panel->selectedPage() == 1; }, 3000));
    SpreadContextView *inspector = w.spreadInspector();
    ASSERT_NE(inspector, nullptr);
    // The first spread selection shows its one-time hint; the user clicks it away.
    w.dismissHints();
    EXPECT_EQ(inspector->spreadNumberTextField()->text(), localized("SpreadNumber").arg(2));
    EXPECT_TRUE(inspector->clientProofingView()->isVisibleTo(inspector));
    EXPECT_EQ(w.page()->webViewWidget()->parentWidget(), inspector->clientProofingView());
    // The user opens the proofing section to see the page.
    if (!inspector->clientProofingView()->isViewExpanded()) {
        QAbstractButton *open = inspector->clientProofingView()->expandViewButton();
        QTest::mouseClick(open, Qt::LeftButton, {}, open->rect().center());
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.page()->webViewWidget()->isVisible(); }, 3000));
    // 56 is 32 + 16 + 8: the open proofing section and the two bits that are always set.
    EXPECT_EQ(inspector->collapsibleViewsState(), 56u);
    // The tile can be marked only after the program has sent its spread ids, from which the page
    // builds the tiles, and then the selection. Index 1 becomes tile-1.
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.selectedTile() == QLatin1String("tile-1"); }, 5000));
    w.expectPageFills(inspector->clientProofingView());
    w.screenshot(QStringLiteral("selected"));

    // Gap and colour, then undo both.
    AlbumManager *album = w.project.document.albumManager();
    const double gapBefore = album->spreadAtIndex(1)->templateLayoutGapDistance();
    const QColor colourBefore = album->spreadAtIndex(1)->leftPageColor();
    CustomTextField *field = inspector->spreadParametersView()->gapDistanceTextField();
    QTest::mouseClick(field, Qt::LeftButton, {}, field->rect().center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return field->hasFocus(); }, 3000));
    // Selects the old text, so the typed value replaces it and is not added to it.
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(field, QStringLiteral("9 pt"));
    QTest::keyClick(field, Qt::Key_Return);
    // 9 pt is 9 / 72 = 0.125 inch; the stored gap is brought to that scale by the album's factor
    // before it is compared.
    EXPECT_NEAR(album->spreadAtIndex(1)->templateLayoutGapDistance()
                    * album->gapDistanceRescaleCoeficientForCurrentAlbum(),
                9.0 / 72.0, 1e-4);
    EXPECT_NE(album->spreadAtIndex(1)->templateLayoutGapDistance(), gapBefore);
    BackgroundColorAssigner *assigner = inspector->backgroundColorAssigner();
    // The final-change callback is called through the assigner's delegate, so the edit reaches the
    // album by the same route as one made in the control.
    assigner->delegate()->backgroundColorAssignerDidChangeLeftAreaColorRightAreaColor(
        assigner, QColor(250, 230, 200), QColor(200, 230, 250));
    EXPECT_EQ(album->spreadAtIndex(1)->leftPageColor(), QColor(250, 230, 200));
    w.screenshot(QStringLiteral("edited"));
    UndoManager *undo = w.project.document.undoManager();
    // The edits are undone in reverse order: the first undo takes back the colour, the second the
    // gap.
    undo->undo();
    undo->undo();
    EXPECT_EQ(album->spreadAtIndex(1)->leftPageColor(), colourBefore);
    EXPECT_NEAR(album->spreadAtIndex(1)->templateLayoutGapDistance(), gapBefore, 1e-9);

    // A click on the third spread's tile in the page selects it in the program.
    const QVariantList tile = w.evaluate(QStringLiteral(
        "(function(){var r=document.getElementById('tile-2').getBoundingClientRect();"
        "return [r.left + r.width / 2, r.top + r.height / 2];})()")).toList();
    // A missing tile would make the script fail and leave this list empty, so two numbers show
    // that the tile is there to be clicked.
    ASSERT_EQ(tile.size(), 2);
    // The page's own click handler calls the program, as a click on the tile does.
    w.evaluate(QStringLiteral("document.getElementById('tile-2').click()"));
    // The click navigates to the program's scheme, and the program answers by selecting index 2 in
    // the spreads list.
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.project.panel->selectedSpreadIndexes() == QList<qint64>{2}; }, 5000));
    ASSERT_TRUE(QTest::qWaitFor([&] {
        return inspector->spreadNumberTextField()->text() == localized("SpreadNumber").arg(3);
    }, 3000));
    // The click handler does not mark the tile itself. The mark comes with the program's
    // select_spread call, so this shows the way from the page to the program and back.
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.selectedTile() == QLatin1String("tile-2"); }, 5000));
    w.screenshot(QStringLiteral("page-click"));

    // An image of the first spread in the timeline: the page moves into the image inspector's
    // proofing section, above its spread design, and follows the image's spread.
    TimelineCollectionView *strip = w.timeline();
    ASSERT_NE(strip, nullptr);
    // Stays -1 if no image lies on spread 0, which the ASSERT below catches; the loop keeps only
    // the first match.
    qint64 firstInSpread0 = -1;
    for (const TimelineElementPtr &element : album->arrayTimelineElements())
        if (firstInSpread0 < 0 && element->spreadIndex() == 0)
            firstInSpread0 = element->index();
    ASSERT_GE(firstInSpread0, 0);
    // The rectangle is 40 wider on each side, so the image comes into view with a margin and its
    // centre can be clicked.
    strip->scrollRectToVisible(strip->rowGeometry().rect(firstInSpread0).adjusted(-40, 0, 40, 0));
    QCoreApplication::processEvents();
    QTest::mouseClick(strip, Qt::LeftButton, {}, strip->rowGeometry().rect(firstInSpread0).center().toPoint());
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.panel->selectedPage() == 0; }, 3000));
    w.dismissHints();
    PreviewSuperview *preview = w.panel->previewView();
    ClientProofingView *imageSection = preview->clientProofingView();
    ASSERT_TRUE(QTest::qWaitFor([&] { return imageSection->isVisible(); }, 3000));
    // Both inspectors share one web view, which moves between their sections, so its parent tells
    // which of them holds it now.
    EXPECT_EQ(w.page()->webViewWidget()->parentWidget(), imageSection);
    if (!imageSection->isViewExpanded()) {
        QAbstractButton *open = imageSection->expandViewButton();
        QTest::mouseClick(open, Qt::LeftButton, {}, open->rect().center());
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.page()->webViewWidget()->isVisible(); }, 3000));
    // Only the proofing bit is tested; the other sections may be open or closed.
    EXPECT_TRUE(preview->collapsibleViewsState() & PreviewSuperview::kProofingBit);
    // The design section follows after a gap of one: with the proofing section at 100 and a height
    // of 250 it starts at 351.
    EXPECT_EQ(preview->designExpandedView()->y(), imageSection->y() + imageSection->height() + 1);
    // The mark goes from tile-2 to tile-0 although no spread was clicked, so the page follows the
    // spread of the selected image.
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.selectedTile() == QLatin1String("tile-0"); }, 5000));
    w.expectPageFills(imageSection);
    w.screenshot(QStringLiteral("image-proofing"));

    // A spread again, then nothing selected: the project summary.
    // The user scrolls the row to the spread first.
    w.project.panel->forceScrollToSpread(w.project.cell(0));
    QCoreApplication::processEvents();
    QTest::mouseClick(list, Qt::LeftButton, {}, w.project.barCentre(0));
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.panel->selectedPage() == 1; }, 3000));
    // The web view has to come back to the spread inspector's section, so the move works both
    // ways.
    EXPECT_EQ(w.page()->webViewWidget()->parentWidget(), inspector->clientProofingView());
    w.project.panel->deselectAllSpreads();
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.panel->selectedPage() == 0; }, 3000));
    // Page 0 also holds the image inspector, so the page number alone does not prove that the
    // summary is shown; its own widget is looked up and must be visible.
    QWidget *summary = w.panel->findChild<ProjectInfoContextView *>();
    ASSERT_NE(summary, nullptr);
    EXPECT_TRUE(summary->isVisible());
    w.screenshot(QStringLiteral("summary"));
}
