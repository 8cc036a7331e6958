// The proofing client inside the application: the real start window over fixture recent
// projects shows the states its manager keeps, and its login link reaches the login window; the
// real logout command ends a login kept across launches. Runs on the offscreen platform by the
// test discovery and on a virtual X server at 1x and 2x by its own test entries; the pictures
// are kept in build/test-output/cloud-proofing-client/.
// First: its printers of texts must be known before any test code prints one.
#include "CloudTestSupport.h"

#include "AppTestSupport.h"
#include "ScreenshotSupport.h"

#include <RecordingAlertService.h>

#include <app/CloudProofingManagerAdapter.h>
#include <app/ResentProjectTableCellView.h>
#include <app/StartupWindowController.h>
#include <cloud/ServiceCookieVault.h>
#include <document/ProofingProjectKey.h>
#include <foundation/HTTPCookieStorage.h>
#include <webapi/FVWebAPI.h>

#include <QCursor>
#include <QDir>
#include <QScreen>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace {

struct FixtureProject
{
    const char *name;
    const char *packageId; // none for a project never sent to proofing
    QVariantMap record;
};

/// The picture of the window, named by the scale it was drawn at.
void keepPicture(QWidget *window, const QString &name)
{
    const QImage image = shownImage(window);
    EXPECT_TRUE(isDrawnImage(image));
    const QString folder = QStringLiteral(FOLVARA_TEST_OUTPUT "/cloud-proofing-client");
    QDir().mkpath(folder);
    const qreal scale = window->devicePixelRatioF();
    const QString path =
        QStringLiteral("%1/%2-%3x-%4.png")
            .arg(folder, name, QString::number(scale), QGuiApplication::platformName());
    EXPECT_TRUE(image.save(path)) << path.toStdString();
}

} // namespace

using CloudProofingClientTest = ProofingClientTest;

TEST_F(CloudProofingClientTest, StartWindowShowsTheManagersStatesAndLogsInFromItsLink)
{
    RecordingAlertService alerts;
    std::unique_ptr<FVCloudProofingManager> manager = makeManager();
    CloudProofingManagerAdapter adapter(*manager);
    logInOnServicePage("alice");
    ASSERT_EQ(fetchToken(*manager), 1);

    const FixtureProject projects[] = {
        {"Smith Wedding",
         "pkg-smith",
         {{"proofing_status", 3},
          {"album_status_label_text", "2 new comments"},
          {"album_status_label_type", "alert"},
          {"album_preview_url", server.address() + "/albums/pkg-smith/preview"},
          {"album_manage_url", server.address() + "/albums/pkg-smith/manage"}}},
        {"Baker Family",
         "pkg-baker",
         {{"proofing_status", 2},
          {"album_status_label_text", "Approved by client"},
          {"album_status_label_type", "ok"}}},
        {"Lee Engagement", "pkg-lee", {{"proofing_status", 0}}},
        {"Quiet Studio", nullptr, {}},
    };
    FakeDocumentController documents;
    for (const FixtureProject &project : projects) {
        const QString path = home.filePath(QString::fromLatin1(project.name) + ".fvproj");
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("{}");
        const QUrl url = QUrl::fromLocalFile(path);
        documents.recent.append(url);
        if (!project.packageId)
            continue;
        const QString key = proofingProjectKey(url);
        manager->updateProofingInfoForProjectWithPath(key, project.packageId, QString());
        manager->updateCloudProofingInfo(project.record, key);
    }

    StartupWindowController::Services services;
    services.documentController = &documents;
    services.rows.cloudProofingManager = &adapter;
    services.rows.isNetworkConnection = [] { return true; };
    services.rows.isProofingLoginActive = [&manager] {
        return manager->proofingLogoutButtonEnable();
    };
    StartupWindowController controller(std::move(services));
    QWidget *window = controller.window();
    // The pointer away from the window: a row under it shows its hover state.
    window->move(40, 40);
    QCursor::setPos(window->screen()->geometry().bottomRight() - QPoint(5, 5));
    window->show();
    controller.windowDidBecomeKey();
    processQueuedCalls();
    ASSERT_EQ(controller.numberOfRowsInTableView(), 4);

    const auto cell = [&controller](int row) { return controller.cellViewForRow(row); };
    EXPECT_EQ(cell(0)->cloudProofingStateTextField()->text(), QStringLiteral("2 new comments"));
    EXPECT_TRUE(cell(0)->cloudProofingStateTextField()->isVisibleTo(window));
    EXPECT_EQ(cell(0)->manageButtonImageName(), QStringLiteral("alert_icon"));
    EXPECT_EQ(cell(1)->cloudProofingStateTextField()->text(), QStringLiteral("Approved by client"));
    EXPECT_EQ(cell(1)->manageButtonImageName(), QStringLiteral("check_icon"));
    // Status 0: the project waits for a login.
    EXPECT_TRUE(cell(2)->cloudProofingLoginRequired()->isVisibleTo(window));
    EXPECT_FALSE(cell(2)->cloudProofingStateTextField()->isVisibleTo(window));
    EXPECT_FALSE(cell(3)->cloudProofingLoginRequired()->isVisibleTo(window));
    EXPECT_FALSE(cell(3)->cloudProofingStateTextField()->isVisibleTo(window));
    EXPECT_FALSE(cell(3)->cloudProofingDictionary().has_value());
    keepPicture(window, QStringLiteral("start-window"));

    // A store change published by the manager reloads the rows.
    const QString baker = proofingProjectKey(documents.recent.at(1));
    manager->updateCloudProofingInfo({{"proofing_status", 4},
                                      {"album_status_label_text", "Changes requested"},
                                      {"album_status_label_type", "waiting"}},
                                     baker);
    manager->publishProofingStore();
    processQueuedCalls();
    EXPECT_EQ(cell(1)->cloudProofingStateTextField()->text(), QStringLiteral("Changes requested"));
    EXPECT_EQ(cell(1)->manageButtonImageName(), QStringLiteral("clock_icon"));
    keepPicture(window, QStringLiteral("start-window-after-refresh"));

    // The login link: the user is logged out at the service and the login page is shown.
    presenter.clear();
    QTest::mouseClick(cell(2)->cloudProofingLoginRequired(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return presenter.calls().contains(QStringLiteral("show")); }));
    EXPECT_EQ(presenter.calls(),
              (QStringList{"shouldUse:1", "load:" + server.loginPageUrl(), "show"}));
    EXPECT_EQ(server.paths().mid(server.paths().size() - 2),
              (QStringList{"2.0/users/logout", "2.0/users/get_login_token"}));
    EXPECT_FALSE(server.isLoggedIn("alice"));
    window->hide();
}

TEST_F(CloudProofingClientTest, TheLogoutCommandEndsALoginKeptAcrossLaunches)
{
    RecordingAlertService alerts;
    ServiceCookieVault vault(&secrets, [] { return QStringList{FVWebAPI::proofingUrlHost()}; });
    vault.start();
    std::unique_ptr<FVCloudProofingManager> manager = makeManager(&vault);
    logInOnServicePage("alice");
    const QString key = QString::fromLatin1(ServiceCookieVault::kSecretKey);
    ASSERT_TRUE(waitUntil([&] { return secrets.entries.contains(key); }));
    ASSERT_EQ(fetchToken(*manager), 1);

    TestServices test;
    AppServices services = test.make();
    services.cloudProofingManager = std::make_unique<CloudProofingManagerAdapter>(*manager);
    AppDelegate delegate(std::move(services), {QStringLiteral("folvara")});
    delegate.setProofingLogoutButtonEnable(true);

    delegate.onMenuItemLogoutCloudProofing();
    ASSERT_TRUE(waitUntil([&] { return !alerts.alerts.isEmpty(); }));
    EXPECT_FALSE(delegate.proofingLogoutButtonEnable());
    EXPECT_TRUE(manager->userToken().isEmpty());
    EXPECT_FALSE(server.isLoggedIn("alice"));
    EXPECT_TRUE(HTTPCookieStorage::sharedHTTPCookieStorage().cookies().isEmpty());
    ASSERT_TRUE(waitUntil([&] { return !secrets.entries.contains(key); }));

    // The next launch restores nothing, and the service asks for a login.
    ServiceCookieVault next(&secrets, [] { return QStringList{FVWebAPI::proofingUrlHost()}; });
    next.start();
    std::unique_ptr<FVCloudProofingManager> relaunched = makeManager(&next);
    EXPECT_EQ(fetchToken(*relaunched, false), 100);
}
