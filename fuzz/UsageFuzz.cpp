// A library's usage stores: the decrypted JSON of the local, temporary and global stores, read
// and turned into popularities. The input is encrypted here with the usage password, so the
// reader sees it as a well-formed store file.
#include "FuzzSupport.h"

#include <foundation/BuiltInPasswords.h>
#include <foundation/EncryptedContainer.h>
#include <foundation/FVJSON.h>
#include <templates/TemplateLibrary.h>

#include <QCoreApplication>
#include <QFile>

#include <nlohmann/json.hpp>

void folvaraFuzzSeeds(FuzzSeeds &seeds)
{
    const nlohmann::json local = nlohmann::json::parse(R"({
        "all_projects": ["P1", "P2", "P3"],
        "templates": {
            "Small---s-sp-1h1v": {"used_in_projects": ["P1", "P2"], "value": 2},
            "Small---s-a-1h": {"used_in_projects": ["P3"], "value": 1}
        }})");
    const nlohmann::json global = nlohmann::json::parse(R"({
        "templates": {"Small---s-sp-1h1v": {"value": 0.75}, "Small---s-b-1s": {"value": 12}}})");
    seeds.add(QStringLiteral("local.json"), *FVJSON::JSONDataRepresentation(local));
    seeds.add(QStringLiteral("global.json"), *FVJSON::JSONDataRepresentation(global));
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const QString password = BuiltInPasswords::password(PasswordRole::Usage);
    const QByteArray plain = Fuzz::bytes(data, size);
    const std::optional<QByteArray> container =
        EncryptedContainer::containerFromData(plain, password);
    if (!container)
        Fuzz::fail("the container writer failed");
    QStringList keys = {QStringLiteral("Small---s-sp-1h1v"), QStringLiteral("missing")};
    if (const auto json = FVJSON::jsonObjectFromData(plain)) {
        const auto templates = json->find("templates");
        if (templates != json->end() && templates->is_object()) {
            for (auto it = templates->begin(); it != templates->end() && keys.size() < 8; ++it)
                keys.append(QString::fromStdString(it.key()));
        }
    }
    {
        TemplateLibrary library;
        library.setName(QStringLiteral("Small"));
        // One store per input (every store costs two key derivations to read); the others are
        // absent.
        const QString paths[] = {library.localPopularityStoragePath(false),
                                 library.localPopularityStoragePath(true),
                                 library.globalPopularityStoragePath()};
        for (const QString &path : paths)
            QFile::remove(path);
        Fuzz::writeFile(paths[plain.isEmpty() ? 0 : uchar(plain.at(0)) % 3], *container);
        library.readPopularity();
        for (const QString &key : keys)
            library.getPopularityForTemplate(key);
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return 0;
}
