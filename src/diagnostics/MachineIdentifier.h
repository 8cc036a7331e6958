#pragma once
#include <QString>

/// The text that identifies this computer to the maker's services: a keyed hash of the
/// system's machine id, so that the id itself never leaves the machine and cannot be matched
/// with what other programs send. 32 lower-case hexadecimal digits; the same on every run.
namespace MachineIdentifier {
/// The identifier of this computer (from /etc/machine-id, else /var/lib/dbus/machine-id, else
/// the host name).
QString current();
/// The identifier made from a given machine id text.
QString fromMachineId(const QByteArray &machineId);
} // namespace MachineIdentifier
