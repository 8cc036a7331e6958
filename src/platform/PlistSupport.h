#pragma once
#include <QByteArray>
#include <QString>
#include <QVariant>

#include <memory>
#include <optional>

/// Guarded access to property lists through libplist. libplist trusts the structure of what it
/// parses (a deeply nested binary list overflows its stack), so every input is checked here first:
/// bounds of the binary trailer, offset table and objects, references, cycles and nesting depth.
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
/// Inside lists and maps such values are left out.
NodePtr fromVariant(const QVariant &value);

QByteArray toXml(const void *node);
QByteArray toBinary(const void *node);

/// Parse and convert in one step.
std::optional<QVariant> variantFromData(const QByteArray &data, int maxDepth, QString *problem);

} // namespace PlistSupport
