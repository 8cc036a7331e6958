// Smart guides, the safe zone and new frames in a real project window, driven by the mouse as a
// user would: a frame moved near another's edge or the spread's middle snaps and the guide is
// drawn; a resize to another frame's width snaps and shows the size marker; equal gaps snap
// with their markers; the safe-zone rectangles and the fold line draw and the safe zone
// switches off; the frame tool draws a frame by dragging; the frames carry their proofing
// numbers and upscale warnings. Run on the offscreen platform and on a virtual X server at
// normal and twice the density.
#include "DesignerBridgeTestSupport.h"

#include <WidgetImages.h>

#include <album/AlbumManager.h>
#include <album/ProofingImageNumber.h>
#include <album/SpreadElement.h>
#include <album/TimelineElement.h>
#include <designer/canvas/DVContentView.h>
#include <designer/canvas/DVDesignerAreaScrollView.h>
#include <designer/canvas/DVFrameBadgeView.h>
#include <designer/canvas/DVFrameView.h>
#include <designer/canvas/DVGuidesDrawerView.h>
#include <designer/canvas/DVSelectionView.h>
#include <designer/canvas/DVSpreadContentView.h>
#include <designer/chrome/DVDesignerAreaMainView.h>
#include <designer/chrome/DVContextMenuManager.h>
#include <designer/chrome/DVRulerView.h>
#include <designer/model/DVManager.h>
#include <designer/model/DVTemplateLayout.h>
#include <designer/tools/DVGuidesManager.h>
#include <designer/tools/DVResizeParameters.h>
#include <designer/chrome/DVControlPanelView.h>
#include <designer/chrome/DVStepperTextField.h>
#include <foundation/DefaultsCenter.h>
#include <foundation/LocalizedStrings.h>
#include <images/ImageLabel.h>
#include <images/ImageResource.h>
#include <images/ImagesManager.h>
#include <platform/UndoManager.h>
#include <projectwindow/DesignerAreaMainViewAdapter.h>
#include <projectwindow/FVProjectWindow.h>
#include <templates/LayoutFrame.h>

#include <QApplication>
#include <QContextMenuEvent>
#include <QHash>
#include <QImageReader>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using namespace DesignerBridgeTest;

namespace {

QVariantMap specificationWithSafeZone()
{
    QVariantMap specification = customTestSpecification(24);
    specification.insert(QStringLiteral("safe_zone_size"), QStringLiteral("{0.375, 0.375}"));
    specification.insert(QStringLiteral("safe_zone_gutter"), 0.25);
    return specification;
}

/// The designer opened with smart guides and the safe zone on, on a spread of the shipped
/// Landscape library.
class GuidesVisit
{
public:
    explicit GuidesVisit(const QList<int> &spreads = {3, 3})
        : project(specificationWithSafeZone(), QStringLiteral("Landscape"), spreads)
    {
        DefaultsCenter &settings = DefaultsCenter::sharedInstance();
        settings.setDesignerViewMode(0);
        settings.setAllowImagesUsedMoreThanOnce(true);
        settings.setDesignerViewShowSmartGuides(true);
        settings.setDesignerViewShowSafeZone(true);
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
        canvas->setFocus();
        return content->guidesDrawer() != nullptr;
    }

    DVGuidesDrawerView *drawer() const { return content->guidesDrawer(); }
    QList<DVFramePtr> frames() const { return manager->designerLayout()->allImageFrames(); }
    QPoint viewportPoint(const QPointF &templatePoint) const
    {
        return canvasPointOfTemplate(canvas, templatePoint);
    }
    QPoint handlePoint(qint32 mode) const { return canvasHandlePoint(canvas, mode); }
    void click(const QPoint &at) const { clickOnCanvas(canvas, at); }
    /// Press, eight moves to `to`, `during` before the release, release.
    void drag(const QPoint &from, const QPoint &to, const std::function<void()> &during = {}) const
    {
        dragOnCanvas(canvas, from, to, 8, Qt::NoModifier, during);
    }
    QImage shownCanvas() const
    {
        QCoreApplication::processEvents();
        return canvas->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }
    qsizetype undoCount() const { return manager->undoManager()->undoCount(); }

    DesignerProject project;
    DVDesignerAreaScrollView *canvas = nullptr;
    DVManager *manager = nullptr;
    DVContentView *content = nullptr;
};

DVFramePtr unbledFrame(const QList<DVFramePtr> &frames)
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

const DVGuide *shownGuideOfType(const DVGuidesDrawerView *drawer, qint32 type,
                                 double position)
{
    for (const DVGuide &guide : drawer->guidesToDraw()) {
        if (guide.type == type && guide.dispaly && std::abs(guide.position - position) < 0.01)
            return &guide;
    }
    return nullptr;
}

/// Pixels of the colour within `slack` in the columns (or rows) around the viewport coordinate.
int colouredPixelsNear(const QImage &picture, const QColor &colour, int at, bool column,
                       int slack = 12)
{
    const qreal ratio = picture.devicePixelRatio();
    const int centre = int(std::lround(at * ratio));
    int count = 0;
    const int length = column ? picture.height() : picture.width();
    for (int c = centre - 3; c <= centre + 3; ++c) {
        for (int i = 0; i < length; ++i) {
            const int x = column ? c : i;
            const int y = column ? i : c;
            if (!picture.rect().contains(x, y))
                continue;
            const QRgb p = picture.pixel(x, y);
            if (std::abs(qRed(p) - colour.red()) <= slack
                && std::abs(qGreen(p) - colour.green()) <= slack
                && std::abs(qBlue(p) - colour.blue()) <= slack)
                ++count;
        }
    }
    return count;
}

int colouredPixels(const QImage &picture, const QColor &colour, int slack = 12)
{
    int count = 0;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            const QRgb p = picture.pixel(x, y);
            if (std::abs(qRed(p) - colour.red()) <= slack
                && std::abs(qGreen(p) - colour.green()) <= slack
                && std::abs(qBlue(p) - colour.blue()) <= slack)
                ++count;
        }
    }
    return count;
}

void keepGuidesShot(QWidget *window, const QString &name)
{
    const QImage shot = window->grab().toImage();
    const QString file = keepDesignerScreenshot(shot, name);
    QImageReader reader(file);
    const QImage read = reader.read();
    ASSERT_FALSE(read.isNull()) << file.toStdString() << ": " << reader.errorString().toStdString();
    EXPECT_EQ(read.size(), shot.size());
    EXPECT_TRUE(isDrawnImage(read));
}

} // namespace

// A frame dragged to within three view points of another frame's left edge lands on it and the
// blue edge line is drawn while the pointer is held; near the spread's middle its centre lands
// on the middle with the magenta spread line. With smart guides off the same drag does not
// snap. The guides go at the release.
TEST(DesignerWindowGuidesTest, MovesSnapToEdgesAndTheSpreadMiddleAndShowTheirGuides)
{
    GuidesVisit visit;
    ASSERT_TRUE(visit.enter(0));
    const QList<DVFramePtr> frames = visit.frames();
    ASSERT_GE(frames.size(), 2);
    // Moves keep a frame on its page: two frames of one page, apart.
    const double middle = visit.manager->designerLayout()->spreadSize().width() / 2.0;
    DVFramePtr moved;
    DVFramePtr other;
    for (const DVFramePtr &a : frames) {
        for (const DVFramePtr &b : frames) {
            if (!moved && a != b && std::abs(a->frame().x() - b->frame().x()) > 20
                && (a->frame().center().x() < middle) == (b->frame().center().x() < middle)) {
                moved = a;
                other = b;
            }
        }
    }
    ASSERT_NE(moved, nullptr);
    const bool leftPage = moved->frame().center().x() < middle;
    ASSERT_NE(other, nullptr);
    const double scale = visit.manager->contentScale();
    ASSERT_GT(scale, 0.0);
    UndoManager *undo = visit.manager->undoManager();

    // Three view points right of the other frame's left edge.
    const QRectF start = moved->frame();
    const double target = other->frame().x() + 3.0 / scale;
    const QPoint from = visit.viewportPoint(start.center());
    const QPoint to = from + QPoint(int(std::lround((target - start.x()) * scale)), 0);
    bool edgeShown = false;
    bool edgeDrawn = false;
    visit.drag(from, to, [&] {
        edgeShown = shownGuideOfType(visit.drawer(), DVGuideTypeVerticalEdge, other->frame().x());
        const int column = visit.viewportPoint(QPointF(other->frame().x(), 0)).x();
        edgeDrawn = colouredPixelsNear(visit.shownCanvas(), DVGuidesDrawerView::frameEdgeGuideColor(),
                                       column, true)
                    > 40;
        keepGuidesShot(visit.project.window.get(), QStringLiteral("designer-edge-guide"));
    });
    EXPECT_TRUE(edgeShown);
    EXPECT_TRUE(edgeDrawn);
    EXPECT_NEAR(moved->frame().x(), other->frame().x(), 0.01);
    EXPECT_TRUE(visit.drawer()->guidesToDraw().isEmpty());
    EXPECT_EQ(visit.undoCount(), 1);
    undo->undo();
    EXPECT_EQ(moved->frame(), start);

    // The frame's centre three view points right of its page's middle.
    const double pageMiddle = leftPage ? middle / 2.0 : middle * 1.5;
    const QPoint toMiddle =
        from + QPoint(int(std::lround((pageMiddle + 3.0 / scale - start.center().x()) * scale)), 0);
    bool spreadShown = false;
    bool spreadDrawn = false;
    visit.drag(from, toMiddle, [&] {
        spreadShown =
            shownGuideOfType(visit.drawer(), DVGuideTypeVerticalSpread, pageMiddle) != nullptr;
        // Drawn in magenta, or under a blue frame line where another frame's edge is there too.
        const int column = visit.viewportPoint(QPointF(pageMiddle, 0)).x();
        const QImage shown = visit.shownCanvas();
        spreadDrawn =
            colouredPixelsNear(shown, DVGuidesDrawerView::spreadGuideColor(), column, true)
                + colouredPixelsNear(shown, DVGuidesDrawerView::frameEdgeGuideColor(), column,
                                     true)
            > 40;
        keepGuidesShot(visit.project.window.get(), QStringLiteral("designer-spread-guide"));
    });
    EXPECT_TRUE(spreadShown);
    EXPECT_TRUE(spreadDrawn);
    EXPECT_NEAR(moved->frame().center().x(), pageMiddle, 0.01);
    undo->undo();
    EXPECT_EQ(moved->frame(), start);

    // Smart guides off: the same drag keeps its three points and shows nothing.
    visit.project.window->designerBridge().smartGuidesButtonPressed();
    EXPECT_FALSE(DefaultsCenter::sharedInstance().designerViewShowSmartGuides());
    bool anyShown = true;
    visit.drag(from, to, [&] { anyShown = !visit.drawer()->guidesToDraw().isEmpty(); });
    EXPECT_FALSE(anyShown);
    EXPECT_NEAR(moved->frame().x(), target, 1.0 / scale + 0.01);
    undo->undo();
    visit.project.window->designerBridge().smartGuidesButtonPressed();
    EXPECT_TRUE(DefaultsCenter::sharedInstance().designerViewShowSmartGuides());
}

// A right handle dragged to three view points past another frame's width snaps to that width
// and shows the two size bars on both frames.
TEST(DesignerWindowGuidesTest, ResizesSnapToAnotherFramesWidthAndShowTheSizeMarker)
{
    GuidesVisit visit;
    ASSERT_TRUE(visit.enter(0));
    const QList<DVFramePtr> frames = visit.frames();
    ASSERT_GE(frames.size(), 2);
    const DVFramePtr resized = unbledFrame(frames);
    DVFramePtr other;
    for (const DVFramePtr &frame : frames) {
        if (frame != resized && std::abs(frame->frame().width() - resized->frame().width()) > 30)
            other = frame;
    }
    ASSERT_NE(other, nullptr);
    const double scale = visit.manager->contentScale();
    const QRectF start = resized->frame();
    visit.click(visit.viewportPoint(start.center()));
    ASSERT_NE(visit.content->selectionBox(), nullptr);
    const QPoint handle = visit.handlePoint(DVResizeModeRight);
    const double widthTarget = other->frame().width() + 3.0 / scale;
    const QPoint to =
        handle + QPoint(int(std::lround((widthTarget - start.width()) * scale)), 0);
    bool sizeShown = false;
    visit.drag(handle, to, [&] {
        for (const DVGuide &guide : visit.drawer()->guidesToDraw())
            sizeShown = sizeShown || (guide.type == DVGuideTypeHorizontalSize && guide.dispaly);
        keepGuidesShot(visit.project.window.get(), QStringLiteral("designer-size-guide"));
    });
    EXPECT_TRUE(sizeShown);
    EXPECT_NEAR(resized->frame().width(), other->frame().width(), 0.01);
    EXPECT_NEAR(resized->frame().x(), start.x(), 0.01);
    EXPECT_EQ(visit.undoCount(), 1);
}

// The safe-zone rectangles and the fold line are drawn while the safe zone is on; the View
// menu's switch takes the rectangles away (the fold line stays) and brings them back.
TEST(DesignerWindowGuidesTest, SafeZoneRectanglesAndTheFoldLineDrawAndSwitchOff)
{
    GuidesVisit visit;
    ASSERT_TRUE(visit.enter(0));
    DVGuidesDrawerView *drawer = visit.drawer();
    ASSERT_FALSE(drawer->safeZoneRects().isEmpty());
    EXPECT_FALSE(visit.manager->designerLayout()->safeZoneGuides().isEmpty());
    const QColor safe = DVGuidesDrawerView::safeZoneColor();
    EXPECT_GT(colouredPixels(visit.shownCanvas(), safe, 6), 100);
    keepGuidesShot(visit.project.window.get(), QStringLiteral("designer-safe-zone"));

    // The drawer alone, on a clear picture: the fold band is the half-transparent fold colour.
    const QRectF bounds = drawer->boundingRect();
    QImage alone(bounds.size().toSize(), QImage::Format_ARGB32_Premultiplied);
    alone.fill(Qt::transparent);
    {
        QPainter painter(&alone);
        painter.translate(-bounds.topLeft());
        drawer->paint(&painter, nullptr, nullptr);
    }
    const int foldX = int(std::round(float(drawer->frame().width() / 2))) - 1;
    const QColor fold = alone.pixelColor(foldX, alone.height() / 2);
    EXPECT_NEAR(fold.alpha(), 128, 2);
    EXPECT_NEAR(fold.red(), 236, 2);
    EXPECT_EQ(alone.pixelColor(foldX + 2, alone.height() / 2).alpha(), 0);

    visit.project.window->designerBridge().safeZoneModeButtonPressed();
    EXPECT_FALSE(DefaultsCenter::sharedInstance().designerViewShowSafeZone());
    EXPECT_TRUE(drawer->safeZoneRects().isEmpty());
    EXPECT_TRUE(visit.manager->designerLayout()->safeZoneGuides().isEmpty());
    EXPECT_EQ(colouredPixels(visit.shownCanvas(), safe, 6), 0);
    keepGuidesShot(visit.project.window.get(), QStringLiteral("designer-safe-zone-off"));

    visit.project.window->designerBridge().safeZoneModeButtonPressed();
    EXPECT_FALSE(drawer->safeZoneRects().isEmpty());
    EXPECT_GT(colouredPixels(visit.shownCanvas(), safe, 6), 100);
}

// The frame tool: a drag draws a new image frame of the dragged size, one undo step; a click
// alone leaves nothing.
TEST(DesignerWindowGuidesTest, TheFrameToolDrawsAFrameByDragging)
{
    GuidesVisit visit;
    ASSERT_TRUE(visit.enter(0));
    visit.project.window->designerArea()->selectInstrumentWithType(2);
    ASSERT_EQ(visit.manager->currentInstrumentType(), 2u);
    const auto allFrames = [&visit] { return visit.manager->designerLayout()->frames(); };
    const QList<DVObjectPtr> existing = allFrames();
    const qsizetype before = existing.size();
    const QSizeF spread = visit.manager->designerLayout()->spreadSize();
    const double scale = visit.manager->contentScale();

    const QPoint clickAt = visit.viewportPoint(QPointF(spread.width() * 0.3, spread.height() * 0.3));
    visit.click(clickAt);
    EXPECT_EQ(allFrames().size(), before);
    QCoreApplication::processEvents();
    EXPECT_EQ(visit.undoCount(), 0);

    const QPoint from = visit.viewportPoint(QPointF(spread.width() * 0.2, spread.height() * 0.2));
    visit.drag(from, from + QPoint(90, 60));
    ASSERT_EQ(allFrames().size(), before + 1);
    // The creation is one step of the event's group, closed when the event loop turns.
    EXPECT_TRUE(QTest::qWaitFor([&visit] { return visit.undoCount() == 1; }, 10000));
    DVObjectPtr made;
    for (const DVObjectPtr &object : allFrames()) {
        if (!existing.contains(object))
            made = object;
    }
    ASSERT_NE(made, nullptr);
    EXPECT_NEAR(made->frame().width(), 90 / scale, 6.0 / scale);
    EXPECT_NEAR(made->frame().height(), 60 / scale, 6.0 / scale);
    keepGuidesShot(visit.project.window.get(), QStringLiteral("designer-frame-tool"));
    visit.manager->undoManager()->undo();
    EXPECT_EQ(allFrames().size(), before);
}

// A guide dragged out of the top ruler follows the pointer and, released on the spread, becomes
// a horizontal user guide (one undo step) that a moved frame's top edge then snaps to; released
// off the spread it leaves nothing.
TEST(DesignerWindowGuidesTest, AGuideDraggedFromTheRulerIsPlacedAndFramesSnapToIt)
{
    GuidesVisit visit;
    ASSERT_TRUE(visit.enter(0));
    auto *ruler = visit.project.window->findChild<DVRulerView *>(QStringLiteral("topRulerView"));
    ASSERT_NE(ruler, nullptr);
    ASSERT_TRUE(ruler->isHorizontal());
    // The shortest frame, whose edges stay clear of the spread's edges on the way.
    DVFramePtr frame;
    for (const DVFramePtr &candidate : visit.frames()) {
        if (!frame || candidate->frame().height() < frame->frame().height())
            frame = candidate;
    }
    ASSERT_NE(frame, nullptr);
    const double scale = visit.manager->contentScale();
    const QRectF start = frame->frame();
    QCoreApplication::processEvents();
    const qsizetype stepsBefore = visit.undoCount();

    const auto sendToRuler = [ruler](QEvent::Type type, const QPoint &global,
                                     Qt::MouseButton button, Qt::MouseButtons buttons) {
        const QPointF local = ruler->mapFromGlobal(QPointF(global));
        QMouseEvent event(type, local, QPointF(global), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(ruler, &event);
    };
    const auto dragFromRuler = [&](const QPoint &viewportTarget,
                                   const std::function<void()> &during) {
        const QPoint pressAt = ruler->mapToGlobal(ruler->rect().center());
        const QPoint target = visit.canvas->viewport()->mapToGlobal(viewportTarget);
        sendToRuler(QEvent::MouseButtonPress, pressAt, Qt::LeftButton, Qt::LeftButton);
        for (int i = 1; i <= 6; ++i)
            sendToRuler(QEvent::MouseMove, pressAt + (target - pressAt) * i / 6, Qt::NoButton,
                        Qt::LeftButton);
        if (during)
            during();
        sendToRuler(QEvent::MouseButtonRelease, target, Qt::LeftButton, Qt::NoButton);
    };

    // Forty view points below the frame's top, on the frame.
    const QPoint guideAt = visit.viewportPoint(QPointF(start.center().x(), start.y() + 40 / scale));
    bool lineShown = false;
    dragFromRuler(guideAt, [&] { lineShown = visit.canvas->shouldDrawTemporaryGuide(); });
    EXPECT_TRUE(lineShown);
    EXPECT_FALSE(visit.canvas->shouldDrawTemporaryGuide());
    const QList<DVStaticGuidePtr> &guides = visit.manager->designerLayout()->staticGuides();
    ASSERT_EQ(guides.size(), 1);
    const DVStaticGuidePtr guide = guides.first();
    EXPECT_TRUE(guide->horizontal());
    const double guideY = guide->frame().y();
    EXPECT_NEAR(guideY, start.y() + 40 / scale, 1.0 / scale + 1.0);
    EXPECT_NE(visit.content->getLayerWithIdentifier(guide->uuid()), nullptr);
    EXPECT_TRUE(QTest::qWaitFor([&] { return visit.undoCount() == stepsBefore + 1; }, 10000));
    keepGuidesShot(visit.project.window.get(), QStringLiteral("designer-ruler-guide"));

    // The frame's top three view points above the guide lands on it.
    const QPoint from = visit.viewportPoint(start.center());
    const QPoint to = from + QPoint(0, int(std::lround((guideY - 3.0 / scale - start.y()) * scale)));
    visit.drag(from, to);
    EXPECT_LE(std::abs(frame->frame().y() - guideY), 1.01);
    EXPECT_NEAR(frame->frame().x(), start.x(), 0.01);

    // Released above the spread: no new guide.
    const QPoint above = visit.canvas->mapFromScene(
        visit.content->spreadLayer()->sceneBoundingRect().topLeft() + QPointF(40, -20));
    dragFromRuler(above, {});
    EXPECT_EQ(visit.manager->designerLayout()->staticGuides().size(), 1);
}

// The context menu's ratio submenu gives the selected frame the chosen ratio in output pixels,
// centred on where it was, as one undo step.
TEST(DesignerWindowGuidesTest, TheRatioSubmenuConvertsTheSelectedFrame)
{
    GuidesVisit visit;
    ASSERT_TRUE(visit.enter(0));
    const DVFramePtr frame = unbledFrame(visit.frames());
    ASSERT_NE(frame, nullptr);
    const QRectF start = frame->frame();
    const auto outputRatio = [&visit, &frame] {
        const QRectF output =
            visit.manager->scaleFrameFromTemplateToOutputCoordinates(frame->frame());
        return output.width() / output.height();
    };
    const double ratioBefore = outputRatio();
    visit.click(visit.viewportPoint(start.center()));
    QCoreApplication::processEvents();
    const qsizetype stepsBefore = visit.undoCount();

    // The enabled presets, in the submenu's order; one well away from the frame's ratio. The
    // settings folder of the test was chosen after start-up and still has the shipped list.
    DefaultsCenter &settings = DefaultsCenter::sharedInstance();
    ASSERT_FALSE(settings.possibleFrameRatio().isEmpty());
    const QVariantList presets = settings.possibleFrameRatio();
    QList<double> enabled;
    for (qsizetype i = 0; i + 1 < presets.size(); ++i) {
        const QVariantMap entry = presets.at(i).toMap();
        if (entry.value(QStringLiteral("ratioEnabled")).toBool())
            enabled.append(entry.value(QStringLiteral("ratioValue")).toDouble());
    }
    qsizetype chosen = -1;
    for (qsizetype i = 0; i < enabled.size() && chosen < 0; ++i) {
        if (std::abs(enabled.at(i) - ratioBefore) > 0.1)
            chosen = i;
    }
    ASSERT_GE(chosen, 0);

    auto *adapter = dynamic_cast<DesignerAreaMainViewAdapter *>(visit.project.window->designerArea());
    ASSERT_NE(adapter, nullptr);
    QWidget *viewport = visit.canvas->viewport();
    const QPoint at = visit.viewportPoint(start.center());
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, viewport->mapToGlobal(at));
    QApplication::sendEvent(viewport, &event);
    QMenu *menu = adapter->designerAreaMainView()->contextMenuManager()->shownMenu();
    ASSERT_NE(menu, nullptr);
    QMenu *ratios = nullptr;
    for (QAction *action : menu->actions()) {
        if (action->text() == localized("MenuItemRatio"))
            ratios = action->menu();
    }
    ASSERT_NE(ratios, nullptr);
    ASSERT_GT(ratios->actions().size(), chosen);
    ratios->actions().at(chosen)->trigger();
    menu->close();

    EXPECT_NEAR(outputRatio(), enabled.at(chosen), 0.01);
    EXPECT_NEAR(frame->frame().center().x(), start.center().x(), 1.0);
    EXPECT_NEAR(frame->frame().center().y(), start.center().y(), 1.0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return visit.undoCount() == stepsBefore + 1; }, 10000));
    keepGuidesShot(visit.project.window.get(), QStringLiteral("designer-ratio"));
    visit.manager->undoManager()->undo();
    EXPECT_EQ(frame->frame(), start);
}

namespace {

/// Gives a frame a rectangle (template units) and tells its item, as a layout would come.
void placeFrame(const GuidesVisit &visit, const DVFramePtr &frame, const QRectF &rect)
{
    frame->setFrame(rect);
    if (DVRootLayer *layer = visit.content->getLayerWithIdentifier(frame->uuid()))
        layer->designerObjectDidUpdateParameters(frame.get(), false);
}

/// The pixel of a viewport picture at a template point.
QColor shownPixel(const GuidesVisit &visit, const QImage &picture, const QPointF &templatePoint)
{
    const QPointF at = QPointF(visit.viewportPoint(templatePoint)) * picture.devicePixelRatio();
    return picture.pixelColor(int(at.x()), int(at.y()));
}

/// Whether `drawn` is `colour` laid at half opacity over `under`.
::testing::AssertionResult isHalfOver(const QColor &drawn, const QColor &colour,
                                      const QColor &under)
{
    const auto near = [](int a, double b) { return std::abs(a - b) <= 10.0; };
    if (near(drawn.red(), (colour.red() + under.red()) / 2.0)
        && near(drawn.green(), (colour.green() + under.green()) / 2.0)
        && near(drawn.blue(), (colour.blue() + under.blue()) / 2.0))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << drawn.name().toStdString() << " is not " << colour.name().toStdString()
           << " at half over " << under.name().toStdString();
}

/// Pixels of the colour (within 12 on each channel) in a template rectangle of the picture.
int colouredPixelsIn(const GuidesVisit &visit, const QImage &picture, const QRectF &templateRect,
                     const QColor &colour)
{
    const qreal ratio = picture.devicePixelRatio();
    const QRectF area(QPointF(visit.viewportPoint(templateRect.topLeft())) * ratio,
                      QPointF(visit.viewportPoint(templateRect.bottomRight())) * ratio);
    int count = 0;
    for (int y = int(area.top()); y < int(area.bottom()); ++y) {
        for (int x = int(area.left()); x < int(area.right()); ++x) {
            if (!picture.rect().contains(x, y))
                continue;
            const QColor p = picture.pixelColor(x, y);
            if (std::abs(p.red() - colour.red()) <= 12 && std::abs(p.green() - colour.green()) <= 12
                && std::abs(p.blue() - colour.blue()) <= 12)
                ++count;
        }
    }
    return count;
}

} // namespace

// Three frames in a row, the first two a gap apart: the third, dragged to within three view
// points of the same gap from the second, lands on it and both gaps are marked in half
// transparent blue while the pointer is held. Its right handle dragged to three view points
// past the others' width then snaps to that width with the blue size bars on the others.
TEST(DesignerWindowGuidesTest, EqualGapsAndEqualSizesSnapAndShowTheirMarkers)
{
    GuidesVisit visit;
    ASSERT_TRUE(visit.enter(0));
    const QList<DVFramePtr> frames = visit.frames();
    ASSERT_GE(frames.size(), 3);
    const DVGuidesManager *guides = DVGuidesManager::fromManager(*visit.manager);
    ASSERT_NE(guides, nullptr);
    const double scale = visit.manager->contentScale();
    const QRectF a(80, 150, 240, 220);
    const double away = 30.0 / scale;
    const auto placeAll = [&](double gap) {
        placeFrame(visit, frames.at(0), a);
        placeFrame(visit, frames.at(1), a.translated(a.width() + gap, 0));
        placeFrame(visit, frames.at(2),
                   QRectF(a.right() + gap + a.width() + gap + away, a.y(), 200, a.height()));
    };
    // The guides manager takes its distances for the zoom at the first move: one, undone.
    placeAll(100.0);
    visit.drag(visit.viewportPoint(frames.at(2)->frame().center()),
               visit.viewportPoint(frames.at(2)->frame().center()) + QPoint(12, 0));
    ASSERT_TRUE(QTest::qWaitFor([&] { return visit.undoCount() == 1; }, 10000));
    visit.manager->undoManager()->undo();
    visit.content->deselectAll();
    ASSERT_GT(guides->guideThreshold(), 0.0);
    // A gap of its own, neither the spread gap nor anything a threshold away from it.
    const double gap = guides->spreadGap() + 4.0 * guides->guideThreshold();
    ASSERT_LE(gap, guides->gapThreshold());
    placeAll(gap);
    const QRectF b = frames.at(1)->frame();
    const DVFramePtr moved = frames.at(2);
    UndoManager *undo = visit.manager->undoManager();

    // The pointer goes 27 view points towards the second frame: three short of the gap.
    const QPoint from = visit.viewportPoint(moved->frame().center());
    const QPoint to = from - QPoint(int(std::lround(away * scale)) - 3, 0);
    const QPointF gapOfMoved(b.right() + gap / 2.0, a.y() + a.height() / 4.0);
    const QPointF gapOfOthers(a.right() + gap / 2.0, a.y() + a.height() / 4.0);
    bool gapShown = false;
    bool childShown = false;
    QImage during;
    visit.drag(from, to, [&] {
        for (const DVGuide &guide : visit.drawer()->guidesToDraw()) {
            if (guide.type != DVGuideTypeHorizontalGap || !guide.dispaly)
                continue;
            gapShown = gapShown || std::abs(guide.gap - gap) < 0.2;
            for (const DVGuide &child : guide.childGuides)
                childShown = childShown || std::abs(child.frame.x() - a.right()) < 0.01;
        }
        during = visit.shownCanvas();
        keepGuidesShot(visit.project.window.get(), QStringLiteral("designer-gap-guide"));
    });
    EXPECT_TRUE(gapShown);
    EXPECT_TRUE(childShown);
    EXPECT_NEAR(moved->frame().x() - b.right(), gap, 0.01);
    EXPECT_TRUE(QTest::qWaitFor([&] { return visit.undoCount() == 1; }, 10000));
    const QImage after = visit.shownCanvas();
    ASSERT_FALSE(during.isNull());
    const QColor blue = DVGuidesDrawerView::regularGapGuideColor();
    EXPECT_TRUE(isHalfOver(shownPixel(visit, during, gapOfMoved), blue,
                           shownPixel(visit, after, gapOfMoved)));
    EXPECT_TRUE(isHalfOver(shownPixel(visit, during, gapOfOthers), blue,
                           shownPixel(visit, after, gapOfOthers)));

    // Equal sizes: the right handle of the moved frame to three view points past 240.
    const QRectF placed = moved->frame();
    ASSERT_NE(visit.content->selectionBox(), nullptr);
    const QPoint handle = visit.handlePoint(DVResizeModeRight);
    const QPoint wider =
        handle + QPoint(int(std::lround((a.width() - placed.width()) * scale)) + 3, 0);
    bool sizeShown = false;
    int barPixels = 0;
    visit.drag(handle, wider, [&] {
        for (const DVGuide &guide : visit.drawer()->guidesToDraw()) {
            sizeShown = sizeShown
                        || (guide.type == DVGuideTypeHorizontalSize && guide.dispaly
                            && std::abs(guide.frame.width() - a.width()) < 0.01);
        }
        // The upper bar across the first frame: three points of opaque blue.
        const QImage shown = visit.shownCanvas();
        barPixels = colouredPixelsIn(visit, shown, QRectF(a.x(), a.y(), a.width(), 2.0 / scale),
                                     DVGuidesDrawerView::frameSizeGuideColor());
        keepGuidesShot(visit.project.window.get(), QStringLiteral("designer-equal-size"));
    });
    EXPECT_TRUE(sizeShown);
    const qreal ratio = during.devicePixelRatio();
    EXPECT_GT(barPixels, int(a.width() * scale * ratio * 1.5 * ratio * 0.8));
    EXPECT_NEAR(moved->frame().width(), a.width(), 0.01);
    EXPECT_NEAR(moved->frame().x(), placed.x(), 0.01);
    EXPECT_TRUE(QTest::qWaitFor([&] { return visit.undoCount() == 2; }, 10000));
    undo->undo();
    EXPECT_EQ(moved->frame(), placed);
}

namespace {

/// A picture read back from the kept screenshot of the window.
QImage keptWindowShot(QWidget *window, const QString &name, qreal *ratio)
{
    const QImage shot = window->grab().toImage();
    *ratio = shot.devicePixelRatio();
    const QString file = keepDesignerScreenshot(shot, name);
    QImageReader reader(file);
    QImage read = reader.read();
    EXPECT_FALSE(read.isNull()) << file.toStdString() << ": " << reader.errorString().toStdString();
    return read.convertToFormat(QImage::Format_RGB32);
}

/// The share of pixels within 14 of `colour` in a canvas rectangle of the read-back picture.
double shareOfColourIn(const QImage &picture, qreal ratio, const QWidget *window,
                       const DVDesignerAreaScrollView *canvas, const QRectF &sceneRect,
                       const QColor &colour)
{
    const QPoint topLeft =
        canvas->viewport()->mapTo(window, canvas->mapFromScene(sceneRect.topLeft()));
    const QRect area(
        QPoint(int(std::ceil(topLeft.x() * ratio)), int(std::ceil(topLeft.y() * ratio))),
        QSize(int(sceneRect.width() * ratio), int(sceneRect.height() * ratio)));
    int hits = 0;
    int all = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (!picture.rect().contains(x, y))
                continue;
            ++all;
            const QColor p = picture.pixelColor(x, y);
            if (std::abs(p.red() - colour.red()) <= 14 && std::abs(p.green() - colour.green()) <= 14
                && std::abs(p.blue() - colour.blue()) <= 14)
                ++hits;
        }
    }
    return all > 0 ? double(hits) / all : 0.0;
}

} // namespace

// Proofing numbers and the upscale warning on the frames of a spread whose images have proofing
// numbers and one of which is far too small for its frame: the numbers sit in yellow badges at
// the frames' top left corners at their fitting size; the warning triangle sits ten points inside
// the lower right corner of the frame of the small image only, with the enlargement in its tool
// tip. The setting and the clear-mode key hide the numbers; zoomed out until the frame is under
// a hundred points, the warning takes its small picture.
TEST(DesignerWindowGuidesTest, ProofingNumbersAndTheUpscaleWarningSitOnTheFrames)
{
    GuidesVisit visit;
    DefaultsCenter &settings = DefaultsCenter::sharedInstance();
    settings.setShowProofingImageNumbers(true);
    settings.setImageScaleFactorThreshold(150.0);
    AlbumManager *album = visit.project.document.albumManager();
    const SpreadElementPtr spread = album->spreadsForCurrentPublishingDestination().at(0);
    const QList<TimelineElementPtr> &elements = spread->timelineElements();
    ASSERT_GE(elements.size(), 3);
    const qint64 numbers[] = {0, 7, 123};
    QHash<QString, qint64> numberOfImage;
    for (int i = 0; i < 3; ++i) {
        auto number = std::make_shared<ProofingImageNumber>(elements.at(i)->uuid());
        number->setProofingImageNumber(numbers[i]);
        number->setProofingImageCaption(QStringLiteral("IMG_%1").arg(numbers[i]));
        album->proofingImageNumbersManager().addProofingNumbers(number);
        numberOfImage.insert(elements.at(i)->imageUUID(), numbers[i]);
    }
    // The second image is a tenth of its recorded size: enlarged far beyond 150 per cent.
    const QString smallImage = elements.at(1)->imageUUID();
    ImageResource *small = visit.project.images().imageResourceWithUUID(smallImage);
    ASSERT_NE(small, nullptr);
    small->setOriginalImageSize(small->originalImageSize() / 10.0);
    ASSERT_TRUE(visit.enter(0));

    QList<DVFrameView *> frameViews;
    for (DVRootLayer *layer : visit.canvas->designViewObjects()) {
        if (auto *view = dynamic_cast<DVFrameView *>(layer))
            frameViews.append(view);
    }
    ASSERT_GE(frameViews.size(), 3);
    const QPointF spreadOrigin = visit.content->spreadLayer()->frame().topLeft();
    const QSizeF spreadSize = visit.content->spreadLayer()->frame().size();
    DVFrameView *warned = nullptr;
    for (DVFrameView *view : frameViews) {
        const DVFramePtr frame = view->designerFrame();
        ASSERT_TRUE(frame && frame->imageFrame());
        const QString image = frame->imageFrame()->uuid();
        SCOPED_TRACE(image.toStdString());
        // The badge: the number at its fitting size over the frame's corner on the spread.
        DVFrameBadgeView *badge = view->imageNumberView();
        ASSERT_NE(badge, nullptr);
        EXPECT_TRUE(badge->isVisible());
        EXPECT_EQ(badge->stringValue(), QString::number(numberOfImage.value(image)));
        EXPECT_EQ(badge->toolTip(), badge->stringValue());
        EXPECT_EQ(badge->font().pixelSize(), 14);
        EXPECT_TRUE(badge->font().bold());
        EXPECT_EQ(badge->backgroundColor(), ImageLabel::colorForStandardType(3));
        EXPECT_EQ(badge->textColor(), QColor(61, 61, 61));
        const QRectF frameRect = view->frame();
        const QSizeF fitting = badge->fittingSize();
        EXPECT_EQ(
            badge->frame().size(),
            QSizeF(std::max(18.0, std::min(fitting.width(), frameRect.width())), fitting.height()));
        const QPointF corner(std::max(0.0, frameRect.x()), std::max(0.0, frameRect.y()));
        EXPECT_EQ(badge->frame().topLeft(), QPointF(std::floor(spreadOrigin.x() + corner.x()),
                                                    std::floor(spreadOrigin.y() + corner.y())));
        EXPECT_EQ(badge->opacity(), 1.0);
        // The warning, on the frame of the small image only.
        DVFrameBadgeView *icon = view->warningIconImageView();
        if (image != smallImage) {
            EXPECT_TRUE(!icon || !icon->isVisible());
            EXPECT_LT(view->outputImageScaleFactor(), 1.5);
            continue;
        }
        warned = view;
        ASSERT_NE(icon, nullptr);
        EXPECT_TRUE(icon->isVisible());
        const double factor = view->outputImageScaleFactor();
        EXPECT_GT(factor, 1.5);
        EXPECT_EQ(icon->toolTip(),
                  localized("ImageIsBeingUpscaleWarninIconToolTip").arg(factor * 100.0, 0, 'f', 0));
        ASSERT_GE(std::min(frameRect.width(), frameRect.height()), 100.0);
        EXPECT_EQ(icon->frame().size(), QSizeF(24, 24));
        const double x =
            std::max(10.0, std::min(frameRect.right() - 34.0, spreadSize.width() - 34.0));
        const double y =
            std::max(10.0, std::min(frameRect.bottom() - 34.0, spreadSize.height() - 34.0));
        EXPECT_EQ(icon->frame().topLeft(),
                  QPointF(std::floor(spreadOrigin.x() + x), std::floor(spreadOrigin.y() + y)));
    }
    ASSERT_NE(warned, nullptr);

    // The kept screenshot shows the yellow badges and the orange triangle.
    QWidget *window = visit.project.window.get();
    qreal ratio = 1.0;
    QImage shown = keptWindowShot(window, QStringLiteral("designer-badges"), &ratio);
    const QColor yellow = ImageLabel::colorForStandardType(3);
    const QColor orange(242, 168, 0);
    for (DVFrameView *view : frameViews) {
        EXPECT_GT(shareOfColourIn(shown, ratio, window, visit.canvas,
                                  view->imageNumberView()->frame(), yellow),
                  0.5);
    }
    EXPECT_GT(shareOfColourIn(shown, ratio, window, visit.canvas,
                              warned->warningIconImageView()->frame(), orange),
              0.15);

    // Numbers off, as the View menu turns them off in every project window, and on again.
    settings.setShowProofingImageNumbers(false);
    visit.project.window->designerBridge().updateDVFramesImageNumbers(true);
    for (DVFrameView *view : frameViews)
        EXPECT_FALSE(view->imageNumberView()->isVisible());
    EXPECT_LT(shareOfColourIn(
                  visit.project.window->grab().toImage().convertToFormat(QImage::Format_RGB32),
                  ratio, window, visit.canvas, warned->imageNumberView()->frame(), yellow),
              0.5);
    settings.setShowProofingImageNumbers(true);
    visit.project.window->designerBridge().updateDVFramesImageNumbers(false);
    for (DVFrameView *view : frameViews)
        EXPECT_TRUE(view->imageNumberView()->isVisible());

    // Held clear mode hides the numbers and the warning; releasing brings both back.
    QWidget *viewport = visit.canvas->viewport();
    viewport->setFocus();
    QTest::keyPress(viewport, Qt::Key_Meta, Qt::MetaModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return visit.content->isClearModeActivated(); }, 10000));
    for (DVFrameView *view : frameViews)
        EXPECT_FALSE(view->imageNumberView()->isVisible());
    EXPECT_FALSE(warned->warningIconImageView()->isVisible());
    shown = keptWindowShot(window, QStringLiteral("designer-badges-clear-mode"), &ratio);
    EXPECT_LT(shareOfColourIn(shown, ratio, window, visit.canvas,
                              warned->warningIconImageView()->frame(), orange),
              0.02);
    QTest::keyRelease(viewport, Qt::Key_Meta, Qt::NoModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !visit.content->isClearModeActivated(); }, 10000));
    for (DVFrameView *view : frameViews)
        EXPECT_TRUE(view->imageNumberView()->isVisible());
    EXPECT_TRUE(warned->warningIconImageView()->isVisible());

    // Zoomed out by the zoom keys until the frame is under a hundred points: the small icon.
    const auto shortSide = [warned] {
        return std::min(warned->frame().width(), warned->frame().height());
    };
    for (int step = 0; step < 8 && shortSide() >= 100.0; ++step) {
        const double before = visit.manager->contentScale();
        QTest::keyClick(viewport, Qt::Key_Minus, Qt::ControlModifier);
        ASSERT_TRUE(QTest::qWaitFor([&] { return visit.manager->contentScale() < before; }, 10000));
    }
    ASSERT_LT(shortSide(), 100.0);
    DVFrameBadgeView *icon = warned->warningIconImageView();
    EXPECT_EQ(icon->frame().size(), QSizeF(16, 16));
    EXPECT_EQ(icon->image().cacheKey(), warned->smallWarningIcon().cacheKey());
    shown = keptWindowShot(window, QStringLiteral("designer-badges-small-warning"), &ratio);
    if (visit.content->visibleRect().contains(icon->frame())) {
        EXPECT_GT(shareOfColourIn(shown, ratio, window, visit.canvas, icon->frame(), orange), 0.15);
    }
}

// A frame moved with the control panel over the lower right corner of a frame whose image is
// enlarged too much: the lower frame's warning triangle is hidden under the frame above it, as
// the rest of the lower frame is; moved away again, the triangle shows.
TEST(DesignerWindowGuidesTest, ACoveredFramesWarningIsHiddenUnderTheFrameAboveIt)
{
    GuidesVisit visit;
    DefaultsCenter &settings = DefaultsCenter::sharedInstance();
    settings.setShowProofingImageNumbers(false);
    settings.setImageScaleFactorThreshold(150.0);
    AlbumManager *album = visit.project.document.albumManager();
    const QList<TimelineElementPtr> &elements =
        album->spreadsForCurrentPublishingDestination().at(0)->timelineElements();
    ASSERT_GE(elements.size(), 3);
    const QString smallImage = elements.at(0)->imageUUID();
    ImageResource *small = visit.project.images().imageResourceWithUUID(smallImage);
    ASSERT_NE(small, nullptr);
    small->setOriginalImageSize(small->originalImageSize() / 10.0);
    ASSERT_TRUE(visit.enter(0));

    DVFrameView *warned = nullptr;
    QList<DVFrameView *> views;
    for (DVRootLayer *layer : visit.canvas->designViewObjects()) {
        if (auto *view = dynamic_cast<DVFrameView *>(layer)) {
            views.append(view);
            if (view->designerFrame()->imageFrame()->uuid() == smallImage)
                warned = view;
        }
    }
    ASSERT_NE(warned, nullptr);
    DVFrameView *above = nullptr;
    for (DVFrameView *view : views) {
        if (view != warned && view->zValue() > warned->zValue())
            above = view;
    }
    ASSERT_NE(above, nullptr) << "no frame stacked above the warned one";
    DVFrameBadgeView *icon = warned->warningIconImageView();
    ASSERT_NE(icon, nullptr);
    ASSERT_TRUE(icon->isVisible());
    const QColor orange(242, 168, 0);
    QWidget *window = visit.project.window.get();
    qreal ratio = 1.0;
    QImage shown = keptWindowShot(window, QStringLiteral("designer-covered-warning-before"), &ratio);
    ASSERT_GT(shareOfColourIn(shown, ratio, window, visit.canvas, icon->frame(), orange), 0.15);

    // The frame above selected and typed to a place over the triangle.
    visit.canvas->updateSelectionBoxForFrames({above});
    visit.canvas->contentViewShouldSelectLayer(visit.content, above);
    visit.content->updateContentView();
    auto *area = dynamic_cast<DesignerAreaMainViewAdapter *>(visit.project.window->designerArea());
    DVControlPanelView *panel = area ? area->controlPanel() : nullptr;
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(panel->areFieldsShown());
    const double pointsPerUnit = visit.manager->contentScale();
    const QPointF spreadOrigin = visit.content->spreadLayer()->frame().topLeft();
    const QRectF iconInTemplate((icon->frame().topLeft() - spreadOrigin) / pointsPerUnit,
                                icon->frame().size() / pointsPerUnit);
    const QRectF iconInOutput = visit.manager->scaleFrameFromTemplateToOutputCoordinates(iconInTemplate);
    const auto type = [](DVStepperTextField *field, double value) {
        QLineEdit *edit = field->textField();
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, QString::number(value));
        QTest::keyClick(edit, Qt::Key_Return);
        QCoreApplication::processEvents();
    };
    const QPointF placed = iconInOutput.topLeft() - QPointF(20, 20);
    type(panel->stepperTextFieldX(), std::round(placed.x()));
    type(panel->stepperTextFieldY(), std::round(placed.y()));
    ASSERT_TRUE(above->frame().contains(icon->frame().translated(-spreadOrigin)))
        << "the frame above does not cover the triangle";
    visit.content->deselectAll();
    shown = keptWindowShot(window, QStringLiteral("designer-covered-warning"), &ratio);
    EXPECT_LT(shareOfColourIn(shown, ratio, window, visit.canvas, icon->frame(), orange), 0.02)
        << "the covered triangle is drawn over the frame above it";

    // Undone, the frame above goes back and the triangle shows again.
    visit.manager->undoManager()->undo();
    QCoreApplication::processEvents();
    shown = keptWindowShot(window, QStringLiteral("designer-covered-warning-undone"), &ratio);
    EXPECT_GT(shareOfColourIn(shown, ratio, window, visit.canvas, icon->frame(), orange), 0.15);
}
