#include "AlbumTestSupport.h"

#include "TestEnvironment.h"
#include "TestFiles.h"

#include <platform/FVError.h>
#include <platform/PlistSupport.h>

#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The whole list as one write gives it: what an appended index must hold, byte for byte.
QByteArray wholeIndexOf(const QList<QVariantMap> &entries)
{
    QVariantList root;
    for (const QVariantMap &entry : entries)
        root.append(entry);
    const PlistSupport::NodePtr node = PlistSupport::fromVariant(root);
    return node ? PlistSupport::toXml(node.get()) : QByteArray();
}

// A saved project whose album has spreads of 2 and 3 images and one ghost image.
class AlbumVersionsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        document.projectFilePath = folder.filePath(QStringLiteral("Wedding.fvp"));
        document.useSquareAlbumFromTheWizard();
        document.window = &window;
        cutIntoSpreads(album(), document.images.addImages(QStringLiteral("hvhvhh")), {2, 3});
        settleLayouts(album());
        document.undo().removeAllActions();
    }
    AlbumManager &album() { return *document.album; }
    /// The project's own index.
    QString indexPath() const
    {
        return AlbumVersions::indexFilePath(document.projectFilePath, document.projectIdentity);
    }
    QString sharedIndexPath() const
    {
        return folder.filePath(QStringLiteral("Versions/vesions.ver"));
    }

    ScopedFolvaraHome home;
    ScopedNearMatchSetting nearMatches{false};
    QTemporaryDir folder;
    TestAlbumDocument document{{QStringLiteral("Square")}};
    RecordingProjectWindow window;
};

TEST_F(AlbumVersionsTest, TwoVersionsAreStoredInOrderListedAndLoadedWithoutUndo)
{
    const QList<QStringList> first = spreadContents(album());
    ASSERT_TRUE(album().addNewAlbumVersionWithName(QStringLiteral("version_0")));
    album().removeTimelineElementsAtIndexes({0});
    document.undo().removeAllActions();
    const QList<QStringList> second = spreadContents(album());
    ASSERT_NE(second, first);
    ASSERT_TRUE(album().addNewAlbumVersionWithName(QStringLiteral("version_1")));

    // The index file: an array of the two entries in the order they were added.
    QString problem;
    const std::optional<QVariant> root =
        PlistSupport::variantFromData(readFile(indexPath()), 16, &problem);
    ASSERT_TRUE(root.has_value()) << problem.toStdString();
    const QVariantList entries = root->toList();
    ASSERT_EQ(entries.size(), 2);
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const QVariantMap entry = entries.at(i).toMap();
        EXPECT_EQ(entry.value(QStringLiteral("name")).toString(),
                  QStringLiteral("version_%1").arg(i));
        EXPECT_FALSE(entry.value(QStringLiteral("data")).toByteArray().isEmpty());
        EXPECT_EQ(entry.value(QStringLiteral("projectName")).toString(), document.projectFilePath);
    }

    // Another album of the project reads them from the file.
    TestAlbumDocument reopened{{QStringLiteral("Square")}};
    reopened.projectFilePath = document.projectFilePath;
    FVError error;
    const QList<QVariantMap> listed = reopened.album->albumVersions(&error);
    EXPECT_TRUE(error.isNull());
    ASSERT_EQ(listed.size(), 2);
    EXPECT_EQ(listed.at(1).value(QStringLiteral("name")).toString(), QStringLiteral("version_1"));

    album().loadAlbumVersion(album().albumVersions().at(0));
    EXPECT_EQ(spreadContents(album()), first);
    EXPECT_EQ(album().arrayTimelineElements().size(), 6);
    EXPECT_FALSE(document.undo().canUndo()) << "a version is applied at once";
    album().loadAlbumVersion(album().albumVersions().at(1));
    EXPECT_EQ(spreadContents(album()), second);
}

TEST_F(AlbumVersionsTest, RefusedVersionsLeaveTheFileAsItWas)
{
    ASSERT_TRUE(album().addNewAlbumVersionWithName(QStringLiteral("version_0")));
    const QByteArray stored = readFile(indexPath());

    FVError error;
    EXPECT_FALSE(album().addNewAlbumVersionWithName(QStringLiteral("version_0"), &error));
    EXPECT_EQ(error.code, AlbumVersions::ErrorDuplicateName);

    album().removeTimelineElementsAtIndexes({0, 1, 2, 3, 4, 5});
    ASSERT_TRUE(album().spreadsForCurrentPublishingDestination().isEmpty());
    error = FVError();
    EXPECT_FALSE(album().addNewAlbumVersionWithName(QStringLiteral("empty"), &error));
    EXPECT_EQ(error.code, AlbumVersions::ErrorNoSpreads);

    EXPECT_EQ(readFile(indexPath()), stored);
    EXPECT_EQ(album().albumVersions().size(), 1);
}

TEST_F(AlbumVersionsTest, ProjectNeverSavedKeepsNoVersions)
{
    document.projectFilePath.clear();
    FVError error;
    EXPECT_TRUE(album().readAlbumVersions().isEmpty());
    EXPECT_FALSE(album().addNewAlbumVersionWithName(QStringLiteral("version_0"), &error));
    EXPECT_EQ(error.code, AlbumVersions::ErrorNoProjectFile);
}

TEST_F(AlbumVersionsTest, DamagedIndexIsReportedAndNeverWrittenOver)
{
    album().checkAlbumVersionsFolder();
    ASSERT_TRUE(QDir(folder.filePath(QStringLiteral("Versions"))).exists());
    const QByteArray damaged("<?xml version=\"1.0\"?><plist><array><dict><key>name");
    ASSERT_TRUE(QDir().mkpath(QFileInfo(indexPath()).path()));
    {
        QFile file(indexPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(damaged);
    }
    FVError error;
    EXPECT_TRUE(album().readAlbumVersions(&error).isEmpty());
    EXPECT_EQ(error.code, AlbumVersions::ErrorDamagedIndex);

    error = FVError();
    EXPECT_FALSE(album().addNewAlbumVersionWithName(QStringLiteral("version_0"), &error));
    EXPECT_EQ(error.code, AlbumVersions::ErrorDamagedIndex);
    EXPECT_EQ(readFile(indexPath()), damaged);
}

// Earlier builds kept one index for the folder; with no index of its own a project reads it
// (the last list file of the tree), keeps only its own entries, and starts its own index with
// them when it adds a version. The shared file is never written.
TEST_F(AlbumVersionsTest, TheFoldersSharedIndexIsReadForTheProjectsOwnEntries)
{
    const QByteArray snapshot = album().storeSpreadElements();
    const auto entry = [&snapshot](const QString &name, const QString &project) {
        return QVariantMap{{QStringLiteral("name"), name},
                           {QStringLiteral("data"), snapshot},
                           {QStringLiteral("projectName"), project}};
    };
    const QString other = folder.filePath(QStringLiteral("Holiday.fvp"));
    const QByteArray older = wholeIndexOf({entry(QStringLiteral("old_0"), document.projectFilePath)});
    const QByteArray shared = wholeIndexOf({entry(QStringLiteral("old_0"), document.projectFilePath),
                                            entry(QStringLiteral("theirs"), other),
                                            entry(QStringLiteral("old_1"), document.projectFilePath)});
    ASSERT_TRUE(QDir(folder.path()).mkpath(QStringLiteral("Versions/zarchive")));
    ASSERT_TRUE(writeFile(sharedIndexPath(), shared));
    FVError error;
    QList<QVariantMap> listed = album().readAlbumVersions(&error);
    EXPECT_TRUE(error.isNull());
    ASSERT_EQ(listed.size(), 2);
    EXPECT_EQ(listed.at(0).value(QStringLiteral("name")).toString(), QStringLiteral("old_0"));
    EXPECT_EQ(listed.at(1).value(QStringLiteral("name")).toString(), QStringLiteral("old_1"));
    // A copy of an older list further down the tree is read after the index file.
    ASSERT_TRUE(writeFile(folder.filePath(QStringLiteral("Versions/zarchive/backup.ver")), older));
    EXPECT_EQ(album().readAlbumVersions().size(), 1);
    ASSERT_TRUE(QFile::remove(folder.filePath(QStringLiteral("Versions/zarchive/backup.ver"))));

    album().readAlbumVersions();
    EXPECT_FALSE(album().addNewAlbumVersionWithName(QStringLiteral("old_1")));
    ASSERT_TRUE(album().addNewAlbumVersionWithName(QStringLiteral("version_2")));
    EXPECT_EQ(readFile(sharedIndexPath()), shared);
    TestAlbumDocument reopened{{QStringLiteral("Square")}};
    reopened.projectFilePath = document.projectFilePath;
    listed = reopened.album->albumVersions();
    ASSERT_EQ(listed.size(), 3);
    EXPECT_EQ(listed.at(1).value(QStringLiteral("name")).toString(), QStringLiteral("old_1"));
    EXPECT_EQ(listed.at(2).value(QStringLiteral("name")).toString(), QStringLiteral("version_2"));
}

// Two projects saved in one folder list, add and restore only their own versions, under
// the same names.
TEST_F(AlbumVersionsTest, TwoProjectsInOneFolderKeepTheirVersionsApart)
{
    document.projectIdentity = QStringLiteral("6F1C2A9E-0B7D-4E35-9C1A-2D4B8E7F0A11");
    TestAlbumDocument holiday{{QStringLiteral("Square")}};
    holiday.projectFilePath = folder.filePath(QStringLiteral("Holiday.fvp"));
    holiday.projectIdentity = QStringLiteral("0D3E5F7A-9B1C-4D2E-8F6A-5B4C3D2E1F00");
    holiday.useSquareAlbumFromTheWizard();
    holiday.window = &window;
    cutIntoSpreads(*holiday.album, holiday.images.addImages(QStringLiteral("vvhh")), {4});
    settleLayouts(*holiday.album);
    const QList<QStringList> wedding = spreadContents(album());
    const QList<QStringList> trip = spreadContents(*holiday.album);
    ASSERT_NE(wedding, trip);

    ASSERT_TRUE(album().addNewAlbumVersionWithName(QStringLiteral("version_0")));
    ASSERT_TRUE(album().addNewAlbumVersionWithName(QStringLiteral("version_1")));
    EXPECT_TRUE(holiday.album->albumVersions().isEmpty());
    ASSERT_TRUE(holiday.album->addNewAlbumVersionWithName(QStringLiteral("version_0")));
    EXPECT_NE(indexPath(), AlbumVersions::indexFilePath(holiday.projectFilePath,
                                                        holiday.projectIdentity));
    EXPECT_TRUE(QFileInfo(indexPath()).absolutePath().startsWith(
        folder.filePath(QStringLiteral("Versions/"))));

    TestAlbumDocument reopenedWedding{{QStringLiteral("Square")}};
    reopenedWedding.projectFilePath = document.projectFilePath;
    reopenedWedding.projectIdentity = document.projectIdentity;
    TestAlbumDocument reopenedHoliday{{QStringLiteral("Square")}};
    reopenedHoliday.projectFilePath = holiday.projectFilePath;
    reopenedHoliday.projectIdentity = holiday.projectIdentity;
    EXPECT_EQ(reopenedWedding.album->albumVersions().size(), 2);
    const QList<QVariantMap> theirs = reopenedHoliday.album->albumVersions();
    ASSERT_EQ(theirs.size(), 1);
    EXPECT_EQ(theirs.at(0).value(QStringLiteral("projectName")).toString(),
              holiday.projectFilePath);
    // Restoring the one version of the trip gives the trip back, not the wedding.
    holiday.album->removeTimelineElementsAtIndexes({0});
    holiday.album->loadAlbumVersion(theirs.at(0));
    EXPECT_EQ(spreadContents(*holiday.album), trip);
}

// An identity read from a file is only a folder name once it is a UUID or a digest.
TEST(AlbumVersionsFolderTest, ProjectFoldersStayInsideTheVersionsFolder)
{
    const QString project = QStringLiteral("/photos/Wedding.fvp");
    struct Case { const char *identity; const char *folder; };
    const Case cases[] = {
        {"{6f1c2a9e-0b7d-4e35-9c1a-2d4b8e7f0a11}", "6F1C2A9E-0B7D-4E35-9C1A-2D4B8E7F0A11"},
        {"6F1C2A9E-0B7D-4E35-9C1A-2D4B8E7F0A11", "6F1C2A9E-0B7D-4E35-9C1A-2D4B8E7F0A11"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.identity);
        EXPECT_EQ(AlbumVersions::indexFilePath(project, QString::fromLatin1(c.identity)),
                  QStringLiteral("/photos/Versions/%1/vesions.ver").arg(QLatin1String(c.folder)));
    }
    for (const char *identity : {"../../etc", "a/b", "..", "test-project"}) {
        SCOPED_TRACE(identity);
        const QString path = AlbumVersions::indexFilePath(project, QString::fromLatin1(identity));
        EXPECT_TRUE(path.startsWith(QStringLiteral("/photos/Versions/"))) << path.toStdString();
        EXPECT_EQ(path.count(QLatin1Char('/')), 4) << path.toStdString();
        EXPECT_FALSE(path.contains(QStringLiteral(".."))) << path.toStdString();
    }
    EXPECT_EQ(AlbumVersions::indexFilePath(project, QString()),
              QStringLiteral("/photos/Versions/vesions.ver"));
}

// Later versions go in front of the closing tags of the index, not with every earlier
// snapshot again; the bytes are those of a write of the whole list.
TEST_F(AlbumVersionsTest, AddedVersionsAreAppendedInPlaceAsAWholeWriteWouldGiveThem)
{
    ASSERT_TRUE(album().addNewAlbumVersionWithName(QStringLiteral("version_0")));
    const QByteArray first = readFile(indexPath());
    for (int i = 1; i <= 3; ++i) {
        album().removeTimelineElementsAtIndexes({0});
        document.undo().removeAllActions();
        ASSERT_TRUE(album().addNewAlbumVersionWithName(QStringLiteral("version_%1").arg(i)));
    }
    const QByteArray stored = readFile(indexPath());
    EXPECT_TRUE(stored.startsWith(first.left(first.lastIndexOf("</array>"))))
        << "the earlier entries are not written again";
    EXPECT_EQ(stored, wholeIndexOf(album().albumVersions()));
    EXPECT_FALSE(QFileInfo::exists(indexPath() + QLatin1String(".append")));

    TestAlbumDocument reopened{{QStringLiteral("Square")}};
    reopened.projectFilePath = document.projectFilePath;
    const QList<QVariantMap> listed = reopened.album->albumVersions();
    ASSERT_EQ(listed.size(), 4);
    for (qsizetype i = 0; i < listed.size(); ++i)
        EXPECT_EQ(listed.at(i), album().albumVersions().at(i));
    reopened.album->loadAlbumVersion(listed.at(2));
    album().loadAlbumVersion(album().albumVersions().at(2));
    EXPECT_EQ(spreadContents(*reopened.album), spreadContents(album()));
}

// A file changed since it was read (another copy of the program, a restored backup) is not
// appended to: the list is written whole, as before.
TEST_F(AlbumVersionsTest, AnIndexChangedSinceItWasReadIsWrittenWhole)
{
    ASSERT_TRUE(album().addNewAlbumVersionWithName(QStringLiteral("version_0")));
    const QList<QVariantMap> list = album().albumVersions();
    // The same entry, written in another style: one line, no indentation.
    const QByteArray other = QByteArray(wholeIndexOf(list)).replace("\n", "").replace("\t", "");
    ASSERT_TRUE(writeFile(indexPath(), other));
    ASSERT_TRUE(album().addNewAlbumVersionWithName(QStringLiteral("version_1")));
    EXPECT_EQ(readFile(indexPath()), wholeIndexOf(album().albumVersions()));
}

// An append cut short (a crash, a full disk) leaves its journal beside the index: the next
// read takes the unfinished entry back out and finds the versions as they were.
TEST_F(AlbumVersionsTest, AnAppendCutShortIsTakenBackAtTheNextRead)
{
    ASSERT_TRUE(album().addNewAlbumVersionWithName(QStringLiteral("version_0")));
    ASSERT_TRUE(album().addNewAlbumVersionWithName(QStringLiteral("version_1")));
    const QByteArray stored = readFile(indexPath());
    const qsizetype close = stored.lastIndexOf("</array>");
    ASSERT_GT(close, 0);

    struct Case
    {
        const char *name;
        QByteArray written; // what reached the index from the old end on
        qsizetype expectedVersions;
    };
    const QByteArray entry = "\t<dict>\n\t\t<key>name</key>\n\t\t<string>version_2</string>\n";
    const Case cases[] = {
        {"cut inside the new entry", entry, 2},
        {"cut before anything was written", QByteArray(), 2},
        {"everything written, journal left", stored.mid(close), 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(writeFile(indexPath(), stored.left(close) + c.written));
        ASSERT_TRUE(writeFile(indexPath() + QLatin1String(".append"),
                              QByteArray::number(close) + '\n' + stored.mid(close)));
        FVError error;
        const QList<QVariantMap> listed = album().readAlbumVersions(&error);
        EXPECT_TRUE(error.isNull()) << error.message.toStdString();
        EXPECT_EQ(listed.size(), c.expectedVersions);
        EXPECT_EQ(readFile(indexPath()), stored);
        EXPECT_FALSE(QFileInfo::exists(indexPath() + QLatin1String(".append")));
    }
    ASSERT_TRUE(album().addNewAlbumVersionWithName(QStringLiteral("version_2")));
    EXPECT_EQ(readFile(indexPath()), wholeIndexOf(album().albumVersions()));
}

// A journal never mends what it does not explain: a versions file damaged another way stays
// as it is, and so does the journal.
TEST_F(AlbumVersionsTest, AJournalLeavesAFileDamagedOtherwiseAlone)
{
    ASSERT_TRUE(album().addNewAlbumVersionWithName(QStringLiteral("version_0")));
    const QByteArray stored = readFile(indexPath());
    const QByteArray journal =
        QByteArray::number(stored.lastIndexOf("</array>")) + '\n' + "</array>\n</plist>\n";
    const QByteArray damaged = "<?xml version=\"1.0\"?><plist><array><dict><key>na";
    ASSERT_TRUE(writeFile(indexPath(), damaged));
    ASSERT_TRUE(writeFile(indexPath() + QLatin1String(".append"), journal));
    FVError error;
    EXPECT_TRUE(album().readAlbumVersions(&error).isEmpty());
    EXPECT_EQ(error.code, AlbumVersions::ErrorDamagedIndex);
    EXPECT_EQ(readFile(indexPath()), damaged);
    EXPECT_EQ(readFile(indexPath() + QLatin1String(".append")), journal);
}

} // namespace
