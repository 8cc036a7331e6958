/*
 * Keeps the recent projects as a list of address texts under one settings key and passes additions
 * and clearing on to the desktop's list. Adding and removing both read the list through
 * recentDocumentURLs(), rebuild it and store it whole, so damaged entries disappear with the next
 * write. Entries are compared in the form storedText() gives them.
 */
#include "RecentDocuments.h"

#include "RecentlyUsedBookmarks.h"

#include <platform/AppLocations.h>
#include <platform/UserDefaults.h>

#include <QCoreApplication>
#include <QStandardPaths>

namespace {

RecentlyUsedBookmarks desktopList()
{
    // Adding and clearing both get their name here; entries are removed by that name, so the two
    // must agree.
    const QString name = QCoreApplication::applicationName().isEmpty()
                             ? QStringLiteral("Folvara")
                             : QCoreApplication::applicationName();
    return RecentlyUsedBookmarks(RecentDocuments::desktopRecentFilesPath(), name,
                                 QStringLiteral("'folvara %u'"));
}

QString storedText(const QUrl &url)
{
    return url.adjusted(QUrl::NormalizePathSegments).toString(QUrl::FullyEncoded);
}

} // namespace

RecentDocuments::RecentDocuments() = default;

RecentDocuments::RecentDocuments(UserDefaults &store)
    : m_store(&store)
{
}

UserDefaults &RecentDocuments::store() const
{
    return m_store ? *m_store : UserDefaults::standardUserDefaults();
}

QList<QUrl> RecentDocuments::recentDocumentURLs() const
{
    QList<QUrl> urls;
    const QStringList stored = store().stringArrayForKey(QString::fromLatin1(kSettingKey));
    for (const QString &text : stored) {
        const QUrl url(text, QUrl::StrictMode);
        if (url.isValid() && url.isLocalFile() && !urls.contains(url))
            urls.append(url);
        // Counts accepted entries only, so damaged or repeated ones take no place.
        if (urls.size() == kMaximumCount)
            break;
    }
    return urls;
}

void RecentDocuments::noteNewRecentDocumentURL(const QUrl &url)
{
    if (!url.isValid() || !url.isLocalFile())
        return;
    const QString text = storedText(url);
    // The new entry goes first and its old copy is skipped below. With ten stored, an unknown
    // project pushes out the tenth, while a listed one just moves to the front.
    QStringList stored{text};
    const QList<QUrl> previous = recentDocumentURLs();
    for (const QUrl &entry : previous) {
        const QString entryText = storedText(entry);
        if (entryText != text && stored.size() < kMaximumCount)
            stored.append(entryText);
    }
    store().setValue(QString::fromLatin1(kSettingKey), stored);
    // The result is not used: the program's own list is already stored if the desktop's cannot be
    // written.
    desktopList().addFile(url.toLocalFile(), QString::fromLatin1(kProjectMimeType));
}

void RecentDocuments::removeRecentDocumentURL(const QUrl &url)
{
    const QString text = storedText(url);
    QStringList stored;
    bool removed = false;
    for (const QUrl &entry : recentDocumentURLs()) {
        const QString entryText = storedText(entry);
        if (entryText == text)
            removed = true;
        else
            stored.append(entryText);
    }
    // Without a match nothing is written.
    if (removed)
        store().setValue(QString::fromLatin1(kSettingKey), stored);
}

void RecentDocuments::clearRecentDocuments()
{
    store().removeValue(QString::fromLatin1(kSettingKey));
    desktopList().removeApplicationEntries();
}

QString RecentDocuments::desktopRecentFilesPath()
{
    const QString dataHome =
        AppLocations::folvaraHome().isEmpty()
            ? QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
            : AppLocations::homeDirectory() + QStringLiteral("/.local/share");
    return dataHome + QStringLiteral("/recently-used.xbel");
}
