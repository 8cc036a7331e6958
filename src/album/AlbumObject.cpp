/*
 * Derives identifiers for album objects by hashing, and turns variant values into the text that
 * enters such a hash. Both generators start the digest with the identifier at the top of the
 * parent chain, so an object must be linked to its parent before it asks for an identifier if the
 * root's is to count. The archive constructor and encodeWithCoder mirror each other: a null
 * identifier is not written, and stays null on reading.
 */
#include "AlbumObject.h"

#include <foundation/Utilities.h>

#include <QDateTime>

namespace {
constexpr qint32 kRandomPartLength = 16;
} // namespace

AlbumObject::AlbumObject(KeyedUnarchiver &coder)
{
    if (coder.containsValue(QString::fromLatin1(kUUIDKey)))
        m_uuid = coder.decodeString(QString::fromLatin1(kUUIDKey));
}

AlbumDocument *AlbumObject::albumDocument() const
{
    const AlbumObjectPtr parent = parentAlbumObject();
    return parent ? parent->albumDocument() : nullptr;
}

QString AlbumObject::generateNewID() const
{
    return Utilities::stringMD5HashWithString(
        rootAlbumObjectID() + className() + Utilities::randomStringWithLength(kRandomPartLength));
}

QString AlbumObject::assignNewID()
{
    m_uuid = generateNewID();
    return m_uuid;
}

QString AlbumObject::generateNewIDBasedOnString(const QString &string,
                                                const QVariant &otherProperties) const
{
    QString text = rootAlbumObjectID() + className() + string;
    // An invalid variant adds nothing here, whereas albumDescriptionText would give it the text
    // "(null)" and so change the digest.
    if (otherProperties.isValid())
        text += albumDescriptionText(otherProperties);
    return Utilities::stringMD5HashWithString(text);
}

QString AlbumObject::assignNewIDBasedOnString(const QString &string,
                                              const QVariant &otherProperties)
{
    // Without a parent the root identifier is the object's own, so a second call with the same
    // string hashes the first result and gives another identifier.
    m_uuid = generateNewIDBasedOnString(string, otherProperties);
    return m_uuid;
}

QString AlbumObject::rootAlbumObjectID() const
{
    const AlbumObject *object = this;
    // Keeps the ancestor behind the raw pointer alive, since the child's link to it is weak.
    AlbumObjectPtr holder;
    // A chain of parents is short (image -> spread -> album); the bound stops a cycle someone
    // made by hand.
    for (int depth = 0; depth < 64; ++depth) {
        AlbumObjectPtr parent = object->parentAlbumObject();
        if (!parent)
            break;
        holder = parent;
        object = holder.get();
    }
    return object->m_uuid.isNull() ? QString() : object->m_uuid;
}

QStringList AlbumObject::archiveClassHierarchy() const
{
    return {archiveClassName(), QString::fromLatin1(kArchiveClassName), QStringLiteral("NSObject")};
}

void AlbumObject::encodeWithCoder(KeyedArchiver &coder) const
{
    if (!m_uuid.isNull())
        coder.encodeString(QString::fromLatin1(kUUIDKey), m_uuid);
}

QString albumDescriptionText(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::QVariantMap: {
        const QVariantMap map = value.toMap();
        QStringList entries;
        // QVariantMap iterates in key order, so equal maps give equal text whatever the order of
        // insertion.
        for (auto it = map.cbegin(); it != map.cend(); ++it)
            entries.append(
                QStringLiteral("    %1 = %2;").arg(it.key(), albumDescriptionText(it.value())));
        return QStringLiteral("{\n%1\n}").arg(entries.join(QLatin1Char('\n')));
    }
    case QMetaType::QVariantList:
    case QMetaType::QStringList: {
        QStringList entries;
        for (const QVariant &item : value.toList())
            entries.append(QStringLiteral("    ") + albumDescriptionText(item));
        return QStringLiteral("(\n%1\n)").arg(entries.join(QStringLiteral(",\n")));
    }
    case QMetaType::QDateTime:
        // Converting to UTC gives the same instant the same text in whatever time zone it was
        // expressed.
        return value.toDateTime().toUTC().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss +0000"));
    default:
        return value.isValid() ? value.toString() : QStringLiteral("(null)");
    }
}
