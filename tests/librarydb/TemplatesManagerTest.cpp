#include <librarydb/TemplatesManager.h>

#include "LibraryFixtures.h"

#include <foundation/BuiltInPasswords.h>
#include <foundation/EncryptedContainer.h>
#include <templates/TemplateLayout.h>

#include <gtest/gtest.h>

#include <TestFiles.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

QString libraryFile(const QString &root, const QString &folder, const QString &file)
{
    return root + QLatin1Char('/') + folder + QLatin1Char('/') + file;
}

QStringList managerNamesOf(const QList<TemplateLibraryPtr> &libraries)
{
    QStringList names;
    for (const TemplateLibraryPtr &library : libraries)
        names.append(library->name());
    return names;
}

TemplatePickingParams params(qint32 pageSide, qint32 backgroundFrameAlignment)
{
    TemplatePickingParams p;
    p.pageSide = pageSideFromValue(pageSide);
    p.backgroundFrameAlignment = backgroundFrameAlignment;
    return p;
}

constexpr const char *kEmptyLocal =
    "<templates_manager><last_used_layouts_ipad></last_used_layouts_ipad>"
    "<last_used_layouts_print></last_used_layouts_print>"
    "<last_used_page_layouts></last_used_page_layouts></templates_manager>";

} // namespace

TEST(TemplatesManagerTest, UserLibraryReplacesShippedLibraryOfTheSameName)
{
    ScopedLibraryFolders folders;
    ASSERT_TRUE(writeFixtureLibrary(
        libraryFile(folders.shippedRoot(), "Classic", "Classic.db"),
        {.spreadSize = {2048, 1024}, .displayName = QStringLiteral("Shipped Classic")}));
    ASSERT_TRUE(writeFixtureLibrary(libraryFile(folders.shippedRoot(), "Square", "Square.db"),
                                    {.spreadSize = {2000, 1000}}));
    ASSERT_TRUE(writeFixtureLibrary(
        libraryFile(folders.userRoot(), "Classic", "Classic.db"),
        {.spreadSize = {1600, 1200}, .displayName = QStringLiteral("User Classic")}));
    ASSERT_TRUE(writeFixtureLibrary(libraryFile(folders.userRoot(), "Mine", "Mine.db"),
                                    {.spreadSize = {1200, 1200}}));

    TemplatesManager manager;
    manager.loadLibraries(true);
    EXPECT_EQ(managerNamesOf(manager.allLibraries()), (QStringList{"Classic", "Mine", "Square"}));
    const TemplateLibraryPtr classic = manager.libraryWithName(QStringLiteral("Classic"));
    ASSERT_TRUE(classic);
    EXPECT_TRUE(classic->isUsers());
    EXPECT_EQ(classic->displayName(), QStringLiteral("User Classic"));
    EXPECT_EQ(manager.spreadSizeForLibraryWithName(QStringLiteral("Classic")), QSizeF(1600, 1200));
    EXPECT_FALSE(manager.libraryWithName(QStringLiteral("Square"))->isUsers());
    EXPECT_TRUE(manager.libraryWithName(QStringLiteral("Mine"))->isUsers());

    // Without user libraries the shipped copy is back, and a fresh object replaces the old one.
    manager.loadLibraries(false);
    EXPECT_EQ(managerNamesOf(manager.allLibraries()), (QStringList{"Classic", "Square"}));
    const TemplateLibraryPtr shipped = manager.libraryWithName(QStringLiteral("Classic"));
    ASSERT_TRUE(shipped);
    EXPECT_NE(shipped, classic);
    EXPECT_FALSE(shipped->isUsers());
    EXPECT_EQ(shipped->displayName(), QStringLiteral("Shipped Classic"));
    EXPECT_EQ(manager.spreadSizeForLibraryWithName(QStringLiteral("Classic")), QSizeF(2048, 1024));
}

TEST(TemplatesManagerTest, OnlyLowerCaseDbFilesInsideFoldersAreRead)
{
    ScopedLibraryFolders folders;
    const QString root = folders.shippedRoot();
    ASSERT_TRUE(
        writeFixtureLibrary(libraryFile(root, "Mixed", "Mixed.db"), {.spreadSize = {2000, 1000}}));
    ASSERT_TRUE(writeFixtureLibrary(libraryFile(root, "Mixed", "Upper.DB")));
    ASSERT_TRUE(writeFixtureLibrary(libraryFile(root, "Mixed", "Backup.db.bak")));
    ASSERT_TRUE(writeFixtureLibrary(libraryFile(root, "Folder", "Inner.db")));
    ASSERT_TRUE(writeFixtureLibrary(libraryFile(root, ".DS_Store", "Hidden.db")));
    ASSERT_TRUE(writeFixtureLibrary(libraryFile(root, "Photos", "a.DS_Store.db")));
    ASSERT_TRUE(writeFixtureLibrary(root + QStringLiteral("/Loose.db")));
    // Names that are no file name of their own.
    ASSERT_TRUE(writeFixtureLibrary(libraryFile(root, "Odd", ".db")));
    ASSERT_TRUE(writeFixtureLibrary(libraryFile(root, "Odd", "..db")));

    TemplatesManager manager;
    manager.loadLibraries(false);
    // The library is named after its file, not its folder.
    EXPECT_EQ(managerNamesOf(manager.allLibraries()), (QStringList{"Inner", "Mixed"}));
    EXPECT_EQ(manager.spreadSizeForLibraryWithName(QStringLiteral("Mixed")), QSizeF(2000, 1000));
}

TEST(TemplatesManagerTest, MissingFoldersGiveNoLibraries)
{
    ScopedLibraryFolders folders;
    TemplatesManager manager;
    manager.loadLibraries(true);
    EXPECT_TRUE(manager.allLibraries().isEmpty());
    EXPECT_FALSE(manager.libraryWithName(QStringLiteral("Classic")));
    EXPECT_FALSE(manager.libraryWithName(QString()));
    EXPECT_EQ(manager.spreadSizeForLibraryWithName(QStringLiteral("Classic")), QSizeF(0, 0));

    manager.initPaths();
    EXPECT_TRUE(QFileInfo(folders.shippedRoot()).isDir());
    EXPECT_TRUE(QFileInfo(folders.userRoot()).isDir());
}

TEST(TemplatesManagerTest, UnreadableLibraryIsKeptButNeverOffered)
{
    ScopedLibraryFolders folders;
    const QString root = folders.shippedRoot();
    ASSERT_TRUE(
        writeFixtureLibrary(libraryFile(root, "Good", "Good.db"), {.spreadSize = {2000, 1000}}));
    ASSERT_TRUE(writeFile(libraryFile(root, "Broken", "Broken.db"),
                          QByteArray("SQLite format 3 but not encrypted at all")));
    // A real container, but of another password.
    const auto locked = EncryptedContainer::containerFromData(
        readFile(libraryFile(root, "Good", "Good.db")), QStringLiteral("not the library password"));
    ASSERT_TRUE(locked);
    ASSERT_TRUE(writeFile(libraryFile(root, "Locked", "Locked.db"), *locked));

    LogCapture log;
    TemplatesManager manager;
    manager.loadLibraries(false);
    for (const char *name : {"Broken", "Locked"}) {
        SCOPED_TRACE(name);
        const TemplateLibraryPtr library = manager.libraryWithName(QString::fromLatin1(name));
        ASSERT_TRUE(library);
        EXPECT_EQ(library->pageOrientation(), LibraryPageOrientation::Unknown);
        EXPECT_TRUE(log.contains(QString::fromLatin1(name)));
    }
    EXPECT_EQ(manager.libraryWithName(QStringLiteral("Good"))->pageOrientation(),
              LibraryPageOrientation::Square);

    for (qint32 code = 0; code <= 6; ++code) {
        const auto offered = manager.allLibrariesForOrientation(code);
        const QStringList names = offered ? managerNamesOf(*offered) : QStringList();
        EXPECT_FALSE(names.contains(QStringLiteral("Broken"))) << code;
        EXPECT_FALSE(names.contains(QStringLiteral("Locked"))) << code;
    }
    for (const QSizeF &output : {QSizeF(2000, 1000), QSizeF(1, 1), QSizeF(1000, 2000)}) {
        const QStringList names =
            managerNamesOf(manager.allLibrariesWithOutputSize(output, false, true, false));
        EXPECT_FALSE(names.contains(QStringLiteral("Broken")));
        EXPECT_FALSE(names.contains(QStringLiteral("Locked")));
    }
}

TEST(TemplatesManagerTest, GlobalStateFileIsTheEmptyRootElement)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("fvconfig.data"));
    TemplatesManager manager;
    manager.addToLastUsedLayoutsLayoutWithUniqueKey(QStringLiteral("Classic---_17"),
                                                    QStringLiteral("1v2h"), 3,
                                                    LibraryPageOrientation::Square, params(0, 0));
    EXPECT_EQ(manager.asXMLString(), QStringLiteral("<templates_manager></templates_manager>"));
    ASSERT_TRUE(manager.writeGlobalStateFile(path));
    EXPECT_EQ(readFile(path), QByteArray("<templates_manager></templates_manager>"));

    // Reading it back changes nothing.
    TemplatesManager reader;
    EXPECT_TRUE(reader.readGlobalStateFile(path));
    EXPECT_TRUE(reader.dictLastUsedLayoutsPrint().isEmpty());
    EXPECT_TRUE(reader.dictLastUsedLayoutsIPad().isEmpty());
    EXPECT_TRUE(reader.dictLastUsedPageLayouts().isEmpty());

    // A failed write leaves the old file.
    EXPECT_FALSE(
        manager.writeGlobalStateFile(folder.filePath(QStringLiteral("missing/fvconfig.data"))));
}

TEST(TemplatesManagerTest, GlobalStateFileThatIsNotOneElementChangesNothing)
{
    QTemporaryDir folder;
    const QString entry =
        QStringLiteral("<layout><key>1</key><code>{\"1v2h1\":\"Classic---_1\"}</code></layout>");
    struct Case
    {
        const char *name;
        QByteArray bytes;
        bool readable;
    };
    const Case cases[] = {
        {"empty", QByteArray(), false},
        {"not XML", QByteArray("templates manager"), false},
        {"not UTF-8", QByteArray("<templates_manager>\xff\xfe</templates_manager>"), false},
        {"two elements", QByteArray("<a></a><b></b>"), false},
        {"unclosed", QByteArray("<templates_manager><last_used_layouts_print>"), false},
        {"entity declaration",
         ("<!DOCTYPE t [<!ENTITY e \"x\">]><templates_manager><last_used_layouts_print>"
          + entry.toUtf8() + "</last_used_layouts_print></templates_manager>"),
         false},
        {"one element",
         ("<templates_manager><last_used_layouts_print>" + entry.toUtf8()
          + "</last_used_layouts_print></templates_manager>"),
         true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = folder.filePath(QString::fromLatin1(c.name));
        ASSERT_TRUE(writeFile(path, c.bytes));
        TemplatesManager manager;
        EXPECT_EQ(manager.readGlobalStateFile(path), c.readable);
        EXPECT_EQ(manager.dictLastUsedLayoutsPrint().size(), c.readable ? 1 : 0);
    }
    TemplatesManager manager;
    EXPECT_FALSE(manager.readGlobalStateFile(folder.filePath(QStringLiteral("missing"))));
}

TEST(TemplatesManagerTest, LastUsedKeyAndMapFollowPageSideOrientationAndBackground)
{
    struct Case
    {
        qint32 pageSide;
        qint32 orientation;
        qint32 background;
        const char *map; // "print", "ipad", "page"
        const char *key;
    };
    const Case cases[] = {
        {0, LibraryPageOrientation::Portrait, 0, "print", "1v2h1"},
        {0, LibraryPageOrientation::Square, 0, "print", "1v2h1"},
        {0, LibraryPageOrientation::Landscape, 1, "print", "1v2h0"},
        {0, LibraryPageOrientation::Tablet, 0, "ipad", "1v2h1"},
        {0, LibraryPageOrientation::Tablet, 3, "ipad", "1v2h0"},
        {1, LibraryPageOrientation::Tablet, 0, "page", "1v2h1"},
        {2, LibraryPageOrientation::Landscape, 1, "page", "1v2h0"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2 %3")
                         .arg(c.pageSide)
                         .arg(c.orientation)
                         .arg(c.background)
                         .toStdString());
        TemplatesManager manager;
        const TemplatePickingParams p = params(c.pageSide, c.background);
        EXPECT_EQ(TemplatesManager::lastUsedKey(QStringLiteral("1v2h"), p),
                  QString::fromLatin1(c.key));
        manager.addToLastUsedLayoutsLayoutWithUniqueKey(
            QStringLiteral("Classic---_17"), QStringLiteral("1v2h"), 4, c.orientation, p);
        const QString map = QString::fromLatin1(c.map);
        const TemplatesManager::LastUsedLayouts &chosen =
            map == QLatin1String("print")  ? manager.dictLastUsedLayoutsPrint()
            : map == QLatin1String("ipad") ? manager.dictLastUsedLayoutsIPad()
                                           : manager.dictLastUsedPageLayouts();
        EXPECT_EQ(chosen.value(4).value(QString::fromLatin1(c.key)),
                  QStringLiteral("Classic---_17"));
        EXPECT_EQ(manager.dictLastUsedLayoutsPrint().size()
                      + manager.dictLastUsedLayoutsIPad().size()
                      + manager.dictLastUsedPageLayouts().size(),
                  1);
        EXPECT_EQ(
            manager.lastUsedLayoutCodeForFramesCode(QStringLiteral("1v2h"), 4, c.orientation, p),
            QStringLiteral("Classic---_17"));
        // The other background kind has its own memory.
        EXPECT_FALSE(manager.lastUsedLayoutCodeForFramesCode(
            QStringLiteral("1v2h"), 4, c.orientation, params(c.pageSide, c.background ? 0 : 1)));
    }
}

TEST(TemplatesManagerTest, LastUsedLayoutsPerSpread)
{
    TemplatesManager manager;
    const TemplatePickingParams p = params(0, 0);
    const qint32 print = LibraryPageOrientation::Landscape;

    // A lookup without an entry answers none and leaves an empty entry behind.
    EXPECT_FALSE(manager.lastUsedLayoutCodeForFramesCode(QStringLiteral("2h"), 7, print, p));
    ASSERT_TRUE(manager.dictLastUsedLayoutsPrint().contains(7));
    EXPECT_TRUE(manager.dictLastUsedLayoutsPrint().value(7).isEmpty());
    // An empty frames code answers none at once and stores nothing.
    EXPECT_FALSE(manager.lastUsedLayoutCodeForFramesCode(QString(), 8, print, p));
    EXPECT_FALSE(manager.dictLastUsedLayoutsPrint().contains(8));

    // An empty unique key only makes the entry.
    manager.addToLastUsedLayoutsLayoutWithUniqueKey(QString(), QStringLiteral("2h"), 9, print, p);
    EXPECT_TRUE(manager.dictLastUsedLayoutsPrint().contains(9));
    EXPECT_TRUE(manager.dictLastUsedLayoutsPrint().value(9).isEmpty());

    // Later choices replace earlier ones; other codes of the spread stay.
    manager.addToLastUsedLayoutsLayoutWithUniqueKey(QStringLiteral("A---_1"), QStringLiteral("2h"),
                                                    7, print, p);
    manager.addToLastUsedLayoutsLayoutWithUniqueKey(QStringLiteral("A---_2"), QStringLiteral("2h"),
                                                    7, print, p);
    manager.addToLastUsedLayoutsLayoutWithUniqueKey(QStringLiteral("A---_3"), QStringLiteral("1v"),
                                                    7, print, p);
    EXPECT_EQ(manager.lastUsedLayoutCodeForFramesCode(QStringLiteral("2h"), 7, print, p),
              QStringLiteral("A---_2"));
    EXPECT_EQ(manager.lastUsedLayoutCodeForFramesCode(QStringLiteral("1v"), 7, print, p),
              QStringLiteral("A---_3"));
    EXPECT_FALSE(manager.lastUsedLayoutCodeForFramesCode(QStringLiteral("3h"), 7, print, p));

    // An empty code removes nothing; any code removes the whole spread entry.
    manager.removeLastUsedLayoutCodeForFramesCode(QString(), 7, print, p);
    EXPECT_TRUE(manager.dictLastUsedLayoutsPrint().contains(7));
    manager.removeLastUsedLayoutCodeForFramesCode(QStringLiteral("9s"), 7, print, p);
    EXPECT_FALSE(manager.dictLastUsedLayoutsPrint().contains(7));
    EXPECT_FALSE(manager.lastUsedLayoutCodeForFramesCode(QStringLiteral("1v"), 7, print, p));
    EXPECT_TRUE(manager.dictLastUsedLayoutsPrint().contains(9));

    manager.resetLastUsedLayouts();
    EXPECT_TRUE(manager.dictLastUsedLayoutsPrint().isEmpty());
}

TEST(TemplatesManagerTest, LocalXMLRoundTripsAndIsEscaped)
{
    TemplatesManager empty;
    EXPECT_EQ(empty.asXMLStringLocal(), QString::fromLatin1(kEmptyLocal));

    TemplatesManager manager;
    const QString awkwardKey = QStringLiteral("My <Lib> & \"Co\"---_3");
    manager.addToLastUsedLayoutsLayoutWithUniqueKey(awkwardKey, QStringLiteral("1v2h"), 0,
                                                    LibraryPageOrientation::Square, params(0, 0));
    manager.addToLastUsedLayoutsLayoutWithUniqueKey(QStringLiteral("Classic---_8"),
                                                    QStringLiteral("2h"), 12,
                                                    LibraryPageOrientation::Square, params(0, 1));
    manager.addToLastUsedLayoutsLayoutWithUniqueKey(QStringLiteral("iPad---_2"),
                                                    QStringLiteral("1h"), 5,
                                                    LibraryPageOrientation::Tablet, params(0, 0));
    manager.addToLastUsedLayoutsLayoutWithUniqueKey(QStringLiteral("Classic---_4---page_side_0"),
                                                    QStringLiteral("1v"), 1,
                                                    LibraryPageOrientation::Square, params(1, 0));
    const QString xml = manager.asXMLStringLocal();
    EXPECT_FALSE(xml.contains(QLatin1String("<Lib>")));
    EXPECT_TRUE(xml.startsWith(
        QLatin1String("<templates_manager><last_used_layouts_ipad><layout><key>5</key><code>")));
    EXPECT_FALSE(xml.contains(QLatin1Char('\n')));

    TemplatesManager reader;
    ASSERT_TRUE(reader.fromXMLString(xml));
    EXPECT_EQ(reader.dictLastUsedLayoutsPrint(), manager.dictLastUsedLayoutsPrint());
    EXPECT_EQ(reader.dictLastUsedLayoutsIPad(), manager.dictLastUsedLayoutsIPad());
    EXPECT_EQ(reader.dictLastUsedPageLayouts(), manager.dictLastUsedPageLayouts());
    EXPECT_EQ(reader.lastUsedLayoutCodeForFramesCode(QStringLiteral("1v2h"), 0,
                                                     LibraryPageOrientation::Square, params(0, 0)),
              awkwardKey);
}

TEST(TemplatesManagerTest, ReadingAddsOnlyCompleteEntries)
{
    TemplatesManager manager;
    manager.addToLastUsedLayoutsLayoutWithUniqueKey(QStringLiteral("Kept---_1"),
                                                    QStringLiteral("1h"), 20,
                                                    LibraryPageOrientation::Square, params(0, 0));
    const QString xml = QStringLiteral(
        "<anything>"
        "<last_used_layouts_print>"
        "<layout><key>3</key><code>{\"1v2h1\":\"Classic---_17\"}</code></layout>"
        "<layout><key></key><code>{\"2h1\":\"Classic---_18\"}</code></layout>"
        "<layout><key>4</key><code></code></layout>"
        "<layout><code>{\"2h1\":\"Classic---_19\"}</code></layout>"
        "<layout><key>not a number</key><code>{\"2h1\":\"Classic---_20\"}</code></layout>"
        "<layout><key>6</key><code>not a map</code></layout>"
        "</last_used_layouts_print>"
        "<unrelated><layout><key>7</key><code>{\"2h1\":\"x\"}</code></layout></unrelated>"
        "</anything>");
    ASSERT_TRUE(manager.fromXMLString(xml));
    EXPECT_EQ(manager.dictLastUsedLayoutsPrint().size(), 2); // the new pair and the kept one
    EXPECT_EQ(manager.dictLastUsedLayoutsPrint().value(3).value(QStringLiteral("1v2h1")),
              QStringLiteral("Classic---_17"));
    EXPECT_EQ(manager.dictLastUsedLayoutsPrint().value(20).value(QStringLiteral("1h1")),
              QStringLiteral("Kept---_1"));
    EXPECT_TRUE(manager.dictLastUsedLayoutsIPad().isEmpty());
    EXPECT_TRUE(manager.dictLastUsedPageLayouts().isEmpty());
}

TEST(TemplatesManagerTest, KeyedArchiveKeepsLastUsedLayoutsAndLoadsLibraries)
{
    ScopedLibraryFolders folders;
    ASSERT_TRUE(writeFixtureLibrary(libraryFile(folders.shippedRoot(), "Classic", "Classic.db")));
    ASSERT_TRUE(writeFixtureLibrary(libraryFile(folders.userRoot(), "Mine", "Mine.db")));

    TemplatesManager manager;
    manager.addToLastUsedLayoutsLayoutWithUniqueKey(QStringLiteral("Classic---_8"),
                                                    QStringLiteral("2h"), 12,
                                                    LibraryPageOrientation::Square, params(0, 1));
    manager.addToLastUsedLayoutsLayoutWithUniqueKey(QStringLiteral("iPad---_2"),
                                                    QStringLiteral("1h"), 5,
                                                    LibraryPageOrientation::Tablet, params(0, 0));
    manager.addToLastUsedLayoutsLayoutWithUniqueKey(QStringLiteral("Classic---_4---page_side_0"),
                                                    QStringLiteral("1v"), 1,
                                                    LibraryPageOrientation::Square, params(2, 0));
    const QByteArray archive = KeyedArchiver::archivedData(manager);

    FVError error;
    const auto decoded =
        std::dynamic_pointer_cast<TemplatesManager>(KeyedUnarchiver::unarchivedObject(
            archive,
            {{QString::fromLatin1(TemplatesManager::kArchiveClassName),
              TemplatesManager::archiveFactory()}},
            &error));
    ASSERT_TRUE(decoded) << error.message.toStdString();
    EXPECT_EQ(decoded->dictLastUsedLayoutsPrint(), manager.dictLastUsedLayoutsPrint());
    EXPECT_EQ(decoded->dictLastUsedLayoutsIPad(), manager.dictLastUsedLayoutsIPad());
    EXPECT_EQ(decoded->dictLastUsedPageLayouts(), manager.dictLastUsedPageLayouts());
    EXPECT_EQ(managerNamesOf(decoded->allLibraries()), (QStringList{"Classic", "Mine"}));
}

TEST(TemplatesManagerTest, LayoutsReachTheirLibraryThroughTheManager)
{
    ScopedLibraryFolders folders;
    ASSERT_TRUE(writeFixtureLibrary(libraryFile(folders.shippedRoot(), "Classic", "Classic.db")));
    TemplatesManager manager;
    manager.loadLibraries(false);

    TemplateLayout known;
    known.setLibraryName(QStringLiteral("Classic"));
    known.setUniqueKey(QStringLiteral("Classic---1---spread-1"));
    TemplateLayout unknown;
    unknown.setLibraryName(QStringLiteral("Nowhere"));
    unknown.setUniqueKey(QStringLiteral("Nowhere---1---x"));

    EXPECT_EQ(manager.layoutLikeStateForTemplate(known, false), LikeState::Neutral);
    EXPECT_EQ(manager.popularityForTemplate(known), 0);
    EXPECT_FALSE(manager.layoutLikeStateForTemplate(unknown, false).has_value());
    EXPECT_FALSE(manager.popularityForTemplate(unknown).has_value());
    EXPECT_FALSE(manager.setLikeStateForTemplate(LikeState::Liked, unknown, false));
    EXPECT_TRUE(manager.setLikeStateForTemplate(LikeState::Liked, known, false));
    EXPECT_EQ(manager.layoutLikeStateForTemplate(known, false), LikeState::Liked);

    EXPECT_EQ(TemplatesManager::globalManager(), TemplatesManager::globalManager());
    EXPECT_EQ(TemplateLayout::libraryDelegate(), TemplatesManager::globalManager());
}
