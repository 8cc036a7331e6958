/*
 * Checks how a frame's proportions are matched to a list of ratio presets and how frames are
 * converted to one of them. The presets come from the designer setting possibleFrameRatio, and a
 * preset is addressed by its position in that list. Matching turns a size into an index;
 * converting takes an index, trims the frames about their centres and records the change on the
 * visit's undo manager. The ratio delegate supplies an image's own ratio and counts the updates it
 * is sent, which separates a silent call from one that reports.
 */
#include "DesignerToolsTestSupport.h"

namespace {

QVariantList ratioPresets(const QList<double> &values)
{
    QVariantList presets;
    for (const double value : values)
        presets.append(QVariantMap{{QStringLiteral("ratioName"), QString::number(value)},
                                   {QStringLiteral("ratioValue"), value},
                                   {QStringLiteral("ratioEnabled"), true}});
    return presets;
}

class DVFrameRatioManagerTest : public DesignerToolsTest
{
protected:
    // Index 8 stands for each frame's own image ratio; its value is never read.
    ScopedDesignerSetting presets{"possibleFrameRatio",
                                  ratioPresets({1.0, 0.75, 0.67, 0.5, 0.5, 0.5, 0.5, 0.5, 1.0})};
};

TEST_F(DVFrameRatioManagerTest, ASizeMatchesThePresetWithinOneHundredth)
{
    // Takes the place of the fixture's nine presets, so the list ends at index 2.
    const ScopedDesignerSetting three("possibleFrameRatio", ratioPresets({1.0, 0.75, 0.67}));
    struct Case
    {
        QSizeF size;
        qint32 index;
    };
    // The ratio is rounded to two decimals before the comparison: 400 x 300 gives 0.75 and index
    // 1, while 500 x 300 gives 0.6, 0.07 from the nearest preset, and so -1.
    const Case cases[] = {
        {{300, 200}, 2}, // 0.6667 rounds to 0.67
        {{400, 300}, 1},
        {{500, 500}, 0},
        {{500, 300}, -1},
        {{0, 300}, -1},
        {{1000, 664.9}, -1}, // 0.66 is more than 0.01 (in single precision) from 0.67
        // 0.6649999999999999 x 100 is 66.5 in single precision and rounds up to 0.67.
        {{1, 0.6649999999999999}, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.size.width() << " x " << c.size.height());
        EXPECT_EQ(ratioManager().ratioForFrameSize(c.size), c.index);
    }
}

TEST_F(DVFrameRatioManagerTest, ConversionsShrinkOneSideAboutTheCentre)
{
    struct Case
    {
        const char *name;
        QRectF frame;
        qint32 index;
        bool landscapeImage;
        bool withImage;
        double ownRatio;
        QRectF expected;
    };
    // The preset is the short side over the long one, and the long side is cut: 1000 x 600 at 0.75
    // becomes 600 / 0.75 = 800 wide, and x moves by half of the 200 removed. A square takes its
    // direction from the image, and without one it turns portrait. At index 8 the delegate's 1.5
    // is width over height: 500 x 1.5 = 750. In the last case half of 201 is 100.5, which lands on
    // pixel 101.
    const Case cases[] = {
        {"landscape to 0.75", {100, 100, 1000, 600}, 1, false, false, 1, {200, 100, 800, 600}},
        {"portrait to 0.75", {0, 0, 600, 1000}, 1, false, false, 1, {0, 100, 600, 800}},
        {"square with a landscape image",
         {0, 0, 1000, 1000},
         1,
         true,
         true,
         1,
         {0, 125, 1000, 750}},
        {"square with a portrait image",
         {0, 0, 1000, 1000},
         1,
         false,
         true,
         1,
         {125, 0, 750, 1000}},
        {"square without an image", {0, 0, 1000, 1000}, 1, false, false, 1, {125, 0, 750, 1000}},
        {"the image's own ratio", {0, 0, 1000, 500}, 8, true, true, 1.5, {125, 0, 750, 500}},
        {"whole output pixels", {0, 0, 1001, 600}, 1, false, false, 1, {101, 0, 800, 600}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        layout().clear();
        // Emptied for each case, so that the count at the end covers this conversion alone.
        visitUndo.removeAllActions();
        const DVFramePtr frame = addImageFrame(c.frame, true, c.withImage);
        if (c.withImage)
            frame->imageFrame()->setIsLandscape(c.landscapeImage);
        ratioDelegate.ownRatios.insert(frame->uuid(), c.ownRatio);
        ratioManager().convertFrame({frame}, c.index);
        EXPECT_TRUE(rectsNear(frame->frame(), c.expected, 1e-9));
        EXPECT_EQ(undoSteps(), 1);
    }
}

TEST_F(DVFrameRatioManagerTest, ConversionWorksInOutputPixels)
{
    // Two output pixels per template unit: 1000 x 600 pixels at (100, 100).
    useSpreadGeometry(QSizeF(kSpreadWidth, kSpreadHeight), 2.0);
    const DVFramePtr frame = addImageFrame(QRectF(50, 50, 500, 300), true);
    ratioManager().convertFrame({frame}, 1);
    EXPECT_TRUE(rectsNear(frame->frame(), QRectF(100, 50, 400, 300), 1e-9));
}

TEST_F(DVFrameRatioManagerTest, OnlyChangedFramesAreRecordedInOneStep)
{
    const DVFramePtr already = addImageFrame(QRectF(0, 0, 800, 600), true);
    const DVFramePtr wide = addImageFrame(QRectF(900, 0, 1000, 600), true);
    const DVFramePtr tall = addImageFrame(QRectF(0, 0, 600, 1000), true);
    const QRectF wideStart = wide->frame();
    const QRectF tallStart = tall->frame();
    const int updates = ratioDelegate.updates;

    ratioManager().convertFrame({already}, 1);
    // A frame that already has the ratio adds no undo step, yet the delegate is still told once.
    EXPECT_EQ(undoSteps(), 0);
    EXPECT_TRUE(sameFrame(already->frame(), QRectF(0, 0, 800, 600)));
    EXPECT_EQ(ratioDelegate.updates, updates + 1);

    ratioManager().convertFrame({already, wide, tall}, 1);
    ASSERT_EQ(undoSteps(), 1);
    EXPECT_TRUE(rectsNear(wide->frame(), QRectF(1000, 0, 800, 600), 1e-9));
    EXPECT_TRUE(sameFrame(viewOf(wide).shownFrame, wide->frame()));
    visitUndo.undo();
    EXPECT_TRUE(sameFrame(wide->frame(), wideStart));
    EXPECT_TRUE(sameFrame(tall->frame(), tallStart));
    EXPECT_TRUE(sameFrame(already->frame(), QRectF(0, 0, 800, 600)));

    // An index past the list changes nothing and tells nobody.
    ratioManager().convertFrame({wide}, 9);
    EXPECT_TRUE(sameFrame(wide->frame(), wideStart));
    // Two conversions gave two updates, however many frames each took; neither the undo nor the
    // rejected index added one.
    EXPECT_EQ(ratioDelegate.updates, updates + 2);
}

} // namespace
