#pragma once

/// Which pointing devices are connected (found by SystemManager).
struct PointingDevices
{
    bool magicMouse = false;
    bool trackpad = false;
    bool externalMouse = false;
    friend bool operator==(const PointingDevices &, const PointingDevices &) = default;
};

/// Horizontal scrolling suits a Magic Mouse, or a trackpad without an external mouse.
inline bool horizontalScrollingFor(const PointingDevices &devices)
{
    return devices.magicMouse || (devices.trackpad && !devices.externalMouse);
}
