/*
 * Runs the profiler on a made-up system tree and checks the report it builds. SetUp writes small
 * proc and sys files under a temporary root, which is passed to the profiler, so the hardware, USB
 * and Bluetooth values do not depend on the machine. A report is a list of sections, each with its
 * type and a list of items; onlyItem digs out the single item that the first two tests look at.
 */
#include "FoundationTestSupport.h"

#include <foundation/SystemProfiler.h>

#include <QTemporaryDir>

#include <gtest/gtest.h>

using FoundationTest::writeFile;

// Named: the tests below derive from its fixture (see cmake/FolvaraTarget.cmake).
namespace SystemProfilerTestLocal {

class SystemProfilerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A blank line ends each processor block, and %1 and %2 take the thread and core numbers.
        // With i / 2 the cores run 0, 0, 1, 1.
        const QByteArray processor =
            "processor\t: %1\nmodel name\t: Test CPU 9000 @ 3.00GHz\ncpu MHz\t\t: 2994.000\n"
            "physical id\t: 0\ncore id\t\t: %2\n\n";
        QByteArray cpuinfo;
        for (int i = 0; i < 4; ++i)
            cpuinfo +=
                QString::fromLatin1(processor).arg(i).arg(i / 2).toLatin1(); // 2 cores, 4 threads
        file("/proc/cpuinfo", cpuinfo);
        file("/proc/meminfo", "MemTotal:       16318472 kB\nMemFree:         1000000 kB\n");
        file("/sys/class/dmi/id/product_name", "Workstation Z\n");
        file("/sys/class/dmi/id/sys_vendor", "Example Corp\n");
        file("/sys/bus/usb/devices/1-1/idVendor", "046d\n");
        file("/sys/bus/usb/devices/1-1/idProduct", "c52b\n");
        file("/sys/bus/usb/devices/1-1/product", "Receiver\n");
        file("/sys/bus/usb/devices/1-1/manufacturer", "Maker\n");
        // An interface of the device above, not a device; it must not show up as a second USB
        // item.
        file("/sys/bus/usb/devices/1-1:1.0/bInterfaceClass", "03\n");
        file("/sys/class/bluetooth/hci0/address", "aa:bb:cc:dd:ee:ff\n");
    }

    // The path starts with a slash and is joined to the root as it stands.
    void file(const char *path, const QByteArray &contents)
    {
        writeFile(m_root.path() + QString::fromLatin1(path), contents);
    }

    // The EXPECT lines do not stop the test, and value(0) of an empty list ends in an empty map,
    // so a missing section fails the checks without a crash.
    QVariantMap onlyItem(const QString &type)
    {
        const QVariantList report =
            SystemProfiler(m_root.path()).report({QStringLiteral("-xml"), type}).toList();
        EXPECT_EQ(report.size(), 1);
        const QVariantMap section = report.value(0).toMap();
        EXPECT_EQ(section.value(QStringLiteral("_dataType")).toString(), type);
        const QVariantList items = section.value(QStringLiteral("_items")).toList();
        EXPECT_EQ(items.size(), 1);
        return items.value(0).toMap();
    }

    QTemporaryDir m_root;
};

} // namespace SystemProfilerTestLocal

using namespace SystemProfilerTestLocal;

TEST_F(SystemProfilerTest, HardwareComesFromProcAndSys)
{
    const QVariantMap hardware = onlyItem(QStringLiteral("SPHardwareDataType"));
    EXPECT_EQ(hardware.value(QStringLiteral("machine_model")).toString(),
              QStringLiteral("Workstation Z"));
    EXPECT_EQ(hardware.value(QStringLiteral("cpu_type")).toString(),
              QStringLiteral("Test CPU 9000 @ 3.00GHz"));
    // From 2994.000 MHz in the file.
    EXPECT_EQ(hardware.value(QStringLiteral("current_processor_speed")).toString(),
              QStringLiteral("2.99 GHz"));
    EXPECT_EQ(hardware.value(QStringLiteral("number_processors")).toLongLong(), 2);
    EXPECT_EQ(hardware.value(QStringLiteral("number_threads")).toLongLong(), 4);
    // 16318472 kB is about 15.56 GB at 1024 * 1024 kB each, shown rounded; the byte count below
    // stays exact.
    EXPECT_EQ(hardware.value(QStringLiteral("physical_memory")).toString(),
              QStringLiteral("16 GB"));
    EXPECT_EQ(SystemProfiler(m_root.path()).physicalMemoryBytes(), 16318472LL * 1024);
}

TEST_F(SystemProfilerTest, DevicesComeFromSys)
{
    const QVariantMap usb = onlyItem(QStringLiteral("SPUSBDataType"));
    EXPECT_EQ(usb.value(QStringLiteral("_name")).toString(), QStringLiteral("Receiver"));
    EXPECT_EQ(usb.value(QStringLiteral("vendor_id")).toString(), QStringLiteral("0x046d"));
    EXPECT_EQ(usb.value(QStringLiteral("product_id")).toString(), QStringLiteral("0xc52b"));
    EXPECT_EQ(usb.value(QStringLiteral("manufacturer")).toString(), QStringLiteral("Maker"));
    const QVariantMap bluetooth = onlyItem(QStringLiteral("SPBluetoothDataType"));
    // The file has the address in lower case.
    EXPECT_EQ(bluetooth.value(QStringLiteral("controller_address")).toString(),
              QStringLiteral("AA:BB:CC:DD:EE:FF"));
    // The fixture writes no display files, so this list has to be filled from elsewhere.
    const QVariantMap displays = onlyItem(QStringLiteral("SPDisplaysDataType"));
    EXPECT_FALSE(displays.value(QStringLiteral("spdisplays_ndrvs")).toList().isEmpty());
}

TEST_F(SystemProfilerTest, ReportShapeFollowsTheArguments)
{
    const SystemProfiler profiler(m_root.path());
    // Without -xml the result is an invalid QVariant; an unknown type with -xml gives a valid but
    // empty list, so the two can be told apart.
    EXPECT_FALSE(profiler.report({QStringLiteral("SPHardwareDataType")}).isValid());
    EXPECT_EQ(profiler.report({QStringLiteral("-xml"), QStringLiteral("SPNoSuchDataType")}),
              QVariant(QVariantList()));
    EXPECT_EQ(profiler.report({QStringLiteral("-xml")}).toList().size(), 4);
    // Nothing to read gives a report with nothing in it, never a failure.
    QTemporaryDir empty;
    const QVariantList bare = SystemProfiler(empty.path())
                                  .report({QStringLiteral("-xml"), QStringLiteral("SPUSBDataType")})
                                  .toList();
    // The section itself is still there, and the ASSERT guards the bare[0] below.
    ASSERT_EQ(bare.size(), 1);
    EXPECT_TRUE(bare[0].toMap().value(QStringLiteral("_items")).toList().isEmpty());
}
