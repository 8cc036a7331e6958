// The browser's filter and sort pipeline over a real project's image library: categories,
// general categories, colour labels, every rating comparison and the three sorts.
#include "ImageBrowserTestSupport.h"

#include <images/CategoriesManager.h>
#include <images/ImageResource.h>
#include <images/ImagesManager.h>
#include <projectwindow/browser/ImageBrowserPipeline.h>

#include <QFile>

#include <gtest/gtest.h>

// Named: the tests below derive from its fixture (see cmake/FolvaraTarget.cmake).
namespace ImageBrowserPipelineTestLocal {

// Fixed at noon UTC, so two images given the same day have exactly equal times and the tie-breaks
// come into play.
QDateTime pipelineDay(int day)
{
    return QDateTime(QDate(2024, 5, day), QTime(12, 0), Qt::UTC);
}

/// Ten images: ratings 0 to 5, labels red (2), blue (8) and none, two categories, some placed,
/// one whose original is gone.
class ImageBrowserPipelineTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The names a1, A2 and a10 test case and number order, e and f share a creation date, and
        // g has no date, no category and no original. Changing one of these changes expectations
        // in several tests.
        const QList<BrowserTestImage> images{
            {.uuid = "a", .name = "a1", .rating = 0, .label = 2, .category = "Beach", .created = pipelineDay(5), .placed = true},
            {.uuid = "b", .name = "A2", .rating = 1, .label = 8, .category = "Beach", .created = pipelineDay(4)},
            {.uuid = "c", .name = "a10", .rating = 2, .label = 0, .category = "Beach", .created = pipelineDay(3)},
            {.uuid = "d", .name = "d", .rating = 3, .label = 2, .category = "City", .created = pipelineDay(2), .placed = true},
            {.uuid = "e", .name = "e", .rating = 4, .label = 5, .category = "City", .created = pipelineDay(1)},
            {.uuid = "f", .name = "f", .rating = 5, .label = 8, .created = pipelineDay(1)},
            {.uuid = "g", .name = "g", .rating = 3, .label = 0, .original = false},
        };
        for (const BrowserTestImage &image : images)
            project.add(image);
        project.finish();
    }

    // Takes the filters by value because the pipeline may correct the category index in the object
    // it is given. This way a case's own filters stay as written.
    QStringList run(ImageBrowserFilters filters) const
    {
        return ImageBrowserPipeline::filteredUUIDs(
            *project.document.imagesManager(), project.document.categoriesManager()->arrayCategories(),
            filters);
    }

    qint64 categoryIndex(const QString &name) const
    {
        return project.document.categoriesManager()->arrayCategories().indexOf(name);
    }

    BrowserProject project;
};

} // namespace ImageBrowserPipelineTestLocal

using namespace ImageBrowserPipelineTestLocal;

TEST_F(ImageBrowserPipelineTest, FiltersNarrowTheCategoryInOrder)
{
    struct Case
    {
        const char *name;
        ImageBrowserFilters filters;
        QStringList expected;
    };
    // The indexes are looked up by name, so the cases do not depend on where the project puts its
    // categories.
    const qint64 beach = categoryIndex(QStringLiteral("Beach"));
    const qint64 city = categoryIndex(QStringLiteral("City"));
    // The expected lists are in library order, as filtering does not sort. "At most 3" also takes
    // a, which has no stars. For label 2 with at least 1 star, a and d are red, but a has 0, which
    // leaves d.
    const QList<Case> cases{
        {"everything", {}, {"a", "b", "c", "d", "e", "f", "g"}},
        {"one category", {.categoryIndex = beach}, {"a", "b", "c"}},
        {"a category past the list falls back to all", {.categoryIndex = 99}, {"a", "b", "c", "d", "e", "f", "g"}},
        {"a negative category falls back to all", {.categoryIndex = -1}, {"a", "b", "c", "d", "e", "f", "g"}},
        {"unplaced images", {.generalCategory = 1}, {"b", "c", "e", "f", "g"}},
        {"unplaced images of a category", {.categoryIndex = city, .generalCategory = 1}, {"e"}},
        {"missing originals", {.generalCategory = -1}, {"g"}},
        {"red or blue", {.labels = {2, 8}}, {"a", "b", "d", "f"}},
        {"green only", {.labels = {5}}, {"e"}},
        {"rating 3 at most", {.rating = 3, .comparison = 0}, {"a", "b", "c", "d", "g"}},
        {"rating 3 exactly", {.rating = 3, .comparison = 1}, {"d", "g"}},
        {"rating 3 at least", {.rating = 3, .comparison = 2}, {"d", "e", "f", "g"}},
        {"rating 0 filters nothing", {.rating = 0, .comparison = 1}, {"a", "b", "c", "d", "e", "f", "g"}},
        {"label and rating together", {.labels = {2}, .rating = 1, .comparison = 2}, {"d"}},
        {"category, unplaced and label", {.categoryIndex = beach, .generalCategory = 1, .labels = {8}}, {"b"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(run(c.filters), c.expected);
    }
}

// The same filters are run before and after a file appears on disk, with nothing else changed. The
// missing originals must therefore be looked up afresh on each run and not remembered.
TEST_F(ImageBrowserPipelineTest, AnOriginalThatReturnsLeavesTheMissingImages)
{
    ImageBrowserFilters filters{.generalCategory = -1};
    ASSERT_EQ(run(filters), QStringList{"g"});
    // QFile::copy() does not overwrite, so this works because nothing exists at g's path yet. The
    // contents do not matter to the filter, just that the file is there.
    QFile::copy(project.image("a")->pathToOriginalFile(), project.image("g")->pathToOriginalFile());
    EXPECT_TRUE(run(filters).isEmpty());
}

TEST_F(ImageBrowserPipelineTest, ARangeFixKeepsTheIndexTheFilterUsed)
{
    // Passed straight to the pipeline and not through run(), whose copy would hide the corrected
    // index from the check.
    ImageBrowserFilters filters{.categoryIndex = 3};
    ImageBrowserPipeline::filteredUUIDs(*project.document.imagesManager(),
                                        project.document.categoriesManager()->arrayCategories(),
                                        filters);
    // "All", "Beach", "City": index 3 is the count itself, as after deleting the last category.
    EXPECT_EQ(filters.categoryIndex, 0);
}

// Compares each pair in both directions. A sort needs the reversed call to give the opposite sign,
// or its result would depend on the order of the input.
TEST(ImageBrowserPipelineSortTest, NamesCompareByNumberCaseAndWidth)
{
    struct Case
    {
        const char *first;
        const char *second;
        int expected;
    };
    const QList<Case> cases{
        {"a1", "A2", -1},
        {"A2", "a10", -1},
        {"IMG_9", "IMG_10", -1},
        {"photo", "PHOTO", 1},          // equal but for case: still a fixed order
        {"ｂ", "a", 1},                 // full-width b is a b
        {"same", "same", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.first) + " / " + c.second);
        const int result = ImageBrowserPipeline::compareFileNames(QString::fromUtf8(c.first),
                                                                  QString::fromUtf8(c.second));
        // Only the sign of the result has a meaning, so it is reduced to -1, 0 or 1 before
        // comparing.
        EXPECT_EQ(result < 0 ? -1 : (result > 0 ? 1 : 0), c.expected);
        const int reverse = ImageBrowserPipeline::compareFileNames(QString::fromUtf8(c.second),
                                                                   QString::fromUtf8(c.first));
        EXPECT_EQ(reverse < 0 ? -1 : (reverse > 0 ? 1 : 0), -c.expected);
    }
}

TEST_F(ImageBrowserPipelineTest, TheThreeSortsOrderAscendingWithTheirTieBreaks)
{
    ImagesManager &images = *project.document.imagesManager();
    // Equal creation dates (e and f), no dates at all (g): the names decide, undated last.
    project.image("b")->setDateLastModified(pipelineDay(9));
    project.image("a")->setDateLastModified(pipelineDay(8));
    project.image("c")->setDateLastModified(pipelineDay(8));
    // The last identifier names no image, and each sort has to drop it.
    const QStringList all{"a", "b", "c", "d", "e", "f", "g", "gone"};
    // By creation day: e and f on the 1st, d on the 2nd, c on the 3rd, b on the 4th, a on the 5th,
    // and then g without a date.
    EXPECT_EQ(ImageBrowserPipeline::sortedUUIDs(images, all, ImageBrowserSortByDateCreated),
              (QStringList{"e", "f", "d", "c", "b", "a", "g"}));
    EXPECT_EQ(ImageBrowserPipeline::sortedUUIDs(images, all, ImageBrowserSortByDateModified),
              (QStringList{"a", "c", "b", "d", "e", "f", "g"}));
    // Numbers are compared by value and case is ignored, so a1, A2, a10 come in this order; plain
    // text order would put A2 first.
    EXPECT_EQ(ImageBrowserPipeline::sortedUUIDs(images, all, ImageBrowserSortByName),
              (QStringList{"a", "b", "c", "d", "e", "f", "g"}));
    // Another value keeps the order (less the identifier that names no image).
    EXPECT_EQ(ImageBrowserPipeline::sortedUUIDs(images, {"g", "a", "gone"}, 7), (QStringList{"g", "a"}));
}

TEST_F(ImageBrowserPipelineTest, EqualNamesAndDatesFallBackToTheIdentifier)
{
    // e and f already share their creation date, so with equal names the identifier is all that is
    // left to tell them apart.
    project.image("e")->setName(QStringLiteral("twin"));
    project.image("f")->setName(QStringLiteral("twin"));
    ImagesManager &images = *project.document.imagesManager();
    // The input is given in reverse, so a sort that merely kept equal items in place would return
    // f first and fail.
    EXPECT_EQ(ImageBrowserPipeline::sortedUUIDs(images, {"f", "e"}, ImageBrowserSortByDateCreated),
              (QStringList{"e", "f"}));
    EXPECT_EQ(ImageBrowserPipeline::sortedUUIDs(images, {"f", "e"}, ImageBrowserSortByName),
              (QStringList{"e", "f"}));
}
