// The start window with a fake recent list and proofing manager, as real widgets.
#include "AppTestSupport.h"

#include <RecordingAlertService.h>

#include <app/PictureView.h>
#include <app/ProjectTableRowView.h>
#include <app/StartupWindowActionButton.h>
#include <app/StartupWindowController.h>
#include <app/StartupWindowDelegate.h>

#include <foundation/ApplicationVersion.h>
#include <foundation/BrandedBuildManager.h>
#include <foundation/LocalizedStrings.h>
#include <ui/controls/SkinImages.h>

#include "UrlOpenRecorder.h"
#include "WidgetImages.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Runs the start window's controller against fakes and checks what its widgets show and what it
// asks of others. A test fills the fake recent list, has the controller build or refresh its
// window, acts through the controller or its table, and then reads the results from the delegate's
// call log, the recorded alerts and the proofing manager's records. The fake list is changed
// directly, so the rows follow only after a refresh. Two tests, for the action button and the
// table row, draw a single widget and need none of this.
class RecordingStartupDelegate final : public StartupWindowDelegate
{
public:
    void startupWindowDidSelectToOpenRecentDocumentFromURL(const QUrl &url) override
    {
        // The path is part of the entry, so one string comparison checks both that the call came
        // and which project it named.
        calls << "openRecent:" + url.toLocalFile();
    }
    void startupWindowDidSelectToCreateNewDocument() override { calls << "new"; }
    bool startupWindowDidSelectToOpenDocument() override
    {
        calls << "open";
        return true;
    }
    void startupWindowDidSelectToExportListOfImagesInProject() override { calls << "export"; }
    void startupWindowDidSelectToClearRecentDocuments() override { calls << "clear"; }
    void startupWindowDidSelectToOpenAboutWindow() override { calls << "about"; }

    // Entries stay in the order of the calls and pile up over a test, which clears the list
    // between steps so that each check sees only its own calls.
    QStringList calls;
};

// One start window with all it depends on. The controller is given pointers to the members here,
// so they have to outlive it, and a test can change them at any time to alter what the controller
// sees.
struct StartWindow
{
    StartWindow()
    {
        StartupWindowController::Services services;
        services.documentController = &documents;
        services.rows.cloudProofingManager = &cloud;
        // Network and proofing login are fixed as present, so the rows ask the proofing manager
        // for their state and the tests can look at those questions.
        services.rows.isNetworkConnection = [] { return true; };
        services.rows.isProofingLoginActive = [] { return true; };
        // The flag is read at each call and not copied, so a test can set `oldFormat` after the
        // controller has been made.
        services.useBinaryDocumentFormat = [this] { return oldFormat; };
        controller = std::make_unique<StartupWindowController>(std::move(services));
        controller->setDelegate(&delegate);
    }

    QString writeProject(const QString &name)
    {
        const QString path = QDir(home.path()).filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("{}");
        return path;
    }

    void selectRow(int row)
    {
        // Sets both the selection and the current cell, so the two agree on the row. The table is
        // made only once there is a recent project, so a test must fill `documents.recent` and
        // build or update the window before calling this.
        controller->recentPorjectsTable()->selectRow(row);
        controller->recentPorjectsTable()->setCurrentCell(row, 0);
    }

    ScopedAppHome home;
    RecordingAlertService alerts;
    FakeDocumentController documents;
    RecordingCloudProofingManager cloud;
    RecordingStartupDelegate delegate;
    bool oldFormat = false;
    // Declared last and so destroyed first, while the fakes and the delegate it points to still
    // exist. Keep new members that it uses above it.
    std::unique_ptr<StartupWindowController> controller;
};

} // namespace

// Goes from an empty list to one project and back to none. The two constraints trade priorities:
// centring has 750 and the right edge 250 without a list, and the reverse with one, so the higher
// one places the buttons.
TEST(StartupWindowControllerTest, LayoutFollowsWhetherThereAreRecentProjects)
{
    StartWindow start;
    start.controller->window();
    // The window is never shown in this test, so isVisible() would be false for everything.
    // isVisibleTo() tells whether the view would appear if the window did.
    EXPECT_FALSE(start.controller->projectListContainer()->isVisibleTo(start.controller->window()));
    EXPECT_FALSE(
        start.controller->recentAlbumsCaptionView()->isVisibleTo(start.controller->window()));
    EXPECT_FALSE(
        start.controller->recentAlbumsBackgroundView()->isVisibleTo(start.controller->window()));
    EXPECT_EQ(start.controller->buttonsPanelViewTrallingConstraint().priority, 250);
    EXPECT_EQ(start.controller->buttonsPanleViewVerticalCenterConstraint().priority, 750);
    const QWidget *buttons = start.controller->buttonsGroupView();
    const int contentWidth = buttons->parentWidget()->width();
    // Both sides are halved as integers, so an odd width is rounded down.
    EXPECT_EQ(buttons->x() + buttons->width() / 2, contentWidth / 2) << "centred without a list";
    // Without a recent project there is no list to make.
    EXPECT_EQ(start.controller->window()->findChild<QTableWidget *>(), nullptr);

    start.documents.recent = {QUrl::fromLocalFile(start.writeProject("Smith Wedding.fvproj"))};
    start.controller->updateWindow();
    EXPECT_TRUE(start.controller->projectListContainer()->isVisibleTo(start.controller->window()));
    EXPECT_TRUE(
        start.controller->recentAlbumsCaptionView()->isVisibleTo(start.controller->window()));
    EXPECT_EQ(start.controller->buttonsPanelViewTrallingConstraint().priority, 750);
    EXPECT_EQ(start.controller->buttonsPanleViewVerticalCenterConstraint().priority, 250);
    EXPECT_GT(buttons->geometry().left(),
              start.controller->projectListContainer()->geometry().right())
        << "at the right beside the list";
    EXPECT_EQ(start.controller->numberOfRowsInTableView(), 1);
    EXPECT_EQ(start.controller->tableViewHeightOfRow(0), 22.0);
    // The height the controller reports and the height of the real row are checked apart, as one
    // could change without the other.
    EXPECT_EQ(start.controller->recentPorjectsTable()->rowHeight(0), 22);
    // The list made with the first one fills its container and is shown with it.
    auto *table = start.controller->window()->findChild<QTableWidget *>();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table, start.controller->recentPorjectsTable());
    EXPECT_EQ(table->rowCount(), 1);
    // The geometry is relative to the container, so equality with the container's own rectangle
    // means that the table starts at 0,0 and covers it completely.
    EXPECT_EQ(table->geometry(), start.controller->projectListContainer()->rect());
    EXPECT_TRUE(table->isVisibleTo(start.controller->window()));

    start.documents.recent.clear();
    start.controller->updateWindow();
    EXPECT_EQ(start.controller->buttonsPanelViewTrallingConstraint().priority, 250);
    EXPECT_EQ(start.controller->numberOfRowsInTableView(), 0);
    // The table made earlier is kept and emptied, not deleted, which is why the same pointer can
    // still be read here.
    EXPECT_EQ(table->rowCount(), 0);
}

// The launch reads the background picture, the string table and the buttons' pictures ahead
// on threads of their own; the window shows what the main thread would have read, and a window
// made later reads it itself.
TEST(StartupWindowControllerTest, WhatIsReadAheadIsWhatTheWindowShows)
{
    // The expected pictures are read directly, before the read-ahead starts, so they don't depend
    // on the code under test.
    const QImage expected =
        SkinImages::readPicture(BrandedBuildManager::startupWindowBackgroundImagePath());
    ASSERT_FALSE(expected.isNull());
    struct Button
    {
        QString name, titleKey, picture;
    };
    const std::vector<Button> buttons = {
        {QStringLiteral("newProjectButton"), QStringLiteral("StartupWindowNewProject"),
         QStringLiteral("startup_new_project")},
        {QStringLiteral("openProjectButton"), QStringLiteral("StartupWindowOpenProject"),
         QStringLiteral("startup_open_project")},
        {QStringLiteral("viewTutorialsButton"), QStringLiteral("StartupWindowViewTutorials"),
         QStringLiteral("startup_tutorials")},
    };
    std::vector<QPixmap> expectedButtons;
    for (const Button &button : buttons) {
        expectedButtons.push_back(SkinImages::imageNamed(button.picture, 2.0));
        ASSERT_FALSE(expectedButtons.back().isNull()) << button.picture.toStdString();
        // Guards the title check further down: if a lookup gave back the key itself, the button
        // and the expectation could both hold the bare key and still match.
        ASSERT_NE(LocalizedStrings::text(button.titleKey), button.titleKey);
    }
    StartupWindowController::prefetchWindowResources();
    // Two rounds, because the first window uses what was read ahead and the second has to read for
    // itself. Both must look the same.
    for (int window = 0; window < 2; ++window) {
        StartWindow start;
        start.controller->window();
        const auto *background =
            qobject_cast<PictureView *>(start.controller->windowBackgroundView());
        ASSERT_NE(background, nullptr);
        // Images of different formats don't compare as equal even when they look alike, so the
        // shown picture is first converted to the expected one's format.
        EXPECT_EQ(background->picture().toImage().convertToFormat(expected.format()), expected)
            << "window " << window;
        for (size_t index = 0; index < buttons.size(); ++index) {
            const auto *button = start.controller->window()->findChild<StartupWindowActionButton *>(
                buttons[index].name);
            ASSERT_NE(button, nullptr) << buttons[index].name.toStdString();
            const QPixmap shown = button->image();
            // The ratio is checked separately, because the comparison of pixels below would not
            // show a picture drawn at the wrong size on the screen.
            EXPECT_EQ(shown.devicePixelRatio(), 2.0);
            EXPECT_EQ(shown.toImage().convertToFormat(QImage::Format_ARGB32),
                      expectedButtons[index].toImage().convertToFormat(QImage::Format_ARGB32))
                << "window " << window << ", " << buttons[index].name.toStdString();
            EXPECT_EQ(button->text(), LocalizedStrings::text(buttons[index].titleKey));
        }
    }
    // Waits for the read-ahead, so that none of its work runs on into the next test.
    StartupWindowController::waitForPrefetchedResources();
}

TEST(StartupWindowControllerTest, ColumnZeroGivesThePlainProjectName)
{
    StartWindow start;
    // The second name has two dots, to show that only the last suffix is dropped: "name.v2.fvproj"
    // becomes "name.v2".
    start.documents.recent = {QUrl::fromLocalFile(start.writeProject("Smith Wedding.fvproj")),
                              QUrl::fromLocalFile(start.writeProject("Ünïcode name.v2.fvproj"))};
    start.controller->updateWindow();
    EXPECT_EQ(start.controller->tableViewObjectValueForTableColumn("0", 0).toString(),
              QStringLiteral("Smith Wedding"));
    EXPECT_EQ(start.controller->tableViewObjectValueForTableColumn("0", 1).toString(),
              QStringLiteral("Ünïcode name.v2"));
    // An invalid value is the answer both for a column other than "0" and for a row past the end;
    // with two projects the last row is 1.
    EXPECT_FALSE(start.controller->tableViewObjectValueForTableColumn("1", 0).isValid());
    EXPECT_FALSE(start.controller->tableViewObjectValueForTableColumn("0", 2).isValid());
    // The row shows the same name, unescaped, with the project's full path as its tip.
    ResentProjectTableCellView *row = start.controller->cellViewForRow(0);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->projectNameTextField()->toolTip(),
              QDir(start.home.path()).filePath(QStringLiteral("Smith Wedding.fvproj")));
    EXPECT_EQ(row->identifier(), QStringLiteral("ResentProjectTableCellView"));
    // The proofing manager was asked with the percent-escaped address.
    ASSERT_FALSE(start.cloud.askedProofingInfo.isEmpty());
    EXPECT_TRUE(start.cloud.askedProofingInfo.first().startsWith(QStringLiteral("file:///")));
    EXPECT_TRUE(
        start.cloud.askedProofingInfo.first().endsWith(QStringLiteral("Smith%20Wedding.fvproj")));
}

TEST(StartupWindowControllerTest, OpeningARecentProject)
{
    StartWindow start;
    const QString existing = start.writeProject("Album.fvproj");
    // This path is only put together and never written, so the second row points to a file that
    // doesn't exist in a folder that does.
    const QString missing = QDir(start.home.path()).filePath("Gone.fvproj");
    start.documents.recent = {QUrl::fromLocalFile(existing), QUrl::fromLocalFile(missing)};
    start.controller->updateWindow();

    // The first case needs no row selected, so the selection is cleared explicitly and doesn't
    // depend on what the update left behind.
    start.controller->recentPorjectsTable()->clearSelection();
    start.controller->didSelectToOpenProject();
    EXPECT_TRUE(start.delegate.calls.isEmpty()) << "no selection opens nothing";
    EXPECT_TRUE(start.alerts.alerts.isEmpty());

    start.selectRow(0);
    start.controller->didSelectToOpenProject();
    EXPECT_EQ(start.delegate.calls, QStringList{"openRecent:" + existing});
    EXPECT_TRUE(start.controller->rowViewForRow(0)->isSelected());
    EXPECT_FALSE(start.controller->rowViewForRow(1)->isSelected());

    start.delegate.calls.clear();
    start.selectRow(1);
    start.controller->didSelectToOpenProject();
    // The missing project is never passed to the delegate; the controller checks for the file
    // itself and shows an alert instead.
    EXPECT_TRUE(start.delegate.calls.isEmpty());
    ASSERT_EQ(start.alerts.alerts.size(), 1);
    EXPECT_EQ(start.alerts.alerts[0].messageText, LocalizedStrings::text("ProjectNotFound"));
    EXPECT_TRUE(start.alerts.alerts[0].informativeText.contains(missing));
    EXPECT_EQ(start.alerts.alerts[0].buttonTitles,
              QStringList{LocalizedStrings::text("OkPopupAlertButton")});
    // A project that is gone leaves the list after its alert.
    EXPECT_EQ(start.documents.recent, QList<QUrl>{QUrl::fromLocalFile(existing)});
    EXPECT_EQ(start.controller->numberOfRowsInTableView(), 1);

    // One on a disk that is not there now keeps its place: the disk may come back.
    const QUrl unmounted = QUrl::fromLocalFile(QStringLiteral("/media/no-such-disk/Trip.fvproj"));
    start.documents.recent.append(unmounted);
    // The list was changed behind the controller's back, so the table needs an update before the
    // new row can be selected. The missing project has gone from it, so the unmounted one is now
    // row 1.
    start.controller->updateWindow();
    start.alerts.alerts.clear();
    start.selectRow(1);
    start.controller->didSelectToOpenProject();
    EXPECT_EQ(start.alerts.alerts.size(), 1);
    EXPECT_TRUE(start.documents.recent.contains(unmounted));
}

TEST(StartupWindowControllerTest, DoubleClickBelowTheLastRowOpensNothing)
{
    StartWindow start;
    start.documents.recent = {QUrl::fromLocalFile(start.writeProject("Album.fvproj"))};
    QWidget *window = start.controller->window();
    // The click goes to a position in the viewport, so the window is really shown and laid out
    // first.
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    // With a row selected, a handler that looked only at the selection would open the project. The
    // click in the empty area has to clear the selection and open nothing.
    start.selectRow(0);
    QWidget *viewport = start.controller->recentPorjectsTable()->viewport();
    // Four pixels above the bottom edge, well under the single row of 22 pixels at the top.
    const QPoint below(20, viewport->height() - 4);
    QTest::mouseDClick(viewport, Qt::LeftButton, {}, below);
    EXPECT_TRUE(start.delegate.calls.isEmpty());
    EXPECT_FALSE(start.controller->rowViewForRow(0)->isSelected());
    window->hide();
}

TEST(StartupWindowControllerTest, ButtonsAndVersionTextReachTheDelegate)
{
    StartWindow start;
    start.controller->window();
    // One handler serves all the buttons and tells them apart by the button it is given, so the
    // test passes in the real ones.
    start.controller->customButtonDidClick(start.controller->newProjectButton());
    start.controller->customButtonDidClick(start.controller->openProjectButton());
    EXPECT_EQ(start.delegate.calls, (QStringList{"new", "open"}));

    // Made before the click, so that the address is recorded; it covers the https scheme.
    UrlOpenRecorder browser(QStringLiteral("https"));
    start.controller->customButtonDidClick(start.controller->viewTutorialsButton());
    EXPECT_EQ(browser.urls().size(), 1) << "the tutorials page";

    start.delegate.calls.clear();
    start.controller->onBtnShowAboutWindow(start.controller->recentAlbumsCaptionView());
    start.controller->mouseUp(start.controller->recentAlbumsCaptionView()->geometry().center());
    EXPECT_TRUE(start.delegate.calls.isEmpty()) << "another text field does nothing";
    QLabel *version = start.controller->versionLabel();
    // mouseUp() takes a point in the window's coordinates, so the label's centre is mapped up to
    // the window, whatever views lie between them.
    start.controller->mouseUp(version->mapTo(start.controller->window(), version->rect().center()));
    EXPECT_EQ(start.delegate.calls, QStringList{"about"});
}

TEST(StartupWindowControllerTest, VersionTextNamesTheOlderFormat)
{
    StartWindow start;
    start.controller->window();
    const QString version = start.controller->versionLabel()->text();
    const QStringList lines = version.split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[0].contains(ApplicationVersion::shortVersionString()));
    EXPECT_TRUE(lines[1].endsWith(ApplicationVersion::buildDate()));

    start.oldFormat = true;
    // The text isn't rebuilt when the flag changes, so it is set again by hand. The note about the
    // format comes after the build date, at the very end.
    start.controller->setBuildVersionInfo();
    EXPECT_TRUE(start.controller->versionLabel()->text().endsWith(ApplicationVersion::buildDate()
                                                                  + QStringLiteral(" old-format")));
}

TEST(StartupWindowControllerTest, BecomingKeyRefreshesTheProofingState)
{
    StartWindow start;
    start.controller->window();
    const QString path = start.writeProject("Proofed.fvproj");
    start.documents.recent = {QUrl::fromLocalFile(path)};
    // Nothing else refreshes the window after the list is filled, so the row counted below was
    // added by this call.
    start.controller->windowDidBecomeKey();
    EXPECT_TRUE(start.cloud.calls.contains(QStringLiteral("updateRecentProjects")));
    EXPECT_EQ(start.controller->numberOfRowsInTableView(), 1);

    // The stored addresses changed: the rows read their state again.
    start.cloud.askedProofingInfo.clear();
    start.controller->globalUrlsDidChanged();
    EXPECT_EQ(start.cloud.askedProofingInfo.size(), 1);
}

TEST(StartupWindowControllerTest, ActionButtonKeepsTitleAtTheTopAndInsetsItsPicture)
{
    StartupWindowActionButton button;
    button.customInit();
    button.setTitle(QStringLiteral("New Album"));
    button.resize(248, 92);
    const QImage drawn = button.grab().toImage();
    EXPECT_TRUE(isDrawnImage(drawn));
    // The picture is inset by 20 on each side: 248 - 40 = 208 wide and 92 - 40 = 52 high. The
    // button is resized before this because the rectangle follows its size.
    EXPECT_EQ(button.imageRect(), QRectF(20, 20, 208, 52));
    EXPECT_EQ(button.titleDrawRect().top(), StartupWindowActionButton::kTitleTopMargin);
}

TEST(ProjectTableRowViewTest, SelectionIsAPaleYellowBlockUnlessTheListHighlightsNothing)
{
    ProjectTableRowView row;
    row.resize(100, 22);
    row.setSelected(true);
    const QImage selected = row.grab().toImage();
    EXPECT_EQ(QColor(selected.pixel(50, 11)), QColor(252, 240, 182));
    // The corner pixel would differ if the block had rounded corners or a margin, which the middle
    // pixel alone can't show.
    EXPECT_EQ(QColor(selected.pixel(0, 0)), QColor(252, 240, 182)) << "no rounding or inset";

    row.setSelectionHighlightStyle(ProjectTableRowView::NoHighlight);
    // The row is still selected here; only the highlight style has changed. It is drawn onto a
    // transparent image, so a pixel that nobody paints keeps alpha 0.
    QImage plain(100, 22, QImage::Format_ARGB32);
    plain.fill(Qt::transparent);
    // The empty flags leave out the window background that render() draws by default, which would
    // otherwise fill the image and hide whether the row painted anything.
    row.render(&plain, {}, {}, QWidget::RenderFlags());
    EXPECT_EQ(qAlpha(plain.pixel(50, 11)), 0);
}
