/*
 * Checks how a spread arrives at its layout. The orientations of its images become a code such as
 * 1h2v, the Square library is searched for that code, and the pick depends further on the last
 * used layout, near matches, an unchanged page, a background image and the switches that block a
 * new choice. The fixture cuts spreads from images given as letters and can repeat the library
 * query on its own, which gives the tests a list to compare the pick with. Several tests clear the
 * chosen layout and call updateLayout() to make the spread choose again.
 */
#include "AlbumTestSupport.h"

#include "TestEnvironment.h"

#include <librarydb/TemplatesManager.h>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

// Named: the tests below derive from its fixture (see cmake/FolvaraTarget.cmake).
namespace SpreadLayoutChoiceTestLocal {

// One album over the Square library; spreads are cut from the ghost spread.
class SpreadLayoutChoiceTest : public ::testing::Test
{
protected:
    void SetUp() override { document.useSquareAlbum(); }
    AlbumManager &album() { return *document.album; }
    // A new last spread of images with those letters (h landscape, v portrait).
    SpreadElementPtr spreadOf(const QString &letters)
    {
        // Replaces the identifiers of an earlier call, so images belongs to the spread made last.
        images = document.images.addImages(letters);
        cutIntoSpreads(album(), images, {letters.size()});
        return album().spreadAtIndex(album().currentSpreadsCount() - 1);
    }
    QString keyOf(const SpreadElementPtr &spread)
    {
        // Gives an empty string when no layout was chosen, so a comparison fails with a readable
        // message and no null pointer is followed.
        return spread->originalLayout() ? spread->originalLayout()->uniqueKey() : QString();
    }
    LayoutList exactMatches(const SpreadElement &spread)
    {
        // Uses the spread's current code and the album's own picking parameters, so the code must
        // be up to date. The order matters to callers, who take the first entry as the best match;
        // no result is turned into an empty list.
        return TemplatesManager::layoutsFromCode(
                   spread.formattedCode(), {}, document.projectLibraryWrapper(),
                   album().configureTemplatePickerParametersForSpreadElement(spread))
            .value_or(LayoutList());
    }

    ScopedFolvaraHome home;
    // Near matches are on for the whole fixture, and the test that needs them off overrides this
    // in an inner scope.
    ScopedNearMatchSetting nearMatches{true};
    TestAlbumDocument document{{QStringLiteral("Square")}};
    QStringList images;
};

} // namespace SpreadLayoutChoiceTestLocal

using namespace SpreadLayoutChoiceTestLocal;

TEST_F(SpreadLayoutChoiceTest, CodesComeFromTheElementsOrientationAndPriority)
{
    struct Case
    {
        const char *name;
        const char *letters;
        QList<qsizetype> priority;
        QList<qsizetype> forced;
        qint32 background;
        const char *code;
        const char *content;
    };
    // Neighbours of the same orientation merge into a count and a letter, so hvh stays 1h1v1h and
    // does not become 2h1v. The content text has one letter per image, with a star in place of the
    // space after a priority image. Forcing the orientation of the h in hvv turns it into v,
    // giving 3v. With a background the leading v is left out of both texts and the code starts
    // with a space.
    const Case cases[] = {
        {"one landscape, two portrait", "hvv", {}, {}, 0, "1h2v", "h v v "},
        {"runs merge only where adjacent", "hvh", {}, {}, 0, "1h1v1h", "h v h "},
        {"priority image", "hvv", {1}, {}, 0, "1h2v", "h v*v "},
        {"forced orientation", "hvv", {}, {0}, 0, "3v", "v v v "},
        {"background image takes no frame", "vhvv", {}, {}, 1, " 1h2v", "h v v "},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const SpreadElementPtr spread = SpreadElement::createWithDocument(&document);
        QList<TimelineElementPtr> elements;
        const QStringList uuids = document.images.addImages(QString::fromLatin1(c.letters));
        for (qsizetype i = 0; i < uuids.size(); ++i) {
            const TimelineElementPtr element = TimelineElement::createWithParentObject(spread);
            element->setImageUUID(uuids.at(i));
            element->setIsPriority(c.priority.contains(i));
            element->setHasForcedOrientation(c.forced.contains(i));
            elements.append(element);
        }
        spread->setTimelineElements(elements);
        // Identifiers go in without a layout update, so no choice of layout runs before the code
        // is worked out by hand below.
        spread->addUUIDWithoutUpdateLayout(uuids.first());
        for (qsizetype i = 1; i < uuids.size(); ++i)
            spread->addUUIDWithoutUpdateLayout(uuids.at(i));
        spread->setBackgroundFrameAlignment(c.background);
        // Must follow the alignment set just above, since that decides whether the first image is
        // counted.
        spread->updateFormattedCode();
        EXPECT_EQ(spread->formattedCode(), QString::fromLatin1(c.code));
        EXPECT_EQ(spread->contentExpended(), QString::fromLatin1(c.content));
    }
}

TEST_F(SpreadLayoutChoiceTest, ExactMatchIsTheBestOneAndIsFittedToTheAlbum)
{
    const SpreadElementPtr spread = spreadOf(QStringLiteral("hv"));
    const LayoutList exact = exactMatches(*spread);
    ASSERT_FALSE(exact.isEmpty());
    EXPECT_EQ(keyOf(spread), exact.first()->uniqueKey());
    EXPECT_EQ(spread->templatePickedFilterMode(), 1);
    // The candidates are stored for the current code.
    ASSERT_TRUE(spread->cachedTemplates().has_value());
    // The stored candidates also carry the identifiers they were found for, which ties them to
    // this set of images.
    EXPECT_EQ(spread->cachedTemplates()->exactMatch.size(), exact.size());
    EXPECT_EQ(spread->cachedTemplates()->originalUUIDs, spread->listOfUniqueIds());
    // Fitted: 2,048 wide with bleed, less twice the bleed without.
    const double scale = 2048.0 / (24.25 * 300);
    ASSERT_NE(spread->layoutBleed(), nullptr);
    ASSERT_NE(spread->layout(), nullptr);
    EXPECT_DOUBLE_EQ(spread->layoutBleed()->spreadSize().width(), 2048.0);
    EXPECT_NEAR(spread->layoutBleed()->spreadSize().height(), 12.25 * 300 * scale, 1e-9);
    EXPECT_NEAR(spread->layout()->spreadSize().width(), 2048.0 - 2 * 0.125 * 300 * scale, 1e-9);
    EXPECT_EQ(spread->layout()->numFrames(), 2u);
    // Every element shows the fitted layout.
    for (const TimelineElementPtr &element : spread->timelineElements())
        EXPECT_EQ(element->layout(), spread->layout());
}

TEST_F(SpreadLayoutChoiceTest, LastUsedLayoutComesBeforeTheBestExactMatch)
{
    const SpreadElementPtr spread = spreadOf(QStringLiteral("hh"));
    const LayoutList exact = exactMatches(*spread);
    // The second-best match is recorded as last used, so there must be at least two; with one,
    // both rules would pick the same layout.
    ASSERT_GE(exact.size(), 2);
    const QString other = exact.at(1)->uniqueKey();
    document.layoutsManager()->addToLastUsedLayoutsLayoutWithUniqueKey(
        other, spread->formattedCode(), spread->index(), spread->pageOrientation(),
        album().configureTemplatePickerParametersForSpreadElement(*spread));
    // Cleared so that the next call has to choose again and cannot simply stay with the present
    // layout.
    spread->setOriginalLayout(nullptr);
    spread->updateLayout();
    EXPECT_EQ(keyOf(spread), other);

    // Once the entry is gone the best exact match comes back.
    spread->removeLastUsedTemplates();
    spread->setOriginalLayout(nullptr);
    spread->updateLayout();
    EXPECT_EQ(keyOf(spread), exact.first()->uniqueKey());
}

TEST_F(SpreadLayoutChoiceTest, NearMatchRearrangesTheImagesOnlyWhenTheSettingAllowsIt)
{
    {
        // The setting holds for this block. The spread made in it stays without a layout and keeps
        // its image order, as the library has no exact match for v, h, v.
        ScopedNearMatchSetting off(false);
        const SpreadElementPtr spread = spreadOf(QStringLiteral("vhv"));
        EXPECT_TRUE(exactMatches(*spread).isEmpty());
        EXPECT_EQ(spread->originalLayout(), nullptr);
        EXPECT_EQ(spread->layout(), nullptr);
        EXPECT_EQ(spread->uuids(), images);
    }
    const SpreadElementPtr spread = spreadOf(QStringLiteral("vhv"));
    ASSERT_NE(spread->originalLayout(), nullptr);
    // The frames want h, v, v while the images are v, h, v. So image 1 goes to frame 0, image 0 to
    // frame 1, and image 2 stays.
    EXPECT_EQ(spread->originalLayout()->layoutContent(), QStringLiteral("hvv"));
    // The landscape image moved to the landscape frame; the timeline follows the new order.
    EXPECT_EQ(spread->uuids(), (QStringList{images.at(1), images.at(0), images.at(2)}));
    EXPECT_EQ(spread->contentExpended(), QStringLiteral("h v v "));
    EXPECT_EQ(spread->timelineElements().first()->imageUUID(), images.at(1));
    // The album keeps one timeline for all its spreads, so this spread's elements are the three
    // that start at the index of its first one.
    const qint64 first = spread->timelineElements().first()->index();
    EXPECT_EQ(album().arrayTimelineElements().mid(first, 3), spread->timelineElements());
    // The new order has become the spread's own: no earlier order and no moves are kept, so a
    // later restore cannot bring the old order back.
    EXPECT_TRUE(spread->arrayOriginalUUIDs().isEmpty());
    EXPECT_FALSE(spread->rearrange().has_value());
}

TEST_F(SpreadLayoutChoiceTest, TwoPageLayoutKeepsTheUnchangedPage)
{
    const SpreadElementPtr spread = spreadOf(QStringLiteral("hvhvv"));
    const QString before = keyOf(spread);
    ASSERT_TRUE(spread->originalLayout()->isPageBaseTemplate()) << before.toStdString();
    ASSERT_TRUE(before.contains(QStringLiteral("|"))) << before.toStdString();
    // A key reads library, page numbers and page names, separated by ---. Skipping two sections of
    // Square---1|2---x|y leaves x|y, and the part before the bar is the first page, x.
    const QString firstPage =
        before.section(QStringLiteral("---"), 2).section(QLatin1Char('|'), 0, 0);

    // An image leaves the second page; the cell asks the spread again after the rebuild.
    spread->removeUUIDs({images.last()});
    // The removed image was the last of five, behind the page divider, so just the second page is
    // noted as changed.
    EXPECT_EQ(spread->changedPageSide(), SpreadElement::ChangedPageSecond);
    // The layout code is built from the timeline elements, so the timeline has to be rebuilt
    // before the spread is asked for a layout that fits four images.
    album().updateTimelineForPublishingDestination();
    spread->updateLayout();
    const QString after = keyOf(spread);
    EXPECT_NE(after, before);
    EXPECT_EQ(after.section(QStringLiteral("---"), 2).section(QLatin1Char('|'), 0, 0), firstPage)
        << after.toStdString();
    EXPECT_EQ(qint64(spread->originalLayout()->numFrames()), spread->uuids().size());
}

// The changed page is replaced by % in both the page numbers and the page names, while the other
// page's parts stay and so restrict the search to layouts that contain it. If both pages changed
// nothing is left to hold on to, and there is no key.
TEST_F(SpreadLayoutChoiceTest, SearchKeyKeepsOnePageOfATwoPageLayout)
{
    const SpreadElementPtr spread = SpreadElement::create();
    TemplateLayout layout;
    layout.setLibraryName(QStringLiteral("Square"));
    layout.setUniqueKey(QStringLiteral("Square---1|2---sq-pA-1h|sq-pA-1h2v"));
    spread->forceSetSpreadChangedSide(SpreadElement::ChangedPageSecond);
    EXPECT_EQ(spread->getSearchTemplateKey(layout, {}, {}),
              QStringLiteral("Square---1|%---sq-pA-1h|%"));
    spread->forceSetSpreadChangedSide(SpreadElement::ChangedPageFirst);
    EXPECT_EQ(spread->getSearchTemplateKey(layout, {}, {}),
              QStringLiteral("Square---%|2---%|sq-pA-1h2v%"));
    spread->forceSetSpreadChangedSide(SpreadElement::ChangedPageBoth);
    EXPECT_FALSE(spread->getSearchTemplateKey(layout, {}, {}).has_value());
}

// With the divider at 2, positions 0 and 1 lie on the first page and 2 and 3 on the second.
// Positions from both sides, such as 1 and 3, mark both.
TEST_F(SpreadLayoutChoiceTest, ChangedPageIsNotedFromThePositions)
{
    const SpreadElementPtr spread = SpreadElement::create();
    auto layout = std::make_shared<TemplateLayout>();
    layout->setPageBaseContentDivider(2);
    spread->setOriginalLayout(layout);
    struct Case
    {
        const char *name;
        QList<qint64> positions;
        qint32 expected;
    };
    const Case cases[] = {
        {"first page", {0, 1}, SpreadElement::ChangedPageFirst},
        {"second page", {2, 3}, SpreadElement::ChangedPageSecond},
        {"across the divider", {1, 3}, SpreadElement::ChangedPageBoth},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A noted page is not overwritten by the next call, so each case has to start from none.
        spread->forceSetSpreadChangedSide(SpreadElement::ChangedPageNone);
        spread->updatedPageBaseLayoutAtIndexes(c.positions);
        EXPECT_EQ(spread->changedPageSide(), c.expected);
    }
    // A noted page stays until it is set again; a layout that is not page based clears it.
    spread->updatedPageBaseLayoutAtIndex(0);
    // The last case left both pages noted, and position 0 alone does not narrow that down to the
    // first.
    EXPECT_EQ(spread->changedPageSide(), SpreadElement::ChangedPageBoth);
    spread->setOriginalLayout(std::make_shared<TemplateLayout>());
    spread->updatedPageBaseLayoutAtIndex(0);
    EXPECT_EQ(spread->changedPageSide(), SpreadElement::ChangedPageNone);
}

TEST_F(SpreadLayoutChoiceTest, BackgroundImageIsNotCountedAndAHotCornerSkipsTheLastUsedLayout)
{
    // The portrait image becomes the background, so the two landscape images alone decide the
    // code.
    const SpreadElementPtr spread = spreadOf(QStringLiteral("vhh"));
    spread->setBackgroundFrameAlignment(1);
    spread->setOriginalLayout(nullptr);
    spread->updateLayout();
    EXPECT_EQ(spread->formattedCode(), QStringLiteral(" 2h"));
    ASSERT_NE(spread->originalLayout(), nullptr);
    EXPECT_EQ(spread->originalLayout()->backgroundFrameAlignment(), 1);
    EXPECT_EQ(spread->originalLayout()->numFrames(), 3u) << "two frames and the background";

    const LayoutList exact = exactMatches(*spread);
    ASSERT_GE(exact.size(), 2);
    const TemplatePickingParams params =
        album().configureTemplatePickerParametersForSpreadElement(*spread);
    // The last entry of the sorted matches is recorded as last used. With at least two matches it
    // differs from the first, so the result shows which rule decided.
    const LayoutList sorted = TemplatesManager::sortTemplateByLikeStateLayouts(exact);
    const QString lastUsed = sorted.last()->uniqueKey();
    // Called before each of the two choices, so both start with the same last used entry and
    // differ in the cell's hot corner alone.
    const auto recordLastUsed = [&] {
        document.layoutsManager()->addToLastUsedLayoutsLayoutWithUniqueKey(
            lastUsed, spread->formattedCode(), spread->index(), spread->pageOrientation(), params);
    };

    RecordingSpreadCell cell;
    spread->setDelegate(&cell);
    recordLastUsed();
    cell.hotCorner = 1;
    spread->setOriginalLayout(nullptr);
    spread->updateLayout();
    // With a hot corner reported by the cell the last used entry is passed over and the first
    // sorted match wins. With 0, further down, the last used one is taken.
    EXPECT_EQ(keyOf(spread), sorted.first()->uniqueKey());

    recordLastUsed();
    cell.hotCorner = 0;
    spread->setOriginalLayout(nullptr);
    spread->updateLayout();
    EXPECT_EQ(keyOf(spread), lastUsed);
    spread->setDelegate(nullptr);
}

// 25 is the first count above the limit. The code is still worked out, but no candidates are
// stored and no earlier fit remains.
TEST_F(SpreadLayoutChoiceTest, MoreThanTwentyFourImagesGiveNoLayout)
{
    const SpreadElementPtr spread = spreadOf(QString(25, QLatin1Char('h')));
    EXPECT_EQ(spread->formattedCode(), QStringLiteral("25h"));
    EXPECT_EQ(spread->originalLayout(), nullptr);
    EXPECT_EQ(spread->layout(), nullptr);
    EXPECT_EQ(spread->layoutBleed(), nullptr);
    EXPECT_FALSE(spread->cachedTemplates().has_value());
}

// Emptying the image list would normally lead to a new choice. Each of the three switches has to
// hold the layout even then.
TEST_F(SpreadLayoutChoiceTest, CustomFrozenAndDisabledSpreadsKeepTheirLayout)
{
    const SpreadElementPtr spread = spreadOf(QStringLiteral("hv"));
    const QString key = keyOf(spread);
    struct Case
    {
        const char *name;
        std::function<void(SpreadElement &)> set;
        std::function<void(SpreadElement &)> reset;
    };
    const Case cases[] = {
        {"custom", [](SpreadElement &s) { s.setCustom(true); },
         [](SpreadElement &s) { s.setCustom(false); }},
        {"updates off", [](SpreadElement &s) { s.setUpdatesLayout(false); },
         [](SpreadElement &s) { s.setUpdatesLayout(true); }},
        {"picking disabled", [](SpreadElement &s) { s.setIsTemplatePickingDisabled(true); },
         [](SpreadElement &s) { s.setIsTemplatePickingDisabled(false); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        c.set(*spread);
        spread->removeAllUUIDs();
        EXPECT_EQ(keyOf(spread), key);
        // The images go back in while the switch is still on, so adding them chooses nothing and
        // the next case starts with the same images and key.
        spread->addUUIDs(images);
        c.reset(*spread);
    }
}

TEST_F(SpreadLayoutChoiceTest, TemplateUsageFollowsTheSpreadsThatShowALayout)
{
    const SpreadElementPtr spread = spreadOf(QStringLiteral("hv"));
    const TemplateLibraryPtr library =
        TemplatesManager::globalManager()->libraryWithName(QStringLiteral("Square"));
    ASSERT_NE(library, nullptr);
    // Reads a snapshot of the library's usage data each time it is called, so it sees changes made
    // between two calls.
    const auto projectsUsing = [&library](const QString &key) {
        const nlohmann::json store = library->localTemporaryPopularityDictionary();
        const std::string name = key.toStdString();
        // Reading an absent key through operator[] of a const json object is undefined, so both
        // levels are checked first. A layout without an entry and one with an empty list then both
        // give an empty array.
        if (!store.contains("templates") || !store["templates"].contains(name))
            return nlohmann::json::array();
        return store["templates"][name].value("used_in_projects", nlohmann::json::array());
    };
    // Taken before the spread is removed, because the same key is looked up again afterwards.
    const QString key = keyOf(spread);
    EXPECT_EQ(projectsUsing(key), nlohmann::json::array({"test-project"}));
    // The usage ends with the spread, once no remaining spread shows the layout.
    album().removeSpreadFromCurrentSpreadsAtIndex(spread->index());
    EXPECT_EQ(projectsUsing(key), nlohmann::json::array());
}
