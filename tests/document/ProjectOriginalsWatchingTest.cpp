// An open project watches its originals on disk: a changed original is reloaded into the
// project's image record and cached versions, the window is refreshed, and a project that
// closes is never reached by what was still queued for it.
#include "DocumentTestSupport.h"
#include "TestEnvironment.h"

#include <album/AlbumManager.h>
#include <album/SpreadElement.h>
#include <images/FileObserver.h>
#include <images/ImagesLoader.h>
#include <images/ImagesManager.h>
#include <platform/UndoManager.h>
#include <templates/TemplateLibrary.h>

#include <QCoreApplication>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

bool writePicture(const QString &path, const QSize &size, const QColor &color)
{
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(color);
    return picture.save(path, "JPEG");
}

/// Waits until the shared loader has ended one more run than `before` and is idle.
bool waitForLoaderRun(int before)
{
    ImagesLoader &loader = ImagesLoader::sharedImageLoader();
    loader.waitForRequestsToJoin();
    return processEventsUntil(
        [&] { return loader.finishedRunCount() > before && !loader.isLoaderRunned(); });
}

/// A project with one imported image whose cached versions are built.
struct OneImageProject
{
    explicit OneImageProject(const QString &originalPath)
        : document(std::make_unique<FVProjectDocument>())
        , original(originalPath)
    {
        document->assignNewUUID();
        ImagesManager *images = document->imagesManager();
        uuid = QStringLiteral("0123456789abcdef0123456789abcdef");
        if (!writePicture(original, QSize(300, 200), Qt::darkCyan))
            return;
        images->addImportedImage(images->createImageReourceWithPath(original, uuid));
        built = image()->createResources() == 0;
    }
    ImageResource *image() const { return document->imagesManager()->imageResourceWithUUID(uuid); }
    QSize bigVersionSize() const { return QImage(image()->pathToBigImage()).size(); }

    std::unique_ptr<FVProjectDocument> document;
    QString original;
    QString uuid;
    bool built = false;
};

} // namespace

TEST(ProjectOriginalsWatchingTest, AChangedOriginalIsReloadedAndTheWindowRefreshed)
{
    QTemporaryDir originals;
    OneImageProject project(originals.filePath(QStringLiteral("IMG_1.jpg")));
    ASSERT_TRUE(project.built);
    FVProjectDocument &document = *project.document;
    RecordingProjectWindow window;
    window.designerOpen = true;
    document.setDocwindow(&window);

    // A print spread whose thumbnail is up to date.
    document.setLibPageOrientations(LibraryPageOrientation::Square);
    AlbumManager *album = document.albumManager();
    album->setArrayPrintSpreads({SpreadElement::create()});
    ASSERT_EQ(album->spreadsForCurrentPublishingDestination().size(), 1);
    const SpreadElementPtr spread = album->spreadsForCurrentPublishingDestination().at(0);
    spread->setWasChanged(false);
    const QSize before = project.bigVersionSize();
    ASSERT_GT(before.width(), before.height());

    // The document registers its originals as a mounted volume makes it do.
    document.volumeDidMounted();
    FileObserver *observer = document.fileObserver();
    ASSERT_NE(observer, nullptr);
    ASSERT_TRUE(processEventsUntil([&] { return observer->isObserving(); }));
    EXPECT_EQ(observer->pathsQueue(), QStringList{project.original});

    const int runs = ImagesLoader::sharedImageLoader().finishedRunCount();
    ASSERT_TRUE(writePicture(project.original, QSize(200, 450), Qt::darkRed));
    observer->flushSync();
    ASSERT_TRUE(waitForLoaderRun(runs));

    EXPECT_EQ(project.image()->originalImageSize(), QSizeF(200, 450));
    const QSize after = project.bigVersionSize();
    EXPECT_LT(after.width(), after.height()) << "the cached version is the new picture";
    EXPECT_TRUE(spread->wasChanged());
    EXPECT_TRUE(window.calls.contains(QStringLiteral("updateSubviews")));
    EXPECT_TRUE(window.calls.contains(QStringLiteral("updateProjectInfo")));
    EXPECT_TRUE(window.calls.contains(QStringLiteral("updateImageForUUID ") + project.uuid));
    EXPECT_TRUE(document.undoManager()->isUndoRegistrationEnabled());
}

TEST(ProjectOriginalsWatchingTest, ObservingFollowsTheImageSetAndEndsWithTheDocument)
{
    QTemporaryDir originals;
    OneImageProject project(originals.filePath(QStringLiteral("IMG_1.jpg")));
    ASSERT_TRUE(project.built);
    FVProjectDocument &document = *project.document;
    FileObserver *observer = document.fileObserver();
    ASSERT_NE(observer, nullptr);
    EXPECT_EQ(observer->delegate(), &document);
    EXPECT_EQ(observer->document(), document.imagesManager()->document());
    EXPECT_EQ(observer->thread(), QCoreApplication::instance()->thread());

    // The image set hands its identifiers on through the document.
    document.imagesManager()->document()->registerImageUUIDsForObserving({project.uuid});
    ASSERT_TRUE(processEventsUntil([&] { return observer->isObserving(); }));
    EXPECT_EQ(observer->pathsQueue(), QStringList{project.original});

    document.close();
    EXPECT_EQ(document.fileObserver(), nullptr);
    // Later registrations have nothing to reach.
    document.volumeDidMounted();
}

TEST(ProjectOriginalsWatchingTest, LoadsQueuedForAClosedDocumentNeverReachIt)
{
    QTemporaryDir originals;
    OneImageProject closing(originals.filePath(QStringLiteral("closing.jpg")));
    OneImageProject staying(originals.filePath(QStringLiteral("staying.jpg")));
    ASSERT_TRUE(closing.built);
    ASSERT_TRUE(staying.built);
    const QString closingVersion = closing.image()->pathToBigImage();
    const QSize closingBefore = closing.bigVersionSize();

    const int runs = ImagesLoader::sharedImageLoader().finishedRunCount();
    ASSERT_TRUE(writePicture(closing.original, QSize(100, 400), Qt::yellow));
    ASSERT_TRUE(writePicture(staying.original, QSize(100, 400), Qt::yellow));
    // As the observers' event threads report them; the closing document goes at once, while
    // its requests may still be on their way into the loader.
    for (int i = 0; i < 20; ++i)
        closing.document->fileObserverDidChangeResourceWithPath(nullptr, {closing.original});
    closing.document->close();
    closing.document.reset();
    staying.document->fileObserverDidChangeResourceWithPath(nullptr, {staying.original});
    ASSERT_TRUE(waitForLoaderRun(runs));

    EXPECT_EQ(staying.image()->originalImageSize(), QSizeF(100, 400));
    EXPECT_EQ(QImage(closingVersion).size(), closingBefore) << "nothing was reloaded for it";
}
