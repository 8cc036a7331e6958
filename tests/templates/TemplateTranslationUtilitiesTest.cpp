/*
 * Checks how a template layout is fitted to an output size and how the fit is undone. The forward
 * fit removes bleed and inner bleed from the output, scales the frames to what remains, extends
 * frames that touch an edge or the fold, and hands two layouts to a block: one in coordinates of
 * the visible spread, one shifted to include the bleed. Most tests go through the helper fit,
 * which collects both layouts, and compare edges with values worked out from the scale. The launch
 * arguments are shared state, so the test that changes them uses a guard.
 */
#include <templates/TemplateTranslationUtilities.h>

#include <platform/Assert.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace TTU = TemplateTranslationUtilities;

namespace {

// Looser than rounding error, yet fine enough to tell an edge at 0.1 from one at 0.101.
constexpr double kTolerance = 1e-3;

// A 2,048 x 1,024 template whose physical width makes a margin value of 1.0 worth 50 units.
constexpr double kTemplateWidth = 2048;
constexpr double kTemplateHeight = 1024;
constexpr double kPhysicalWidth = 12288;
// 300 * 2048 / 12288 = 50. The 300 is the same value that fit passes on, so the two have to change
// together.
constexpr double kMarginUnitsPerValue = 300 * kTemplateWidth / kPhysicalWidth; // 50

// Builds a new layout with its own frames on each call, so no test sees frames that another one
// has changed. The default key is that of a library template, for which the margin rule applies.
TemplateLayoutPtr translationLayout(const QList<QRectF> &frames, const QString &libraryName = "Classic",
                             const QString &uniqueKey = "Classic---_17")
{
    auto layout = std::make_shared<TemplateLayout>();
    layout->setLibraryName(libraryName);
    layout->setUniqueKey(uniqueKey);
    layout->setSpreadSize(QSizeF(kTemplateWidth, kTemplateHeight));
    layout->setPhysicalSpreadSize(QSizeF(kPhysicalWidth, kPhysicalWidth / 2));
    for (const QRectF &rect : frames) {
        auto frame = std::make_shared<LayoutFrame>();
        frame->setFrame(rect);
        layout->arrayFrames().append(frame);
    }
    return layout;
}

// The two results of one fit. Both pointers are null when the layout has no usable size, so check
// them before use.
struct Fit
{
    TemplateLayoutPtr translated;
    TemplateLayoutPtr withBleed;
};

// Turns the block interface into a return value. The block writes to locals by reference, which
// works only because it runs before translateTemplateLayout returns. For margins, std::nullopt and
// an empty list differ: the first means a margin of 50 units with this template, the second
// switches the margin rule off.
Fit fit(const TemplateLayoutPtr &layout, const QSizeF &output, const QSizeF &bleed,
        double innerBleed, qint32 pageSide = 0,
        const std::optional<QList<double>> &margins = std::nullopt)
{
    Fit result;
    bool called = false;
    TTU::translateTemplateLayout(
        layout, output, bleed, innerBleed, 300, pageSideFromValue(pageSide), margins,
        [&](const TemplateLayoutPtr &translated, const TemplateLayoutPtr &withBleed) {
            called = true;
            result.translated = translated;
            result.withBleed = withBleed;
        });
    EXPECT_TRUE(called) << "the completion block runs before the call returns";
    return result;
}

double rightEdge(const QRectF &rect)
{
    return rect.x() + rect.width();
}

double bottomEdge(const QRectF &rect)
{
    return rect.y() + rect.height();
}

// Restores the launch arguments the fit reads.
struct LaunchArgumentsGuard
{
    explicit LaunchArgumentsGuard(const QStringList &arguments)
    {
        TTU::setLaunchArguments(arguments);
    }
    ~LaunchArgumentsGuard() { TTU::setLaunchArguments(std::nullopt); }
};

} // namespace

TEST(TemplateTranslationUtilitiesTest, FrameOnTheLeftEdgeRunsIntoTheBleed)
{
    const TemplateLayoutPtr layout = translationLayout({QRectF(0, 100, 500, 400)});
    const Fit result = fit(layout, QSizeF(2048, 1024), QSizeF(20, 20), 0);
    ASSERT_TRUE(result.translated && result.withBleed);

    // The visible width is 2048 - 2 * 20 = 2008, so the scale is about 0.980.
    const double scale = (2048.0 - 40) / kTemplateWidth;
    EXPECT_EQ(result.translated->spreadSize(), QSizeF(2008, 984));
    EXPECT_EQ(result.withBleed->spreadSize(), QSizeF(2048, 1024));

    const LayoutFramePtr fitted = result.translated->arrayFrames().at(0);
    // The left edge moves out to -20 while the right edge stays at 500 * 0.980 = 490.2: bleed
    // widens the frame and does not shift it.
    EXPECT_NEAR(fitted->frame().x(), -20, kTolerance);
    EXPECT_NEAR(rightEdge(fitted->frame()), 500 * scale, kTolerance);
    EXPECT_TRUE(fitted->hasBleedOnLeft());
    EXPECT_FALSE(fitted->hasBleedOnRight() || fitted->hasBleedOnTop()
                 || fitted->hasBleedOnBottom());
    // The layout with bleed has its origin at the output's corner, 20 to the left of the visible
    // spread, so -20 becomes 0.
    EXPECT_NEAR(result.withBleed->arrayFrames().at(0)->frame().x(), 0, kTolerance);

    // The given layout stays as it was.
    EXPECT_EQ(layout->arrayFrames().at(0)->frame(), QRectF(0, 100, 500, 400));
    EXPECT_FALSE(layout->arrayFrames().at(0)->hasBleedOnLeft());
    EXPECT_EQ(layout->spreadSize(), QSizeF(kTemplateWidth, kTemplateHeight));
}

// The limit is inclusive and works in both directions: an edge up to 0.1 inside or outside the
// spread counts as touching. For example, 1647.9 + 400 = 2047.9 is 0.1 short of 2048 and gets
// bleed, while 2047.899 does not.
TEST(TemplateTranslationUtilitiesTest, EdgesWithinOneTenthTouchTheBleed)
{
    struct Case
    {
        const char *name;
        QRectF frame;
        bool left, top, right, bottom;
    };
    const QList<Case> cases = {
        {"left at 0.1", QRectF(0.1, 300, 400, 400), true, false, false, false},
        {"left at 0.101", QRectF(0.101, 300, 400, 400), false, false, false, false},
        {"left at -0.1", QRectF(-0.1, 300, 400, 400), true, false, false, false},
        {"top at 0.1", QRectF(300, 0.1, 400, 400), false, true, false, false},
        {"top at 0.101", QRectF(300, 0.101, 400, 400), false, false, false, false},
        {"right 0.1 short", QRectF(1647.9, 300, 400, 400), false, false, true, false},
        {"right 0.101 short", QRectF(1647.899, 300, 400, 400), false, false, false, false},
        {"bottom 0.1 past", QRectF(300, 624.1, 400, 400), false, false, false, true},
        {"whole spread", QRectF(0, 0, 2048, 1024), true, true, true, true},
    };
    const QSizeF output(2048, 1024);
    // 20 by 10 keeps the proportion of the template, so 2008 / 2048 and 1004 / 1024 are the same
    // scale.
    const QSizeF bleed(20, 10);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // An empty margin list keeps the margin rule out of the way.
        const Fit result = fit(translationLayout({c.frame}), output, bleed, 0, 0, QList<double>());
        const LayoutFramePtr frame = result.translated->arrayFrames().at(0);
        EXPECT_EQ(frame->hasBleedOnLeft(), c.left);
        EXPECT_EQ(frame->hasBleedOnTop(), c.top);
        EXPECT_EQ(frame->hasBleedOnRight(), c.right);
        EXPECT_EQ(frame->hasBleedOnBottom(), c.bottom);
        // An edge that touches is put exactly on the outer bleed line, whatever its small offset
        // was. On the right that is 2008 + 20 = 2028 and at the bottom 1004 + 10 = 1014.
        const QRectF rect = frame->frame();
        if (c.left) {
            EXPECT_NEAR(rect.x(), -20, kTolerance);
        }
        if (c.top) {
            EXPECT_NEAR(rect.y(), -10, kTolerance);
        }
        if (c.right) {
            EXPECT_NEAR(rightEdge(rect), 2008 + 20, kTolerance);
        }
        if (c.bottom) {
            EXPECT_NEAR(bottomEdge(rect), 1004 + 10, kTolerance);
        }
    }
    // A full-spread frame has to cover the output exactly: from (-20, -10) it moves by the bleed
    // to (0, 0) and keeps 2048 by 1024. This call leaves the margin rule on, which must not
    // disturb edges with bleed.
    const Fit whole = fit(translationLayout({QRectF(0, 0, 2048, 1024)}), output, bleed, 0);
    EXPECT_EQ(whole.withBleed->arrayFrames().at(0)->frame(), QRectF(0, 0, 2048, 1024));
}

TEST(TemplateTranslationUtilitiesTest, InnerBleedAtTheFold)
{
    // Sw = 2048 - 2 * (20 + 10) = 1988; the template's fold is at 1024, the output's at 1024.
    const double innerBleed = 10;
    const QSizeF output(2048, 1024);
    const QSizeF bleed(20, 20);
    const double scale = 1988.0 / kTemplateWidth;
    // Bleed plus inner bleed, 20 + 10, is the offset from the fitted layout to the output.
    const double dx = 30;

    struct Case
    {
        const char *name;
        QRectF frame;
        bool innerLeft, innerRight;
        double fittedX, fittedRight; // in the fitted layout
        double outputX, outputRight; // in the layout with bleed
    };
    // The fold lies at 1024 * scale = 994 in the fitted layout. A frame that starts there is
    // extended to 984, then moves by 30 and by another 10 as part of the right page, and lands on
    // 1024. One that ends there reaches 1004, then moves by 30 - 10 and also lands on 1024. A
    // frame across the fold belongs to neither page and gets no page shift; with both flags set
    // the two shifts cancel out.
    const QList<Case> cases = {
        {"starts on the fold", QRectF(1024, 100, 500, 400), true, false, 1024 * scale - 10,
         1524 * scale, 1024, 1524 * scale + dx + innerBleed},
        {"ends on the fold", QRectF(500, 100, 524, 400), false, true, 500 * scale,
         1024 * scale + 10, 500 * scale + dx - innerBleed, 1024},
        {"crosses the fold", QRectF(900, 100, 248, 400), false, false, 900 * scale, 1148 * scale,
         900 * scale + dx, 1148 * scale + dx},
        {"left page", QRectF(200, 100, 300, 400), false, false, 200 * scale, 500 * scale,
         200 * scale + dx - innerBleed, 500 * scale + dx - innerBleed},
        {"right page", QRectF(1200, 100, 300, 400), false, false, 1200 * scale, 1500 * scale,
         1200 * scale + dx + innerBleed, 1500 * scale + dx + innerBleed},
        {"both pages to the fold", QRectF(1024, 100, 0, 400), true, true, 1024 * scale - 10,
         1024 * scale + 10, 1024 * scale - 10 + dx, 1024 * scale + 10 + dx},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const Fit result = fit(translationLayout({c.frame}), output, bleed, innerBleed);
        const LayoutFramePtr fitted = result.translated->arrayFrames().at(0);
        EXPECT_EQ(fitted->hasInnerBleedOnLeft(), c.innerLeft);
        EXPECT_EQ(fitted->hasInnerBleedOnRight(), c.innerRight);
        EXPECT_NEAR(fitted->frame().x(), c.fittedX, kTolerance);
        EXPECT_NEAR(rightEdge(fitted->frame()), c.fittedRight, kTolerance);
        const QRectF placed = result.withBleed->arrayFrames().at(0)->frame();
        EXPECT_NEAR(placed.x(), c.outputX, kTolerance);
        EXPECT_NEAR(rightEdge(placed), c.outputRight, kTolerance);
    }
}

// The fit widens frames at the fold by the inner bleed, which must not show on screen. For a flag
// on the left the frame's start moves right by 10 and the width shrinks by 10; for a flag on the
// right only the width shrinks.
TEST(TemplateTranslationUtilitiesTest, InnerBleedIsTakenBackForDisplay)
{
    const double scale = 1988.0 / kTemplateWidth;
    const Fit result = fit(translationLayout({QRectF(1024, 100, 500, 400), QRectF(500, 100, 524, 400)}),
                           QSizeF(2048, 1024), QSizeF(20, 20), 10);
    const LayoutFramePtr onFold = result.translated->arrayFrames().at(0);
    const LayoutFramePtr toFold = result.translated->arrayFrames().at(1);

    // This variant returns a changed copy, while modifyLayoutFrameForDisplay below writes to the
    // frame it is given.
    const LayoutFramePtr shown = TTU::translateLayoutFrameForDisplay(*onFold, 10);
    EXPECT_NEAR(shown->frame().x(), 1024 * scale, kTolerance);
    EXPECT_NEAR(shown->frame().width(), 500 * scale, kTolerance);
    EXPECT_NEAR(onFold->frame().x(), 1024 * scale - 10, kTolerance) << "the copy is changed only";

    TTU::modifyLayoutFrameForDisplay(*toFold, 10);
    EXPECT_NEAR(toFold->frame().x(), 500 * scale, kTolerance);
    EXPECT_NEAR(toFold->frame().width(), 524 * scale, kTolerance);
}

// The visible spread is 2,048 x 1,224 for a 2,048 x 1,024 template (k = 1): frames are centred
// vertically by their offset from the middle, and the margin rule keeps a frame near the top or
// bottom at its template distance from that edge instead.
const QSizeF kTallOutput(2048, 1224);

// Top and bottom are compared as edges, not as position and height, because the margin rule moves
// one edge and leaves the other where scaling puts it.
struct VerticalEdges
{
    double top;
    double bottom;
};

// Reads the layout without bleed, so the values count from the top of the visible spread.
VerticalEdges verticalEdges(const Fit &result, qsizetype index = 0)
{
    const QRectF rect = result.translated->arrayFrames().at(index)->frame();
    return {rect.y(), bottomEdge(rect)};
}

TEST(TemplateTranslationUtilitiesTest, EdgeMarginsKeepTheDistanceToTheEdge)
{
    struct Case
    {
        const char *name;
        std::optional<QList<double>> margins;
        QRectF frame;
        VerticalEdges expected;
    };
    // Centring adds (1224 - 1024) / 2 = 100 to both edges, so 312 to 712 becomes 412 to 812. With
    // the top at 30, inside the 50 units, the top stays at 30 and the bottom still goes to 430 +
    // 100 = 530, which makes the frame taller. A bottom 30 short ends at 1224 - 30 = 1194. From a
    // list the largest value counts, wherever it stands.
    const QList<Case> cases = {
        {"centred, no margin near", std::nullopt, QRectF(300, 312, 400, 400), {412, 812}},
        {"no list (50 units): top at 30", std::nullopt, QRectF(300, 30, 400, 400), {30, 530}},
        {"no list: bottom 30 short", std::nullopt, QRectF(300, 594, 400, 400), {694, 1194}},
        {"no list: top at 60 is outside", std::nullopt, QRectF(300, 60, 400, 400), {160, 560}},
        {"no list: top at -5, above the edge", std::nullopt, QRectF(300, -5, 400, 400), {-5, 495}},
        {"largest of the list (2.0: 100 units), top at 80",
         QList<double>{0.5, 2.0, 1.0},
         QRectF(300, 80, 400, 400),
         {80, 580}},
        {"list of 0.5 (25 units), top at 30 is outside",
         QList<double>{0.5},
         QRectF(300, 30, 400, 400),
         {130, 530}},
        {"empty list turns the rule off", QList<double>{}, QRectF(300, 30, 400, 400), {130, 530}},
        {"empty list, bottom 30 short", QList<double>{}, QRectF(300, 594, 400, 400), {694, 1094}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const Fit result = fit(translationLayout({c.frame}), kTallOutput, QSizeF(0, 0), 0, 0, c.margins);
        const VerticalEdges edges = verticalEdges(result);
        EXPECT_NEAR(edges.top, c.expected.top, kTolerance);
        EXPECT_NEAR(edges.bottom, c.expected.bottom, kTolerance);
        // Horizontally the rule and plain scaling agree (k = 1 here).
        const QRectF rect = result.translated->arrayFrames().at(0)->frame();
        EXPECT_NEAR(rect.x(), c.frame.x(), kTolerance);
        EXPECT_NEAR(rect.width(), c.frame.width(), kTolerance);
    }
    // The case names above quote 50, 100 and 25 units; they hold only while one margin value is
    // worth 50.
    EXPECT_DOUBLE_EQ(kMarginUnitsPerValue, 50);
}

// The scale is 0.5, so the left frame runs from 20 to 220 and the right one from 804 to 1024 - 20
// = 1004. The output keeps the template's proportion, so the margin rule and plain scaling have to
// agree here.
TEST(TemplateTranslationUtilitiesTest, EdgeMarginsScaleWithTheOutput)
{
    // Half the size: a frame 40 units from the left starts 40 * k from the edge and ends where
    // scaling puts it; one 40 short of the right ends 40 * k before the scaled spread's side.
    const Fit result = fit(translationLayout({QRectF(40, 312, 400, 400), QRectF(1608, 312, 400, 400)}),
                           QSizeF(1024, 512), QSizeF(0, 0), 0);
    const double scale = 1024.0 / kTemplateWidth;
    const QRectF left = result.translated->arrayFrames().at(0)->frame();
    EXPECT_NEAR(left.x(), 40 * scale, kTolerance);
    EXPECT_NEAR(rightEdge(left), 440 * scale, kTolerance);
    const QRectF right = result.translated->arrayFrames().at(1)->frame();
    EXPECT_NEAR(right.x(), 1608 * scale, kTolerance);
    EXPECT_NEAR(rightEdge(right), 1024 - 40 * scale, kTolerance);
}

// The fraction above the margin is forgiven, but a full unit is not: 50.5 still matches 50 and 51
// does not, 0.9 matches 0 and 1.0 does not. Negative distances, from frames that reach past the
// edge, match too. The last case uses the lowest 32-bit integer as margin; a 32-bit subtraction
// would wrap to a negative number there and report a match.
TEST(TemplateTranslationUtilitiesTest, IsEdgedistanceMatchRoundsHalvesAwayFromZero)
{
    struct Case
    {
        double distance;
        double margin;
        bool matches;
    };
    const QList<Case> cases = {
        {40, 50, true},  {50, 50, true}, {50.4, 50, true},          {50.5, 50, true},
        {51, 50, false}, {0, 0, true},   {1.0, 0, false},           {0.9, 0, true},
        {-0.5, 0, true}, {-5, 50, true}, {1, -2147483648.0, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(TTU::isEdgedistanceMatch(c.distance, c.margin), c.matches)
            << c.distance << " against " << c.margin;
}

TEST(TemplateTranslationUtilitiesTest, ZeroPhysicalWidthMeansNoMarginRule)
{
    const TemplateLayoutPtr layout =
        translationLayout({QRectF(300, 30, 400, 400), QRectF(0, 0, 100, 100)});
    // The value of a margin is divided by the physical width, so zero would bring infinity or NaN
    // into the frames unless the rule is skipped.
    layout->setPhysicalSpreadSize(QSizeF(0, 0));
    const Fit result = fit(layout, kTallOutput, QSizeF(20, 10), 0);
    const QRectF rect = result.translated->arrayFrames().at(0)->frame();
    EXPECT_TRUE(std::isfinite(rect.x()) && std::isfinite(rect.y()) && std::isfinite(rect.width())
                && std::isfinite(rect.height()));
    // Centred as without a margin rule: (Sh / 2 - 230 * k) - (512 - 230) * k from the top.
    const double scale = (2048.0 - 40) / kTemplateWidth;
    // The frame's middle is at 30 + 200 = 230, which is 282 above the template's middle. With sh =
    // 1204 and a scale of 0.980 it has to land at 602 - 276.5 = 325.5.
    const double sh = 1224 - 20;
    EXPECT_NEAR(rect.y() + rect.height() / 2, sh / 2 - 282 * scale, 0.1);
    // Bleed does not depend on the physical size.
    EXPECT_TRUE(result.translated->arrayFrames().at(1)->hasBleedOnLeft());
    EXPECT_NEAR(result.translated->arrayFrames().at(1)->frame().x(), -20, kTolerance);
}

// The launch argument takes effect only for custom templates without a format version: library
// templates keep the rule regardless, and custom ones with a version do without it anyway. The
// library name is the same in all cases, so the kind has to follow from the unique key and the
// format version.
TEST(TemplateTranslationUtilitiesTest, MarginRuleDependsOnTheTemplateKindAndLaunchArgument)
{
    struct Case
    {
        const char *name;
        QString uniqueKey;
        QString formatVersion;
        bool disableArgument;
        bool marginRule;
    };
    const QList<Case> cases = {
        {"library template", "Classic---_17", QString(), false, true},
        {"library template, argument given", "Classic---_17", QString(), true, true},
        {"custom without format version", "Mine---abc---_1", QString(), false, true},
        {"custom without format version, argument given", "Mine---abc---_1", QString(), true,
         false},
        {"custom with format version", "Mine---abc---_1", "1.0.0", false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The variant with a trailing X shows that the argument has to match as a whole and not
        // just by its beginning. The guard lives for one pass of the loop, so no case inherits the
        // arguments of the one before.
        LaunchArgumentsGuard arguments(c.disableArgument
                                           ? QStringList{"folvara", "-disableEdgeTranslation"}
                                           : QStringList{"folvara", "-disableEdgeTranslationX"});
        const TemplateLayoutPtr layout = translationLayout(
            {QRectF(300, 30, 400, 400), QRectF(0, 300, 100, 100)}, "Classic", c.uniqueKey);
        layout->setFormatVersion(c.formatVersion);
        EXPECT_EQ(TTU::isDisabledEdgeTranslation(), c.disableArgument);
        EXPECT_EQ(TTU::isEdgeTranslationSupportedByTemplateLayout(*layout), c.marginRule);

        const Fit result = fit(layout, kTallOutput, QSizeF(0, 0), 0);
        // With the rule the top keeps its 30 units; without it, centring adds 100.
        EXPECT_NEAR(verticalEdges(result).top, c.marginRule ? 30 : 130, kTolerance);
        // Bleed applies whatever the kind.
        EXPECT_TRUE(result.translated->arrayFrames().at(1)->hasBleedOnLeft());
    }
}

// For page side 1 the frames first move left by 1024, half the template, so a frame at 1124 is
// fitted like one at 100. Page side 2 does not shift: its frame stays at 1124 * 0.980 = 1102.
TEST(TemplateTranslationUtilitiesTest, PageSideOneShiftsByHalfTheTemplate)
{
    const QSizeF output(2048, 1024);
    const QSizeF bleed(20, 20);
    const Fit leftPage = fit(translationLayout({QRectF(100, 100, 400, 400)}), output, bleed, 0, 0);
    const Fit rightPage = fit(translationLayout({QRectF(1124, 100, 400, 400)}), output, bleed, 0, 1);
    const Fit sideTwo = fit(translationLayout({QRectF(1124, 100, 400, 400)}), output, bleed, 0, 2);
    const double scale = 2008.0 / kTemplateWidth;

    const QRectF expected = leftPage.translated->arrayFrames().at(0)->frame();
    const QRectF shifted = rightPage.translated->arrayFrames().at(0)->frame();
    EXPECT_NEAR(shifted.x(), expected.x(), kTolerance);
    EXPECT_NEAR(shifted.width(), expected.width(), kTolerance);
    EXPECT_NEAR(sideTwo.translated->arrayFrames().at(0)->frame().x(), 1124 * scale, kTolerance);

    // Backwards, page side 1 moves the frames right by the same half.
    const TemplateLayoutPtr back = TTU::createOriginalTemplateLayoutFromTranslated(
        rightPage.translated, QSizeF(kTemplateWidth, kTemplateHeight), PageSide::LastSinglePage,
        bleed, 0);
    ASSERT_TRUE(back);
    EXPECT_NEAR(back->arrayFrames().at(0)->frame().x(), 1124, 0.05);
}

// The output is larger than the template by exactly the bleed on both sides, so the scale is 1 and
// any difference after the way back comes from bleed, centring or the margin rule. Each frame
// stands for one of these paths.
TEST(TemplateTranslationUtilitiesTest, FittingBackwardsRestoresTheTemplate)
{
    // Output of the template's proportions: the backward fit undoes the forward fit, bleed
    // included; the inner bleed is not taken back.
    const QList<QRectF> frames = {
        QRectF(0, 0, 1024, 1024),    // full left page: bleed left, top, bottom
        QRectF(1100, 100, 400, 300), // interior
        QRectF(1600, 600, 448, 424), // bottom right corner
        QRectF(1030, 30, 40, 40),    // within the margin of the top
    };
    const TemplateLayoutPtr layout = translationLayout(frames);
    const QSizeF bleed(20, 10);
    const Fit result = fit(layout, QSizeF(2048 + 40, 1024 + 20), bleed, 0);
    const TemplateLayoutPtr back = TTU::createOriginalTemplateLayoutFromTranslated(
        result.translated, QSizeF(kTemplateWidth, kTemplateHeight), PageSide::Both, bleed, 0);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->spreadSize(), QSizeF(kTemplateWidth, kTemplateHeight));
    ASSERT_EQ(back->arrayFrames().size(), frames.size());
    for (qsizetype i = 0; i < frames.size(); ++i) {
        SCOPED_TRACE(i);
        const QRectF rect = back->arrayFrames().at(i)->frame();
        EXPECT_NEAR(rect.x(), frames.at(i).x(), 0.05);
        EXPECT_NEAR(rect.y(), frames.at(i).y(), 0.05);
        EXPECT_NEAR(rect.width(), frames.at(i).width(), 0.05);
        EXPECT_NEAR(rect.height(), frames.at(i).height(), 0.05);
    }
    // The flags stay as the fit set them.
    EXPECT_TRUE(back->arrayFrames().at(0)->hasBleedOnLeft());
    EXPECT_TRUE(back->arrayFrames().at(2)->hasBleedOnBottom());
    EXPECT_FALSE(back->arrayFrames().at(1)->layoutBitMask());

    EXPECT_EQ(TTU::createOriginalTemplateLayoutFromTranslated(nullptr, QSizeF(1, 1), PageSide::Both,
                                                              bleed, 0),
              nullptr);
}

// The block runs even without a layout, with two null pointers, so a caller can rely on being
// called but has to check what it gets. A null block is accepted. A layout without frames is no
// failure and yields two valid, empty layouts.
TEST(TemplateTranslationUtilitiesTest, NullLayoutsAndBlocks)
{
    bool called = false;
    TTU::translateTemplateLayout(
        nullptr, QSizeF(100, 50), QSizeF(1, 1), 0, 300, PageSide::Both, std::nullopt,
        [&](const TemplateLayoutPtr &translated, const TemplateLayoutPtr &withBleed) {
            called = true;
            EXPECT_EQ(translated, nullptr);
            EXPECT_EQ(withBleed, nullptr);
        });
    EXPECT_TRUE(called);

    const TemplateLayoutPtr layout = translationLayout({QRectF(0, 0, 10, 10)});
    EXPECT_NO_THROW(TTU::translateTemplateLayout(layout, QSizeF(100, 50), QSizeF(1, 1), 0, 300,
                                                 PageSide::Both, std::nullopt, nullptr));
    const Fit empty = fit(translationLayout({}), QSizeF(100, 50), QSizeF(1, 1), 0);
    ASSERT_TRUE(empty.translated && empty.withBleed);
    EXPECT_TRUE(empty.translated->arrayFrames().isEmpty());
}

TEST(TemplateTranslationUtilitiesTest, LayoutsWithoutAUsableSizeHaveNoFitAndNoWayBack)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Zero, negative and NaN sizes give no scale at all; 1e-300 and 1e308 are valid doubles, but
    // would give a scale near 2e303 or 2e-305. A bad height alone is enough to refuse the fit.
    for (const QSizeF &size : {QSizeF(0, 1024), QSizeF(-1, 1024), QSizeF(1e-300, 1024),
                               QSizeF(nan, 1024), QSizeF(2048, nan), QSizeF(1e308, 1024)}) {
        SCOPED_TRACE(qPrintable(QStringLiteral("%1 x %2").arg(size.width()).arg(size.height())));
        const TemplateLayoutPtr layout = translationLayout({QRectF(0, 0, 1024, 1024)});
        layout->setSpreadSize(size);
        const Fit result = fit(layout, QSizeF(2088, 1044), QSizeF(20, 10), 0);
        EXPECT_EQ(result.translated, nullptr);
        EXPECT_EQ(result.withBleed, nullptr);
        // A fitted layout of that size, or a template of that size, has no way back.
        EXPECT_EQ(TTU::createOriginalTemplateLayoutFromTranslated(layout, QSizeF(2048, 1024),
                                                                  PageSide::Both, QSizeF(20, 10), 0),
                  nullptr);
        // A sound layout is fitted here so that the bad template size is the only reason left for
        // the null result.
        const Fit good = fit(translationLayout({QRectF(0, 0, 1024, 1024)}), QSizeF(2088, 1044),
                             QSizeF(20, 10), 0);
        ASSERT_TRUE(good.translated);
        EXPECT_EQ(TTU::createOriginalTemplateLayoutFromTranslated(good.translated, size,
                                                                  PageSide::Both, QSizeF(20, 10), 0),
                  nullptr);
    }
}

// Unlike an unusable layout size, which quietly gives null layouts, a zero output size counts as a
// caller's error and throws. Catching the exception by hand allows the check of its reason; the
// block must not run before the throw.
TEST(TemplateTranslationUtilitiesTest, ZeroOutputSizeIsABrokenInvariant)
{
    const TemplateLayoutPtr layout = translationLayout({QRectF(0, 0, 10, 10)});
    try {
        TTU::translateTemplateLayout(layout, QSizeF(0, 0), QSizeF(1, 1), 0, 300, PageSide::Both,
                                     std::nullopt,
                                     [](const TemplateLayoutPtr &, const TemplateLayoutPtr &) {
                                         ADD_FAILURE() << "no layout for a zero output size";
                                     });
        ADD_FAILURE() << "the assertion should have fired";
    } catch (const AssertionFailureException &exception) {
        EXPECT_TRUE(exception.reason().contains("output size should not be zero"));
    }
}

// Adding bleed to a single frame and removing it again has to restore the frame and clear its
// flags. The result of the removal tells whether there was anything to remove, so a second call
// returns false.
TEST(TemplateTranslationUtilitiesTest, BleedOnOneFrameAndItsRemoval)
{
    struct Case
    {
        const char *name;
        QRectF frame;
        double innerBleed;
        QRectF withBleed;
        qint64 bits;
    };
    const QSizeF spread(1000, 500);
    const QSizeF bleed(10, 5);
    // The fold is at 500, half of 1000. The left page grows by 10 on the left and by 5 at top and
    // bottom, to 510 by 510. Inner bleed only sets a flag here: the width is 510 and not 513. With
    // an inner bleed of 0 even a frame on the fold gets no flag.
    const QList<Case> cases = {
        {"left page, full height", QRectF(0, 0, 500, 500), 3, QRectF(-10, -5, 510, 510),
         LayoutFrame::BleedOnLeft | LayoutFrame::BleedOnTop | LayoutFrame::BleedOnBottom
             | LayoutFrame::InnerBleedOnRight},
        {"right page corner", QRectF(500, 300, 500, 200), 3, QRectF(500, 300, 510, 205),
         LayoutFrame::BleedOnRight | LayoutFrame::BleedOnBottom | LayoutFrame::InnerBleedOnLeft},
        {"fold without inner bleed", QRectF(500, 100, 100, 100), 0, QRectF(500, 100, 100, 100), 0},
        {"interior", QRectF(100, 100, 100, 100), 3, QRectF(100, 100, 100, 100), 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        LayoutFrame frame;
        frame.setFrame(c.frame);
        TTU::adjustLayoutFrame(frame, bleed, c.innerBleed, spread);
        EXPECT_EQ(frame.layoutBitMask(), c.bits);
        EXPECT_NEAR(frame.frame().x(), c.withBleed.x(), kTolerance);
        EXPECT_NEAR(frame.frame().y(), c.withBleed.y(), kTolerance);
        EXPECT_NEAR(frame.frame().width(), c.withBleed.width(), kTolerance);
        EXPECT_NEAR(frame.frame().height(), c.withBleed.height(), kTolerance);

        // The removal is not given the inner bleed, which fits with adjustLayoutFrame leaving it
        // out of the geometry.
        EXPECT_EQ(TTU::removeBleedForLayoutFrame(frame, bleed, spread), c.bits != 0);
        EXPECT_EQ(frame.layoutBitMask(), 0);
        EXPECT_NEAR(frame.frame().x(), c.frame.x(), kTolerance);
        EXPECT_NEAR(frame.frame().y(), c.frame.y(), kTolerance);
        EXPECT_NEAR(frame.frame().width(), c.frame.width(), kTolerance);
        EXPECT_NEAR(frame.frame().height(), c.frame.height(), kTolerance);
        EXPECT_FALSE(TTU::removeBleedForLayoutFrame(frame, bleed, spread));
    }
}

// The offset is half the difference of the sizes: (1000 - 960) / 2 = 20 and (500 - 480) / 2 = 10.
// The frame at 100 then lands on 100 + 20 + 5 = 125. The result is a new frame, and the source
// keeps its position.
TEST(TemplateTranslationUtilitiesTest, FrameForOutputCentresTheScaledSpread)
{
    LayoutFrame frame;
    frame.setFrame(QRectF(100, 50, 200, 100));
    frame.setHasInnerBleedOnLeft(true);
    const LayoutFramePtr placed =
        TTU::createLayoutFrameForOutput(frame, QSizeF(960, 480), QSizeF(1000, 500), 5);
    // dx = 20, dy = 10, then right by the inner bleed (inner bleed on the left only).
    EXPECT_EQ(placed->frame(), QRectF(125, 60, 200, 100));
    EXPECT_TRUE(placed->hasInnerBleedOnLeft());
    EXPECT_EQ(frame.frame(), QRectF(100, 50, 200, 100));
    // The inner bleed counts on both sides of the fold but only across the width: 1000 - 2 * (15 +
    // 5) = 960, while the height is 500 - 2 * 10 = 480.
    EXPECT_EQ(TTU::scaledSpreadSizeWithOutputSize(QSizeF(1000, 500), QSizeF(15, 10), 5),
              QSizeF(960, 480));
}
