#pragma once
#include <QString>
#include <QStringList>
#include <QVariant>

/// Answers the system profiler's queries from /proc and /sys, in its property-list shape: with
/// "-xml" and a data type, a list holding one dictionary {"_dataType": type, "_items": [...]}.
/// Known types: "SPHardwareDataType" (machine, processor, memory), "SPDisplaysDataType"
/// (screens), "SPUSBDataType" (USB devices), "SPBluetoothDataType" (controllers); any other
/// type gives an empty list. Without "-xml" the report is no property list: invalid QVariant.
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
    /// MemTotal of /proc/meminfo in bytes; 0 when it cannot be read.
    qint64 physicalMemoryBytes() const;

private:
    QString sourcePath(const QString &absolutePath) const;
    QString readLine(const QString &absolutePath) const;

    QString m_root;
};
