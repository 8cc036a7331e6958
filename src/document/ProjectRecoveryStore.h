#pragma once
#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

/// The autosaved work of projects, kept in a folder of the application's data until the project
/// is saved, closed or the user declines it at the next launch. One file per project file:
///
///     FOLVARA-RECOVERY 1\n
///     {"project":"<absolute path of the project file>","autosaved":"<UTC, ISO 8601 with ms>",
///      "length":<bytes of the contents>,"sha256":"<hex of the contents>",
///      "host":"<computer that wrote it>","pid":<its process>}\n
///     <the contents: the project file's bytes as a save writes them>
///
/// (the second line is one line of JSON). A file is written whole through a temporary file
/// renamed into place; one that fails these checks is damaged and is moved, never deleted,
/// into the folder "Damaged" beside the others.
class ProjectRecoveryStore
{
public:
    /// The store in `folder`; the default is the application's "Autosave Recovery".
    explicit ProjectRecoveryStore(const QString &folder = QString());

    QString folder() const { return m_folder; }
    QString damagedFolder() const;

    /// The recovery file of the project file at `projectPath`.
    QString recoveryFilePath(const QString &projectPath) const;

    /// A recovery file's bytes: the header above and the contents.
    static QByteArray recoveryFileBytes(const QString &projectPath, const QDateTime &autosaved,
                                        const QByteArray &contents);

    struct Entry
    {
        QString recoveryPath;
        QString projectPath;
        QDateTime autosaved;
        QByteArray contents;
        QString host;
        qint64 pid = 0;
    };
    /// The recovery file read and checked; std::nullopt (with the reason) when it is damaged.
    static std::optional<Entry> read(const QString &recoveryPath, QString *reason = nullptr);

    struct Damaged
    {
        QString recoveryPath; // where it was
        QString keptAt;       // where it is now; empty when it could not be moved
        QString reason;
    };
    struct Stock
    {
        QList<Entry> entries; // oldest autosave first
        QList<Damaged> damaged;
    };
    /// Every recovery file of the folder; damaged ones are moved aside as they are found.
    Stock takeStock() const;
    /// The program that wrote the entry still runs on this computer (another instance that
    /// keeps its work up to date): its work is not offered.
    static bool isWriterRunning(const Entry &entry);

    /// Moves a recovery file into the damaged folder under a name no other file has; the new
    /// path, or empty when it could not be moved.
    QString keepAside(const QString &recoveryPath) const;
    /// Removes the recovery file of that project, when there is one.
    bool remove(const QString &projectPath) const;

    static constexpr const char *kSuffix = ".fvrecovery";

private:
    QString m_folder;
};
