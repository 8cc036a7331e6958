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
    QString indexPath() const { return folder.filePath(QStringLiteral("Versions/vesions.ver")); }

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

TEST_F(AlbumVersionsTest, ReadingTakesTheLastListFileOfTheFolderTree)
{
    ASSERT_TRUE(album().addNewAlbumVersionWithName(QStringLiteral("version_0")));
    const QByteArray one = readFile(indexPath());
    ASSERT_TRUE(album().addNewAlbumVersionWithName(QStringLiteral("version_1")));
    // A copy of the older list further down the tree is read after the index file.
    ASSERT_TRUE(QDir(folder.path()).mkpath(QStringLiteral("Versions/zarchive")));
    QFile copy(folder.filePath(QStringLiteral("Versions/zarchive/backup.ver")));
    ASSERT_TRUE(copy.open(QIODevice::WriteOnly));
    copy.write(one);
    copy.close();
    EXPECT_EQ(album().readAlbumVersions().size(), 1);
}

// The whole list as one write gives it: what an appended index must hold, byte for byte.
QByteArray wholeIndexOf(const QList<QVariantMap> &entries)
{
    QVariantList root;
    for (const QVariantMap &entry : entries)
        root.append(entry);
    const PlistSupport::NodePtr node = PlistSupport::fromVariant(root);
    return node ? PlistSupport::toXml(node.get()) : QByteArray();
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
