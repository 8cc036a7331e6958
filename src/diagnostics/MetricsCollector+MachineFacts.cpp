#include "MetricsCollector.h"

#include "SystemManager.h"

#include <album/AlbumSpecifications.h>
#include <foundation/ApplicationVersion.h>
#include <foundation/LocalizedStrings.h>
#include <foundation/Utilities+SystemQueries.h>
#include <platform/CrashReportClient.h>
#include <platform/FVError.h>
#include <platform/Log.h>

#include <QStorageInfo>
#include <QSysInfo>

namespace {

QVariantList machineFactsFirstItems(const QVariant &report)
{
    const QVariantList types = report.toList();
    if (types.isEmpty())
        return {};
    return types.first().toMap().value(QStringLiteral("_items")).toList();
}

// Volumes the user would call disks: not the kernel's own file systems.
QList<MetricsVolume> machineFactsMountedVolumes()
{
    static const QStringList pseudo{
        QStringLiteral("proc"),     QStringLiteral("sysfs"),   QStringLiteral("tmpfs"),
        QStringLiteral("devtmpfs"), QStringLiteral("devpts"),  QStringLiteral("cgroup"),
        QStringLiteral("cgroup2"),  QStringLiteral("overlay"), QStringLiteral("squashfs"),
        QStringLiteral("autofs"),   QStringLiteral("mqueue"),  QStringLiteral("debugfs"),
        QStringLiteral("tracefs"),  QStringLiteral("securityfs"), QStringLiteral("pstore"),
        QStringLiteral("bpf"),      QStringLiteral("fusectl"), QStringLiteral("configfs"),
        QStringLiteral("hugetlbfs"), QStringLiteral("binfmt_misc"), QStringLiteral("nsfs"),
        QStringLiteral("efivarfs"), QStringLiteral("ramfs"),
    };
    QList<MetricsVolume> volumes;
    const QList<QStorageInfo> mounted = QStorageInfo::mountedVolumes();
    for (const QStorageInfo &volume : mounted) {
        if (!volume.isValid() || pseudo.contains(QString::fromLatin1(volume.fileSystemType())))
            continue;
        const bool isRoot = volume.isRoot();
        const QString name = isRoot ? (volume.displayName() == QLatin1String("/")
                                           ? QStringLiteral("Root")
                                           : volume.displayName())
                                    : QFileInfo(volume.rootPath()).fileName();
        volumes.append({.name = name, .path = volume.rootPath(), .isRoot = isRoot});
    }
    return volumes;
}

} // namespace

QString MetricsCollector::systemVersionText()
{
    return QStringLiteral("OS X %1").arg(QSysInfo::prettyProductName());
}

std::optional<QVariantMap> MetricsCollector::getSystemProfile() const
{
    const QVariantList items =
        machineFactsFirstItems(SystemManager::readSystemProfile(QStringLiteral("SPHardwareDataType")));
    if (items.isEmpty())
        return std::nullopt;
    const QVariantMap item = items.first().toMap();
    QVariantMap profile;
    for (const char *key :
         {"machine_name", "machine_model", "cpu_type", "current_processor_speed", "packages",
          "number_processors", "l2_cache_core", "l3_cache", "physical_memory", "boot_rom_version",
          "SMC_version_system"}) {
        const QString name = QLatin1String(key);
        if (item.contains(name))
            profile.insert(name, item.value(name));
    }
    profile.insert(QStringLiteral("system_type"), QStringLiteral("x64"));
    profile.insert(QStringLiteral("os"), QStringLiteral("Mac OS X"));
    profile.insert(QStringLiteral("os_version"), systemVersionText());
    return profile;
}

QString MetricsCollector::versionStringWithCatalogue(const QString &catalogueVersion)
{
    const QString suffix = catalogueVersion.isEmpty()
                               ? QString()
                               : QStringLiteral(" / DEDAR %1").arg(catalogueVersion);
    return localized("BuildVersrion")
        .arg(ApplicationVersion::shortVersionString(), ApplicationVersion::buildID(), suffix,
             ApplicationVersion::buildDate());
}

QString MetricsCollector::getSystemVersionString() const
{
    const QString catalogue = m_environment.catalogueVersion
                                  ? m_environment.catalogueVersion()
                                  : AlbumSpecifications::sharedObject().activeDataBaseVersion();
    return versionStringWithCatalogue(catalogue);
}

std::optional<QVariantList> MetricsCollector::getDisplayProfile() const
{
    const QVariant report = SystemManager::readSystemProfile(QStringLiteral("SPDisplaysDataType"));
    if (report.toList().isEmpty())
        return std::nullopt;
    QVariantList displays;
    const QVariantList items = machineFactsFirstItems(report);
    for (const QVariant &value : items) {
        const QVariantMap item = value.toMap();
        QVariantMap display{
            {QStringLiteral("name"), item.value(QStringLiteral("_name"))},
            {QStringLiteral("sppci_model"), item.value(QStringLiteral("sppci_model"))},
        };
        if (item.contains(QStringLiteral("_spdisplays_vram")))
            display.insert(QStringLiteral("spdisplays_vram"),
                           item.value(QStringLiteral("_spdisplays_vram")));
        else if (item.contains(QStringLiteral("spdisplays_vram")))
            display.insert(QStringLiteral("spdisplays_vram"),
                           item.value(QStringLiteral("spdisplays_vram")));
        displays.append(display);
    }
    return displays;
}

std::optional<QVariantMap> MetricsCollector::getListOfPartitions() const
{
    const QList<MetricsVolume> volumes =
        m_environment.volumes ? m_environment.volumes() : machineFactsMountedVolumes();
    if (volumes.isEmpty())
        return std::nullopt;
    QString mainName;
    for (const MetricsVolume &volume : volumes) {
        if (volume.isRoot)
            mainName = volume.name;
    }
    QVariantMap list;
    for (const MetricsVolume &volume : volumes) {
        FVError error;
        const Utilities::PartitionSize size = Utilities::readPartitionSizeAtPath(volume.path, &error);
        if (!error.isNull()) {
            const QString text = QStringLiteral("error: %1").arg(error.message);
            FV_LOG(text);
            FV_REPORT(QStringLiteral("info"), text);
            continue;
        }
        list.insert(volume.name, QVariantMap{{QStringLiteral("free_size"), size.free},
                                             {QStringLiteral("size"), size.total},
                                             {QStringLiteral("is_main"), volume.name == mainName}});
    }
    return list;
}

void MetricsCollector::checkForTrackPadConected(const QVariantList &items, QVariantList &mouseList)
{
    for (const QVariant &value : items) {
        const QVariantMap item = value.toMap();
        if (item.contains(QStringLiteral("_items"))) {
            checkForTrackPadConected(item.value(QStringLiteral("_items")).toList(), mouseList);
            continue;
        }
        if (!item.contains(QStringLiteral("_name")))
            continue;
        const QString name = item.value(QStringLiteral("_name")).toString().toLower();
        if (name == QLatin1String("usb receiver") || name.contains(QLatin1String("mouse"))
            || name.contains(QLatin1String("trackpad")) || name.contains(QLatin1String("touchpad")))
            mouseList.append(QVariantMap{
                {QStringLiteral("device_name"), item.value(QStringLiteral("_name"))},
                {QStringLiteral("device_vendorID"), item.value(QStringLiteral("b_vendor_id"))},
                {QStringLiteral("device_productID"), item.value(QStringLiteral("a_product_id"))},
                {QStringLiteral("device_manufacturer"), item.value(QStringLiteral("f_manufacturer"))},
            });
    }
}

QVariantList MetricsCollector::readUserMouseDetail() const
{
    QVariantList types = SystemManager::readSystemProfile(QStringLiteral("SPUSBDataType")).toList();
    types.append(SystemManager::readSystemProfile(QStringLiteral("SPBluetoothDataType")).toList());
    QVariantList mice;
    for (const QVariant &typeValue : types) {
        const QVariantMap type = typeValue.toMap();
        const QString name = type.value(QStringLiteral("_dataType")).toString();
        if (name == QLatin1String("SPBluetoothDataType")) {
            const QVariantList items = type.value(QStringLiteral("_items")).toList();
            for (const QVariantMap &properties : SystemManager::bluetoothDeviceProperties(items)) {
                if (properties.value(QStringLiteral("device_services")).toString()
                        == QLatin1String("Apple Magic Mouse")
                    && properties.value(QStringLiteral("device_isconnected")).toString()
                           == QLatin1String("attrib_Yes"))
                    mice.append(QVariantMap{
                        {QStringLiteral("device_name"),
                         properties.value(QStringLiteral("device_services"))},
                        {QStringLiteral("device_vendorID"),
                         properties.value(QStringLiteral("device_vendorID"))},
                        {QStringLiteral("device_productID"),
                         properties.value(QStringLiteral("device_productID"))},
                        {QStringLiteral("device_manufacturer"),
                         properties.value(QStringLiteral("device_manufacturer"))},
                    });
            }
        } else if (name == QLatin1String("SPUSBDataType") && type.contains(QStringLiteral("_items"))) {
            checkForTrackPadConected(type.value(QStringLiteral("_items")).toList(), mice);
        }
    }
    return mice;
}

QVariantList MetricsCollector::getLastSytemMessagesForLastSeconds(double) const
{
    return {};
}
