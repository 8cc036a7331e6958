/*
 * Checks how project identifiers map to folders on disk, and that removing or resetting such a
 * folder stays inside its parent. The first two tests run tables of inputs through the predicates
 * for identifiers and direct children. The other two change real files under a ScopedFolvaraHome,
 * then read back a file placed outside the folder to show it survived.
 */
#include "DocumentTestSupport.h"
#include "TestEnvironment.h"

#include <document/ProjectFolders.h>

#include <foundation/PathsManager.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace DocumentTest;

TEST(ProjectFoldersTest, OnlyCanonicalIdentifiersAreProjectIdentifiers)
{
    // Either letter case passes, but the dashes are required and braces are refused. The trailing
    // newline row matters because a regular expression ending in $ can match just before a final
    // newline. The last long row fails only on its G, which is not a hex digit.
    const std::pair<const char *, bool> cases[] = {
        {"1B2C3D4E-0000-4000-8000-00000000ABCD", true},
        {"1b2c3d4e-0000-4000-8000-00000000abcd", true},
        {"1B2C3D4E00004000800000000000ABCD", false},
        {"{1B2C3D4E-0000-4000-8000-00000000ABCD}", false},
        {"1B2C3D4E-0000-4000-8000-00000000ABCD\n", false},
        {"1B2C3D4E-0000-4000-8000-00000000ABCG", false},
        {"../../Documents", false},
        {"", false},
    };
    for (const auto &[text, canonical] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(ProjectFolders::isCanonicalProjectUUID(QString::fromLatin1(text)), canonical);
    }
}

TEST(ProjectFoldersTest, DirectChildrenAreNamedInsideTheirFolder)
{
    ScopedFolvaraHome home;
    const QString folder = home.filePath(QStringLiteral("cache"));
    QDir().mkpath(folder + QStringLiteral("/inner"));
    QDir().mkpath(home.filePath(QStringLiteral("outside")));
    ASSERT_TRUE(
        QFile::link(home.filePath(QStringLiteral("outside")), folder + QStringLiteral("/link")));
    // The path need not exist, as "/new" shows. "/link" counts by where the link itself sits, not
    // by its target, while "/../outside" begins with the folder's text yet resolves to a sibling.
    // The folder is not its own child, with or without "/.".
    const std::pair<QString, bool> cases[] = {
        {folder + QStringLiteral("/new"), true},
        {folder + QStringLiteral("/inner"), true},
        {folder + QStringLiteral("/link"), true},
        {folder + QStringLiteral("/inner/deeper"), false},
        {folder + QStringLiteral("/../outside"), false},
        {folder + QStringLiteral("/link/x"), false},
        {folder + QStringLiteral("/."), false},
        {folder, false},
        {QString(), false},
    };
    for (const auto &[path, child] : cases) {
        SCOPED_TRACE(path.toStdString());
        EXPECT_EQ(ProjectFolders::isDirectChildOfFolder(path, folder), child);
    }
}

TEST(ProjectFoldersTest, RemovingALinkLeavesWhatItPointsAt)
{
    ScopedFolvaraHome home;
    const QString folder = home.filePath(QStringLiteral("cache"));
    const QString outside = home.filePath(QStringLiteral("outside"));
    QDir().mkpath(folder);
    QDir().mkpath(outside);
    ASSERT_TRUE(writeFile(outside + QStringLiteral("/keep.txt"), "kept"));
    ASSERT_TRUE(QFile::link(outside, folder + QStringLiteral("/link")));
    EXPECT_TRUE(ProjectFolders::removeDirectChild(folder + QStringLiteral("/link"), folder));
    // isSymLink() looks at the link itself; exists() follows it and would also be false for a link
    // left dangling.
    EXPECT_FALSE(QFileInfo(folder + QStringLiteral("/link")).isSymLink());
    EXPECT_EQ(readFile(outside + QStringLiteral("/keep.txt")), "kept");
    EXPECT_FALSE(ProjectFolders::removeDirectChild(outside, folder));
    EXPECT_TRUE(QFileInfo::exists(outside));
}

TEST(ProjectFoldersTest, NewIdentifierGetsAFreshEmptyFolder)
{
    ScopedFolvaraHome home;
    FVProjectDocument document;
    document.assignNewUUID();
    const QString folder = document.resourcesPath();
    EXPECT_EQ(QFileInfo(folder).fileName(), document.projectUUID());
    EXPECT_EQ(QFileInfo(folder).path(), PathsManager::sharedManager().pathCachedProjectResources());
    // Without this leftover file, the isEmpty() check below could pass even if
    // initalizeResourcesPath() cleared nothing.
    ASSERT_TRUE(writeFile(folder + QStringLiteral("/stale.jpg"), "old"));
    document.initalizeResourcesPath();
    EXPECT_TRUE(QFileInfo(folder).isDir());
    EXPECT_TRUE(QDir(folder).isEmpty());

    // An identifier that names no folder of the cache touches nothing.
    const QString outside = home.filePath(QStringLiteral("data/victim"));
    QDir().mkpath(outside);
    ASSERT_TRUE(writeFile(outside + QStringLiteral("/keep.txt"), "kept"));
    document.setProjectUUID(QStringLiteral("../victim"));
    document.initalizeResourcesPath();
    EXPECT_TRUE(document.resourcesPath().isEmpty());
    EXPECT_EQ(readFile(outside + QStringLiteral("/keep.txt")), "kept");
}
