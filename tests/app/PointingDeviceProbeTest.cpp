/*
 * Feeds text in the layout of the kernel's input device list to the probe, then checks which kinds
 * of pointing device it finds and whether they call for horizontal scrolling. The first test
 * parses strings directly, the second goes through a file on disk.
 */
#include <app/PointingDeviceProbe.h>

#include <QTemporaryDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

// Builds one device block. The blank line at its end lets blocks be joined with +. Bus, vendor and
// product are the same in each block, so different results can come from the name and handlers
// alone.
QString device(const char *name, const char *handlers)
{
    return QStringLiteral("I: Bus=0003 Vendor=05ac Product=030d Version=0111\n"
                          "N: Name=\"%1\"\nP: Phys=usb-0000:00:14.0-1/input0\n"
                          "H: Handlers=%2\nB: EV=17\n\n")
        .arg(QString::fromLatin1(name), QString::fromLatin1(handlers));
}

} // namespace

TEST(PointingDeviceProbeTest, ClassifiesTheKernelsDevices)
{
    const QString keyboard = device("AT Translated Set 2 keyboard", "sysrq kbd event0 leds");
    const QString magic = device("Apple Magic Mouse", "mouse1 event5");
    const QString touchpad = device("SYNA3602:00 0911:5288 Touchpad", "mouse0 event6");
    const QString mouse = device("Logitech USB Optical Mouse", "mouse2 event7");
    const struct
    {
        const char *name;
        QString text;
        PointingDevices devices;
        // A touchpad alone gives true and a plain mouse beside it turns that to false, while a
        // magic mouse keeps it true even beside a plain mouse.
        bool horizontal;
    } cases[] = {
        {"keyboard only", keyboard, {}, false},
        {"magic mouse", keyboard + magic + mouse, {true, false, true}, true},
        {"laptop touchpad", keyboard + touchpad, {false, true, false}, true},
        {"touchpad and mouse", touchpad + mouse, {false, true, true}, false},
        {"mouse", mouse, {false, false, true}, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const PointingDevices devices = PointingDeviceProbe::parse(c.text);
        EXPECT_EQ(devices, c.devices);
        EXPECT_EQ(PointingDeviceProbe::horizontalScrollingFor(devices), c.horizontal);
    }
}

TEST(PointingDeviceProbeTest, ReadsTheFileAndAMissingOneFindsNothing)
{
    QTemporaryDir folder;
    QFile file(folder.filePath("devices"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Despite "Magic" in its name this counts as a touchpad, the second flag.
    file.write(device("Magic Trackpad 2", "mouse3 event9").toUtf8());
    file.close();
    EXPECT_EQ(PointingDeviceProbe::detect(file.fileName()), (PointingDevices{false, true, false}));
    EXPECT_EQ(PointingDeviceProbe::detect(folder.filePath("missing")), PointingDevices{});
}
