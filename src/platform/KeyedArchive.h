#pragma once
#include "FVError.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QMetaType>
#include <QVariant>

#include <functional>
#include <optional>
#include <memory>
#include <string_view>

class KeyedArchiver;
class KeyedUnarchiver;

/// A class that writes itself into a keyed archive and is rebuilt from one by key.
class Archivable
{
public:
    virtual ~Archivable() = default;
    /// "$classname" of the class entry.
    virtual QString archiveClassName() const = 0;
    /// "$classes" of the class entry, most derived first; "NSObject" last.
    virtual QStringList archiveClassHierarchy() const
    {
        return {archiveClassName(), QStringLiteral("NSObject")};
    }
    virtual void encodeWithCoder(KeyedArchiver &coder) const = 0;
};

using ArchivablePtr = std::shared_ptr<Archivable>;
// Lets decoded objects travel inside QVariant values (mixed lists, encodeVariant/decodeVariant).
Q_DECLARE_METATYPE(ArchivablePtr)

/// Classes a decoder may build: class name -> factory that reads the object from the decoder.
/// The factory returns null when the object cannot be built from what it finds.
using ArchiveFactory = std::function<ArchivablePtr(KeyedUnarchiver &decoder)>;
using ArchiveClassList = QHash<QString, ArchiveFactory>;

/// Writes the platform's keyed-archive format: a binary property list with "$archiver"
/// "NSKeyedArchiver", "$version" 100000, "$top" and "$objects" ("$null" first), class entries
/// with "$classname"/"$classes" and UID references. An object encoded twice (same address) is
/// written once and referenced twice.
///
/// Plain values (`encodeVariant`) map as: QString -> string, bool -> boolean, integers ->
/// integer, double -> real, QByteArray -> data, QDateTime -> NSDate, QVariantList -> NSArray,
/// QVariantMap -> NSDictionary, invalid QVariant -> "$null".
class KeyedArchiver
{
public:
    KeyedArchiver();
    ~KeyedArchiver();
    KeyedArchiver(const KeyedArchiver &) = delete;
    KeyedArchiver &operator=(const KeyedArchiver &) = delete;

    void encodeBool(const QString &key, bool value);
    void encodeInt32(const QString &key, qint32 value);
    void encodeInt64(const QString &key, qint64 value);
    /// Stored as a single-precision real.
    void encodeFloat(const QString &key, float value);
    void encodeDouble(const QString &key, double value);
    void encodeString(const QString &key, const QString &value);
    void encodeData(const QString &key, const QByteArray &value);
    /// Rect, point and size are stored as their text forms "{{x, y}, {w, h}}", "{x, y}", "{w, h}".
    void encodeRect(const QString &key, const QRectF &value);
    void encodePoint(const QString &key, const QPointF &value);
    void encodeSize(const QString &key, const QSizeF &value);
    /// A null object writes the "$null" reference.
    void encodeObject(const QString &key, const Archivable *object);
    /// An NSArray of objects.
    void encodeObjectList(const QString &key, const QList<const Archivable *> &objects);
    /// An NSDictionary from text keys to objects.
    void encodeObjectMap(const QString &key, const QHash<QString, const Archivable *> &objects);
    void encodeVariant(const QString &key, const QVariant &value);

    /// The archive with `root` under the "$top" key "root".
    static QByteArray archivedData(const Archivable &root);
    /// The archive of a plain value under "root".
    static QByteArray archivedDataWithVariant(const QVariant &root);
    /// The archive of an NSArray of objects under "root".
    static QByteArray archivedDataWithObjectList(const QList<const Archivable *> &objects);

    /// The finished archive of what was encoded into this archiver at the top level (keys
    /// encoded before any object go into "$top"). Nothing may be encoded afterwards.
    QByteArray encodedData();

    struct Private;

private:
    std::unique_ptr<Private> d;
};

/// Reads an archive written by KeyedArchiver or by the platform. Only classes in the allow-list
/// are built (the plain property-list classes NSString, NSNumber, NSData, NSDate, NSArray,
/// NSDictionary and their mutable forms are always allowed). An unknown class, a broken
/// reference, a reference cycle, nesting deeper than `maxDepth` or input larger than `maxBytes`
/// fail the decode with an error instead of crashing.
class KeyedUnarchiver
{
public:
    static constexpr int kDefaultMaxDepth = 64;
    static constexpr qsizetype kDefaultMaxBytes = 256 * 1024 * 1024;

    KeyedUnarchiver(const QByteArray &data, ArchiveClassList allowedClasses,
                    int maxDepth = kDefaultMaxDepth, qsizetype maxBytes = kDefaultMaxBytes);
    ~KeyedUnarchiver();
    KeyedUnarchiver(const KeyedUnarchiver &) = delete;
    KeyedUnarchiver &operator=(const KeyedUnarchiver &) = delete;

    /// False once anything failed; `error()` says what.
    bool isValid() const;
    FVError error() const;

    /// The class name of the object being decoded now (inside a factory).
    QString currentClassName() const;
    bool containsValue(const QString &key) const;

    // Missing keys give 0, false, empty or null, as the platform does.
    bool decodeBool(const QString &key) const;
    qint32 decodeInt32(const QString &key) const;
    qint64 decodeInt64(const QString &key) const;
    float decodeFloat(const QString &key) const;
    double decodeDouble(const QString &key) const;
    QString decodeString(const QString &key) const;
    QByteArray decodeData(const QString &key) const;
    QRectF decodeRect(const QString &key) const;
    QPointF decodePoint(const QString &key) const;
    QSizeF decodeSize(const QString &key) const;
    /// The object under `key`; a shared object decodes to the same pointer every time.
    ArchivablePtr decodeObject(const QString &key);
    QList<ArchivablePtr> decodeObjectList(const QString &key);
    QHash<QString, ArchivablePtr> decodeObjectMap(const QString &key);
    QVariant decodeVariant(const QString &key);

    template <class T>
    std::shared_ptr<T> decodeObjectOfClass(const QString &key)
    {
        return std::dynamic_pointer_cast<T>(decodeObject(key));
    }

    /// Marks the decode failed (a factory that finds a value of the wrong kind).
    void failWithError(const QString &message);
    /// The same with the caller's own error, for a caller whose failures say more to its user
    /// than that a value was wrong.
    void failWithError(const FVError &error);

    /// The object under "root" of `data`, or null with *error filled.
    static ArchivablePtr unarchivedObject(const QByteArray &data,
                                          const ArchiveClassList &allowedClasses,
                                          FVError *error = nullptr);
    static QVariant unarchivedVariant(const QByteArray &data, FVError *error = nullptr);
    /// The objects of the NSArray under "root"; std::nullopt with *error filled on failure.
    static std::optional<QList<ArchivablePtr>> unarchivedObjectList(
        const QByteArray &data, const ArchiveClassList &allowedClasses, FVError *error = nullptr);

    struct Private;

private:
    std::unique_ptr<Private> d;
};

/// Error domain of the keyed archive.
inline constexpr const char *kKeyedArchiveErrorDomain = "KeyedArchiveErrorDomain";

/// Codes of kKeyedArchiveErrorDomain.
enum class KeyedArchiveError : qint64 {
    NotAPropertyList = 1,
    NotAKeyedArchive = 2,
    BadReference = 3,
    ReferenceCycle = 4,
    UnknownClass = 5,
    TooDeep = 6,
    TooLarge = 7,
    WrongValue = 8,
    NoRootObject = 9,
};

namespace GeometryText {
/// "{{x, y}, {w, h}}" with the shortest decimals ("{{0, 0}, {10.5, 3}}"), as the platform writes.
QString fromRect(const QRectF &rect);
QString fromPoint(const QPointF &point);
QString fromSize(const QSizeF &size);
/// Reads the text forms; anything unreadable gives zeros, as the platform does.
QRectF rectFromString(const QString &text);
/// `rectFromString` of UTF-8 text, without making a QString of it.
QRectF rectFromUtf8(std::string_view text);
QPointF pointFromString(const QString &text);
QSizeF sizeFromString(const QString &text);
} // namespace GeometryText
