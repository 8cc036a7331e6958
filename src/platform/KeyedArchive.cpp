/*
 * Writes and reads object graphs as keyed archives: property lists whose "$objects" table holds
 * the objects, which refer to each other by UID, their position in that table. While writing, a
 * stack of frames collects the keys of the objects being encoded, and encodeWithCoder() calls back
 * into the same archiver; encodedData() closes the archive, after which no key may be set. The
 * reader checks the list in its constructor and then builds objects on demand, each factory
 * reading its keys from the top frame. The first failure is kept and makes later reads come back
 * empty, so callers ask isValid() after decoding. Geometry travels as text.
 */
#include "KeyedArchive.h"

#include "Assert.h"
#include "Log.h"
#include "PlistSupport.h"
#include "VariantKind.h"

#include <QDateTime>
#include <QSet>
#include <QTimeZone>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace {

// The text of entry 0 of the object table. A reference to UID 0 therefore means null, both when
// writing and when reading.
const char *const kNull = "$null";
const char *const kClassKey = "$class";
const char *const kArchiverName = "NSKeyedArchiver";
// Written into each archive; the reader checks only that "$version" is an integer, not that it has
// this value.
constexpr uint64_t kArchiveVersion = 100000;
// Seconds between 1970-01-01 and 2001-01-01, the epoch of NSDate.
constexpr double kArchiveReferenceDateOffset = 978307200.0;
// An archive is flat at the property-list level ($objects holds every object); anything nested
// deeper than this is not an archive the platform writes.
constexpr int kMaxPlistDepth = 32;

// Sets and ordered sets are read like arrays: their members come back as a list in stored order.
// The writer itself produces only NSArray.
const QSet<QString> &arrayClasses()
{
    static const QSet<QString> names{
        QStringLiteral("NSArray"),      QStringLiteral("NSMutableArray"),
        QStringLiteral("NSSet"),        QStringLiteral("NSMutableSet"),
        QStringLiteral("NSOrderedSet"), QStringLiteral("NSMutableOrderedSet"),
    };
    return names;
}

// Decides whether containerMembers() also expects a key list beside the values.
const QSet<QString> &dictionaryClasses()
{
    static const QSet<QString> names{QStringLiteral("NSDictionary"),
                                     QStringLiteral("NSMutableDictionary")};
    return names;
}

// Plain classes need no factory in the allow-list. resolveVariant() turns them into values, and
// resolveObject() answers null for them instead of failing as it does for an unknown class.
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
    // A key "$size" is stored as "$$size". KeyedUnarchiver::Private::valueNode() applies the same
    // rule when it looks a key up, so the two must change together.
    if (key.startsWith(QLatin1Char('$')))
        return QByteArray("$") + key.toUtf8();
    return key.toUtf8();
}

// Uses the fewest digits that read back as the same double, so 0.1 is written as "0.1". Very large
// or small values come out with an exponent, which the scanner in numbersInText() accepts.
QString numberText(double value)
{
    // Negative zero compares equal to zero and so takes this branch too.
    if (value == 0)
        return QStringLiteral("0"); // no "-0"
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

// The overloads for UTF-16 and UTF-8 let one template scan both kinds of text without converting
// either.
char16_t geometryUnitAt(QStringView text, qsizetype i)
{
    return text.at(i).unicode();
}

// A byte above ASCII never matches what the scanner looks for, nor does the UTF-16 unit it is
// part of: scanning UTF-8 finds the same numbers as scanning its QString.
char16_t geometryUnitAt(std::string_view text, qsizetype i)
{
    // The cast to unsigned char comes first: where char is signed, a byte above 0x7f would
    // otherwise be sign-extended to a different unit.
    return char16_t(static_cast<unsigned char>(text[size_t(i)]));
}

QStringView geometrySlice(QStringView text, qsizetype start, qsizetype length)
{
    return text.sliced(start, length);
}

std::string_view geometrySlice(std::string_view text, qsizetype start, qsizetype length)
{
    return text.substr(size_t(start), size_t(length));
}

// The bounds test comes before the read, so the scanner may ask about positions past the end of
// the text and simply gets false.
template <typename View>
bool isDigitAt(View text, qsizetype i)
{
    return i < qsizetype(text.size()) && geometryUnitAt(text, i) >= u'0'
           && geometryUnitAt(text, i) <= u'9';
}

// The value of an ASCII run the scanner below found, 0 when it is out of range. Read directly:
// the locale-aware conversion cost more than the rest of reading a layout's frames.
double asciiNumberValue(const char *ascii, qsizetype length)
{
    // std::from_chars takes a leading minus but no leading plus, so the plus is stepped over.
    const char *begin = ascii[0] == '+' ? ascii + 1 : ascii;
    double value = 0;
    const auto [end, error] = std::from_chars(begin, ascii + length, value);
    // The conversion must use up the whole run and give a finite value; "1e999" is out of range
    // and becomes 0.
    return error == std::errc() && end == ascii + length && std::isfinite(value) ? value : 0.0;
}

double numberValue(QStringView run)
{
    // Runs shorter than 64 units are copied to the stack and avoid an allocation; longer ones take
    // the slower QStringView conversion, with the same rule of 0 for a value that is not finite.
    char ascii[64];
    if (run.size() >= qsizetype(sizeof ascii)) {
        bool ok = false;
        const double value = run.toDouble(&ok);
        return ok && std::isfinite(value) ? value : 0.0;
    }
    qsizetype length = 0;
    // The narrowing loses nothing, since the scanner passes only digits, signs, points and
    // exponent letters.
    for (const QChar c : run)
        ascii[length++] = char(c.unicode());
    return asciiNumberValue(ascii, length);
}

double numberValue(std::string_view run)
{
    // The run is ASCII, so Latin-1 decoding gives the same characters, and the temporary QString
    // lives until the nested call has returned.
    if (run.size() >= 64)
        return numberValue(QStringView(QString::fromLatin1(run.data(), qsizetype(run.size()))));
    return asciiNumberValue(run.data(), qsizetype(run.size()));
}

// The first `count` numbers of the text, left to right, each the longest run of the form
// [-+]?(\d+\.?\d*|\.\d+)([eE][-+]?\d+)?, and zeros for those missing; scanned by hand: the
// texts are read for every face, guide and library frame.
template <typename View>
void numbersInText(View view, double *values, int count)
{
    // For four values, the text "{{0, -1.5e2}, {3" gives 0, -150, 3 and 0: the braces, commas and
    // spaces are skipped, the exponent belongs to the second number, and the missing fourth is
    // filled with zero.
    const auto size = qsizetype(view.size());
    const auto unitIs = [&](qsizetype i, char16_t unit) {
        return i < size && geometryUnitAt(view, i) == unit;
    };
    // A point starts a number only when a digit follows it, so a lone "." is skipped like any
    // other character.
    const auto startsNumber = [&](qsizetype i) {
        return isDigitAt(view, i) || (unitIs(i, u'.') && isDigitAt(view, i + 1));
    };
    int found = 0;
    qsizetype i = 0;
    while (i < size && found < count) {
        // A sign counts only directly before a number. In "--5" the first minus is skipped and the
        // second gives -5; "1-2" gives 1 and then -2.
        const bool isSigned = (unitIs(i, u'-') || unitIs(i, u'+')) && startsNumber(i + 1);
        if (!isSigned && !startsNumber(i)) {
            ++i;
            continue;
        }
        const qsizetype start = i;
        if (isSigned)
            ++i;
        // With digits before the point, the digits after it are optional, so "5." is one run. The
        // other branch starts at the point, where startsNumber() has already seen a digit behind
        // it.
        if (isDigitAt(view, i)) {
            while (isDigitAt(view, i))
                ++i;
            if (unitIs(i, u'.'))
                ++i;
            while (isDigitAt(view, i))
                ++i;
        } else {
            ++i; // the point
            while (isDigitAt(view, i))
                ++i;
        }
        // The exponent is tried with a separate index, and `i` moves only when at least one digit
        // follows. In "3em" the number ends after the 3 and the scan goes on at the "e".
        if (unitIs(i, u'e') || unitIs(i, u'E')) {
            qsizetype exponent = i + 1;
            if (unitIs(exponent, u'-') || unitIs(exponent, u'+'))
                ++exponent;
            if (isDigitAt(view, exponent)) {
                while (isDigitAt(view, exponent))
                    ++exponent;
                i = exponent;
            }
        }
        values[found++] = numberValue(geometrySlice(view, start, i - start));
    }
    // Filling the rest means callers can pass an uninitialised array and still read every element.
    while (found < count)
        values[found++] = 0.0;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Archiver

struct KeyedArchiver::Private
{
    using Builder = PlistSupport::BinaryPlistBuilder;
    using Ref = Builder::Ref;
    using Entries = std::vector<std::pair<Ref, Ref>>;

    // The public archiver, handed to encodeWithCoder() so that nested objects write through the
    // same tables. It is not owned.
    KeyedArchiver *q = nullptr;
    // Owns the property-list values; a Ref is a handle to one of them, while a UID is a position
    // in `objects`.
    Builder builder;
    // Archive objects by UID, each the builder object of its entry in "$objects"; a slot is
    // reserved (kUnwritten) while its object is being encoded.
    static constexpr Ref kUnwritten = std::numeric_limits<Ref>::max();
    std::vector<Ref> objects;
    // Objects are recognised by address, so an object reached twice is encoded once. Each object
    // must stay alive until the archive is done, or a new object at its old address would be taken
    // for it.
    QHash<const Archivable *, quint64> objectUids;
    // Equal texts share one entry of the object table, including the texts of equal rectangles,
    // points and sizes.
    QHash<QString, quint64> stringUids;
    // Class entries by "$classname", each with the hierarchy it was written with.
    QHash<QString, std::vector<std::pair<QStringList, quint64>>> classUids;
    // Builder objects of the references written so far, by UID.
    std::vector<Ref> uidRefCache;
    Ref classKey = kUnwritten;
    // Keys are nearly always literals: their builder objects are found by the text's address.
    // The cache holds a copy of each text, so an address cannot come back with other text.
    struct CachedKey
    {
        QString text;
        Ref ref = 0;
    };
    std::unordered_map<const QChar *, CachedKey> keyRefs;
    // Keys made at each call (QString::fromLatin1 of a name) have a new address every time:
    // they are found by their text, so the address cache does not grow with every key written.
    QHash<QString, Ref> madeKeyRefs;
    // Entries of the dictionaries being written; the first is "$top". Frames deeper than
    // `depth` are kept empty for reuse.
    std::vector<Entries> frames{Entries()};
    // Index of the frame that receives keys now: 0 outside any object, and one more for each
    // object whose encodeWithCoder() is running.
    size_t depth = 0;
    bool finished = false;
    QByteArray result;

    // Takes a UID before the object's content exists. A parent thus gets a lower UID than the
    // children first met inside it, and a reference back to it while it is being encoded can be
    // noticed.
    quint64 reserve()
    {
        objects.push_back(kUnwritten);
        return quint64(objects.size() - 1);
    }

    // For values that are complete already: the UID returned is the position just filled.
    quint64 store(Ref ref)
    {
        objects.push_back(ref);
        return quint64(objects.size() - 1);
    }

    // Gives the builder string of a key, escaped where needed, from one of two caches: by address
    // for static text, by content for the rest.
    Ref keyRef(const QString &key)
    {
        // Literals have no header of their own (static text): their address stays theirs.
        const bool literal = !key.data_ptr().isMutable();
        if (literal) {
            auto it = keyRefs.find(key.constData());
            // The length is compared as well, because two texts may start at the same address and
            // end at different places.
            if (it != keyRefs.end() && it->second.text.size() == key.size())
                return it->second.ref;
        } else if (auto made = madeKeyRefs.constFind(key); made != madeKeyRefs.cend()) {
            return made.value();
        }
        const Ref ref = key.startsWith(QLatin1Char('$'))
                            ? builder.string(QString::fromUtf8(escapedKey(key)))
                            : builder.string(key);
        // The empty key is kept out of both caches and asked of the builder each time.
        if (key.isEmpty())
            return ref;
        if (literal)
            keyRefs.insert_or_assign(key.constData(), CachedKey{key, ref});
        else
            madeKeyRefs.insert(key, ref);
        return ref;
    }

    // The cache is indexed by UID and grows on demand; new slots hold kUnwritten until their
    // reference is first needed, so each UID gets one builder object.
    Ref uidRef(quint64 uid)
    {
        if (uid >= uidRefCache.size())
            uidRefCache.resize(size_t(uid) + 1, kUnwritten);
        Ref &ref = uidRefCache[size_t(uid)];
        if (ref == kUnwritten)
            ref = builder.uid(uid);
        return ref;
    }

    // Keys are compared as Refs, not as text, so a key is replaced only when it comes with the Ref
    // it had before. A replaced key keeps its original position. The search is linear in the
    // number of keys of one object.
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

    // Writes into the frame of the object being encoded, or into "$top" when there is none.
    void set(const QString &key, Ref value)
    {
        FV_ASSERT(!finished, QStringLiteral("An archive cannot change after it was finished."));
        setEntry(frames[depth], keyRef(key), value);
    }

    void setUid(const QString &key, quint64 uid) { set(key, uidRef(uid)); }

    // Returns the UID of the class entry for this name and hierarchy, making it at first use. The
    // same name with another hierarchy gets an entry of its own, so neither replaces the other.
    quint64 classUid(const QString &name, const QStringList &hierarchy)
    {
        auto &known = classUids[name];
        for (const auto &[classes, uid] : known) {
            if (classes == hierarchy)
                return uid;
        }
        std::vector<Ref> classes;
        for (const QString &className : hierarchy)
            classes.push_back(builder.string(className));
        // The reader looks up only "$classname" in this entry; the hierarchy in "$classes" is
        // written but not read back here.
        const Entries entry{{builder.string(QStringLiteral("$classname")), builder.string(name)},
                            {builder.string(QStringLiteral("$classes")), builder.array(classes)}};
        const quint64 uid = store(builder.dictionary(entry));
        known.emplace_back(hierarchy, uid);
        return uid;
    }

    // The classes written this way are given the hierarchy of their own name followed by NSObject.
    quint64 plainClassUid(const char *name)
    {
        return classUid(QString::fromLatin1(name),
                        {QString::fromLatin1(name), QStringLiteral("NSObject")});
    }

    quint64 stringUid(const QString &text)
    {
        // A null string refers to "$null", while an empty string that is not null gets an entry.
        // The test must come before the lookup, because Qt treats null and empty strings as equal
        // keys.
        if (text.isNull())
            return 0;
        if (auto it = stringUids.constFind(text); it != stringUids.cend())
            return it.value();
        const quint64 uid = store(builder.string(text));
        stringUids.insert(text, uid);
        return uid;
    }

    // Encodes an object on its first visit and returns its UID; later visits return the same UID
    // without encoding again, which keeps shared objects shared after reading.
    quint64 objectUid(const Archivable *object)
    {
        if (!object)
            return 0;
        if (auto it = objectUids.constFind(object); it != objectUids.cend()) {
            // The slot of an object is unwritten only while the object is being encoded.
            FV_ASSERT(objects[it.value()] != kUnwritten,
                      QStringLiteral("An object graph with a cycle cannot be archived (%1).")
                          .arg(object->archiveClassName()));
            return it.value();
        }
        const quint64 uid = reserve();
        // The UID must be known before encodeWithCoder() runs, since that call may come back here
        // with the same object.
        objectUids.insert(object, uid);
        // Opens an empty frame for this object; a frame left over at this depth is reused with its
        // memory.
        if (++depth == frames.size())
            frames.emplace_back();
        object->encodeWithCoder(*q);
        // The class entry is made before the "$class" key: the order fixes the bytes.
        const Ref classRef =
            uidRef(classUid(object->archiveClassName(), object->archiveClassHierarchy()));
        // The frame is looked up only now, because nested objects may have grown `frames` and
        // moved its elements; a reference taken before encodeWithCoder() could dangle.
        Entries &entries = frames[depth];
        setEntry(entries, classKeyRef(), classRef);
        // Fills the reserved slot, from which point other references to the object pass the cycle
        // check.
        objects[uid] = builder.dictionary(entries);
        // Clearing before the depth drops keeps the rule that frames above `depth` are empty;
        // otherwise the next object at this depth would inherit these keys.
        entries.clear();
        --depth;
        return uid;
    }

    // "$class" itself is written unescaped.
    Ref classKeyRef()
    {
        if (classKey == kUnwritten)
            classKey = builder.string(QString::fromLatin1(kClassKey));
        return classKey;
    }

    // Stores a Foundation-style object in one step. Its entries are already complete, so it needs
    // neither a reserved slot nor a frame, and its members have lower UIDs than it has.
    quint64 plainObjectUid(const char *className, Entries entries)
    {
        const Ref classRef = uidRef(plainClassUid(className));
        entries.emplace_back(classKeyRef(), classRef);
        return store(builder.dictionary(entries));
    }

    std::vector<Ref> uidRefs(const std::vector<quint64> &uids)
    {
        std::vector<Ref> refs;
        refs.reserve(uids.size());
        for (quint64 uid : uids)
            refs.push_back(uidRef(uid));
        return refs;
    }

    // Writes the members as references under "NS.objects", where containerMembers() looks for
    // them.
    quint64 listUid(const std::vector<quint64> &members)
    {
        return plainObjectUid("NSArray", {{builder.string(QStringLiteral("NS.objects")),
                                           builder.array(uidRefs(members))}});
    }

    // Keys and values go into two arrays of equal length, matched by position. The keys are
    // strings of the object table, so maps with the same keys share them.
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

    // Returns the UID for any value, 0 standing for null. Lists and maps call back here for each
    // member before they are stored themselves.
    quint64 variantUid(const QVariant &value)
    {
        if (!value.isValid())
            return 0;
        // Archivable objects are picked out first, so they go through objectUid() and keep their
        // identity even inside a list or map.
        if (value.metaType() == QMetaType::fromType<ArchivablePtr>())
            return objectUid(value.value<ArchivablePtr>().get());
        // Scalars get a new table entry each time, whereas equal texts share one through
        // stringUid().
        switch (variantKind(value)) {
        case VariantKind::Text:
            return stringUid(value.toString());
        case VariantKind::Boolean:
            return store(builder.boolean(value.toBool()));
        case VariantKind::SignedInteger:
        case VariantKind::UnsignedInteger:
            return store(builder.integer(value.toLongLong()));
        case VariantKind::Real:
            return store(builder.real(value.toDouble()));
        case VariantKind::Bytes: {
            const QByteArray bytes = value.toByteArray();
            // As with strings, null bytes become a null reference and empty bytes that are not
            // null are stored as data.
            if (bytes.isNull())
                return 0;
            return store(builder.data(bytes));
        }
        case VariantKind::Date: {
            const QDateTime date = value.toDateTime();
            if (!date.isValid())
                return 0;
            // Milliseconds since 1970 become seconds since 2001: 978307201500 ms is 978307201.5 s,
            // less the offset is 1.5.
            const double seconds = double(date.toMSecsSinceEpoch()) / 1000.0 - kArchiveReferenceDateOffset;
            return plainObjectUid(
                "NSDate", {{builder.string(QStringLiteral("NS.time")), builder.real(seconds)}});
        }
        case VariantKind::TextList:
        case VariantKind::List: {
            std::vector<quint64> members;
            for (const QVariant &item : value.toList())
                members.push_back(variantUid(item));
            return listUid(members);
        }
        case VariantKind::Map: {
            std::vector<std::pair<QString, quint64>> members;
            // A QVariantMap is iterated in key order, so unlike the hash below it needs no sorting
            // to give repeatable output.
            const QVariantMap map = value.toMap();
            for (auto it = map.cbegin(); it != map.cend(); ++it)
                members.emplace_back(it.key(), variantUid(it.value()));
            return mapUid(members);
        }
        case VariantKind::Hash: {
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

    // Builds the outer dictionary once and keeps the bytes, so calling it again returns the same
    // archive.
    QByteArray finish()
    {
        if (finished)
            return result;
        // At depth 0 each object that was begun has closed its frame, and only the "$top" frame
        // can still hold keys.
        FV_ASSERT(depth == 0, QStringLiteral("An archive was finished inside an object."));
        std::vector<Ref> table;
        table.reserve(objects.size());
        for (Ref ref : objects) {
            // Every reserved slot is filled before its reference is handed out.
            FV_ASSERT(ref != kUnwritten, QStringLiteral("An archive object was left unwritten."));
            table.push_back(ref);
        }
        // The first frame becomes "$top", the entry point of the reader, and the table keeps its
        // order because the UIDs already written are positions in it.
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
    // The back pointer must be set before the first object is encoded, since objectUid()
    // dereferences it.
    d->q = this;
    // This must be the first entry stored: it gives "$null" the UID 0 that the functions above
    // return for null.
    d->store(d->builder.string(QString::fromLatin1(kNull)));
}

KeyedArchiver::~KeyedArchiver() = default;

// Booleans and numbers are written directly into the current dictionary, without an entry in the
// object table. scalar() reads both that form and a reference.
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

// The key holds a reference to a shared string entry; a null string is written as a reference to
// "$null", so the key is still present.
void KeyedArchiver::encodeString(const QString &key, const QString &value)
{
    d->setUid(key, d->stringUid(value));
}

// The bytes are wrapped in a QVariant to share the null handling of variantUid().
void KeyedArchiver::encodeData(const QString &key, const QByteArray &value)
{
    d->setUid(key, d->variantUid(value));
}

// Stored as text such as "{{0, 0}, {10, 20}}", so frames with the same numbers share a single
// string entry.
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
    // By the time this returns, the nested frame is closed again and the key below lands in the
    // caller's frame.
    const quint64 uid = d->objectUid(object);
    d->setUid(key, uid);
}

// Null pointers stay in the archive as references to "$null" and keep their position there;
// decodeObjectList() leaves them out, so the list read back can be shorter.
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
    // The name is stored when the map is written, after all the objects, so the objects come first
    // in the table.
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

// Ends the archive: setting another key afterwards breaks the check in Private::set().
QByteArray KeyedArchiver::encodedData()
{
    return d->finish();
}

// Archives one object under the key "root", which is the key unarchivedObject() reads.
QByteArray KeyedArchiver::archivedData(const Archivable &root)
{
    KeyedArchiver archiver;
    archiver.encodeObject(QStringLiteral("root"), &root);
    return archiver.encodedData();
}

// The counterpart of unarchivedVariant(); a value that holds custom objects needs a reader with an
// allow-list instead.
QByteArray KeyedArchiver::archivedDataWithVariant(const QVariant &root)
{
    KeyedArchiver archiver;
    archiver.encodeVariant(QStringLiteral("root"), root);
    return archiver.encodedData();
}

// The counterpart of unarchivedObjectList(). Objects that appear more than once in the list are
// stored once.
QByteArray KeyedArchiver::archivedDataWithObjectList(const QList<const Archivable *> &objects)
{
    KeyedArchiver archiver;
    archiver.encodeObjectList(QStringLiteral("root"), objects);
    return archiver.encodedData();
}

// ---------------------------------------------------------------------------------------------
// Unarchiver

namespace {

using Reader = PlistSupport::BinaryPlistReader;
using Index = Reader::Index;
using Kind = Reader::Kind;
// Stands for a missing value. kindOf() gives it Kind::Other and entry() passes it on, so lookups
// can be chained and tested once at the end.
constexpr Index kNoNode = Reader::kNone;

// A number as the archive stores it, before the caller's conversion.
struct Number
{
    // Tells which member holds the value: `real` for Real, `integer` for the two others, with a
    // boolean kept as 0 or 1.
    enum class Type { Boolean, Integer, Real } type = Type::Integer;
    qint64 integer = 0;
    double real = 0;

    double asDouble() const { return type == Type::Real ? real : double(integer); }
};

} // namespace

// Decoding state around a read-only property list. The tables indexed by UID all have the length
// of `objects`, so a UID may be used as an index only after uidOf() has checked it.
struct KeyedUnarchiver::Private
{
    // The dictionary that key lookups read now. The bottom frame is "$top" and has no class name.
    struct Frame
    {
        Index dict = kNoNode;
        QString className;
    };
    // The outcome of looking one class entry up in the allow-list. The factory pointer points into
    // `allowed`, which must therefore not change once decoding has begun.
    struct ClassInfo
    {
        QString name;
        const ArchiveFactory *factory = nullptr; // null when not in the allow-list
    };

    KeyedUnarchiver *q = nullptr;
    std::optional<Reader> reader;
    // Object index of each UID.
    std::vector<Index> objects;
    ArchiveClassList allowed;
    int maxDepth = kDefaultMaxDepth;
    bool valid = true;
    FVError error;
    std::vector<Frame> frames;
    // By UID: built objects (null ones included) and objects being built now.
    std::vector<ArchivablePtr> decodedObjects;
    // A flag of its own is needed because a null pointer in decodedObjects may be a finished
    // result.
    std::vector<uchar> decodedFlags;
    // Set between enter() and leave(); meeting a set flag again means that the object contains
    // itself.
    std::vector<uchar> activeFlags;
    QHash<quint64, QVariant> decodedValues;
    QHash<quint64, ClassInfo> classes;
    int depth = 0;

    // Failing does not unwind anything by itself. It clears `valid`, and loops and lookups test
    // that flag and stop.
    void fail(KeyedArchiveError code, const QString &message)
    {
        if (!valid)
            return; // the first failure is the one worth reporting
        valid = false;
        error = FVError{QString::fromLatin1(kKeyedArchiveErrorDomain), qint64(code), message};
    }

    Kind kindOf(Index node) const { return node == kNoNode ? Kind::Other : reader->kind(node); }

    // For the archive's own keys such as "$class" and "NS.objects", which are looked up as
    // written, without the escaping of valueNode().
    Index entry(Index dict, QLatin1StringView key) const
    {
        return kindOf(dict) == Kind::Dictionary ? reader->value(dict, key) : kNoNode;
    }

    QString stringValue(Index node) const
    {
        return kindOf(node) == Kind::String ? reader->string(node) : QString();
    }

    // The key asked last and what it found: decoders often ask whether a key is there and then
    // read it.
    struct Lookup
    {
        Index dict = kNoNode;
        QString key;
        Index node = kNoNode;
    };
    // One entry is enough for a question followed by a read. It never goes stale, because the list
    // does not change after opening, and a key that was not found is remembered too.
    mutable Lookup lastLookup;

    // Looks a key up in the top frame and returns the raw node, which may be a reference. After a
    // failure nothing is found any more, which is why later decode calls return their empty
    // values.
    Index valueNode(const QString &key) const
    {
        if (!valid || frames.empty())
            return kNoNode;
        const Index dict = frames.back().dict;
        if (dict == lastLookup.dict && key == lastLookup.key)
            return lastLookup.node;
        const Index node = key.startsWith(QLatin1Char('$'))
                               ? reader->value(dict, QStringView(QLatin1Char('$') + key))
                               : reader->value(dict, QStringView(key));
        lastLookup = Lookup{dict, key, node};
        return node;
    }

    // A reference in either spelling; XML lists write <dict><key>CF$UID</key><integer>.
    bool uidValue(Index node, quint64 *value) const
    {
        const Kind kind = kindOf(node);
        if (kind == Kind::Uid) {
            *value = reader->uid(node);
            return true;
        }
        // Only a dictionary with a single entry can be such a reference; any other one is an
        // ordinary object.
        if (kind != Kind::Dictionary || reader->count(node) != 1)
            return false;
        const Index number = reader->value(node, QLatin1StringView("CF$UID"));
        if (kindOf(number) != Kind::Integer)
            return false;
        *value = reader->integer(number);
        return true;
    }

    bool isUid(Index node) const
    {
        quint64 ignored = 0;
        return uidValue(node, &ignored);
    }

    // Returns false in two different cases: a node that is no reference leaves the decoder valid,
    // while a UID beyond the table fails it. With 5 objects, UID 4 is accepted and UID 5 is
    // refused.
    bool uidOf(Index node, quint64 *uid)
    {
        quint64 value = 0;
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

    // The value under `key`, following a reference; none when missing or "$null".
    Index resolvedNode(const QString &key)
    {
        // An inline value is returned as it is, and a reference is followed one step into the
        // object table.
        const Index node = valueNode(key);
        if (!isUid(node))
            return node;
        quint64 uid = 0;
        if (!uidOf(node, &uid) || uid == 0)
            return kNoNode;
        return objects[uid];
    }

    // The class entry of an archived object; null for plain values, and on a broken class entry
    // (which fails the decode).
    const ClassInfo *classOf(Index node)
    {
        if (kindOf(node) != Kind::Dictionary)
            return nullptr;
        const Index classRef = reader->value(node, QLatin1StringView(kClassKey));
        if (classRef == kNoNode)
            return nullptr;
        quint64 classUid = 0;
        if (!uidOf(classRef, &classUid)) {
            // This message applies when "$class" is no reference at all; for a UID out of range
            // uidOf() has already failed, and the first error stays.
            fail(KeyedArchiveError::BadReference,
                 QStringLiteral("An archived object has a broken class reference."));
            return nullptr;
        }
        // Pointers into this table hold only until the next insertion, which may move its entries.
        // Callers copy what they need before they decode anything nested.
        if (auto it = classes.constFind(classUid); it != classes.cend())
            return &it.value();
        const QString name = stringValue(entry(objects[classUid], QLatin1StringView("$classname")));
        if (name.isEmpty()) {
            fail(KeyedArchiveError::NotAKeyedArchive,
                 QStringLiteral("An archived object has no class name."));
            return nullptr;
        }
        const auto factory = allowed.constFind(name);
        // A class outside the allow-list is recorded with a null factory and is not an error here;
        // the caller decides whether the class is plain or refused.
        return &classes
                    .insert(classUid,
                            ClassInfo{name, factory == allowed.cend() ? nullptr : &factory.value()})
                    .value();
    }

    QString classNameOf(Index node)
    {
        const ClassInfo *info = classOf(node);
        return info ? info->name : QString();
    }

    // Marks an object as being decoded and counts one level of nesting. Each success must be
    // matched by leave() with the same UID; after false nothing was changed.
    bool enter(quint64 uid)
    {
        if (activeFlags[uid]) {
            fail(KeyedArchiveError::ReferenceCycle,
                 QStringLiteral("The archive contains a reference cycle at object %1.").arg(uid));
            return false;
        }
        // With a maxDepth of 1 the root can be entered but an object inside it cannot. The limit
        // bounds the recursion on the call stack.
        if (depth + 1 > maxDepth) {
            fail(KeyedArchiveError::TooDeep,
                 QStringLiteral("The archive is nested deeper than %1 levels.").arg(maxDepth));
            return false;
        }
        activeFlags[uid] = 1;
        ++depth;
        return true;
    }

    void leave(quint64 uid)
    {
        activeFlags[uid] = 0;
        --depth;
    }

    // Builds the object of a UID with the factory of its class, once: later references get the
    // same pointer. Null without a failure means a null reference, a scalar, a plain class or a
    // factory that gave nothing.
    ArchivablePtr resolveObject(quint64 uid)
    {
        if (!valid || uid == 0)
            return nullptr;
        if (decodedFlags[uid])
            return decodedObjects[uid];
        const Index node = objects[uid];
        const ClassInfo *info = classOf(node);
        // A null class means either a value without a class, which is no error, or a failure
        // already recorded.
        if (!info || !valid)
            return nullptr;
        if (!info->factory) {
            if (!isPlainClass(info->name))
                fail(KeyedArchiveError::UnknownClass,
                     QStringLiteral("The archive holds an object of the class \"%1\", which is "
                                    "not allowed here.")
                         .arg(info->name));
            return nullptr;
        }
        if (!enter(uid))
            return nullptr;
        // The factory reads its keys from the top frame, so the frame must be pushed before the
        // call and popped after it, on failure as well.
        frames.push_back(Frame{node, info->name});
        ArchivablePtr object = *info->factory ? (*info->factory)(*q) : nullptr;
        frames.pop_back();
        leave(uid);
        // A failure anywhere below discards this object too, so a partly decoded one is neither
        // returned nor remembered.
        if (!valid)
            return nullptr;
        decodedObjects[uid] = object;
        decodedFlags[uid] = 1;
        return object;
    }

    // The members of an archived array or dictionary; false when `node` is neither.
    bool containerMembers(Index node, const QString &className, std::vector<quint64> *keys,
                          std::vector<quint64> *values)
    {
        // A true result says only that the class is a collection. The function also returns true
        // after a failure, so callers must test `valid` before they use the members.
        const bool isMap = dictionaryClasses().contains(className);
        if (!isMap && !arrayClasses().contains(className))
            return false;
        const Index valueArray = entry(node, QLatin1StringView("NS.objects"));
        const Index keyArray = isMap ? entry(node, QLatin1StringView("NS.keys")) : kNoNode;
        if (kindOf(valueArray) != Kind::Array || (isMap && kindOf(keyArray) != Kind::Array)) {
            if (valueArray == kNoNode && (!isMap || keyArray == kNoNode))
                return true; // an empty collection may leave both out
            fail(KeyedArchiveError::WrongValue,
                 QStringLiteral("An archived %1 has no member list.").arg(className));
            return true;
        }
        // Keys and values are matched by position, so the two lists must have the same length.
        const quint64 count = reader->count(valueArray);
        if (isMap && reader->count(keyArray) != count) {
            fail(KeyedArchiveError::WrongValue,
                 QStringLiteral(
                     "An archived dictionary has a different number of keys and values."));
            return true;
        }
        values->reserve(size_t(count));
        for (quint64 i = 0; i < count && valid; ++i) {
            // Members have to be references; an inline value in either list fails the decode. A
            // UID of 0 is accepted and stands for a null member.
            quint64 uid = 0;
            if (!uidOf(reader->member(valueArray, i), &uid)) {
                fail(KeyedArchiveError::BadReference,
                     QStringLiteral("An archived %1 holds a member that is no reference.")
                         .arg(className));
                break;
            }
            values->push_back(uid);
            if (!isMap)
                continue;
            if (!uidOf(reader->member(keyArray, i), &uid)) {
                fail(KeyedArchiveError::BadReference,
                     QStringLiteral("An archived dictionary holds a key that is no reference."));
                break;
            }
            keys->push_back(uid);
        }
        return true;
    }

    // Keys that are not text are converted where Qt can, so the integer 7 becomes "7". Bytes are
    // refused although Qt could convert them, and a null key fails because its variant is invalid.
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

    // Dates as libplist hands them out: whole seconds cut towards zero and microseconds.
    static QDateTime plistDate(double seconds)
    {
        // The range is tested before the cast, since converting a double that does not fit an
        // integer is undefined. Seconds outside 32 bits become the smallest 32-bit value.
        const qint32 whole = seconds >= -2147483648.0 && seconds < 2147483648.0
                                 ? qint32(seconds)
                                 : std::numeric_limits<qint32>::min();
        // 10.25 gives 10 whole seconds and 250000 microseconds. The bound of 9.2e18 lies just
        // below the limit of qint64 and guards the inner cast in the same way.
        const double fraction = std::isfinite(seconds) && std::fabs(seconds) < 9.2e18
                                    ? std::fabs((seconds - double(qint64(seconds))) * 1000000.0)
                                    : 0.0;
        const qint64 microseconds = qint64(qint32(fraction));
        // Both parts are joined in milliseconds since 1970: for 10.25 that is 978307210 * 1000 +
        // 250.
        const qint64 ms = (qint64(kArchiveReferenceDateOffset) + whole) * 1000 + microseconds / 1000;
        return QDateTime::fromMSecsSinceEpoch(ms, QTimeZone::utc());
    }

    // Converts a node that carries its value directly. Arrays, dictionaries and references end in
    // the failure branch, so callers sort those out first.
    QVariant plainScalar(Index node)
    {
        switch (kindOf(node)) {
        case Kind::Boolean:
            return reader->boolean(node);
        case Kind::Integer:
            return qint64(reader->integer(node));
        case Kind::Real:
            return reader->real(node);
        case Kind::String:
            return reader->string(node);
        case Kind::Data:
            return reader->data(node);
        case Kind::Date:
            return plistDate(reader->date(node));
        default:
            fail(KeyedArchiveError::WrongValue,
                 QStringLiteral("The archive holds a value of an unexpected kind."));
            return {};
        }
    }

    // Turns a UID into a value: scalars directly, custom objects through their factory, plain
    // classes through plainObject(). Null gives an invalid variant.
    QVariant resolveVariant(quint64 uid)
    {
        if (!valid || uid == 0)
            return {};
        const Index node = objects[uid];
        // Scalars are returned before the cache is asked; only dictionaries are worth remembering,
        // because decoding them recurses.
        if (kindOf(node) != Kind::Dictionary)
            return plainScalar(node);
        if (auto it = decodedValues.constFind(uid); it != decodedValues.cend())
            return it.value();
        const ClassInfo *info = classOf(node);
        if (!valid)
            return {};
        if (!info) {
            fail(KeyedArchiveError::WrongValue,
                 QStringLiteral("The archive holds a dictionary without a class."));
            return {};
        }
        // An allowed class takes precedence over the plain ones. resolveObject() does its own
        // cycle check and caching, so this branch must come before enter(), which would otherwise
        // report the object as a cycle.
        if (info->factory)
            return QVariant::fromValue(resolveObject(uid));
        // The name is copied because plainObject() may add class entries, after which `info` may
        // no longer be valid.
        const QString className = info->name;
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
        // Stored only after a complete decode, so a shared collection is decoded once.
        decodedValues.insert(uid, value);
        return value;
    }

    // Decodes one object of a plain class. Collections come first, then null and dates, and last
    // the classes that wrap a single value.
    QVariant plainObject(Index node, const QString &className)
    {
        std::vector<quint64> keys;
        std::vector<quint64> values;
        if (containerMembers(node, className, &keys, &values)) {
            if (!valid)
                return {};
            if (dictionaryClasses().contains(className)) {
                // If two keys have the same text, the later value replaces the earlier one. The
                // map sorts its keys, so the stored order is not kept.
                QVariantMap map;
                for (size_t i = 0; i < values.size() && valid; ++i) {
                    const QString key = mapKey(keys[i]);
                    map.insert(key, resolveVariant(values[i]));
                }
                return map;
            }
            QVariantList list;
            list.reserve(qsizetype(values.size()));
            // Null members stay in the list as invalid variants, unlike in decodeObjectList().
            for (size_t i = 0; i < values.size() && valid; ++i)
                list.append(resolveVariant(values[i]));
            return list;
        }
        if (className == QLatin1String("NSNull"))
            return {};
        if (className == QLatin1String("NSDate")) {
            const Index time = entry(node, QLatin1StringView("NS.time"));
            double seconds = 0;
            if (kindOf(time) == Kind::Real)
                seconds = reader->real(time);
            else if (kindOf(time) == Kind::Integer)
                seconds = double(qint64(reader->integer(time)));
            else {
                fail(KeyedArchiveError::WrongValue,
                     QStringLiteral("An archived date has no time."));
                return {};
            }
            // The inverse of the writer's conversion: 1.5 seconds give 978307201500 ms. Rounding
            // removes the tiny error that the double arithmetic can leave.
            const double ms = std::round((seconds + kArchiveReferenceDateOffset) * 1000.0);
            // The limit keeps the value inside qint64, so the cast below is defined; infinity and
            // NaN are refused here as well.
            if (!std::isfinite(ms) || std::fabs(ms) > 8.64e18) {
                fail(KeyedArchiveError::WrongValue,
                     QStringLiteral("An archived date is out of range."));
                return {};
            }
            return QDateTime::fromMSecsSinceEpoch(qint64(ms), QTimeZone::utc());
        }
        // Stays null for NSNumber, which has no branch here and therefore ends in the failure
        // below.
        const char *inner = nullptr;
        if (className == QLatin1String("NSString") || className == QLatin1String("NSMutableString"))
            inner = "NS.string";
        else if (className == QLatin1String("NSData")
                 || className == QLatin1String("NSMutableData"))
            inner = "NS.data";
        Index value = inner ? entry(node, QLatin1StringView(inner)) : kNoNode;
        // The wrapped value may be inline or a reference, and one step is followed.
        if (isUid(value)) {
            quint64 uid = 0;
            if (!uidOf(value, &uid))
                return {};
            value = objects[uid];
        }
        const Kind kind = kindOf(value);
        // Nested collections are refused, so this last step cannot recurse.
        if (inner && value != kNoNode && kind != Kind::Dictionary && kind != Kind::Array)
            return plainScalar(value);
        fail(KeyedArchiveError::WrongValue,
             QStringLiteral("An archived %1 has no value.").arg(className));
        return {};
    }

    // A number under `key`, inline or referenced; nullopt when missing.
    std::optional<Number> scalar(const QString &key)
    {
        const Index node = resolvedNode(key);
        // Text is not parsed as a number: a string under the key counts as missing.
        switch (kindOf(node)) {
        case Kind::Boolean:
            return Number{Number::Type::Boolean, reader->boolean(node) ? 1 : 0, 0};
        case Kind::Integer:
            return Number{Number::Type::Integer, qint64(reader->integer(node)), 0};
        case Kind::Real:
            return Number{Number::Type::Real, 0, reader->real(node)};
        default:
            return std::nullopt;
        }
    }

    // A real is cut towards zero, so 2.9 gives 2 and -2.9 gives -2; a boolean gives 0 or 1.
    qint64 integer(const QString &key)
    {
        const auto value = scalar(key);
        if (!value)
            return 0;
        if (value->type == Number::Type::Real) {
            const double real = value->real;
            // The bound is 2 to the power of 63, the first value too large for qint64. NaN,
            // infinity and anything from there on give 0 without failing the decode.
            if (!std::isfinite(real) || std::fabs(real) >= 9.2233720368547758e18)
                return 0;
            return qint64(real);
        }
        return value->integer;
    }
};

// Opens and checks the archive but builds no object yet. Problems are recorded for isValid(), and
// each early return leaves the frame stack empty, so that later lookups find nothing.
KeyedUnarchiver::KeyedUnarchiver(const QByteArray &data, ArchiveClassList allowedClasses,
                                 int maxDepth, qsizetype maxBytes)
    : d(std::make_unique<Private>())
{
    d->q = this;
    d->allowed = std::move(allowedClasses);
    d->maxDepth = maxDepth;
    // The size is tested first, before any parsing work is spent on the data.
    if (data.size() > maxBytes) {
        d->fail(KeyedArchiveError::TooLarge,
                QStringLiteral("The archive has %1 bytes, more than the %2 allowed.")
                    .arg(data.size())
                    .arg(maxBytes));
        return;
    }
    QString problem;
    // Binary lists begin with this signature and are read in place; anything else is tried as
    // another form of property list and converted.
    if (data.startsWith("bplist00")) {
        d->reader = Reader::open(data, kMaxPlistDepth, &problem);
    } else if (PlistSupport::NodePtr root = PlistSupport::parse(data, kMaxPlistDepth, &problem)) {
        // XML archives are rare: read through libplist, then as the binary list of the same tree.
        d->reader = Reader::open(PlistSupport::toBinary(root.get()), kMaxPlistDepth, &problem);
    }
    if (!d->reader) {
        d->fail(KeyedArchiveError::NotAPropertyList,
                QStringLiteral("The archive is not a property list: %1.").arg(problem));
        return;
    }
    const Index root = d->reader->top();
    // An ordinary property list lacks the archiver name or the version number and is turned away
    // here, before its tables are read.
    if (d->kindOf(root) != Kind::Dictionary
        || d->stringValue(d->entry(root, QLatin1StringView("$archiver")))
               != QLatin1String(kArchiverName)
        || d->kindOf(d->entry(root, QLatin1StringView("$version"))) != Kind::Integer) {
        d->fail(KeyedArchiveError::NotAKeyedArchive,
                QStringLiteral("The property list is not a keyed archive."));
        return;
    }
    const Index objects = d->entry(root, QLatin1StringView("$objects"));
    const Index top = d->entry(root, QLatin1StringView("$top"));
    if (d->kindOf(objects) != Kind::Array || d->kindOf(top) != Kind::Dictionary) {
        d->fail(KeyedArchiveError::NotAKeyedArchive,
                QStringLiteral("The keyed archive has no object table or no top."));
        return;
    }
    const quint64 count = d->reader->count(objects);
    d->objects.reserve(size_t(count));
    // The nodes are copied into a vector so that following a UID is a plain index operation.
    for (quint64 i = 0; i < count; ++i)
        d->objects.push_back(d->reader->member(objects, i));
    // These tables are sized once, so the check against objects.size() in uidOf() covers them too.
    d->decodedObjects.resize(size_t(count));
    d->decodedFlags.assign(size_t(count), 0);
    d->activeFlags.assign(size_t(count), 0);
    // With "$top" as the bottom frame, the decode calls work outside any object just as they do
    // inside a factory.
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

// Inside a factory this is the archived name of the object being built, which lets one factory
// serve several classes; outside it is empty.
QString KeyedUnarchiver::currentClassName() const
{
    return d->frames.empty() ? QString() : d->frames.back().className;
}

// Tests only that the key is there: a reference to "$null" counts as a value. After a failure the
// answer is false.
bool KeyedUnarchiver::containsValue(const QString &key) const
{
    return d->valueNode(key) != kNoNode;
}

bool KeyedUnarchiver::decodeBool(const QString &key) const
{
    const auto value = d->scalar(key);
    // Any number other than zero is true, including a real such as 0.5; a missing key is false.
    return value && value->asDouble() != 0;
}

qint32 KeyedUnarchiver::decodeInt32(const QString &key) const
{
    const qint64 value = d->integer(key);
    if (value < std::numeric_limits<qint32>::min() || value > std::numeric_limits<qint32>::max()) {
        // A number too large for the type fails the whole decode rather than being cut, unlike a
        // missing key, which simply gives 0.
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

// Goes through double, so it accepts the same integers, booleans and reals.
float KeyedUnarchiver::decodeFloat(const QString &key) const
{
    return float(decodeDouble(key));
}

double KeyedUnarchiver::decodeDouble(const QString &key) const
{
    const auto value = d->scalar(key);
    return value ? value->asDouble() : 0;
}

// Accepts a direct string or an NSString object that wraps one. A value of another kind gives a
// null string without failing the decode.
QString KeyedUnarchiver::decodeString(const QString &key) const
{
    const Index node = d->resolvedNode(key);
    const Kind kind = d->kindOf(node);
    if (kind == Kind::String)
        return d->reader->string(node);
    if (kind != Kind::Dictionary)
        return {};
    quint64 uid = 0;
    // The UID is fetched again because resolvedNode() returns only the node it leads to. A
    // dictionary written inline has no UID and gives an empty result.
    if (!d->uidOf(d->valueNode(key), &uid))
        return {};
    const QString className = d->classNameOf(node);
    // The class is checked before resolving, since resolveVariant() would fail the decode for a
    // class that is not allowed.
    if (className != QLatin1String("NSString") && className != QLatin1String("NSMutableString"))
        return {};
    return d->resolveVariant(uid).toString();
}

// Works as decodeString() does, for data and the NSData wrappers.
QByteArray KeyedUnarchiver::decodeData(const QString &key) const
{
    const Index node = d->resolvedNode(key);
    const Kind kind = d->kindOf(node);
    if (kind == Kind::Data)
        return d->reader->data(node);
    if (kind != Kind::Dictionary)
        return {};
    quint64 uid = 0;
    if (!d->uidOf(d->valueNode(key), &uid))
        return {};
    const QString className = d->classNameOf(node);
    if (className != QLatin1String("NSData") && className != QLatin1String("NSMutableData"))
        return {};
    return d->resolveVariant(uid).toByteArray();
}

// A missing key gives an empty text and hence a rectangle of four zeros; containsValue() tells the
// two apart.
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

// Null for a missing key, an inline value or a null reference, none of which is a failure;
// isValid() tells whether one happened.
ArchivablePtr KeyedUnarchiver::decodeObject(const QString &key)
{
    quint64 uid = 0;
    if (!d->uidOf(d->valueNode(key), &uid))
        return nullptr;
    return d->resolveObject(uid);
}

// Reads an archived array or set of objects. Null members and plain values are left out, so
// positions in the result need not match those in the archive.
QList<ArchivablePtr> KeyedUnarchiver::decodeObjectList(const QString &key)
{
    QList<ArchivablePtr> list;
    quint64 uid = 0;
    if (!d->uidOf(d->valueNode(key), &uid) || uid == 0)
        return list;
    const Index node = d->objects[uid];
    const QString className = d->classNameOf(node);
    if (!d->valid || !arrayClasses().contains(className))
        return list;
    std::vector<quint64> keys;
    std::vector<quint64> members;
    // The list itself is marked as active, so an object in it that decodes the same list again is
    // reported as a cycle instead of recursing without end.
    if (!d->enter(uid))
        return list;
    d->containerMembers(node, className, &keys, &members);
    list.reserve(qsizetype(members.size()));
    for (size_t i = 0; i < members.size() && d->valid; ++i) {
        if (ArchivablePtr object = d->resolveObject(members[i]))
            list.append(std::move(object));
    }
    d->leave(uid);
    // A failure in any member empties the result, so a caller never sees half a list.
    return d->valid ? list : QList<ArchivablePtr>();
}

// The dictionary form of decodeObjectList(), with the same handling of cycles and failures. Names
// whose object is null are left out, and a repeated name keeps its last object.
QHash<QString, ArchivablePtr> KeyedUnarchiver::decodeObjectMap(const QString &key)
{
    QHash<QString, ArchivablePtr> map;
    quint64 uid = 0;
    if (!d->uidOf(d->valueNode(key), &uid) || uid == 0)
        return map;
    const Index node = d->objects[uid];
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

// Reads inline scalars as well as references. A missing key gives an invalid variant, as a null
// reference does, without failing.
QVariant KeyedUnarchiver::decodeVariant(const QString &key)
{
    const Index node = d->valueNode(key);
    if (node == kNoNode)
        return {};
    if (!d->isUid(node))
        return d->plainScalar(node);
    quint64 uid = 0;
    if (!d->uidOf(node, &uid))
        return {};
    return d->resolveVariant(uid);
}

// Lets a factory reject content that is well formed but makes no sense to it; the whole decode
// then fails.
void KeyedUnarchiver::failWithError(const QString &message)
{
    d->fail(KeyedArchiveError::WrongValue, message);
}

// Keeps the domain and code of the given error, which the overload above replaces with the
// archive's own. An earlier failure still takes precedence.
void KeyedUnarchiver::failWithError(const FVError &error)
{
    if (!d->valid)
        return;
    d->valid = false;
    d->error = error;
}

ArchivablePtr KeyedUnarchiver::unarchivedObject(const QByteArray &data,
                                                const ArchiveClassList &allowedClasses,
                                                FVError *error)
{
    KeyedUnarchiver decoder(data, allowedClasses);
    ArchivablePtr root = decoder.decodeObject(QStringLiteral("root"));
    if (!decoder.isValid())
        return failWith<ArchivablePtr>(error, decoder.error());
    // A missing or null root, or one of a plain class, is no failure to the decoder, so it is
    // turned into an error here. A null result therefore comes with an error either way.
    if (!root)
        setError(error, QString::fromLatin1(kKeyedArchiveErrorDomain),
                 qint64(KeyedArchiveError::NoRootObject),
                 QStringLiteral("The archive holds no root object of an allowed class."));
    return root;
}

QVariant KeyedUnarchiver::unarchivedVariant(const QByteArray &data, FVError *error)
{
    // With an empty allow-list only plain classes can be read; an object of any other class fails
    // the decode.
    KeyedUnarchiver decoder(data, {});
    QVariant root = decoder.decodeVariant(QStringLiteral("root"));
    if (!decoder.isValid())
        return failWith<QVariant>(error, decoder.error());
    return root;
}

std::optional<QList<ArchivablePtr>> KeyedUnarchiver::unarchivedObjectList(
    const QByteArray &data, const ArchiveClassList &allowedClasses, FVError *error)
{
    KeyedUnarchiver decoder(data, allowedClasses);
    // Only a missing "root" key is an error. A root that is null or no array passes this test and
    // gives an empty list.
    if (decoder.isValid() && !decoder.containsValue(QStringLiteral("root"))) {
        return failWith<std::optional<QList<ArchivablePtr>>>(
            error, kKeyedArchiveErrorDomain, qint64(KeyedArchiveError::NoRootObject),
            QStringLiteral("The archive holds no root list."));
    }
    QList<ArchivablePtr> list = decoder.decodeObjectList(QStringLiteral("root"));
    if (!decoder.isValid())
        return failWith<std::optional<QList<ArchivablePtr>>>(error, decoder.error());
    return list;
}

// ---------------------------------------------------------------------------------------------

namespace GeometryText {

// The rectangle (0, 10.5) with size 100 by 20 becomes "{{0, 10.5}, {100, 20}}".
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

// The braces are not checked, only the order of the numbers counts: "{5, 6}" gives x 5 and y 6
// with a width and height of 0.
QRectF rectFromString(const QString &text)
{
    double v[4];
    numbersInText(QStringView(text), v, 4);
    return QRectF(v[0], v[1], v[2], v[3]);
}

// Gives the same result as rectFromString() for text that is already UTF-8, without building a
// QString.
QRectF rectFromUtf8(std::string_view text)
{
    double v[4];
    numbersInText(text, v, 4);
    return QRectF(v[0], v[1], v[2], v[3]);
}

// Takes the first two numbers and ignores the rest, so the text of a rectangle gives its origin.
QPointF pointFromString(const QString &text)
{
    double v[2];
    numbersInText(QStringView(text), v, 2);
    return QPointF(v[0], v[1]);
}

QSizeF sizeFromString(const QString &text)
{
    double v[2];
    numbersInText(QStringView(text), v, 2);
    return QSizeF(v[0], v[1]);
}

} // namespace GeometryText
