// What the proofing page hands the inspector's page view: a hook address whose action and
// data are read, type-checked and bounded. No action may crash the view, and without a loaded
// page no task count is known.
#include "FuzzSupport.h"

#include <cloud/FVCloudProofingUtilities.h>
#include <projectwindow/inspector/ClientProofingWebView.h>

#include <QUrl>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QUrl url(QString::fromUtf8(Fuzz::bytes(data, size)));
    ClientProofingWebView view;
    FVCloudProofingUtilities::parceTiggerHookUrl(url, [&](const QString &action, const QVariant &value) {
        view.handlePageAction(action, value);
    });
    if (view.numberOfIncompleteTasksForSpreadWithUUID(QStringLiteral("s1")) != -1)
        Fuzz::fail("a task count is known before the page loaded");
    return 0;
}

void folvaraFuzzSeeds(FuzzSeeds &seeds)
{
    seeds.add(QStringLiteral("spread status"),
              "com-veltrane-folvara://hook?action=report_spread_status&data=%7B%22spread_id%22%3A%22s1%22%2C"
              "%22number_of_incomplete_tasks%22%3A3%7D");
    seeds.add(QStringLiteral("album status"),
              "com-veltrane-folvara://hook?action=report_album_status_updated&data=%7B%22proofing_status%22%3A"
              "%22x%22%7D");
    seeds.add(QStringLiteral("project id"),
              "com-veltrane-folvara://hook?action=fv_project_id_changed&data=%7B%22fv_project_id%22%3A1%7D");
}
