/*
 * Exercises the loader that reads an image's stored versions in the background and hands them to
 * callers through the event loop. The fixture builds real versions on disk, and its load helper
 * turns one asynchronous request into a plain return value. Results are judged by picture width,
 * which tells the version that was read, and by decode counters shared by all loaders. As those
 * counters and the face detector are shared by the whole process, SetUp resets the counters and
 * sets the detector, and TearDown takes the detector back.
 */
#include "ImagesTestSupport.h"

#include <images/FaceDetector.h>
#include <images/ImageResource.h>
#include <images/ImageVersionLoader.h>
#include <images/ImagesManager.h>
#include <platform/KeyedArchive.h>

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QObject>

#include <gtest/gtest.h>

#include <memory>

using namespace ImagesTest;

// Named: the tests below derive from its fixture (see cmake/FolvaraTarget.cmake).
namespace ImageVersionLoaderTestLocal {

class LoaderFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FaceDetector::sharedInstance().setBackend(std::make_shared<NoFaceDetection>());
        ImageVersionLoader::resetCounters();
    }
    void TearDown() override { FaceDetector::sharedInstance().setBackend(nullptr); }

    /// Images whose three versions are on disk, as an import leaves them.
    QStringList builtImages(int count)
    {
        QStringList uuids;
        for (int i = 0; i < count; ++i) {
            const QString original = project.path(QStringLiteral("photos/p%1.jpg").arg(i));
            // The red part runs from 0 to 180 and repeats after ten images, so it stays in range
            // for any count that is not negative.
            EXPECT_TRUE(writeImage(original, QSize(600, 400), QColor(20 * (i % 10), 90, 160)));
            const ImageResourcePtr image = project.addImage(original);
            EXPECT_EQ(image->createResources(), ImageResultCode::Success);
            // As its metadata gives it: the original counts as unchanged at the next open.
            image->setDateLastModified(QFileInfo(original).lastModified());
            uuids.append(image->uuid());
        }
        return uuids;
    }

    /// Asks for the picture and turns the event loop until it comes.
    QImage load(const QString &uuid, int edge,
                ImageVersionLoader::Scaling scaling = ImageVersionLoader::Scaling::AsStored)
    {
        ImageVersionLoader &loader = project.images().versionLoader();
        // The context lives as long as this call. The callback captures locals by reference, so an
        // answer must not arrive after the return; the end of the context cuts it off.
        QObject context;
        std::optional<QImage> answer;
        loader.requestImage(
            uuid, edge, &context, [&](const QImage &picture) { answer = picture; }, scaling);
        EXPECT_TRUE(processEventsUntil([&] { return answer.has_value(); }));
        // An empty answer and a null picture both come back as a null image, but the first has
        // already failed the expectation above.
        return answer.value_or(QImage());
    }

    ProjectFixture project;
};

} // namespace ImageVersionLoaderTestLocal

using namespace ImageVersionLoaderTestLocal;

TEST_F(LoaderFixture, TheSmallestVersionThatIsLargeEnoughIsRead)
{
    const QString uuid = builtImages(1).first();
    struct Case
    {
        int edge;
        int width;
    };
    // The three versions are 256, 512 and 1024 pixels on the long edge. An edge that matches
    // exactly is served by that version, one pixel more moves to the next, and anything beyond
    // 1024 gets the largest there is.
    const Case cases[] = {{1, 256}, {200, 256}, {256, 256}, {257, 512}, {512, 512},
                          {700, 1024}, {1024, 1024}, {4000, 1024}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.edge);
        EXPECT_EQ(load(uuid, c.edge).width(), c.width);
    }
    // An edge of 300 reads the 512 x 341 version and scales it: 341 * 300 / 512 is about 199.8,
    // hence 200 with one pixel of leeway.
    const QImage scaled = load(uuid, 300, ImageVersionLoader::Scaling::ToLongEdge);
    EXPECT_EQ(scaled.width(), 300);
    EXPECT_NEAR(scaled.height(), 200, 1);
    EXPECT_EQ(ImageVersionLoader::counters().decodesOnGUIThread, 0);
}

TEST_F(LoaderFixture, AMissingVersionIsReplacedByTheNextOne)
{
    const QString uuid = builtImages(1).first();
    ImageResource *image = project.images().imageResourceWithUUID(uuid);
    ASSERT_TRUE(QFile::remove(image->pathToMiddleImage()));
    EXPECT_EQ(load(uuid, 300).width(), 1024) << "larger first";
    ASSERT_TRUE(QFile::remove(image->pathToBigImage()));
    // The 1024 picture from the request above is cached and would answer again although its file
    // is gone. Invalidating makes the loader look at the disk.
    project.images().versionLoader().invalidate(uuid);
    EXPECT_EQ(load(uuid, 300).width(), 256) << "then smaller";
    // An unknown uuid still gets an answer, a null picture; load would otherwise wait in vain.
    EXPECT_TRUE(load(QStringLiteral("unknown"), 300).isNull());
}

TEST_F(LoaderFixture, RequestsShareOneDecodeAndTheCacheAnswersAfterwards)
{
    const QString uuid = builtImages(1).first();
    ImageVersionLoader &loader = project.images().versionLoader();
    ImageVersionLoader::resetCounters();
    QObject context;
    int answers = 0;
    for (int i = 0; i < 3; ++i)
        loader.requestImage(uuid, 400, &context, [&](const QImage &picture) {
            EXPECT_EQ(picture.width(), 512);
            ++answers;
        });
    // The count is still zero because the event loop has not turned since the requests, so callers
    // can finish their own setup before an answer arrives.
    EXPECT_EQ(answers, 0) << "answers never come inside the request";
    ASSERT_TRUE(processEventsUntil([&] { return answers == 3; }));
    EXPECT_EQ(ImageVersionLoader::counters().decodes, 1);
    EXPECT_EQ(loader.cachedImage(uuid, 500).width(), 512) << "same version, same picture";
    // An edge of 100 belongs to the 256 version, which has not been read. The cached 512 picture
    // is not offered in its place.
    EXPECT_TRUE(loader.cachedImage(uuid, 100).isNull());
    EXPECT_EQ(load(uuid, 300).width(), 512);
    const ImageDecodeCounters counters = ImageVersionLoader::counters();
    EXPECT_EQ(counters.decodes, 1);
    // One hit is counted for the last load. Neither the requests that shared the decode nor the
    // direct look through cachedImage count as hits.
    EXPECT_EQ(counters.cacheHits, 1);
    EXPECT_EQ(counters.decodesOnGUIThread, 0);
}

TEST_F(LoaderFixture, AGoneContextGetsNoAnswer)
{
    const QString uuid = builtImages(1).first();
    ImageVersionLoader &loader = project.images().versionLoader();
    bool answered = false;
    auto context = std::make_unique<QObject>();
    loader.requestImage(uuid, 200, context.get(), [&](const QImage &) { answered = true; });
    context.reset();
    // Waiting until the loader is idle gives the answer its chance to arrive; checking at once
    // would pass even if the context were ignored.
    ASSERT_TRUE(loader.waitForIdle());
    EXPECT_FALSE(answered);
}

TEST_F(LoaderFixture, RebuiltVersionsAreReadAgain)
{
    const QString uuid = builtImages(1).first();
    ImageVersionLoader &loader = project.images().versionLoader();
    const QColor before = load(uuid, 200).pixelColor(10, 10);
    QStringList changed;
    QObject::connect(&loader, &ImageVersionLoader::versionsChanged, &loader,
                     [&](const QString &which) { changed.append(which); });
    ImageResource *image = project.images().imageResourceWithUUID(uuid);
    // Existing versions are kept by a build, so they have to be cleared before the new original
    // can show up in them.
    ASSERT_TRUE(image->clearResources());
    ASSERT_TRUE(writeImage(image->pathToOriginalFile(), QSize(600, 400), QColor(250, 250, 10)));
    ASSERT_EQ(image->createResources(), ImageResultCode::Success);
    loader.invalidate(uuid);
    // The signal comes during invalidate, once and with the uuid, so views can ask again without
    // waiting for the event loop.
    EXPECT_EQ(changed, QStringList{uuid});
    EXPECT_TRUE(loader.cachedImage(uuid, 200).isNull());
    const QColor after = load(uuid, 200).pixelColor(10, 10);
    EXPECT_NE(before, after);
    // The first picture was written with red 0 and the new one with red 250; the limit of 200
    // leaves room for JPEG loss.
    EXPECT_GT(after.red(), 200);
}

TEST_F(LoaderFixture, OpeningDecodesNothingAndShowingStaysWithinTheBudget)
{
    const QStringList uuids = builtImages(24);
    // Reopen: a set read from the archive, as the document's opener makes it.
    const QByteArray archive = KeyedArchiver::archivedData(project.images());
    ImageVersionLoader::resetCounters();
    std::shared_ptr<ImagesManager> reopened = std::dynamic_pointer_cast<ImagesManager>(
        KeyedUnarchiver::unarchivedObject(archive, ImagesManager::archiveClasses()));
    ASSERT_TRUE(reopened);
    project.document().setImagesManager(reopened);
    // The versions exist and the dates match those of the originals, so the update queues no image
    // for rebuilding.
    reopened->updateImageResources();
    EXPECT_EQ(ImageVersionLoader::counters().decodes, 0) << "nothing is decoded at open";
    EXPECT_TRUE(reopened->loadQueue().isEmpty());
    for (const QString &uuid : uuids)
        EXPECT_FALSE(reopened->imageResourceWithUUID(uuid)->hasLoadedVersions());

    // Showing every image once through a cache of three middle versions keeps three.
    ImageVersionLoader &loader = reopened->versionLoader();
    // A 600 x 400 original gives a 512 x 341 middle version. At 4 bytes a pixel that is 698368
    // bytes, so three fit into the budget with 1024 to spare and a fourth pushes one out.
    const qint64 middleBytes = 512LL * 341 * 4;
    loader.setMemoryBudget(3 * middleBytes + 1024);
    QObject view;
    int answers = 0;
    for (const QString &uuid : uuids) {
        loader.requestImage(uuid, 400, &view, [&](const QImage &picture) {
            EXPECT_FALSE(picture.isNull());
            ++answers;
        });
        // Waiting after each request fixes the order of use, so it is certain which pictures are
        // dropped.
        ASSERT_TRUE(loader.waitForIdle());
        EXPECT_LE(loader.cachedBytes(), loader.memoryBudget());
    }
    EXPECT_EQ(answers, uuids.size());
    EXPECT_EQ(loader.cachedPictureCount(), 3);
    EXPECT_TRUE(loader.cachedImage(uuids.first(), 400).isNull()) << "least recently used out";
    EXPECT_FALSE(loader.cachedImage(uuids.last(), 400).isNull());
    const ImageDecodeCounters counters = ImageVersionLoader::counters();
    EXPECT_EQ(counters.decodes, uuids.size());
    EXPECT_EQ(counters.decodesOnGUIThread, 0);
    // The pictures stay in the loader's cache; showing them does not load versions into the image
    // records, where they would escape the budget.
    for (const QString &uuid : uuids)
        EXPECT_FALSE(reopened->imageResourceWithUUID(uuid)->hasLoadedVersions());
}
