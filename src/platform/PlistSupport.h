#pragma once
#include <QByteArray>
#include <QString>
#include <QVariant>

#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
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

private:
    BinaryPlistReader() = default;
    struct Header
    {
        uchar marker = 0;
        quint64 count = 0;
        const uchar *payload = nullptr;
    };
    Header header(Index index) const;
    Index reference(const uchar *at) const;
    bool keyEquals(Index key, QStringView text, bool asciiText) const;
    bool keyEquals(Index key, QLatin1StringView text) const;
    Index learnedValue(Index dictionary, std::string_view asciiKey) const;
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
    struct TextHash
    {
        using is_transparent = void;
        size_t operator()(std::string_view text) const
        {
            return std::hash<std::string_view>{}(text);
        }
    };
    mutable std::unordered_map<std::string, Index, TextHash, std::equal_to<>> m_keyObjects;
    enum : uchar { kUnseen, kLearned, kUnusable };
    mutable std::vector<uchar> m_objectStates; // of dictionaries and their key objects
    mutable bool m_searchByText = false;
};

/// The members of an array node in order (libplist's indexed access is linear per call).
std::vector<void *> arrayItems(const void *array);

/// Parse and convert in one step.
std::optional<QVariant> variantFromData(const QByteArray &data, int maxDepth, QString *problem);

} // namespace PlistSupport
