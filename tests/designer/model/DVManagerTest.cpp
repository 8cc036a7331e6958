/*
 * Tests the designer's manager from its creation to the editing of frames: which inputs it
 * refuses, how it converts between view, template and output coordinates, and how it keeps frames
 * within the spread. Creation tests build an album, turn one spread into parameters and move these
 * into DVManager::create, so every attempt needs new parameters. Fixture tests start from an
 * opened spread; those that compare coordinates first overwrite the live parameters with numbers
 * that can be worked out by hand. Where cases share one manager or spread, each value spoiled must
 * be put back before the next check relies on it.
 */
#include "DesignerModelTestSupport.h"

#include <templates/LayoutBounds.h>

#include <cmath>
#include <functional>
#include <limits>

// Named: the tests below derive from its fixture (see cmake/FolvaraTarget.cmake).
namespace DVManagerTestLocal {

class DVManagerTest : public DesignerModelTest
{
protected:
    void SetUp() override
    {
        // The base set-up has to run first, and the images have to be placed before the spread is
        // opened, because the manager records its starting frames at creation.
        DesignerModelTest::SetUp();
        place({3});
        open(0);
    }
    // A 7,200 x 3,675 pixel output at 300 ppi whose trim area is 2,000 x 1,000 units.
    void useKnownGeometry(qint32 pageSide = 0, qint32 displayMode = 0)
    {
        // A reference to the manager's own parameters, so the changes take effect without
        // reopening. Output width over whole width, 7200 / 2048 = 3.515625, turns the margins
        // below into whole template units: 84.375 gives 24, 35.15625 gives 10 and 17.578125 gives
        // 5.
        DVParameters &p = manager->parameters();
        p.outputAlbumSize = QSizeF(7200, 3675);
        // Mind the names: layoutNoBleedSize holds the larger size with the bleed around it,
        // layoutBleedSize the 2,000 x 1,000 trim area.
        p.layoutNoBleedSize = QSizeF(2048, 1045);
        p.layoutBleedSize = QSizeF(2000, 1000);
        p.bleedZone = QSizeF(84.375, 84.375);
        p.insideBleed = 35.15625;
        p.safeZone = QSizeF(140.625, 70.3125);
        p.safeZoneGutter = 17.578125;
        p.dpi = 300;
        p.spreadPageSide = pageSide;
        p.displayMode = displayMode;
        // The layout keeps its own spread size, which has to agree with the trim size set above
        // for the two to describe one spread.
        layout().setSpreadSize(QSizeF(2000, 1000));
    }
};

} // namespace DVManagerTestLocal

using namespace DVManagerTestLocal;

TEST_F(DVManagerTest, CreationConvertsTheSpreadAndRecordsItsFrames)
{
    EXPECT_EQ(manager->currentInstrumentType(), 0u);
    EXPECT_TRUE(manager->dropManager());
    EXPECT_TRUE(manager->pasteboardManager());
    EXPECT_TRUE(manager->frameTool());
    const QList<DVFramePtr> frames = layout().allImageFrames();
    ASSERT_EQ(frames.size(), 3);
    // With equal counts and a match for each frame below, the dictionary can hold neither a
    // missing nor a surplus entry.
    ASSERT_EQ(manager->startedImageFramesDictionary().size(), 3);
    for (const DVFramePtr &frame : frames) {
        const DVStartedImageFrame started = manager->startedImageFramesDictionary().value(frame->uuid());
        EXPECT_EQ(started.frame, frame->frame());
        EXPECT_EQ(started.index, frame->index());
    }
    EXPECT_EQ(manager->wasInitialTemplateSaved(), manager->parameters().initialTemplateSaved);
}

// Each case spoils one input of otherwise good parameters, so the error code can be traced to that
// input alone.
TEST(DVManagerCreationTest, InputsThatCannotMakeAModelAreRefused)
{
    ScopedFolvaraHome home;
    TestAlbumDocument document{{QStringLiteral("Square")}};
    document.useSquareAlbumFromTheWizard();
    cutIntoSpreads(*document.album, document.images.addImages(2, [](qsizetype) { return true; }), {2});
    settleLayouts(*document.album);

    struct Case { const char *name; std::function<void(DVParameters &)> spoil; qint64 code; };
    const Case cases[] = {
        {"no output width", [](DVParameters &p) { p.outputAlbumSize = QSizeF(0, 100); },
         DesignerModelErrorNoOutputSize},
        {"negative output width", [](DVParameters &p) { p.outputAlbumSize = QSizeF(-5, 100); },
         DesignerModelErrorNoOutputSize},
        {"no whole-spread width", [](DVParameters &p) { p.layoutNoBleedSize = QSizeF(); },
         DesignerModelErrorNoOutputSize},
        {"no resolution", [](DVParameters &p) { p.dpi = 0; }, DesignerModelErrorNoResolution},
        {"negative resolution", [](DVParameters &p) { p.dpi = -300; }, DesignerModelErrorNoResolution},
        {"absent resolution", [](DVParameters &p) { p.dpi = std::numeric_limits<qint64>::max(); },
         DesignerModelErrorNoResolution},
        {"no spread", [](DVParameters &p) { p.spreadElement.reset(); }, DesignerModelErrorNoSpread},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Built anew for each case, since create takes the parameters over even when it refuses
        // them.
        std::unique_ptr<DVParameters> parameters =
            DVParameters::createForSpreadAtIndex(document, 0, QStringLiteral("Album"));
        ASSERT_TRUE(parameters);
        c.spoil(*parameters);
        FVError error;
        EXPECT_FALSE(DVManager::create(std::move(parameters), {}, &error));
        EXPECT_EQ(error.code, c.code);
        EXPECT_FALSE(error.message.isEmpty());
    }

    FVError error;
    // The album was cut into a single spread, so index 7 lies past the end. Here the refusal comes
    // one stage earlier, from building the parameters.
    EXPECT_FALSE(DVParameters::createForSpreadAtIndex(document, 7, QStringLiteral("Album"), &error));
    EXPECT_EQ(error.code, DesignerModelErrorNoSpread);
}

namespace {

// The spread's original layout with `spoil` made to a copy.
using LayoutSpoil = std::function<void(TemplateLayout &)>;

// Shared by two tests: one spoils the spread before the parameters are built, the other after.
// Each entry breaks either the spread size or the frames, and leaves the rest as it was.
const struct
{
    const char *name;
    LayoutSpoil spoil;
} kUnusableLayouts[] = {
    {"zero width", [](TemplateLayout &l) { l.setSpreadSize(QSizeF(0, l.spreadSize().height())); }},
    {"width -1", [](TemplateLayout &l) { l.setSpreadSize(QSizeF(-1, l.spreadSize().height())); }},
    {"width 1e-300",
     [](TemplateLayout &l) { l.setSpreadSize(QSizeF(1e-300, l.spreadSize().height())); }},
    {"NaN width",
     [](TemplateLayout &l) { l.setSpreadSize(QSizeF(std::nan(""), l.spreadSize().height())); }},
    {"frames of 1e308",
     [](TemplateLayout &l) {
         // Each number is finite by itself, but the right edge is 1e308 + 1e308, which overflows a
         // double to infinity.
         for (const LayoutFramePtr &frame : l.arrayFrames())
             frame->setFrame(QRectF(1e308, 1e308, 1e308, 1e308));
     }},
    {"NaN frames",
     [](TemplateLayout &l) {
         const double nan = std::nan("");
         for (const LayoutFramePtr &frame : l.arrayFrames())
             frame->setFrame(QRectF(nan, nan, nan, nan));
     }},
    {"10,000 frames",
     [](TemplateLayout &l) {
         QList<LayoutFramePtr> frames;
         for (int i = 0; i < 10'000; ++i) {
             auto frame = std::make_shared<LayoutFrame>();
             // A grid of 100 columns and 100 rows with cells 10 units apart: frame 257 lands at x
             // = 570, y = 20. Every frame is sound and none overlap, so only their number is out
             // of bounds.
             frame->setFrame(QRectF(i % 100 * 10, i / 100 * 10, 9, 9));
             frames.append(frame);
         }
         l.setArrayFrames(frames);
     }},
};

// Finiteness alone would let 1e308 pass, so the edges must also lie within 1e5 of the origin.
// Testing right and bottom covers the sums of position and size too.
bool finiteAndBounded(const QRectF &r)
{
    return std::isfinite(r.x()) && std::isfinite(r.y()) && std::isfinite(r.width())
           && std::isfinite(r.height()) && std::abs(r.x()) < 1e5 && std::abs(r.right()) < 1e5
           && std::abs(r.y()) < 1e5 && std::abs(r.bottom()) < 1e5;
}

} // namespace

// An unusable layout must not keep the user out of the spread: the parameters and the manager are
// still made, and hasNotInitialTemplate tells that the layout was dropped.
TEST(DVManagerCreationTest, ASpreadWhoseLayoutCannotBeEditedOpensWithoutItsLayout)
{
    for (const auto &c : kUnusableLayouts) {
        SCOPED_TRACE(c.name);
        // A new home and album for each case, because the spoiled layout stays in the spread it is
        // given to.
        ScopedFolvaraHome home;
        TestAlbumDocument document{{QStringLiteral("Square")}};
        document.useSquareAlbumFromTheWizard();
        cutIntoSpreads(*document.album, document.images.addImages(2, [](qsizetype) { return true; }),
                       {2});
        settleLayouts(*document.album);
        const SpreadElementPtr spread = document.album->spreadsForCurrentPublishingDestination().first();
        const TemplateLayoutPtr original = TemplateLayout::initWithTemplate(*spread->originalLayout());
        c.spoil(*original);
        // As a project file or a library would give it to the spread.
        spread->setOriginalLayout(original);
        spread->translateLayout(original);

        FVError error;
        std::unique_ptr<DVParameters> parameters =
            DVParameters::createForSpreadAtIndex(document, 0, QStringLiteral("Album"), &error);
        ASSERT_TRUE(parameters) << error.message.toStdString();
        EXPECT_TRUE(parameters->hasNotInitialTemplate);
        const std::unique_ptr<DVManager> manager = DVManager::create(std::move(parameters), {}, &error);
        ASSERT_TRUE(manager) << error.message.toStdString();
        const QList<DVObjectPtr> frames = manager->designerLayout()->frames();
        // Matters for the 10,000-frame case: whatever opens instead has to respect the limit on
        // opened frames.
        EXPECT_LE(frames.size(), DVTemplateLayout::kMaxOpenedLayoutFrames);
        for (const DVObjectPtr &frame : frames)
            EXPECT_TRUE(finiteAndBounded(frame->frame()));
        // Nothing unusable goes back as a template either.
        if (const TemplateLayoutPtr saved = manager->createOriginalTemplateLayout(false)) {
            EXPECT_EQ(LayoutBounds::layoutProblem(*saved), QString());
        }
    }
}

// The counterpart of the test above: the parameters are made while the layout is still good and
// spoiled afterwards, so create has to find the fault itself and refuse.
TEST(DVManagerCreationTest, ParametersWithALayoutOutOfBoundsMakeNoModel)
{
    ScopedFolvaraHome home;
    TestAlbumDocument document{{QStringLiteral("Square")}};
    document.useSquareAlbumFromTheWizard();
    cutIntoSpreads(*document.album, document.images.addImages(2, [](qsizetype) { return true; }), {2});
    settleLayouts(*document.album);

    struct Case { const char *name; std::function<void(DVParameters &)> spoil; };
    QList<Case> cases;
    for (const auto &c : kUnusableLayouts) {
        // The spoiling function is captured by value, so the stored case does not depend on the
        // loop variable.
        cases.append({c.name, [spoil = c.spoil](DVParameters &p) {
                          const TemplateLayoutPtr copy =
                              TemplateLayout::initWithTemplate(*p.spreadElement->layout());
                          spoil(*copy);
                          // Straight into the spread, past the fit's own check.
                          p.spreadElement->setLayout(copy);
                      }});
    }
    // These three leave the frames alone and spoil the sizes that the conversion into the designer
    // depends on.
    cases.append({"layout of no size", [](DVParameters &p) { p.layoutBleedSize = QSizeF(0, 1000); }});
    cases.append({"template of NaN size",
                  [](DVParameters &p) { p.originalTemplateSize = QSizeF(std::nan(""), 1200); }});
    cases.append({"template of 1e308", [](DVParameters &p) { p.originalTemplateSize = QSizeF(1e308, 1e308); }});
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<DVParameters> parameters =
            DVParameters::createForSpreadAtIndex(document, 0, QStringLiteral("Album"));
        ASSERT_TRUE(parameters);
        // Both pointers are taken before the spoiling and before the parameters are moved away;
        // afterwards the spread could no longer be reached through them.
        const TemplateLayoutPtr kept = parameters->spreadElement->layout();
        const SpreadElementPtr spread = parameters->spreadElement;
        c.spoil(*parameters);
        FVError error;
        EXPECT_FALSE(DVManager::create(std::move(parameters), {}, &error));
        EXPECT_EQ(error.code, DesignerModelErrorUnusableLayout);
        EXPECT_FALSE(error.message.isEmpty());
        // The document is shared by all cases, so without this the next case would start from the
        // layout spoiled here.
        spread->setLayout(kept);
    }
}

TEST_F(DVManagerTest, SaveAsTemplateGivesNoTemplateOfInfiniteFrames)
{
    // Shows that a template can be made at first, so the null results below come from the spoiled
    // values.
    ASSERT_TRUE(manager->createOriginalTemplateLayout(false));
    const DVObjectPtr frame = layout().frames().first();
    const QRectF kept = frame->frame();
    const double nan = std::nan("");
    for (const QRectF &spoiled : {QRectF(1e308, 1e308, 1e308, 1e308), QRectF(nan, nan, nan, nan),
                                  QRectF(0, 0, -1e6, -1e6)}) {
        SCOPED_TRACE(spoiled.width());
        frame->setFrame(spoiled);
        EXPECT_EQ(manager->createOriginalTemplateLayout(false), nullptr);
        EXPECT_EQ(manager->createOriginalTemplateLayout(true), nullptr);
    }
    // The good frame goes back before the sizes are tried, so that each refusal has a single
    // cause.
    frame->setFrame(kept);
    const QSizeF size = manager->parameters().originalTemplateSize;
    for (const QSizeF &spoiled : {QSizeF(0, 0), QSizeF(nan, 1200), QSizeF(1e-300, 1200)}) {
        manager->parameters().originalTemplateSize = spoiled;
        EXPECT_EQ(manager->createOriginalTemplateLayout(false), nullptr);
    }
    manager->parameters().originalTemplateSize = size;
    // Earlier refusals leave nothing behind: with frame and size restored the same manager gives a
    // valid template again.
    const TemplateLayoutPtr saved = manager->createOriginalTemplateLayout(false);
    ASSERT_TRUE(saved);
    EXPECT_EQ(LayoutBounds::layoutProblem(*saved), QString());
}

TEST_F(DVManagerTest, CoordinateConversions)
{
    useKnownGeometry();
    manager->setContentScale(0.5);
    const double k = 7200.0 / 2048.0;
    // Halving gives 50.5, 25.5, 150.5 and 0.2. The halves round up to 51, 26 and 151, while 0.2
    // would round to 0 and is raised to 1.
    EXPECT_EQ(manager->scaleFrame(QRectF(101, 51, 301, 0.4)), QRectF(51, 26, 151, 1));
    // The minimum of one unit holds without rounding as well. The way back, checked below, has no
    // such minimum: a height of 0 stays 0.
    EXPECT_EQ(manager->scaleFrameWithoutRounding(QRectF(101, 51, 301, 0)), QRectF(50.5, 25.5, 150.5, 1));
    EXPECT_EQ(manager->scalePointToTemplateCoordinates(QPointF(50, 25)), QPointF(100, 50));
    EXPECT_EQ(manager->scaleFrameToTemplateCoordinates(QRectF(50, 25, 10, 0)), QRectF(100, 50, 20, 0));
    // x = 2048 reaches the full output width of 7200, and y = 1024 becomes 1024 * 3.515625 = 3600.
    EXPECT_TRUE(rectsNear(manager->scaleFrameFromTemplateToOutputCoordinates(QRectF(2048, 1024, 1, 2)),
                          QRectF(7200, 1024 * k, k, 2 * k)));
    EXPECT_TRUE(rectsNear(manager->scaleFrameFromOutputToTemplateCoordinates(QRectF(7200, 3600, 50, 50)),
                          QRectF(2048, 3600 / k, 50 / k, 50 / k)));
    EXPECT_EQ(manager->scalePointFromOutputToTemplateCoordinates(QPointF(7200, 0)), QPointF(2048, 0));
    // Width-derived factors on both axes.
    EXPECT_DOUBLE_EQ(manager->normalizedBleedSize().height(), 84.375 * 2048 / 7200);
    // Taking the height from the ratio of heights would give 84.375 * 1045 / 3675, about 23.99
    // instead of 24, which the exact comparison would catch.
    EXPECT_DOUBLE_EQ(manager->normalizedBleedSize().width(), 24.0);
    EXPECT_DOUBLE_EQ(manager->normalizedInsideBleed(), 10.0);
    EXPECT_DOUBLE_EQ(manager->normalizedSafeZone().width(), 40.0);
    EXPECT_DOUBLE_EQ(manager->normalizedSafeZone().height(), 20.0);
    EXPECT_DOUBLE_EQ(manager->normalizedSafeZoneGutter(), 5.0);
    EXPECT_DOUBLE_EQ(manager->outputLayoutBleedSize().width(), 2000 * 7200 / 2048.0);
    EXPECT_DOUBLE_EQ(manager->outputLayoutBleedSize().height(), 1000 * 7200 / 2048.0);
    // The scaled values are the normalized ones times the content scale: 24 * 0.5 = 12 and 10 *
    // 0.5 = 5.
    EXPECT_DOUBLE_EQ(manager->scaledBleedSize().width(), 12.0);
    EXPECT_DOUBLE_EQ(manager->scaledInsideBleed(), 5.0);
    EXPECT_DOUBLE_EQ(manager->calculateFontScaleCoeficient(), 0.84375);

    // A sliver rounds to nothing and comes back one unit wide.
    manager->setContentScale(1.0);
    const QRectF view = manager->scaleFrame(QRectF(10, 10, 0.4, 50));
    EXPECT_EQ(view.width(), 1.0);
    EXPECT_EQ(manager->scaleFrameToTemplateCoordinates(view).width(), 1.0);
    EXPECT_EQ(manager->scaledSpreadSize(), QSizeF(2000, 1000));
    // The rulers span the whole 2,048 x 1,045 area, while the scaled spread size above covers the
    // trim area only.
    EXPECT_EQ(manager->scaledSpreadSizeForDVRullers(), QSizeF(2048, 1045));
    // Both sides are rounded: 666.6 becomes 667 and 333.3 becomes 333.
    EXPECT_EQ(manager->scaledSpreadSizeWithScale(0.3333), QSizeF(667, 333));
}

TEST_F(DVManagerTest, FitScale)
{
    struct Case { const char *name; qint32 displayMode; QSizeF view; double expected; };
    const Case cases[] = {
        {"width decides", 0, QSizeF(1000, 800), 0.5},
        {"height decides", 0, QSizeF(1000, 400), 0.4},
        // At 0.5 the rounded height is 500 and the view 499.6 high: the height decides.
        {"rounded height a little too high", 0, QSizeF(1000, 499.6), 499.6 / 1000},
        {"bleed shown, width", 1, QSizeF(2048, 2000), 2048.0 / 2048.0},
        {"bleed shown, height", 1, QSizeF(4000, 1048), 1048.0 / 1048.0},
    };
    // The smaller ratio of view to content wins: a 1000 x 800 view gives 1000 / 2000 = 0.5 against
    // 0.8. With display mode 1 the bleed of 24 counts on both sides, making 2048 x 1048; the
    // height is thus the trim height plus bleed, not the 1045 of the parameters.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        useKnownGeometry(0, c.displayMode);
        EXPECT_DOUBLE_EQ(manager->calculateFitScaleCoeficientForViewSize(c.view), c.expected);
    }
    useKnownGeometry();
    // Unlike the function tested above, this one also stores the result as the content scale.
    manager->calculateContentScaleForViewSize(QSizeF(1000, 800));
    EXPECT_DOUBLE_EQ(manager->contentScale(), 0.5);
}

// With a one-to-one value of 1.0 the zoom stays between 0.05 and 2.0. Results outside are clamped
// and written; a NaN factor is refused and the old scale kept.
TEST_F(DVManagerTest, ZoomClamp)
{
    struct Case { const char *name; double scale; double factor; bool written; double expected; };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Case cases[] = {
        {"inside", 1.0, 1.5, true, 1.5},
        {"beyond the top", 1.0, 100, true, 2.0},
        {"to nothing", 1.0, 0, true, 0.05},
        {"below the bottom", 0.1, 0.1, true, 0.05},
        {"not a number", 1.0, nan, false, 1.0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        manager->setScaleOneToOneValue(1.0);
        // The factor multiplies the current scale, so each case needs its own start: 0.1 * 0.1 =
        // 0.01 ends at 0.05.
        manager->setContentScale(c.scale);
        EXPECT_EQ(manager->recalculateContenScale(c.factor), c.written);
        EXPECT_DOUBLE_EQ(manager->contentScale(), c.expected);
    }
}

TEST_F(DVManagerTest, BoundsAndClampsPerPageSide)
{
    struct Case
    {
        const char *name;
        qint32 pageSide;
        QRectF rect;
        bool adjustSize;
        QRectF expected;
    };
    const Case cases[] = {
        {"both pages, inside", 0, QRectF(100, 100, 200, 200), false, QRectF(100, 100, 200, 200)},
        {"both pages, past the left and top", 0, QRectF(-50, -20, 200, 200), false, QRectF(0, 0, 200, 200)},
        {"both pages, moved past the right", 0, QRectF(1900, 100, 200, 200), false, QRectF(1800, 100, 200, 200)},
        {"both pages, resized past the right", 0, QRectF(1900, 900, 200, 200), true, QRectF(1900, 900, 100, 100)},
        {"right page, moved past the right", 2, QRectF(1950, 0, 200, 100), false, QRectF(1800, 0, 200, 100)},
        {"right page, left of the middle", 2, QRectF(500, 0, 200, 100), false, QRectF(1000, 0, 200, 100)},
        {"left page, past the middle", 1, QRectF(950, 0, 200, 100), false, QRectF(800, 0, 200, 100)},
        {"left page, resized past the middle", 1, QRectF(950, 0, 200, 100), true, QRectF(950, 0, 50, 100)},
        {"wider than the area, moved", 1, QRectF(-10, 0, 1200, 100), false, QRectF(-200, 0, 1200, 100)},
        {"wider than the area, resized", 1, QRectF(-10, 0, 1200, 100), true, QRectF(0, 0, 1000, 100)},
    };
    // Without adjustSize the rectangle is moved and keeps its size: 1900 + 200 passes 2000, so x
    // becomes 1800. With it the rectangle is cut to 100. One wider than the area ends flush with
    // the right edge when moved: 1000 - 1200 = -200.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        useKnownGeometry(c.pageSide);
        EXPECT_EQ(manager->adjustTemplateSelectionFrame(c.rect, c.adjustSize), c.expected);
    }

    struct BoundsCase { qint32 pageSide; DVTemplateBounds expected; };
    const BoundsCase bounds[] = {
        {0, DVTemplateBounds{.minX = 0, .minY = 0, .maxX = 2000, .maxY = 1000}},
        {2, DVTemplateBounds{.minX = 1000, .minY = 0, .maxX = 2000, .maxY = 1000}},
        {1, DVTemplateBounds{.minX = 0, .minY = 0, .maxX = 1000, .maxY = 1000}},
        {7, DVTemplateBounds{.minX = 0, .minY = 0, .maxX = 1000, .maxY = 1000}},
    };
    // Side 2 selects the right half and 0 the whole spread; 7 shows that another value is treated
    // like 1, the left half.
    for (const BoundsCase &c : bounds) {
        SCOPED_TRACE(c.pageSide);
        useKnownGeometry(c.pageSide);
        EXPECT_EQ(manager->templateBoundsForSpreadSize(QSizeF(2000, 1000)), c.expected);
    }

    useKnownGeometry(2);
    EXPECT_TRUE(manager->isFrameExeedTemplateBounds(QRectF(900, 0, 200, 100)));
    // The edges belong to the area: a rectangle that fills the right page exactly does not exceed
    // it.
    EXPECT_FALSE(manager->isFrameExeedTemplateBounds(QRectF(1000, 0, 1000, 1000)));
}

TEST_F(DVManagerTest, ASingleSelectedGuideIsClampedAcrossItsOwnDirectionOnly)
{
    useKnownGeometry();
    // The special rule for guides applies only if a guide is the whole selection, so the frames
    // must be deselected first.
    for (const DVObjectPtr &object : layout().frames())
        object->setSelected(false);
    auto horizontal = std::make_shared<DVStaticGuide>();
    horizontal->setHorizontal(true);
    horizontal->setSelected(true);
    layout().staticGuides() = {horizontal};
    // For a horizontal guide only x is clamped, to 2000 - 2100 = -100; y stays at -40 although
    // that lies above the spread.
    EXPECT_EQ(manager->adjustTemplateSelectionFrame(QRectF(-30, -40, 2100, 1)),
              QRectF(-100, -40, 2100, 1));

    horizontal->setHorizontal(false);
    // The same guide turned vertical swaps the axes: y becomes 1000 - 50 = 950 and x stays at -30.
    EXPECT_EQ(manager->adjustTemplateSelectionFrame(QRectF(-30, 1200, 1, 50)), QRectF(-30, 950, 1, 50));

    // With a frame selected too both axes are clamped.
    layout().frames().first()->setSelected(true);
    EXPECT_EQ(manager->adjustTemplateSelectionFrame(QRectF(-30, 1200, 1, 50)), QRectF(0, 950, 1, 50));
}

TEST_F(DVManagerTest, ResetToBoundingBoxAndProportionalFit)
{
    useKnownGeometry(1);
    const QRectF box(100, 100, 300, 200);
    struct Case { const char *name; QRectF rect; QRectF expected; };
    const Case resets[] = {
        {"inside", QRectF(10, 10, 50, 50), QRectF(10, 10, 50, 50)},
        {"out at the right keeps x, takes the width", QRectF(1900, 10, 300, 50), QRectF(1900, 10, 300, 50)},
        {"out at the left and top", QRectF(-5, -5, 50, 50), QRectF(100, 100, 50, 50)},
        {"out at the bottom", QRectF(10, 900, 50, 150), QRectF(10, 900, 50, 200)},
    };
    for (const Case &c : resets) {
        SCOPED_TRACE(c.name);
        // A rectangle as second argument picks another overload than the bool above. Past the left
        // or top the position comes from the box and the size stays; past the right or bottom the
        // position stays and the box gives that dimension.
        EXPECT_EQ(manager->adjustTemplateSelectionFrame(c.rect, box), c.expected);
    }

    // Left page: the right edge of the area is the middle.
    const Case fits[] = {
        {"inside", QRectF(10, 10, 100, 100), QRectF(10, 10, 100, 100)},
        {"out at the right", QRectF(900, 100, 200, 100), QRectF(900, 100, 100, 50)},
        {"out at the right and the bottom", QRectF(900, 800, 200, 400), QRectF(900, 800, 50, 200)},
        {"out at the left is left alone", QRectF(-100, 10, 200, 100), QRectF(-100, 10, 200, 100)},
    };
    for (const Case &c : fits) {
        SCOPED_TRACE(c.name);
        // From x = 900 only 100 units remain before the middle at 1000, so a width of 200 is
        // halved and the height of 100 follows to 50. Overflow on the left changes nothing.
        EXPECT_EQ(manager->proportionalyAdjustFrameToEmplateBounds(c.rect), c.expected);
    }
}

TEST_F(DVManagerTest, FrameLimitRefusesOneMoreFrameThroughTheDelegate)
{
    const QStringList images = document.images.addImages(21, [](qsizetype) { return true; });
    step([&] { manager->dropManager()->createImageFromUUIDsList(images, QPointF(500, 500)); });
    // The 3 frames from the set-up and 21 new ones make 24, which is still accepted without an
    // alert.
    EXPECT_EQ(layout().allImageFrames().size(), 24);
    EXPECT_EQ(canvas.frameLimitAlerts, 0);
    const int undoSteps = visitUndo.undoCount();

    const QStringList oneMore = document.images.addImages(1, [](qsizetype) { return true; });
    step([&] { manager->dropManager()->createImageFromUUIDsList(oneMore, QPointF(500, 500)); });
    EXPECT_EQ(canvas.frameLimitAlerts, 1);
    EXPECT_EQ(layout().allImageFrames().size(), 24);
    // A refused drop must not leave an empty undo step that the user would have to step through.
    EXPECT_EQ(visitUndo.undoCount(), undoSteps);
}
