// The designer's canvas in a real project window, driven by the mouse and keys as a user would:
// clicks, Shift and Ctrl clicks and the rubber band select; the box shows its handles; drags
// move and resize live and commit one undo step each; stacking, flips and removal; images and
// files dropped on the canvas. Run on the offscreen platform and on a virtual X server at
// normal and twice the density.
#include "DesignerBridgeTestSupport.h"

#include <WidgetImages.h>

#include <album/AlbumManager.h>
#include <album/SpreadElement.h>
#include <export/AlbumExporter.h>
#include <images/ImageResource.h>
#include <render/FVSpreadRenderer.h>
#include <render/RenderImageLibrary.h>
#include <templates/LayoutFrame.h>
#include <templates/TemplateLayout.h>
#include <designer/canvas/DVContentView.h>
#include <designer/canvas/DVDesignerAreaScrollView.h>
#include <designer/canvas/DVSelectionView.h>
#include <designer/canvas/DVSpreadContentView.h>
#include <designer/chrome/DVDesignerAreaMainView.h>
#include <designer/model/DVGuidesManagerInterface.h>
#include <designer/model/DVManager.h>
#include <designer/model/DVTemplateLayout.h>
#include <designer/tools/DVResizeParameters.h>
#include <designer/tools/DVSelectionTool.h>
#include <foundation/DefaultsCenter.h>
#include <images/ImagesManager.h>
#include <platform/UndoManager.h>
#include <projectwindow/DesignerAreaMainViewAdapter.h>
#include <projectwindow/FVProjectWindow.h>
#include <projectwindow/spreads/SpreadsView.h>
#include <ui/collection/DragPasteboard.h>

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QImageReader>
#include <QMimeData>
#include <QMouseEvent>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using namespace DesignerBridgeTest;

namespace {

/// The designer opened on a spread of the shipped Landscape library, photos made by the test.
class DesignerCanvasVisit
{
public:
    explicit DesignerCanvasVisit(const QList<int> &spreads = {3, 4})
        : project(customTestSpecification(24), QStringLiteral("Landscape"), spreads)
    {
        DefaultsCenter::sharedInstance().setDesignerViewMode(0);
        DefaultsCenter::sharedInstance().setAllowImagesUsedMoreThanOnce(true);
        project.openWindow(QSize(1500, 950), &DesignerAreaMainViewAdapter::make);
    }

    bool enter(qint64 spread)
    {
        if (!project.enterDesigner(spread))
            return false;
        canvas = designerCanvasOf(*project.window);
        if (!canvas)
            return false;
        manager = canvas->designerManager();
        content = canvas->designerContentView();
        if (!QTest::qWaitFor([this] { return canvasPicturesShown(canvas); }, 20000))
            return false;
        // Snapping is the guides' business; these gestures are measured without it.
        manager->parameters().showSmartGuides = false;
        if (DVGuidesManagerInterface *guides = manager->guidesManager())
            guides->setIsNeedToHideSmartGuides(true);
        canvas->setFocus();
        return true;
    }

    QList<DVFramePtr> frames() const { return manager->designerLayout()->allImageFrames(); }
    DVRootLayer *layerOf(const DVFramePtr &frame) const
    {
        return content->getLayerWithIdentifier(frame->uuid());
    }
    QList<QRectF> templateRects() const
    {
        QList<QRectF> rects;
        for (const DVObjectPtr &object : manager->designerLayout()->frames())
            rects.append(object->frame());
        return rects;
    }
    /// A template point as a point of the canvas's viewport.
    QPoint viewportPoint(const QPointF &templatePoint) const
    {
        return canvasPointOfTemplate(canvas, templatePoint);
    }
    QPoint viewportPointOfSpread(const QPointF &spreadPoint) const
    {
        return canvas->mapFromScene(content->convertPointFromSpreadLayer(spreadPoint));
    }
    /// A viewport point in template units.
    QPointF templatePointOf(const QPoint &viewportPoint) const
    {
        return content->convertPointToSpreadLayer(canvas->mapToScene(viewportPoint))
               / manager->contentScale();
    }
    QPoint centreOf(const DVFramePtr &frame) const
    {
        return viewportPoint(frame->frame().center());
    }
    /// The centre of a handle of the selection box, in the viewport.
    QPoint handlePoint(qint32 mode) const { return canvasHandlePoint(canvas, mode); }

    void click(const QPoint &at, Qt::KeyboardModifiers modifiers = {}) const
    {
        clickOnCanvas(canvas, at, modifiers);
    }
    /// Press, `steps` moves to `to`, `during` run before the release, release.
    void drag(const QPoint &from, const QPoint &to, Qt::KeyboardModifiers modifiers = {},
              int steps = 8, const std::function<void()> &during = {}) const
    {
        dragOnCanvas(canvas, from, to, steps, modifiers, during);
    }
    QList<DVRootLayer *> selected() const { return content->selectedLayers(); }
    qsizetype undoCount() const { return manager->undoManager()->undoCount(); }

    DesignerProject project;
    DVDesignerAreaScrollView *canvas = nullptr;
    DVManager *manager = nullptr;
    DVContentView *content = nullptr;
};

/// A frame that does not bleed off the page (a frame that does loses its bleed while it is
/// dragged and takes it back at the release, which these exact measurements leave aside).
DVFramePtr frameWithoutBleed(const QList<DVFramePtr> &frames)
{
    for (const DVFramePtr &frame : frames) {
        const LayoutFrame *layout = frame->originalLayoutFrame();
        if (layout && !layout->hasBleedOnLeft() && !layout->hasBleedOnTop()
            && !layout->hasBleedOnRight() && !layout->hasBleedOnBottom()
            && !layout->hasInnerBleedOnLeft() && !layout->hasInnerBleedOnRight())
            return frame;
    }
    return frames.isEmpty() ? nullptr : frames.first();
}

void keepCanvasShot(QWidget *window, const QString &name)
{
    const QImage shot = window->grab().toImage();
    const QString file = keepDesignerScreenshot(shot, name);
    QImageReader reader(file);
    const QImage read = reader.read();
    ASSERT_FALSE(read.isNull()) << file.toStdString() << ": " << reader.errorString().toStdString();
    EXPECT_EQ(read.size(), shot.size());
    EXPECT_TRUE(isDrawnImage(read));
}

/// The selection colour is drawn somewhere in the picture.
bool showsSelectionColour(const QImage &picture)
{
    const QImage image = picture.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            if (qRed(p) > 245 && qGreen(p) > 195 && qGreen(p) < 225 && qBlue(p) < 30)
                return true;
        }
    }
    return false;
}

} // namespace

// Clicks select the frame under the pointer, Shift adds, Ctrl toggles, a click off the spread
// clears; the rubber band selects what it touches; the box has eight handles.
TEST(DesignerWindowSelectionTest, ClicksAndTheRubberBandSelectAndTheBoxShowsItsHandles)
{
    DesignerCanvasVisit visit;
    ASSERT_TRUE(visit.enter(1));
    const QList<DVFramePtr> frames = visit.frames();
    ASSERT_EQ(frames.size(), 4);
    DVRootLayer *first = visit.layerOf(frames.at(0));
    DVRootLayer *second = visit.layerOf(frames.at(1));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);

    visit.click(visit.centreOf(frames.at(0)));
    EXPECT_EQ(visit.selected(), QList<DVRootLayer *>{first});
    EXPECT_TRUE(frames.at(0)->selected());
    ASSERT_NE(visit.content->selectionBox(), nullptr);
    EXPECT_EQ(visit.content->selectionBox()->shownHandleRects().size(), 8);
    EXPECT_EQ(visit.content->selectionBox()->frame(), first->frame());

    visit.click(visit.centreOf(frames.at(1)), Qt::ShiftModifier);
    EXPECT_EQ(visit.selected().size(), 2);
    EXPECT_TRUE(frames.at(0)->selected() && frames.at(1)->selected());
    EXPECT_EQ(visit.content->selectionBox()->frame(), first->frame().united(second->frame()));
    QCoreApplication::processEvents();
    const QImage shown = visit.canvas->viewport()->grab().toImage();
    EXPECT_TRUE(showsSelectionColour(shown));
    keepCanvasShot(visit.project.window.get(), QStringLiteral("designer-selection"));

    visit.click(visit.centreOf(frames.at(0)), Qt::ControlModifier);
    EXPECT_EQ(visit.selected(), QList<DVRootLayer *>{second});
    EXPECT_FALSE(frames.at(0)->selected());

    // Off the spread: nothing stays selected and the box goes.
    const QRectF spread = visit.content->spreadLayer()->sceneBoundingRect();
    const QPoint outside = visit.canvas->mapFromScene(spread.topLeft() - QPointF(12, 12));
    visit.click(outside);
    EXPECT_TRUE(visit.selected().isEmpty());
    EXPECT_EQ(visit.content->selectionBox(), nullptr);

    // A band from off the spread to the first frame's centre takes every frame it touches.
    const QPoint bandEnd = visit.centreOf(frames.at(0));
    visit.drag(outside, bandEnd, {}, 6,
               [&visit] { EXPECT_TRUE(visit.content->isRubberBandShown()); });
    EXPECT_FALSE(visit.content->isRubberBandShown());
    const QRectF band =
        QRectF(visit.canvas->mapToScene(outside), visit.canvas->mapToScene(bandEnd)).normalized();
    QList<DVRootLayer *> touched;
    for (DVRootLayer *layer : visit.content->designerViewObjects()) {
        if (layer->sceneBoundingRect().intersects(band))
            touched.append(layer);
    }
    ASSERT_FALSE(touched.isEmpty());
    EXPECT_TRUE(touched.contains(first));
    QList<DVRootLayer *> picked = visit.selected();
    std::sort(picked.begin(), picked.end());
    std::sort(touched.begin(), touched.end());
    EXPECT_EQ(picked, touched);
    // None of this changed the design.
    EXPECT_EQ(visit.undoCount(), 0);
}

// A drag moves the frame live (the model keeps its place until the release) and commits one
// undo step; undo and redo give every frame back exactly. Handle drags resize: the right
// handle widens, the left handle dragged past the right edge leaves the smallest width, Shift
// keeps the proportions, Alt resizes about the centre.
TEST(DesignerWindowSelectionTest, DragsMoveAndResizeLiveAndCommitOneUndoStepEach)
{
    DesignerCanvasVisit visit({3, 3});
    ASSERT_TRUE(visit.enter(0));
    const QList<DVFramePtr> frames = visit.frames();
    ASSERT_EQ(frames.size(), 3);
    const DVFramePtr frame = frameWithoutBleed(frames);
    DVRootLayer *layer = visit.layerOf(frame);
    const double scale = visit.manager->contentScale();
    ASSERT_GT(scale, 0.0);
    const QList<QRectF> original = visit.templateRects();

    visit.click(visit.centreOf(frame));
    ASSERT_EQ(visit.selected(), QList<DVRootLayer *>{layer});
    const QRectF start = frame->frame();
    const QPointF layerStart = layer->pos();
    // Towards the middle of the spread, where there is room.
    const double spreadMiddle = visit.manager->designerLayout()->spreadSize().width() / 2.0;
    const int dx = start.center().x() < spreadMiddle ? 40 : -40;
    visit.drag(visit.centreOf(frame), visit.centreOf(frame) + QPoint(dx, 10), {}, 10, [&] {
        EXPECT_TRUE(visit.content->isDragging());
        EXPECT_NEAR(layer->pos().x() - layerStart.x(), dx, 1.0);
        EXPECT_EQ(frame->frame(), start);
    });
    const QRectF moved = frame->frame();
    EXPECT_NEAR(moved.x() - start.x(), dx / scale, 1.0 / scale + 0.01);
    EXPECT_NEAR(moved.y() - start.y(), 10 / scale, 1.0 / scale + 0.01);
    EXPECT_NEAR(moved.width(), start.width(), 0.01);
    EXPECT_EQ(visit.undoCount(), 1);
    EXPECT_NEAR(layer->pos().x(), visit.manager->scaleFrameWithoutRounding(moved).x(), 0.01);
    EXPECT_EQ(visit.content->selectionBox()->frame().topLeft(), layer->frame().topLeft());
    keepCanvasShot(visit.project.window.get(), QStringLiteral("designer-moved"));
    const QList<QRectF> afterMove = visit.templateRects();

    UndoManager *undo = visit.manager->undoManager();
    undo->undo();
    EXPECT_EQ(visit.templateRects(), original);
    EXPECT_NEAR(layer->pos().x(), layerStart.x(), 0.01);
    undo->redo();
    EXPECT_EQ(visit.templateRects(), afterMove);
    undo->undo();
    EXPECT_EQ(visit.templateRects(), original);

    // A press and release on a handle, and a drag within 3 points, change nothing.
    visit.content->updateSelection();
    const QPoint right = visit.handlePoint(DVResizeModeRight);
    visit.click(right);
    visit.drag(right, right + QPoint(2, 2), {}, 3);
    EXPECT_EQ(visit.templateRects(), original);
    EXPECT_EQ(undo->undoCount(), 0);
    ASSERT_EQ(visit.selected(), QList<DVRootLayer *>{layer});

    // The right edge follows the pointer.
    const int grow = start.center().x() < spreadMiddle ? 30 : -30;
    visit.drag(right, right + QPoint(grow, 0));
    EXPECT_NEAR(frame->frame().right(), visit.templatePointOf(right + QPoint(grow, 0)).x(),
                1.0 / scale + 0.01);
    EXPECT_GT(std::abs(frame->frame().width() - start.width()), 20 / scale);
    EXPECT_NEAR(frame->frame().x(), start.x(), 0.01);
    EXPECT_NEAR(frame->frame().height(), start.height(), 0.01);
    EXPECT_EQ(undo->undoCount(), 1);
    undo->undo();
    EXPECT_EQ(visit.templateRects(), original);

    // The left handle dragged past the right edge leaves the smallest width.
    visit.content->updateSelection();
    const QPoint left = visit.handlePoint(DVResizeModeLeft);
    const QPoint pastRight = visit.viewportPoint(QPointF(start.right() + 20, start.center().y()));
    visit.drag(left, pastRight);
    EXPECT_NEAR(frame->frame().width(), MAX_FRAME_SIZE, 0.01);
    EXPECT_EQ(undo->undoCount(), 1);
    undo->undo();
    EXPECT_EQ(visit.templateRects(), original);

    // Shift on the bottom-right handle keeps the proportions.
    visit.content->updateSelection();
    const QPoint corner = visit.handlePoint(DVResizeModeBottomRight);
    visit.drag(corner, corner + QPoint(-40, -5), Qt::ShiftModifier);
    const QRectF proportional = frame->frame();
    EXPECT_LT(proportional.width(), start.width() - 2 / scale);
    EXPECT_NEAR(proportional.width() / proportional.height(), start.width() / start.height(),
                0.01 * start.width() / start.height());
    EXPECT_EQ(proportional.topLeft(), start.topLeft());
    undo->undo();
    EXPECT_EQ(visit.templateRects(), original);

    // Alt on the right handle: both sides move, the centre stays.
    visit.content->updateSelection();
    const QPoint rightAgain = visit.handlePoint(DVResizeModeRight);
    visit.drag(rightAgain, rightAgain + QPoint(-20, 0), Qt::AltModifier);
    const QRectF centred = frame->frame();
    EXPECT_NEAR(centred.center().x(), start.center().x(), 1.0 / scale + 0.01);
    const double pointer = visit.templatePointOf(rightAgain + QPoint(-20, 0)).x();
    EXPECT_NEAR(start.width() - centred.width(), 2 * (start.right() - pointer), 2.0 / scale + 0.01);
    EXPECT_EQ(undo->undoCount(), 1);
    keepCanvasShot(visit.project.window.get(), QStringLiteral("designer-resized"));
}

// Stacking, flips and removal reach the selection from commands and keys, each one undo step.
TEST(DesignerWindowSelectionTest, StackingFlipsAndRemovalFromCommandsAndKeys)
{
    DesignerCanvasVisit visit;
    ASSERT_TRUE(visit.enter(1));
    const QList<DVFramePtr> frames = visit.frames();
    ASSERT_EQ(frames.size(), 4);
    const DVFramePtr bottom = *std::min_element(
        frames.cbegin(), frames.cend(),
        [](const DVFramePtr &a, const DVFramePtr &b) { return a->index() < b->index(); });
    visit.click(visit.centreOf(bottom));
    ASSERT_EQ(visit.selected(), QList<DVRootLayer *>{visit.layerOf(bottom)});
    const qint64 top = std::max_element(frames.cbegin(), frames.cend(),
                                        [](const DVFramePtr &a, const DVFramePtr &b) {
                                            return a->index() < b->index();
                                        })
                           ->get()
                           ->index();
    visit.canvas->arrangeSelectionWithType(DVSelectionTool::ArrangeBringToFront);
    EXPECT_EQ(bottom->index(), top);
    for (const DVFramePtr &frame : frames) {
        if (frame != bottom) {
            EXPECT_LT(visit.layerOf(frame)->zValue(), visit.layerOf(bottom)->zValue());
        }
    }
    EXPECT_EQ(visit.undoCount(), 1);
    // The undo manager groups what one turn of the event loop does.
    QCoreApplication::processEvents();

    const qint32 flips = bottom->imageFrame()->flipType();
    visit.canvas->flipSelectedImages(1);
    EXPECT_EQ(bottom->imageFrame()->flipType(), flips ^ 1);
    QCoreApplication::processEvents();
    EXPECT_EQ(visit.undoCount(), 2);
    visit.manager->undoManager()->undo();
    EXPECT_EQ(bottom->imageFrame()->flipType(), flips);
    EXPECT_EQ(bottom->index(), top);
    QCoreApplication::processEvents();

    QTest::keyClick(visit.canvas, Qt::Key_Delete);
    EXPECT_EQ(visit.frames().size(), 3);
    EXPECT_EQ(visit.content->getLayerWithIdentifier(bottom->uuid()), nullptr);
    EXPECT_EQ(visit.content->selectionBox(), nullptr);
    visit.manager->undoManager()->undo();
    EXPECT_EQ(visit.frames().size(), 4);
    EXPECT_NE(visit.content->getLayerWithIdentifier(bottom->uuid()), nullptr);
}

namespace {

/// What the canvas answered to a drag over a point, and the target frame's overlay then.
struct DragAnswer
{
    bool accepted = false;
};

/// A drag from the image browser (its private text of identifiers) over the viewport point;
/// released there when `drop` is set.
DragAnswer dragImagesOver(const DesignerCanvasVisit &visit, const QStringList &uuids,
                          const QPoint &at, Qt::KeyboardModifiers modifiers, bool drop)
{
    std::unique_ptr<QMimeData> mime(DragPasteboard::mimeDataWithText(uuids.join(u'/')));
    QWidget *viewport = visit.canvas->viewport();
    QDragEnterEvent enter(at, Qt::CopyAction, mime.get(), Qt::LeftButton, modifiers);
    QApplication::sendEvent(viewport, &enter);
    QDragMoveEvent move(at, Qt::CopyAction, mime.get(), Qt::LeftButton, modifiers);
    QApplication::sendEvent(viewport, &move);
    DragAnswer answer{move.isAccepted()};
    if (drop) {
        QDropEvent released(QPointF(at), Qt::CopyAction, mime.get(), Qt::NoButton, modifiers);
        QApplication::sendEvent(viewport, &released);
    } else {
        QDragLeaveEvent leave;
        QApplication::sendEvent(viewport, &leave);
    }
    return answer;
}

/// A camera-like photo with detail: gradients, rings and a grid of coloured tiles.
QString writeDetailedPhoto(const QString &path, const QSize &size)
{
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x) {
            const int ring = int(std::hypot(x - size.width() / 2, y - size.height() / 2)) / 12;
            image.setPixel(
                x, y,
                qRgb((x * 255) / size.width(), (y * 255) / size.height(), ring % 2 ? 200 : 40));
        }
    }
    return image.save(path, "JPEG", 90) ? path : QString();
}

} // namespace

// An image dragged from the image browser onto a frame replaces its photo, or with Alt (the
// setting inverts it) makes a new frame; a frame whose shape refuses the photo shows the red
// overlay and takes it only with Ctrl. Files dropped from a file manager are imported and
// become frames.
TEST(DesignerWindowSelectionTest, ImagesAndFilesDroppedOnTheCanvas)
{
    DesignerCanvasVisit visit({3, 6});
    ASSERT_TRUE(visit.enter(0));
    DefaultsCenter::sharedInstance().setOptionKeyAction(0);
    const DVFramePtr target = visit.frames().at(0);
    DVRootLayer *targetLayer = visit.layerOf(target);
    const QPoint onTarget = visit.centreOf(target);
    // Photos of the other spread that this frame's shape takes, and one it refuses.
    QString fits;
    QString refused;
    for (const QString &uuid : visit.project.imageUUIDs.mid(3)) {
        const DragAnswer answer = dragImagesOver(visit, {uuid}, onTarget, {}, false);
        if (answer.accepted && fits.isEmpty())
            fits = uuid;
        if (!answer.accepted && refused.isEmpty())
            refused = uuid;
        EXPECT_FALSE(targetLayer->hasOverlay());
    }
    ASSERT_FALSE(fits.isEmpty());
    ASSERT_FALSE(refused.isEmpty());

    // Refused: red overlay while over the frame; Ctrl turns it into the normal one.
    std::unique_ptr<QMimeData> mime(DragPasteboard::mimeDataWithText(refused));
    QDragEnterEvent enter(onTarget, Qt::CopyAction, mime.get(), Qt::LeftButton, {});
    QApplication::sendEvent(visit.canvas->viewport(), &enter);
    QDragMoveEvent over(onTarget, Qt::CopyAction, mime.get(), Qt::LeftButton, {});
    QApplication::sendEvent(visit.canvas->viewport(), &over);
    EXPECT_FALSE(over.isAccepted());
    EXPECT_TRUE(targetLayer->hasOverlay());
    EXPECT_TRUE(targetLayer->isRedOverlay());
    EXPECT_TRUE(visit.canvas->isHintShown());
    QCoreApplication::processEvents();
    keepCanvasShot(visit.project.window.get(), QStringLiteral("designer-refused-drop"));
    QDragMoveEvent forced(onTarget, Qt::CopyAction, mime.get(), Qt::LeftButton,
                          Qt::ControlModifier);
    QApplication::sendEvent(visit.canvas->viewport(), &forced);
    EXPECT_TRUE(forced.isAccepted());
    EXPECT_TRUE(targetLayer->hasOverlay());
    EXPECT_FALSE(targetLayer->isRedOverlay());
    QDragLeaveEvent leave;
    QApplication::sendEvent(visit.canvas->viewport(), &leave);
    EXPECT_FALSE(targetLayer->hasOverlay());
    EXPECT_FALSE(visit.canvas->isHintShown());

    // A refused drop changes nothing; with Ctrl it replaces the photo.
    dragImagesOver(visit, {refused}, onTarget, {}, true);
    QTest::qWait(300);
    EXPECT_EQ(visit.undoCount(), 0);
    EXPECT_NE(target->imageFrame()->uuid(), refused);
    dragImagesOver(visit, {refused}, onTarget, Qt::ControlModifier, true);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const DVFramePtr now = visit.manager->designerLayout()->allImageFrames().at(0);
            return now->imageFrame() && now->imageFrame()->uuid() == refused;
        },
        5000));
    EXPECT_EQ(visit.frames().size(), 3);
    EXPECT_EQ(visit.undoCount(), 1);
    visit.manager->undoManager()->undo();
    EXPECT_NE(visit.frames().at(0)->imageFrame()->uuid(), refused);

    // A fitting photo replaces the frame's; with Alt it comes as a new frame instead.
    dragImagesOver(visit, {fits}, visit.centreOf(visit.frames().at(0)), {}, true);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return visit.frames().at(0)->imageFrame()->uuid() == fits; }, 5000));
    EXPECT_EQ(visit.frames().size(), 3);
    visit.manager->undoManager()->undo();
    dragImagesOver(visit, {fits}, visit.centreOf(visit.frames().at(0)), Qt::AltModifier, true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return visit.frames().size() == 4; }, 5000));
    EXPECT_NE(visit.frames().at(0)->imageFrame()->uuid(), fits);
    EXPECT_NE(visit.content->getLayerWithIdentifier(visit.frames().at(3)->uuid()), nullptr);
    visit.manager->undoManager()->undo();
    EXPECT_EQ(visit.frames().size(), 3);
    // The setting inverts Alt: without it the photo comes as a new frame.
    DefaultsCenter::sharedInstance().setOptionKeyAction(1);
    dragImagesOver(visit, {fits}, visit.centreOf(visit.frames().at(0)), {}, true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return visit.frames().size() == 4; }, 5000));
    visit.manager->undoManager()->undo();
    DefaultsCenter::sharedInstance().setOptionKeyAction(0);

    // Files from a file manager are imported and become frames where they are dropped.
    const QString file = writeDetailedPhoto(
        visit.project.home.filePath(QStringLiteral("Harbour.jpg")), QSize(1200, 800));
    ASSERT_FALSE(file.isEmpty());
    QMimeData files;
    files.setUrls({QUrl::fromLocalFile(file)});
    const QRectF spread = visit.content->spreadLayer()->sceneBoundingRect();
    const QPoint middle = visit.canvas->mapFromScene(spread.center());
    QDragEnterEvent fileEnter(middle, Qt::CopyAction, &files, Qt::LeftButton, {});
    QApplication::sendEvent(visit.canvas->viewport(), &fileEnter);
    EXPECT_TRUE(fileEnter.isAccepted());
    QDragMoveEvent fileMove(middle, Qt::CopyAction, &files, Qt::LeftButton, {});
    QApplication::sendEvent(visit.canvas->viewport(), &fileMove);
    EXPECT_TRUE(fileMove.isAccepted());
    QDropEvent fileDrop(QPointF(middle), Qt::CopyAction, &files, Qt::NoButton, {});
    QApplication::sendEvent(visit.canvas->viewport(), &fileDrop);
    ASSERT_TRUE(QTest::qWaitFor([&] { return visit.frames().size() == 4; }, 30000));
    const DVFramePtr added = visit.frames().last();
    ASSERT_NE(added->imageFrame(), nullptr);
    const ImageResourcePtr resource =
        visit.project.images().dictImageResources().value(added->imageFrame()->uuid());
    ASSERT_NE(resource, nullptr);
    EXPECT_EQ(QFileInfo(resource->pathToOriginalFile()).fileName(), QStringLiteral("Harbour.jpg"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return canvasPicturesShown(visit.canvas); }, 20000));
    keepCanvasShot(visit.project.window.get(), QStringLiteral("designer-file-dropped"));
}

namespace {

} // namespace

// A frame moved and another resized with the mouse: after leaving, the spread's template holds
// their new rectangles, its cell in the spreads list has changed, and a JPEG export shows the
// design the canvas showed.
TEST(DesignerWindowSelectionTest, MovedAndResizedFramesReachTheTemplateTheCellAndTheExport)
{
    DesignerCanvasVisit visit({3, 3});
    const QImage cellBefore = visit.project.panel->getCachedViewImageFroActiveSpreadWithIndex(0);
    ASSERT_FALSE(cellBefore.isNull());
    ASSERT_TRUE(visit.enter(0));
    const QList<DVFramePtr> frames = visit.frames();
    ASSERT_EQ(frames.size(), 3);
    const double middle = visit.manager->designerLayout()->spreadSize().width() / 2.0;
    const DVFramePtr movedFrame = frames.at(0);
    const int dx = movedFrame->frame().center().x() < middle ? 60 : -60;
    visit.click(visit.centreOf(movedFrame));
    visit.drag(visit.centreOf(movedFrame), visit.centreOf(movedFrame) + QPoint(dx, 0));
    const DVFramePtr resizedFrame = frames.at(1);
    visit.click(visit.centreOf(resizedFrame));
    const QPoint corner = visit.handlePoint(DVResizeModeBottomRight);
    visit.drag(corner, corner + QPoint(-50, -30));
    EXPECT_EQ(visit.undoCount(), 2);
    // The stored layout frames follow their frames (the bleed goes back on at the release).
    const QRectF moved = movedFrame->originalLayoutFrame()->frame();
    const QRectF resized = resizedFrame->originalLayoutFrame()->frame();
    visit.click(visit.canvas->mapFromScene(
        visit.content->spreadLayer()->sceneBoundingRect().topLeft() - QPointF(12, 12)));
    ASSERT_TRUE(QTest::qWaitFor([&visit] { return canvasPicturesShown(visit.canvas); }, 10000));
    QCoreApplication::processEvents();
    const QImage shown = visit.canvas->viewport()->grab().toImage();
    const QRectF spreadView =
        visit.canvas->mapFromScene(visit.content->spreadLayer()->sceneBoundingRect())
            .boundingRect();
    const qreal ratio = shown.devicePixelRatio();
    const QImage designed =
        shown.copy(QRectF(spreadView.topLeft() * ratio, spreadView.size() * ratio).toAlignedRect());
    ASSERT_TRUE(visit.project.leaveDesigner());

    const AlbumManager &album = *visit.project.document.albumManager();
    const SpreadElementPtr spread = album.spreadsForCurrentPublishingDestination().at(0);
    const TemplateLayoutPtr layout = spread->layout();
    ASSERT_NE(layout, nullptr);
    QList<QRectF> stored;
    for (const LayoutFramePtr &frame : layout->arrayFrames())
        stored.append(frame->frame());
    const auto holds = [&stored](const QRectF &rect) {
        return std::any_of(stored.cbegin(), stored.cend(), [&rect](const QRectF &s) {
            return std::abs(s.x() - rect.x()) < 0.5 && std::abs(s.y() - rect.y()) < 0.5
                   && std::abs(s.width() - rect.width()) < 0.5
                   && std::abs(s.height() - rect.height()) < 0.5;
        });
    };
    EXPECT_TRUE(holds(moved));
    EXPECT_TRUE(holds(resized));

    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const QImage cell = visit.project.panel->getCachedViewImageFroActiveSpreadWithIndex(0);
            return !cell.isNull() && pictureDifference(cell, cellBefore) > 3.0;
        },
        10000));
    const QImage cellAfter = visit.project.panel->getCachedViewImageFroActiveSpreadWithIndex(0);
    EXPECT_LT(pictureDifference(cellAfter, designed), pictureDifference(cellBefore, designed));

    QTemporaryDir output;
    const QStringList written = exportFirstSpreadForPrint(
        visit.project, FVSpreadRenderer::ExportFileTypeJPEG, output.path(), QStringLiteral("Moved"));
    ASSERT_EQ(written.size(), 1);
    QImageReader reader(written.first());
    const QImage exported = reader.read();
    ASSERT_FALSE(exported.isNull()) << reader.errorString().toStdString();
    keepDesignerScreenshot(exported, QStringLiteral("designer-moved-exported"));
    const QSizeF bleed = album.bleedSizeInInches(false);
    const QImage trim =
        exported.copy(QRectF(bleed.width(), bleed.height(), exported.width() - 2 * bleed.width(),
                             exported.height() - 2 * bleed.height())
                          .toRect());
    const double sameDesign = pictureDifference(designed, trim);
    EXPECT_LT(sameDesign, 10.0);
    EXPECT_GT(pictureDifference(cellBefore, trim), sameDesign + 3.0);
}
