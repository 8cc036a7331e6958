// The zoom levels and keys as tables, and the zooms of the keys, the wheel and pinches and
// clear mode on a designer opened in a real window.
#include "DesignerCanvasTestSupport.h"

#include <designer/canvas/DVContentView.h>
#include <designer/canvas/DVDesignerAreaScrollView.h>
#include <designer/canvas/DVFrameView.h>
#include <designer/canvas/DVSelectionView.h>
#include <designer/canvas/DVSpreadContentView.h>
#include <designer/canvas/DVViewModeButton.h>
#include <designer/canvas/DVZoomSteps.h>
#include <designer/model/DVManager.h>
#include <designer/model/DVTemplateLayout.h>
#include <foundation/DefaultsCenter.h>
#include <platform/KeyMapping.h>
#include <templates/LayoutFrame.h>

#include <QCoreApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QWidget>

namespace {

TEST(DVZoomStepsTest, StepsGoThroughTheElevenLevelsOfRealSize)
{
    // Scales go in and out as multiples of real size. At the ends the two directions differ: in
    // from 2.0 answers 0, meaning no zoom, while out from 0.05 answers 0.05 again. A scale between
    // two levels goes to the next one in the asked direction, so 0.3 becomes 0.333 or 0.25, and a
    // scale above the top level, such as 3.0, goes out to 1.0 and not to 2.0.
    const struct
    {
        double current; // in real sizes
        bool down;
        double expected; // in real sizes; 0 for no zoom
    } cases[] = {
        {1.0, false, 2.0},    {2.0, false, 0.0},      {1.0, true, 0.667},   {0.05, true, 0.05},
        {0.3, false, 0.333},  {0.3, true, 0.25},      {3.0, true, 1.0},     {2.0, true, 1.0},
        {0.667, true, 0.5},   {0.0833, false, 0.125}, {0.0625, true, 0.05}, {0.04, false, 0.05},
        {0.66, false, 0.667}, {0.6671, false, 1.0},   {1.5, true, 1.0},
    };
    // The levels are relative to the scale of real size, so the table has to hold for different
    // values of it. With a real size of 0.24, the row {0.3, in} passes 0.072 and expects 0.333 *
    // 0.24 = 0.07992. The tolerance shrinks with the real size too.
    for (const double oneToOne : {1.0, 0.24, 0.0833}) {
        for (const auto &c : cases) {
            const double step = DVZoomSteps::neededZoomStep(c.current * oneToOne, oneToOne, c.down);
            EXPECT_NEAR(step, c.expected * oneToOne, 1e-6 * oneToOne)
                << "at " << c.current << (c.down ? " out" : " in") << ", real size " << oneToOne;
        }
    }
}

TEST(DVZoomStepsTest, ZoomKeysAreCtrlWithEqualsPlusOrMinusOnEitherKeyboard)
{
    using DVZoomSteps::ZoomShortcut;
    const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
    const Qt::KeyboardModifiers pad = Qt::KeypadModifier;
    // The modifiers have to match as a whole set: one extra Shift, Alt or Meta turns most rows
    // into None. Shift is accepted only with the Plus of the main keyboard, neither with Equal nor
    // with the keypad's Plus, and the keypad flag alone, without Ctrl, is not enough.
    const struct
    {
        int key;
        Qt::KeyboardModifiers modifiers;
        ZoomShortcut expected;
    } cases[] = {
        {Qt::Key_Equal, ctrl, ZoomShortcut::In},
        {Qt::Key_Plus, ctrl | Qt::ShiftModifier, ZoomShortcut::In},
        {Qt::Key_Plus, ctrl, ZoomShortcut::In},
        {Qt::Key_Plus, ctrl | pad, ZoomShortcut::In},
        {Qt::Key_Minus, ctrl, ZoomShortcut::Out},
        {Qt::Key_Minus, ctrl | pad, ZoomShortcut::Out},
        {Qt::Key_Equal, ctrl | Qt::ShiftModifier, ZoomShortcut::None},
        {Qt::Key_Plus, ctrl | pad | Qt::ShiftModifier, ZoomShortcut::None},
        {Qt::Key_Minus, ctrl | Qt::AltModifier, ZoomShortcut::None},
        {Qt::Key_Minus, ctrl | Qt::MetaModifier, ZoomShortcut::None},
        {Qt::Key_Minus, Qt::ShiftModifier | ctrl, ZoomShortcut::None},
        {Qt::Key_Equal, Qt::NoModifier, ZoomShortcut::None},
        {Qt::Key_Minus, pad, ZoomShortcut::None},
        {Qt::Key_0, ctrl, ZoomShortcut::None},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(DVZoomSteps::zoomShortcutOf(c.key, c.modifiers), c.expected)
            << "key " << c.key << " modifiers " << c.modifiers.toInt();
    }
    // The codes the zoom keys compare.
    EXPECT_EQ(KeyMapping::keyCode(Qt::Key_Equal), 24);
    EXPECT_EQ(KeyMapping::keyCode(Qt::Key_Minus), 27);
    // The keypad flag changes the code for the same Qt key: Minus is 27 on the main keyboard and
    // 78 on the keypad. Dropping the flag before the lookup would mix up the two keyboards.
    EXPECT_EQ(KeyMapping::keyCode(Qt::Key_Plus, pad), 69);
    EXPECT_EQ(KeyMapping::keyCode(Qt::Key_Minus, pad), 78);
}

TEST(DVZoomStepsTest, WheelAndPinchFactorsGrowWithTheirTravelAgainstTheLayoutWidth)
{
    // 15 degrees over a layout 7500 wide add 750 / 7500 = 0.1 to the factor, so a wider layout
    // zooms more gently for the same travel.
    EXPECT_DOUBLE_EQ(DVZoomSteps::wheelZoomFactor(15.0, 7500.0), 1.1);
    // A notch down undoes a notch up.
    EXPECT_DOUBLE_EQ(DVZoomSteps::wheelZoomFactor(-15.0, 7500.0), 1.0 / 1.1);
    // Turning back has to give the reciprocal, not one minus the same share: 1.1 * 0.9 is 0.99,
    // and the scale would creep down with each pair of notches.
    for (const double degrees : {1.0, 15.0, 120.0})
        EXPECT_DOUBLE_EQ(DVZoomSteps::wheelZoomFactor(degrees, 2400.0)
                             * DVZoomSteps::wheelZoomFactor(-degrees, 2400.0),
                         1.0)
            << degrees;
    // A pinch of 0.1 adds 100 / 4000 = 0.025 to the factor.
    EXPECT_DOUBLE_EQ(DVZoomSteps::pinchZoomFactor(0.1, 4000.0), 1.025);
    // A layout without a width gives the neutral factor 1.0, so the scale stays as it is instead
    // of being divided by zero.
    EXPECT_DOUBLE_EQ(DVZoomSteps::pinchZoomFactor(0.1, 0.0), 1.0);
}

// Opens spread 0 for each test and keeps the canvas and the manager at hand. Key events go
// straight to the canvas, and the results are read back as multiples of real size or as points in
// the viewport, so a check doesn't depend on the scale the spread opened at.
class DVContentViewZoomTest : public OpenedSpreadTest
{
protected:
    void SetUp() override
    {
        // The settings live in a shared instance and outlast a test, so both are set here before
        // the spread opens. Otherwise a value left by an earlier test would decide the starting
        // state.
        DefaultsCenter::sharedInstance().setDesignerViewMode(0);
        DefaultsCenter::sharedInstance().setDesignerClearModeKey(QString());
        // A failure here ends SetUp with both pointers still null, and googletest then skips the
        // test body, so no test runs on a null canvas.
        ASSERT_TRUE(openSpread(0));
        canvas = designer.canvas();
        manager = designer.manager();
    }

    void key(QEvent::Type type, int qtKey, Qt::KeyboardModifiers modifiers)
    {
        // sendEvent delivers at once and takes no ownership, so the event can live on the stack
        // and its effect can be checked on the next line. It also reaches the canvas without
        // regard to the keyboard focus.
        QKeyEvent event(type, qtKey, modifiers);
        QCoreApplication::sendEvent(canvas, &event);
    }
    // Press and release together, for keys that act once. Tests that hold a key, as clear mode
    // needs, call key() for each half.
    void press(int qtKey, Qt::KeyboardModifiers modifiers)
    {
        key(QEvent::KeyPress, qtKey, modifiers);
        key(QEvent::KeyRelease, qtKey, modifiers);
    }
    // 1.0 is real size, whatever scale that is for this layout; 2.0 is 200 %.
    double realSizes() const { return manager->contentScale() / manager->scaleOneToOneValue(); }

    /// Where the point at (fx, fy) of the spread shows in the viewport.
    QPointF viewportPointOfSpread(double fx, double fy) const
    {
        // The frame is read anew on each call because a zoom changes it. The same fractions
        // therefore name the same place on the spread before and after a zoom. The view answers in
        // whole pixels, which is one reason the checks allow 2.0.
        const QRectF spread = canvas->spreadLayer()->frame();
        return designer.scrollView()->mapFromScene(
            QPointF(spread.left() + fx * spread.width(), spread.top() + fy * spread.height()));
    }

    DVContentView *canvas = nullptr;
    DVManager *manager = nullptr;
};

TEST_F(DVContentViewZoomTest, ZoomKeysStepThroughTheLevelsAndKeepTheMiddleSteady)
{
    // Starts at a known level. The scale after opening need not be a level, and the first step
    // would then end somewhere else.
    designer.scrollView()->scaleContentToRealSize();
    ASSERT_NEAR(realSizes(), 1.0, 1e-9);
    const QPoint middle = designer.scrollView()->viewport()->rect().center();
    const QPointF middleScene = designer.scrollView()->mapToScene(middle);
    const QRectF spread = canvas->spreadLayer()->frame();
    // The middle of the viewport as fractions of the spread. Scene coordinates would be of no use
    // after the zoom, since the spread's frame itself changes.
    const QPointF relative((middleScene.x() - spread.x()) / spread.width(),
                           (middleScene.y() - spread.y()) / spread.height());

    press(Qt::Key_Equal, Qt::ControlModifier);
    EXPECT_NEAR(realSizes(), 2.0, 1e-6);
    const QPointF after = viewportPointOfSpread(relative.x(), relative.y());
    EXPECT_NEAR(after.x(), middle.x(), 2.0);
    EXPECT_NEAR(after.y(), middle.y(), 2.0);
    // Already at the top level: the key is a zoom key, but there is no step left, so the scale
    // stays at 2.0.
    press(Qt::Key_Plus, Qt::ControlModifier | Qt::KeypadModifier);
    EXPECT_NEAR(realSizes(), 2.0, 1e-6);

    // Eleven presses from 2.0: ten reach the lowest level, and the last one stays there.
    const double expectedOut[] = {1.0,   0.667,  0.5,    0.333, 0.25, 0.167,
                                  0.125, 0.0833, 0.0625, 0.05,  0.05};
    for (const double expected : expectedOut) {
        press(Qt::Key_Minus, Qt::ControlModifier);
        EXPECT_NEAR(realSizes(), expected, 1e-4);
    }
    // Shift or Alt make them no zoom keys.
    press(Qt::Key_Equal, Qt::ControlModifier | Qt::ShiftModifier);
    press(Qt::Key_Equal, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_NEAR(realSizes(), 0.05, 1e-4);
    // Shift is allowed with Plus, in contrast to Equal above, so this one does step in from 0.05
    // to 0.0625.
    press(Qt::Key_Plus, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_NEAR(realSizes(), 0.0625, 1e-4);
    press(Qt::Key_Minus, Qt::ControlModifier | Qt::KeypadModifier);
    EXPECT_NEAR(realSizes(), 0.05, 1e-4);
}

TEST_F(DVContentViewZoomTest, AltWheelZoomsAboutThePointerAndPinchesAboutTheMiddle)
{
    const QRectF spread = canvas->spreadLayer()->frame();
    // Off the middle on purpose: a zoom about the middle of the spread or of the view would move
    // this point.
    const QPointF pointer(spread.left() + 0.3 * spread.width(),
                          spread.top() + 0.6 * spread.height());
    const QPointF shown = designer.scrollView()->mapFromScene(pointer);
    const double before = manager->contentScale();
    const double width = manager->parameters().layoutBleedSize.width();

    EXPECT_TRUE(canvas->activatedMouseWheelEvent(pointer, 15.0, Qt::AltModifier, false));
    // The same rule as the factor table: 15 degrees add 750 / width. The scale is free here and is
    // not rounded to one of the key levels.
    EXPECT_NEAR(manager->contentScale(), before * (1.0 + 750.0 / width), 1e-9);
    const QPointF after = viewportPointOfSpread(0.3, 0.6);
    EXPECT_NEAR(after.x(), shown.x(), 2.0);
    EXPECT_NEAR(after.y(), shown.y(), 2.0);

    // Ctrl, a coasting wheel: taken, but no zoom; without Alt the canvas scrolls.
    const double zoomed = manager->contentScale();
    EXPECT_TRUE(
        canvas->activatedMouseWheelEvent(pointer, 15.0, Qt::AltModifier | Qt::MetaModifier, false));
    EXPECT_TRUE(canvas->activatedMouseWheelEvent(pointer, 15.0, Qt::AltModifier, true));
    // False leaves the event to the caller, while the two calls above return true and so use it up
    // without a zoom.
    EXPECT_FALSE(canvas->activatedMouseWheelEvent(pointer, 15.0, Qt::NoModifier, false));
    EXPECT_DOUBLE_EQ(manager->contentScale(), zoomed);

    // Taken after the wheel zoom, which moved the middle of the spread.
    const QPointF centre = viewportPointOfSpread(0.5, 0.5);
    // The off-centre pointer is passed again, yet the middle of the spread is what has to stay in
    // place.
    canvas->pinchGestureEvent(pointer, -0.1);
    // A pinch inwards subtracts its share and is not the reciprocal that the wheel uses: with a
    // width of 4000 the factor is 0.975.
    EXPECT_NEAR(manager->contentScale(), zoomed * (1.0 - 100.0 / width), 1e-9);
    const QPointF centreAfter = viewportPointOfSpread(0.5, 0.5);
    EXPECT_NEAR(centreAfter.x(), centre.x(), 2.0);
    EXPECT_NEAR(centreAfter.y(), centre.y(), 2.0);
}

TEST_F(DVContentViewZoomTest, ClearModeHidesWhileItsKeyIsHeldAndRestoresOnRelease)
{
    // Starts from mode 1, so both the change to 0 and the return to 1 can be seen. Writing the
    // parameter changes only the value; updateViewMode is called to apply it.
    manager->parameters().displayMode = 1;
    designer.scrollView()->updateViewMode();
    // Gives clear mode a selection to hide.
    canvas->selectAll();
    ASSERT_NE(canvas->selectionBox(), nullptr);
    QWidget *palette = designer.scrollView()->designerInstrumentsView();
    ASSERT_NE(palette, nullptr);
    ASSERT_TRUE(palette->isVisible());

    key(QEvent::KeyPress, Qt::Key_Meta, Qt::MetaModifier);
    EXPECT_TRUE(canvas->isClearModeActivated());
    // The box is made transparent, not removed: the selection has to survive so that it can come
    // back on release.
    EXPECT_EQ(canvas->selectionBox()->opacity(), 0.0);
    EXPECT_EQ(manager->parameters().displayMode, 0);
    EXPECT_TRUE(palette->isHidden());
    // A zoom key in clear mode keeps the selection hidden.
    press(Qt::Key_Minus, Qt::ControlModifier | Qt::MetaModifier);
    press(Qt::Key_Minus, Qt::ControlModifier);
    EXPECT_EQ(canvas->selectionBox()->opacity(), 0.0);

    key(QEvent::KeyRelease, Qt::Key_Meta, Qt::NoModifier);
    EXPECT_FALSE(canvas->isClearModeActivated());
    EXPECT_EQ(canvas->selectionBox()->opacity(), 1.0);
    // The earlier mode comes back, not a default one.
    EXPECT_EQ(manager->parameters().displayMode, 1);
    EXPECT_FALSE(palette->isHidden());

    // Another key set for it: Meta does nothing, Alt holds it.
    DefaultsCenter::sharedInstance().setDesignerClearModeKey(QStringLiteral("Alt"));
    key(QEvent::KeyPress, Qt::Key_Meta, Qt::MetaModifier);
    EXPECT_FALSE(canvas->isClearModeActivated());
    key(QEvent::KeyPress, Qt::Key_Alt, Qt::AltModifier);
    EXPECT_TRUE(canvas->isClearModeActivated());
    key(QEvent::KeyRelease, Qt::Key_Alt, Qt::NoModifier);
    EXPECT_FALSE(canvas->isClearModeActivated());
    // SetUp resets this for the fixture's own tests, but others in the same process would still
    // find Alt here.
    DefaultsCenter::sharedInstance().setDesignerClearModeKey(QString());
}

// Frames without an image (a new frame, and one whose placement names no image) vanish while
// the key is held, also through a zoom, and come back with their own opacity; frames with
// photos stay. The quick buttons hide and come back as the zoom then asks.
TEST_F(DVContentViewZoomTest, ClearModeHidesFramesWithoutImagesAndTheQuickButtons)
{
    DVTemplateLayout &layout = designer.layout();
    auto layoutFrame = std::make_shared<LayoutFrame>();
    layoutFrame->setFrame(QRectF(300, 200, 250, 250));
    auto bare = std::make_shared<DVFrame>(layoutFrame);
    // An opacity other than 1.0 tells a restored value from one that is simply set to fully
    // visible.
    bare->setOpacity(0.6);
    layout.addFrame(bare);
    auto placedFrame = std::make_shared<LayoutFrame>();
    placedFrame->setFrame(QRectF(700, 200, 250, 250));
    auto unplaced = std::make_shared<DVFrame>(placedFrame);
    // This frame has an image frame, but one that names no image. A check for a null image frame
    // alone would miss it.
    unplaced->setImageFrame(std::make_shared<DVImageFrame>());
    layout.addFrame(unplaced);
    QList<DVRootLayer *> withPhotos;
    for (DVFrameView *frame : designer.frameViews()) {
        if (frame->designerFrame() != bare && frame->designerFrame() != unplaced)
            withPhotos.append(frame);
    }
    ASSERT_FALSE(withPhotos.isEmpty());
    // The layers exist as soon as addFrame returns. The same pointers are read again after the
    // zooms, so a zoom has to lay out the existing layers and not replace them.
    DVRootLayer *bareLayer = canvas->getLayerWithIdentifier(bare->uuid());
    DVRootLayer *unplacedLayer = canvas->getLayerWithIdentifier(unplaced->uuid());
    ASSERT_TRUE(bareLayer && unplacedLayer);
    DVDesignerAreaScrollView *scroll = designer.scrollView();
    // Fitting first gives the three buttons a known state, which the zooms below then change.
    scroll->fitModePressed();
    // Fitted: the fit button is away, real size and bleed show.
    ASSERT_TRUE(scroll->fitModeButton()->isHidden());
    ASSERT_FALSE(scroll->realSizeModeButton()->isHidden());
    ASSERT_FALSE(scroll->bleedModeButton()->isHidden());
    // A sum of one bit per button. The fit button's bit is 2: it is missing here, and the sum
    // becomes 7 once that button is back.
    EXPECT_EQ(scroll->buttonsVisibleState(), 1 + 4);

    key(QEvent::KeyPress, Qt::Key_Meta, Qt::MetaModifier);
    ASSERT_TRUE(canvas->isClearModeActivated());
    EXPECT_EQ(bareLayer->opacity(), 0.0);
    EXPECT_EQ(unplacedLayer->opacity(), 0.0);
    for (DVRootLayer *layer : withPhotos)
        EXPECT_EQ(layer->opacity(), 1.0);
    EXPECT_TRUE(scroll->fitModeButton()->isHidden());
    EXPECT_TRUE(scroll->realSizeModeButton()->isHidden());
    EXPECT_TRUE(scroll->bleedModeButton()->isHidden());
    // A zoom lays every item out again from its frame, and leaves both the frames and the
    // buttons hidden.
    press(Qt::Key_Minus, Qt::ControlModifier);
    // Alt is passed without Meta although Meta is being held, because a wheel with both is taken
    // without zooming and the test would then prove nothing.
    canvas->activatedMouseWheelEvent(canvas->visibleRect().center(), 15.0, Qt::AltModifier, false);
    EXPECT_EQ(bareLayer->opacity(), 0.0);
    EXPECT_EQ(unplacedLayer->opacity(), 0.0);
    EXPECT_TRUE(scroll->fitModeButton()->isHidden());
    EXPECT_TRUE(scroll->realSizeModeButton()->isHidden());

    key(QEvent::KeyRelease, Qt::Key_Meta, Qt::NoModifier);
    ASSERT_FALSE(canvas->isClearModeActivated());
    EXPECT_DOUBLE_EQ(bareLayer->opacity(), 0.6);
    EXPECT_EQ(unplacedLayer->opacity(), 1.0);
    for (DVRootLayer *layer : withPhotos)
        EXPECT_EQ(layer->opacity(), 1.0);
    // No longer fitted after the zooms: the fit button comes back too.
    EXPECT_FALSE(scroll->fitModeButton()->isHidden());
    EXPECT_FALSE(scroll->realSizeModeButton()->isHidden());
    EXPECT_FALSE(scroll->bleedModeButton()->isHidden());
    EXPECT_EQ(scroll->buttonsVisibleState(), 1 + 2 + 4);
    layout.removeFrame(bare);
    layout.removeFrame(unplaced);
}

// A rectangle dragged with the zoom tool: its longer side against the visible area's sets the
// zoom (Alt the inverse), capped at 200 % and, zooming out, at an absolute 0.05; its middle
// comes to the middle of the visible area.
TEST_F(DVContentViewZoomTest, ZoomToolRectangleFillsTheViewWithItsLongerSide)
{
    const struct
    {
        QSizeF band; // view points
        bool alt;
        const char *what;
    } cases[] = {
        {{200, 100}, false, "wide: the width fills the view"},
        {{100, 200}, false, "tall: the height fills the view"},
        {{150, 150}, false, "square: the height"},
        {{8, 3}, false, "small: capped at 200 %"},
        {{200, 100}, true, "wide, Alt: the view shrinks into the width"},
        {{60, 90}, true, "tall, Alt"},
        {{2, 1}, true, "tiny, Alt: no less than 0.05 in all"},
    };
    // With this instrument a drag on the canvas draws the zoom rectangle.
    manager->setCurrentInstrumentType(DVContentView::InstrumentZoom);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from the fitted scale; otherwise the previous zoom would change the
        // visible area that the expected factor is worked out from.
        designer.scrollView()->fitModePressed();
        const double before = manager->contentScale();
        const QRectF visible = canvas->visibleRect();
        const QRectF spread = canvas->spreadLayer()->frame();
        const QRectF band(
            QPointF(spread.left() + 0.3 * spread.width(), spread.top() + 0.4 * spread.height()),
            c.band);
        // Where the middle of the rectangle lies on the spread, as fractions, to find it again at
        // the new scale.
        const QPointF middleOnSpread((band.center().x() - spread.x()) / spread.width(),
                                     (band.center().y() - spread.y()) / spread.height());
        // Equal sides do not count as wide, so the square case uses the heights.
        const bool wide = c.band.width() > c.band.height();
        // For example, a visible area of 900 by 600 and a band of 200 by 100 give 900 / 200 = 4.5,
        // and with Alt 1 / 4.5, about 0.22.
        double factor =
            wide ? visible.width() / c.band.width() : visible.height() / c.band.height();
        if (c.alt)
            factor = 1.0 / factor;
        // Dividing by the current scale turns a limit on the scale into one on the factor: before
        // * factor can then reach 200 % of real size at most.
        factor = std::min(factor, 2.0 * manager->scaleOneToOneValue() / before);
        if (c.alt)
            factor = std::max(factor, MIN_ZOOM_PERCENTAGE / before);
        // There are two lower limits. The one above is an absolute scale and holds only with Alt;
        // this one is a share of real size and holds for every case. With a real size of 0.24 it
        // lies at 0.012, so with Alt the absolute 0.05 decides.
        const double expected =
            std::clamp(before * factor, MIN_ZOOM_PERCENTAGE * manager->scaleOneToOneValue(),
                       2.0 * manager->scaleOneToOneValue());

        const auto at = [&c](const QPointF &point) {
            DVContentView::PointerEvent event;
            event.point = point;
            event.modifiers = c.alt ? Qt::AltModifier : Qt::NoModifier;
            return event;
        };
        canvas->processMouseDownEvent(at(band.topLeft()));
        // A stop halfway, where the band has only half its size. The expected zoom uses the full
        // band, so the size at release has to count.
        canvas->processMouseDraggedEvent(at(band.center()));
        canvas->processMouseDraggedEvent(at(band.bottomRight()));
        canvas->processMouseUpEvent(at(band.bottomRight()));
        // Releasing the button ends the rectangle; a zoom area left over would still be active in
        // the next case.
        EXPECT_FALSE(canvas->isZoomArea());
        EXPECT_NEAR(manager->contentScale(), expected, 1e-9 * expected);
        const QRectF now = canvas->spreadLayer()->frame();
        const QPointF middle(now.x() + middleOnSpread.x() * now.width(),
                             now.y() + middleOnSpread.y() * now.height());
        const QPointF visibleMiddle = canvas->visibleRect().center();
        EXPECT_NEAR(middle.x(), visibleMiddle.x(), 2.0);
        EXPECT_NEAR(middle.y(), visibleMiddle.y(), 2.0);
    }
    manager->setCurrentInstrumentType(DVContentView::InstrumentSelection);
}

} // namespace
