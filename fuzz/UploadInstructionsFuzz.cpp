// What the cloud-proofing service tells an upload to do: the reply of the album description
// ("new_resources", the files to send), the storage parameters ("url", "params") and the end
// reply (preview, share and instructions pages). The files chosen must lie in the export folder
// and be exactly those whose path inside it holds a resource; storage keys stay below the
// album's prefix.
#include "FuzzSupport.h"

#include <cloud/FVCloudProofingUploader.h>
#include <foundation/FVJSON.h>
#include <platform/Http.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <algorithm>

#include <nlohmann/json.hpp>

namespace {

// Paths relative to the export folder, used twice: to write the files, and to ask whether each one
// that a resource names was chosen. They cover two files in one folder, a space in a folder name,
// a hidden folder and a folder whose name merely ends in "Resources".
const char *const kExportFiles[] = {"album.xml",
                                    "Resources/abc/original_2048x2048.jpg",
                                    "Resources/abc/original_1024x1024.jpg",
                                    "Resources/d e/x.jpg",
                                    ".hidden/a.jpg",
                                    "OriginalResources/IMG_1.jpg"};

QString exportFolder()
{
    // The static makes the folder once per process, at the first input; later inputs reuse it, so
    // no check may change or remove its files.
    static const QString folder = [] {
        const QString root = qEnvironmentVariable("FOLVARA_HOME") + QStringLiteral("/Upload");
        for (const char *name : kExportFiles)
            Fuzz::writeFile(root + QLatin1Char('/') + QLatin1String(name), "x");
        // This link lies in the folder but leads out of it. It is not in kExportFiles, so the
        // search is not expected to find it, and checkChosenFiles fails when it is chosen.
        QFile::link(QStringLiteral("/etc/hostname"), root + QStringLiteral("/Resources/link.jpg"));
        return root;
    }();
    return folder;
}

void checkChosenFiles(const QStringList &resources)
{
    const QString folder = exportFolder();
    const QDir root(folder);
    const QStringList chosen = FVCloudProofingUploader::searchModifiedImages(folder, resources);
    // Plain substring match on the path with a leading slash: "Resources/IMG" names
    // "/OriginalResources/IMG_1.jpg", "/Resources/IMG" does not. Empty resources are skipped
    // because every string contains the empty one, which would demand every file.
    const auto named = [&resources](const QString &inside) {
        return std::any_of(resources.cbegin(), resources.cend(), [&](const QString &resource) {
            return !resource.isEmpty() && inside.contains(resource);
        });
    };
    for (const QString &path : chosen) {
        // relativeFilePath starts with ".." for a path beside or above the folder; a link's own
        // path is inside, so it needs the second test.
        const QString relative = root.relativeFilePath(path);
        if (relative.startsWith(QLatin1String("..")) || QFileInfo(path).isSymLink())
            Fuzz::fail("a file outside the export folder was chosen:", path);
        if (!named(QLatin1Char('/') + relative))
            Fuzz::fail("a file no resource names was chosen:", relative);
        const QString key =
            FVCloudProofingUploader::storageKey(QStringLiteral("pkg"), folder, path);
        // For example "album.xml" must get the key "albums/pkg/album.xml", and "Resources/d
        // e/x.jpg" keeps its space.
        if (key != QStringLiteral("albums/pkg/") + relative)
            Fuzz::fail("a storage key left the album's prefix:", key);
    }
    // And every file of the folder that a resource names is chosen.
    for (const char *name : kExportFiles) {
        const QString path = folder + QLatin1Char('/') + QLatin1String(name);
        if (named(QLatin1Char('/') + QLatin1String(name)) && !chosen.contains(path))
            Fuzz::fail("a file a resource names was left out:", QLatin1String(name));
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
    // A long list is cut to its first 64 entries, which bounds the matching done per input. The
    // search and the expectation get the same cut list, so the cut itself causes no mismatch.
    checkChosenFiles(resources.mid(0, 64));
    const QString url = payload.value(QStringLiteral("url")).toString();
    // A refused address is no failure; an accepted one must use https unless its host is this
    // computer.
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
