// A cloud-proofing export in a process of its own, set up as the program sets itself up: no
// web-engine flags of the tests, the shared client and manager, the real panel. Argument: the
// service address. Each alert is printed as "alert <title>\t<text>" (line breaks as "\n"),
// then, once the export window has the run back, "alive"; the status is 0.
#include "ExportProjectFixture.h"
#include "ShownFlag.h"

#include <RecordingAlertService.h>

#include <export/AlbumExporterWindow.h>
#include <export/ExportCloudProofingPanel.h>
#include <foundation/DefaultsCenter.h>
#include <webapi/FVWebAPI.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <cstdio>

namespace {

constexpr qint64 kHelperLongestRunMilliseconds = 200'000;

QByteArray helperOneLine(QString text)
{
    return text.replace(QLatin1Char('\n'), QStringLiteral("\\n")).toUtf8();
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    // The export window may close with the panel; the helper ends when it has reported.
    QApplication::setQuitOnLastWindowClosed(false);
    if (argc < 2)
        return 2;
    const QString service = QString::fromLocal8Bit(argv[1]);
    FVWebAPI::setServiceHosts(service, service);

    RecordingAlertService alerts;
    ExportProjectFixture project(2);
    const QString path = project.output.filePath(QStringLiteral("Wedding.fvproj"));
    project.document.setFileURL(QUrl::fromLocalFile(path));
    project.document.setFullPathOnDisk(path);
    project.document.initCloudProofingURL();
    DefaultsCenter::sharedInstance().setDisplaySpreadsAndCommentsWillBeOverwrittenWarning(false);

    ExportCloudProofingPanel *panel = nullptr;
    bool shown = false;
    AlbumExporterWindowServices services;
    services.makeCloudProofingPanel = [&panel, &shown] {
        auto made = std::make_unique<ExportCloudProofingPanel>();
        panel = made.get();
        new ShownFlag(panel, shown);
        return made;
    };
    AlbumExporterWindow window(services);
    window.setDocument(&project.document);
    window.setDefaultValues();
    window.preselectCloudProofingExport();
    window.show();

    // The window hands the run to the panel from its event loop; the panel's modal run then
    // holds the event loop until it closes.
    int status = 3;
    QTimer watch;
    QElapsedTimer elapsed;
    QObject::connect(&watch, &QTimer::timeout, &window, [&] {
        const bool closed = shown && panel && !panel->isVisible();
        if (!closed && elapsed.elapsed() < kHelperLongestRunMilliseconds)
            return;
        watch.stop();
        for (const AlertRequest &alert : alerts.alerts)
            std::printf("alert %s\t%s\n", helperOneLine(alert.messageText).constData(),
                        helperOneLine(alert.informativeText).constData());
        std::printf(closed ? "alive\n" : "the panel never closed\n");
        std::fflush(stdout);
        status = closed ? 0 : 3;
        QCoreApplication::quit();
    });
    QTimer::singleShot(0, &window, [&] {
        elapsed.start();
        watch.start(50);
        window.exportButtonPressed();
    });
    QApplication::exec();
    return status;
}
