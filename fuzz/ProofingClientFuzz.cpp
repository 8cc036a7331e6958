// What the proofing client reads from outside: the saved service cookies (the desktop's secret
// store may hold anything) and the payloads of the service's replies (login page address,
// proofing records, the upload-address reply). The first byte chooses the reader.
#include "FuzzSupport.h"

#include <cloud/CloudProofingLogger.h>
#include <cloud/CloudProofingRecord.h>
#include <cloud/CloudProofingRequestSigner.h>
#include <cloud/FVCloudProofingManager.h>
#include <cloud/ServiceCookieVault.h>
#include <foundation/FVJSON.h>
#include <platform/Http.h>
#include <webapi/FVWebAPI.h>

#include <QUrl>

#include <nlohmann/json.hpp>

namespace {

void readSavedCookies(const QByteArray &entry)
{
    const QList<Http::Cookie> cookies = ServiceCookieVault::parsedCookies(entry);
    // What the vault writes of the cookies it read must read back as the same cookies.
    const QList<Http::Cookie> again =
        ServiceCookieVault::parsedCookies(ServiceCookieVault::serializedCookies(cookies));
    // The counts are compared first because the loop indexes both lists with the same i. The order
    // must survive too, as cookies are matched by position.
    if (again.size() != cookies.size())
        Fuzz::fail("saved cookies do not read back", QString::number(cookies.size()));
    for (qsizetype i = 0; i < cookies.size(); ++i) {
        if (!again.at(i).hasSameIdentifier(cookies.at(i))
            || again.at(i).value != cookies.at(i).value)
            Fuzz::fail("a saved cookie changed on the way back");
    }
}

// Walks maps and lists to any depth and stops at the first secret left in the open. For {"data":
// {"Login_Token": "x"}} it descends into data, matches the key without regard to case, and returns
// true as "x" is not the mask.
bool holdsSecret(const QVariant &value)
{
    if (value.typeId() == QMetaType::QVariantMap) {
        const QVariantMap map = value.toMap();
        for (auto it = map.cbegin(); it != map.cend(); ++it) {
            const bool secretKey =
                it.key().compare(QLatin1String("login_token"), Qt::CaseInsensitive) == 0
                || it.key().compare(QLatin1String("album_manage_url"), Qt::CaseInsensitive) == 0;
            // Under a secret key anything but the exact mask text counts, a number or null
            // included. Other values are searched further, since a secret may sit deeper.
            if ((secretKey && it.value() != QVariant(QStringLiteral("<masked>")))
                || holdsSecret(it.value()))
                return true;
        }
    } else if (value.typeId() == QMetaType::QVariantList) {
        for (const QVariant &item : value.toList()) {
            if (holdsSecret(item))
                return true;
        }
    }
    return false;
}

void readReply(const QByteArray &body)
{
    const std::optional<nlohmann::json> json = FVJSON::jsonObjectFromData(body);
    if (!json || !json->is_object())
        return;
    const QVariantMap reply = FVJSON::variantFromJSON(*json).toMap();
    // A missing data field, or one that is not an object, becomes an empty map, so the checks
    // below still run, on a reply without fields.
    const QVariantMap data = reply.value(QStringLiteral("data")).toMap();

    if (const std::optional<QUrl> login =
            FVCloudProofingManager::acceptedLoginUrl(data.value(QStringLiteral("login_url")))) {
        // Only acceptance is judged: a refused address is fine, whatever it was. Host and scheme
        // must both match the service; the path is free.
        const QUrl service(FVWebAPI::proofingUrlHost());
        if (login->host() != service.host() || login->scheme() != service.scheme())
            Fuzz::fail("a login page off the proofing service was accepted");
    }
    // The loop runs over the map's values, not its keys. In a login reply the value is a text,
    // which toMap turns into an empty map, so the record readers also meet records with no fields.
    for (const QVariant &value : data) {
        const QVariantMap record = value.toMap();
        (void)CloudProofingRecord::cloudProofingStatus(record);
        (void)CloudProofingRecord::cloudProofingLastDraftUploadTimestamp(record);
        (void)CloudProofingRecord::cloudProofingIsOutdatedAlbum(record);
        (void)CloudProofingRecord::cloudProofingProjectIdKey(record);
        (void)CloudProofingRecord::cloudProofingTotalIncompleteTasks(record);
    }
    // The whole reply is masked and searched, not just data, so secrets beside it are found too.
    if (holdsSecret(CloudProofingLogger::maskedSecrets(reply)))
        Fuzz::fail("a secret of the reply was not masked");
    // The expected hash comes from the input, so it varies yet stays the same on replay. A body
    // starting with {" gives a text starting with 7b22, at most 80 digits long.
    const QString expected = QString::fromUtf8(body.left(40).toHex());
    if (CloudProofingRequestSigner::isAcceptedUploadUrlReply(data, expected, QStringLiteral("pkg"))
        && data.value(QStringLiteral("hash")).toString() != expected)
        Fuzz::fail("an upload-address reply with another hash was accepted");
}

} // namespace

void folvaraFuzzSeeds(FuzzSeeds &seeds)
{
    Http::Cookie session;
    session.name = "fv_session";
    session.value = "3f9a";
    session.domain = QStringLiteral(".proofing.example");
    session.path = QStringLiteral("/");
    Http::Cookie plain;
    plain.name = "a";
    plain.value = "b";
    seeds.add(QStringLiteral("cookies"),
              "\x00" + ServiceCookieVault::serializedCookies({session, plain}));
    seeds.add(
        QStringLiteral("token"),
        "\x01"
        R"({"status": 100, "data": {"login_url": "https://proofing.folvara.example/login"}})");
    // The leading byte is odd and so selects readReply. The record mixes types on purpose of
    // coverage: a number for the status, the text "1" for a flag, and an address that has to be
    // masked.
    seeds.add(QStringLiteral("properties"),
              "\x01"
              R"({"status": 1, "data": {"pkg-1": {"proofing_status": 3, "is_outdated": "1",
              "album_manage_url": "https://m/1", "last_feedback_timestamp": 1.7e9}}})");
    // The package id is the one readReply asks for, but "ab" is not the expected hash, so
    // accepting this reply would be reported.
    seeds.add(QStringLiteral("upload"),
              "\x01"
              R"({"status": 1, "data": {"hash": "ab", "package_id": "pkg", "draft_number": 2}})");
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Without a first byte there is no reader to choose, and size - 1 would wrap round to a huge
    // length.
    if (size == 0)
        return 0;
    const QByteArray input = Fuzz::bytes(data + 1, size - 1);
    // Only the parity counts: 0 and 2 both lead to the cookies, 1 and 3 to the reply. The byte
    // itself is not passed on.
    if (data[0] % 2 == 0)
        readSavedCookies(input);
    else
        readReply(input);
    return 0;
}
