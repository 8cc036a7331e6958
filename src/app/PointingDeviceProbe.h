#pragma once
#include <QString>

/// Which pointing devices are connected.
struct PointingDevices
{
    bool magicMouse = false;
    bool trackpad = false;
    bool externalMouse = false;
    friend bool operator==(const PointingDevices &, const PointingDevices &) = default;
};

/// Reads the input devices the kernel lists in /proc/bus/input/devices: a device named
/// "Magic Mouse" is the maker's mouse, one named "Touchpad" or "Trackpad" a trackpad, and any
/// other device with a mouse handler an external mouse.
namespace PointingDeviceProbe {
inline constexpr const char *kDevicesFile = "/proc/bus/input/devices";
PointingDevices detect(const QString &devicesFilePath = QString::fromLatin1(kDevicesFile));
PointingDevices parse(const QString &devicesText);
/// Horizontal scrolling suits a Magic Mouse, or a trackpad without an external mouse.
bool horizontalScrollingFor(const PointingDevices &devices);
} // namespace PointingDeviceProbe
