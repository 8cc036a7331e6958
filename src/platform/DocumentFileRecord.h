#pragma once
#include <QString>

#include <optional>

/// What a document knows of its file on disk since it last read or wrote it: the file's
/// identity (device, inode, size, modification time), to tell a file another program wrote
/// from the one this document left, and the file's folder held open, so that a rename or a
/// move of that folder on its file system is followed. Main thread.
class DocumentFileRecord
{
public:
    DocumentFileRecord() = default;
    ~DocumentFileRecord();
    DocumentFileRecord(const DocumentFileRecord &) = delete;
    DocumentFileRecord &operator=(const DocumentFileRecord &) = delete;
    DocumentFileRecord(DocumentFileRecord &&other) noexcept;
    DocumentFileRecord &operator=(DocumentFileRecord &&other) noexcept;

    /// Takes the file at the path as the one the document read or wrote; a file that cannot
    /// be looked at forgets the record.
    void note(const QString &path);
    /// The same for a file open as `descriptor`, looked at through it: the bytes read are
    /// those of that file even when another replaced it meanwhile.
    void noteOpenFile(const QString &path, int descriptor);
    /// The noted file was found under this path (its folder renamed): the same file, the held
    /// folder kept.
    void followTo(const QString &path);
    void forget();
    bool isNoted() const { return m_stamp.has_value(); }
    /// The absolute path of the file noted; empty without a record.
    QString notedPath() const { return m_stamp ? m_path : QString(); }

    /// The file at the path is not the one noted: written since by someone else, or another
    /// file put in its place (an older copy put back). A missing file is no change (nothing
    /// would be written over); false without a record or for another path than the noted one.
    bool differsAt(const QString &path) const;

    /// Where the noted file's folder is now: its path as noted, its new path after a rename
    /// or a move on the same file system, or nothing when the folder was removed (or moved
    /// to another file system). Nothing without a record either.
    std::optional<QString> currentFolder() const;

private:
    struct Stamp
    {
        quint64 device = 0;
        quint64 inode = 0;
        qint64 size = 0;
        qint64 modifiedSeconds = 0;
        qint64 modifiedNanoseconds = 0;
        friend bool operator==(const Stamp &, const Stamp &) = default;
    };
    static std::optional<Stamp> stampAt(const QString &path);
    static std::optional<Stamp> stampOf(int descriptor);
    void holdFolderOf(const QString &path);

    std::optional<Stamp> m_stamp;
    QString m_path;
    int m_folder = -1;
    QString m_folderPath;
};
