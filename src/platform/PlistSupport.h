#pragma once
#include <QByteArray>
#include <QString>
#include <QVariant>
#include <QtEndian>

#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

/// Guarded access to property lists through libplist. libplist trusts the structure of what it
/// parses (a deeply nested binary list overflows its stack, a key holding U+0000 aborts it), so
/// every input is checked here first: bounds of the binary trailer, offset table and objects,
/// references, cycles, nesting depth, and dictionary keys (texts without U+0000; XML input may
/// not hold U+0000 at all).
namespace PlistSupport {

struct NodeDeleter
{
    void operator()(void *node) const;
};
/// A libplist node (plist_t) with its owner.
using NodePtr = std::unique_ptr<void, NodeDeleter>;

inline constexpr int kDefaultMaxDepth = 256;

/// True when `data` starts like a binary or an XML property list.
bool looksLikePropertyList(const QByteArray &data);
/// Structure check of a binary ("bplist00") or XML list without building it.
bool checkStructure(const QByteArray &data, int maxDepth, QString *problem);
/// Checked parse; null with *problem set when the input is not a sound property list.
NodePtr parse(const QByteArray &data, int maxDepth, QString *problem);

/// dictionary -> QVariantMap, array -> QVariantList, string -> QString, integer -> qint64,
/// real -> double, boolean -> bool, data -> QByteArray, date -> QDateTime (UTC).
/// UIDs (keyed archives only) have no plain form and give an invalid QVariant.
QVariant toVariant(const void *node);
/// A new node for `value`, or null for kinds a property list cannot hold (invalid included).
/// Inside lists and maps such values are left out, and so are map entries whose key holds
/// U+0000 (libplist keeps keys as C strings).
NodePtr fromVariant(const QVariant &value);

QByteArray toXml(const void *node);
/// Our own "bplist00" writer: libplist's takes quadratic time on archives of many objects.
/// Equal texts, numbers and references are written once. `node` comes from parse() or
/// fromVariant(), whose keys never hold U+0000 (libplist aborts on reading such a key).
QByteArray toBinary(const void *node);

/// Builds a binary property list ("bplist00") directly, without libplist nodes (which cost a
/// few allocations each). Every value is an object with a reference; containers refer to
/// objects made before them. Equal texts, numbers, data and UIDs share one object.
class BinaryPlistBuilder
{
public:
    using Ref = quint64;

    BinaryPlistBuilder();
    ~BinaryPlistBuilder();
    BinaryPlistBuilder(const BinaryPlistBuilder &) = delete;
    BinaryPlistBuilder &operator=(const BinaryPlistBuilder &) = delete;

    Ref boolean(bool value);
    /// Written as a signed 64-bit integer when negative, in 1 to 8 bytes otherwise.
    Ref integer(qint64 value);
    /// Written in 4 bytes when the value is exactly a float, else in 8.
    Ref real(double value);
    Ref string(const QString &text);
    Ref data(const QByteArray &bytes);
    /// Seconds since 2001-01-01.
    Ref date(double seconds);
    Ref uid(quint64 value);
    Ref array(const std::vector<Ref> &members);
    /// Keys must be string objects.
    Ref dictionary(const std::vector<std::pair<Ref, Ref>> &entries);

    /// The finished list with `top` as its root object.
    QByteArray finish(Ref top) const;

private:
    struct Private;
    std::unique_ptr<Private> d;
};

/// Reads a binary property list ("bplist00") in place: objects are addressed by their index in
/// the offset table and read from the bytes on demand, with no node per object. Only `open()`
/// makes one, after checkStructure() has bounded every object reachable from the top, so every
/// index handed out by the reader's own accessors may be read without further checks.
/// Dictionary lookups learn the key objects of the dictionaries they search, so a reader is used
/// by one thread at a time.
class BinaryPlistReader
{
public:
    using Index = quint64;
    static constexpr Index kNone = std::numeric_limits<Index>::max();

    enum class Kind : uchar {
        Other, // null, fill, sets and kinds a property list does not know
        Boolean,
        Integer,
        Real,
        Date,
        Data,
        String,
        Uid,
        Array,
        Dictionary,
    };

    /// Checks `data` (kept alive by the reader) and opens it; std::nullopt with *problem set.
    static std::optional<BinaryPlistReader> open(const QByteArray &data, int maxDepth,
                                                 QString *problem);

    Index top() const { return m_top; }
    Kind kind(Index index) const;
    /// Members of an array, entries of a dictionary, units of a text or bytes of data.
    quint64 count(Index index) const;

    bool boolean(Index index) const;
    /// Integers as stored (1, 2 and 4 bytes unsigned, 8 bytes as the two's complement bits, of
    /// 16 bytes the low 8).
    quint64 integer(Index index) const;
    double real(Index index) const;
    /// A date's seconds since 2001-01-01.
    double date(Index index) const;
    QString string(Index index) const;
    QByteArray data(Index index) const;
    quint64 uid(Index index) const;
    /// Member `slot` of an array.
    Index member(Index array, quint64 slot) const;
    /// The value under `key` of a dictionary; kNone when missing (the first of equal keys).
    Index value(Index dictionary, QStringView key) const;
    Index value(Index dictionary, QLatin1StringView key) const;
    /// Entry `slot` of a dictionary.
    Index keyAt(Index dictionary, quint64 slot) const;
    Index valueAt(Index dictionary, quint64 slot) const;

    /// An unsigned big-endian integer of 1 to 8 bytes.
    static quint64 bigEndian(const uchar *bytes, int size)
    {
        switch (size) {
        case 1:
            return bytes[0];
        case 2:
            return qFromBigEndian<quint16>(bytes);
        case 4:
            return qFromBigEndian<quint32>(bytes);
        case 8:
            return qFromBigEndian<quint64>(bytes);
        default: {
            quint64 value = 0;
            for (int i = 0; i < size; ++i)
                value = (value << 8) | bytes[i];
            return value;
        }
        }
    }

private:
    BinaryPlistReader() = default;
    struct Header
    {
        uchar marker = 0;
        quint64 count = 0;
        const uchar *payload = nullptr;
    };
    Header header(Index index) const
    {
        const uchar *at = m_data + m_offsets[size_t(index)];
        Header result;
        result.marker = *at++;
        result.count = result.marker & 0x0f;
        const uchar kind = result.marker >> 4;
        if (result.count == 0x0f && kind >= 0x4 && kind != 0x8) {
            const int size = 1 << (*at & 0x0f);
            result.count = bigEndian(at + 1, size);
            at += 1 + size;
        }
        result.payload = at;
        return result;
    }
    Index reference(const uchar *at) const { return bigEndian(at, m_refSize); }
    bool keyEquals(Index key, QStringView text, bool asciiText) const;
    bool keyEquals(Index key, QLatin1StringView text) const;
    Index learnedValue(Index dictionary, std::string_view asciiKey, quint64 hash) const;
    bool learnKeysOf(Index dictionary, const Header &object) const;

    QByteArray m_bytes;
    const uchar *m_data = nullptr;
    std::vector<quint64> m_offsets;
    int m_refSize = 0;
    Index m_count = 0;
    Index m_top = 0;

    // Archivers write each text once, so a key's text names one object: a lookup then finds the
    // object of the asked text and compares references instead of texts. Learned per dictionary
    // on its first lookup; a list holding one text in two key objects, or keys that are not plain
    // texts, is searched by text as before.
    struct KeyObject
    {
        quint64 hash = 0;
        Index object = kNone; // kNone: a free place of the table
        quint32 textOffset = 0;
        quint32 length = 0;
        // Where the key stood in the dictionary it was last found in: objects of one class
        // list their keys in one order, so the next dictionary mostly has it there too.
        mutable quint64 slot = 0;
    };
    const KeyObject *keyObject(std::string_view text, quint64 hash) const;
    bool addKeyObject(std::string_view text, quint64 hash, Index object) const;
    mutable std::vector<KeyObject> m_keyObjects; // open addressing, a power of two in size
    mutable qsizetype m_keyObjectCount = 0;
    mutable std::string m_keyTexts;
    enum : uchar { kUnseen, kLearned, kUnusable };
    mutable std::vector<uchar> m_objectStates;      // of dictionaries and their key objects
    mutable std::vector<Index> m_keyLastDictionary; // of key objects: the last learning it
    mutable bool m_searchByText = false;
    // The dictionary asked last: decoders ask one object for many keys in a row.
    mutable Index m_lastDictionary = kNone;
    mutable Header m_lastHeader;
};

inline BinaryPlistReader::Kind BinaryPlistReader::kind(Index index) const
{
    if (index >= m_count)
        return Kind::Other;
    const uchar marker = m_data[m_offsets[size_t(index)]];
    switch (marker >> 4) {
    case 0x0:
        return marker == 0x08 || marker == 0x09 ? Kind::Boolean : Kind::Other;
    case 0x1:
        return Kind::Integer;
    case 0x2:
        return Kind::Real;
    case 0x3:
        return Kind::Date;
    case 0x4:
        return Kind::Data;
    case 0x5:
    case 0x6:
        return Kind::String;
    case 0x8:
        return Kind::Uid;
    case 0xa:
    case 0xc: // a set reads as an array, as libplist reads it
        return Kind::Array;
    case 0xd:
        return Kind::Dictionary;
    default:
        return Kind::Other;
    }
}

/// The members of an array node in order (libplist's indexed access is linear per call).
std::vector<void *> arrayItems(const void *array);

/// Parse and convert in one step.
std::optional<QVariant> variantFromData(const QByteArray &data, int maxDepth, QString *problem);

} // namespace PlistSupport
