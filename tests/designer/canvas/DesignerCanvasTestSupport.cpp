/*
 * Builds a project on disk with drawn photos, opens the designer on one of its spreads in a
 * window, and notes the calls the designer makes back. The project has to outlive the opened
 * designer, which keeps references to it and its document. A visit runs open(), waitUntilBuilt(),
 * leave() and waitUntilClosed(); the two waits process events, since pictures and transitions
 * finish later. The recorder serves pictures from the project's image set and puts the save steps
 * into one list, so that a test can compare their order.
 */
#include "DesignerCanvasTestSupport.h"

#include <LandscapeTestAlbum.h>

#include <album/AlbumManager.h>
#include <album/SpreadElement.h>
#include <designer/canvas/DVContentView.h>
#include <designer/canvas/DVDesignerAreaScrollView.h>
#include <designer/canvas/DVFrameView.h>
#include <designer/canvas/DVSpreadContentView.h>
#include <designer/chrome/DVDesignerAreaMainView.h>
#include <designer/model/DVManager.h>
#include <designer/model/DVParameters.h>
#include <images/ImageResource.h>
#include <images/ImageVersionLoader.h>
#include <images/ImagesManager.h>

#include <QCoreApplication>
#include <QDir>
#include <QLinearGradient>
#include <QPainter>
#include <QTest>

#include <cmath>

#ifndef FOLVARA_TEST_OUTPUT
// The fallback is a relative path, so without a definition from the build the pictures land below
// the working directory.
#define FOLVARA_TEST_OUTPUT "test-output/designer"
#endif

// CanvasTestProject

CanvasTestProject::CanvasTestProject(const QList<int> &spreadImageCounts, const QSize &photoSize)
{
    EXPECT_TRUE(useLandscapeTestAlbum(document));
    ImagesManager *images = document.imagesManager();
    const QString folder = home.filePath(QStringLiteral("photos"));
    QDir().mkpath(folder);
    // All photos are made first and cut into spreads at the end with the same counts: {3, 2} makes
    // five photos, of which the first three go to the first spread.
    int total = 0;
    for (int count : spreadImageCounts)
        total += count;
    for (int i = 0; i < total; ++i) {
        auto image = std::make_shared<ImageResource>();
        // The id is the one-based number padded on the left with 'a' to 32 characters, so the
        // first photo gets 31 times 'a' and then '1'. It is the same in each run.
        image->setUuid(QStringLiteral("%1").arg(i + 1, 32, 10, QLatin1Char('a')));
        // Indices 3, 7, 11 and so on are portrait: 900 x 600 turns into 600 x 900. With the
        // default counts that is the first photo of the second spread.
        const QSize size = i % 4 == 3 ? photoSize.transposed() : photoSize;
        const QString path = photoPath(i);
        // The photo must be on disk, and the path, size and folder set on the record, before
        // createResources() builds the cached versions; it returns 0 on success.
        EXPECT_TRUE(landscapeTestPhoto(i, size).save(path, "JPG", 92));
        image->setPathToOriginalFile(path);
        image->setOriginalImageSize(QSizeF(size));
        image->setIsLandscape(size.width() > size.height());
        image->setPathToResourceFolder(folder);
        EXPECT_EQ(image->createResources(), 0) << path.toStdString();
        images->addImportedImage(image);
        imageUUIDs.append(image->uuid());
    }
    cutLandscapeTestSpreads(document, imageUUIDs, spreadImageCounts);
}

std::unique_ptr<DVParameters> CanvasTestProject::parameters(qint64 index)
{
    FVError error;
    std::unique_ptr<DVParameters> inputs = DVParameters::createForSpreadAtIndex(
        document, index, QStringLiteral("Canvas Album"), &error);
    // This records a failure without stopping the test, so the caller can still receive null.
    EXPECT_NE(inputs, nullptr) << error.message.toStdString();
    return inputs;
}

QString CanvasTestProject::photoPath(int number) const
{
    // Numbers count from zero and are padded to four digits: photoPath(0) ends in IMG_0000.jpg.
    return QStringLiteral("%1/IMG_%2.jpg")
        .arg(home.filePath(QStringLiteral("photos")))
        .arg(number, 4, 10, QLatin1Char('0'));
}

// RecordingDesignerWindow

void RecordingDesignerWindow::designerAreaDidStartTemplateSavingForSpreadElement(
    const SpreadElementPtr &, bool isEdited)
{
    calls.append(isEdited ? QStringLiteral("start edited") : QStringLiteral("start unedited"));
}

void RecordingDesignerWindow::designerAreaShouldeUpdateSpreadWithImageUUIDs(
    const QStringList &imageUUIDs, const QStringList &timelineUUIDs)
{
    calls.append(QStringLiteral("update images"));
    // Each call adds two entries, the images and then the timeline, so call n (from zero) is found
    // at 2n and 2n + 1.
    updatedImageUUIDs.append(imageUUIDs);
    updatedImageUUIDs.append(timelineUUIDs);
}

void RecordingDesignerWindow::designerAreaShouldSaveTemplate(const TemplateLayoutPtr &,
                                                             const SpreadElementPtr &)
{
    calls.append(QStringLiteral("save template"));
}

void RecordingDesignerWindow::designerAreaShouldUpdateParametersWithDesignerElements(
    const QList<DVObjectPtr> &)
{
    calls.append(QStringLiteral("update parameters"));
}

void RecordingDesignerWindow::designerAreaUpdateTemplate(const TemplateLayoutPtr &,
                                                         const SpreadElementPtr &)
{
    calls.append(QStringLiteral("update template"));
}

void RecordingDesignerWindow::designerAreaShouldRemoveSpreadElement(const SpreadElementPtr &)
{
    calls.append(QStringLiteral("remove"));
}

void RecordingDesignerWindow::designerAreaDidFinishedTemplateSavingForSpreadElement(
    const SpreadElementPtr &)
{
    calls.append(QStringLiteral("finish"));
}

void RecordingDesignerWindow::designerAreaShouldAddSpreadElement(const SpreadElementPtr &)
{
    calls.append(QStringLiteral("add"));
}

QImage RecordingDesignerWindow::designerAreaSpreadProxyImage()
{
    return proxyImage;
}

// Returns a cached picture at once. Otherwise it returns a null image and leaves `done` with the
// loader, so null can mean that the picture is still to come. Without an image set `done` is
// dropped and nothing will follow.
QImage RecordingDesignerWindow::returnImageForUUID(const QString &imageUUID, const QSizeF &viewSize,
                                                   qreal devicePixelRatio, QObject *context,
                                                   const ImageCallback &done)
{
    // Noted before any return, so requests answered from the cache or not at all are counted too.
    requestedPictureSizes.append(viewSize);
    ImagesManager *images = m_document.imagesManager();
    if (!images)
        return QImage();
    // The longer side in device pixels, rounded up so that the picture is not smaller than its
    // view: 100.3 x 80 at density 1.5 gives 150.45 and so 151.
    const int longEdge =
        int(std::ceil(std::max(viewSize.width(), viewSize.height()) * devicePixelRatio));
    ImageVersionLoader &loader = images->versionLoader();
    const QImage cached =
        loader.cachedImage(imageUUID, longEdge, ImageVersionLoader::Scaling::ToLongEdge);
    if (!cached.isNull())
        return cached;
    // Edge and scaling are the same as in the lookup above, so that a later call can find the
    // picture loaded here.
    loader.requestImage(imageUUID, longEdge, context, done,
                        ImageVersionLoader::Scaling::ToLongEdge);
    return QImage();
}

// The answer is a ratio, width divided by height: 1.5 for a 900 x 600 photo. An unknown image or
// one without a positive size counts as square, which also keeps a zero height out of the
// division.
double RecordingDesignerWindow::returnRealImageSizeForUUID(const QString &imageUUID)
{
    ImagesManager *images = m_document.imagesManager();
    const ImageResource *image = images ? images->imageResourceWithUUID(imageUUID) : nullptr;
    if (!image)
        return 1.0;
    const QSizeF size = image->originalImageSize();
    return size.width() > 0 && size.height() > 0 ? size.width() / size.height() : 1.0;
}

void RecordingDesignerWindow::designerAreaShouldSelectElement(const QList<DVObjectPtr> &selected)
{
    selections.append(selected);
}

void RecordingDesignerWindow::designerAreaViewDeselectAllImages()
{
    ++deselections;
}

void RecordingDesignerWindow::backButtonWasPressed()
{
    ++backButtonPresses;
}

std::optional<PreviewItem>
RecordingDesignerWindow::designerAreaPreviewItemForImageUUID(const QString &imageUUID)
{
    ImagesManager *images = m_document.imagesManager();
    const ImageResource *image = images ? images->imageResourceWithUUID(imageUUID) : nullptr;
    if (!image)
        return std::nullopt;
    return PreviewItem{.localPath = image->pathToOriginalFile(), .title = image->name()};
}

// OpenedDesigner

OpenedDesigner::OpenedDesigner(CanvasTestProject &project, const QSize &size)
    : project(project)
    , recorder(project.document)
    , window(std::make_unique<QWidget>())
{
    // The view gets its full size here because open() and leave() use that size as the area of the
    // transitions.
    window->resize(size);
    mainView = DVDesignerAreaMainView::loadDesignerAreaMainView(window.get());
    mainView->setGeometry(window->rect());
    window->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    // As large as the default spread view frame. A new QImage has undefined pixels, hence the
    // fill.
    recorder.proxyImage = QImage(300, 112, QImage::Format_RGB32);
    recorder.proxyImage.fill(QColor(30, 140, 90));
}

OpenedDesigner::~OpenedDesigner()
{
    window->hide();
    // The view is deleted while the recorder and the undo manager it was given still exist.
    // Deleting a child also detaches it from its window, so it is not deleted twice, and the
    // QPointer makes this harmless if the view is already gone.
    delete mainView;
    window.reset();
}

void OpenedDesigner::open(qint64 index, bool animated, const QRectF &spreadViewFrame)
{
    mainView->setParentWindow(&recorder);
    FVError error;
    // A failed ASSERT leaves only this function, so the steps below are skipped but the caller
    // runs on. It has to ask for a fatal failure itself, as openSpread() does.
    ASSERT_TRUE(mainView->initalizeDesignerViewWithParams(project.parameters(index), {}, &error))
        << error.message.toStdString();
    mainView->designerManager()->setUndoManager(&visitUndo);
    scrollView()->setDelegate(&recorder);
    const QRectF area(QPointF(0, 0), QSizeF(mainView->size()));
    mainView->beginTransitionWithSpreadViewFrame(spreadViewFrame, area, area, recorder.proxyImage,
                                                 animated);
}

bool OpenedDesigner::waitUntilBuilt()
{
    DVContentView *content = canvas();
    // The spread layer may still be null while events are processed, so it is tested before its
    // background is asked for.
    const bool built = processEventsUntil([content] {
        return content->spreadLayer() && content->spreadLayer()->isBackgroundShown()
               && content->areAllPicturesShown();
    });
    if (!built)
        return false;
    // These closing steps of the opening run only after a successful wait. A test that skips
    // waitUntilBuilt() goes on without them.
    scrollView()->postProcessTransition();
    scrollView()->setIsAllowDetectScrollersNotifications(true);
    return true;
}

bool OpenedDesigner::leave(bool animated, const QRectF &spreadViewFrame)
{
    // Refusal is checked before anything is saved, so a false result leaves the visit as it was.
    if (!mainView->isBackTransitionAllowed())
        return false;
    // Saving comes before the closing transition, which removes the spread from the canvas.
    scrollView()->performStepsToSaveTemplate();
    mainView->storeCurrentInstrumentsPanelRect();
    const QRectF area(QPointF(0, 0), QSizeF(mainView->size()));
    // The frame arrives in the same coordinates as for open() but is converted to canvas
    // coordinates here. The call does not wait for the end of the animation; waitUntilClosed()
    // does.
    mainView->beginBackTransitionWithSpreadViewFrame(
        scrollView()->canvasRectForScrollViewRect(spreadViewFrame), area, area, animated);
    return true;
}

bool OpenedDesigner::waitUntilClosed()
{
    DVContentView *content = canvas();
    return processEventsUntil([content] { return content->spreadLayer() == nullptr; });
}

DVDesignerAreaScrollView *OpenedDesigner::scrollView() const
{
    return mainView->designerScrollView();
}

DVContentView *OpenedDesigner::canvas() const
{
    return scrollView()->designerContentView();
}

DVManager *OpenedDesigner::manager() const
{
    return mainView->designerManager();
}

DVTemplateLayout &OpenedDesigner::layout() const
{
    return *manager()->designerLayout();
}

QList<DVFrameView *> OpenedDesigner::frameViews() const
{
    QList<DVFrameView *> frames;
    for (DVRootLayer *layer : canvas()->designerViewObjects()) {
        // Layers of other kinds are skipped; the frames keep the order of the canvas's list.
        if (auto *frame = dynamic_cast<DVFrameView *>(layer))
            frames.append(frame);
    }
    return frames;
}

DVFramePtr OpenedDesigner::bleedFirstFrameIntoTopLeftCorner()
{
    const DVFramePtr frame = layout().allImageFrames().first();
    // The bleed comes off before the move and is worked out again after it. The size read in
    // between is thus the size without bleed, and the new bleed fits the corner. The layout needs
    // at least one image frame, as first() must not be called on an empty list.
    manager()->removeBleedFromAllObjects();
    frame->setFrame(QRectF(QPointF(0, 0), frame->frame().size()));
    manager()->adjustBleedForAllObjects();
    return frame;
}

QImage OpenedDesigner::grabWindow()
{
    return window->grab().toImage();
}

::testing::AssertionResult OpenedSpreadTest::openSpread(qint64 index, bool animated)
{
    designer.open(index, animated);
    // open() returns nothing, so its failure shows only here. A fatal failure from earlier in the
    // same test counts as well.
    if (::testing::Test::HasFatalFailure())
        return ::testing::AssertionFailure() << "the designer could not be built";
    if (!designer.waitUntilBuilt())
        return ::testing::AssertionFailure() << "the spread was never built with its photos";
    return ::testing::AssertionSuccess();
}

QString keepDesignerScreenshot(const QImage &image, const QString &name)
{
    const QString folder = QString::fromLatin1(FOLVARA_TEST_OUTPUT);
    QDir().mkpath(folder);
    // The density is rounded to a whole number, so pictures taken at 1.5 and at 2 both end in
    // _2x.png and the later one replaces the earlier.
    const int density = qRound(image.devicePixelRatio());
    const QString path = QStringLiteral("%1/%2_%3x.png").arg(folder, name).arg(density);
    EXPECT_TRUE(image.save(path)) << path.toStdString();
    return path;
}
