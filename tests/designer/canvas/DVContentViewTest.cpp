#include "DesignerCanvasTestSupport.h"

#include <designer/canvas/DVBleedView.h>
#include <designer/canvas/DVCanvasGeometry.h>
#include <designer/canvas/DVContentView.h>
#include <designer/canvas/DVDesignerAreaScrollView.h>
#include <designer/canvas/DVFrameView.h>
#include <designer/canvas/DVGuidesDrawerView.h>
#include <designer/canvas/DVImageFrameView.h>
#include <designer/canvas/DVPlainLayer.h>
#include <designer/canvas/DVSpreadContentView.h>
#include <designer/canvas/DVStaticGuideView.h>
#include <designer/canvas/DVViewModeButton.h>
#include <designer/model/DVManager.h>
#include <foundation/DefaultsCenter.h>
#include <templates/LayoutFrame.h>

#include <QKeyEvent>
#include <QPainter>
#include <QPushButton>

namespace {

// The canvas drawn into a picture at one pixel per view point, for the part `canvasRect`.
QImage renderCanvas(DVContentView *canvas, const QRectF &canvasRect)
{
    QImage image(canvasRect.size().toSize(), QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(190, 190, 190));
    QPainter painter(&image);
    canvas->render(&painter, QRectF(QPointF(0, 0), canvasRect.size()), canvasRect);
    return image;
}


// Whether a pure red pixel lies at or next to the point (an aliased line may fall on either
// side of a pixel edge).
bool redNear(const QImage &image, const QPoint &point)
{
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            if (image.pixelColor(point + QPoint(dx, dy)) == QColor(255, 0, 0))
                return true;
        }
    }
    return false;
}

} // namespace

class DVContentViewTest : public OpenedSpreadTest
{
protected:
    void SetUp() override
    {
        DefaultsCenter::sharedInstance().setDesignerViewMode(0);
        ASSERT_TRUE(openSpread(0));
        canvas = designer.canvas();
    }

    DVContentView *canvas = nullptr;
};

TEST(DVContentViewFreshTest, FreshCanvasIsAnEmpty40000PointSquare)
{
    DVContentView canvas;
    EXPECT_EQ(canvas.sceneRect(), QRectF(0, 0, 40000, 40000));
    EXPECT_EQ(canvas.spreadLayer(), nullptr);
    EXPECT_TRUE(canvas.designerViewObjects().isEmpty());
    EXPECT_NE(canvas.guidesDrawer(), nullptr);
    EXPECT_FALSE(canvas.zoomInImage().isNull());
    EXPECT_FALSE(canvas.zoomOutImage().isNull());
    // Messages without a spread or a manager give the neutral answers.
    EXPECT_EQ(canvas.spreadViewPosition(), QPointF());
    EXPECT_FALSE(canvas.pointInSpreadCanvas(QPointF(10, 10)));
    EXPECT_EQ(canvas.getLayerWithIdentifier(QStringLiteral("nothing")), nullptr);
    canvas.removeLayerWithIdentifier(QStringLiteral("nothing"));
    canvas.updateContent();
    canvas.updateSpreadLayerFrameWithDelta(QPointF(10, 10));
    canvas.cleanupAllContent();
    EXPECT_EQ(canvas.guidesDrawer(), nullptr);
}

TEST_F(DVContentViewTest, OneItemPerObjectInLayoutOrderStackedByIndex)
{
    const QList<DVObjectPtr> &objects = designer.layout().frames();
    const QList<DVRootLayer *> &layers = canvas->designerViewObjects();
    ASSERT_EQ(layers.size(), objects.size());
    ASSERT_GE(layers.size(), 3);
    for (qsizetype i = 0; i < layers.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(layers.at(i)->designerObject(), objects.at(i));
        EXPECT_EQ(layers.at(i)->zValue(), double(objects.at(i)->index()));
        EXPECT_EQ(layers.at(i)->parentItem(), canvas->spreadLayer());
        EXPECT_EQ(objects.at(i)->delegate(), layers.at(i));
    }
    // Above the objects, the guides drawer: 2^64 - n when the content is first made.
    EXPECT_EQ(canvas->guidesDrawer()->zValue(),
              DVCanvasGeometry::guidesDrawerZPositionAtCreation(layers.size()));
    EXPECT_GT(canvas->guidesDrawer()->zValue(), layers.last()->zValue());
    EXPECT_EQ(canvas->spreadLayer()->zValue(), -1.0);
}

TEST_F(DVContentViewTest, AddingAnItemRenumbersTheStack)
{
    const qsizetype n = canvas->designerViewObjects().size();
    auto layoutFrame = std::make_shared<LayoutFrame>();
    layoutFrame->setFrame(QRectF(300, 200, 250, 250));
    auto frame = std::make_shared<DVFrame>(layoutFrame);
    // The layout reports the new frame and the scroll view adds its item.
    designer.layout().addFrame(frame);

    const QList<DVRootLayer *> &layers = canvas->designerViewObjects();
    ASSERT_EQ(layers.size(), n + 1);
    for (qsizetype i = 0; i < layers.size(); ++i)
        EXPECT_EQ(layers.at(i)->zValue(), double(i));
    EXPECT_EQ(canvas->guidesDrawer()->zValue(), double(n + 1));
    EXPECT_EQ(canvas->getLayerWithIdentifier(frame->uuid()), layers.last());

    // The first item in list order answers for an identifier; an unknown one only renumbers.
    canvas->removeLayerWithIdentifier(QStringLiteral("no such object"));
    EXPECT_EQ(canvas->designerViewObjects().size(), n + 1);
    canvas->removeLayerWithIdentifier(frame->uuid());
    EXPECT_EQ(canvas->designerViewObjects().size(), n);
    EXPECT_EQ(canvas->getLayerWithIdentifier(frame->uuid()), nullptr);
    EXPECT_EQ(canvas->guidesDrawer()->zValue(), double(n));
}

// An item that comes while the model's stacking differs from the order the items came in (a
// frame put back at the bottom by Undo, a frame an arrange command moved) is numbered as the
// model stacks it, the user guides above every frame.
TEST_F(DVContentViewTest, RenumberingFollowsTheModelsStackingWithTheGuidesOnTop)
{
    const QList<DVObjectPtr> before = designer.layout().frames();
    ASSERT_GE(before.size(), 2);
    auto layoutFrame = std::make_shared<LayoutFrame>();
    layoutFrame->setFrame(QRectF(300, 200, 250, 250));
    auto restored = std::make_shared<DVFrame>(layoutFrame);
    designer.layout().addFrame(restored);
    // Back at the bottom of the model's stacking, as Undo of its removal puts it.
    restored->setIndex(-1);
    designer.layout().updateFramesIndexes();
    ASSERT_EQ(restored->index(), 0);

    auto guide = std::make_shared<DVStaticGuide>();
    guide->setHorizontal(true);
    guide->setFrame(QRectF(0, 300, designer.layout().spreadSize().width(), 1));
    designer.layout().staticGuides().append(guide);
    canvas->addNewLayer(designer.scrollView()->createStaticGuideViewForDVStaticGuide(guide));

    DVRootLayer *guideLayer = canvas->getLayerWithIdentifier(guide->uuid());
    ASSERT_NE(guideLayer, nullptr);
    for (const DVObjectPtr &object : designer.layout().frames()) {
        SCOPED_TRACE(object->index());
        DVRootLayer *layer = canvas->getLayerWithIdentifier(object->uuid());
        ASSERT_NE(layer, nullptr);
        EXPECT_EQ(layer->zValue(), double(object->index()));
        EXPECT_LT(layer->zValue(), guideLayer->zValue());
    }
    // What the scene draws on top where the restored frame and an older one overlap.
    DVRootLayer *older = canvas->getLayerWithIdentifier(before.first()->uuid());
    EXPECT_LT(canvas->getLayerWithIdentifier(restored->uuid())->zValue(), older->zValue());
}

TEST_F(DVContentViewTest, SelectAllLeavesUserGuidesOutAndEscapeClearsIt)
{
    auto guide = std::make_shared<DVStaticGuide>();
    guide->setHorizontal(true);
    guide->setFrame(QRectF(0, 300, designer.layout().spreadSize().width(), 1));
    designer.layout().staticGuides().append(guide);
    canvas->addNewLayer(designer.scrollView()->createStaticGuideViewForDVStaticGuide(guide));
    auto *guideLayer = dynamic_cast<DVStaticGuideView *>(canvas->getLayerWithIdentifier(guide->uuid()));
    ASSERT_NE(guideLayer, nullptr);
    EXPECT_FALSE(guideLayer->joinedSelection());
    // A band 4 points thicker than the one-point line, across the spread.
    EXPECT_EQ(guideLayer->frame().height(), 5.0);
    EXPECT_EQ(guideLayer->lineRect(), QRectF(0, 2, guideLayer->frame().width(), 1));

    canvas->selectAll();
    const qsizetype frames = designer.layout().frames().size();
    EXPECT_EQ(canvas->selectedLayers().size(), frames);
    EXPECT_FALSE(canvas->isLayerSelected(guideLayer));
    EXPECT_EQ(designer.layout().selectedFrames().size(), frames);
    ASSERT_FALSE(designer.recorder.selections.isEmpty());
    EXPECT_EQ(designer.recorder.selections.last().size(), frames);
    for (DVFrameView *frame : designer.frameViews())
        EXPECT_EQ(frame->borderWidth(), 1.0);

    const int deselections = designer.recorder.deselections;
    designer.scrollView()->setFocus();
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(canvas, &escape);
    EXPECT_TRUE(canvas->selectedLayers().isEmpty());
    EXPECT_TRUE(designer.layout().selectedFrames().isEmpty());
    EXPECT_EQ(designer.recorder.deselections, deselections + 1);
    for (DVFrameView *frame : designer.frameViews())
        EXPECT_EQ(frame->borderWidth(), 0.0);
}

TEST_F(DVContentViewTest, PointsConvertBetweenTheCanvasTheSpreadAndTheTemplate)
{
    const QPointF origin = canvas->spreadViewPosition();
    EXPECT_EQ(origin, canvas->spreadLayer()->frame().topLeft());
    const QPointF canvasPoint = origin + QPointF(123, 45);
    EXPECT_EQ(canvas->convertPointToSpreadLayer(canvasPoint), QPointF(123, 45));
    EXPECT_EQ(canvas->convertPointFromSpreadLayer(QPointF(123, 45)), canvasPoint);
    // View points at the content scale are template units.
    const DVManager *manager = designer.manager();
    const QPointF templatePoint =
        manager->scalePointToTemplateCoordinates(canvas->convertPointToSpreadLayer(canvasPoint));
    EXPECT_NEAR(templatePoint.x() * manager->contentScale(), 123, 1e-9);
    // Every frame item stands where the model frame is at this zoom.
    for (DVFrameView *frame : designer.frameViews())
        EXPECT_TRUE(rectsNear(frame->frame(),
                                    manager->scaleFrameWithoutRounding(frame->designerFrame()->frame())));
}

TEST_F(DVContentViewTest, CanvasCountsTheBleedOnlyInBleedDisplay)
{
    const QRectF spread = canvas->spreadLayer()->frame();
    const QSizeF bleed = designer.manager()->scaledBleedSize();
    ASSERT_GE(bleed.width(), 2.0);
    const QPointF inBleed = spread.topLeft() + QPointF(-bleed.width() / 2.0, spread.height() / 2.0);
    EXPECT_TRUE(canvas->pointInSpreadCanvas(spread.center()));
    EXPECT_FALSE(canvas->pointInSpreadCanvas(inBleed));
    designer.manager()->parameters().displayMode = 1;
    EXPECT_TRUE(canvas->pointInSpreadCanvas(inBleed));
    designer.manager()->parameters().displayMode = 0;

    // A frame that bleeds off the page still takes events in the bleed.
    const DVFramePtr frame = designer.bleedFirstFrameIntoTopLeftCorner();
    ASSERT_NE(frame, nullptr);
    DVRootLayer *layer = canvas->getLayerWithIdentifier(frame->uuid());
    const QPointF offPage = layer->mapToScene(QPointF(0.5, 0.5));
    EXPECT_FALSE(canvas->pointInSpreadCanvas(offPage));
    EXPECT_TRUE(canvas->allowPassingEventWithPoint(offPage));
    EXPECT_FALSE(canvas->allowPassingEventWithPoint(spread.topLeft() - QPointF(200, 200)));
}

TEST_F(DVContentViewTest, PhotosArriveForTheFrameSizeAtTheFitZoom)
{
    const QList<DVFrameView *> frames = designer.frameViews();
    ASSERT_FALSE(frames.isEmpty());
    const QSizeF fitting = canvas->storedFittingSpreadFrame().size();
    const QSizeF layout = designer.manager()->parameters().layoutBleedSize;
    const double k = fitting.width() / layout.width();
    for (DVFrameView *frame : frames) {
        DVImageFrameView *photo = frame->imageFrameView();
        ASSERT_NE(photo, nullptr);
        EXPECT_TRUE(photo->hasPicture());
        EXPECT_FALSE(frame->showsPlaceholder());
        const QSizeF asked = photo->requestedViewSize();
        EXPECT_NEAR(asked.width(), frame->designerFrame()->frame().width() * k, 1e-6);
        EXPECT_NEAR(asked.height(), frame->designerFrame()->frame().height() * k, 1e-6);
        // A picture fit for that size, not the original's.
        EXPECT_LE(photo->picture().width(), 1024);
    }

    // The photo shows inside its frame: the canvas at the frame's centre has the photo's colour.
    const QRectF spread = canvas->spreadLayer()->frame();
    const QImage picture = renderCanvas(canvas, spread);
    DVFrameView *first = frames.first();
    const QPointF centre = first->mapToItem(canvas->spreadLayer(), first->bounds().center());
    const QColor shown = picture.pixelColor(centre.toPoint() + QPoint(0, int(first->bounds().height() / 4)));
    EXPECT_GT(shown.saturation(), 60) << shown.name().toStdString();
}

TEST_F(DVContentViewTest, ZoomLaysEveryItemOutAgainWithoutNewPictures)
{
    DVManager *manager = designer.manager();
    const double fit = manager->contentScale();
    const qsizetype requests = designer.recorder.requestedPictureSizes.size();
    designer.scrollView()->scaleContentToRealSize();
    EXPECT_DOUBLE_EQ(manager->contentScale(), manager->scaleOneToOneValue());
    EXPECT_TRUE(designer.scrollView()->realSizeModeButton()->isHidden());
    EXPECT_FALSE(designer.scrollView()->fitModeButton()->isHidden());
    EXPECT_EQ(canvas->spreadLayer()->frame().size(), manager->scaledSpreadSize());
    for (DVFrameView *frame : designer.frameViews())
        EXPECT_TRUE(rectsNear(frame->frame(),
                                    manager->scaleFrameWithoutRounding(frame->designerFrame()->frame())));
    // Other zooms stretch the picture made for the fit zoom.
    EXPECT_EQ(designer.recorder.requestedPictureSizes.size(), requests);

    designer.scrollView()->fitModePressed();
    EXPECT_NEAR(manager->contentScale(), fit, 1e-9);
    EXPECT_TRUE(designer.scrollView()->isSpreadFited());
    EXPECT_TRUE(designer.scrollView()->fitModeButton()->isHidden());
}

TEST_F(DVContentViewTest, BleedDisplayShowsTheStripsAndTheTrimOutline)
{
    DVDesignerAreaScrollView *scroll = designer.scrollView();
    const DVFramePtr frame = designer.bleedFirstFrameIntoTopLeftCorner();
    ASSERT_NE(frame, nullptr);
    auto *layer = dynamic_cast<DVFrameView *>(canvas->getLayerWithIdentifier(frame->uuid()));
    ASSERT_NE(layer, nullptr);
    const QRectF spread = canvas->spreadLayer()->frame();
    const QRectF around = spread.adjusted(-20, -20, 20, 20);
    const QPoint trimCorner = (spread.topLeft() - around.topLeft()).toPoint();

    EXPECT_TRUE(canvas->spreadLayer()->clipsToBounds());
    EXPECT_FALSE(layer->bleedView()->isVisible());
    const QImage normal = renderCanvas(canvas, around);
    EXPECT_FALSE(redNear(normal, trimCorner + QPoint(40, 0)));

    scroll->bleedModePressed();
    EXPECT_EQ(designer.manager()->parameters().displayMode, 1);
    EXPECT_EQ(DefaultsCenter::sharedInstance().designerViewMode(), 1);
    EXPECT_TRUE(scroll->bleedModeButton()->isChecked());
    EXPECT_FALSE(canvas->spreadLayer()->clipsToBounds());
    EXPECT_TRUE(layer->bleedView()->isVisible());
    EXPECT_FALSE(layer->bleedView()->stripRects().isEmpty());
    const QImage bleed = renderCanvas(canvas, around);
    // The red trim outline, drawn without antialiasing, on the spread's frame.
    EXPECT_TRUE(redNear(bleed, trimCorner + QPoint(40, 0)));
    // The photo reaches into the bleed beyond the trim.
    const QColor beyond = bleed.pixelColor(trimCorner + QPoint(40, -3));
    EXPECT_NE(beyond, normal.pixelColor(trimCorner + QPoint(40, -3)));

    scroll->bleedModePressed();
    EXPECT_EQ(designer.manager()->parameters().displayMode, 0);
    EXPECT_EQ(DefaultsCenter::sharedInstance().designerViewMode(), 0);
    EXPECT_FALSE(scroll->bleedModeButton()->isChecked());
    EXPECT_TRUE(canvas->spreadLayer()->clipsToBounds());
    EXPECT_FALSE(layer->bleedView()->isVisible());
    EXPECT_EQ(renderCanvas(canvas, around), normal);
}

// The item of one image frame over a real spread.
class DVFrameViewTest : public DVContentViewTest
{
protected:
    DVFrameView *itemOf(const DVFramePtr &frame)
    {
        return dynamic_cast<DVFrameView *>(canvas->getLayerWithIdentifier(frame->uuid()));
    }
};

TEST_F(DVFrameViewTest, EmptyFrameShowsItsCrossAndNoPhoto)
{
    const DVFramePtr frame = designer.layout().allImageFrames().first();
    frame->setImageFrame(nullptr);
    DVFrameView *item = designer.scrollView()->createFrameViewFromDVFrame(frame);
    canvas->removeLayerWithIdentifier(frame->uuid());
    canvas->addNewLayer(item);
    EXPECT_EQ(item->imageFrameView(), nullptr);
    EXPECT_TRUE(item->showsPlaceholder());
    QImage picture(item->bounds().size().toSize(), QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    item->paint(&painter, nullptr, nullptr);
    painter.end();
    // The diagonal through the middle is grey 189.
    const QPoint middle = item->bounds().center().toPoint();
    EXPECT_NEAR(picture.pixelColor(middle).red(), 189, 40);
    EXPECT_EQ(picture.pixelColor(middle + QPoint(0, int(item->bounds().height() / 4))), QColor(Qt::white));
}

TEST_F(DVFrameViewTest, StrokeGoesOffTheFrameOnItsBleedingSides)
{
    const DVFramePtr frame = designer.bleedFirstFrameIntoTopLeftCorner();
    DVFrameView *item = itemOf(frame);
    ASSERT_NE(item, nullptr);
    // Without a border the stroke and the clipping layer are the frame on the whole pixels it
    // prints on: within a printed pixel of the frame.
    frame->setStrokeWidth(0);
    item->designerObjectDidUpdateParameters(frame.get(), false);
    const DVManager *manager = designer.manager();
    const double pixel = manager->contentScale() / manager->outputPixelsPerTemplateUnit();
    ASSERT_GT(pixel, 0.0);
    const QRectF printed = item->strokeLayer()->frame();
    EXPECT_EQ(item->clipToBoundsLayer()->frame(), printed);
    EXPECT_TRUE(rectsNear(printed, item->bounds(), pixel)) << pixel;
    // A border of 2 view points: on the left and top (bleeding) it lies outside the frame.
    frame->setStrokeWidth(2.0 / item->scaledStrokeWidth(1.0));
    frame->setStrokeColor(QColor(Qt::black));
    item->designerObjectDidUpdateParameters(frame.get(), false);
    EXPECT_NEAR(item->strokeLayer()->borderWidth(), 2.0, 1e-9);
    EXPECT_TRUE(rectsNear(item->strokeLayer()->frame(), printed.adjusted(-2, -2, 0, 0), 1e-9));
    EXPECT_TRUE(
        rectsNear(item->clipToBoundsLayer()->frame(), printed.adjusted(0, 0, -2, -2), 1e-9));
    // The photo covers the clipping layer.
    const QRectF photo = item->imageFrameView()->mapRectToItem(item->clipToBoundsLayer(),
                                                               item->imageFrameView()->bounds());
    EXPECT_TRUE(photo.contains(item->clipToBoundsLayer()->bounds().adjusted(0.02, 0.02, -0.02, -0.02)));
}

TEST_F(DVFrameViewTest, DropOverlayIsReplacedOnlyWhenItsColourChanges)
{
    DVFrameView *item = designer.frameViews().first();
    item->showOverlayForFrameWithRedColor(true);
    EXPECT_TRUE(item->isRedOverlay());
    QColor red(190, 50, 50);
    red.setAlphaF(0.65f);
    EXPECT_EQ(item->overlayColor(), red);
    item->showOverlayForFrameWithRedColor(true);
    EXPECT_EQ(item->overlayColor(), red);
    item->showOverlayForFrameWithRedColor(false);
    QColor white(255, 255, 255);
    white.setAlphaF(0.65f);
    EXPECT_EQ(item->overlayColor(), white);
    item->removeOverlay();
    EXPECT_FALSE(item->hasOverlay());
}

TEST_F(DVFrameViewTest, ItemsOfObjectsThatWentDoNothing)
{
    DVFrameView *item = designer.frameViews().first();
    const QRectF before = item->frame();
    DVFramePtr frame = item->designerFrame();
    // The layout lets go of every object (as emptying the spread does).
    designer.layout().clear();
    frame->setFrame(frame->frame().translated(500, 500));
    std::weak_ptr<DVFrame> gone = frame;
    frame.reset();
    ASSERT_TRUE(gone.expired());
    EXPECT_EQ(item->designerFrame(), nullptr);
    canvas->updateContent();
    designer.scrollView()->updateLayer(item, true);
    EXPECT_EQ(item->frame(), before);
    EXPECT_TRUE(item->showsPlaceholder());
}
