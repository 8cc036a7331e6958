// Property lists, binary and XML, and what the program writes from what it read.
#include "FuzzSupport.h"

#include <platform/KeyedArchive.h>
#include <platform/PlistSupport.h>
#include <platform/UserDefaults.h>

#include <QDateTime>
#include <QTimeZone>

namespace {

// The first read and both read-backs share this limit, so a read-back is not held to a stricter
// nesting depth than the input was.
constexpr int kDepth = 128;

QVariantMap sample()
{
    // One value of each kind, with the awkward cases: markup characters and non-ASCII text, a
    // negative number, a map inside a list. The bytes start with a zero, so their length of 3 is
    // given explicitly.
    return {
        {QStringLiteral("text"), QStringLiteral("Größe <&> 写真")},
        {QStringLiteral("flag"), true},
        {QStringLiteral("number"), qint64(-7)},
        {QStringLiteral("real"), 0.25},
        {QStringLiteral("bytes"), QByteArray("\x00\x01\x02", 3)},
        {QStringLiteral("date"), QDateTime(QDate(2024, 2, 29), QTime(12, 0), QTimeZone::utc())},
        {QStringLiteral("list"), QVariantList{QStringLiteral("a"), QVariantMap{{"k", 1}}}},
    };
}

} // namespace

void folvaraFuzzSeeds(FuzzSeeds &seeds)
{
    const PlistSupport::NodePtr node = PlistSupport::fromVariant(sample());
    seeds.add(QStringLiteral("settings.xml"),
              UserDefaults::xmlPropertyListFromVariantMap(sample()));
    seeds.add(QStringLiteral("values.bplist"), PlistSupport::toBinary(node.get()));
    seeds.add(QStringLiteral("archive.bplist"), KeyedArchiver::archivedDataWithVariant(sample()));
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QString problem;
    const PlistSupport::NodePtr node =
        PlistSupport::parse(Fuzz::bytes(data, size), kDepth, &problem);
    // Refusing the input is a normal outcome and ends the run, but the parser must then have
    // filled in the reason.
    if (!node) {
        if (problem.isEmpty())
            Fuzz::fail("a refused property list gave no reason");
        return 0;
    }
    const QVariant value = PlistSupport::toVariant(node.get());
    // What the program writes, it must be able to read again.
    if (!PlistSupport::variantFromData(PlistSupport::toBinary(node.get()), kDepth, &problem))
        Fuzz::fail("our binary form of a list we read does not read back:", problem);
    // The binary check writes the parsed node itself; this one goes through the variant and back,
    // so both conversions are covered as well. A value that yields no node is skipped. Only a
    // successful read is asked for, not equal contents.
    if (const PlistSupport::NodePtr again = PlistSupport::fromVariant(value)) {
        if (!PlistSupport::variantFromData(PlistSupport::toXml(again.get()), kDepth, &problem))
            Fuzz::fail("our XML form of a value we read does not read back:", problem);
    }
    return 0;
}
