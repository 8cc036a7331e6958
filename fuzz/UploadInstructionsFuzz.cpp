// What the cloud-proofing service tells an upload to do: the reply of the album description
// ("new_resources", the files to send), the storage parameters ("url", "params") and the end
// reply (preview, share and instructions pages). The files chosen must lie in the export folder
// and be named by a resource; storage keys stay below the album's prefix.
#include "FuzzSupport.h"

#include <cloud/FVCloudProofingUploader.h>
#include <foundation/FVJSON.h>
#include <platform/Http.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <nlohmann/json.hpp>

namespace {

QString exportFolder()
{
    static const QString folder = [] {
        const QString root = qEnvironmentVariable("FOLVARA_HOME") + QStringLiteral("/Upload");
        for (const char *name : {"album.xml", "Resources/abc/original_2048x2048.jpg",
                                 "Resources/abc/original_1024x1024.jpg", "Resources/d e/x.jpg",
                                 ".hidden/a.jpg", "OriginalResources/IMG_1.jpg"})
            Fuzz::writeFile(root + QLatin1Char('/') + QLatin1String(name), "x");
        QFile::link(QStringLiteral("/etc/hostname"), root + QStringLiteral("/Resources/link.jpg"));
        return root;
    }();
    return folder;
}

void checkChosenFiles(const QStringList &resources)
{
    const QString folder = exportFolder();
    const QDir root(folder);
    for (const QString &path : FVCloudProofingUploader::searchModifiedImages(folder, resources)) {
        const QString relative = root.relativeFilePath(path);
        if (relative.startsWith(QLatin1String("..")) || QFileInfo(path).isSymLink())
            Fuzz::fail("a file outside the export folder was chosen:", path);
        bool named = false;
        for (const QString &resource : resources) {
            QString prefix = resource;
            while (prefix.endsWith(QLatin1Char('/')))
                prefix.chop(1);
            named = named || relative == prefix || relative.startsWith(prefix + QLatin1Char('/'));
        }
        if (!named)
            Fuzz::fail("a file no resource names was chosen:", relative);
        const QString key =
            FVCloudProofingUploader::storageKey(QStringLiteral("pkg"), folder, path);
        if (key != QStringLiteral("albums/pkg/") + relative)
            Fuzz::fail("a storage key left the album's prefix:", key);
    }
}

} // namespace

void folvaraFuzzSeeds(FuzzSeeds &seeds)
{
    seeds.add(QStringLiteral("resources.json"),
              R"({"status": 1, "data": {"new_resources": ["Resources/abc", "album.xml"]}})");
    seeds.add(
        QStringLiteral("storage.json"),
        R"({"status": 1, "data": {"url": "https://storage.example/", "params": {"acl": "private", "policy": "x"}}})");
    seeds.add(
        QStringLiteral("end.json"),
        R"({"status": 1, "data": {"preview_url": "https://p/1", "share_url": "https://s/1", "instructions_page_url": "https://i/1", "fv_project_id": "42"}})");
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::optional<nlohmann::json> json = FVJSON::jsonObjectFromData(Fuzz::bytes(data, size));
    if (!json || !json->is_object())
        return 0;
    const QVariantMap reply = FVJSON::variantFromJSON(*json).toMap();
    const QVariantMap payload = reply.value(QStringLiteral("data")).toMap();
    const QStringList resources = FVCloudProofingAPI::cloudProofingNewResources(payload);
    checkChosenFiles(resources.mid(0, 64));
    const QString url = payload.value(QStringLiteral("url")).toString();
    if (FVCloudProofingUploader::isAcceptedStorageUrl(url)) {
        const QUrl accepted(url);
        if (accepted.scheme() != QLatin1String("https")
            && !Http::isLoopbackAddress(accepted.host()))
            Fuzz::fail("a storage address in the clear off this computer was accepted:", url);
    }
    (void)FVCloudProofingAPI::cloudProofingPreviewUrl(payload);
    (void)FVCloudProofingAPI::cloudProofingShareUrl(payload);
    (void)FVCloudProofingAPI::cloudProofingInstructionsPageUrl(payload);
    (void)FVCloudProofingAPI::cloudProofingUniqueProjectId(payload);
    (void)FVCloudProofingAPI::cloudProofingDraftNumber(payload);
    return 0;
}
