#pragma once
#include <QDateTime>
#include <QString>

/// The desktop's shared list of recently used files, an XBEL file that file choosers and
/// desktop shells read. Only the entries of one application are changed; the rest of the file
/// is kept as it is. A file that cannot be read as XBEL is left alone. Main thread only.
class RecentlyUsedBookmarks
{
public:
    /// `applicationName` and `exec` identify the program in the entries (for example
    /// "Folvara" and "'folvara %u'").
    RecentlyUsedBookmarks(const QString &filePath, const QString &applicationName,
                          const QString &exec);

    /// Adds the file or, when it is there, counts one more use and updates its times.
    bool addFile(const QString &localPath, const QString &mimeType,
                 const QDateTime &now = QDateTime::currentDateTimeUtc());
    /// Takes the program out of every entry; entries no other program uses are removed.
    bool removeApplicationEntries();

    QString filePath() const { return m_filePath; }

private:
    QString m_filePath;
    QString m_applicationName;
    QString m_exec;
};
