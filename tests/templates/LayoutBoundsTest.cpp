/*
 * Runs the LayoutBounds checks over tables of sizes, frames and whole layouts, among them NaN,
 * infinities and values on either side of kMaxTemplateUnits. The size and frame checks answer yes
 * or no, while layoutProblem looks at a whole layout and answers in text, empty when it finds
 * nothing wrong. layoutOf builds the layouts for that second kind of check.
 */
#include <templates/LayoutBounds.h>
#include <templates/TemplateLayout.h>

#include <gtest/gtest.h>

#include <limits>

namespace {

constexpr double kBoundsNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kBoundsInf = std::numeric_limits<double>::infinity();
constexpr double kBoundsMax = LayoutBounds::kMaxTemplateUnits;

// The physical size defaults to 0 x 0, which isUsablePhysicalSize accepts, so a case that leaves
// it out can only be reported for its spread size or its frames.
TemplateLayoutPtr layoutOf(const QSizeF &size, const QList<QRectF> &frames,
                           const QSizeF &physical = QSizeF(0, 0))
{
    auto layout = std::make_shared<TemplateLayout>();
    layout->setSpreadSize(size);
    layout->setPhysicalSpreadSize(physical);
    for (const QRectF &rect : frames) {
        auto frame = std::make_shared<LayoutFrame>();
        frame->setFrame(rect);
        layout->arrayFrames().append(frame);
    }
    return layout;
}

} // namespace

TEST(LayoutBoundsTest, SizesAndFramesAgainstTheirBounds)
{
    // In these rows the two checks part only below 1: a side of 0, 1e-300 or 0.5 will do for a
    // physical size but not for a spread size. Negative, NaN, infinite and too large sides fail
    // both.
    const struct
    {
        QSizeF size;
        bool spread;
        bool physical;
    } sizes[] = {
        {{3600, 1200}, true, true},   {{kBoundsMax, kBoundsMax}, true, true},  {{0, 0}, false, true},
        {{0, 1200}, false, true},     {{-1, 1200}, false, false},  {{1e-300, 1200}, false, true},
        {{kBoundsNaN, 1200}, false, false}, {{kBoundsInf, 1200}, false, false}, {{kBoundsMax + 1, 10}, false, false}, {{1, 1}, true, true}, {{0.5, 1200}, false, true},
        {{1200, kBoundsNaN}, false, false},
    };
    for (const auto &c : sizes) {
        SCOPED_TRACE(qPrintable(LayoutBounds::describe(c.size)));
        EXPECT_EQ(LayoutBounds::isUsableSpreadSize(c.size), c.spread);
        EXPECT_EQ(LayoutBounds::isUsablePhysicalSize(c.size), c.physical);
    }

    // The far edges count too: x = kBoundsMax - 5 with width 10 ends 5 beyond the limit and fails,
    // while a frame from -kBoundsMax to kBoundsMax passes although its width is twice the limit.
    // 1e308 + 1e308 overflows a double to infinity.
    const struct
    {
        QRectF frame;
        bool usable;
    } frames[] = {
        {{10, 20, 300, 200}, true},
        {{-8, -8, 616, 1216}, true},          // into the bleed
        {{0, 0, 0, 0}, true},                 // an empty frame is the frame's own business
        {{-kBoundsMax, -kBoundsMax, 2 * kBoundsMax, 2 * kBoundsMax}, true},
        {{1e308, 1e308, 1e308, 1e308}, false},
        {{0, 0, kBoundsNaN, 10}, false},
        {{kBoundsNaN, 0, 10, 10}, false},
        {{0, 0, -1, 10}, false},
        {{0, 0, 10, -1}, false},
        {{kBoundsMax - 5, 0, 10, 10}, false},      // its right edge beyond
        {{0, -kBoundsInf, 10, 10}, false},
    };
    for (const auto &c : frames) {
        SCOPED_TRACE(qPrintable(LayoutBounds::describe(c.frame)));
        EXPECT_EQ(LayoutBounds::isUsableFrame(c.frame), c.usable);
    }
}

TEST(LayoutBoundsTest, TheProblemNamesWhatIsWrong)
{
    EXPECT_EQ(LayoutBounds::layoutProblem(*layoutOf({3600, 1200}, {{0, 0, 100, 100}})), QString());
    EXPECT_EQ(LayoutBounds::layoutProblem(*layoutOf({3600, 1200}, {})), QString());

    const struct
    {
        TemplateLayoutPtr layout;
        // -1 sets no limit on the count.
        qsizetype maxFrames;
        // Only a part of the expected text. Frames are numbered from 1, so the NaN frame at index
        // 1 is named frame 2.
        const char *named;
    } cases[] = {
        {layoutOf({0, 1200}, {}), -1, "spread size 0 x 1200"},
        {layoutOf({kBoundsNaN, 1200}, {}), -1, "spread size nan x 1200"},
        {layoutOf({3600, 1200}, {}, {-12, 4}), -1, "physical spread size"},
        {layoutOf({3600, 1200}, {{0, 0, 10, 10}, {0, 0, kBoundsNaN, 10}}), -1, "frame 2 (0, 0, nan x 10)"},
        {layoutOf({3600, 1200}, {{1e308, 1e308, 1e308, 1e308}}), -1, "frame 1"},
        {layoutOf({3600, 1200}, QList<QRectF>(3, QRectF(0, 0, 10, 10))), 2, "3 frames, more than 2"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.named);
        const QString problem = LayoutBounds::layoutProblem(*c.layout, c.maxFrames);
        EXPECT_TRUE(problem.contains(QLatin1String(c.named))) << problem.toStdString();
    }
    // The frame count is not limited unless asked.
    EXPECT_EQ(LayoutBounds::layoutProblem(*layoutOf({3600, 1200}, QList<QRectF>(10'000, {0, 0, 1, 1}))),
              QString());
}
