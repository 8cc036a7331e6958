#pragma once
#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariantMap>

#include <optional>

struct FVError;

/// The album versions of one project: named whole-album snapshots kept in the folder
/// "Versions" beside the project file, listed in an index "vesions.ver", an XML property list
/// whose root is an array of entries {"name", "data", "projectName"} in the order they were
/// added. Holds the list read last. Main thread.
///
/// Several projects may share a folder, so each project keeps its index in a subfolder of
/// "Versions" named after its identity. An index right in "Versions", as earlier builds wrote
/// it, is still read while the project has none of its own, keeping only the entries that
/// name this project's file; the first version added then starts the project's own index with
/// them, and the shared one is left as it is.
///
/// Each version adds a whole-album snapshot (megabytes for a large album), so a new entry is
/// written in place in front of the index's closing tags rather than with every earlier one
/// again; the file's bytes are those a write of the whole list would give.
class AlbumVersions final
{
public:
    static constexpr const char *kFolderName = "Versions";
    static constexpr const char *kIndexFileName = "vesions.ver";
    static constexpr const char *kNameKey = "name";
    static constexpr const char *kDataKey = "data";
    static constexpr const char *kProjectNameKey = "projectName";
    /// Error domain of reading and adding versions.
    static constexpr const char *kErrorDomain = "AlbumVersionsErrorDomain";
    enum ErrorCode : qint64 {
        ErrorNoProjectFile = 1,
        ErrorDamagedIndex = 2,
        ErrorDuplicateName = 3,
        ErrorWriteFailed = 4,
        ErrorNoSpreads = 5,
    };

    /// The versions folder of a project file; empty for a project never saved.
    static QString versionsFolderPath(const QString &projectFilePath);
    /// The index of the project with this identity; the shared index of the folder for a
    /// project without one. Empty for a project never saved.
    static QString indexFilePath(const QString &projectFilePath, const QString &projectIdentity);
    /// The subfolder of "Versions" that holds a project's own index: a valid UUID as it is
    /// written, anything else by its digest, so that no stored text can lead out of the folder.
    static QString projectFolderName(const QString &projectIdentity);
    /// Creates the folder with its parents when missing; a failure is only logged.
    static void checkAlbumVersionsFolder(const QString &projectFilePath);

    /// Reads the project's own index. Without one, reads every ".ver" file of the folder and
    /// its subfolders (but those of projects' own indexes) in path order; the last one read
    /// gives the list, narrowed to the entries of this project file. A file that does not read
    /// as a list of entries ends the walk with no list (reported through `error`), so that
    /// nothing is ever written over it.
    QList<QVariantMap> readAlbumVersions(const QString &projectFilePath,
                                         const QString &projectIdentity, FVError *error = nullptr);
    /// The list read so far, reading it first when there is none.
    QList<QVariantMap> albumVersions(const QString &projectFilePath,
                                     const QString &projectIdentity, FVError *error = nullptr);
    /// Whether a list is held (none before the first read and after a damaged file).
    bool hasList() const { return m_list.has_value(); }

    /// Appends an entry and writes the whole list atomically after the free-space check. The
    /// list in memory takes the entry only once it is stored; a list never read is read first.
    /// Refused when the versions do not read, for a name already listed and for a project
    /// never saved.
    bool addVersion(const QString &name, const QByteArray &snapshot, const QString &projectFilePath,
                    const QString &projectIdentity, FVError *error = nullptr);

    /// The snapshot of an entry; empty when it carries none.
    static QByteArray snapshotOf(const QVariantMap &entry);

    /// Beside the index while an entry is being appended: where the old end began and its
    /// bytes, so that an append cut short is taken back at the next read. Not a ".ver" file.
    static constexpr const char *kAppendJournalSuffix = ".append";

private:
    /// The index file as this list last read or wrote it; an entry is appended to it in place
    /// only while it is still that file.
    struct IndexStamp
    {
        QString path;
        qint64 size = -1;
        QDateTime modified;
        friend bool operator==(const IndexStamp &, const IndexStamp &) = default;
    };
    static std::optional<IndexStamp> stampOf(const QString &path);
    /// Writes the whole list (the first entry, or an index that is not the one read last).
    bool writeWholeIndex(const QList<QVariantMap> &list, const QString &path);
    /// Writes `entry` in front of the index's closing tags; false, with the file as it was,
    /// when the file does not end the way the writer ends it or the write fails.
    bool appendToIndex(const QVariantMap &entry, const QString &path);
    /// Takes back an append that was cut short (its journal is still there).
    static void mendInterruptedAppend(const QString &path);
    /// The walk over the shared layout: the last list file, narrowed to the entries of
    /// `projectFilePath` unless it is empty; answers the path of the file the list came from.
    QString readSharedIndexes(const QString &folder, const QString &projectFilePath,
                              FVError *error);

    std::optional<QList<QVariantMap>> m_list;
    std::optional<IndexStamp> m_stamp;
};
