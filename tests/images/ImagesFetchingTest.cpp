/*
 * Checks how an ImagesManager picks the stored version of an image for a view, answers queries by
 * identifier, path, rating and shape, and removes images with or without undo. Most tests build a
 * ProjectFixture, import images through it and keep the returned identifiers, which then serve as
 * the expected values. The fixture's document holds the album and the undo stack, so a removal
 * made through the manager is checked in the album's spreads and reversed through the document. A
 * manager built on its own stands for the state with no images and no album. The high resolution
 * preference is shared by the whole process, so a scoped guard sets it and puts it back.
 */
#include "ImagesTestSupport.h"

#include <images/EXIFImporter.h>
#include <images/ImagesManager.h>

#include <foundation/DefaultsCenter.h>

#include <TestEnvironment.h>

#include <QDir>
#include <QFileInfo>

#include <functional>

#include <gtest/gtest.h>

using namespace ImagesTest;

namespace {

// Overrides the shared high resolution preference for one scope. The value must be restored
// because DefaultsCenter is a single shared instance: a changed value would leak into whichever
// test runs next in the same process.
class HighResSetting
{
public:
    // The initializer list runs before the body, so the old value is read before it is
    // overwritten.
    explicit HighResSetting(bool on)
        : m_previous(DefaultsCenter::sharedInstance().performanceLoadHighResInSpreadView())
    {
        DefaultsCenter::sharedInstance().setPerformanceLoadHighResInSpreadView(on);
    }
    // Runs on every way out of the scope, including the early return of a failed ASSERT, so the
    // preference does not stay changed.
    ~HighResSetting()
    {
        DefaultsCenter::sharedInstance().setPerformanceLoadHighResInSpreadView(m_previous);
    }

private:
    bool m_previous;
};

/// Versions of distinct sizes, so that the chosen one can be told apart.
void writeFetchingVersions(ImageResource &image)
{
    writeImage(image.pathToSmallImage(), QSize(256, 171));
    writeImage(image.pathToMiddleImage(), QSize(512, 341));
    writeImage(image.pathToBigImage(), QSize(1024, 683));
}

} // namespace

// With the preference on, the view size picks the version. The borders lie at 307.2 and 614.4,
// which are 1.2 times the widths 256 and 512, and a size exactly on a border already gets the
// larger version.
TEST(ImagesFetchingTest, ViewSizeChoosesTheVersionAtItsBorders)
{
    ProjectFixture project;
    const QString uuid = project.addImages({QStringLiteral("a.jpg")}).first();
    writeFetchingVersions(*project.images().imageResourceWithUUID(uuid));
    const HighResSetting setting(true);
    struct Case
    {
        QSizeF view;
        int width;
    };
    // One side is enough to reach a border, whichever it is: 200 x 614.3 gets 512 because of its
    // height, just under the next border, and 10 x 2000 gets 1024. An empty 0 x 0 view falls back
    // to the smallest version.
    const Case cases[] = {
        {{300, 200}, 256},   {{0, 0}, 256},       {{307.1, 10}, 256}, {{307.2, 10}, 512},
        {{200, 614.3}, 512}, {{614.4, 10}, 1024}, {{10, 2000}, 1024},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(
            QStringLiteral("%1 x %2").arg(c.view.width()).arg(c.view.height()).toStdString());
        EXPECT_EQ(project.images().loadImageWithUUID(uuid, c.view, 1.0).width(), c.width);
    }
    // An identifier the manager does not know gives a null image, whatever the view size.
    EXPECT_TRUE(
        project.images().loadImageWithUUID(QStringLiteral("unknown"), {300, 300}, 1.0).isNull());
}

// With the preference off, the view size no longer raises the choice: the same 2000 x 2000 view,
// which would get 1024 with it on, gets 512 at a factor of 2.0 and 256 at 1.0.
TEST(ImagesFetchingTest, WithoutTheSettingTheScreenDecides)
{
    ProjectFixture project;
    const QString uuid = project.addImages({QStringLiteral("a.jpg")}).first();
    writeFetchingVersions(*project.images().imageResourceWithUUID(uuid));
    const HighResSetting setting(false);
    EXPECT_EQ(project.images().loadImageWithUUID(uuid, {2000, 2000}, 2.0).width(), 512);
    EXPECT_EQ(project.images().loadImageWithUUID(uuid, {2000, 2000}, 1.0).width(), 256);
    EXPECT_EQ(project.images().thumbnailForUUID(uuid).width(), 256);
}

TEST(ImagesFetchingTest, PlacementQueries)
{
    ProjectFixture project;
    const QStringList uuids = project.addImages(
        {QStringLiteral("a.jpg"), QStringLiteral("b.jpg"), QStringLiteral("c.jpg")});
    FakeAlbum &album = project.document().album();
    // The second image is placed on both spreads. It is listed once among the used images, in
    // order of first appearance, but counted twice among the placements: 2 on s1 plus 1 on s2
    // makes 3.
    album.addSpread(QStringLiteral("s1"), {uuids[1], uuids[2]});
    album.addSpread(QStringLiteral("s2"), {uuids[1]});
    EXPECT_EQ(project.images().unusedImageUUIDs(), QStringList{uuids[0]});
    EXPECT_EQ(project.images().usedImagesOnSpread(), (QStringList{uuids[1], uuids[2]}));
    EXPECT_EQ(project.images().imagesOnSpreadsCount(), 3);

    // The album is changed directly, with no call to the manager in between, so the next query has
    // to answer from the album's present spreads. Placing one image twice still leaves the other
    // two unused.
    album.spreads.clear();
    album.addSpread(QStringLiteral("s1"), {uuids[1], uuids[1]});
    EXPECT_EQ(project.images().unusedImageUUIDs(), (QStringList{uuids[0], uuids[2]}));

    ImagesManager alone;
    EXPECT_TRUE(alone.usedImagesOnSpread().isEmpty()) << "no album: empty answers";
}

TEST(ImagesFetchingTest, LookupsByIdentifierAndPath)
{
    ProjectFixture project;
    const QStringList uuids = project.addImages({QStringLiteral("a.jpg"), QStringLiteral("b.jpg")});
    ImagesManager &images = project.images();
    const QString pathB = images.imageResourceWithUUID(uuids[1])->pathToOriginalFile();

    // Two kinds of "nothing found" are kept apart: this lookup returns a result that tests false,
    // while the path lookup below returns an empty list.
    EXPECT_FALSE(images.imageResourcesWithUUIDs({QStringLiteral("x"), QStringLiteral("y")}));
    EXPECT_TRUE(images.originalImagePathsWithUUIDs({QStringLiteral("x")}).isEmpty());
    EXPECT_EQ(images.originalImagePathsWithUUIDs({uuids[1], QStringLiteral("x")}),
              QStringList{pathB});
    // Unknown identifiers are skipped and do not fail the whole lookup: three are asked for, two
    // come back.
    EXPECT_EQ(images.imageResourcesWithUUIDs({uuids[1], QStringLiteral("x"), uuids[0]})->size(), 2);
    EXPECT_EQ(images.uuidForFullPathToImage(pathB), uuids[1]);
    EXPECT_FALSE(images.uuidForFullPathToImage(QStringLiteral("/nowhere.jpg")));
    EXPECT_EQ(images.resourcesUUIDsWithOriginalPaths({QStringLiteral("/nowhere.jpg"), pathB}),
              QStringList{uuids[1]});
    EXPECT_FALSE(images.resourcesUUIDsWithOriginalPaths({QStringLiteral("/nowhere.jpg")}));
    EXPECT_FALSE(images.imageResourceWithUUID(QString()));
    // This lookup keeps positions: the result has one entry per given path, with an empty string
    // where no image matches, so callers can pair both lists by index. When no path matches at
    // all, the list is empty instead of holding blanks, as the next check shows.
    EXPECT_EQ(images.uuidsWithPathsToOriginalFiles(
                  {QStringLiteral("/x.jpg"), pathB, QStringLiteral("/y.jpg")}),
              (QStringList{QString(), uuids[1], QString()}));
    EXPECT_TRUE(images.uuidsWithPathsToOriginalFiles({QStringLiteral("/x.jpg")}).isEmpty());
}

TEST(ImagesFetchingTest, RatingLabelAndMissingQueries)
{
    ProjectFixture project;
    const QStringList uuids = project.addImages(
        {QStringLiteral("a.jpg"), QStringLiteral("b.jpg"), QStringLiteral("c.jpg")});
    ImagesManager &images = project.images();
    images.imageResourceWithUUID(uuids[0])->setRating(3);
    images.imageResourceWithUUID(uuids[2])->setRating(3);
    images.imageResourceWithUUID(uuids[1])->setLabelColorType(8);
    // Setting an empty metadata map after the ratings and the label leaves them as they were: the
    // queries below still find 3 and 8.
    for (const QString &uuid : uuids)
        images.imageResourceWithUUID(uuid)->setDictEXIF(QVariantMap());
    EXPECT_EQ(images.uuidsOfImagesWithRating(3), (QStringList{uuids[0], uuids[2]}));
    // A label is not a rating: the second image carries label 8 and is still found under rating 0.
    EXPECT_EQ(images.uuidsOfImagesWithRating(0), QStringList{uuids[1]});
    EXPECT_EQ(images.uuidsOfImagesWithLabelColor(8), QStringList{uuids[1]});
    EXPECT_TRUE(images.isAtLeastOneImageHasRating());

    // The file goes but the image stays in the manager, so the queries below have to look at the
    // disk.
    QFile::remove(images.imageResourceWithUUID(uuids[1])->pathToOriginalFile());
    EXPECT_EQ(images.uuidsOfMissingImages(), QStringList{uuids[1]});
    // One existing original is enough, even when a missing one comes first in the list.
    EXPECT_TRUE(images.isAtLeastOneOriginalImagesExists({uuids[1], uuids[0]}));
    // Declared just ahead of the call whose message is checked, since the capture has to exist
    // when the message is logged.
    LogCapture log;
    EXPECT_FALSE(images.isAtLeastOneOriginalImagesExists({uuids[1]}));
    EXPECT_TRUE(log.contains(QStringLiteral("file doesn't exist at path")));
}

TEST(ImagesFetchingTest, ALabelAloneCountsAsRated)
{
    ProjectFixture project;
    const QString uuid = project.addImages({QStringLiteral("a.jpg")}).first();
    ImageResource *image = project.images().imageResourceWithUUID(uuid);
    // The metadata is read before the test: its label marks the image.
    ASSERT_TRUE(writeFile(image->pathToExifFile(), R"([{"Label": "Green"}])"));
    EXPECT_TRUE(project.images().isAtLeastOneImageHasRating());
    project.images().setLastImportedImageUUIDs({uuid});
    EXPECT_TRUE(project.images().isAtLeastOneImageFromLastImportedHasRating());
    // Type 0 counts as no label. With no rating set either, the image stops counting as rated.
    image->setLabelColorType(0);
    EXPECT_FALSE(project.images().isAtLeastOneImageFromLastImportedHasRating());
}

TEST(ImagesFetchingTest, CountsByShape)
{
    ImagesManager empty;
    const QVariantMap none = empty.imageManagerInfo();
    for (const char *key : {"images", "vericalImages", "horizontalImages", "squareImages"})
        EXPECT_EQ(none.value(QString::fromUtf8(key)).toLongLong(), 0) << key;

    ProjectFixture project;
    const QStringList uuids = project.addImages(
        {QStringLiteral("a.jpg"), QStringLiteral("b.jpg"), QStringLiteral("c.jpg")});
    ImagesManager &images = project.images();
    // The first image is landscape, the second landscape and square, the third neither. Square
    // takes precedence over landscape, so each image falls into exactly one group and the three
    // groups add up to the total of 3.
    images.imageResourceWithUUID(uuids[0])->setIsLandscape(true);
    images.imageResourceWithUUID(uuids[1])->setIsLandscape(true);
    images.imageResourceWithUUID(uuids[1])->setIsSquare(true);
    const QVariantMap info = images.imageManagerInfo();
    EXPECT_EQ(info.value(QStringLiteral("images")).toLongLong(), 3);
    EXPECT_EQ(info.value(QStringLiteral("horizontalImages")).toLongLong(), 1);
    EXPECT_EQ(info.value(QStringLiteral("squareImages")).toLongLong(), 1);
    // The key has to be spelled just as the manager's map spells it: a lookup under another
    // spelling reads as 0, and the check against 1 fails.
    EXPECT_EQ(info.value(QStringLiteral("vericalImages")).toLongLong(), 1);
}

TEST(ImagesFetchingTest, RemovingAndUndoingRestoresOrderAndTimeline)
{
    ProjectFixture project;
    const QStringList uuids = project.addImages({QStringLiteral("a.jpg"), QStringLiteral("b.jpg"),
                                                 QStringLiteral("c.jpg"), QStringLiteral("d.jpg")});
    FakeAlbum &album = project.document().album();
    album.addSpread(QStringLiteral("s1"), {uuids[0], uuids[1]});
    album.addSpread(QStringLiteral("s2"), {uuids[2], uuids[3]});
    // A copy by value, so it keeps the state before the removal while the album itself changes.
    const QList<AlbumSpreadImages> before = album.spreads;
    UndoManager &undo = project.document().undo();

    // Identifiers match whatever their case; a repeat changes nothing.
    project.images().removeImagesForUndoWithUUIDs({uuids[1].toUpper(), uuids[2], uuids[2]});
    EXPECT_EQ(project.images().arrayUUIDs(), (QStringList{uuids[0], uuids[3]}));
    EXPECT_EQ(album.spreads[0].uuids, QStringList{uuids[0]});
    EXPECT_EQ(album.spreads[1].uuids, QStringList{uuids[3]});
    EXPECT_EQ(project.document().observed, (QStringList{uuids[0], uuids[3]}));
    // Images and spreads change together in one undo step, so a single undo brings back both.
    EXPECT_EQ(undo.undoCount(), 1);

    undo.undo();
    EXPECT_EQ(project.images().arrayUUIDs(), (QStringList{uuids[0], uuids[3], uuids[1], uuids[2]}))
        << "back at the end of the import order";
    // Unlike the import order, the spreads come back exactly as they were, each image at its old
    // place.
    EXPECT_EQ(album.spreads, before);
    EXPECT_TRUE(project.images().dictRemovedImageResources().isEmpty());

    undo.redo();
    EXPECT_EQ(project.images().arrayUUIDs(), (QStringList{uuids[0], uuids[3]}));
    EXPECT_EQ(album.spreads[0].uuids, QStringList{uuids[0]});
}

// Another program may write identifiers in capitals: every removal finds them whatever the
// case it is given, and the undo brings back the identifiers as they were stored.
TEST(ImagesFetchingTest, IdentifiersWrittenInCapitalsAreRemovedEverywhere)
{
    // One way of removing images. The undoable flag says whether the spreads and the undo are
    // checked as well.
    struct Case
    {
        const char *name;
        std::function<void(ImagesManager &, const QStringList &)> remove;
        bool undoable;
    };
    const Case cases[] = {
        {"without undo",
         [](ImagesManager &images, const QStringList &uuids) {
             images.removeImagesWithUUIDs(uuids);
         },
         false},
        {"with undo",
         [](ImagesManager &images, const QStringList &uuids) {
             images.removeImagesForUndoWithUUIDs(uuids);
         },
         true},
        {"with their categories",
         [](ImagesManager &images, const QStringList &uuids) {
             images.removeCategoriesAndImagesWithUUIDs(uuids);
         },
         true},
    };
    // Each case builds its own project, so removed images and undo steps do not carry over to the
    // next.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ProjectFixture project;
        QStringList stored;
        for (const char *name : {"a.jpg", "b.jpg", "c.jpg"}) {
            const QString original = project.path(QStringLiteral("photos/") + name);
            ASSERT_TRUE(writeImage(original, QSize(60, 40)));
            const ImageResourcePtr image =
                project.images().createImageReourceWithPath(original, newImageUUID().toUpper());
            project.images().addImportedImage(image);
            // Takes the identifier from the image itself, so later comparisons are with the form
            // that was really stored.
            stored.append(image->uuid());
        }
        project.document().album().addSpread(QStringLiteral("s1"), stored);

        // The first identifier differs in case from the stored one and the third is given as
        // stored, so both paths to a match are covered in one call.
        c.remove(project.images(), {stored[0].toLower(), stored[2]});
        EXPECT_EQ(project.images().arrayUUIDs(), QStringList{stored[1]});
        EXPECT_FALSE(project.images().imageResourceWithUUID(stored[0]));
        EXPECT_EQ(project.images().dictRemovedImageResources().size(), 2);
        if (c.undoable) {
            EXPECT_EQ(project.document().album().spreads[0].uuids, QStringList{stored[1]});
            project.document().undo().undo();
            // Only the untouched second image kept its place; the two restored ones follow it in
            // their stored spelling.
            EXPECT_EQ(project.images().arrayUUIDs(),
                      (QStringList{stored[1], stored[0], stored[2]}));
        }
    }
}

// An image whose loading is in process is passed over by the removal, even when it is named in the
// request, while the others in the same request are still removed.
TEST(ImagesFetchingTest, ImagesStillBeingMadeStay)
{
    ProjectFixture project;
    const QStringList uuids = project.addImages({QStringLiteral("a.jpg"), QStringLiteral("b.jpg")});
    project.images().imageResourceWithUUID(uuids[0])->setLoadingInProcess(true);
    project.images().removeImagesForUndoWithUUIDs(uuids);
    EXPECT_EQ(project.images().arrayUUIDs(), QStringList{uuids[0]});
    // The flag is cleared before the undo, so the result does not depend on it. Had the undo step
    // recorded the skipped image as well, it could show up a second time here.
    project.images().imageResourceWithUUID(uuids[0])->setLoadingInProcess(false);
    project.document().undo().undo();
    EXPECT_EQ(project.images().arrayUUIDs(), (QStringList{uuids[0], uuids[1]}))
        << "undo brings back only what was removed";
}

TEST(ImagesFetchingTest, RemovalWhileDesigningGoesToTheDesigner)
{
    ProjectFixture project;
    const QStringList uuids = project.addImages({QStringLiteral("a.jpg"), QStringLiteral("b.jpg")});
    FakeAlbum &album = project.document().album();
    album.addSpread(QStringLiteral("s1"), uuids);
    // Has to be set before the removal, because this state decides where the removal is reported:
    // to the designer's frames instead of the album's spreads.
    project.document().designerOpen = true;
    project.images().removeImagesForUndoWithUUIDs({uuids[0]});
    EXPECT_EQ(project.document().designerFramesRemoved, QStringList{uuids[0]});
    EXPECT_EQ(album.spreads[0].uuids, uuids) << "the timeline is not touched";
    project.document().undo().undo();
    EXPECT_EQ(project.images().arrayUUIDs(), (QStringList{uuids[1], uuids[0]}));
}

TEST(ImagesFetchingTest, ClosingTheWindowDeletesRemovedImagesFiles)
{
    ProjectFixture project;
    const QStringList uuids = project.addImages({QStringLiteral("a.jpg"), QStringLiteral("b.jpg")});
    ImagesManager &images = project.images();
    // The paths are collected before the removal, because a removed image can no longer be looked
    // up by its identifier.
    QStringList folders;
    QStringList metadata;
    for (const QString &uuid : uuids) {
        ImageResource *image = images.imageResourceWithUUID(uuid);
        ASSERT_TRUE(writeImage(image->pathToSmallImage(), QSize(8, 8)));
        ASSERT_TRUE(writeFile(image->pathToExifFile(), "[{}]"));
        folders.append(image->pathToResourceFolder());
        metadata.append(image->pathToExifFile());
    }
    // Removing takes the image out of the manager but leaves its files on disk. They are deleted
    // by the later call, which touches the files of removed images and not those of the second
    // image, still in use.
    images.removeImagesWithUUIDs({uuids[0]});
    EXPECT_TRUE(QFileInfo::exists(folders[0])) << "kept for undo";
    images.removeSavedImagesFromResoureces();
    EXPECT_FALSE(QFileInfo::exists(folders[0]));
    EXPECT_FALSE(QFileInfo::exists(metadata[0]));
    EXPECT_TRUE(QFileInfo::exists(folders[1]));
    EXPECT_TRUE(QFileInfo::exists(metadata[1]));
    EXPECT_EQ(images.dictRemovedImageResources().size(), 1) << "the map keeps its entries";
}

TEST(ImagesFetchingTest, FileNameListPage)
{
    // With no images the page is still complete: the table holds just its header row.
    ImagesManager empty;
    EXPECT_EQ(
        empty.allFileNamesAsHTML(),
        QStringLiteral("<html><head></head><body><table border=\"2\"><tr><td>Name</td><td>UUID</td>"
                       "<td>Original Path</td></tr></table></body></html>"));

    ProjectFixture project;
    // The name holds each character that needs escaping in HTML: angle brackets, both kinds of
    // quotes and an ampersand. Left as they are, they would be read as markup in the page.
    const QString original = project.path(QStringLiteral("<b>\"Tom's\" & Co<b>.jpg"));
    ImageResourcePtr image = project.addImage(original);
    const QString page = project.images().allFileNamesAsHTML();
    EXPECT_FALSE(page.contains(QLatin1Char('\n')));
    EXPECT_FALSE(page.contains(QStringLiteral("<b>")));
    // The name column shows the file name without its .jpg extension, escaped, followed by the
    // identifier in the next cell.
    EXPECT_TRUE(page.contains(
        QStringLiteral("<tr><td>&lt;b&gt;&quot;Tom&#39;s&quot; &amp; Co&lt;b&gt;</td><td>")
        + image->uuid() + QStringLiteral("</td><td>")));

    const QString target = project.path(QStringLiteral("filenamesexport.html"));
    project.images().exportFileNamesToPath(target);
    // The exported file holds the same page as the string, encoded as UTF-8.
    EXPECT_EQ(QString::fromUtf8(readFile(target)), page);
}
