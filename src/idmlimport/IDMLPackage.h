#pragma once
#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>

struct FVError;

/// Bounds that a package must keep to be read. A package is outside input, so every size is
/// checked against the bytes actually inflated, not against what the archive claims.
struct IDMLPackageLimits
{
    qint64 maxPackageBytes = 256LL * 1024 * 1024;
    qint64 maxEntries = 20000;
    qint64 maxEntryBytes = 64LL * 1024 * 1024;
    qint64 maxTotalBytes = 256LL * 1024 * 1024;
    /// Inflated bytes per compressed byte, checked once an entry has inflated past
    /// `ratioCheckFloor` bytes (small parts of repeated markup compress very well).
    qint64 maxCompressionRatio = 200;
    qint64 ratioCheckFloor = 1024 * 1024;
    friend bool operator==(const IDMLPackageLimits &, const IDMLPackageLimits &) = default;
};

/// The parts of one IDML package (a zip archive), read into memory. Nothing is unpacked to
/// disk. Entry names that are absolute, hold "..", a backslash, a NUL or a control character,
/// or repeat a name, are refused, as are links, encrypted and other non-regular entries.
class IDMLPackage
{
public:
    static constexpr const char *kErrorDomain = "com.example.Folvara.IDMLPackage";
    enum ErrorCode : qint64 {
        Unreadable = 1,   ///< no file, or not a zip archive
        RefusedEntry = 2, ///< a name, kind or flag that a package may not hold
        TooLarge = 3,     ///< a limit was passed
        Damaged = 4,      ///< an entry that does not inflate as it claims
    };

    static std::optional<IDMLPackage> readFile(const QString &path, FVError *error = nullptr,
                                               const IDMLPackageLimits &limits = {});
    static std::optional<IDMLPackage> readData(const QByteArray &zipData,
                                               FVError *error = nullptr,
                                               const IDMLPackageLimits &limits = {});

    /// A package of parts the caller made itself (their names are taken as they are).
    static IDMLPackage withParts(const QHash<QString, QByteArray> &parts);

    bool contains(const QString &name) const { return m_parts.contains(name); }
    /// The bytes of the part, or nullptr when the package has none of that name.
    const QByteArray *part(const QString &name) const;
    /// Names of the ".xml" parts directly inside `folder` (no sub-folders), in name order.
    QStringList xmlPartsInFolder(const QString &folder) const;
    QStringList partNames() const { return m_parts.keys(); }
    qint64 totalBytes() const { return m_totalBytes; }

    /// Whether a name may stand in a package (see the class comment); folders end with "/".
    static bool isAcceptableEntryName(const QString &name);

private:
    QHash<QString, QByteArray> m_parts;
    qint64 m_totalBytes = 0;
};
