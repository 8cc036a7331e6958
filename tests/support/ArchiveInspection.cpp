/*
 * Looks into keyed archives at the property-list level, without decoding their objects. The binary
 * data is parsed with libplist, the "$objects" array is walked, and the "$class" reference of an
 * object is followed to its class entry. Two of the public functions share that walk and differ in
 * what they collect; the third only counts entries. Results are copied into Qt types before the
 * tree is freed, and data that does not parse gives an empty result or 0.
 */
#include "ArchiveInspection.h"

#include <plist/plist.h>

#include <memory>

namespace {

using PlistPtr = std::unique_ptr<void, void (*)(plist_t)>;

// The returned pointer owns the whole tree, so nodes taken from it are borrowed and must not be
// freed or kept longer. When parsing fails the root stays null.
PlistPtr parse(const QByteArray &archive)
{
    plist_t root = nullptr;
    plist_from_bin(archive.constData(), static_cast<uint32_t>(archive.size()), &root);
    return PlistPtr(root, plist_free);
}

QString stringValue(plist_t node)
{
    if (!node || plist_get_node_type(node) != PLIST_STRING)
        return {};
    char *value = nullptr;
    plist_get_string_val(node, &value);
    const QString text = QString::fromUtf8(value);
    // libplist hands out an allocated copy of the string, which the caller has to free.
    free(value);
    return text;
}

// Resolves a reference: UID 3 means entry 3 of "$objects". A node that is not a UID, or an index
// past the end, gives null.
plist_t objectAt(plist_t objects, plist_t uidNode)
{
    if (!uidNode || plist_get_node_type(uidNode) != PLIST_UID)
        return nullptr;
    uint64_t uid = 0;
    plist_get_uid_val(uidNode, &uid);
    if (uid >= plist_array_get_size(objects))
        return nullptr;
    return plist_array_get_item(objects, static_cast<uint32_t>(uid));
}

QString kindOf(plist_t node)
{
    switch (plist_get_node_type(node)) {
    case PLIST_BOOLEAN:
        return QStringLiteral("bool");
    case PLIST_UINT:
        return QStringLiteral("integer");
    case PLIST_REAL:
        return QStringLiteral("real");
    case PLIST_UID:
        return QStringLiteral("reference");
    case PLIST_STRING:
        return QStringLiteral("string");
    default:
        return QStringLiteral("other");
    }
}

// Visits dictionaries whose "$class" leads to a dictionary. This passes over the "$null" string,
// plain values and the class entries themselves. The nodes handed to `visit` are valid only during
// the call.
template <class Visit>
void forEachClassedObject(const QByteArray &archive, Visit visit)
{
    const PlistPtr root = parse(archive);
    if (!root || plist_get_node_type(root.get()) != PLIST_DICT)
        return;
    plist_t objects = plist_dict_get_item(root.get(), "$objects");
    if (!objects || plist_get_node_type(objects) != PLIST_ARRAY)
        return;
    const uint32_t count = plist_array_get_size(objects);
    for (uint32_t i = 0; i < count; ++i) {
        plist_t object = plist_array_get_item(objects, i);
        if (plist_get_node_type(object) != PLIST_DICT)
            continue;
        plist_t classEntry = objectAt(objects, plist_dict_get_item(object, "$class"));
        if (!classEntry || plist_get_node_type(classEntry) != PLIST_DICT)
            continue;
        visit(objects, object, classEntry);
    }
}

} // namespace

QHash<QString, QList<ArchivedKinds>> archivedObjectsByClass(const QByteArray &archive)
{
    QHash<QString, QList<ArchivedKinds>> result;
    forEachClassedObject(archive, [&](plist_t, plist_t object, plist_t classEntry) {
        const QString className = stringValue(plist_dict_get_item(classEntry, "$classname"));
        ArchivedKinds kinds;
        plist_dict_iter iter = nullptr;
        plist_dict_new_iter(object, &iter);
        char *key = nullptr;
        plist_t value = nullptr;
        // Each step allocates a new key, freed in the loop body; a null key marks the end.
        for (plist_dict_next_item(object, iter, &key, &value); key;
             plist_dict_next_item(object, iter, &key, &value)) {
            const QString name = QString::fromUtf8(key);
            free(key);
            key = nullptr;
            if (name != QLatin1String("$class"))
                kinds.insert(name, kindOf(value));
        }
        free(iter);
        result[className].append(kinds);
    });
    return result;
}

QStringList archivedClassHierarchy(const QByteArray &archive, const QString &className)
{
    QStringList hierarchy;
    forEachClassedObject(archive, [&](plist_t, plist_t, plist_t classEntry) {
        // The walk cannot be stopped early, so once a hierarchy is found the remaining objects are
        // skipped here.
        if (!hierarchy.isEmpty()
            || stringValue(plist_dict_get_item(classEntry, "$classname")) != className)
            return;
        plist_t classes = plist_dict_get_item(classEntry, "$classes");
        if (!classes || plist_get_node_type(classes) != PLIST_ARRAY)
            return;
        for (uint32_t i = 0; i < plist_array_get_size(classes); ++i)
            hierarchy.append(stringValue(plist_array_get_item(classes, i)));
    });
    return hierarchy;
}

// Counts raw entries, including "$null" and class entries, so the number exceeds that of the
// visited objects.
int archivedObjectCount(const QByteArray &archive)
{
    const PlistPtr root = parse(archive);
    if (!root || plist_get_node_type(root.get()) != PLIST_DICT)
        return 0;
    plist_t objects = plist_dict_get_item(root.get(), "$objects");
    return objects ? static_cast<int>(plist_array_get_size(objects)) : 0;
}
