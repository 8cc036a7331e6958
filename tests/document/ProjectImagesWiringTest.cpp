// The document between its real image set and its real album: each reaches the other through
// the document's adapters.
#include "DocumentTestSupport.h"

#include <album/AlbumManager.h>
#include <images/ImagesManager.h>
#include <platform/UndoManager.h>
#include <templates/TemplateLibrary.h>

#include <QCoreApplication>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// Named: the tests below derive from its fixture (see cmake/FolvaraTarget.cmake).
namespace ProjectImagesWiringTestLocal {

// Four real image files back the image set, since createResources has to decode an original. Each
// test starts from the same split: images 0 and 1 on the single print spread, 2 and 3 on the ghost
// spread, with an empty undo stack.
class ProjectImagesWiringTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        document.assignNewUUID();
        ImagesManager *images = document.imagesManager();
        for (int i = 0; i < 4; ++i) {
            // The counter is padded to two digits, so the 30 fixed characters become a
            // 32-character identifier. The letters in it matter too: the removal test passes one
            // in upper case to show that case is ignored.
            const QString uuid =
                QStringLiteral("0123456789abcdef0123456789abcd%1").arg(i, 2, 10, QChar('0'));
            const QString path = originals.filePath(QStringLiteral("IMG_%1.jpg").arg(i));
            // Image 3 is 640x800 and the others 640x480, so it is the one image for which
            // isLandscape() must answer false.
            QImage picture(640, i == 3 ? 800 : 480, QImage::Format_RGB32);
            picture.fill(QColor(40 * i, 120, 200));
            ASSERT_TRUE(picture.save(path));
            images->addImportedImage(images->createImageReourceWithPath(path, uuid));
            uuids.append(uuid);
        }
        // Two images on one print spread, two left on the ghost spread.
        document.setLibPageOrientations(LibraryPageOrientation::Square);
        // The order matters: the images enter the ghost spread, the timeline is rebuilt from the
        // spreads, and then the divider at index 1 closes the first two timeline elements into a
        // print spread.
        AlbumManager *album = document.albumManager();
        album->ghostSpread()->addUUIDs(uuids);
        album->updateTimelineForPublishingDestination();
        album->toggleDividerIndex(1);
        // Building the album may have left undo steps behind. They are dropped so that the tests
        // can expect an undo count of exactly 1, or nothing to undo, after their own action.
        document.undoManager()->removeAllActions();
        ASSERT_EQ(album->arrayPrintSpreads().size(), 1);
    }

    QTemporaryDir originals;
    FVProjectDocument document;
    QStringList uuids;
};

} // namespace ProjectImagesWiringTestLocal

using namespace ProjectImagesWiringTestLocal;

TEST_F(ProjectImagesWiringTest, AlbumFindsTheImagesOfTheImageSet)
{
    const AlbumImageLookup *lookup = document.imageLookup();
    const ImageResourceInterface *image = lookup->imageResourceWithUUID(uuids.at(3));
    ASSERT_NE(image, nullptr);
    // The same object is expected, not an equal copy: the adapter hands out the image set's own
    // resource.
    EXPECT_EQ(image, document.imagesManager()->imageResourceWithUUID(uuids.at(3)));
    EXPECT_FALSE(image->isLandscape());
    EXPECT_EQ(lookup->imageResourceWithUUID(QStringLiteral("unknown")), nullptr);

    // The large version exists once the cached versions are built.
    EXPECT_FALSE(lookup->isBigImageAvailable(uuids.at(0)));
    ASSERT_EQ(document.imagesManager()->imageResourceWithUUID(uuids.at(0))->createResources(), 0);
    EXPECT_TRUE(lookup->isBigImageAvailable(uuids.at(0)));
    EXPECT_FALSE(lookup->isBigImageAvailable(QStringLiteral("unknown")));

    // A pasted image is found again by its original's path.
    const QString original =
        document.imagesManager()->imageResourceWithUUID(uuids.at(2))->pathToOriginalFile();
    EXPECT_EQ(lookup->uuidForFullPathToImage(original), uuids.at(2));
    EXPECT_EQ(lookup->uuidForFullPathToImage(originals.filePath(QStringLiteral("none.jpg"))),
              std::nullopt);
}

TEST_F(ProjectImagesWiringTest, ImageSetSeesTheAlbumsSpreadsAndTimeline)
{
    const ImagesManager *images = document.imagesManager();
    // Use on spreads means print spreads here. Images 2 and 3, on the ghost spread, are in the
    // timeline but not in this list or its count.
    EXPECT_EQ(images->usedImagesOnSpread(), uuids.mid(0, 2));
    EXPECT_EQ(images->imagesOnSpreadsCount(), 2);
    // The ghost spread's images are in the timeline too.
    EXPECT_TRUE(images->unusedImageUUIDs().isEmpty());

    const ImagesAlbumInterface *album = images->document()->albumManager();
    ASSERT_NE(album, nullptr);
    const QList<AlbumSpreadImages> spreads = album->arrayPrintSpreads();
    ASSERT_EQ(spreads.size(), 1);
    EXPECT_EQ(spreads.at(0).spreadUUID, document.albumManager()->arrayPrintSpreads().at(0)->uuid());
    EXPECT_EQ(spreads.at(0).uuids, uuids.mid(0, 2));
    EXPECT_EQ(spreads.at(0).timelineImageUUIDs, uuids.mid(0, 2));
    EXPECT_EQ(album->spreadsForCurrentPublishingDestination(), spreads);
    // Compared as sets, because the answer is about membership and carries no order.
    EXPECT_EQ(album->dictUUIDsInTimeline(), QSet<QString>(uuids.begin(), uuids.end()));
}

TEST_F(ProjectImagesWiringTest, RemovedImagesLeaveTheAlbumAndComeBackInOneUndoStep)
{
    ImagesManager *images = document.imagesManager();
    AlbumManager *album = document.albumManager();
    // One image is taken from the print spread and one from the ghost spread, so both kinds must
    // shrink from two images to one, and the single undo step must put both back.
    images->removeImagesForUndoWithUUIDs({uuids.at(0), uuids.at(2)});
    QCoreApplication::processEvents();
    EXPECT_EQ(images->arrayUUIDs(), (QStringList{uuids.at(1), uuids.at(3)}));
    ASSERT_EQ(album->arrayPrintSpreads().size(), 1);
    EXPECT_EQ(album->arrayPrintSpreads().at(0)->uuids(), QStringList{uuids.at(1)});
    EXPECT_EQ(album->ghostSpread()->uuids(), QStringList{uuids.at(3)});
    EXPECT_EQ(album->arrayTimelineElements().size(), 2);

    ASSERT_EQ(document.undoManager()->undoCount(), 1);
    document.undoManager()->undo();
    EXPECT_EQ(QSet<QString>(images->arrayUUIDs().begin(), images->arrayUUIDs().end()),
              QSet<QString>(uuids.begin(), uuids.end()));
    ASSERT_EQ(album->arrayPrintSpreads().size(), 1);
    // The order within the spreads is compared as well: an image that came back at the end of its
    // spread would fail here.
    EXPECT_EQ(album->arrayPrintSpreads().at(0)->uuids(), uuids.mid(0, 2));
    EXPECT_EQ(album->ghostSpread()->uuids(), uuids.mid(2, 2));
}

TEST_F(ProjectImagesWiringTest, RemovalMatchesIdentifiersOnceIgnoringCase)
{
    ImagesAlbumInterface *album = document.imagesManager()->document()->albumManager();
    AlbumManager *albumManager = document.albumManager();
    // Listed twice: nothing goes for it, and no undo step is left.
    album->removeTimelineElementsWithUUIDS({uuids.at(2), uuids.at(2)});
    EXPECT_EQ(albumManager->arrayTimelineElements().size(), 4);
    EXPECT_FALSE(document.undoManager()->canUndo());

    // Both images of the only print spread go, so the spread itself must disappear rather than
    // stay empty. Of the four timeline elements the two on the ghost spread remain.
    album->removeTimelineElementsWithUUIDS({uuids.at(0).toUpper(), uuids.at(1)});
    EXPECT_TRUE(albumManager->arrayPrintSpreads().isEmpty());
    EXPECT_EQ(albumManager->arrayTimelineElements().size(), 2);
    EXPECT_TRUE(document.undoManager()->canUndo());
}

TEST_F(ProjectImagesWiringTest, CustomSpreadsKeepTheirImages)
{
    AlbumManager *album = document.albumManager();
    // A custom spread is exempt from removal. Image 0 is asked for but stays on it, while image 3
    // leaves the ghost spread in the same call.
    album->arrayPrintSpreads().at(0)->setCustom(true);
    ImagesAlbumInterface *images = document.imagesManager()->document()->albumManager();
    images->removeTimelineElementsWithUUIDS({uuids.at(0), uuids.at(3)});
    EXPECT_EQ(album->arrayPrintSpreads().at(0)->uuids(), uuids.mid(0, 2));
    EXPECT_EQ(album->ghostSpread()->uuids(), QStringList{uuids.at(2)});
}

TEST(ProjectImagesWiringWithoutAlbumTest, EveryAnswerIsEmpty)
{
    FVProjectDocument document;
    // Without an album manager the adapter must answer null instead of wrapping a null pointer,
    // and unusedImageUUIDs() has to cope with that null.
    document.setAlbumManager(nullptr);
    const ImagesDocumentInterface *context = document.imagesManager()->document();
    EXPECT_EQ(context->albumManager(), nullptr);
    EXPECT_TRUE(document.imagesManager()->unusedImageUUIDs().isEmpty());
}
