#pragma once
#include <platform/KeyedArchive.h>

#include <QList>

#include <memory>

namespace PasteboardArchiveSupport {

/// A float of the archive, as the items keep it.
inline double decodeFloat(const KeyedUnarchiver &coder, const QString &key)
{
    return static_cast<double>(coder.decodeFloat(key));
}

/// The objects of a list as the archiver takes them.
template <class T>
QList<const Archivable *> archivables(const QList<std::shared_ptr<T>> &objects)
{
    QList<const Archivable *> list;
    list.reserve(objects.size());
    for (const auto &object : objects) {
        if (object)
            list.append(object.get());
    }
    return list;
}

/// The list under `key` with every element of class T; any other element fails the decode.
template <class T>
QList<std::shared_ptr<T>> decodeListOf(KeyedUnarchiver &coder, const QString &key)
{
    QList<std::shared_ptr<T>> list;
    const QList<ArchivablePtr> objects = coder.decodeObjectList(key);
    for (const ArchivablePtr &object : objects) {
        auto typed = std::dynamic_pointer_cast<T>(object);
        if (!typed) {
            coder.failWithError(QStringLiteral("\"%1\" holds an object of another class").arg(key));
            return {};
        }
        list.append(typed);
    }
    return list;
}

} // namespace PasteboardArchiveSupport
