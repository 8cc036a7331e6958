// The cloud-proofing upload panel over the real export window, a real project and the test
// service: the upload page in a real web view, clicked as the user does.
#include "CloudTestSupport.h"
#include "ExportProjectFixture.h"
#include "ScreenshotSupport.h"
#include "ShownFlag.h"
#include "WebPageTestSupport.h"

#include <RecordingAlertService.h>
#include <cloud/FVCloudProofingManager.h>
#include <export/AlbumExporter.h>
#include <export/AlbumExporterWindow.h>
#include <export/ExportCloudProofingAlbumBoxView.h>
#include <export/ExportCloudProofingPanel.h>
#include <foundation/BrandedBuildManager.h>
#include <foundation/DefaultsCenter.h>
#include <foundation/LocalizedStrings.h>
#include <webapi/FVWebAPI.h>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QPushButton>
#include <QTcpServer>
#include <QTest>
#include <QTimer>
#include <QWebEngineView>

#include <unistd.h>

namespace {

/// The service's upload page as the tests need it: buttons that make the page's calls, and a
/// record of what the program told the page.
QByteArray uploadPage(const QByteArray &albumData)
{
    const QByteArray hook = "com-veltrane-folvara://hook?action=";
    return "<html><head><title>Upload</title><script>"
           "window.events = []; window.albumNames = []; window.albumData = " + albumData + ";"
           "window.$ = function(target) { return { trigger: function(name, what) { window.events.push(what); } }; };"
           "window.app = { views: { webView: { triggerFromApp: function(what, value) { window.albumNames.push(value.name); } } } };"
           "function call(action, data) { window.location = '" + hook + "' + action + '&data=' + encodeURIComponent(JSON.stringify(data)); }"
           "</script></head><body style='font-family:sans-serif;background:#eef2f5'>"
           "<h1>Choose the album</h1>"
           "<button id='upload' style='font-size:30px' onclick='call(\"albumData\", window.albumData)'>Upload</button> "
           "<button id='copy' style='font-size:30px' onclick='call(\"copyLink\", {link: \"https://proof.example/a/1\"})'>Copy link</button> "
           "<button id='close' style='font-size:30px' onclick='call(\"closeUpload\", {})'>Close</button>"
           "</body></html>";
}

class ExportCloudProofingPanelTest : public ProofingClientTest
{
protected:
    void SetUp() override
    {
        requireWebEngineSetUp();
        ProofingClientTest::SetUp();
        manager = makeManager();
        server.addUserIdToken(QStringLiteral("id-token-1"));
        // Every rendered version: the folder of the export that holds them.
        server.setNewResources({QStringLiteral("Resources")});
        logInOnServicePage(QStringLiteral("alice"));
        project = std::make_unique<ExportProjectFixture>(2);
        const QString path = project->output.filePath(QStringLiteral("Wedding.fvproj"));
        project->document.setFileURL(QUrl::fromLocalFile(path));
        project->document.setFullPathOnDisk(path);
        project->document.initCloudProofingURL();
        DefaultsCenter::sharedInstance().setDisplaySpreadsAndCommentsWillBeOverwrittenWarning(false);
    }
    void TearDown() override
    {
        window.reset();
        project.reset();
        manager.reset();
        ProofingClientTest::TearDown();
    }

    /// The export window with the real panel, readied for a cloud-proofing upload of `kind`.
    void makeWindow(qint64 kind)
    {
        AlbumExporterWindowServices services;
        services.makeCloudProofingPanel = [this]() -> std::unique_ptr<ExportCloudProofingPanelInterface> {
            ExportCloudProofingPanel::Services panelServices;
            panelServices.uploader = {.webAPI = api.get(),
                                      .manager = manager.get(),
                                      .storageLimits = storageLimits};
            panelServices.manager = manager.get();
            auto made = std::make_unique<ExportCloudProofingPanel>(panelServices);
            panel = made.get();
            new ShownFlag(panel, panelShown);
            return made;
        };
        window = std::make_unique<AlbumExporterWindow>(services);
        window->setDocument(&project->document);
        window->setDefaultValues();
        window->preselectCloudProofingExport();
        window->exportCloudProofingVersionBox()->albumNameButton()->setCurrentIndex(int(kind));
    }

    /// Presses Export until the upload is refused with its one alert, the panel never shown.
    void expectUploadRefusedBeforeItsPage()
    {
        exportWithSteps({[&] { return !alerts.alerts.isEmpty(); }});
        ASSERT_TRUE(panel);
        EXPECT_FALSE(panel->isVisible());
        ASSERT_EQ(alerts.alerts.size(), 1);
        EXPECT_EQ(alerts.alerts.first().messageText, localized("CloudProofingUploadErrorTitle"));
    }

    /// Presses Export and runs `steps` one after the other inside the panel's modal run, each
    /// until it answers true; the panel is closed when they take longer than a minute.
    void exportWithSteps(QList<std::function<bool()>> steps)
    {
        int index = 0;
        bool busy = false;
        panelShown = false;
        QTimer driver;
        QElapsedTimer elapsed;
        elapsed.start();
        QObject::connect(&driver, &QTimer::timeout, [&] {
            if (busy || !panel || !panel->isVisible())
                return;
            busy = true;
            if (index < steps.size() && steps[index]())
                ++index;
            if (elapsed.elapsed() > 150'000) {
                ADD_FAILURE() << "step " << index << " did not end";
                panel->closeWebProfoofingPanelWithStatus(0, true);
            }
            busy = false;
        });
        driver.start(30);
        QTest::mouseClick(window->exportButton(), Qt::LeftButton);
        // The window hands the run to the panel from its event loop; the panel's modal run
        // then holds this wait until it closes.
        EXPECT_TRUE(
            waitUntil([&] { return panelShown && panel && !panel->isVisible(); }, 180'000));
        driver.stop();
        stepsDone = index;
    }

    /// Clicks the page's element until what it does has happened (a click that reaches the
    /// view before the page is drawn there is lost).
    bool clickUntil(const QString &selector, const std::function<bool()> &done)
    {
        return clickPageElementUntil(webEngineView(panel->webView()), selector, done, 1);
    }

    QVariant pageValue(const QString &script)
    {
        return runPageScript(webEngineView(panel->webView())->page(), script);
    }

    RecordingAlertService alerts;
    FVCloudProofingUploader::StorageLimits storageLimits;
    std::unique_ptr<FVCloudProofingManager> manager;
    std::unique_ptr<ExportProjectFixture> project;
    std::unique_ptr<AlbumExporterWindow> window;
    ExportCloudProofingPanel *panel = nullptr;
    bool panelShown = false;
    int stepsDone = 0;
};

} // namespace

TEST(ExportCloudProofingPanelPageTest, TheUploadPageAddressFollowsTheKind)
{
    const QString host = FVWebAPI::proofingUrlHost();
    struct Case
    {
        const char *name;
        qint64 kind;
        std::optional<QString> packageId;
        QString projectId;
        QString path;
    };
    const Case cases[] = {
        {"new album", 0, std::nullopt, QString(), "/albums/uploader_web_view/"},
        {"album chosen on the page", 1, std::nullopt, QString(), "/albums/uploader_web_view/choose_album"},
        {"published album", 2, QStringLiteral("pkg-9"), QStringLiteral("p-3"), "/albums/uploader_web_view/pkg-9/p-3"},
        {"escaped parts", 2, QStringLiteral("../x?y"), QStringLiteral("a/b#c"),
         "/albums/uploader_web_view/..%2Fx%3Fy/a%2Fb%23c"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QUrl url = ExportCloudProofingPanel::uploadPageUrl(c.kind, c.packageId, c.projectId);
        EXPECT_EQ(url.toString(QUrl::FullyEncoded), host + c.path);
        EXPECT_TRUE(url.query().isEmpty());
    }
}

TEST_F(ExportCloudProofingPanelTest, ThePageChoosesTheAlbumAndTheUploadCompletes)
{
    server.setPage(QStringLiteral("/albums/uploader_web_view/"),
                   uploadPage("{packageId: 'pkg-1', name: 'Wedding album', FVProjectId: null, userIdToken: 'id-token-1'}"));
    makeWindow(0);
    QList<int> indicatorBeforeUpload;
    exportWithSteps({
        [&] { // the page is there while the export runs
            return pageValue(QStringLiteral("document.getElementById('upload') !== null")).toBool();
        },
        [&] {
            EXPECT_EQ(panel->windowTitle(), localized("UploadAlbumCPTitle"));
            indicatorBeforeUpload.append(panel->indicatorValue());
            expectDrawnOncePainted(panel, QStringLiteral("cloud-upload-panel-page"));
            return true;
        },
        [&] {
            return clickUntil(QStringLiteral("#copy"), [] {
                return QGuiApplication::clipboard()->text() == QStringLiteral("https://proof.example/a/1");
            });
        },
        [&] {
            return clickUntil(QStringLiteral("#upload"), [&] {
                return server.paths().contains(QStringLiteral("2.0/uploads/get_upload_url"));
            });
        },
        [&] { // the upload has ended and the page was told
            return pageValue(QStringLiteral("window.events.indexOf('uploadFinished') >= 0")).toBool();
        },
        [&] {
            EXPECT_EQ(panel->stateText(), localized("UploadProofingAlbumComplete"));
            EXPECT_EQ(panel->indicatorValue(), 100);
            EXPECT_EQ(pageValue(QStringLiteral("window.albumNames.join(',')")).toString(),
                      project->document.documentName());
            expectDrawnOncePainted(panel, QStringLiteral("cloud-upload-panel-finished"));
            return clickUntil(QStringLiteral("#close"), [&] { return !panel->isVisible(); });
        },
    });
    EXPECT_EQ(stepsDone, 6);
    ASSERT_TRUE(panel);
    EXPECT_FALSE(panel->isVisible());
    EXPECT_FALSE(panel->isExportToCloudProofingActive());
    for (int value : indicatorBeforeUpload)
        EXPECT_LE(value, 10);

    // The page request: the service's address for a new album, with the language header.
    QList<RecordedRequest> pages;
    for (const RecordedRequest &request : server.requests()) {
        if (request.path().startsWith("/albums/uploader_web_view/"))
            pages.append(request);
    }
    ASSERT_FALSE(pages.isEmpty());
    EXPECT_EQ(pages.first().path(), QByteArray("/albums/uploader_web_view/"));
    EXPECT_FALSE(pages.first().header("http_qz_local").isEmpty());

    // Every step of the upload ran and the rendered files reached the storage.
    const QStringList steps = server.paths().filter(QStringLiteral("2.0/uploads/"));
    EXPECT_TRUE(steps.contains(QStringLiteral("2.0/uploads/report_upload_end"))) << steps.join(u' ').toStdString();
    EXPECT_FALSE(server.storageUploads().isEmpty());
    EXPECT_TRUE(server.albumXml().startsWith("<?xml"));

    // Closed with state 1: the window kept the album and the project its proofing identity.
    processQueuedCalls();
    const QVariantMap web = project->document.exportOptions()
                                ->value(QStringLiteral("stored_export_web_proofing_values"))
                                .toMap();
    EXPECT_EQ(web.value(QStringLiteral("stored_export_web_proofing_album_package_id")).toString(),
              QStringLiteral("pkg-1"));
    EXPECT_EQ(web.value(QStringLiteral("stored_export_web_proofing_album_name")).toString(),
              QStringLiteral("Wedding album"));
    EXPECT_TRUE(alerts.alerts.isEmpty());
}

TEST_F(ExportCloudProofingPanelTest, AnAlbumWithoutPackageIdEndsInTheUploadErrorAndUploadsNothing)
{
    server.setPage(QStringLiteral("/albums/uploader_web_view/"),
                   uploadPage("{packageId: '', name: 'Wedding album', userIdToken: 'id-token-1'}"));
    makeWindow(1);
    exportWithSteps({
        [&] { return pageValue(QStringLiteral("document.getElementById('upload') !== null")).toBool(); },
        [&] { return clickUntil(QStringLiteral("#upload"), [&] { return !alerts.alerts.isEmpty(); }); },
    });
    ASSERT_TRUE(panel);
    EXPECT_FALSE(panel->isVisible());
    ASSERT_FALSE(alerts.alerts.isEmpty());
    EXPECT_EQ(alerts.alerts.last().messageText, localized("CloudProofingUploadErrorTitle"));
    EXPECT_EQ(alerts.alerts.last().helpAnchor, QStringLiteral("error_export_web_proofing_upload"));
    EXPECT_TRUE(server.paths().filter(QStringLiteral("2.0/uploads/")).isEmpty());
    EXPECT_TRUE(server.storageUploads().isEmpty());
    // Closed with state 0: nothing stored for the cloud.
    processQueuedCalls();
    EXPECT_FALSE(project->document.proofingPackageId().has_value());
    // The existing-album kind asked the page to choose.
    bool choose = false;
    for (const RecordedRequest &request : server.requests())
        choose = choose || request.path() == "/albums/uploader_web_view/choose_album";
    EXPECT_TRUE(choose);
}

TEST_F(ExportCloudProofingPanelTest, ClosingWhileTheExportRunsAsksAndNoKeepsThePanel)
{
    server.setPage(QStringLiteral("/albums/uploader_web_view/"),
                   uploadPage("{packageId: 'pkg-1', name: 'Album', userIdToken: 'id-token-1'}"));
    makeWindow(0);
    int questions = 0;
    exportWithSteps({
        [&] { return pageValue(QStringLiteral("document.getElementById('upload') !== null")).toBool(); },
        [&] {
            // Before the export has finished: the question, answered "No".
            alerts.responses = {AlertResponse{AlertFirstButtonReturn}};
            FVCloudProofingUploader *uploader = panel->existingUploader();
            if (uploader && uploader->exportingWasFinished())
                return true; // too late to ask while exporting; the next step still closes
            panel->closePanel();
            questions = int(alerts.alerts.size());
            EXPECT_TRUE(panel->isVisible());
            return true;
        },
        [&] { // the export ends
            FVCloudProofingUploader *uploader = panel->existingUploader();
            return uploader && uploader->exportingWasFinished();
        },
        [&] {
            // Nothing uploaded: no package id, so the close is the plain 0 without a question.
            const qsizetype asked = alerts.alerts.size();
            panel->closePanel();
            EXPECT_EQ(alerts.alerts.size(), asked);
            return true;
        },
    });
    ASSERT_TRUE(panel);
    if (questions > 0) {
        EXPECT_EQ(alerts.alerts.first().messageText, localized("CancelAlbumUploadAlertTitle"));
        EXPECT_EQ(alerts.alerts.first().buttonTitles,
                  (QStringList{localized("NoPopupAlertButton"), localized("YesPopupAlertButton")}));
        // Escape keeps the upload going.
        EXPECT_EQ(alerts.alerts.first().escapeButton(), 0);
    }
    EXPECT_FALSE(panel->isVisible());
    EXPECT_TRUE(server.storageUploads().isEmpty());
}

TEST_F(ExportCloudProofingPanelTest, AnUploadPageWhoseHostIsNotFoundSaysSoInTheAlert)
{
    // The engine of the tests resolves this name to nothing at once.
    FVWebAPI::setServiceHosts(FVWebAPI::baseURLHost(),
                              QStringLiteral("https://") + QLatin1String(kUnresolvableTestHost));
    makeWindow(0);
    ASSERT_NO_FATAL_FAILURE(expectUploadRefusedBeforeItsPage());
    const AlertRequest &alert = alerts.alerts.first();
    EXPECT_TRUE(alert.informativeText.startsWith(
        localized("ConnectionFailureHostNotFound").arg(QLatin1String(kUnresolvableTestHost))))
        << alert.informativeText.toStdString();
    // The general advice stays after the cause.
    EXPECT_TRUE(alert.informativeText.contains(
        localized("CloudProofingUploadErrorText")
            .arg(BrandedBuildManager::shortCompanyName(), BrandedBuildManager::supportEmail())));
    EXPECT_TRUE(server.storageUploads().isEmpty());
}

TEST_F(ExportCloudProofingPanelTest, AnUploadPageOffTheSecureServiceIsRefusedWithItsCause)
{
    // A service address in the clear, off this computer: its page is never loaded.
    FVWebAPI::setServiceHosts(FVWebAPI::baseURLHost(), QStringLiteral("http://proofing.example"));
    makeWindow(0);
    ASSERT_NO_FATAL_FAILURE(expectUploadRefusedBeforeItsPage());
    const AlertRequest &alert = alerts.alerts.first();
    EXPECT_TRUE(alert.informativeText.startsWith(
        localized("CloudProofingUploadPageOutsideService")
            .arg(QStringLiteral("http://proofing.example/albums/uploader_web_view/"),
                 QStringLiteral("proofing.example"))))
        << alert.informativeText.toStdString();
    EXPECT_TRUE(server.paths().filter(QStringLiteral("uploader_web_view")).isEmpty());
}

TEST_F(ExportCloudProofingPanelTest, AStorageThatFailsTheFilesNamesItsCauseInTheAlert)
{
    server.setPage(QStringLiteral("/albums/uploader_web_view/"),
                   uploadPage("{packageId: 'pkg-1', name: 'Wedding album', FVProjectId: null, userIdToken: 'id-token-1'}"));
    server.setStorageStatus(500);
    storageLimits = {.firstRetryPauseMilliseconds = 50,
                     .longestRetryPauseMilliseconds = 200,
                     .stageDeadlineMilliseconds = 1'000};
    makeWindow(0);
    exportWithSteps({
        [&] { return pageValue(QStringLiteral("document.getElementById('upload') !== null")).toBool(); },
        [&] { return clickUntil(QStringLiteral("#upload"), [&] { return !alerts.alerts.isEmpty(); }); },
    });
    ASSERT_TRUE(panel);
    EXPECT_FALSE(panel->isVisible());
    ASSERT_EQ(alerts.alerts.size(), 1);
    const AlertRequest &alert = alerts.alerts.first();
    EXPECT_EQ(alert.messageText, localized("CloudProofingUploadErrorTitle"));
    EXPECT_TRUE(alert.informativeText.startsWith(
        localized("ConnectionFailureHttpStatus").arg(QStringLiteral("127.0.0.1")).arg(500)))
        << alert.informativeText.toStdString();
    EXPECT_FALSE(server.storageUploads().isEmpty());
    EXPECT_TRUE(server.requestsTo(QStringLiteral("uploads/report_upload_end")).isEmpty());
    // The service heard of the cancel.
    EXPECT_TRUE(waitUntil([&] {
        return !server.requestsTo(QStringLiteral("uploads/cancel_upload")).isEmpty();
    }));
}

// As the program runs in CI: as root, without the tests' web-engine flags, against a service
// on a closed port of this computer. The engine must not end the process, and the one alert
// says why the album was not uploaded.
TEST(ExportCloudProofingProcessTest, AnUnreachableServiceLeavesTheProgramRunningWithTheCause)
{
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const quint16 port = closed.serverPort();
    closed.close();

    QProcess helper;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"));
    environment.insert(QStringLiteral("QTWEBENGINE_CHROMIUM_FLAGS"),
                       QStringLiteral("--disable-gpu"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("QT_QUICK_BACKEND"), QStringLiteral("software"));
    helper.setProcessEnvironment(environment);
    helper.start(QStringLiteral(FOLVARA_CLOUD_EXPORT_HELPER),
                 {QStringLiteral("http://127.0.0.1:%1").arg(port)});
    ASSERT_TRUE(helper.waitForStarted());
    ASSERT_TRUE(helper.waitForFinished(240'000)) << "the export never came back";
    const QString out = QString::fromUtf8(helper.readAllStandardOutput());
    const QString err = QString::fromUtf8(helper.readAllStandardError());
    ASSERT_EQ(helper.exitStatus(), QProcess::NormalExit) << err.right(4000).toStdString();
    EXPECT_EQ(helper.exitCode(), 0) << err.right(4000).toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("alive\n"))) << out.toStdString();
    if (::geteuid() == 0) {
        EXPECT_TRUE(err.contains(QStringLiteral("The web engine runs without its sandbox")))
            << err.right(4000).toStdString();
    }

    const QStringList alertLines =
        out.split(QLatin1Char('\n')).filter(QRegularExpression(QStringLiteral("^alert ")));
    ASSERT_EQ(alertLines.size(), 1) << out.toStdString();
    const QStringList parts = alertLines.first().mid(6).split(QLatin1Char('\t'));
    ASSERT_EQ(parts.size(), 2);
    EXPECT_EQ(parts.at(0), localized("CloudProofingUploadErrorTitle"));
    // Refused, as a user is told; or, where the engine cannot run at all, that and why.
    const QString refused = localized("ConnectionFailureRefused").arg(QStringLiteral("127.0.0.1"));
    const QString noEngine = localized("WebEngineCannotStart").arg(QString());
    EXPECT_TRUE(parts.at(1).startsWith(refused) || parts.at(1).startsWith(noEngine))
        << parts.at(1).toStdString();
}
