// The layouts spreads take back when the album is restored (opening a project, loading a
// version): the last-used layout of each spread is looked up by its key as it stands, and it
// must be the one the key's pattern lookup found, in every shipped library.
#include "AlbumTestSupport.h"

#include "TestEnvironment.h"

#include <librarydb/TemplatesManager.h>
#include <templates/TemplateLibrary.h>

#include <gtest/gtest.h>

namespace {

struct LibraryCase
{
    const char *library;
    qint32 orientation;
    const char *albumSize;
    const char *outputSize;
};

void PrintTo(const LibraryCase &library, std::ostream *stream)
{
    *stream << library.library;
}

class LayoutRestoreTest : public ::testing::TestWithParam<LibraryCase>
{
protected:
    void SetUp() override
    {
        const LibraryCase &library = GetParam();
        QVariantMap specification = TestAlbumDocument::squareSpecification();
        specification.insert(QStringLiteral("album_size"), QString::fromLatin1(library.albumSize));
        specification.insert(QStringLiteral("output_size"),
                             QString::fromLatin1(library.outputSize));
        album().setSpecificationsOptions(specification);
        album().setCurrentLibPageOrientation(library.orientation);
        album().setDefaultTemplateLayoutGapDistance(0.1);
        document.window = &window;
        // Spreads of one to eight images of both orientations, and two left unplaced.
        const QStringList images =
            document.images.addImages(QStringLiteral("hvhhvhvvhhhvhvhvvvhhhhvhvhvvhhvhvhhvhv"));
        cutIntoSpreads(album(), images.mid(0, 36), {1, 2, 3, 4, 5, 6, 7, 8});
        settleLayouts(album());
        document.undo().removeAllActions();
    }
    AlbumManager &album() { return *document.album; }
    // The chosen layout of every spread, by unique key ("" for none).
    QStringList chosenLayouts()
    {
        QStringList keys;
        for (const SpreadElementPtr &spread : album().spreadsForCurrentPublishingDestination())
            keys.append(spread->originalLayout() ? spread->originalLayout()->uniqueKey()
                                                 : QString());
        return keys;
    }

    ScopedFolvaraHome home;
    ScopedNearMatchSetting nearMatches{false};
    TestAlbumDocument document{{QString::fromLatin1(GetParam().library)}};
    RecordingProjectWindow window;
};

TEST_P(LayoutRestoreTest, ExactKeysFindWhatTheirPatternsFound)
{
    int looked = 0;
    int found = 0;
    for (const SpreadElementPtr &spread : album().spreadsForCurrentPublishingDestination()) {
        SCOPED_TRACE(spread->formattedCode().toStdString());
        if (!spread->originalLayout())
            continue;
        const TemplatePickingParams params = spread->pickingParameters();
        const std::optional<QString> key =
            document.layoutsManager()->lastUsedLayoutCodeForFramesCode(
                spread->formattedCode(), spread->index(), spread->pageOrientation(), params);
        if (!key)
            continue;
        ++looked;
        const auto lookUp = [&](UniqueKeyMatch match) {
            return TemplatesManager::getPageBaseLayoutWithUniqueKey(
                key, spread->formattedCode(), document.arrayLibrariesNames(),
                document.projectLibraryWrapper(), params, match);
        };
        const std::optional<LayoutContainer> pattern = lookUp(UniqueKeyMatch::Pattern);
        const std::optional<LayoutContainer> exact = lookUp(UniqueKeyMatch::Exact);
        // Layouts of two page layouts are not found this way by either lookup.
        ASSERT_EQ(bool(exact), bool(pattern));
        if (!exact)
            continue;
        ++found;
        EXPECT_EQ(exact->layout()->uniqueKey(), pattern->layout()->uniqueKey());
        EXPECT_EQ(exact->layout()->uniqueKey(), *key);
        EXPECT_EQ(exact->matchType(), pattern->matchType());
        EXPECT_EQ(exact->rearranges().has_value(), pattern->rearranges().has_value());
    }
    EXPECT_GE(looked, album().currentSpreadsCount() - 4) << "most spreads have a last-used layout";
    EXPECT_GE(found, 3);
}

TEST_P(LayoutRestoreTest, RestoresKeepTheChosenLayouts)
{
    const QStringList before = chosenLayouts();
    ASSERT_EQ(before.size(), 8);
    // Not every mix of frames has a layout in every library; most do.
    EXPECT_LE(before.count(QString()), 3);

    album().restoreSpreadElements();
    EXPECT_EQ(chosenLayouts(), before) << "the refit of an opened project";

    // A version taken back: the whole-album restore of its snapshot.
    album().createSpreadElementsFromTimelineElements(album().storeSpreadElements(), false);
    EXPECT_EQ(chosenLayouts(), before) << "the restore of an album version";
}

// The key is the layout's own: a pattern would also take it in other letter cases.
TEST_P(LayoutRestoreTest, AnExactKeyIsMatchedAsItStands)
{
    const SpreadElementPtr spread = album().spreadAtIndex(1);
    ASSERT_TRUE(spread->originalLayout());
    const TemplatePickingParams params = spread->pickingParameters();
    const QString key = spread->originalLayout()->uniqueKey();
    const auto lookUp = [&](const QString &text, UniqueKeyMatch match) {
        return TemplatesManager::getPageBaseLayoutWithUniqueKey(
            text, spread->formattedCode(), document.arrayLibrariesNames(),
            document.projectLibraryWrapper(), params, match);
    };
    EXPECT_TRUE(lookUp(key.toUpper(), UniqueKeyMatch::Pattern));
    EXPECT_FALSE(lookUp(key.toUpper(), UniqueKeyMatch::Exact));
    ASSERT_TRUE(lookUp(key, UniqueKeyMatch::Exact));
    EXPECT_EQ(lookUp(key, UniqueKeyMatch::Exact)->layout()->uniqueKey(), key);
}

INSTANTIATE_TEST_SUITE_P(ShippedLibraries, LayoutRestoreTest,
                         ::testing::Values(LibraryCase{"Square", LibraryPageOrientation::Square,
                                                       "{24.000, 12.000}", "{24.250, 12.250}"},
                                           LibraryCase{"Landscape",
                                                       LibraryPageOrientation::Landscape,
                                                       "{24.000, 9.000}", "{24.250, 9.250}"},
                                           LibraryCase{"Portrait", LibraryPageOrientation::Portrait,
                                                       "{18.000, 12.000}", "{18.250, 12.250}"}),
                         [](const ::testing::TestParamInfo<LibraryCase> &info) {
                             return std::string(info.param.library);
                         });

} // namespace
