// Readers of the machine and of the user-action log: the kernel's input-device list, a desktop
// entry and a stored action log, each given the same bytes.
#include "FuzzSupport.h"

#include <diagnostics/SystemManager.h>
#include <diagnostics/UserActionLogger.h>
#include <foundation/SystemProfiler.h>
#include <platform/UserDefaults.h>

#include <QDir>

namespace {

// Stands in for the root of the file system: with FOLVARA_HOME=/tmp/f the device list goes to
// /tmp/f/machine/proc/bus/input/devices, and the machine's own /proc is left alone.
QString machineFactsRoot()
{
    return qEnvironmentVariable("FOLVARA_HOME") + QStringLiteral("/machine");
}

} // namespace

void folvaraFuzzSeeds(FuzzSeeds &seeds)
{
    seeds.add(QStringLiteral("input-devices"),
              "I: Bus=0005 Vendor=004c Product=030d Version=0001\nN: Name=\"Magic Mouse\"\n"
              "H: Handlers=mouse1 event6\n\nI: Bus=0011 Vendor=0002 Product=0007\n"
              "N: Name=\"TouchPad\"\nH: Handlers=mouse0\n");
    seeds.add(QStringLiteral("desktop-entry"),
              "[Desktop Entry]\nName=Adobe Photoshop 2021 (22.1)\n"
              "Exec=\"/opt/Adobe Photoshop 2021/Photoshop.exe\" %F\n"
              "MimeType=image/vnd.adobe.photoshop;\n");
    // The name and tag are the ones the target later asks countOfActionCalls about, so this seed
    // and the query agree.
    seeds.add(QStringLiteral("action-log"),
              R"([{"name":"SpreadSelected","tags":["area:SpreadBar"],"durationType":0}])");
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input = Fuzz::bytes(data, size);
    const QString root = machineFactsRoot();

    Fuzz::writeFile(root + QStringLiteral("/proc/bus/input/devices"), input);
    const SystemProfiler profiler(root);
    // The answers are dropped here and below: for fuzzed bytes there is no expected result, only
    // that the readers come back.
    profiler.inputDevices();
    profiler.internalPointingDeviceItems();
    profiler.bluetoothItems();

    Fuzz::writeFile(root + QStringLiteral("/applications/entry.desktop"), input);
    photoshopCandidatesFromDesktopEntries({root + QStringLiteral("/applications")});

    const QString userData = root + QStringLiteral("/User Data");
    Fuzz::writeFile(userData + QStringLiteral("/Cached/0123456789abcdef0123456789abcdef.dat"),
                    input);
    Fuzz::writeFile(userData + QStringLiteral("/fvcurrentuser.dat"), input);
    UserDefaults defaults(root + QStringLiteral("/settings.plist"));
    // The setting names the file just written under Cached. Both names must stay equal, and the
    // setting must be stored before the logger is made, or the input may not be taken as the
    // active log.
    defaults.setValue(QStringLiteral("ActiveLogFileName"),
                      QStringLiteral("0123456789abcdef0123456789abcdef.dat"));
    UserActionLoggerEnvironment environment;
    environment.userDataFolder = userData;
    // Only a pointer is handed over. The defaults are declared before the logger, so they are
    // destroyed after it.
    environment.defaults = &defaults;
    environment.saveIntervalMilliseconds = 0;
    // A fixed clock keeps the time of day out of the run, so an input that fails can be replayed
    // with the same times.
    environment.now = [] { return 1000.0; };
    UserActionLogger logger(environment);
    logger.registerActionWithName(QStringLiteral("SpreadSelected"));
    bool shortcut = false;
    logger.countOfActionCalls(QStringLiteral("SpreadSelected"),
                              QStringList{QStringLiteral("area:SpreadBar")}, &shortcut);
    logger.timeIntervalSinceActionWasPerformed(QStringLiteral("SpreadSelected"));
    // No action may come back for the name, so it is started only when there is one.
    if (auto action = logger.logInstantAction(QStringLiteral("SpreadSelected"), std::nullopt,
                                              std::nullopt))
        action->startInstantAction();
    return 0;
}
