#pragma once
#include <foundation/HelpURLManager.h>
#include <foundation/LocalizedStrings.h>
#include <platform/ResourceLocator.h>

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QList>
#include <QObject>
#include <QTemporaryDir>
#include <QUrl>
#include <QWidget>

#include "UrlOpenRecorder.h"
#include "WidgetImages.h"

/// A resource folder of the test's own for the rest of its scope, filled with the shipped
/// string table.
class ResourceFolder
{
public:
    ResourceFolder()
        : m_previous(ResourceLocator::resourceDirectory())
    {
        const QString table = m_previous + QStringLiteral("/Localizable.json");
        QFile::copy(table, m_dir.filePath(QStringLiteral("Localizable.json")));
        ResourceLocator::setResourceDirectory(m_dir.path());
        LocalizedStrings::reload();
    }
    ~ResourceFolder()
    {
        ResourceLocator::setResourceDirectory(m_previous);
        LocalizedStrings::reload();
    }
    QString path() const { return m_dir.path(); }
    void write(const QString &name, const QByteArray &content) const
    {
        QFile file(m_dir.filePath(name));
        QDir().mkpath(QFileInfo(file).absolutePath());
        if (file.open(QIODevice::WriteOnly))
            file.write(content);
    }

private:
    QTemporaryDir m_dir;
    QString m_previous;
};

/// True when the widget's rendering holds more than one colour.
inline bool isDrawn(QWidget *widget)
{
    return isDrawnImage(widget->grab().toImage());
}
