#include "SystemProfiler.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <cmath>

namespace {

const QString kHardware = QStringLiteral("SPHardwareDataType");
const QString kDisplays = QStringLiteral("SPDisplaysDataType");
const QString kUSB = QStringLiteral("SPUSBDataType");
const QString kBluetooth = QStringLiteral("SPBluetoothDataType");
const QString kSPI = QStringLiteral("SPSPIDataType");
const QString kNetwork = QStringLiteral("SPNetworkDataType");
constexpr quint32 kUsbBus = 0x03;
constexpr quint32 kBluetoothBus = 0x05;

// The profiler's texts of the makers of Magic Mice, by Bluetooth vendor id.
QString bluetoothManufacturerText(quint32 vendor)
{
    switch (vendor) {
    case 0x004c:
        return QStringLiteral("Apple (0x3, 0x31C)");
    case 0x0a5c:
        return QStringLiteral("Broadcom (0x5, 0x240C)");
    default:
        return QStringLiteral("0x%1").arg(vendor, 4, 16, QLatin1Char('0')).toUpper().replace(
            QLatin1String("0X"), QLatin1String("0x"));
    }
}

QString graphicsVendorName(const QString &vendorId)
{
    static const QHash<QString, QString> names{
        {QStringLiteral("0x8086"), QStringLiteral("Intel")},
        {QStringLiteral("0x10de"), QStringLiteral("NVIDIA")},
        {QStringLiteral("0x1002"), QStringLiteral("AMD")},
        {QStringLiteral("0x15ad"), QStringLiteral("VMware")},
        {QStringLiteral("0x80ee"), QStringLiteral("VirtualBox")},
        {QStringLiteral("0x1af4"), QStringLiteral("Red Hat")},
        {QStringLiteral("0x1234"), QStringLiteral("QEMU")},
    };
    return names.value(vendorId.toLower(), vendorId);
}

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
        else if (type == kSPI)
            items = internalPointingDeviceItems();
        else if (type == kNetwork)
            items = networkItems();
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
    // One item per graphics adapter; the screens are listed under the first.
    QVariantList adapters;
    const QDir drm(sourcePath(QStringLiteral("/sys/class/drm")));
    static const QRegularExpression cardName(QStringLiteral("^card\\d+$"));
    const QStringList cards = drm.entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString &card : cards) {
        if (!cardName.match(card).hasMatch())
            continue;
        const QString base = QStringLiteral("/sys/class/drm/") + card + QStringLiteral("/device");
        const QString vendor = readLine(base + QStringLiteral("/vendor"));
        if (vendor.isEmpty())
            continue;
        const QString device = readLine(base + QStringLiteral("/device"));
        QVariantMap adapter{
            {QStringLiteral("_name"), card},
            {QStringLiteral("sppci_model"),
             QStringLiteral("%1 (%2:%3)").arg(graphicsVendorName(vendor), vendor, device)},
        };
        const qint64 vram = readLine(base + QStringLiteral("/mem_info_vram_total")).toLongLong();
        if (vram > 0)
            adapter.insert(QStringLiteral("spdisplays_vram"),
                           QStringLiteral("%1 MB").arg(vram / (1024 * 1024)));
        adapters.append(adapter);
    }
    if (adapters.isEmpty())
        adapters.append(QVariantMap{{QStringLiteral("_name"), QStringLiteral("Display")}});
    QVariantMap first = adapters.first().toMap();
    first.insert(QStringLiteral("spdisplays_ndrvs"), displays);
    adapters[0] = first;
    return adapters;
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
        // The keys the profiler's own USB report uses.
        device.insert(QStringLiteral("b_vendor_id"), device.value(QStringLiteral("vendor_id")));
        device.insert(QStringLiteral("a_product_id"), device.value(QStringLiteral("product_id")));
        const QString manufacturer = readLine(base + QStringLiteral("/manufacturer"));
        if (!manufacturer.isEmpty()) {
            device.insert(QStringLiteral("manufacturer"), manufacturer);
            device.insert(QStringLiteral("f_manufacturer"), manufacturer);
        }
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
    QVariantList titles;
    const QList<InputDevice> devices = inputDevices();
    for (const InputDevice &device : devices) {
        if (device.bus != kBluetoothBus || !device.isPointer)
            continue;
        const QString productId =
            QStringLiteral("0x%1").arg(device.product, 4, 16, QLatin1Char('0')).toUpper().replace(
                QLatin1String("0X"), QLatin1String("0x"));
        const QString manufacturer = bluetoothManufacturerText(device.vendor);
        const bool magicMouse = (device.vendor == 0x004c && device.product == 0x030d)
                                || (device.vendor == 0x0a5c && device.product == 0x0269);
        titles.append(QVariantMap{
            {device.name,
             QVariantMap{
                 {QStringLiteral("device_manufacturer"), manufacturer},
                 {QStringLiteral("device_productID"), productId},
                 {QStringLiteral("device_vendorID"),
                  QStringLiteral("0x%1").arg(device.vendor, 4, 16, QLatin1Char('0'))},
                 // Listed by the kernel means connected.
                 {QStringLiteral("device_isconnected"), QStringLiteral("attrib_Yes")},
                 {QStringLiteral("device_services"),
                  magicMouse ? QStringLiteral("Apple Magic Mouse") : device.name},
             }}});
    }
    if (!titles.isEmpty()) {
        if (controllers.isEmpty())
            controllers.append(QVariantMap{{QStringLiteral("_name"), QStringLiteral("Bluetooth")}});
        QVariantMap first = controllers.first().toMap();
        first.insert(QStringLiteral("device_title"), titles);
        controllers[0] = first;
    }
    return controllers;
}

QList<SystemProfiler::InputDevice> SystemProfiler::inputDevices() const
{
    QFile file(sourcePath(QStringLiteral("/proc/bus/input/devices")));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    static const QRegularExpression blankLines(QStringLiteral("\\n\\s*\\n"));
    static const QRegularExpression mouseHandler(QStringLiteral("\\bmouse\\d+\\b"));
    static const QRegularExpression ids(
        QStringLiteral("Bus=([0-9a-fA-F]+)\\s+Vendor=([0-9a-fA-F]+)\\s+Product=([0-9a-fA-F]+)"));
    QList<InputDevice> devices;
    // The kernel's list is small; anything much larger is not that list.
    const QString text = QString::fromUtf8(file.read(1 << 20));
    const QStringList blocks = text.split(blankLines, Qt::SkipEmptyParts);
    for (const QString &block : blocks) {
        InputDevice device;
        const QStringList lines = block.split(QLatin1Char('\n'));
        for (const QString &line : lines) {
            if (line.startsWith(QLatin1String("N: Name="))) {
                device.name = line.mid(8).trimmed().remove(QLatin1Char('"'));
            } else if (line.startsWith(QLatin1String("H: Handlers="))) {
                device.isPointer = mouseHandler.match(line).hasMatch();
            } else if (line.startsWith(QLatin1String("I: "))) {
                const QRegularExpressionMatch match = ids.match(line);
                if (match.hasMatch()) {
                    device.bus = match.captured(1).toUInt(nullptr, 16);
                    device.vendor = match.captured(2).toUInt(nullptr, 16);
                    device.product = match.captured(3).toUInt(nullptr, 16);
                }
            }
        }
        if (!device.name.isEmpty())
            devices.append(device);
    }
    return devices;
}

QVariantList SystemProfiler::internalPointingDeviceItems() const
{
    QVariantList items;
    const QList<InputDevice> devices = inputDevices();
    for (const InputDevice &device : devices) {
        if (device.isPointer && device.bus != kUsbBus && device.bus != kBluetoothBus)
            items.append(QVariantMap{{QStringLiteral("_name"), device.name}});
    }
    return items;
}

QVariantList SystemProfiler::networkItems() const
{
    QVariantList items;
    const QDir folder(sourcePath(QStringLiteral("/sys/class/net")));
    const QStringList names = folder.entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString &name : names) {
        if (name == QLatin1String("lo"))
            continue;
        QVariantMap item{{QStringLiteral("_name"), name}, {QStringLiteral("interface"), name}};
        const QString address = readLine(QStringLiteral("/sys/class/net/%1/address").arg(name));
        if (!address.isEmpty() && address != QLatin1String("00:00:00:00:00:00"))
            item.insert(QStringLiteral("Ethernet"),
                        QVariantMap{{QStringLiteral("MAC Address"), address.toLower()}});
        items.append(item);
    }
    return items;
}
