// Handing paths to the image set: drops and the import panel add, pastes answer one identifier
// per file, and each hand-in starts with empty reports and files its own folders.
#include "ImagesTestSupport.h"

#include <RecordingAlertService.h>

#include <images/CategoriesManager.h>

#include <foundation/DefaultsCenter.h>
#include <foundation/LocalizedStrings.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace ImagesTest;

// Named: the tests below derive from its fixture (see cmake/FolvaraTarget.cmake).
namespace ImagesHandInTestLocal {

/// Folders handed in become categories while it lives; the setting comes back afterwards.
class AutomaticCategories
{
public:
    // The old value is read in the initialiser list, before the body switches the setting on;
    // reading it later would save true and lose what was there.
    AutomaticCategories()
        : m_before(DefaultsCenter::sharedInstance().automaticallyCreateCategories())
    {
        DefaultsCenter::sharedInstance().setAutomaticallyCreateCategories(true);
    }
    // Restoring in the destructor also covers a test that returns early from a failed ASSERT, so
    // the shared defaults never carry the setting into the next test.
    ~AutomaticCategories()
    {
        DefaultsCenter::sharedInstance().setAutomaticallyCreateCategories(m_before);
    }

private:
    bool m_before;
};

// GoogleTest builds a new fixture for each test, so records, folders and recorded alerts start
// fresh every time.
class ImagesHandInTest : public ::testing::Test
{
protected:
    ImagesHandInTest() { project.document().categories().setDefaultCategories(); }
    ImagesManager &images() { return project.images(); }
    /// A small JPEG at the path below the fixture's folder.
    QString photo(const QString &relative)
    {
        const QString path = project.path(relative);
        // EXPECT is used because a failed ASSERT returns without a value, which a function
        // returning a QString cannot do.
        EXPECT_TRUE(writeImage(path, QSize(60, 40)));
        return path;
    }
    QString categoryOf(const QString &uuid)
    {
        const ImageResource *image = images().imageResourceWithUUID(uuid);
        return image ? image->categoryName() : QStringLiteral("<none>");
    }
    // Keeps one entry per identifier, with an empty string for an unknown one, so positions in the
    // result match positions in the input.
    QStringList originalsOf(const QStringList &uuids)
    {
        QStringList names;
        for (const QString &uuid : uuids) {
            const ImageResource *image = images().imageResourceWithUUID(uuid);
            names.append(image ? QFileInfo(image->pathToOriginalFile()).fileName() : QString());
        }
        return names;
    }

    ProjectFixture project;
    RecordingAlertService alerts;
};

} // namespace ImagesHandInTestLocal

using namespace ImagesHandInTestLocal;

// Mixes a folder and a single file in one call. The folder's pictures lie one level further down,
// so the count of three needs the walk to go below "drop".
TEST_F(ImagesHandInTest, AddedPathsImportWhatLiesBelowThemAndEveryOriginalIsWatched)
{
    photo(QStringLiteral("drop/trip/a.jpg"));
    photo(QStringLiteral("drop/trip/b.jpg"));
    ASSERT_TRUE(writeFile(project.path(QStringLiteral("drop/trip/notes.txt")), "text"));
    const QString loose = photo(QStringLiteral("elsewhere/c.jpg"));

    const std::optional<QStringList> added =
        images().processPathsAddedToProject({project.path(QStringLiteral("drop")), loose});
    ASSERT_TRUE(added.has_value());
    EXPECT_EQ(added->size(), 3);
    // Sorted because this test makes no promise about the order in which a folder's files are
    // found.
    QStringList names = originalsOf(*added);
    names.sort();
    EXPECT_EQ(names, (QStringList{"a.jpg", "b.jpg", "c.jpg"}));
    // The file observer is told at once, and again when the batch is over.
    EXPECT_EQ(project.document().observed, images().arrayUUIDs());
    // The refused text file is already in the report while the batch may still be running; only
    // accepted pictures count towards the three identifiers.
    EXPECT_EQ(images().getInvalidImportedNames(), QStringLiteral("- notes.txt\n"));
    ASSERT_TRUE(waitForBatchEnds(images()));
    EXPECT_EQ(images().arrayUUIDs().size(), 3);
    EXPECT_EQ(project.document().observed, images().arrayUUIDs());

    // Nothing handed in is no hand-in.
    EXPECT_FALSE(images().processPathsAddedToProject({}).has_value());
    // An empty list of paths gives no value at all, as opposed to an empty list, and must not
    // leave a batch that a later wait would hang on.
    EXPECT_FALSE(images().hasRunningBatches());
}

// Hands the same two files in five times through the different entry points. Only the answers
// differ: the set must end with the two records it had after the second hand-in.
TEST_F(ImagesHandInTest, DuplicatesAreCountedOnlyWhenAskedAndPastedWhenAllowed)
{
    const QString a = photo(QStringLiteral("photos/a.jpg"));
    const QString b = photo(QStringLiteral("photos/b.jpg"));
    const std::optional<QStringList> first = images().processPathsAddedToProject({a});
    ASSERT_TRUE(first && first->size() == 1);
    ASSERT_TRUE(waitForBatchEnds(images()));
    const QString uuidA = first->first();

    // Added again without counting duplicates: only the new file answers.
    const std::optional<QStringList> plain =
        images().processPathsAddedToProjectCountDuplicates({a, b}, false);
    // The optional is tested before it is dereferenced, so a refused hand-in fails the assertion
    // instead of reading a missing value.
    ASSERT_TRUE(plain && plain->size() == 1);
    EXPECT_EQ(originalsOf(*plain), QStringList{"b.jpg"});
    // The known file is left out of the answer but not forgotten: its existing identifier goes
    // into the list of already uploaded images.
    EXPECT_EQ(images().listOfAlreadyUploadedImages(), QStringList{uuidA});
    ASSERT_TRUE(waitForBatchEnds(images()));
    const QString uuidB = plain->first();

    const std::optional<QStringList> counted =
        images().processPathsAddedToProjectCountDuplicates({a, b}, true);
    // With counting on, the known files answer with the identifiers they already have, in the
    // order of the paths given.
    EXPECT_EQ(counted, (QStringList{uuidA, uuidB}));
    ASSERT_TRUE(waitForBatchEnds(images()));

    // A drop that allows duplicates is a paste; one that does not is an add.
    EXPECT_EQ(images().processPathsAddedToProjectAllowDuplicates({b, a}, true),
              (QStringList{uuidB, uuidA}));
    ASSERT_TRUE(waitForBatchEnds(images()));
    // Both files are known and nothing is counted, so the add answers with an empty list where the
    // paste above named both.
    EXPECT_EQ(images().processPathsAddedToProjectAllowDuplicates({b, a}, false), QStringList());
    ASSERT_TRUE(waitForBatchEnds(images()));
    EXPECT_EQ(images().arrayUUIDs(), (QStringList{uuidA, uuidB}));
}

// A paste must answer position by position, because the caller matches identifiers to files by
// index. Known files reuse their record and new ones get their own.
TEST_F(ImagesHandInTest, PastedFilesGiveOneIdentifierEachInFileOrder)
{
    const QString known = photo(QStringLiteral("photos/known.jpg"));
    const QString alsoKnown = photo(QStringLiteral("photos/also known.jpg"));
    const std::optional<QStringList> imported =
        images().processPathsAddedToProject({known, alsoKnown});
    ASSERT_TRUE(imported && imported->size() == 2);
    ASSERT_TRUE(waitForBatchEnds(images()));
    const QString old = imported->first();

    struct Case
    {
        const char *name;
        QStringList files;
        QStringList expectedOriginals;
    };
    // The photos are written while this array is built, so all new files exist before the first
    // paste. The second case names the known files in reverse import order, which shows that the
    // answer follows the files and not the set.
    const Case cases[] = {
        {"new, known, new",
         {photo(QStringLiteral("p1/first.jpg")), known, photo(QStringLiteral("p1/third.jpg"))},
         {"first.jpg", "known.jpg", "third.jpg"}},
        {"only known files", {alsoKnown, known}, {"also known.jpg", "known.jpg"}},
        {"only new files",
         {photo(QStringLiteral("p2/x.jpg")), photo(QStringLiteral("p2/y.jpg"))},
         {"x.jpg", "y.jpg"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QStringList pasted = images().processPathsPastedToProject(c.files);
        EXPECT_EQ(originalsOf(pasted), c.expectedOriginals);
        for (qsizetype i = 0; i < c.files.size(); ++i) {
            if (c.files.at(i) == known) {
                // value() gives an empty string for an index past the end, so an answer that is
                // too short fails here without going out of bounds.
                EXPECT_EQ(pasted.value(i), old);
            }
        }
        ASSERT_TRUE(waitForBatchEnds(images()));
        EXPECT_EQ(project.document().observed, images().arrayUUIDs());
    }
    EXPECT_TRUE(images().processPathsPastedToProject({}).isEmpty());
}

// The report of the first hand-in is deliberately left unread, so an empty report after the second
// one shows that the new hand-in cleared it.
TEST_F(ImagesHandInTest, EachHandInStartsWithItsOwnReportsAndFolders)
{
    // Stays in force for both hand-ins. The later file therefore misses the category "Day1"
    // because no folder came with it, not because the setting was off.
    AutomaticCategories folderCategories;
    photo(QStringLiteral("card/Day1/a.jpg"));
    ASSERT_TRUE(writeFile(project.path(QStringLiteral("card/Day1/notes.txt")), "text"));
    const std::optional<QStringList> first =
        images().processPathsAddedToProject({project.path(QStringLiteral("card/Day1"))});
    ASSERT_TRUE(first && first->size() == 1);
    ASSERT_TRUE(waitForBatchEnds(images()));
    EXPECT_EQ(categoryOf(first->first()), QStringLiteral("Day1"));

    // A single file of that folder later: no folder was handed in this time, so it goes into
    // the category in use, and the report of the first hand-in is not given again.
    const QString late = photo(QStringLiteral("card/Day1/late.jpg"));
    const std::optional<QStringList> second = images().processPathsAddedToProject({late});
    ASSERT_TRUE(second && second->size() == 1);
    EXPECT_TRUE(images().dropedFilesPaths().isEmpty());
    EXPECT_FALSE(images().getInvalidImportedNames().has_value());
    ASSERT_TRUE(waitForBatchEnds(images()));
    EXPECT_EQ(categoryOf(second->first()),
              project.document().categories().currentCategoryName());
}

// There is no wait between the two drops. If the folders were kept in one place for the whole set,
// the second drop would replace them and a.jpg would lose "Ceremony".
TEST_F(ImagesHandInTest, HandInsThatOverlapKeepTheirOwnFoldersCategories)
{
    AutomaticCategories folderCategories;
    photo(QStringLiteral("Ceremony/a.jpg"));
    photo(QStringLiteral("Party/b.jpg"));
    // The second drop comes before the first one's batch has ended.
    const std::optional<QStringList> ceremony =
        images().processPathsAddedToProject({project.path(QStringLiteral("Ceremony"))});
    const std::optional<QStringList> party =
        images().processPathsAddedToProject({project.path(QStringLiteral("Party"))});
    ASSERT_TRUE(ceremony && ceremony->size() == 1);
    ASSERT_TRUE(party && party->size() == 1);
    ASSERT_TRUE(waitForBatchEnds(images()));
    EXPECT_EQ(categoryOf(ceremony->first()), QStringLiteral("Ceremony"));
    EXPECT_EQ(categoryOf(party->first()), QStringLiteral("Party"));
}

// Only the resources folder lies on the read-only volume. The original is in a normal temporary
// folder, so reading it works and writing the versions is what fails.
TEST(ImagesReadOnlyCacheTest, VersionsThatCannotBeWrittenAreNotCalledADiskFull)
{
    ScopedReadOnlyVolume home({QStringLiteral("resources")});
    // Mounting depends on the machine and its rights, so the test is skipped with the reason where
    // it cannot be done.
    if (!home.isMounted())
        GTEST_SKIP() << "no file system can be mounted here: " << home.problem().toStdString();
    RecordingAlertService alerts;
    QTemporaryDir photos;
    const QString original = photos.filePath(QStringLiteral("a.jpg"));
    ASSERT_TRUE(writeImage(original, QSize(60, 40)));
    TestImagesDocument document(home.filePath(QStringLiteral("resources")));
    ImagesManager &images = document.images();
    ASSERT_TRUE(images.processPathsAddedToProject({original}));
    ASSERT_TRUE(waitForBatchEnds(images));
    // The alert may come through the event loop after the batch has ended, so the test waits for
    // it before collecting titles.
    ASSERT_TRUE(processEventsUntil([&alerts] { return !alerts.alerts.isEmpty(); }));
    QStringList titles;
    for (const AlertRequest &alert : alerts.alerts)
        titles.append(alert.messageText);
    // Both titles are checked: the full-disk alert must be absent and the not-writable one
    // present, so a wrong alert beside the right one also fails.
    EXPECT_FALSE(titles.contains(LocalizedStrings::text(QStringLiteral("TitleDiskIsFull"))))
        << titles.join(u'|').toStdString();
    EXPECT_TRUE(titles.contains(LocalizedStrings::text(QStringLiteral("TitleDiskNotWritable"))))
        << titles.join(u'|').toStdString();
    EXPECT_TRUE(images.arrayUUIDs().isEmpty()) << "an image without versions does not stay";
}
