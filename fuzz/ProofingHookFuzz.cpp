// What the proofing pages and the browser hand the program: hook addresses of its scheme and
// application addresses. Each parser must answer exactly once, and a decoded value must be
// valid text.
#include "FuzzSupport.h"

#include <cloud/FVCloudProofingUtilities.h>
#include <cloud/FVServiceWebPage.h>

#include <webapi/FVWebAPI.h>

#include <QUrl>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input = Fuzz::bytes(data, size);
    const QUrl url(QString::fromUtf8(input));
    int calls = 0;
    FVCloudProofingUtilities::parceTiggerHookUrl(url, [&](const QString &, const QVariant &) {
        ++calls;
    });
    FVCloudProofingUtilities::parceExternalUrl(
        url, [&](const std::optional<QString> &, const QVariantMap &) { ++calls; });
    if (calls != 2)
        Fuzz::fail("a parser did not answer exactly once", QString::number(calls));
    if (const std::optional<QString> text = FVCloudProofingUtilities::percentDecodedUtf8(input);
        text && text->toUtf8().size() > input.size())
        Fuzz::fail("decoding made the text longer");
    FVCloudProofingUtilities::isProofingServicePage(url);
    FVCloudProofingUtilities::isOpenableExternalLink(url);
    // A page of any address never gets its calls counted, nor a frame of the service.
    const QUrl serviceUrl(FVWebAPI::proofingUrlHost() + QStringLiteral("/page"));
    const QUrl hook(QStringLiteral("com-veltrane-folvara://hook?action=x"));
    if (!FVCloudProofingUtilities::isProofingServicePage(url)
        && FVServiceWebPage::decide(hook, url, WebEngine::NavigationType::Other, true)
               == FVServiceWebPage::Decision::Hook)
        Fuzz::fail("a call counted from a page outside the service");
    if (FVServiceWebPage::decide(url, serviceUrl, WebEngine::NavigationType::Other, false)
        == FVServiceWebPage::Decision::Hook)
        Fuzz::fail("a frame's call counted");
    return 0;
}

void folvaraFuzzSeeds(FuzzSeeds &seeds)
{
    seeds.add(QStringLiteral("hook"),
              "com-veltrane-folvara://hook?action=albumData&data=%7B%22token%22%3A%22a%3Db%22%7D");
    seeds.add(QStringLiteral("bad escape"), "com-veltrane-folvara://hook?action=%E2%28&data=%4");
    seeds.add(QStringLiteral("edit album"), "com-veltrane-folvara://edit_album/?package_id=P1");
}
