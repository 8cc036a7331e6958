// The designer's canvas in a real project window on a virtual X server, read back from the
// screen as the user sees it: the canvas that paints its own grey shows the pixels the grey view
// behind it showed; a drag repaints what moved and leaves the window, the view behind and the
// rulers' marks alone, and what the screen shows then is what a full repaint shows; the rulers
// and the palette repaint after a scroll, a zoom and a tool change. In bleed display the spread
// takes clicks and drops up to its bleed edges and no further. The pages are not filled under
// opaque photos, and nothing beneath the canvas shows through for it.
#include "DesignerBridgeTestSupport.h"

#include <WidgetImages.h>

#include <album/AlbumManager.h>
#include <album/SpreadElement.h>
#include <album/TimelineElement.h>
#include <designer/canvas/DVContentView.h>
#include <designer/canvas/DVDesignerAreaScrollView.h>
#include <designer/canvas/DVFrameView.h>
#include <designer/canvas/DVGuidesDrawerView.h>
#include <designer/canvas/DVImageFrameView.h>
#include <designer/canvas/DVPlainLayer.h>
#include <designer/canvas/DVSelectionView.h>
#include <designer/canvas/DVSpreadContentView.h>
#include <designer/chrome/DVBackgroundView.h>
#include <designer/chrome/DVDesignerAreaMainView.h>
#include <designer/chrome/DVInstrumentButton.h>
#include <designer/chrome/DVInstrumentsView.h>
#include <designer/chrome/DVRulerView.h>
#include <designer/model/DVGuidesManagerInterface.h>
#include <designer/model/DVManager.h>
#include <designer/model/DVTemplateLayout.h>
#include <designer/objects/DVImageFrame.h>
#include <designer/tools/DVResizeParameters.h>
#include <foundation/CropingUtilities.h>
#include <foundation/DefaultsCenter.h>
#include <platform/UndoManager.h>
#include <projectwindow/DesignerAreaMainViewAdapter.h>
#include <projectwindow/FVProjectWindow.h>
#include <templates/TemplateLayout.h>
#include <ui/collection/DragPasteboard.h>
#include <ui/controls/ControlTimer.h>
#include <ui/controls/CustomMinMaxScroller.h>

#include <QApplication>
#include <QHash>
#include <QMimeData>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QRegion>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>

using namespace DesignerBridgeTest;

namespace {

/// A scroller's fade delay that never ends: once shown, the scrollers stay, so that two pictures
/// of the screen taken one after the other do not catch them halfway through a fade.
class HeldFadeTimer final : public ControlTimer
{
public:
    void start(int, std::function<void()>) override { m_active = true; }
    void stop() override { m_active = false; }
    bool isActive() const override { return m_active; }

private:
    bool m_active = false;
};

/// The designer opened on a spread of the shipped Landscape library, photos made by the test.
class CanvasVisit
{
public:
    explicit CanvasVisit(const QList<int> &spreads = {3, 4})
        : project(customTestSpecification(24), QStringLiteral("Landscape"), spreads)
    {
        DefaultsCenter::sharedInstance().setDesignerViewMode(0);
        DefaultsCenter::sharedInstance().setAllowImagesUsedMoreThanOnce(true);
        project.openWindow(QSize(1500, 950), &DesignerAreaMainViewAdapter::make);
    }

    bool enter(qint64 spread, bool smartGuides)
    {
        if (!project.enterDesigner(spread))
            return false;
        main = realDesignerOf(*project.window);
        canvas = main ? main->designerScrollView() : nullptr;
        if (!canvas)
            return false;
        manager = canvas->designerManager();
        content = canvas->designerContentView();
        for (CustomScroller *scroller :
             {static_cast<CustomScroller *>(canvas->horizontalScroller()),
              static_cast<CustomScroller *>(canvas->verticalScroller())})
            scroller->setFadeTimer(std::make_unique<HeldFadeTimer>());
        if (!QTest::qWaitFor([this] { return canvasPicturesShown(canvas); }, 20000)
            || !waitForSettledPictures())
            return false;
        manager->parameters().showSmartGuides = smartGuides;
        if (DVGuidesManagerInterface *guides = manager->guidesManager())
            guides->setIsNeedToHideSmartGuides(!smartGuides);
        canvas->setFocus();
        return true;
    }

    /// The photos shown in the frames, as their pixmaps' keys.
    QList<qint64> pictureKeys() const
    {
        QList<qint64> keys;
        for (DVRootLayer *layer : canvas->designViewObjects()) {
            auto *frame = dynamic_cast<DVFrameView *>(layer);
            if (frame && frame->imageFrameView())
                keys.append(frame->imageFrameView()->picture().cacheKey());
        }
        return keys;
    }
    /// Waits until no frame has taken a new photo for a second: the sharper ones asked for after
    /// a zoom or a change of display arrive on their own time.
    bool waitForSettledPictures() const
    {
        QList<qint64> keys = pictureKeys();
        int still = 0;
        for (int round = 0; round < 80 && still < 4; ++round) {
            QTest::qWait(250);
            const QList<qint64> now = pictureKeys();
            still = now == keys ? still + 1 : 0;
            keys = now;
        }
        return still >= 4;
    }

    /// Waits until neither scroller is fading in or out.
    bool waitForStillScrollers() const
    {
        return QTest::qWaitFor(
            [this] {
                for (const CustomScroller *scroller :
                     {static_cast<const CustomScroller *>(canvas->horizontalScroller()),
                      static_cast<const CustomScroller *>(canvas->verticalScroller())}) {
                    const QPropertyAnimation *fade = scroller->alphaAnimation();
                    if (fade && fade->state() == QAbstractAnimation::Running)
                        return false;
                }
                return true;
            },
            5000);
    }

    QWidget *window() const { return project.window.get(); }
    QWidget *viewport() const { return canvas->viewport(); }
    QList<DVFramePtr> frames() const { return manager->designerLayout()->allImageFrames(); }
    QList<QRectF> templateRects() const
    {
        QList<QRectF> rects;
        for (const DVObjectPtr &object : manager->designerLayout()->frames())
            rects.append(object->frame());
        return rects;
    }
    QPoint viewportPointOfSpread(const QPointF &spreadPoint) const
    {
        return canvas->mapFromScene(content->convertPointFromSpreadLayer(spreadPoint));
    }
    QPoint centreOf(const DVFramePtr &frame) const
    {
        return viewportPointOfSpread(frame->frame().center() * manager->contentScale());
    }
    /// The spread's pages without their bleed, in the spread layer's coordinates.
    QRectF trim() const { return content->spreadLayer()->bounds(); }

    void send(QEvent::Type type, const QPoint &at, Qt::MouseButton button,
              Qt::MouseButtons buttons) const
    {
        sendToCanvas(canvas, type, at, button, buttons);
    }
    void click(const QPoint &at) const { clickOnCanvas(canvas, at); }

    DesignerProject project;
    DVDesignerAreaMainView *main = nullptr;
    DVDesignerAreaScrollView *canvas = nullptr;
    DVManager *manager = nullptr;
    DVContentView *content = nullptr;
};

/// The paint events the watched widgets received.
class PaintLog final : public QObject
{
public:
    void watch(QWidget *widget)
    {
        widget->installEventFilter(this);
        m_regions.insert(widget, {});
    }
    QList<QRegion> of(const QWidget *widget) const { return m_regions.value(widget); }
    void clear()
    {
        for (auto it = m_regions.begin(); it != m_regions.end(); ++it)
            it->clear();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            auto found = m_regions.find(watched);
            if (found != m_regions.end())
                found->append(static_cast<QPaintEvent *>(event)->region());
        }
        return false;
    }

private:
    QHash<const QObject *, QList<QRegion>> m_regions;
};

qint64 areaOf(const QRegion &region)
{
    qint64 area = 0;
    for (const QRect &rect : region)
        area += qint64(rect.width()) * rect.height();
    return area;
}

/// What the X server shows of the window once everything pending has been painted.
QImage shownOnScreen(QWidget *window)
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
    return window->screen()
        ->grabWindow(window->winId())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

/// What the screen shows after the whole window has been painted again.
QImage shownAfterFullRepaint(QWidget *window)
{
    shownOnScreen(window);
    window->repaint();
    return shownOnScreen(window);
}

/// The number of pixels that differ, and where.
struct Difference
{
    qsizetype pixels = 0;
    QRect bounds;
    QRgb shown = 0;
    QRgb expected = 0;
};

Difference differenceOf(const QImage &a, const QImage &b)
{
    Difference difference;
    if (a.size() != b.size()) {
        difference.pixels = std::max(a.width() * a.height(), b.width() * b.height());
        return difference;
    }
    for (int y = 0; y < a.height(); ++y) {
        const auto *left = reinterpret_cast<const QRgb *>(a.constScanLine(y));
        const auto *right = reinterpret_cast<const QRgb *>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            if (left[x] != right[x]) {
                if (difference.pixels == 0) {
                    difference.shown = left[x];
                    difference.expected = right[x];
                }
                difference.bounds |= QRect(x, y, 1, 1);
                ++difference.pixels;
            }
        }
    }
    return difference;
}

/// Expects the two screen pictures to be the same to the pixel; both are kept when they differ.
void expectSamePicture(const QImage &shown, const QImage &expected, const QString &name)
{
    const Difference difference = differenceOf(shown, expected);
    EXPECT_EQ(difference.pixels, 0)
        << name.toStdString() << ": within " << difference.bounds.x() << ","
        << difference.bounds.y() << " " << difference.bounds.width() << "x"
        << difference.bounds.height() << ", first #" << std::hex << difference.shown << " where #"
        << difference.expected << std::dec;
    if (difference.pixels != 0) {
        keepDesignerScreenshot(shown, name + QStringLiteral("-shown"));
        keepDesignerScreenshot(expected, name + QStringLiteral("-expected"));
    }
}

/// A widget's part of a picture of the whole window.
QImage partOf(const QImage &windowPicture, const QWidget *window, const QWidget *widget)
{
    const qreal ratio = window->devicePixelRatioF();
    const QRect rect(widget->mapTo(window, QPoint(0, 0)), widget->size());
    return windowPicture.copy(
        QRect((QPointF(rect.topLeft()) * ratio).toPoint(), (QSizeF(rect.size()) * ratio).toSize()));
}

/// The share of pixels of the picture equal to `colour`.
double shareOf(const QImage &picture, const QColor &colour)
{
    qsizetype hits = 0;
    const QRgb wanted = colour.rgb();
    for (int y = 0; y < picture.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(picture.constScanLine(y));
        for (int x = 0; x < picture.width(); ++x)
            hits += (line[x] | 0xff000000u) == (wanted | 0xff000000u) ? 1 : 0;
    }
    const qsizetype all = qsizetype(picture.width()) * picture.height();
    return all > 0 ? double(hits) / double(all) : 0.0;
}

/// The canvas's viewport painted whole over a picture of `beneath`, as it paints on the screen.
QImage viewportPaintedOver(QWidget *viewport, const QColor &beneath)
{
    const qreal ratio = viewport->devicePixelRatioF();
    QImage picture((QSizeF(viewport->size()) * ratio).toSize(), QImage::Format_RGB32);
    picture.setDevicePixelRatio(ratio);
    picture.fill(beneath);
    viewport->render(&picture, QPoint(), QRegion(), QWidget::RenderFlags());
    return picture;
}

} // namespace

// The pages are not filled where opaque photos paint over them; painted over two different
// colours, the canvas gives the same picture: nothing beneath it shows anywhere, at rest, with
// everything selected, in clear mode and halfway through a drag. Tilted, mirrored and translucent
// photos let the pages show and are filled under as before.
TEST(DesignerWindowCanvasPaintTest, NothingBeneathTheCanvasShowsThroughWherePhotosCoverThePages)
{
    CanvasVisit visit({5});
    struct PhotoCase
    {
        const char *name;
        double zoom;
        QPointF offset;
        double tilt;
        qint32 flip;
        double border;
        double opacity;
        bool opaque;
    };
    const PhotoCase cases[] = {
        {"plain", 1.0, QPointF(), 0.0, 0, 0.0, 1.0, true},
        {"zoomed, moved and bordered", 1.5, QPointF(0.1, -0.05), 0.0, 0, 0.03, 1.0, true},
        {"tilted", 1.0, QPointF(), 0.15, 0, 0.0, 1.0, false},
        {"mirrored", 1.0, QPointF(), 0.0, CropingUtilities::FlipTypeHorizontal, 0.0, 1.0, false},
        {"translucent", 1.0, QPointF(), 0.0, 0, 0.0, 0.6, false},
    };
    const SpreadElementPtr spread =
        visit.project.document.albumManager()->spreadsForCurrentPublishingDestination().at(0);
    ASSERT_EQ(spread->timelineElements().size(), qsizetype(std::size(cases)));
    spread->setLeftPageColor(QColor(0xf2, 0xe8, 0xd5));
    spread->setRightPageColor(QColor(0x2e, 0x3b, 0x4a));
    QHash<QString, const PhotoCase *> caseOfImage;
    for (qsizetype i = 0; i < qsizetype(std::size(cases)); ++i) {
        const PhotoCase &c = cases[i];
        TimelineElement &element = *spread->timelineElements().at(i);
        element.setZoomScale(c.zoom);
        element.setOriginOffset(c.offset);
        element.setRotateAngle(c.tilt);
        element.setFlipType(c.flip);
        element.setStrokeWidth(c.border);
        element.setStrokeColor(QColor(0xc8, 0x32, 0x1e));
        element.setOpacity(c.opacity);
        caseOfImage.insert(element.imageUUID(), &c);
    }
    ASSERT_TRUE(visit.enter(0, false));

    // Which frames leave the pages unfilled beneath them.
    int opaqueFrames = 0;
    for (const DVFramePtr &frame : visit.frames()) {
        const auto *layer =
            dynamic_cast<DVFrameView *>(visit.content->getLayerWithIdentifier(frame->uuid()));
        ASSERT_NE(layer, nullptr);
        ASSERT_NE(frame->imageFrame(), nullptr);
        const PhotoCase *c = caseOfImage.value(frame->imageFrame()->uuid());
        ASSERT_NE(c, nullptr);
        const QRectF covered = layer->opaqueArea().boundingRect();
        EXPECT_EQ(!covered.isEmpty(), c->opaque) << c->name;
        if (covered.isEmpty())
            continue;
        ++opaqueFrames;
        // Never more than the frame less its border.
        EXPECT_TRUE(layer->clipToBoundsLayer()->frame().contains(covered)) << c->name;
        EXPECT_GT(covered.width() * covered.height(),
                  0.5 * layer->bounds().width() * layer->bounds().height())
            << c->name;
    }
    ASSERT_EQ(opaqueFrames, 2);
    const auto opaqueFramesNow = [&] {
        int count = 0;
        for (const DVFramePtr &frame : visit.frames()) {
            const DVRootLayer *layer = visit.content->getLayerWithIdentifier(frame->uuid());
            count += layer && !layer->opaqueArea().isEmpty() ? 1 : 0;
        }
        return count;
    };

    const auto expectNothingShowsThrough = [&](const QString &name) {
        const QImage overMagenta = viewportPaintedOver(visit.viewport(), QColor(255, 0, 255));
        const QImage overGreen = viewportPaintedOver(visit.viewport(), QColor(0, 255, 0));
        expectSamePicture(overMagenta, overGreen, name);
        keepDesignerScreenshot(overMagenta, name);
    };
    expectNothingShowsThrough(QStringLiteral("designer-canvas-covered-pages"));

    visit.content->selectAll();
    ASSERT_EQ(visit.content->selectedLayers().size(), qsizetype(std::size(cases)));
    expectNothingShowsThrough(QStringLiteral("designer-canvas-covered-pages-selected"));
    visit.content->deselectAll();

    // Clear mode takes the selection and the buttons away; the photos stay and cover as before.
    visit.click(visit.centreOf(visit.frames().first()));
    visit.viewport()->setFocus();
    QTest::keyPress(visit.viewport(), Qt::Key_Meta, Qt::MetaModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return visit.content->isClearModeActivated(); }, 10000));
    ASSERT_TRUE(visit.waitForSettledPictures());
    EXPECT_EQ(opaqueFramesNow(), opaqueFrames);
    expectNothingShowsThrough(QStringLiteral("designer-canvas-covered-pages-clear-mode"));
    QTest::keyRelease(visit.viewport(), Qt::Key_Meta, Qt::NoModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !visit.content->isClearModeActivated(); }, 10000));

    // A plain photo dragged across the spread: painted where it is now, not where it was.
    const DVFramePtr plain = [&] {
        for (const DVFramePtr &frame : visit.frames()) {
            if (caseOfImage.value(frame->imageFrame()->uuid()) == &cases[0])
                return frame;
        }
        return DVFramePtr();
    }();
    ASSERT_NE(plain, nullptr);
    const QPoint from = visit.centreOf(plain);
    visit.click(from);
    const QRectF before = plain->frame();
    const QPoint to = visit.canvas->mapFromScene(
        visit.content->spreadLayer()->sceneBoundingRect().center());
    visit.send(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    for (int step = 1; step <= 8; ++step)
        visit.send(QEvent::MouseMove, from + (to - from) * step / 8, Qt::NoButton,
                   Qt::LeftButton);
    const DVRootLayer *dragged = visit.content->getLayerWithIdentifier(plain->uuid());
    ASSERT_NE(dragged->frame().topLeft(), visit.manager->scaleFrameWithoutRounding(before).topLeft());
    EXPECT_FALSE(dragged->opaqueArea().isEmpty());
    expectNothingShowsThrough(QStringLiteral("designer-canvas-covered-pages-dragging"));
    visit.send(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
}

// The canvas paints the grey round the spread itself: in normal and bleed display and in held
// clear mode the screen shows what it showed with the grey view behind a see-through canvas.
TEST(DesignerWindowCanvasPaintTest, TheCanvasPaintsTheSamePixelsAsTheGreyViewBehindIt)
{
    CanvasVisit visit;
    ASSERT_TRUE(visit.enter(1, false));
    const QColor grey = visit.canvas->canvasBackgroundColor();
    ASSERT_TRUE(grey.isValid());
    EXPECT_EQ(grey, visit.main->designerBackgroundView()->backgroundColor());
    // A frame selected, so that its box and handles are in the picture.
    visit.click(visit.centreOf(visit.frames().first()));
    ASSERT_EQ(visit.content->selectedLayers().size(), 1);

    const auto compare = [&](const QString &name) {
        ASSERT_TRUE(visit.waitForStillScrollers());
        const QList<qint64> photos = visit.pictureKeys();
        const QImage own = shownAfterFullRepaint(visit.window());
        visit.canvas->setCanvasBackgroundColor(QColor());
        const QImage behind = shownAfterFullRepaint(visit.window());
        visit.canvas->setCanvasBackgroundColor(grey);
        ASSERT_EQ(visit.pictureKeys(), photos) << "a photo arrived between the pictures";
        expectSamePicture(own, behind, name);
        keepDesignerScreenshot(own, name);
        // The grey round the spread and the pages are both on the canvas's part of the screen.
        const QImage canvasPart = partOf(own, visit.window(), visit.canvas);
        EXPECT_GT(shareOf(canvasPart, grey), 0.05) << name.toStdString();
        EXPECT_GT(shareOf(canvasPart, Qt::white), 0.001) << name.toStdString();
    };
    compare(QStringLiteral("designer-canvas-own-grey"));

    QTest::mouseClick(visit.canvas->bleedModeButton(), Qt::LeftButton);
    ASSERT_EQ(visit.manager->parameters().displayMode, 1);
    ASSERT_TRUE(visit.waitForSettledPictures());
    compare(QStringLiteral("designer-canvas-own-grey-bleed"));

    visit.viewport()->setFocus();
    QTest::keyPress(visit.viewport(), Qt::Key_Meta, Qt::MetaModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return visit.content->isClearModeActivated(); }, 10000));
    ASSERT_TRUE(visit.waitForSettledPictures());
    compare(QStringLiteral("designer-canvas-own-grey-clear-mode"));
    QTest::keyRelease(visit.viewport(), Qt::Key_Meta, Qt::NoModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !visit.content->isClearModeActivated(); }, 10000));
}

// A frame dragged with smart guides on: each step repaints the canvas round what moved, the view
// behind the canvas and the window are not painted, the rulers only along the pointer's marks;
// the screen shows what a full repaint shows, while guides come and go and after the release.
TEST(DesignerWindowCanvasPaintTest, ADragRepaintsWhatMovedAndShowsWhatAFullRepaintShows)
{
    CanvasVisit visit({3, 3});
    ASSERT_TRUE(visit.enter(0, true));
    const DVFramePtr frame = visit.frames().first();
    const QPoint from = visit.centreOf(frame);
    visit.click(from);
    ASSERT_EQ(visit.content->selectedLayers().size(), 1);
    const QList<QRectF> before = visit.templateRects();
    const QList<qint64> photos = visit.pictureKeys();

    PaintLog log;
    log.watch(visit.window());
    log.watch(visit.main);
    log.watch(visit.main->designerBackgroundView());
    log.watch(visit.main->topRulerView());
    log.watch(visit.main->leftRulerView());
    log.watch(visit.main->instrumentsView());
    log.watch(visit.canvas);
    log.watch(visit.viewport());
    shownOnScreen(visit.window());
    log.clear();

    // Towards the middle of the spread and down: across the other frames' edges and centres.
    const QRectF spread = visit.content->spreadLayer()->sceneBoundingRect();
    const QPoint middle = visit.canvas->mapFromScene(spread.center());
    const QPoint to(middle.x(), middle.y() + 40);
    constexpr int kSteps = 60;
    int stepsWithGuides = 0;
    int comparedWithGuides = 0;
    int comparedWithoutGuides = 0;
    bool guidesBefore = false;
    QList<qint64> viewportAreas;
    QWidget *window = visit.window();
    const QRect designerArea(visit.main->mapTo(window, QPoint(0, 0)), visit.main->size());
    DVInstrumentsView *palette = visit.main->instrumentsView();
    visit.send(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    for (int step = 1; step <= kSteps; ++step) {
        const QPoint at = from + (to - from) * step / kSteps;
        visit.send(QEvent::MouseMove, at, Qt::NoButton, Qt::LeftButton);
        shownOnScreen(window);
        const bool guides = !visit.content->guidesDrawer()->guidesToDraw().isEmpty();
        stepsWithGuides += guides ? 1 : 0;

        QRegion canvasPainted;
        for (const QRegion &region : log.of(visit.viewport()))
            canvasPainted += region;
        viewportAreas.append(areaOf(canvasPainted));
        // The window itself repaints beneath its see-through controls (the selection's numbers
        // at the top), never beneath the designer.
        for (const QRegion &region : log.of(window))
            EXPECT_FALSE(region.intersects(designerArea)) << "step " << step;
        EXPECT_TRUE(log.of(visit.main).isEmpty()) << "step " << step;
        EXPECT_TRUE(log.of(visit.main->designerBackgroundView()).isEmpty()) << "step " << step;
        // The palette floats over the canvas: it repaints where the canvas under it did.
        const QRegion underPalette = canvasPainted.translated(
            palette->mapFrom(window, visit.viewport()->mapTo(window, QPoint())));
        for (const QRegion &region : log.of(palette))
            EXPECT_TRUE((region - underPalette).isEmpty()) << "step " << step;
        for (const DVRulerView *ruler : {visit.main->topRulerView(), visit.main->leftRulerView()}) {
            const bool horizontal = ruler == visit.main->topRulerView();
            for (const QRegion &region : log.of(ruler)) {
                const QRect bounds = region.boundingRect();
                EXPECT_LE(horizontal ? bounds.width() : bounds.height(), 12)
                    << ruler->objectName().toStdString() << " step " << step;
            }
        }
        // Every step whose guides appeared or went, and every tenth.
        if (guides != guidesBefore || step % 10 == 0) {
            ASSERT_TRUE(visit.waitForStillScrollers());
            const QImage shown = shownOnScreen(window);
            expectSamePicture(shown, shownAfterFullRepaint(window),
                              QStringLiteral("designer-drag-step-%1").arg(step));
            (guides ? comparedWithGuides : comparedWithoutGuides) += 1;
        }
        guidesBefore = guides;
        log.clear();
    }
    EXPECT_GT(stepsWithGuides, 0);
    EXPECT_GT(comparedWithGuides, 0);
    EXPECT_GT(comparedWithoutGuides, 0);
    // The canvas is repainted round the moved frame, not as a whole.
    std::sort(viewportAreas.begin(), viewportAreas.end());
    const qint64 viewportArea = qint64(visit.viewport()->width()) * visit.viewport()->height();
    EXPECT_GT(viewportAreas.at(kSteps / 2), 0);
    EXPECT_LT(viewportAreas.at(kSteps / 2), viewportArea / 3);

    ASSERT_EQ(visit.pictureKeys(), photos) << "a photo arrived during the drag";
    visit.send(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
    EXPECT_NE(visit.templateRects(), before);
    EXPECT_EQ(visit.manager->undoManager()->undoCount(), 1);
    ASSERT_TRUE(visit.waitForStillScrollers());
    const QImage released = shownOnScreen(visit.window());
    expectSamePicture(released, shownAfterFullRepaint(visit.window()),
                      QStringLiteral("designer-drag-released"));
    keepDesignerScreenshot(released, QStringLiteral("designer-drag-released"));
}

// What is not repainted while the canvas changes still repaints when it must: the rulers after a
// scroll and a zoom, the palette after a tool change, each then as a full repaint shows it.
TEST(DesignerWindowCanvasPaintTest, TheRulersAndThePaletteRepaintWhenTheyChange)
{
    CanvasVisit visit;
    ASSERT_TRUE(visit.enter(1, false));
    QWidget *window = visit.window();
    DVRulerView *top = visit.main->topRulerView();
    DVRulerView *left = visit.main->leftRulerView();
    DVInstrumentsView *palette = visit.main->instrumentsView();
    PaintLog log;
    log.watch(top);
    log.watch(left);
    log.watch(palette);

    // Zoomed in with the zoom key, so that there is room to scroll.
    QImage shown = shownOnScreen(window);
    QImage topBefore = partOf(shown, window, top);
    QImage leftBefore = partOf(shown, window, left);
    log.clear();
    const double scale = visit.manager->contentScale();
    QTest::keyClick(visit.viewport(), Qt::Key_Equal, Qt::ControlModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return visit.manager->contentScale() > scale; }, 10000));
    ASSERT_TRUE(visit.waitForSettledPictures());
    ASSERT_TRUE(visit.waitForStillScrollers());
    shown = shownOnScreen(window);
    EXPECT_FALSE(log.of(top).isEmpty());
    EXPECT_FALSE(log.of(left).isEmpty());
    EXPECT_NE(partOf(shown, window, top), topBefore);
    EXPECT_NE(partOf(shown, window, left), leftBefore);
    expectSamePicture(shown, shownAfterFullRepaint(window), QStringLiteral("designer-zoomed-in"));

    // Scrolled with the wheel, down and to the right.
    topBefore = partOf(shown, window, top);
    leftBefore = partOf(shown, window, left);
    log.clear();
    const QPoint centre = visit.viewport()->rect().center();
    const int horizontal = visit.canvas->horizontalScrollBar()->value();
    const int vertical = visit.canvas->verticalScrollBar()->value();
    for (const QPoint &delta : {QPoint(0, -240), QPoint(-240, 0)}) {
        QWheelEvent wheel(QPointF(centre), visit.viewport()->mapToGlobal(QPointF(centre)), QPoint(),
                          delta, Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(visit.viewport(), &wheel);
    }
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return visit.canvas->horizontalScrollBar()->value() != horizontal
                   && visit.canvas->verticalScrollBar()->value() != vertical;
        },
        5000));
    ASSERT_TRUE(visit.waitForStillScrollers());
    shown = shownOnScreen(window);
    EXPECT_FALSE(log.of(top).isEmpty());
    EXPECT_FALSE(log.of(left).isEmpty());
    EXPECT_NE(partOf(shown, window, top), topBefore);
    EXPECT_NE(partOf(shown, window, left), leftBefore);
    expectSamePicture(shown, shownAfterFullRepaint(window), QStringLiteral("designer-scrolled"));
    keepDesignerScreenshot(shown, QStringLiteral("designer-scrolled"));

    // The hand tool chosen on the palette, then the selection tool again.
    for (const quint64 tool :
         {quint64(DVInstrumentsView::HandTool), quint64(DVInstrumentsView::SelectionTool)}) {
        const QImage paletteBefore = partOf(shown, window, palette);
        log.clear();
        DVInstrumentButton *button = palette->instrumentButtonWithTag(tool);
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton);
        ASSERT_EQ(palette->selectedInstrument(), tool);
        ASSERT_TRUE(visit.waitForStillScrollers());
        shown = shownOnScreen(window);
        EXPECT_FALSE(log.of(palette).isEmpty());
        EXPECT_NE(partOf(shown, window, palette), paletteBefore);
        expectSamePicture(shown, shownAfterFullRepaint(window),
                          QStringLiteral("designer-tool-%1").arg(tool));
    }
}

namespace {

/// A drag from the image browser over the viewport point, dropped there; whether the canvas
/// took it while it was over the point.
bool dropImageAt(const CanvasVisit &visit, const QString &uuid, const QPoint &at)
{
    std::unique_ptr<QMimeData> mime(DragPasteboard::mimeDataWithText(uuid));
    QDragEnterEvent enter(at, Qt::CopyAction, mime.get(), Qt::LeftButton, {});
    QApplication::sendEvent(visit.viewport(), &enter);
    QDragMoveEvent move(at, Qt::CopyAction, mime.get(), Qt::LeftButton, {});
    QApplication::sendEvent(visit.viewport(), &move);
    QDropEvent drop(QPointF(at), Qt::CopyAction, mime.get(), Qt::NoButton, {});
    QApplication::sendEvent(visit.viewport(), &drop);
    return move.isAccepted();
}

/// The frame layer of the spread whose edge reaches the lower (or right) bleed edge.
DVRootLayer *layerReachingBleedEdge(const CanvasVisit &visit, bool lower)
{
    const QRectF trim = visit.trim();
    const QSizeF bleed = visit.manager->scaledBleedSize();
    for (const DVFramePtr &frame : visit.frames()) {
        DVRootLayer *layer = visit.content->getLayerWithIdentifier(frame->uuid());
        if (!layer)
            continue;
        const QRectF rect = layer->frame();
        if (lower ? rect.bottom() > trim.bottom() + bleed.height() / 2.0
                  : rect.right() > trim.right() + bleed.width() / 2.0)
            return layer;
    }
    return nullptr;
}

} // namespace

// In bleed display the spread reaches one bleed beyond its pages: a drop or a press on a handle
// just inside the lower and right bleed edges is on the spread, a little beyond them it is not.
TEST(DesignerWindowCanvasPaintTest, InBleedDisplayTheSpreadEndsAtItsBleedEdges)
{
    CanvasVisit visit({3, 1, 2});
    // The last spread laid out with a page whose photo bleeds off the right page's edges.
    const SpreadElementPtr spread =
        visit.project.document.albumManager()->spreadsForCurrentPublishingDestination().at(2);
    const auto bleedsOnTheRight = [&] {
        return spread->originalLayout()
               && spread->originalLayout()->uniqueKey().endsWith(QStringLiteral("|ls-pB-1h"));
    };
    for (int i = 0; i < 12 && !bleedsOnTheRight(); ++i)
        ASSERT_TRUE(spread->updateWithNextLayout());
    ASSERT_TRUE(bleedsOnTheRight());
    ASSERT_TRUE(visit.enter(2, false));
    QTest::mouseClick(visit.canvas->bleedModeButton(), Qt::LeftButton);
    ASSERT_EQ(visit.manager->parameters().displayMode, 1);
    ASSERT_EQ(visit.manager->parameters().spreadPageSide, 0);
    // Zoomed out once, so that the handles reach far enough past the bleed edges.
    const double scale = visit.manager->contentScale();
    QTest::keyClick(visit.viewport(), Qt::Key_Minus, Qt::ControlModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return visit.manager->contentScale() < scale; }, 10000));
    QTest::qWait(600);
    const QSizeF bleed = visit.manager->scaledBleedSize();
    ASSERT_GT(bleed.width(), 1.0);
    const QRectF trim = visit.trim();
    UndoManager *undo = visit.manager->undoManager();

    // Drops of a photo of another spread: refused beyond the bleed edges, taken within the bleed.
    const QString photo = visit.project.imageUUIDs.at(0);
    struct DropCase
    {
        const char *name;
        QPointF spreadPoint;
        bool onSpread;
    };
    const DropCase drops[] = {
        {"below the lower bleed edge",
         {trim.center().x(), trim.bottom() + 1.4 * bleed.height()},
         false},
        {"right of the right bleed edge",
         {trim.right() + 1.4 * bleed.width(), trim.center().y()},
         false},
        {"within the lower bleed", {trim.center().x(), trim.bottom() + 0.5 * bleed.height()}, true},
        {"within the right bleed", {trim.right() + 0.5 * bleed.width(), trim.center().y()}, true},
    };
    for (const DropCase &drop : drops) {
        const qsizetype framesBefore = visit.frames().size();
        const QPoint at = visit.viewportPointOfSpread(drop.spreadPoint);
        EXPECT_EQ(dropImageAt(visit, photo, at), drop.onSpread) << drop.name;
        if (drop.onSpread) {
            EXPECT_TRUE(QTest::qWaitFor([&] { return undo->undoCount() == 1; }, 5000)) << drop.name;
            undo->undo();
        } else {
            QTest::qWait(300);
            EXPECT_EQ(undo->undoCount(), 0) << drop.name;
        }
        EXPECT_EQ(visit.frames().size(), framesBefore) << drop.name;
    }

    // Presses on the handles of the photo that bleeds off the right page, dragged inwards:
    // beyond the bleed edge (on the handle, off the frame) nothing is resized; within, it is.
    struct PressCase
    {
        const char *name;
        qint32 handle;
        bool lower;
    };
    const PressCase presses[] = {
        {"lower", DVResizeModeBottom, true},
        {"right", DVResizeModeRight, false},
    };
    for (const PressCase &press : presses) {
        DVRootLayer *layer = layerReachingBleedEdge(visit, press.lower);
        ASSERT_NE(layer, nullptr) << press.name;
        const QPoint onFrame = visit.viewportPointOfSpread(layer->frame().center());
        for (const double beyond : {1.4, 0.8}) {
            visit.click(onFrame);
            ASSERT_EQ(visit.content->selectedLayers(), QList<DVRootLayer *>{layer}) << press.name;
            const DVSelectionView *box = visit.content->selectionBox();
            const QRectF handle = box->handleRect(press.handle).translated(box->pos());
            const QPointF spreadPoint =
                press.lower ? QPointF(handle.center().x(), trim.bottom() + beyond * bleed.height())
                            : QPointF(trim.right() + beyond * bleed.width(), handle.center().y());
            ASSERT_TRUE(handle.contains(spreadPoint)) << press.name << " " << beyond;
            const bool onSpread = beyond < 1.0;
            EXPECT_EQ(layer->frame().contains(spreadPoint), onSpread) << press.name;
            const QPoint at = visit.viewportPointOfSpread(spreadPoint);
            const QPoint inwards = at - (press.lower ? QPoint(0, 30) : QPoint(30, 0));
            const QList<QRectF> before = visit.templateRects();
            visit.send(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
            for (int i = 1; i <= 6; ++i)
                visit.send(QEvent::MouseMove, at + (inwards - at) * i / 6, Qt::NoButton,
                           Qt::LeftButton);
            visit.send(QEvent::MouseButtonRelease, inwards, Qt::LeftButton, Qt::NoButton);
            if (onSpread) {
                EXPECT_NE(visit.templateRects(), before) << press.name;
                EXPECT_EQ(undo->undoCount(), 1) << press.name;
                if (undo->undoCount() > 0)
                    undo->undo();
            } else {
                EXPECT_EQ(visit.templateRects(), before) << press.name;
                EXPECT_EQ(undo->undoCount(), 0) << press.name;
            }
            while (undo->undoCount() > 0)
                undo->undo();
            EXPECT_EQ(visit.templateRects(), before) << press.name;
        }
    }
}
