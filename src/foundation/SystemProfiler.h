#pragma once
#include <QString>
#include <QStringList>
#include <QVariant>

/// Answers the system profiler's queries from /proc and /sys, in its property-list shape: with
/// "-xml" and a data type, a list holding one dictionary {"_dataType": type, "_items": [...]}.
/// Known types: "SPHardwareDataType" (machine, processor, memory), "SPDisplaysDataType"
/// (graphics adapters from /sys/class/drm with the screens), "SPUSBDataType" (USB devices),
/// "SPBluetoothDataType" (controllers, with the Bluetooth pointing devices of
/// /proc/bus/input/devices under "device_title"), "SPSPIDataType" (the internal pointing
/// devices: touchpads and mice on no USB or Bluetooth bus), "SPNetworkDataType" (interfaces of
/// /sys/class/net with their hardware address under "Ethernet"); any other type gives an empty
/// list. Without "-xml" the report is no property list: invalid QVariant.
class SystemProfiler
{
public:
    /// Reads below `sourceRoot` ("/" normally; tests lay out their own /proc and /sys).
    explicit SystemProfiler(const QString &sourceRoot = QStringLiteral("/"));

    QVariant report(const QStringList &arguments) const;

    QVariantList hardwareItems() const;
    QVariantList displayItems() const;
    QVariantList usbItems() const;
    QVariantList bluetoothItems() const;
    QVariantList internalPointingDeviceItems() const;
    QVariantList networkItems() const;
    /// MemTotal of /proc/meminfo in bytes; 0 when it cannot be read.
    qint64 physicalMemoryBytes() const;

    /// One device of /proc/bus/input/devices.
    struct InputDevice
    {
        QString name;
        quint32 bus = 0;
        quint32 vendor = 0;
        quint32 product = 0;
        bool isPointer = false; // it has a mouse handler
        friend bool operator==(const InputDevice &, const InputDevice &) = default;
    };
    QList<InputDevice> inputDevices() const;

private:
    QString sourcePath(const QString &absolutePath) const;
    QString readLine(const QString &absolutePath) const;

    QString m_root;
};
