#pragma once
#include <QList>
#include <QString>
#include <QUrl>

class UserDefaults;

/// The program's list of recently opened project files, the most recent first, kept in the
/// settings store and limited to `kMaximumCount` entries. Every project noted here is also
/// written to the desktop's list of recently used files. Main thread only.
class RecentDocuments
{
public:
    static constexpr qsizetype kMaximumCount = 10;
    static constexpr const char *kSettingKey = "recentDocumentURLs";
    static constexpr const char *kProjectMimeType = "application/x-folvara-project";

    /// The list in the standard store (the one of the current settings folder), or in `store`
    /// (not owned).
    RecentDocuments();
    explicit RecentDocuments(UserDefaults &store);

    /// Local file addresses only, in their stored order; damaged entries are left out.
    QList<QUrl> recentDocumentURLs() const;
    /// Puts the project at the front (once), drops entries past the limit, and notes it in the
    /// desktop's list. Addresses that are no local files are ignored.
    void noteNewRecentDocumentURL(const QUrl &url);
    /// Takes the project out of the list (a file that is gone). The desktop's own list keeps
    /// it: the desktop marks what no longer exists.
    void removeRecentDocumentURL(const QUrl &url);
    /// Empties the list and takes the program's entries out of the desktop's list.
    void clearRecentDocuments();

    /// The desktop's list: $XDG_DATA_HOME/recently-used.xbel (under the private home while
    /// FOLVARA_HOME is set).
    static QString desktopRecentFilesPath();

private:
    UserDefaults &store() const;

    UserDefaults *m_store = nullptr; // not owned
};
