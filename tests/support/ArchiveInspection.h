#pragma once
// A reader of the raw structure of keyed archives, and a writer of archives the program would not
// write itself.
#include <platform/KeyedArchive.h>

#include <QHash>
#include <QMap>
#include <QStringList>

#include <functional>

/// Any class name with any keys: archives as another program, an older build or an attacker
/// would write them.
class RawArchiveObject : public Archivable
{
public:
    RawArchiveObject(QString className, std::function<void(KeyedArchiver &)> encode,
                     QStringList hierarchy = {})
        : m_className(std::move(className))
        , m_encode(std::move(encode))
        , m_hierarchy(std::move(hierarchy))
    {
    }
    QString archiveClassName() const override { return m_className; }
    QStringList archiveClassHierarchy() const override
    {
        return m_hierarchy.isEmpty() ? Archivable::archiveClassHierarchy() : m_hierarchy;
    }
    void encodeWithCoder(KeyedArchiver &coder) const override { m_encode(coder); }

private:
    QString m_className;
    std::function<void(KeyedArchiver &)> m_encode;
    QStringList m_hierarchy;
};

/// The value kinds of one archived object: key -> "bool", "integer", "real", "reference",
/// "string" (inline), "other".
using ArchivedKinds = QMap<QString, QString>;

/// Every archived object of the archive by its class name, read with libplist.
QHash<QString, QList<ArchivedKinds>> archivedObjectsByClass(const QByteArray &archive);
/// The class entry ("$classes") of a class name in the archive.
QStringList archivedClassHierarchy(const QByteArray &archive, const QString &className);
/// The number of "$objects" entries.
int archivedObjectCount(const QByteArray &archive);
