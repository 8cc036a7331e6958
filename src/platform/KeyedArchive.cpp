#include "KeyedArchive.h"

#include "Assert.h"
#include "Log.h"
#include "PlistSupport.h"

#include <QDateTime>
#include <QSet>
#include <QTimeZone>

#include <plist/plist.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <vector>

namespace {

const char *const kNull = "$null";
const char *const kClassKey = "$class";
const char *const kArchiverName = "NSKeyedArchiver";
constexpr uint64_t kArchiveVersion = 100000;
// Seconds between 1970-01-01 and 2001-01-01, the epoch of NSDate.
constexpr double kReferenceDateOffset = 978307200.0;
// An archive is flat at the property-list level ($objects holds every object); anything nested
// deeper than this is not an archive the platform writes.
constexpr int kMaxPlistDepth = 32;

const QSet<QString> &arrayClasses()
{
    static const QSet<QString> names{
        QStringLiteral("NSArray"),      QStringLiteral("NSMutableArray"),
        QStringLiteral("NSSet"),        QStringLiteral("NSMutableSet"),
        QStringLiteral("NSOrderedSet"), QStringLiteral("NSMutableOrderedSet"),
    };
    return names;
}

const QSet<QString> &dictionaryClasses()
{
    static const QSet<QString> names{QStringLiteral("NSDictionary"),
                                     QStringLiteral("NSMutableDictionary")};
    return names;
}

bool isPlainClass(const QString &name)
{
    static const QSet<QString> others{
        QStringLiteral("NSString"), QStringLiteral("NSMutableString"),
        QStringLiteral("NSData"),   QStringLiteral("NSMutableData"),
        QStringLiteral("NSDate"),   QStringLiteral("NSNumber"),
        QStringLiteral("NSNull"),
    };
    return others.contains(name) || arrayClasses().contains(name)
           || dictionaryClasses().contains(name);
}

// Keys starting with "$" would clash with the archive's own keys; the platform doubles the "$".
QByteArray escapedKey(const QString &key)
{
    if (key.startsWith(QLatin1Char('$')))
        return QByteArray("$") + key.toUtf8();
    return key.toUtf8();
}

QString numberText(double value)
{
    if (value == 0)
        return QStringLiteral("0"); // no "-0"
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

bool isDigitAt(QStringView text, qsizetype i)
{
    return i < text.size() && text.at(i) >= u'0' && text.at(i) <= u'9';
}

// The numbers of the text, left to right, each the longest run of the form
// [-+]?(\d+\.?\d*|\.\d+)([eE][-+]?\d+)?, scanned by hand: the texts are read for every face
// and guide of a project.
QList<double> numbersInText(const QString &text, int count)
{
    QList<double> values;
    const QStringView view(text);
    const auto startsNumber = [&](qsizetype i) {
        return isDigitAt(view, i)
               || (i < view.size() && view.at(i) == u'.' && isDigitAt(view, i + 1));
    };
    qsizetype i = 0;
    while (i < view.size() && values.size() < count) {
        const bool isSigned = (view.at(i) == u'-' || view.at(i) == u'+') && startsNumber(i + 1);
        if (!isSigned && !startsNumber(i)) {
            ++i;
            continue;
        }
        const qsizetype start = i;
        if (isSigned)
            ++i;
        if (isDigitAt(view, i)) {
            while (isDigitAt(view, i))
                ++i;
            if (i < view.size() && view.at(i) == u'.')
                ++i;
            while (isDigitAt(view, i))
                ++i;
        } else {
            ++i; // the point
            while (isDigitAt(view, i))
                ++i;
        }
        if (i < view.size() && (view.at(i) == u'e' || view.at(i) == u'E')) {
            qsizetype exponent = i + 1;
            if (exponent < view.size() && (view.at(exponent) == u'-' || view.at(exponent) == u'+'))
                ++exponent;
            if (isDigitAt(view, exponent)) {
                while (isDigitAt(view, exponent))
                    ++exponent;
                i = exponent;
            }
        }
        bool ok = false;
        const double value = view.mid(start, i - start).toDouble(&ok);
        values.append(ok && std::isfinite(value) ? value : 0.0);
    }
    while (values.size() < count)
        values.append(0.0);
    return values;
}

QString stringValue(plist_t node)
{
    if (!node || plist_get_node_type(node) != PLIST_STRING)
        return {};
    uint64_t length = 0;
    const char *text = plist_get_string_ptr(node, &length);
    return text ? QString::fromUtf8(text, qsizetype(length)) : QString();
}

bool isType(plist_t node, plist_type type)
{
    return node && plist_get_node_type(node) == type;
}

// XML property lists spell a UID as <dict><key>CF$UID</key><integer>n</integer></dict>.
bool xmlUidValue(plist_t node, uint64_t *value)
{
    if (!isType(node, PLIST_DICT) || plist_dict_get_size(node) != 1)
        return false;
    plist_t number = plist_dict_get_item(node, "CF$UID");
    if (!isType(number, PLIST_UINT))
        return false;
    plist_get_uint_val(number, value);
    return true;
}

// A reference in either spelling.
bool uidValue(plist_t node, uint64_t *value)
{
    if (isType(node, PLIST_UID)) {
        plist_get_uid_val(node, value);
        return true;
    }
    return xmlUidValue(node, value);
}

bool isUid(plist_t node)
{
    uint64_t ignored = 0;
    return uidValue(node, &ignored);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Archiver

struct KeyedArchiver::Private
{
    using Builder = PlistSupport::BinaryPlistBuilder;
    using Ref = Builder::Ref;
    using Entries = std::vector<std::pair<Ref, Ref>>;

    KeyedArchiver *q = nullptr;
    Builder builder;
    // Archive objects by UID, each the builder object of its entry in "$objects"; a slot is
    // reserved (kUnwritten) while its object is being encoded.
    static constexpr Ref kUnwritten = std::numeric_limits<Ref>::max();
    std::vector<Ref> objects;
    QHash<const Archivable *, quint64> objectUids;
    QSet<const Archivable *> encoding;
    QHash<QString, quint64> stringUids;
    QHash<QString, quint64> classUids;
    // Entries of the dictionaries being written; the first is "$top".
    std::vector<Entries> frames{Entries()};
    bool finished = false;
    QByteArray result;

    quint64 reserve()
    {
        objects.push_back(kUnwritten);
        return quint64(objects.size() - 1);
    }

    quint64 store(Ref ref)
    {
        objects.push_back(ref);
        return quint64(objects.size() - 1);
    }

    Ref keyRef(const QString &key) { return builder.string(QString::fromUtf8(escapedKey(key))); }

    static void setEntry(Entries &entries, Ref key, Ref value)
    {
        for (auto &entry : entries) {
            if (entry.first == key) {
                entry.second = value; // the last value of a key counts
                return;
            }
        }
        entries.emplace_back(key, value);
    }

    void set(const QString &key, Ref value)
    {
        FV_ASSERT(!finished, QStringLiteral("An archive cannot change after it was finished."));
        setEntry(frames.back(), keyRef(key), value);
    }

    void setUid(const QString &key, quint64 uid) { set(key, builder.uid(uid)); }

    quint64 classUid(const QString &name, const QStringList &hierarchy)
    {
        const QString cacheKey = hierarchy.join(QLatin1Char('\n'));
        if (auto it = classUids.constFind(cacheKey); it != classUids.cend())
            return it.value();
        std::vector<Ref> classes;
        for (const QString &className : hierarchy)
            classes.push_back(builder.string(className));
        const Entries entry{{builder.string(QStringLiteral("$classname")), builder.string(name)},
                            {builder.string(QStringLiteral("$classes")), builder.array(classes)}};
        const quint64 uid = store(builder.dictionary(entry));
        classUids.insert(cacheKey, uid);
        return uid;
    }

    quint64 plainClassUid(const char *name)
    {
        return classUid(QString::fromLatin1(name),
                        {QString::fromLatin1(name), QStringLiteral("NSObject")});
    }

    quint64 stringUid(const QString &text)
    {
        if (text.isNull())
            return 0;
        if (auto it = stringUids.constFind(text); it != stringUids.cend())
            return it.value();
        const quint64 uid = store(builder.string(text));
        stringUids.insert(text, uid);
        return uid;
    }

    quint64 objectUid(const Archivable *object)
    {
        if (!object)
            return 0;
        if (auto it = objectUids.constFind(object); it != objectUids.cend()) {
            FV_ASSERT(!encoding.contains(object),
                      QStringLiteral("An object graph with a cycle cannot be archived (%1).")
                          .arg(object->archiveClassName()));
            return it.value();
        }
        const quint64 uid = reserve();
        objectUids.insert(object, uid);
        encoding.insert(object);
        frames.emplace_back();
        object->encodeWithCoder(*q);
        Entries entries = std::move(frames.back());
        frames.pop_back();
        setEntry(
            entries, builder.string(QString::fromLatin1(kClassKey)),
            builder.uid(classUid(object->archiveClassName(), object->archiveClassHierarchy())));
        objects[uid] = builder.dictionary(entries);
        encoding.remove(object);
        return uid;
    }

    quint64 plainObjectUid(const char *className, Entries entries)
    {
        entries.emplace_back(builder.string(QString::fromLatin1(kClassKey)),
                             builder.uid(plainClassUid(className)));
        return store(builder.dictionary(entries));
    }

    std::vector<Ref> uidRefs(const std::vector<quint64> &uids)
    {
        std::vector<Ref> refs;
        refs.reserve(uids.size());
        for (quint64 uid : uids)
            refs.push_back(builder.uid(uid));
        return refs;
    }

    quint64 listUid(const std::vector<quint64> &members)
    {
        return plainObjectUid("NSArray", {{builder.string(QStringLiteral("NS.objects")),
                                           builder.array(uidRefs(members))}});
    }

    quint64 mapUid(const std::vector<std::pair<QString, quint64>> &members)
    {
        std::vector<quint64> keys;
        std::vector<quint64> values;
        for (const auto &[key, value] : members) {
            keys.push_back(stringUid(key));
            values.push_back(value);
        }
        return plainObjectUid(
            "NSDictionary",
            {{builder.string(QStringLiteral("NS.keys")), builder.array(uidRefs(keys))},
             {builder.string(QStringLiteral("NS.objects")), builder.array(uidRefs(values))}});
    }

    quint64 variantUid(const QVariant &value)
    {
        if (!value.isValid())
            return 0;
        if (value.metaType() == QMetaType::fromType<ArchivablePtr>())
            return objectUid(value.value<ArchivablePtr>().get());
        switch (value.typeId()) {
        case QMetaType::QString:
            return stringUid(value.toString());
        case QMetaType::Bool:
            return store(builder.boolean(value.toBool()));
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::Long:
        case QMetaType::ULong:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::Char:
        case QMetaType::SChar:
        case QMetaType::UChar:
            return store(builder.integer(value.toLongLong()));
        case QMetaType::Float:
            return store(builder.real(double(value.toFloat())));
        case QMetaType::Double:
            return store(builder.real(value.toDouble()));
        case QMetaType::QByteArray: {
            const QByteArray bytes = value.toByteArray();
            if (bytes.isNull())
                return 0;
            return store(builder.data(bytes));
        }
        case QMetaType::QDateTime:
        case QMetaType::QDate: {
            const QDateTime date = value.toDateTime();
            if (!date.isValid())
                return 0;
            const double seconds = double(date.toMSecsSinceEpoch()) / 1000.0 - kReferenceDateOffset;
            return plainObjectUid(
                "NSDate", {{builder.string(QStringLiteral("NS.time")), builder.real(seconds)}});
        }
        case QMetaType::QStringList:
        case QMetaType::QVariantList: {
            std::vector<quint64> members;
            for (const QVariant &item : value.toList())
                members.push_back(variantUid(item));
            return listUid(members);
        }
        case QMetaType::QVariantMap: {
            std::vector<std::pair<QString, quint64>> members;
            const QVariantMap map = value.toMap();
            for (auto it = map.cbegin(); it != map.cend(); ++it)
                members.emplace_back(it.key(), variantUid(it.value()));
            return mapUid(members);
        }
        case QMetaType::QVariantHash: {
            // Sorted keys: the same map always gives the same bytes.
            const QVariantHash hash = value.toHash();
            QStringList keys = hash.keys();
            keys.sort();
            std::vector<std::pair<QString, quint64>> members;
            for (const QString &key : keys)
                members.emplace_back(key, variantUid(hash.value(key)));
            return mapUid(members);
        }
        default:
            FV_LOG(QStringLiteral("A value of type %1 cannot be archived; it is written as null.")
                       .arg(QString::fromLatin1(value.typeName())));
            return 0;
        }
    }

    QByteArray finish()
    {
        if (finished)
            return result;
        FV_ASSERT(frames.size() == 1, QStringLiteral("An archive was finished inside an object."));
        std::vector<Ref> table;
        table.reserve(objects.size());
        for (Ref ref : objects) {
            // Every reserved slot is filled before its reference is handed out.
            FV_ASSERT(ref != kUnwritten, QStringLiteral("An archive object was left unwritten."));
            table.push_back(ref);
        }
        const Entries archive{
            {builder.string(QStringLiteral("$version")), builder.integer(kArchiveVersion)},
            {builder.string(QStringLiteral("$archiver")),
             builder.string(QString::fromLatin1(kArchiverName))},
            {builder.string(QStringLiteral("$top")), builder.dictionary(frames.front())},
            {builder.string(QStringLiteral("$objects")), builder.array(table)},
        };
        result = builder.finish(builder.dictionary(archive));
        finished = true;
        return result;
    }
};

KeyedArchiver::KeyedArchiver()
    : d(std::make_unique<Private>())
{
    d->q = this;
    d->store(d->builder.string(QString::fromLatin1(kNull)));
}

KeyedArchiver::~KeyedArchiver() = default;

void KeyedArchiver::encodeBool(const QString &key, bool value)
{
    d->set(key, d->builder.boolean(value));
}

void KeyedArchiver::encodeInt32(const QString &key, qint32 value)
{
    d->set(key, d->builder.integer(value));
}

void KeyedArchiver::encodeInt64(const QString &key, qint64 value)
{
    d->set(key, d->builder.integer(value));
}

void KeyedArchiver::encodeFloat(const QString &key, float value)
{
    d->set(key, d->builder.real(double(value)));
}

void KeyedArchiver::encodeDouble(const QString &key, double value)
{
    d->set(key, d->builder.real(value));
}

void KeyedArchiver::encodeString(const QString &key, const QString &value)
{
    d->setUid(key, d->stringUid(value));
}

void KeyedArchiver::encodeData(const QString &key, const QByteArray &value)
{
    d->setUid(key, d->variantUid(value));
}

void KeyedArchiver::encodeRect(const QString &key, const QRectF &value)
{
    d->setUid(key, d->stringUid(GeometryText::fromRect(value)));
}

void KeyedArchiver::encodePoint(const QString &key, const QPointF &value)
{
    d->setUid(key, d->stringUid(GeometryText::fromPoint(value)));
}

void KeyedArchiver::encodeSize(const QString &key, const QSizeF &value)
{
    d->setUid(key, d->stringUid(GeometryText::fromSize(value)));
}

void KeyedArchiver::encodeObject(const QString &key, const Archivable *object)
{
    const quint64 uid = d->objectUid(object);
    d->setUid(key, uid);
}

void KeyedArchiver::encodeObjectList(const QString &key, const QList<const Archivable *> &objects)
{
    std::vector<quint64> members;
    members.reserve(size_t(objects.size()));
    for (const Archivable *object : objects)
        members.push_back(d->objectUid(object));
    const quint64 uid = d->listUid(members);
    d->setUid(key, uid);
}

void KeyedArchiver::encodeObjectMap(const QString &key,
                                    const QHash<QString, const Archivable *> &objects)
{
    // Sorted keys: the same map always gives the same bytes.
    QStringList keys = objects.keys();
    keys.sort();
    std::vector<std::pair<QString, quint64>> members;
    for (const QString &name : keys)
        members.emplace_back(name, d->objectUid(objects.value(name)));
    const quint64 uid = d->mapUid(members);
    d->setUid(key, uid);
}

void KeyedArchiver::encodeVariant(const QString &key, const QVariant &value)
{
    const quint64 uid = d->variantUid(value);
    d->setUid(key, uid);
}

QByteArray KeyedArchiver::encodedData()
{
    return d->finish();
}

QByteArray KeyedArchiver::archivedData(const Archivable &root)
{
    KeyedArchiver archiver;
    archiver.encodeObject(QStringLiteral("root"), &root);
    return archiver.encodedData();
}

QByteArray KeyedArchiver::archivedDataWithVariant(const QVariant &root)
{
    KeyedArchiver archiver;
    archiver.encodeVariant(QStringLiteral("root"), root);
    return archiver.encodedData();
}

QByteArray KeyedArchiver::archivedDataWithObjectList(const QList<const Archivable *> &objects)
{
    KeyedArchiver archiver;
    archiver.encodeObjectList(QStringLiteral("root"), objects);
    return archiver.encodedData();
}

// ---------------------------------------------------------------------------------------------
// Unarchiver

struct KeyedUnarchiver::Private
{
    struct Frame
    {
        plist_t dict = nullptr;
        QString className;
    };

    KeyedUnarchiver *q = nullptr;
    PlistSupport::NodePtr root;
    std::vector<plist_t> objects;
    ArchiveClassList allowed;
    int maxDepth = kDefaultMaxDepth;
    bool valid = true;
    FVError error;
    std::vector<Frame> frames;
    QHash<quint64, ArchivablePtr> decodedObjects;
    QHash<quint64, QVariant> decodedValues;
    QSet<quint64> active;
    int depth = 0;

    void fail(KeyedArchiveError code, const QString &message)
    {
        if (!valid)
            return; // the first failure is the one worth reporting
        valid = false;
        error = FVError{QString::fromLatin1(kKeyedArchiveErrorDomain), qint64(code), message};
    }

    plist_t valueNode(const QString &key) const
    {
        if (!valid || frames.empty())
            return nullptr;
        return plist_dict_get_item(frames.back().dict, escapedKey(key).constData());
    }

    bool uidOf(plist_t node, quint64 *uid)
    {
        uint64_t value = 0;
        if (!uidValue(node, &value))
            return false;
        if (value >= objects.size()) {
            fail(KeyedArchiveError::BadReference,
                 QStringLiteral("The archive refers to object %1 of %2.")
                     .arg(value)
                     .arg(objects.size()));
            return false;
        }
        *uid = value;
        return true;
    }

    // The value under `key`, following a reference; null when missing or "$null".
    plist_t resolvedNode(const QString &key)
    {
        plist_t node = valueNode(key);
        if (!isUid(node))
            return node;
        quint64 uid = 0;
        if (!uidOf(node, &uid) || uid == 0)
            return nullptr;
        return objects[uid];
    }

    // "$classname" of an archived object, empty for plain values; fails on a broken class entry.
    QString classNameOf(plist_t node)
    {
        if (!isType(node, PLIST_DICT))
            return {};
        plist_t classRef = plist_dict_get_item(node, kClassKey);
        if (!classRef)
            return {};
        quint64 classUid = 0;
        if (!uidOf(classRef, &classUid)) {
            fail(KeyedArchiveError::BadReference,
                 QStringLiteral("An archived object has a broken class reference."));
            return {};
        }
        plist_t entry = objects[classUid];
        const QString name = isType(entry, PLIST_DICT)
                                 ? stringValue(plist_dict_get_item(entry, "$classname"))
                                 : QString();
        if (name.isEmpty())
            fail(KeyedArchiveError::NotAKeyedArchive,
                 QStringLiteral("An archived object has no class name."));
        return name;
    }

    bool enter(quint64 uid)
    {
        if (active.contains(uid)) {
            fail(KeyedArchiveError::ReferenceCycle,
                 QStringLiteral("The archive contains a reference cycle at object %1.").arg(uid));
            return false;
        }
        if (depth + 1 > maxDepth) {
            fail(KeyedArchiveError::TooDeep,
                 QStringLiteral("The archive is nested deeper than %1 levels.").arg(maxDepth));
            return false;
        }
        active.insert(uid);
        ++depth;
        return true;
    }

    void leave(quint64 uid)
    {
        active.remove(uid);
        --depth;
    }

    ArchivablePtr resolveObject(quint64 uid)
    {
        if (!valid || uid == 0)
            return nullptr;
        if (auto it = decodedObjects.constFind(uid); it != decodedObjects.cend())
            return it.value();
        plist_t node = objects[uid];
        const QString className = classNameOf(node);
        if (className.isEmpty() || !valid)
            return nullptr;
        const auto factory = allowed.constFind(className);
        if (factory == allowed.cend()) {
            if (!isPlainClass(className))
                fail(KeyedArchiveError::UnknownClass,
                     QStringLiteral("The archive holds an object of the class \"%1\", which is "
                                    "not allowed here.")
                         .arg(className));
            return nullptr;
        }
        if (!enter(uid))
            return nullptr;
        frames.push_back(Frame{node, className});
        ArchivablePtr object = factory.value() ? factory.value()(*q) : nullptr;
        frames.pop_back();
        leave(uid);
        if (!valid)
            return nullptr;
        decodedObjects.insert(uid, object);
        return object;
    }

    // The members of an archived array or dictionary; false when `node` is neither.
    bool containerMembers(plist_t node, const QString &className, std::vector<quint64> *keys,
                          std::vector<quint64> *values)
    {
        const bool isMap = dictionaryClasses().contains(className);
        if (!isMap && !arrayClasses().contains(className))
            return false;
        plist_t valueArray = plist_dict_get_item(node, "NS.objects");
        plist_t keyArray = isMap ? plist_dict_get_item(node, "NS.keys") : nullptr;
        if (!isType(valueArray, PLIST_ARRAY) || (isMap && !isType(keyArray, PLIST_ARRAY))) {
            if (!valueArray && (!isMap || !keyArray))
                return true; // an empty collection may leave both out
            fail(KeyedArchiveError::WrongValue,
                 QStringLiteral("An archived %1 has no member list.").arg(className));
            return true;
        }
        const std::vector<void *> valueItems = PlistSupport::arrayItems(valueArray);
        const std::vector<void *> keyItems =
            isMap ? PlistSupport::arrayItems(keyArray) : std::vector<void *>();
        const size_t count = valueItems.size();
        if (isMap && keyItems.size() != count) {
            fail(KeyedArchiveError::WrongValue,
                 QStringLiteral(
                     "An archived dictionary has a different number of keys and values."));
            return true;
        }
        for (size_t i = 0; i < count && valid; ++i) {
            quint64 uid = 0;
            if (!uidOf(valueItems[i], &uid)) {
                fail(KeyedArchiveError::BadReference,
                     QStringLiteral("An archived %1 holds a member that is no reference.")
                         .arg(className));
                break;
            }
            values->push_back(uid);
            if (!isMap)
                continue;
            if (!uidOf(keyItems[i], &uid)) {
                fail(KeyedArchiveError::BadReference,
                     QStringLiteral("An archived dictionary holds a key that is no reference."));
                break;
            }
            keys->push_back(uid);
        }
        return true;
    }

    QString mapKey(quint64 uid)
    {
        const QVariant key = resolveVariant(uid);
        if (key.typeId() == QMetaType::QString)
            return key.toString();
        if (key.canConvert<QString>() && key.typeId() != QMetaType::QByteArray && key.isValid())
            return key.toString();
        fail(KeyedArchiveError::WrongValue,
             QStringLiteral("An archived dictionary has a key that is no text."));
        return {};
    }

    QVariant plainScalar(plist_t node)
    {
        switch (plist_get_node_type(node)) {
        case PLIST_BOOLEAN:
        case PLIST_UINT:
        case PLIST_REAL:
        case PLIST_STRING:
        case PLIST_DATA:
        case PLIST_DATE:
            return PlistSupport::toVariant(node);
        default:
            fail(KeyedArchiveError::WrongValue,
                 QStringLiteral("The archive holds a value of an unexpected kind."));
            return {};
        }
    }

    QVariant resolveVariant(quint64 uid)
    {
        if (!valid || uid == 0)
            return {};
        if (auto it = decodedValues.constFind(uid); it != decodedValues.cend())
            return it.value();
        plist_t node = objects[uid];
        if (!isType(node, PLIST_DICT))
            return plainScalar(node);
        const QString className = classNameOf(node);
        if (!valid)
            return {};
        if (className.isEmpty()) {
            fail(KeyedArchiveError::WrongValue,
                 QStringLiteral("The archive holds a dictionary without a class."));
            return {};
        }
        if (allowed.contains(className))
            return QVariant::fromValue(resolveObject(uid));
        if (!isPlainClass(className)) {
            fail(KeyedArchiveError::UnknownClass,
                 QStringLiteral("The archive holds an object of the class \"%1\", which is not "
                                "allowed here.")
                     .arg(className));
            return {};
        }
        if (!enter(uid))
            return {};
        QVariant value = plainObject(node, className);
        leave(uid);
        if (!valid)
            return {};
        decodedValues.insert(uid, value);
        return value;
    }

    QVariant plainObject(plist_t node, const QString &className)
    {
        std::vector<quint64> keys;
        std::vector<quint64> values;
        if (containerMembers(node, className, &keys, &values)) {
            if (!valid)
                return {};
            if (dictionaryClasses().contains(className)) {
                QVariantMap map;
                for (size_t i = 0; i < values.size() && valid; ++i) {
                    const QString key = mapKey(keys[i]);
                    map.insert(key, resolveVariant(values[i]));
                }
                return map;
            }
            QVariantList list;
            list.reserve(qsizetype(values.size()));
            for (size_t i = 0; i < values.size() && valid; ++i)
                list.append(resolveVariant(values[i]));
            return list;
        }
        if (className == QLatin1String("NSNull"))
            return {};
        if (className == QLatin1String("NSDate")) {
            plist_t time = plist_dict_get_item(node, "NS.time");
            double seconds = 0;
            if (isType(time, PLIST_REAL))
                plist_get_real_val(time, &seconds);
            else if (isType(time, PLIST_UINT)) {
                uint64_t whole = 0;
                plist_get_uint_val(time, &whole);
                seconds = double(qint64(whole));
            } else {
                fail(KeyedArchiveError::WrongValue,
                     QStringLiteral("An archived date has no time."));
                return {};
            }
            const double ms = std::round((seconds + kReferenceDateOffset) * 1000.0);
            if (!std::isfinite(ms) || std::fabs(ms) > 8.64e18) {
                fail(KeyedArchiveError::WrongValue,
                     QStringLiteral("An archived date is out of range."));
                return {};
            }
            return QDateTime::fromMSecsSinceEpoch(qint64(ms), QTimeZone::utc());
        }
        const char *inner = nullptr;
        if (className == QLatin1String("NSString") || className == QLatin1String("NSMutableString"))
            inner = "NS.string";
        else if (className == QLatin1String("NSData")
                 || className == QLatin1String("NSMutableData"))
            inner = "NS.data";
        plist_t value = inner ? plist_dict_get_item(node, inner) : nullptr;
        if (isUid(value)) {
            quint64 uid = 0;
            if (!uidOf(value, &uid))
                return {};
            value = objects[uid];
        }
        if (inner && value && plist_get_node_type(value) != PLIST_DICT
            && plist_get_node_type(value) != PLIST_ARRAY)
            return plainScalar(value);
        fail(KeyedArchiveError::WrongValue,
             QStringLiteral("An archived %1 has no value.").arg(className));
        return {};
    }

    // A number under `key`, inline or referenced; nullopt when missing.
    std::optional<QVariant> scalar(const QString &key)
    {
        plist_t node = resolvedNode(key);
        if (!node)
            return std::nullopt;
        switch (plist_get_node_type(node)) {
        case PLIST_BOOLEAN:
        case PLIST_UINT:
        case PLIST_REAL:
            return PlistSupport::toVariant(node);
        default:
            return std::nullopt;
        }
    }

    qint64 integer(const QString &key)
    {
        const auto value = scalar(key);
        if (!value)
            return 0;
        if (value->typeId() == QMetaType::Double) {
            const double real = value->toDouble();
            if (!std::isfinite(real) || std::fabs(real) >= 9.2233720368547758e18)
                return 0;
            return qint64(real);
        }
        return value->toLongLong();
    }
};

KeyedUnarchiver::KeyedUnarchiver(const QByteArray &data, ArchiveClassList allowedClasses,
                                 int maxDepth, qsizetype maxBytes)
    : d(std::make_unique<Private>())
{
    d->q = this;
    d->allowed = std::move(allowedClasses);
    d->maxDepth = maxDepth;
    if (data.size() > maxBytes) {
        d->fail(KeyedArchiveError::TooLarge,
                QStringLiteral("The archive has %1 bytes, more than the %2 allowed.")
                    .arg(data.size())
                    .arg(maxBytes));
        return;
    }
    QString problem;
    d->root = PlistSupport::parse(data, kMaxPlistDepth, &problem);
    if (!d->root) {
        d->fail(KeyedArchiveError::NotAPropertyList,
                QStringLiteral("The archive is not a property list: %1.").arg(problem));
        return;
    }
    plist_t root = d->root.get();
    if (!isType(root, PLIST_DICT)
        || stringValue(plist_dict_get_item(root, "$archiver")) != QLatin1String(kArchiverName)
        || !isType(plist_dict_get_item(root, "$version"), PLIST_UINT)) {
        d->fail(KeyedArchiveError::NotAKeyedArchive,
                QStringLiteral("The property list is not a keyed archive."));
        return;
    }
    plist_t objects = plist_dict_get_item(root, "$objects");
    plist_t top = plist_dict_get_item(root, "$top");
    if (!isType(objects, PLIST_ARRAY) || !isType(top, PLIST_DICT)) {
        d->fail(KeyedArchiveError::NotAKeyedArchive,
                QStringLiteral("The keyed archive has no object table or no top."));
        return;
    }
    for (void *object : PlistSupport::arrayItems(objects))
        d->objects.push_back(object);
    d->frames.push_back(Private::Frame{top, QString()});
}

KeyedUnarchiver::~KeyedUnarchiver() = default;

bool KeyedUnarchiver::isValid() const
{
    return d->valid;
}

FVError KeyedUnarchiver::error() const
{
    return d->error;
}

QString KeyedUnarchiver::currentClassName() const
{
    return d->frames.empty() ? QString() : d->frames.back().className;
}

bool KeyedUnarchiver::containsValue(const QString &key) const
{
    return d->valueNode(key) != nullptr;
}

bool KeyedUnarchiver::decodeBool(const QString &key) const
{
    const auto value = d->scalar(key);
    return value && value->toDouble() != 0;
}

qint32 KeyedUnarchiver::decodeInt32(const QString &key) const
{
    const qint64 value = d->integer(key);
    if (value < std::numeric_limits<qint32>::min() || value > std::numeric_limits<qint32>::max()) {
        d->fail(KeyedArchiveError::WrongValue,
                QStringLiteral("The value %1 under \"%2\" does not fit in 32 bits.")
                    .arg(value)
                    .arg(key));
        return 0;
    }
    return qint32(value);
}

qint64 KeyedUnarchiver::decodeInt64(const QString &key) const
{
    return d->integer(key);
}

float KeyedUnarchiver::decodeFloat(const QString &key) const
{
    return float(decodeDouble(key));
}

double KeyedUnarchiver::decodeDouble(const QString &key) const
{
    const auto value = d->scalar(key);
    if (!value)
        return 0;
    if (value->typeId() == QMetaType::LongLong)
        return double(value->toLongLong());
    return value->toDouble();
}

QString KeyedUnarchiver::decodeString(const QString &key) const
{
    plist_t node = d->resolvedNode(key);
    if (isType(node, PLIST_STRING))
        return stringValue(node);
    if (!isType(node, PLIST_DICT))
        return {};
    plist_t reference = d->valueNode(key);
    quint64 uid = 0;
    if (!d->uidOf(reference, &uid))
        return {};
    const QString className = d->classNameOf(node);
    if (className != QLatin1String("NSString") && className != QLatin1String("NSMutableString"))
        return {};
    return d->resolveVariant(uid).toString();
}

QByteArray KeyedUnarchiver::decodeData(const QString &key) const
{
    plist_t node = d->resolvedNode(key);
    if (isType(node, PLIST_DATA))
        return PlistSupport::toVariant(node).toByteArray();
    if (!isType(node, PLIST_DICT))
        return {};
    quint64 uid = 0;
    if (!d->uidOf(d->valueNode(key), &uid))
        return {};
    const QString className = d->classNameOf(node);
    if (className != QLatin1String("NSData") && className != QLatin1String("NSMutableData"))
        return {};
    return d->resolveVariant(uid).toByteArray();
}

QRectF KeyedUnarchiver::decodeRect(const QString &key) const
{
    return GeometryText::rectFromString(decodeString(key));
}

QPointF KeyedUnarchiver::decodePoint(const QString &key) const
{
    return GeometryText::pointFromString(decodeString(key));
}

QSizeF KeyedUnarchiver::decodeSize(const QString &key) const
{
    return GeometryText::sizeFromString(decodeString(key));
}

ArchivablePtr KeyedUnarchiver::decodeObject(const QString &key)
{
    quint64 uid = 0;
    if (!d->uidOf(d->valueNode(key), &uid))
        return nullptr;
    return d->resolveObject(uid);
}

QList<ArchivablePtr> KeyedUnarchiver::decodeObjectList(const QString &key)
{
    QList<ArchivablePtr> list;
    quint64 uid = 0;
    if (!d->uidOf(d->valueNode(key), &uid) || uid == 0)
        return list;
    plist_t node = d->objects[uid];
    const QString className = d->classNameOf(node);
    if (!d->valid || !arrayClasses().contains(className))
        return list;
    std::vector<quint64> keys;
    std::vector<quint64> members;
    if (!d->enter(uid))
        return list;
    d->containerMembers(node, className, &keys, &members);
    for (size_t i = 0; i < members.size() && d->valid; ++i) {
        if (ArchivablePtr object = d->resolveObject(members[i]))
            list.append(object);
    }
    d->leave(uid);
    return d->valid ? list : QList<ArchivablePtr>();
}

QHash<QString, ArchivablePtr> KeyedUnarchiver::decodeObjectMap(const QString &key)
{
    QHash<QString, ArchivablePtr> map;
    quint64 uid = 0;
    if (!d->uidOf(d->valueNode(key), &uid) || uid == 0)
        return map;
    plist_t node = d->objects[uid];
    const QString className = d->classNameOf(node);
    if (!d->valid || !dictionaryClasses().contains(className))
        return map;
    std::vector<quint64> keys;
    std::vector<quint64> members;
    if (!d->enter(uid))
        return map;
    d->containerMembers(node, className, &keys, &members);
    for (size_t i = 0; i < members.size() && d->valid; ++i) {
        const QString name = d->mapKey(keys[i]);
        if (ArchivablePtr object = d->resolveObject(members[i]))
            map.insert(name, object);
    }
    d->leave(uid);
    return d->valid ? map : QHash<QString, ArchivablePtr>();
}

QVariant KeyedUnarchiver::decodeVariant(const QString &key)
{
    plist_t node = d->valueNode(key);
    if (!node)
        return {};
    if (!isUid(node))
        return d->plainScalar(node);
    quint64 uid = 0;
    if (!d->uidOf(node, &uid))
        return {};
    return d->resolveVariant(uid);
}

void KeyedUnarchiver::failWithError(const QString &message)
{
    d->fail(KeyedArchiveError::WrongValue, message);
}

ArchivablePtr KeyedUnarchiver::unarchivedObject(const QByteArray &data,
                                                const ArchiveClassList &allowedClasses,
                                                FVError *error)
{
    KeyedUnarchiver decoder(data, allowedClasses);
    ArchivablePtr root = decoder.decodeObject(QStringLiteral("root"));
    if (!decoder.isValid()) {
        if (error)
            *error = decoder.error();
        return nullptr;
    }
    if (!root)
        setError(error, QString::fromLatin1(kKeyedArchiveErrorDomain),
                 qint64(KeyedArchiveError::NoRootObject),
                 QStringLiteral("The archive holds no root object of an allowed class."));
    return root;
}

QVariant KeyedUnarchiver::unarchivedVariant(const QByteArray &data, FVError *error)
{
    KeyedUnarchiver decoder(data, {});
    QVariant root = decoder.decodeVariant(QStringLiteral("root"));
    if (!decoder.isValid()) {
        if (error)
            *error = decoder.error();
        return {};
    }
    return root;
}

std::optional<QList<ArchivablePtr>> KeyedUnarchiver::unarchivedObjectList(
    const QByteArray &data, const ArchiveClassList &allowedClasses, FVError *error)
{
    KeyedUnarchiver decoder(data, allowedClasses);
    if (decoder.isValid() && !decoder.containsValue(QStringLiteral("root"))) {
        setError(error, QString::fromLatin1(kKeyedArchiveErrorDomain),
                 qint64(KeyedArchiveError::NoRootObject),
                 QStringLiteral("The archive holds no root list."));
        return std::nullopt;
    }
    QList<ArchivablePtr> list = decoder.decodeObjectList(QStringLiteral("root"));
    if (!decoder.isValid()) {
        if (error)
            *error = decoder.error();
        return std::nullopt;
    }
    return list;
}

// ---------------------------------------------------------------------------------------------

namespace GeometryText {

QString fromRect(const QRectF &rect)
{
    return QStringLiteral("{{%1, %2}, {%3, %4}}")
        .arg(numberText(rect.x()), numberText(rect.y()), numberText(rect.width()),
             numberText(rect.height()));
}

QString fromPoint(const QPointF &point)
{
    return QStringLiteral("{%1, %2}").arg(numberText(point.x()), numberText(point.y()));
}

QString fromSize(const QSizeF &size)
{
    return QStringLiteral("{%1, %2}").arg(numberText(size.width()), numberText(size.height()));
}

QRectF rectFromString(const QString &text)
{
    const QList<double> v = numbersInText(text, 4);
    return QRectF(v[0], v[1], v[2], v[3]);
}

QPointF pointFromString(const QString &text)
{
    const QList<double> v = numbersInText(text, 2);
    return QPointF(v[0], v[1]);
}

QSizeF sizeFromString(const QString &text)
{
    const QList<double> v = numbersInText(text, 2);
    return QSizeF(v[0], v[1]);
}

} // namespace GeometryText
