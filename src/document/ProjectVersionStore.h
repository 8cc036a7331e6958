#pragma once
#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

struct FVError;

/// Keeps other versions of files: per file (by its absolute path) a folder of stored copies,
/// each with the time it was stored. The project document keeps one there, the state last
/// uploaded to cloud proofing. Main thread.
class ProjectVersionStore
{
public:
    struct Version
    {
        /// The stored copy.
        QString path;
        QDateTime modificationDate;
    };

    /// The versions of all files live below `folder`.
    explicit ProjectVersionStore(const QString &folder);
    QString folder() const { return m_folder; }

    /// The other versions of the file, oldest first.
    QList<Version> otherVersionsOfFile(const QString &filePath) const;
    /// Moves the file at `contentsPath` into the store as the newest version of the file.
    std::optional<Version> addVersionOfFile(const QString &filePath, const QString &contentsPath,
                                            FVError *error = nullptr);
    /// Removes every other version of the file but `keptPath` (none: all of them).
    bool removeOtherVersionsOfFile(const QString &filePath, const QString &keptPath = QString(),
                                   FVError *error = nullptr);
    /// Replaces the file's contents by the version's, atomically.
    bool replaceFileWithVersion(const QString &filePath, const Version &version,
                                FVError *error = nullptr);

private:
    QString folderOfFile(const QString &filePath) const;

    QString m_folder;
};
