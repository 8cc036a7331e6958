#include <templates/TemplateLayout.h>
#include <templates/TemplateLibrary.h>

#include <foundation/PathsManager.h>
#include <foundation/Utilities+SystemQueries.h>

#include <RecordingAlertService.h>
#include "TestEnvironment.h"
#include "TestFiles.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThread>

#include <gtest/gtest.h>

// Named: the tests below derive from its fixture (see cmake/FolvaraTarget.cmake).
namespace TemplateLibraryLikesTestLocal {

TemplateLayoutPtr layoutWithKey(const QString &uniqueKey, qint32 backgroundAlignment = 0)
{
    auto layout = std::make_shared<TemplateLayout>();
    layout->setLibraryName(QStringLiteral("Classic"));
    layout->setUniqueKey(uniqueKey);
    layout->setBackgroundFrameAlignment(backgroundAlignment);
    return layout;
}

// Replaces the volume sizes every free-space check reads.
struct VolumeGuard
{
    explicit VolumeGuard(qint64 freeBytes) { set(freeBytes); }
    void set(qint64 freeBytes)
    {
        Utilities::setVolumeSizeQuery(
            [freeBytes](const QString &, FVError *) -> std::optional<std::pair<qint64, qint64>> {
                return std::make_pair(qint64(1000000000000), freeBytes);
            });
    }
    ~VolumeGuard() { Utilities::setVolumeSizeQuery({}); }
};

class TemplateLibraryLikesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        library.setName(QStringLiteral("Classic"));
        library.readLikes();
    }

    ScopedFolvaraHome home;
    TemplateLibrary library;
};

} // namespace TemplateLibraryLikesTestLocal

using namespace TemplateLibraryLikesTestLocal;

TEST_F(TemplateLibraryLikesTest, LikeStatesMoveKeysBetweenTheLists)
{
    const TemplateLayoutPtr layout = layoutWithKey(QStringLiteral("Classic---_17"));
    const QString liked = QString::fromLatin1(TemplateLibrary::kLikedFullSpreadItems);
    const QString disliked = QString::fromLatin1(TemplateLibrary::kDislikedFullSpreadItems);
    EXPECT_EQ(library.getLayoutLikeStateForTemplate(*layout, false), LikeState::Neutral);
    EXPECT_FALSE(library.likeDictionaryChanged());

    struct Step
    {
        LikeState state;
        QStringList liked;
        QStringList disliked;
    };
    const QList<Step> steps = {
        {LikeState::Disliked, {}, {"Classic---_17"}},
        {LikeState::Liked, {"Classic---_17"}, {}},
        {LikeState::Liked, {"Classic---_17"}, {}}, // liking again leaves one copy
        {LikeState::Neutral, {}, {}},
        {LikeState::Disliked, {}, {"Classic---_17"}},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(likeStateValue(step.state));
        library.setLikeState(step.state, *layout, false);
        EXPECT_EQ(library.likesDictionary().value(liked), step.liked);
        EXPECT_EQ(library.likesDictionary().value(disliked), step.disliked);
        EXPECT_EQ(library.getLayoutLikeStateForTemplate(*layout, false), step.state);
        EXPECT_TRUE(library.likeDictionaryChanged());
    }
}

TEST_F(TemplateLibraryLikesTest, EachKindHasItsOwnLists)
{
    // The same key as a single page, as a spread with a background frame and as a plain
    // spread: three independent states.
    const TemplateLayoutPtr plain = layoutWithKey(QStringLiteral("Classic---_5"));
    const TemplateLayoutPtr background = layoutWithKey(QStringLiteral("Classic---_5"), 1);
    library.setLikeState(LikeState::Liked, *plain, true);
    library.setLikeState(LikeState::Disliked, *background, false);

    EXPECT_EQ(library.getLayoutLikeStateForTemplate(*plain, true), LikeState::Liked);
    EXPECT_EQ(library.getLayoutLikeStateForTemplate(*background, false), LikeState::Disliked);
    EXPECT_EQ(library.getLayoutLikeStateForTemplate(*plain, false), LikeState::Neutral);
    const QMap<QString, QStringList> lists = library.likesDictionary();
    EXPECT_EQ(lists.value(TemplateLibrary::kLikedPageBaseSpreadItems), QStringList{"Classic---_5"});
    EXPECT_EQ(lists.value(TemplateLibrary::kDislikedFullSpreadWithBackgroundItems),
              QStringList{"Classic---_5"});
    EXPECT_TRUE(lists.value(TemplateLibrary::kLikedFullSpreadItems).isEmpty());
}

TEST_F(TemplateLibraryLikesTest, LikesFileIsReadAndWrittenAsCompactJson)
{
    EXPECT_EQ(library.likesStoragePath(),
              PathsManager::sharedManager().pathToLikesStorage() + "/Classic.txt");
    library.setLikeState(LikeState::Liked, *layoutWithKey("Classic---_1"), false);
    library.setLikeState(LikeState::Disliked, *layoutWithKey("Classic---_2", 3), false);
    library.saveLikes();
    EXPECT_FALSE(library.likeDictionaryChanged());

    const QByteArray written = readFile(library.likesStoragePath());
    EXPECT_FALSE(written.contains(' ')) << written.constData();
    const QJsonObject object = QJsonDocument::fromJson(written).object();
    EXPECT_EQ(object.size(), 6);
    EXPECT_EQ(object.value("likedFullSpreadItems").toVariant().toStringList(),
              QStringList{"Classic---_1"});
    EXPECT_EQ(object.value("dislikedFullSpreadWithBackgroundItems").toVariant().toStringList(),
              QStringList{"Classic---_2"});

    TemplateLibrary reread;
    reread.setName("Classic");
    reread.readLikes();
    EXPECT_EQ(reread.likesDictionary(), library.likesDictionary());
    EXPECT_EQ(reread.getLayoutLikeStateForTemplate(*layoutWithKey("Classic---_1"), false),
              LikeState::Liked);
}

TEST_F(TemplateLibraryLikesTest, HandEditedAndDamagedFiles)
{
    struct Case
    {
        const char *name;
        QByteArray file;
        LikeState stateOfKeyA;
        QStringList likedFullSpread;
    };
    const QList<Case> cases = {
        {"not JSON", "{\"likedFullSpreadItems\": [\"A\"", LikeState::Neutral, {}},
        {"top level is an array", "[\"A\"]", LikeState::Neutral, {}},
        {"a list that is no array", "{\"likedFullSpreadItems\": \"A\"}", LikeState::Neutral, {}},
        {"key in both lists reads as liked",
         "{\"likedFullSpreadItems\": [\"A\"], \"dislikedFullSpreadItems\": [\"A\"]}",
         LikeState::Liked,
         {"A"}},
        {"duplicates kept, other values left out",
         "{\"likedFullSpreadItems\": [\"A\", \"A\", 7, null], \"unknown\": [\"B\"]}",
         LikeState::Liked,
         {"A", "A"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(writeFile(library.likesStoragePath(), c.file));
        library.readLikes();
        EXPECT_EQ(library.getLayoutLikeStateForTemplate(*layoutWithKey("A"), false), c.stateOfKeyA);
        EXPECT_EQ(library.likesDictionary().value(TemplateLibrary::kLikedFullSpreadItems),
                  c.likedFullSpread);
        EXPECT_EQ(library.likesDictionary().size(), 6);
        // The file stays until a change is saved.
        library.saveLikes();
        EXPECT_EQ(readFile(library.likesStoragePath()), c.file);
    }
    library.setLikeState(LikeState::Disliked, *layoutWithKey("B"), false);
    library.saveLikes();
    EXPECT_TRUE(QJsonDocument::fromJson(readFile(library.likesStoragePath())).isObject());
}

TEST_F(TemplateLibraryLikesTest, TheTimerSavesChangesOnly)
{
    TemplateLibrary timed;
    timed.setName("Timed");
    timed.setSaveInterval(50);
    timed.readUserInfo();
    ASSERT_TRUE(timed.isSaveTimerActive());

    // Nothing changed: ticks write nothing.
    QElapsedTimer idle;
    idle.start();
    while (idle.elapsed() < 200)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_FALSE(QFileInfo::exists(timed.likesStoragePath()));

    timed.setLikeState(LikeState::Liked, *layoutWithKey("Timed---_3"), false);
    EXPECT_TRUE(processEventsUntil([&] { return QFileInfo::exists(timed.likesStoragePath()); }));
    EXPECT_TRUE(processEventsUntil([&] { return !timed.likeDictionaryChanged(); }));
    EXPECT_TRUE(readFile(timed.likesStoragePath()).contains("Timed---_3"));
}

TEST_F(TemplateLibraryLikesTest, RefusedWriteKeepsTheChangeAndTheOldFile)
{
    RecordingAlertService alerts;
    library.setLikeState(LikeState::Liked, *layoutWithKey("Classic---_1"), false);
    library.saveLikes();
    const QByteArray old = readFile(library.likesStoragePath());
    ASSERT_TRUE(old.contains("Classic---_1"));

    VolumeGuard volume(1000); // far less than the reserve
    library.setLikeState(LikeState::Liked, *layoutWithKey("Classic---_2"), false);
    library.saveLikes();
    library.saveLikes();
    QCoreApplication::processEvents();
    EXPECT_TRUE(library.likeDictionaryChanged());
    EXPECT_EQ(readFile(library.likesStoragePath()), old);
    EXPECT_EQ(alerts.alerts.size(), 1) << "one alert for one change, not one per retry";

    volume.set(qint64(1) << 40);
    library.saveLikes();
    EXPECT_FALSE(library.likeDictionaryChanged());
    EXPECT_TRUE(readFile(library.likesStoragePath()).contains("Classic---_2"));
}

TEST_F(TemplateLibraryLikesTest, UpdateRequestsForAnIndex)
{
    library.setLikeState(LikeState::Liked, *layoutWithKey("Classic---_1"), false);
    library.setLikeState(LikeState::Liked, *layoutWithKey("Classic---_\"2\", x"), false);
    library.setLikeState(LikeState::Disliked, *layoutWithKey("Classic---_3"), true);

    const QList<TemplateIndexUpdateRequest> requests = library.getUpdateForInmemoryDataBase();
    ASSERT_EQ(requests.size(), 9);
    const QStringList expected = {
        "UPDATE templates_index SET like_state = 1",
        "UPDATE page_based_templates SET like_state = 1",
        "UPDATE templates_background SET like_state = 1",
        "UPDATE templates_index SET like_state = 0 WHERE unique_key IN (?, ?)",
        "",
        "",
        "",
        "UPDATE page_based_templates SET like_state = 2 WHERE unique_key IN (?)",
        "",
    };
    for (qsizetype i = 0; i < requests.size(); ++i)
        EXPECT_EQ(requests.at(i).statement, expected.at(i)) << i;
    // Keys only ever travel as bound values.
    EXPECT_EQ(requests.at(3).parameters, (QVariantList{"Classic---_1", "Classic---_\"2\", x"}));
    EXPECT_EQ(requests.at(7).parameters, QVariantList{"Classic---_3"});
    EXPECT_TRUE(requests.at(4).isEmpty());
    EXPECT_EQ(TemplateLibrary::resetLikeStatesRequests(), requests.mid(0, 3));
    EXPECT_EQ(library.likeStatesRequests(), requests.mid(3));
}
