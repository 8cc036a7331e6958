/*
 * Derives a stable identifier for the computer by hashing its machine id with a fixed key, trying
 * two system files before the host name.
 */
#include "MachineIdentifier.h"

#include <QFile>
#include <QMessageAuthenticationCode>
#include <QSysInfo>

namespace MachineIdentifier {

QString fromMachineId(const QByteArray &machineId)
{
    // The key only separates our identifier from other keyed uses of the same machine id.
    static const QByteArray key = QByteArrayLiteral("Folvara diagnostics machine identifier");
    // Trimming makes an id with and without its line end give the same result. Any change to the
    // key would change the identifier of every computer.
    const QByteArray digest = QMessageAuthenticationCode::hash(machineId.trimmed(), key,
                                                               QCryptographicHash::Sha256);
    // The 32-byte digest is cut to 16 bytes, which gives 32 hexadecimal digits.
    return QString::fromLatin1(digest.left(16).toHex());
}

QString current()
{
    for (const char *path : {"/etc/machine-id", "/var/lib/dbus/machine-id"}) {
        QFile file(QString::fromLatin1(path));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        // A file that is empty or holds only white space counts as missing, and the next source is
        // tried.
        const QByteArray id = file.read(256).trimmed();
        if (!id.isEmpty())
            return fromMachineId(id);
    }
    return fromMachineId(QSysInfo::machineHostName().toUtf8());
}

} // namespace MachineIdentifier
