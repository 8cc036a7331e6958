#include <diagnostics/MetricsCollector.h>
#include <diagnostics/SystemManager.h>
#include <foundation/DefaultsCenter.h>
#include <foundation/SystemProfiler.h>
#include <foundation/Utilities+SystemQueries.h>
#include <platform/FVError.h>

#include <TestFiles.h>

#include <gtest/gtest.h>

#include <QTemporaryDir>

namespace {

// A machine laid out as /proc and /sys trees: a VMware model with a VirtualBox network card,
// a touchpad, a Bluetooth Magic Mouse, a paired keyboard, USB receivers and a mouse, one
// graphics adapter.
} // namespace

class MachineFactsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_root.isValid());
        file("/sys/class/dmi/id/product_name", "VMware Virtual Platform\n");
        file("/proc/cpuinfo", "processor\t: 0\nmodel name\t: Test CPU\ncpu MHz\t\t: 2000.0\n\n");
        file("/proc/meminfo", "MemTotal:       8000000 kB\n");
        file("/sys/class/net/lo/address", "00:00:00:00:00:00\n");
        file("/sys/class/net/eth0/address", "08:00:27:AA:BB:CC\n");
        usb("1-1", "046d", "c52b", "USB Receiver", "Logitech");
        usb("1-2", "046d", "c534", "USB Receiver 2", "Logitech");
        usb("1-3", "1bcf", "0005", "Gaming MOUSE", "Maker");
        usb("1-4", "0bda", "8153", "Ethernet Adapter", "Realtek");
        file("/proc/bus/input/devices",
             "I: Bus=0011 Vendor=0002 Product=0007 Version=01b1\n"
             "N: Name=\"SynPS/2 Synaptics TouchPad\"\n"
             "H: Handlers=mouse0 event5\n\n"
             "I: Bus=0005 Vendor=004c Product=030d Version=0001\n"
             "N: Name=\"Anna's Magic Mouse\"\n"
             "H: Handlers=mouse1 event6\n\n"
             "I: Bus=0005 Vendor=004c Product=0267 Version=0001\n"
             "N: Name=\"Keyboard\"\n"
             "H: Handlers=kbd event7\n\n"
             "I: Bus=0003 Vendor=1bcf Product=0005 Version=0110\n"
             "N: Name=\"Gaming MOUSE\"\n"
             "H: Handlers=mouse2 event8\n");
        file("/sys/class/drm/card0/device/vendor", "0x1002\n");
        file("/sys/class/drm/card0/device/device", "0x73bf\n");
        file("/sys/class/drm/card0/device/mem_info_vram_total", "17163091968\n");
        file("/sys/class/drm/card0-DP-1/status", "connected\n");
        const QString root = m_root.path();
        SystemManager::setSystemProfileReader(
            [root](const QStringList &arguments) { return SystemProfiler(root).report(arguments); });
    }
    void TearDown() override { SystemManager::setSystemProfileReader({}); }

    void file(const char *path, const QByteArray &contents)
    {
        ASSERT_TRUE(writeFile(m_root.path() + QString::fromLatin1(path), contents));
    }
    void usb(const char *device, const char *vendor, const char *product, const char *name,
             const char *maker)
    {
        const QByteArray base = QByteArray("/sys/bus/usb/devices/") + device;
        file(base + "/idVendor", QByteArray(vendor) + "\n");
        file(base + "/idProduct", QByteArray(product) + "\n");
        file(base + "/product", QByteArray(name) + "\n");
        file(base + "/manufacturer", QByteArray(maker) + "\n");
    }

    QTemporaryDir m_root;
    MetricsCollector collector{MetricsEnvironment()};
};

namespace {

QVariantMap item(const char *name, QVariantList children = {})
{
    QVariantMap map{{QStringLiteral("_name"), QString::fromLatin1(name)}};
    if (!children.isEmpty())
        map.insert(QStringLiteral("_items"), children);
    return map;
}

} // namespace

TEST_F(MachineFactsTest, ProfileDevicesAndVirtualMachineComeFromTheTrees)
{
    const QVariantMap profile = collector.getSystemProfile().value();
    EXPECT_EQ(profile.value(QStringLiteral("machine_model")).toString(),
              QStringLiteral("VMware Virtual Platform"));
    EXPECT_EQ(profile.value(QStringLiteral("cpu_type")).toString(), QStringLiteral("Test CPU"));
    EXPECT_EQ(profile.value(QStringLiteral("system_type")).toString(), QStringLiteral("x64"));
    EXPECT_EQ(profile.value(QStringLiteral("os")).toString(), QStringLiteral("Mac OS X"));
    EXPECT_TRUE(profile.value(QStringLiteral("os_version")).toString().startsWith(QLatin1String("OS X ")));
    EXPECT_FALSE(profile.contains(QStringLiteral("number_threads"))); // not one of the copied keys

    const QVariantList displays = collector.getDisplayProfile().value();
    ASSERT_EQ(displays.size(), 1);
    EXPECT_EQ(displays.first().toMap().value(QStringLiteral("sppci_model")).toString(),
              QStringLiteral("AMD (0x1002:0x73bf)"));
    EXPECT_EQ(displays.first().toMap().value(QStringLiteral("spdisplays_vram")).toString(),
              QStringLiteral("16368 MB"));

    // Receivers by their exact name, mice in any case, the Magic Mouse by its Bluetooth ids.
    QStringList mice;
    for (const QVariant &mouse : collector.readUserMouseDetail())
        mice.append(mouse.toMap().value(QStringLiteral("device_name")).toString());
    EXPECT_EQ(mice, (QStringList{QStringLiteral("USB Receiver"), QStringLiteral("Gaming MOUSE"),
                                 QStringLiteral("Apple Magic Mouse")}));
    const QVariantMap receiver = collector.readUserMouseDetail().first().toMap();
    EXPECT_EQ(receiver.value(QStringLiteral("device_vendorID")).toString(), QStringLiteral("0x046d"));
    EXPECT_EQ(receiver.value(QStringLiteral("device_manufacturer")).toString(),
              QStringLiteral("Logitech"));

    bool magicMouse = false, trackpad = false, externalMouse = false;
    SystemManager::detectMagicMouse(&magicMouse, &trackpad, &externalMouse);
    EXPECT_TRUE(magicMouse);
    EXPECT_TRUE(trackpad); // the kernel's touchpad, on no USB bus
    EXPECT_TRUE(externalMouse);

    // A VMware model and a VirtualBox card: the VirtualBox note wins.
    EXPECT_EQ(SystemManager::checkForVM().value_or(QString()),
              QStringLiteral("\n Possible virtual machine environment detected: VirtualBox"));
}

TEST_F(MachineFactsTest, ThePartsRulesOverDeviceItems)
{
    struct Case
    {
        const char *what;
        QVariantList items;
        bool trackpad;
        bool mouse;
        int listed;
    };
    const Case cases[] = {
        {"a hub is searched, not judged",
         {item("Mouse Hub", {item("Keyboard")})}, false, false, 0},
        {"a receiver inside a hub", {item("Hub", {item("usb RECEIVER")})}, false, true, 1},
        {"a receiver with a number", {item("USB Receiver 2")}, false, false, 0},
        {"a trackpad", {item("Magic Trackpad")}, true, false, 1},
        {"an item without a name", {QVariantMap{{QStringLiteral("vendor_id"), 1}}}, false, false, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        bool trackpad = false, mouse = false;
        SystemManager::checkForTrackPadConected(c.items, &trackpad, &mouse);
        EXPECT_EQ(trackpad, c.trackpad);
        EXPECT_EQ(mouse, c.mouse);
        QVariantList listed;
        MetricsCollector::checkForTrackPadConected(c.items, listed);
        EXPECT_EQ(listed.size(), c.listed);
    }

    // A Magic Mouse that is paired but not connected is none.
    const QVariantMap paired{{QStringLiteral("device_manufacturer"), QStringLiteral("Apple (0x3, 0x31C)")},
                             {QStringLiteral("device_productID"), QStringLiteral("0x030D")},
                             {QStringLiteral("device_isconnected"), QStringLiteral("attrib_No")},
                             {QStringLiteral("device_services"), QStringLiteral("Apple Magic Mouse")}};
    SystemManager::setSystemProfileReader([paired](const QStringList &arguments) {
        if (arguments.first() != QLatin1String("SPBluetoothDataType"))
            return QVariant(QVariantList());
        const QVariantMap type{
            {QStringLiteral("_dataType"), QStringLiteral("SPBluetoothDataType")},
            {QStringLiteral("_items"),
             QVariantList{QVariantMap{{QStringLiteral("device_title"),
                                       QVariantList{QVariantMap{{QStringLiteral("Mouse"), paired}}}}}}}};
        return QVariant(QVariantList{type});
    });
    bool magicMouse = false, trackpad = false, externalMouse = false;
    SystemManager::detectMagicMouse(&magicMouse, &trackpad, &externalMouse);
    EXPECT_FALSE(magicMouse);
    EXPECT_TRUE(collector.readUserMouseDetail().isEmpty());
    EXPECT_TRUE(SystemManager::isSupportMagicMauseFor(QStringLiteral("Broadcom (0x5, 0x240C)"),
                                                      QStringLiteral("0x0269")));
    EXPECT_FALSE(SystemManager::isSupportMagicMauseFor(QStringLiteral("Apple (0x3, 0x31C)"),
                                                       QStringLiteral("0x0269")));

    // No profiler output: nothing, never a failure.
    SystemManager::setSystemProfileReader([](const QStringList &) { return QVariant(); });
    EXPECT_FALSE(collector.getSystemProfile().has_value());
    EXPECT_FALSE(collector.getDisplayProfile().has_value());
    EXPECT_FALSE(SystemManager::checkForVM().has_value());
}

TEST_F(MachineFactsTest, DisplayAdaptersReportTheirMemoryUnderOneKey)
{
    struct Case
    {
        const char *what;
        QVariantMap item;
        std::optional<QString> vram;
    };
    const Case cases[] = {
        {"own key first",
         {{"_name", "a"}, {"_spdisplays_vram", "1 GB"}, {"spdisplays_vram", "2 GB"}},
         QStringLiteral("1 GB")},
        {"only the plain key", {{"_name", "b"}, {"spdisplays_vram", "2 GB"}}, QStringLiteral("2 GB")},
        {"neither", {{"_name", "c"}}, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QVariantMap adapter = c.item;
        SystemManager::setSystemProfileReader([adapter](const QStringList &) {
            return QVariant(QVariantList{QVariantMap{
                {QStringLiteral("_dataType"), QStringLiteral("SPDisplaysDataType")},
                {QStringLiteral("_items"), QVariantList{adapter}}}});
        });
        const QVariantMap display = collector.getDisplayProfile().value().first().toMap();
        EXPECT_EQ(display.contains(QStringLiteral("spdisplays_vram")), c.vram.has_value());
        if (c.vram) {
            EXPECT_EQ(display.value(QStringLiteral("spdisplays_vram")).toString(), *c.vram);
        }
    }
}

TEST_F(MachineFactsTest, VolumesLeaveOutThoseWhoseSizeCannotBeRead)
{
    QTemporaryDir disks;
    const QString network = disks.filePath(QStringLiteral("nas"));
    MetricsEnvironment environment;
    environment.volumes = [&] {
        return QList<MetricsVolume>{{.name = QStringLiteral("System"), .path = disks.path(), .isRoot = true},
                                    {.name = QStringLiteral("nas"), .path = network, .isRoot = false}};
    };
    MetricsCollector withVolumes(environment);
    Utilities::setVolumeSizeQuery([network](const QString &folder, FVError *error)
                                      -> std::optional<std::pair<qint64, qint64>> {
        if (folder.startsWith(network)) {
            if (error)
                *error = FVError{QStringLiteral("test"), 1, QStringLiteral("no answer")};
            return std::nullopt;
        }
        return std::pair<qint64, qint64>{500'000'000'000, 120'000'000'000};
    });
    ASSERT_TRUE(QDir().mkpath(network));
    const QVariantMap volumes = withVolumes.getListOfPartitions().value();
    Utilities::setVolumeSizeQuery({});
    ASSERT_EQ(volumes.keys(), QStringList{QStringLiteral("System")});
    const QVariantMap system = volumes.value(QStringLiteral("System")).toMap();
    EXPECT_TRUE(system.value(QStringLiteral("is_main")).toBool());
    EXPECT_DOUBLE_EQ(system.value(QStringLiteral("size")).toDouble(), 500'000.0);
    EXPECT_DOUBLE_EQ(system.value(QStringLiteral("free_size")).toDouble(), 120'000.0);
}

TEST(SystemManagerTest, TheNewestPhotoshopByItsNumbers)
{
    struct Case
    {
        const char *what;
        QList<ApplicationCandidate> applications;
        std::optional<QString> expected;
    };
    const QString cc = QStringLiteral("/opt/Adobe Photoshop CC/Photoshop.exe");
    const QString y2020 = QStringLiteral("/opt/Adobe Photoshop 2020/Photoshop.exe");
    const Case cases[] = {
        {"numbers, not text", {{cc, QStringLiteral("21.2.1")}, {y2020, QStringLiteral("21.10")}}, y2020},
        {"equal versions keep the first", {{cc, QStringLiteral("22")}, {y2020, QStringLiteral("22.0.0")}}, cc},
        {"not a Photoshop path", {{QStringLiteral("/opt/Adobe Photoshop/x"), QStringLiteral("30")}}, std::nullopt},
        {"no version", {{cc, QString()}}, std::nullopt},
        {"a non-numeric component counts as 0", {{cc, QStringLiteral("1.x")}, {y2020, QStringLiteral("1.1")}}, y2020},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(SystemManager::detectNewestInstalledPhotoshopWithApplications(c.applications),
                  c.expected);
    }
}

TEST(SystemManagerTest, DesktopEntriesGiveCandidatesAndAManualChoiceIsKept)
{
    QTemporaryDir folder;
    ASSERT_TRUE(writeFile(folder.filePath(QStringLiteral("ps.desktop")),
                          "[Desktop Entry]\nName=Adobe Photoshop 2021 (22.1)\nName[de]=x 9\n"
                          "Exec=\"/opt/wine/Adobe Photoshop 2021/Photoshop.exe\" %F\n"
                          "MimeType=image/png;image/vnd.adobe.photoshop;\n"));
    ASSERT_TRUE(writeFile(folder.filePath(QStringLiteral("viewer.desktop")),
                          "[Desktop Entry]\nName=Viewer 3\nExec=viewer %F\nMimeType=image/png;\n"));
    const QList<ApplicationCandidate> candidates =
        photoshopCandidatesFromDesktopEntries({folder.path()});
    ASSERT_EQ(candidates.size(), 1);
    EXPECT_EQ(candidates.first().path, QStringLiteral("/opt/wine/Adobe Photoshop 2021/Photoshop.exe"));
    EXPECT_EQ(candidates.first().shortVersion, QStringLiteral("2021"));

    class FixedFinder final : public ApplicationFinder
    {
    public:
        QList<ApplicationCandidate> installed;
        QList<ApplicationCandidate> running;
        QList<ApplicationCandidate> applicationsOpeningPhotoshopFiles() const override { return installed; }
        QList<ApplicationCandidate> runningApplications(const QString &) const override { return running; }
    } finder;
    finder.installed = candidates;
    SystemManager::setApplicationFinder(&finder);
    DefaultsCenter &defaults = DefaultsCenter::sharedInstance();
    defaults.setAdobePhotoshopAppPath(QStringLiteral("/chosen"));
    defaults.setUserManuallySetPhotoshopLocation(true);
    SystemManager::detectNewestInstalledPhotoshopAndSaveToUserDefaults();
    EXPECT_EQ(defaults.adobePhotoshopAppPath(), QStringLiteral("/chosen"));
    defaults.setUserManuallySetPhotoshopLocation(false);
    SystemManager::detectNewestInstalledPhotoshopAndSaveToUserDefaults();
    EXPECT_EQ(defaults.adobePhotoshopAppPath(), candidates.first().path);
    // Nothing running: the stored path; a running one without a recognised path: nothing.
    EXPECT_EQ(SystemManager::detectLaunchedPhotoshopVersion(), candidates.first().path);
    finder.running = {{QStringLiteral("/usr/bin/gimp"), QStringLiteral("2.10")}};
    EXPECT_EQ(SystemManager::detectLaunchedPhotoshopVersion(), std::nullopt);
    SystemManager::setApplicationFinder(nullptr);
    defaults.setAdobePhotoshopAppPath(std::nullopt);
}
