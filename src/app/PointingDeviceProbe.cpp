/*
 * Reduces the kernel's device list to three flags, from which the scrolling direction is chosen.
 * detect() reads the text and passes it to parse(), which needs no file and can be run on any
 * text.
 */
#include "PointingDeviceProbe.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringList>

namespace PointingDeviceProbe {

PointingDevices detect(const QString &devicesFilePath)
{
    QFile file(devicesFilePath);
    // An unreadable list counts as no devices, for which horizontalScrollingFor() returns false.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // The kernel's list is small; anything much larger is not that list.
    return parse(QString::fromUtf8(file.read(1 << 20)));
}

PointingDevices parse(const QString &devicesText)
{
    PointingDevices devices;
    static const QRegularExpression blankLines(QStringLiteral("\\n\\s*\\n"));
    static const QRegularExpression mouseHandler(QStringLiteral("\\bmouse\\d+\\b"));
    // Blank lines separate the devices, so each block describes one.
    const QStringList blocks = devicesText.split(blankLines, Qt::SkipEmptyParts);
    for (const QString &block : blocks) {
        QString name;
        QString handlers;
        const QStringList lines = block.split(QLatin1Char('\n'));
        for (const QString &line : lines) {
            if (line.startsWith(QLatin1String("N: Name=")))
                name = line.mid(8).trimmed().remove(QLatin1Char('"'));
            else if (line.startsWith(QLatin1String("H: Handlers=")))
                handlers = line.mid(12);
        }
        // The names are tested before the handler because a touchpad can have a mouse handler too;
        // tested the other way round, it would count as an external mouse and turn horizontal
        // scrolling off.
        if (name.contains(QLatin1String("Magic Mouse"), Qt::CaseInsensitive))
            devices.magicMouse = true;
        else if (name.contains(QLatin1String("Touchpad"), Qt::CaseInsensitive)
                 || name.contains(QLatin1String("Trackpad"), Qt::CaseInsensitive))
            devices.trackpad = true;
        else if (mouseHandler.match(handlers).hasMatch())
            devices.externalMouse = true;
    }
    return devices;
}

bool horizontalScrollingFor(const PointingDevices &devices)
{
    if (devices.magicMouse)
        return true;
    return devices.trackpad && !devices.externalMouse;
}

} // namespace PointingDeviceProbe
