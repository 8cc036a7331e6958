// The general service's in-app message reply: whatever its data holds, the message has a
// number for its id and, at most, a valid address.
#include "FuzzSupport.h"

#include <diagnostics/FVMSGXManager.h>

#include <QJsonDocument>
#include <QJsonObject>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QJsonDocument document = QJsonDocument::fromJson(Fuzz::bytes(data, size));
    if (!document.isObject())
        return 0;
    const FVMessageModel model(document.object().toVariantMap());
    if (const std::optional<QUrl> url = model.messageUrl(); url && !url->isValid())
        Fuzz::fail("the message kept an invalid address");
    return 0;
}

void folvaraFuzzSeeds(FuzzSeeds &seeds)
{
    seeds.add(QStringLiteral("message"),
              R"({"fvmsgx_url": "https://service.example/m/1", "fvmsgx_id": "17"})");
    seeds.add(QStringLiteral("number id"), R"({"fvmsgx_url": 5, "fvmsgx_id": 99999999999999999999})");
    seeds.add(QStringLiteral("long digits"), R"({"fvmsgx_id": "-000000000000000000000000042x"})");
}
