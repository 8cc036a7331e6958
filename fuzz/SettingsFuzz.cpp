// The settings file: read at start, then written back with a new value and read again.
#include "FuzzSupport.h"

#include <platform/FVError.h>
#include <platform/PlistSupport.h>
#include <platform/UserDefaults.h>

#include <QDateTime>
#include <QTimeZone>

namespace {

QString settingsPath()
{
    return qEnvironmentVariable("FOLVARA_HOME") + QStringLiteral("/config/")
           + UserDefaults::standardFileName();
}

// Serves both as the content of the seeds and as the registered defaults. It mixes kinds of value
// on purpose: a nested map, a list, a real, a boolean, a 64-bit integer and a date.
QVariantMap sample()
{
    return {
        {QStringLiteral("mainWindowProperty"), QVariantMap{{"x", 10}, {"y", 20}}},
        {QStringLiteral("recentLibraries"), QVariantList{QStringLiteral("Square")}},
        {QStringLiteral("lastCheckedCacheUsage"), 1718000000.5},
        {QStringLiteral("shouldCheckedCacheUsage"), true},
        {QStringLiteral("installedBuild"), qint64(2113)},
        {QStringLiteral("date"), QDateTime(QDate(2024, 1, 2), QTime(3, 4), QTimeZone::utc())},
    };
}

} // namespace

void folvaraFuzzSeeds(FuzzSeeds &seeds)
{
    seeds.add(QStringLiteral("settings.plist"),
              UserDefaults::xmlPropertyListFromVariantMap(sample()));
    // The same sample in binary form, so that mutation starts from both encodings. The node
    // pointer keeps ownership; toBinary is only lent the tree.
    const PlistSupport::NodePtr node = PlistSupport::fromVariant(sample());
    seeds.add(QStringLiteral("settings.bplist"), PlistSupport::toBinary(node.get()));
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString path = settingsPath();
    Fuzz::writeFile(path, Fuzz::bytes(data, size));
    // Declared outside the block because it must outlive the first UserDefaults, which is
    // destroyed before the file is opened again.
    QVariantMap stored;
    {
        UserDefaults defaults(path);
        defaults.registerDefaults(sample());
        defaults.value(QStringLiteral("mainWindowProperty"));
        defaults.boolForKey(QStringLiteral("shouldCheckedCacheUsage"));
        // Puts a value that depends on the input into the settings before they are written, on top
        // of whatever was read.
        defaults.setValue(QStringLiteral("fuzzed"), qint64(size));
        FVError error;
        if (!defaults.synchronize(&error))
            Fuzz::fail("the settings could not be written:", error.message);
        stored = defaults.storedValues();
    }
    // The file just written holds what was stored: nothing lost on the way.
    UserDefaults reread(path);
    // Compared as the property lists they would write, not as maps, so a difference that leaves no
    // trace in the XML does not count.
    if (UserDefaults::xmlPropertyListFromVariantMap(reread.storedValues())
        != UserDefaults::xmlPropertyListFromVariantMap(stored))
        Fuzz::fail("the settings read back differ from those written");
    return 0;
}
