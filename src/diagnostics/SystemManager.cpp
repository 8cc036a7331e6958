#include "SystemManager.h"

#include <foundation/DefaultsCenter.h>
#include <foundation/Utilities+SystemQueries.h>

#include <QDir>
#include <QMutex>
#include <QRegularExpression>
#include <QFile>
#include <QHash>
#include <QStandardPaths>

namespace {

QMutex s_systemManagerMutex;
SystemProfileReader s_systemProfileReader;
const ApplicationFinder *s_applicationFinder = nullptr;

const QString kPhotoshopMimeType = QStringLiteral("image/vnd.adobe.photoshop");

class DesktopEntryApplicationFinder final : public ApplicationFinder
{
public:
    QList<ApplicationCandidate> applicationsOpeningPhotoshopFiles() const override
    {
        QStringList folders;
        for (const QString &data :
             QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation))
            folders.append(data + QStringLiteral("/applications"));
        return photoshopCandidatesFromDesktopEntries(folders);
    }
    // The desktop has no registry of running applications by identifier.
    QList<ApplicationCandidate> runningApplications(const QString &) const override { return {}; }
};

const ApplicationFinder &systemManagerFinder()
{
    static const DesktopEntryApplicationFinder desktopFinder;
    QMutexLocker lock(&s_systemManagerMutex);
    return s_applicationFinder ? *s_applicationFinder : desktopFinder;
}

QVariantList profileItemsOfFirstType(const QVariant &report)
{
    const QVariantList types = report.toList();
    if (types.isEmpty())
        return {};
    return types.first().toMap().value(QStringLiteral("_items")).toList();
}

qint64 leadingNumber(const QString &component)
{
    qsizetype digits = 0;
    while (digits < component.size() && component.at(digits).isDigit())
        ++digits;
    return digits == 0 ? 0 : component.left(digits).toLongLong();
}

// The keys of a desktop entry's "[Desktop Entry]" group (localised keys left out).
QHash<QString, QString> desktopEntryValues(const QString &path)
{
    QHash<QString, QString> values;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return values;
    bool inMainGroup = false;
    // Desktop entries are small; a larger file is none.
    const QList<QByteArray> lines = file.read(1 << 20).split('\n');
    for (const QByteArray &raw : lines) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            inMainGroup = line == QLatin1String("[Desktop Entry]");
            continue;
        }
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (!inMainGroup || equals <= 0 || line.startsWith(QLatin1Char('#')))
            continue;
        const QString key = line.left(equals).trimmed();
        if (!key.contains(QLatin1Char('[')) && !values.contains(key))
            values.insert(key, line.mid(equals + 1).trimmed());
    }
    return values;
}

} // namespace

void SystemManager::setSystemProfileReader(SystemProfileReader reader)
{
    QMutexLocker lock(&s_systemManagerMutex);
    s_systemProfileReader = std::move(reader);
}

QVariant SystemManager::readSystemProfile(const QString &dataType)
{
    SystemProfileReader reader;
    {
        QMutexLocker lock(&s_systemManagerMutex);
        reader = s_systemProfileReader;
    }
    const QStringList arguments{dataType, QStringLiteral("-xml")};
    return reader ? reader(arguments) : Utilities::readSystemProfilerWithArguments(arguments);
}

void SystemManager::setApplicationFinder(const ApplicationFinder *finder)
{
    QMutexLocker lock(&s_systemManagerMutex);
    s_applicationFinder = finder;
}

void SystemManager::detectNewestInstalledPhotoshopAndSaveToUserDefaults()
{
    DefaultsCenter &defaults = DefaultsCenter::sharedInstance();
    if (defaults.userManuallySetPhotoshopLocation())
        return;
    if (const std::optional<QString> path = detectNewestInstalledPhotoshop())
        defaults.setAdobePhotoshopAppPath(*path);
}

std::optional<QString> SystemManager::detectNewestInstalledPhotoshop()
{
    const QList<ApplicationCandidate> applications =
        systemManagerFinder().applicationsOpeningPhotoshopFiles();
    if (applications.isEmpty())
        return std::nullopt;
    return detectNewestInstalledPhotoshopWithApplications(applications);
}

bool SystemManager::isPhotoshopPath(const QString &path)
{
    if (!path.contains(QLatin1String("Adobe Photoshop")))
        return false;
    for (const char *token : {"CS4", "CS5", "CS6", "CC", "20"}) {
        if (path.contains(QLatin1String(token)))
            return true;
    }
    return false;
}

int SystemManager::compareVersions(const QString &left, const QString &right)
{
    QStringList a = left.split(QLatin1Char('.'));
    QStringList b = right.split(QLatin1Char('.'));
    while (a.size() < b.size())
        a.append(QStringLiteral("0"));
    while (b.size() < a.size())
        b.append(QStringLiteral("0"));
    for (qsizetype i = 0; i < a.size(); ++i) {
        const qint64 x = leadingNumber(a.at(i));
        const qint64 y = leadingNumber(b.at(i));
        if (x != y)
            return x < y ? -1 : 1;
    }
    return 0;
}

std::optional<QString> SystemManager::detectNewestInstalledPhotoshopWithApplications(
    const QList<ApplicationCandidate> &applications)
{
    QString newestVersion = QStringLiteral("0.0");
    std::optional<QString> newestPath;
    for (const ApplicationCandidate &application : applications) {
        if (!isPhotoshopPath(application.path) || application.shortVersion.isEmpty())
            continue;
        if (compareVersions(application.shortVersion, newestVersion) > 0) {
            newestVersion = application.shortVersion;
            newestPath = application.path;
        }
    }
    return newestPath;
}

std::optional<QString> SystemManager::detectLaunchedPhotoshopVersion()
{
    const QList<ApplicationCandidate> running =
        systemManagerFinder().runningApplications(QStringLiteral("com.adobe.Photoshop"));
    if (!running.isEmpty()) {
        QList<ApplicationCandidate> withPaths;
        for (const ApplicationCandidate &application : running) {
            if (!application.path.isEmpty())
                withPaths.append(application);
        }
        return detectNewestInstalledPhotoshopWithApplications(withPaths);
    }
    const QString stored = DefaultsCenter::sharedInstance().adobePhotoshopAppPath();
    if (stored.isEmpty())
        return std::nullopt;
    return stored;
}

void SystemManager::checkForTrackPadConected(const QVariantList &items, bool *trackpad,
                                             bool *mouse)
{
    for (const QVariant &value : items) {
        const QVariantMap item = value.toMap();
        if (item.contains(QStringLiteral("_items"))) {
            checkForTrackPadConected(item.value(QStringLiteral("_items")).toList(), trackpad,
                                     mouse);
            continue;
        }
        if (!item.contains(QStringLiteral("_name")))
            continue;
        const QString name = item.value(QStringLiteral("_name")).toString().toLower();
        // The kernel calls a trackpad a touchpad.
        if (name.contains(QLatin1String("trackpad")) || name.contains(QLatin1String("touchpad"))) {
            if (trackpad)
                *trackpad = true;
        } else if (name == QLatin1String("usb receiver") || name.contains(QLatin1String("mouse"))) {
            if (mouse)
                *mouse = true;
        }
    }
}

bool SystemManager::isSupportMagicMauseFor(const QString &manufacturer, const QString &productID)
{
    return (manufacturer == QLatin1String("Apple (0x3, 0x31C)")
            && productID == QLatin1String("0x030D"))
           || (manufacturer == QLatin1String("Broadcom (0x5, 0x240C)")
               && productID == QLatin1String("0x0269"));
}

QList<QVariantMap> SystemManager::bluetoothDeviceProperties(const QVariantList &items)
{
    QList<QVariantMap> devices;
    for (const QVariant &item : items) {
        const QVariantList titles = item.toMap().value(QStringLiteral("device_title")).toList();
        for (const QVariant &title : titles) {
            const QVariantMap named = title.toMap();
            for (auto it = named.cbegin(); it != named.cend(); ++it)
                devices.append(it.value().toMap());
        }
    }
    return devices;
}

void SystemManager::detectMagicMouse(bool *magicMouse, bool *trackpad, bool *externalMouse)
{
    QVariantList types;
    for (const char *type : {"SPUSBDataType", "SPBluetoothDataType", "SPSPIDataType"})
        types.append(readSystemProfile(QLatin1String(type)).toList());
    for (const QVariant &typeValue : types) {
        const QVariantMap type = typeValue.toMap();
        const QString name = type.value(QStringLiteral("_dataType")).toString();
        const QVariantList items = type.value(QStringLiteral("_items")).toList();
        if (name == QLatin1String("SPBluetoothDataType")) {
            for (const QVariantMap &properties : bluetoothDeviceProperties(items)) {
                if (isSupportMagicMauseFor(
                        properties.value(QStringLiteral("device_manufacturer")).toString(),
                        properties.value(QStringLiteral("device_productID")).toString())
                    && properties.value(QStringLiteral("device_isconnected")).toString()
                           == QLatin1String("attrib_Yes")
                    && magicMouse)
                    *magicMouse = true;
            }
        } else if (name == QLatin1String("SPUSBDataType") || name == QLatin1String("SPSPIDataType")) {
            if (!items.isEmpty())
                checkForTrackPadConected(items, trackpad, externalMouse);
        }
    }
}

std::optional<QString> SystemManager::checkForVM()
{
    std::optional<QString> note;
    const QVariantList hardware = profileItemsOfFirstType(readSystemProfile(QStringLiteral("SPHardwareDataType")));
    if (!hardware.isEmpty()
        && hardware.first().toMap().value(QStringLiteral("machine_model")).toString().contains(
            QLatin1String("VMware")))
        note = QStringLiteral("\n Possible virtual machine environment detected: VMware");
    const QVariantList network = profileItemsOfFirstType(readSystemProfile(QStringLiteral("SPNetworkDataType")));
    for (const QVariant &item : network) {
        const QString address = item.toMap()
                                    .value(QStringLiteral("Ethernet"))
                                    .toMap()
                                    .value(QStringLiteral("MAC Address"))
                                    .toString();
        if (address.startsWith(QLatin1String("08:00:27:"))) {
            note = QStringLiteral("\n Possible virtual machine environment detected: VirtualBox");
            break;
        }
    }
    return note;
}

QList<ApplicationCandidate> photoshopCandidatesFromDesktopEntries(const QStringList &folders)
{
    static const QRegularExpression dottedNumber(QStringLiteral("\\d+(\\.\\d+)*"));
    QList<ApplicationCandidate> candidates;
    for (const QString &folder : folders) {
        const QDir directory(folder);
        const QStringList names = directory.entryList({QStringLiteral("*.desktop")}, QDir::Files,
                                                      QDir::Name);
        for (const QString &name : names) {
            const QHash<QString, QString> entry =
                desktopEntryValues(directory.filePath(name));
            const QStringList mimeTypes =
                entry.value(QStringLiteral("MimeType")).split(QLatin1Char(';'));
            if (!mimeTypes.contains(kPhotoshopMimeType))
                continue;
            QString program = entry.value(QStringLiteral("Exec")).trimmed();
            if (program.startsWith(QLatin1Char('"')))
                program = program.mid(1).section(QLatin1Char('"'), 0, 0);
            else
                program = program.section(QLatin1Char(' '), 0, 0);
            const QString path = program.isEmpty() ? directory.filePath(name) : program;
            const QString version =
                dottedNumber.match(entry.value(QStringLiteral("Name"))).captured(0);
            candidates.append({.path = path, .shortVersion = version});
        }
    }
    return candidates;
}
