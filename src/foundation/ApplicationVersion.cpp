#include "ApplicationVersion.h"

#include <QCoreApplication>

namespace ApplicationVersion {

QString fullVersionString()
{
    return shortVersionString() + QLatin1Char('-') + buildID();
}

QString buildDate()
{
    return QString::fromLatin1(__DATE__);
}

QString buildVersion()
{
    return QStringLiteral("%1 %2").arg(buildDate(), buildID());
}

QString fullApplicationName()
{
    return QStringLiteral("Folvara %1").arg(shortVersionString());
}

QString shortApplicationName()
{
    return QStringLiteral("Folvara 2");
}

QString mediumApplicationName()
{
    return QStringLiteral("Folvara 2");
}

bool isDebugModeEnabled(const QStringList &arguments)
{
    return arguments.contains(QLatin1String(kDebugModeArgument));
}

bool isDebugModeEnabled()
{
    return isDebugModeEnabled(QCoreApplication::arguments());
}

QVariantMap &applicationDescription()
{
    static QVariantMap record;
    return record;
}

QVariantMap &authorDataDescription()
{
    static QVariantMap record;
    return record;
}

QString descriptionRecordAsXMLString(const QString &name, const QVariantMap &record)
{
    QString xml = QStringLiteral("<%1>\n").arg(name);
    for (auto it = record.cbegin(); it != record.cend(); ++it)
        xml += QStringLiteral("<%1>%2</%1>\n").arg(it.key(), it.value().toString());
    xml += QStringLiteral("</%1>\n").arg(name);
    return xml;
}

QString applicationDescriptionAsXMLSting()
{
    return descriptionRecordAsXMLString(QStringLiteral("application"), applicationDescription());
}

QString authorDataAsXMLString()
{
    return descriptionRecordAsXMLString(QStringLiteral("author"), authorDataDescription());
}

} // namespace ApplicationVersion
