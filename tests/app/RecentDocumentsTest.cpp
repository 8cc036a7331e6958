// The program's recent-project list in a private settings store, and the desktop's XBEL list
// it keeps up to date.
#include "AppTestSupport.h"

#include <app/RecentDocuments.h>
#include <app/RecentlyUsedBookmarks.h>
#include <app/UnavailableProjectDocumentController.h>

#include <platform/UserDefaults.h>

#include <TestEnvironment.h>
#include <TestFiles.h>

#include <QDir>
#include <QCoreApplication>
#include <QDomDocument>
#include <QFile>

#include <gtest/gtest.h>

namespace {

// Notes file URLs below the home of a ScopedAppHome and checks two records: the program's own
// list, read with recentDocumentURLs, and the desktop's XBEL file, read back by bookmarks with its
// own XML parsing. The home object comes first in each test, because the paths asked for
// afterwards are expected to lie inside it. Two tests write the XBEL file themselves before the
// first note, so its earlier content is known exactly. The last test works one level lower and
// drives RecentlyUsedBookmarks directly with a file path, a name and a command.
QUrl project(const ScopedAppHome &home, const QString &name)
{
    return QUrl::fromLocalFile(QDir(home.path()).filePath(name));
}

/// The hrefs of the desktop list's bookmarks with the applications that use each.
QStringList bookmarks(const QString &path)
{
    QDomDocument document;
    QFile file(path);
    // A marker entry instead of an empty list keeps a missing or broken file from passing for a
    // list without bookmarks.
    if (!file.open(QIODevice::ReadOnly) || !document.setContent(&file))
        return {QStringLiteral("<unreadable>")};
    QStringList entries;
    for (QDomElement b = document.documentElement().firstChildElement("bookmark"); !b.isNull();
         b = b.nextSiblingElement("bookmark")) {
        QStringList applications;
        // The document is read without namespace processing, so the element is found by its
        // literal prefixed name, at whatever depth below the bookmark it lies.
        const QDomNodeList names = b.elementsByTagName("bookmark:application");
        for (int i = 0; i < names.size(); ++i) {
            const QDomElement application = names.at(i).toElement();
            // An application "Text Editor" with count 3 becomes "Text Editorx3".
            applications << application.attribute("name") + "x" + application.attribute("count");
        }
        // fileName gives the decoded last part of the address, so an href ending in
        // Smith%20Wedding.fvproj is compared as "Smith Wedding.fvproj" whatever the home folder
        // is. Several applications of one bookmark are joined with a plus sign.
        entries << QUrl(b.attribute("href")).fileName() + ":" + applications.join("+");
    }
    return entries;
}

} // namespace

TEST(RecentDocumentsTest, MostRecentFirstOnceEachWithinTheLimit)
{
    ScopedAppHome home;
    RecentDocuments recent;
    EXPECT_TRUE(recent.recentDocumentURLs().isEmpty());
    recent.noteNewRecentDocumentURL(project(home, "a.fvproj"));
    // The space in the name has to survive being stored and read back as a URL.
    recent.noteNewRecentDocumentURL(project(home, "b b.fvproj"));
    // Noting a file a second time moves it to the front and adds no third entry.
    recent.noteNewRecentDocumentURL(project(home, "a.fvproj"));
    EXPECT_EQ(recent.recentDocumentURLs(),
              (QList<QUrl>{project(home, "a.fvproj"), project(home, "b b.fvproj")}));

    // Fifteen new names, p0 to p14, push out both earlier entries. The newest is p14 and the
    // oldest left is p5, which makes ten.
    for (int i = 0; i < 15; ++i)
        recent.noteNewRecentDocumentURL(project(home, QStringLiteral("p%1.fvproj").arg(i)));
    const QList<QUrl> urls = recent.recentDocumentURLs();
    ASSERT_EQ(urls.size(), RecentDocuments::kMaximumCount);
    EXPECT_EQ(urls.first(), project(home, "p14.fvproj"));
    EXPECT_EQ(urls.last(), project(home, "p5.fvproj"));

    // Addresses that are no local files are not listed, nor damaged stored entries.
    recent.noteNewRecentDocumentURL(QUrl(QStringLiteral("https://example.com/a.fvproj")));
    // Written straight to the setting, past noteNewRecentDocumentURL, so the filtering has to
    // happen on reading. Of the four entries the web address and the malformed one drop out, and
    // the repeated file counts once.
    UserDefaults::standardUserDefaults().setValue(
        QString::fromLatin1(RecentDocuments::kSettingKey),
        QStringList{"file:///ok.fvproj", "https://x/y.fvproj", "::::", "file:///ok.fvproj"});
    EXPECT_EQ(recent.recentDocumentURLs(), QList<QUrl>{QUrl("file:///ok.fvproj")});

    // The document controller of this build reads and clears the same list.
    UnavailableProjectDocumentController documents;
    EXPECT_EQ(documents.recentDocumentURLs(), QList<QUrl>{QUrl("file:///ok.fvproj")});
    documents.clearRecentDocuments();
    // The clearing was done through the other object, and this one has to see it as well.
    EXPECT_TRUE(recent.recentDocumentURLs().isEmpty());
}

TEST(RecentDocumentsTest, TheDesktopListKeepsOtherApplicationsEntries)
{
    ScopedAppHome home;
    const QString xbel = RecentDocuments::desktopRecentFilesPath();
    EXPECT_TRUE(xbel.startsWith(home.path()));
    // Opening a QFile for writing creates the file but not its folders.
    QDir().mkpath(QFileInfo(xbel).absolutePath());
    {
        // The inner block ends the life of the QFile, which flushes and closes it before the list
        // is read.
        QFile file(xbel);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(R"(<?xml version="1.0" encoding="UTF-8"?>
<xbel version="1.0" xmlns:bookmark="http://www.freedesktop.org/standards/desktop-bookmarks"
      xmlns:mime="http://www.freedesktop.org/standards/shared-mime-info">
  <bookmark href="file:///home/me/notes.txt" added="2024-01-01T00:00:00Z">
    <info><metadata owner="http://freedesktop.org">
      <mime:mime-type type="text/plain"/>
      <bookmark:applications><bookmark:application name="Text Editor" exec="'gedit %u'" count="3"/></bookmark:applications>
    </metadata></info>
  </bookmark>
</xbel>
)");
    }
    RecentDocuments recent;
    recent.noteNewRecentDocumentURL(project(home, "Smith Wedding.fvproj"));
    // The same project again has to raise the count to 2, not add a second bookmark.
    recent.noteNewRecentDocumentURL(project(home, "Smith Wedding.fvproj"));
    const QString app = QCoreApplication::applicationName().isEmpty()
                            ? QStringLiteral("Folvara")
                            : QCoreApplication::applicationName();
    // The order matters here: the bookmark that was there stays first, with its count of 3
    // untouched, and the new one follows.
    EXPECT_EQ(bookmarks(xbel),
              (QStringList{"notes.txt:Text Editorx3", "Smith Wedding.fvproj:" + app + "x2"}));
    EXPECT_TRUE(readFile(xbel).contains("application/x-folvara-project"));

    // Clearing removes the program's bookmark only.
    recent.clearRecentDocuments();
    EXPECT_EQ(bookmarks(xbel), QStringList{"notes.txt:Text Editorx3"});
}

TEST(RecentDocumentsTest, AnUnreadableDesktopListIsLeftAlone)
{
    ScopedAppHome home;
    const QString xbel = RecentDocuments::desktopRecentFilesPath();
    QDir().mkpath(QFileInfo(xbel).absolutePath());
    // Cut short, empty, or another kind of XML document.
    for (const QByteArray &damaged :
         {QByteArray("<xbel><bookmark href="), QByteArray(), QByteArray("<html></html>")}) {
        SCOPED_TRACE(damaged.constData());
        {
            QFile file(xbel);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(damaged);
        }
        // Made anew in each round, so the message looked for must come from this round's file.
        LogCapture log;
        RecentDocuments recent;
        recent.noteNewRecentDocumentURL(project(home, "a.fvproj"));
        EXPECT_EQ(readFile(xbel), damaged);
        EXPECT_TRUE(log.contains(QStringLiteral("is not readable; left as it is")));
        EXPECT_EQ(recent.recentDocumentURLs(), QList<QUrl>{project(home, "a.fvproj")})
            << "the program's own list still works";
        // Clearing must leave the damaged file byte for byte too, and it empties the program's own
        // list before the next round.
        recent.clearRecentDocuments();
        EXPECT_EQ(readFile(xbel), damaged);
    }
}

// Another program wrote the largest count a C int holds: one more use keeps it there, on
// every open and every save.
TEST(RecentDocumentsTest, AUseCountAtItsLimitStaysThere)
{
    ScopedAppHome home;
    const QString xbel = QDir(home.path()).filePath(QStringLiteral("recently-used.xbel"));
    // Works on a copy in the private home, because addFile writes to the list it is given.
    ASSERT_TRUE(writeFile(
        xbel, testFixture(QStringLiteral("app/recently-used-folvara-count-intmax.xbel"))));
    RecentlyUsedBookmarks list(xbel, QStringLiteral("Folvara"), QStringLiteral("'folvara %u'"));
    // One more than 2147483647 does not fit an int. The second round starts from what the first
    // one wrote, so a wrong value saved once would show there.
    for (int use = 0; use < 2; ++use) {
        // The name holds spaces and an ampersand, which are escaped in the file. Failing to match
        // the stored bookmark would show as a second entry below.
        ASSERT_TRUE(list.addFile(QStringLiteral("/home/u/Albums/Trip & more.fvproj"),
                                 QStringLiteral("application/x-folvara-project")));
        EXPECT_EQ(bookmarks(xbel), QStringList{"Trip & more.fvproj:Folvarax2147483647"});
    }
    // A file new to the list starts at 1, whatever count its neighbour has reached.
    ASSERT_TRUE(list.addFile(QStringLiteral("/home/u/Albums/New.fvproj"),
                             QStringLiteral("application/x-folvara-project")));
    EXPECT_EQ(bookmarks(xbel),
              (QStringList{"Trip & more.fvproj:Folvarax2147483647", "New.fvproj:Folvarax1"}));
}
