#include "IndexSnapshot.h"
#include "LibraryFixtures.h"
#include "UserDataFixtures.h"

#include <librarydb/DBLibraryWrapper.h>
#include <librarydb/TemplatesManager.h>
#include <templates/TemplateLibrary.h>

#include <gtest/gtest.h>

// Named: the tests below derive from its fixture (see cmake/FolvaraTarget.cmake).
namespace DBLibraryWrapperLikesTestLocal {

IndexSnapshot likesSnapshot(const DBLibraryWrapper &index)
{
    return IndexSnapshot(index.serializedInmemoryDatabase().value_or(QByteArray()));
}

// unique_key -> like_state of one table.
QMap<QString, qint64> likeStates(const DBLibraryWrapper &index, const char *table)
{
    QMap<QString, qint64> states;
    for (const QVariantMap &row :
         likesSnapshot(index).rows(QStringLiteral("SELECT unique_key, like_state FROM %1").arg(table)))
        states.insert(row.value("unique_key").toString(), row.value("like_state").toLongLong());
    return states;
}

TemplateLayoutPtr layoutWithKey(const QString &libraryName, const QString &uniqueKey,
                                qint32 backgroundAlignment = 0)
{
    auto layout = std::make_shared<TemplateLayout>();
    layout->setLibraryName(libraryName);
    layout->setUniqueKey(uniqueKey);
    layout->setBackgroundFrameAlignment(backgroundAlignment);
    return layout;
}

class DBLibraryWrapperLikesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (const QString &name : {QStringLiteral("Wedding"), QStringLiteral("Travel")})
            ASSERT_TRUE(
                writeLibraryBelow(folders.shippedRoot(), name, userDataLibrary(name.toLower())));
        TemplatesManager::globalManager()->loadLibraries(true);
    }
    void TearDown() override { TemplatesManager::globalManager()->loadLibraries(true); }

    TemplateLibraryPtr library(const QString &name) const
    {
        return TemplatesManager::globalManager()->libraryWithName(name);
    }

    ScopedLibraryFolders folders;
};

} // namespace DBLibraryWrapperLikesTestLocal

using namespace DBLibraryWrapperLikesTestLocal;

TEST_F(DBLibraryWrapperLikesTest, LikeChangeReachesTheIndexOfEveryProjectUsingTheLibrary)
{
    DBLibraryWrapper weddingIndex;
    weddingIndex.updateWithLibraryWithNames({"Wedding"}, true);
    DBLibraryWrapper otherIndex;
    otherIndex.updateWithLibraryWithNames({"Wedding"}, true);
    OpenTestProject usesWedding("P1", {"Wedding"}, &weddingIndex);
    OpenTestProject usesTravel("P2", {"Travel"}, &otherIndex);

    const QMap<QString, qint64> before = likeStates(weddingIndex, "templates_index");
    ASSERT_FALSE(before.isEmpty());
    const QString key = before.firstKey();
    library("Wedding")->setLikeState(LikeState::Liked, *layoutWithKey("Wedding", key), false);

    const QMap<QString, qint64> after = likeStates(weddingIndex, "templates_index");
    for (auto it = after.cbegin(); it != after.cend(); ++it)
        EXPECT_EQ(it.value(), it.key() == key ? 0 : 1) << it.key().toStdString();
    EXPECT_EQ(likeStates(otherIndex, "templates_index").value(key), 1)
        << "a project that does not use the library keeps its index";

    // Disliking a page layout reaches the page table only.
    const QMap<QString, qint64> pages = likeStates(weddingIndex, "page_based_templates");
    ASSERT_FALSE(pages.isEmpty());
    library("Wedding")->setLikeState(LikeState::Disliked,
                                     *layoutWithKey("Wedding", pages.lastKey()), true);
    EXPECT_EQ(likeStates(weddingIndex, "page_based_templates").value(pages.lastKey()), 2);
    EXPECT_EQ(likeStates(weddingIndex, "templates_index").value(key), 0);
}

TEST_F(DBLibraryWrapperLikesTest, IndexOverSeveralLibrariesKeepsTheLikesOfEach)
{
    DBLibraryWrapper index;
    index.updateWithLibraryWithNames({"Wedding", "Travel"}, true);
    const QMap<QString, qint64> rows = likeStates(index, "templates_index");
    QString weddingKey;
    QString travelKey;
    for (const QString &key : rows.keys()) {
        if (key.startsWith("wedding---") && weddingKey.isEmpty())
            weddingKey = key;
        if (key.startsWith("travel---") && travelKey.isEmpty())
            travelKey = key;
    }
    ASSERT_FALSE(weddingKey.isEmpty());
    ASSERT_FALSE(travelKey.isEmpty());

    library("Wedding")->setLikeState(LikeState::Liked, *layoutWithKey("Wedding", weddingKey),
                                     false);
    library("Travel")->setLikeState(LikeState::Disliked, *layoutWithKey("Travel", travelKey),
                                    false);
    index.updateInmemoryDatabaseLikesForLibraries({"Wedding", "Travel"});
    QMap<QString, qint64> states = likeStates(index, "templates_index");
    EXPECT_EQ(states.value(weddingKey), 0);
    EXPECT_EQ(states.value(travelKey), 2);

    // Re-applying for the project's libraries from one of them keeps the other's states.
    OpenTestProject project("P1", {"Wedding", "Travel"}, &index);
    library("Travel")->updateOpenedProjects();
    states = likeStates(index, "templates_index");
    EXPECT_EQ(states.value(weddingKey), 0);
    EXPECT_EQ(states.value(travelKey), 2);

    // Back to neutral: every row is neutral again after a full update.
    library("Wedding")->setLikeState(LikeState::Neutral, *layoutWithKey("Wedding", weddingKey),
                                     false);
    library("Travel")->setLikeState(LikeState::Neutral, *layoutWithKey("Travel", travelKey), false);
    index.updateInmemoryDatabaseLikesForLibraries({"Wedding", "Travel", "Unknown"});
    for (const qint64 state : likeStates(index, "templates_index"))
        EXPECT_EQ(state, 1);
}

TEST_F(DBLibraryWrapperLikesTest, KeysWithQuotesAndCommasMatchOnlyTheirOwnRows)
{
    const QString odd = QStringLiteral("Q\"uote, Co");
    // Library ids begin the keys: one with a quote and a comma, one that is its prefix.
    ASSERT_TRUE(writeLibraryBelow(folders.shippedRoot(), odd, userDataLibrary(odd)));
    ASSERT_TRUE(writeLibraryBelow(folders.shippedRoot(), "Q", userDataLibrary("Q")));
    TemplatesManager::globalManager()->loadLibraries(true);
    ASSERT_TRUE(library(odd));

    DBLibraryWrapper index;
    index.updateWithLibraryWithNames({odd, "Q"}, true);
    OpenTestProject project("P1", {odd, "Q"}, &index);
    const QMap<QString, qint64> rows = likeStates(index, "templates_index");
    QString oddKey;
    for (const QString &key : rows.keys()) {
        if (key.startsWith(odd + "---")) {
            oddKey = key;
            break;
        }
    }
    ASSERT_FALSE(oddKey.isEmpty());

    library(odd)->setLikeState(LikeState::Liked, *layoutWithKey(odd, oddKey), false);
    index.updateInmemoryDatabaseLikesForLibraries({odd, "Q"});
    const QMap<QString, qint64> states = likeStates(index, "templates_index");
    for (auto it = states.cbegin(); it != states.cend(); ++it)
        EXPECT_EQ(it.value(), it.key() == oddKey ? 0 : 1) << it.key().toStdString();
}

TEST_F(DBLibraryWrapperLikesTest, AFailedUpdateLeavesEveryLikeOfTheIndexAsItWas)
{
    DBLibraryWrapper index;
    index.updateWithLibraryWithNames({"Wedding", "Travel"}, true);
    QString weddingKey;
    QString travelKey;
    for (const QString &key : likeStates(index, "templates_index").keys()) {
        if (key.startsWith("wedding---") && weddingKey.isEmpty())
            weddingKey = key;
        if (key.startsWith("travel---") && travelKey.isEmpty())
            travelKey = key;
    }
    ASSERT_FALSE(weddingKey.isEmpty());
    ASSERT_FALSE(travelKey.isEmpty());
    const auto like = [&](LikeState wedding, LikeState travel) {
        library("Wedding")->setLikeState(wedding, *layoutWithKey("Wedding", weddingKey), false);
        library("Travel")->setLikeState(travel, *layoutWithKey("Travel", travelKey), false);
    };
    like(LikeState::Liked, LikeState::Disliked);
    index.updateInmemoryDatabaseLikesForLibraries({"Wedding", "Travel"});
    const QMap<QString, qint64> before = likeStates(index, "templates_index");
    ASSERT_EQ(before.value(weddingKey), 0);
    ASSERT_EQ(before.value(travelKey), 2);
    const QMap<QString, qint64> pagesBefore = likeStates(index, "page_based_templates");

    // The Travel rows turn read-only: the reset of the other rows and the Wedding list must not
    // land without them.
    ASSERT_TRUE(index.executeTemplateIndexUpdate(
        {QStringLiteral("CREATE TEMP TRIGGER travel_read_only BEFORE UPDATE ON templates_index "
                        "WHEN OLD.unique_key LIKE 'travel---%' "
                        "BEGIN SELECT RAISE(ABORT, 'read-only'); END"),
         {}}));
    like(LikeState::Disliked, LikeState::Neutral);
    index.updateInmemoryDatabaseLikesForLibraries({"Wedding", "Travel"});
    EXPECT_EQ(likeStates(index, "templates_index"), before);
    EXPECT_EQ(likeStates(index, "page_based_templates"), pagesBefore);

    // Writable again, the same update lands whole.
    ASSERT_TRUE(
        index.executeTemplateIndexUpdate({QStringLiteral("DROP TRIGGER travel_read_only"), {}}));
    index.updateInmemoryDatabaseLikesForLibraries({"Wedding", "Travel"});
    EXPECT_EQ(likeStates(index, "templates_index").value(weddingKey), 2);
    EXPECT_EQ(likeStates(index, "templates_index").value(travelKey), 1);

    // An update whose transaction cannot begin runs none of its statements outside one.
    like(LikeState::Liked, LikeState::Neutral);
    ASSERT_TRUE(index.executeTemplateIndexUpdate({QStringLiteral("BEGIN"), {}}));
    index.updateInmemoryDatabaseLikesForLibraries({"Wedding", "Travel"});
    EXPECT_EQ(likeStates(index, "templates_index").value(weddingKey), 2);
    ASSERT_TRUE(index.executeTemplateIndexUpdate({QStringLiteral("ROLLBACK"), {}}));
}
