#pragma once
#include <QByteArray>
#include <QString>
#include <QVariant>

#include <memory>
#include <optional>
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

/// The members of an array node in order (libplist's indexed access is linear per call).
std::vector<void *> arrayItems(const void *array);

/// Parse and convert in one step.
std::optional<QVariant> variantFromData(const QByteArray &data, int maxDepth, QString *problem);

} // namespace PlistSupport
