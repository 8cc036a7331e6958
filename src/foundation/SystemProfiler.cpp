#include "SystemProfiler.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QSet>

#include <cmath>

namespace {

const QString kHardware = QStringLiteral("SPHardwareDataType");
const QString kDisplays = QStringLiteral("SPDisplaysDataType");
const QString kUSB = QStringLiteral("SPUSBDataType");
const QString kBluetooth = QStringLiteral("SPBluetoothDataType");

// "key : value" lines of /proc files.
QList<std::pair<QString, QString>> keyValueLines(const QByteArray &contents)
{
    QList<std::pair<QString, QString>> lines;
    for (const QByteArray &line : contents.split('\n')) {
        const qsizetype colon = line.indexOf(':');
        if (colon < 0) {
            lines.append({QString(), QString()}); // block separator
            continue;
        }
        lines.append({QString::fromUtf8(line.left(colon)).trimmed(),
                      QString::fromUtf8(line.mid(colon + 1)).trimmed()});
    }
    return lines;
}

} // namespace

SystemProfiler::SystemProfiler(const QString &sourceRoot)
    : m_root(QDir::cleanPath(sourceRoot))
{
}

QString SystemProfiler::sourcePath(const QString &absolutePath) const
{
    if (m_root == QLatin1String("/"))
        return absolutePath;
    return m_root + absolutePath;
}

QString SystemProfiler::readLine(const QString &absolutePath) const
{
    QFile file(sourcePath(absolutePath));
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readLine(4096)).trimmed();
}

QVariant SystemProfiler::report(const QStringList &arguments) const
{
    if (!arguments.contains(QLatin1String("-xml")))
        return QVariant(); // the plain-text report is no property list
    QStringList types;
    for (const QString &argument : arguments) {
        if (argument != QLatin1String("-xml"))
            types.append(argument);
    }
    if (types.isEmpty())
        types = {kHardware, kDisplays, kUSB, kBluetooth};

    QVariantList report;
    for (const QString &type : types) {
        QVariantList items;
        if (type == kHardware)
            items = hardwareItems();
        else if (type == kDisplays)
            items = displayItems();
        else if (type == kUSB)
            items = usbItems();
        else if (type == kBluetooth)
            items = bluetoothItems();
        else
            continue;
        report.append(
            QVariantMap{{QStringLiteral("_dataType"), type}, {QStringLiteral("_items"), items}});
    }
    return report;
}

QVariantList SystemProfiler::hardwareItems() const
{
    QVariantMap item{{QStringLiteral("_name"), QStringLiteral("hardware_overview")}};

    const QString product = readLine(QStringLiteral("/sys/class/dmi/id/product_name"));
    const QString vendor = readLine(QStringLiteral("/sys/class/dmi/id/sys_vendor"));
    item.insert(QStringLiteral("machine_name"),
                product.isEmpty() ? QStringLiteral("Linux computer") : product);
    if (!product.isEmpty())
        item.insert(QStringLiteral("machine_model"), product);
    if (!vendor.isEmpty())
        item.insert(QStringLiteral("platform_vendor"), vendor);

    QFile cpuinfo(sourcePath(QStringLiteral("/proc/cpuinfo")));
    if (cpuinfo.open(QIODevice::ReadOnly)) {
        QString model;
        double megahertz = 0.0;
        int logical = 0;
        QSet<QString> packages;
        QSet<QString> cores;
        QString physicalId;
        for (const auto &[key, value] : keyValueLines(cpuinfo.readAll())) {
            if (key == QLatin1String("processor")) {
                ++logical;
            } else if (key == QLatin1String("model name") && model.isEmpty()) {
                model = value;
            } else if (key == QLatin1String("cpu MHz") && megahertz == 0.0) {
                megahertz = value.toDouble();
            } else if (key == QLatin1String("physical id")) {
                physicalId = value;
                packages.insert(value);
            } else if (key == QLatin1String("core id")) {
                cores.insert(physicalId + QLatin1Char(':') + value);
            }
        }
        if (!model.isEmpty())
            item.insert(QStringLiteral("cpu_type"), model);
        if (megahertz > 0.0)
            item.insert(QStringLiteral("current_processor_speed"),
                        QStringLiteral("%1 GHz").arg(megahertz / 1000.0, 0, 'f', 2));
        const int coreCount = cores.isEmpty() ? logical : int(cores.size());
        if (coreCount > 0)
            item.insert(QStringLiteral("number_processors"), qint64(coreCount));
        if (logical > 0)
            item.insert(QStringLiteral("number_threads"), qint64(logical));
        item.insert(QStringLiteral("packages"), qint64(std::max<qsizetype>(1, packages.size())));
    }

    const qint64 memory = physicalMemoryBytes();
    if (memory > 0) {
        const double gigabytes = std::round(double(memory) / (1024.0 * 1024.0 * 1024.0));
        item.insert(QStringLiteral("physical_memory"),
                    QStringLiteral("%1 GB").arg(qint64(std::max(1.0, gigabytes))));
    }
    return {item};
}

qint64 SystemProfiler::physicalMemoryBytes() const
{
    QFile meminfo(sourcePath(QStringLiteral("/proc/meminfo")));
    if (!meminfo.open(QIODevice::ReadOnly))
        return 0;
    for (const auto &[key, value] : keyValueLines(meminfo.readAll())) {
        if (key == QLatin1String("MemTotal")) {
            // "16318472 kB"
            return value.section(QLatin1Char(' '), 0, 0).toLongLong() * 1024;
        }
    }
    return 0;
}

QVariantList SystemProfiler::displayItems() const
{
    QVariantList displays;
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        const QScreen *primary = QGuiApplication::primaryScreen();
        for (const QScreen *screen : QGuiApplication::screens()) {
            const QSize points = screen->geometry().size();
            const double ratio = screen->devicePixelRatio();
            const QSize pixels(qRound(points.width() * ratio), qRound(points.height() * ratio));
            QVariantMap display{
                {QStringLiteral("_name"), screen->name()},
                {QStringLiteral("_spdisplays_pixels"),
                 QStringLiteral("%1 x %2").arg(pixels.width()).arg(pixels.height())},
                {QStringLiteral("_spdisplays_resolution"), QStringLiteral("%1 x %2 @ %3 Hz")
                                                               .arg(points.width())
                                                               .arg(points.height())
                                                               .arg(qRound(screen->refreshRate()))},
                {QStringLiteral("spdisplays_pixelratio"), ratio},
            };
            if (screen == primary)
                display.insert(QStringLiteral("spdisplays_main"), QStringLiteral("spdisplays_yes"));
            displays.append(display);
        }
    }
    return {QVariantMap{{QStringLiteral("_name"), QStringLiteral("Display")},
                        {QStringLiteral("spdisplays_ndrvs"), displays}}};
}

QVariantList SystemProfiler::usbItems() const
{
    QVariantList devices;
    const QDir folder(sourcePath(QStringLiteral("/sys/bus/usb/devices")));
    const QStringList names = folder.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString &name : names) {
        const QString base = QStringLiteral("/sys/bus/usb/devices/") + name;
        const QString vendorId = readLine(base + QStringLiteral("/idVendor"));
        if (vendorId.isEmpty())
            continue; // interfaces of a device, not devices
        const QString product = readLine(base + QStringLiteral("/product"));
        QVariantMap device{
            {QStringLiteral("_name"), product.isEmpty() ? QStringLiteral("USB device") : product},
            {QStringLiteral("vendor_id"), QStringLiteral("0x") + vendorId},
            {QStringLiteral("product_id"),
             QStringLiteral("0x") + readLine(base + QStringLiteral("/idProduct"))},
        };
        const QString manufacturer = readLine(base + QStringLiteral("/manufacturer"));
        if (!manufacturer.isEmpty())
            device.insert(QStringLiteral("manufacturer"), manufacturer);
        const QString speed = readLine(base + QStringLiteral("/speed"));
        if (!speed.isEmpty())
            device.insert(QStringLiteral("device_speed"), speed + QStringLiteral(" Mb/s"));
        devices.append(device);
    }
    return devices;
}

QVariantList SystemProfiler::bluetoothItems() const
{
    QVariantList controllers;
    const QDir folder(sourcePath(QStringLiteral("/sys/class/bluetooth")));
    const QStringList names = folder.entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString &name : names) {
        if (!name.startsWith(QLatin1String("hci")) || name.contains(QLatin1Char(':')))
            continue;
        QVariantMap controller{{QStringLiteral("_name"), name}};
        const QString address =
            readLine(QStringLiteral("/sys/class/bluetooth/%1/address").arg(name));
        if (!address.isEmpty())
            controller.insert(QStringLiteral("controller_address"), address.toUpper());
        controllers.append(controller);
    }
    return controllers;
}
