/*
 * Checks how a spread turns into output pixels: the export size and scale, where frames land
 * around the fold, the order of drawn objects, the placement of texts and the flattening of
 * transparent colours. The fixture builds a spread with four frames and a renderer at 100 dpi, and
 * prepare must succeed before a test reads coordinates or render objects from that renderer. Page
 * side 0 stands for the whole spread, 1 for the left page and 2 for the right one. A frame index
 * of -1 asks for the full content, while an index such as 2 picks that frame alone.
 */
#include "RenderTestSupport.h"

#include <designer/objects/DVTextFrame.h>
#include <foundation/Utilities.h>

#include <render/FVLayoutFrameRenderObject.h>
#include <render/FVTextFrameRenderObject.h>
#include <render/JpegSpreadRenderer.h>

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <tuple>

namespace {

// Template units 2400 x 1200; the fold at 1200.
const QList<FixtureFrame> kFrames = {
    {QRectF(100, 200, 900, 800), 3, QStringLiteral("left")},
    {QRectF(1100, 300, 200, 600), 1, QStringLiteral("across")},
    {QRectF(1200, 200, 1000, 800), 2, QStringLiteral("right at the fold")},
    {QRectF(200, 100, 1000, 900), 0, QStringLiteral("left at the fold")},
};

// Tests that change settings call prepare afterwards, which hands them to the renderer again and
// lays the spread out anew. GoogleTest builds a new fixture for each test, so such a change does
// not reach the next one.
class PageDrawingTest : public ::testing::Test
{
protected:
    PageDrawingTest()
        : document(printSpecification())
        , renderer(100, false)
    {
        // Index 1 is the second spread, hence the 02 in its file name. The four images belong to
        // the four frames in order, so a frame's index is also its position in kFrames and in the
        // list of images.
        spread = document.addSpread(1, PageSide::Both, kFrames,
                                    {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"),
                                     QStringLiteral("d")});
        settings = printSettings(document, std::make_shared<const RenderImageLibrary>());
        renderer.setSettings(settings);
        renderer.setDelegate(&delegate);
    }

    // The default width is 2 x (13 + 800 + 25) = 1676 pixels: outer bleed, page and inside bleed
    // for each half, which puts the middle at 838. Callers assert the result because they read the
    // laid-out template right afterwards.
    bool prepare(const QSizeF &size = QSizeF(1676, 825))
    {
        renderer.setSettings(settings);
        return renderer.initializeTemplateInfoWithSpreadElement(spread, size, folder.path());
    }

    // Gives output pixels, not the template units of kFrames, and needs a successful prepare
    // first.
    QRectF frameRect(qint64 i) const { return renderer.spreadTemplate()->arrayFrames().at(i)->frame(); }

    RenderTestDocument document;
    SpreadElementPtr spread;
    FVSpreadRendererSettings settings;
    JpegSpreadRenderer renderer;
    RecordingRendererDelegate delegate;
    // A real folder on disk, removed together with the fixture, so a test can check that rendering
    // left no files behind.
    QTemporaryDir folder;
};

TEST_F(PageDrawingTest, PreparingRoundsTheExportSizeAndFitsTheFramesToIt)
{
    // The width of 1000.5 rounds up to 1001 and the height of 600.4 down to 600. The drawn image
    // must have exactly the size that is reported, or callers would reserve the wrong area.
    ASSERT_TRUE(prepare(QSizeF(1000.5, 600.4)));
    EXPECT_EQ(renderer.exportedSize(), QSizeF(1001, 600));
    EXPECT_EQ(renderer.drawSpreadWithSize(renderer.exportedSize(), 0, -1).size(), QSize(1001, 600));

    ASSERT_TRUE(prepare());
    // The scale refers to the layout that includes the bleed, since the exported width covers the
    // bleed too. Dividing by the width of the plain layout would give a larger factor.
    EXPECT_FLOAT_EQ(renderer.renderedScaleCoefficient(),
                    float(1676.0 / spread->layoutBleed()->spreadSize().width()));
    // The left frame: 100 template units (of 1200 per 800-pixel page) right of the left page's
    // edge, which lies after the bleed of 13 pixels; the inside bleed lies at the fold.
    EXPECT_NEAR(frameRect(0).x(), 13.0 + 100.0 * 800.0 / 1200.0, 1.0);
    // 900 template units at 800 pixels per 1200 units make 600 pixels; the tolerance of one pixel
    // leaves room for rounding.
    EXPECT_NEAR(frameRect(0).width(), 600.0, 1.0);
    EXPECT_EQ(renderer.exportedFileNames(),
              QStringList{QDir(folder.path()).filePath(QStringLiteral("My_Album_02.jpg"))});
}

TEST_F(PageDrawingTest, NothingToRenderIsReportedAndDrawsNothing)
{
    struct Case
    {
        const char *name;
        QSizeF size;
        double dpi;
    };
    // A width of 0.4 is positive but rounds to 0 pixels, so the check has to hold for the rounded
    // size as well. The last case has a usable size and fails through its resolution alone.
    const Case cases[] = {
        {"zero width", {0, 825}, 100},
        {"negative height", {1675, -1}, 100},
        {"not a number", {std::nan(""), 825}, 100},
        {"rounds to nothing", {0.4, 825}, 100},
        {"no resolution", {1676, 825}, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        RecordingRendererDelegate recorder;
        // The resolution is a constructor argument, so each case needs a renderer of its own, with
        // a recorder that starts at zero.
        JpegSpreadRenderer jpeg(c.dpi, false);
        jpeg.setSettings(settings);
        jpeg.setDelegate(&recorder);
        // Nothing is returned here: the outcome arrives through the delegate. A failed run still
        // reports its end exactly once, so a caller waiting for the finish is not left hanging.
        jpeg.renderSpreadElement(spread, c.size, folder.path());
        ASSERT_EQ(recorder.failures.size(), 1);
        EXPECT_EQ(recorder.failures.first().code, FVSpreadRenderer::NothingToRender);
        EXPECT_EQ(recorder.finished, 1);
        EXPECT_TRUE(jpeg.writtenFileNames().isEmpty());
    }
    EXPECT_TRUE(QDir(folder.path()).isEmpty());
    RecordingRendererDelegate recorder;
    JpegSpreadRenderer jpeg(100, false);
    jpeg.setDelegate(&recorder);
    // A null spread takes the same path as an empty size, with one failure and one finish. This
    // renderer was given no settings either, so the report must not depend on them.
    jpeg.renderSpreadElement(nullptr, QSizeF(100, 100), folder.path());
    EXPECT_EQ(recorder.failures.size(), 1);
    EXPECT_EQ(recorder.finished, 1);
}

TEST_F(PageDrawingTest, GapsNeverVanishThroughRounding)
{
    // Zero means no gap and stays zero, while a positive distance becomes at least one pixel: 0.3
    // would round to 0 but gives 1. From there on it is ordinary rounding, with 2.5 going up to 3
    // and 4.4 down to 4.
    EXPECT_EQ(FVSpreadRenderer::roundedGapDistance(0.0), 0.0);
    EXPECT_EQ(FVSpreadRenderer::roundedGapDistance(0.3), 1.0);
    EXPECT_EQ(FVSpreadRenderer::roundedGapDistance(0.6), 1.0);
    EXPECT_EQ(FVSpreadRenderer::roundedGapDistance(2.5), 3.0);
    EXPECT_EQ(FVSpreadRenderer::roundedGapDistance(4.4), 4.0);
}

TEST_F(PageDrawingTest, FramesBelongToThePagesTheyTouch)
{
    ASSERT_TRUE(prepare());
    const double middle = renderer.exportedSize().width() / 2.0;
    // The left page ends at 13 + 800 = 813 pixels, but the middle is at 838. A frame that touches
    // the fold in the template must therefore reach over the 25 pixels of inside bleed.
    EXPECT_DOUBLE_EQ(frameRect(3).right(), middle) << "the frame at the fold ends on the middle";
    // Frame 1 crosses the fold and is listed for both pages. Frames 2 and 3 only touch the fold
    // from one side and belong to that side alone. Page side 0 gives an empty list, not the frames
    // of the whole spread.
    EXPECT_EQ(renderer.indexesOfFramesRelatedToPage(1), (QList<qint64>{0, 1, 3}));
    EXPECT_EQ(renderer.indexesOfFramesRelatedToPage(2), (QList<qint64>{1, 2}));
    EXPECT_TRUE(renderer.indexesOfFramesRelatedToPage(0).isEmpty());
}

TEST_F(PageDrawingTest, FramesAcrossTheFoldShiftOrWiden)
{
    ASSERT_TRUE(prepare());
    const QList<LayoutFramePtr> frames = renderer.spreadTemplate()->arrayFrames();
    // The rounding goes through float, and the right page's origin is this rounded middle, so the
    // expected positions below use the same value.
    const double half = std::round(float(renderer.exportedSize().width() / 2.0));
    const QList<LayoutFramePtr> left =
        renderer.translateLayoutFramesForPageSide(1, frames, renderer.exportedSize(), false);
    const QList<LayoutFramePtr> right =
        renderer.translateLayoutFramesForPageSide(2, frames, renderer.exportedSize(), false);
    // Each page shows its own part of the crossing frame, moved 25 pixels away from the fold so
    // that the part in the inside bleed is not lost to the binding.
    EXPECT_EQ(left.at(1)->frame().x(), frames.at(1)->frame().x() - 25) << "away from the fold";
    EXPECT_EQ(right.at(1)->frame().x(), frames.at(1)->frame().x() + 25 - half);
    // On the right page the frame begins left of the page's edge; the negative x is intended, as
    // the part before 0 belongs to the left page.
    EXPECT_LT(right.at(1)->frame().x(), 0.0);
    EXPECT_EQ(left.at(0)->frame(), frames.at(0)->frame());
    EXPECT_EQ(left.at(3)->frame(), frames.at(3)->frame()) << "inner bleed frames never move";
    // Frame 2 starts at the fold, so it gets the change of origin but not the extra 25 pixels that
    // the crossing frame gets.
    EXPECT_EQ(right.at(2)->frame().x(), frames.at(2)->frame().x() - half);
    EXPECT_EQ(frames.at(1)->frame(), renderer.spreadTemplate()->arrayFrames().at(1)->frame())
        << "the spread template itself is not changed";

    // With the fill on, the crossing frame of the whole spread grows by 25 pixels on both sides,
    // 50 in width, instead of being shifted. The second prepare uses the same size, which is why
    // the frames taken earlier can still serve as the reference.
    settings.shouldDrawInsideBleedFill = true;
    ASSERT_TRUE(prepare());
    EXPECT_FALSE(renderer.innerBleedMode());
    const QList<LayoutFramePtr> filled = renderer.translateLayoutFramesForPageSide(
        0, renderer.spreadTemplate()->arrayFrames(), renderer.exportedSize(), false);
    EXPECT_EQ(filled.at(1)->frame(), frames.at(1)->frame().adjusted(-25, 0, 25, 0));
    EXPECT_EQ(filled.at(3)->frame(), frames.at(3)->frame());
}

TEST_F(PageDrawingTest, InnerBleedModeAndTheGutter)
{
    struct Case
    {
        const char *name;
        double single;
        double twoPages;
        bool proofing;
        bool trim;
        bool fill;
        bool expected;
    };
    // The cases fit one rule: one of the two zones must be above zero, and then a print needs the
    // fill to be off, while a proofing version needs the trimming to be off and takes no notice of
    // the fill.
    const Case cases[] = {
        {"no inside bleed", 0, 0, false, false, false, false},
        {"print", 0, 0.25, false, false, false, true},
        {"print with fill", 0.1, 0, false, false, true, false},
        {"proofing ignores fill", 0, 0.25, true, false, true, true},
        {"proofing trimmed", 0, 0.25, true, true, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FVSpreadRendererSettings used = settings;
        used.singlePageInnerBleedZone = c.single;
        used.doublePageInnerBleedZone = c.twoPages;
        used.shouldExportProofingVersion = c.proofing;
        used.trimBleedArea = c.trim;
        used.shouldDrawInsideBleedFill = c.fill;
        // No spread is prepared here, so the mode has to follow from the settings alone.
        FVSpreadRenderer plain;
        plain.setSettings(used);
        EXPECT_EQ(plain.innerBleedMode(), c.expected);
    }

    ASSERT_TRUE(prepare());
    const LayoutFrame &across = *renderer.spreadTemplate()->arrayFrames().at(1);
    const LayoutFrame &atFold = *renderer.spreadTemplate()->arrayFrames().at(3);
    EXPECT_TRUE(renderer.frameUnderTheInnerBleedGutter(across.frame(), across));
    EXPECT_FALSE(renderer.frameUnderTheInnerBleedGutter(atFold.frame(), atFold));
    // This rectangle runs from 100 to exactly the middle, 100 + 738 = 838. Ending on the middle
    // does not count as lying under the gutter; a frame has to cross it.
    EXPECT_FALSE(renderer.frameUnderTheInnerBleedGutter(
        QRectF(100, 0, renderer.exportedSize().width() / 2.0 - 100, 10), LayoutFrame()));
    // Once the spread is cut into pages, even the crossing frame no longer counts as lying under
    // the gutter.
    settings.cutSpreadToPages = true;
    ASSERT_TRUE(prepare());
    EXPECT_FALSE(renderer.frameUnderTheInnerBleedGutter(across.frame(), across));
}

TEST_F(PageDrawingTest, RenderObjectsFollowLayerOrderAndTextGoesToBothPages)
{
    auto text = std::make_shared<DVTextFrame>();
    text->setIndex(2);
    text->setText(QStringLiteral("Hello"));
    spread->setTextFrames({text});
    ASSERT_TRUE(prepare());
    // Reduces the objects to frame indexes so that the drawing order can be compared as a list;
    // -10 marks an object that is not a layout frame, here the text.
    const auto orders = [](const std::vector<std::unique_ptr<FVRenderObject>> &objects) {
        QList<qint64> result;
        for (const auto &object : objects) {
            if (const auto *frame = dynamic_cast<const FVLayoutFrameRenderObject *>(object.get()))
                result.append(frame->index());
            else
                result.append(-10);
        }
        return result;
    };
    // Layer orders: frame 3 is 0, frame 1 is 1, frame 2 and the text are 2, frame 0 is 3.
    EXPECT_EQ(orders(renderer.renderObjectsForPageWithSide(0, -1)), (QList<qint64>{3, 1, 2, -10, 0}));
    // The text has no position, yet both pages list it. Texts are not sorted out by page at this
    // stage; placeTextFrame later gives no placement for one that misses the page.
    EXPECT_EQ(orders(renderer.renderObjectsForPageWithSide(1, -1)), (QList<qint64>{3, 1, -10, 0}));
    EXPECT_EQ(orders(renderer.renderObjectsForPageWithSide(2, -1)), (QList<qint64>{1, 2, -10}));
    EXPECT_EQ(orders(renderer.renderObjectsForPageWithSide(0, 2)), (QList<qint64>{2}))
        << "a frame drawn alone takes no text";

    // A frame without a placed image makes no object.
    QList<TimelineElementPtr> elements = spread->timelineElements();
    // The last element carries the picture of frame 3. There is no new prepare before the next
    // check, so the objects must be built from the spread's present elements.
    elements.removeLast();
    spread->setTimelineElements(elements);
    EXPECT_EQ(orders(renderer.renderObjectsForPageWithSide(0, -1)), (QList<qint64>{1, 2, -10, 0}));
}

TEST_F(PageDrawingTest, MatIdentifiersOfAPage)
{
    struct Case
    {
        const char *name;
        PageSide spreadSide;
        QStringList ids;
        qint32 page;
        QStringList expected;
    };
    // The left page takes the first identifier and the right page the last, so B of A, B, C
    // belongs to neither. A lone identifier on a two-page spread goes to the right page. An absent
    // marker in first place leaves the left page empty instead of passing B on to it.
    const Case cases[] = {
        {"whole spread", PageSide::Both, {"A", "null", "B"}, 0, {"A", "B"}},
        {"left page", PageSide::Both, {"A", "B", "C"}, 1, {"A"}},
        {"right page", PageSide::Both, {"A", "B", "C"}, 2, {"C"}},
        {"one identifier, left page of two", PageSide::Both, {"A"}, 1, {}},
        {"one identifier, right page", PageSide::Both, {"A"}, 2, {"A"}},
        {"one identifier, single page", PageSide::LastSinglePage, {"A"}, 1, {"A"}},
        {"absent marker in any case", PageSide::Both, {"NuLl", "B"}, 1, {}},
        {"none", PageSide::Both, {}, 0, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        RenderTestDocument album(printSpecification());
        const SpreadElementPtr withIds = album.addSpread(3, c.spreadSide, {{QRectF(100, 100, 800, 800), 0, QString()}},
                                                         {QStringLiteral("a")}, c.ids);
        ASSERT_TRUE(renderer.initializeTemplateInfoWithSpreadElement(withIds, {1676, 825}, folder.path()));
        EXPECT_EQ(renderer.matIDArrayForPrint(c.page), c.expected);
    }
}

TEST_F(PageDrawingTest, TemplateRectanglesInOutputPixels)
{
    ASSERT_TRUE(prepare());
    const QSizeF layout = spread->layout()->spreadSize();
    const QSizeF bleed = spread->layoutBleed()->spreadSize();
    const double s = renderer.renderedScaleCoefficient();
    const QRectF rect(100, 50, 200, 100);
    const QRectF whole = renderer.convertFromTemplateLayoutToOutputCoordinatesSystem(rect, 0);
    // The position gets half the difference between the two layouts, which is the bleed on one
    // side. The size gets 0.5 before rounding, so it comes out larger than the scaled value: 66.2
    // gives 67, and so does 66.0. Strips at the edges through rounding are avoided that way.
    EXPECT_EQ(whole, QRectF(std::round(float(100 * s + (bleed.width() - layout.width()) * s * 0.5)),
                            std::round(float(50 * s + (bleed.height() - layout.height()) * s * 0.5)),
                            std::round(float(200 * s + 0.5)), std::round(float(100 * s + 0.5))));
    // The right page counts x from the fold, where no outer bleed lies in front, so 100 units
    // beyond the fold become just 100 times the scale.
    const QRectF right = renderer.convertFromTemplateLayoutToOutputCoordinatesSystem(
        QRectF(layout.width() / 2.0 + 100, 50, 200, 100), 2);
    EXPECT_EQ(right.x(), std::round(float(100 * s)));
}

TEST(RoundedRectanglePathTest, ZeroRadiiGiveSharpCorners)
{
    const QRectF rect(10, 20, 100, 50);
    const QPainterPath sharp = FVSpreadRenderer::bezierPathFromRect(rect, 0, 0, 0, 0);
    EXPECT_EQ(sharp.boundingRect(), rect);
    EXPECT_TRUE(sharp.contains(QPointF(10.5, 69.5)));
    // The first radius belongs to the top-left corner. The bounds stay the same because the
    // rounded path still touches all four sides.
    const QPainterPath round = FVSpreadRenderer::bezierPathFromRect(rect, 10, 0, 0, 0);
    EXPECT_EQ(round.boundingRect(), rect);
    // y-up: the top-left corner is at the rectangle's greatest y.
    EXPECT_FALSE(round.contains(QPointF(10.5, 69.5)));
    EXPECT_TRUE(round.contains(QPointF(109.5, 69.5)));
    EXPECT_TRUE(round.contains(QPointF(10.5, 20.5)));
}

} // namespace

// Formats without transparency get every colour and picture as it shows over the page.
TEST(RenderContextFlatteningTest, ColoursAndPicturesShowAsOverTheirPaper)
{
    struct Case
    {
        QColor color;
        QColor paper;
        QColor shown;
    };
    // An alpha of 128 is about half: red over white keeps 255 x 127 / 255 = 127 in green and blue.
    // An opaque colour ignores the paper, and a fully clear one gives the paper itself.
    const Case cases[] = {
        {QColor(255, 0, 0, 128), Qt::white, QColor(255, 127, 127)},
        {QColor(0, 0, 255, 128), QColor(255, 255, 0), QColor(127, 127, 128)},
        {QColor(10, 20, 30), QColor(255, 255, 0), QColor(10, 20, 30)},
        {QColor(10, 20, 30, 0), QColor(40, 50, 60), QColor(40, 50, 60)},
    };
    for (const Case &c : cases) {
        const QColor shown = FVRenderContext::flattenedColor(c.color, c.paper);
        SCOPED_TRACE(c.color.name(QColor::HexArgb).toStdString());
        EXPECT_EQ(shown.alpha(), 255);
        EXPECT_NEAR(shown.red(), c.shown.red(), 1);
        EXPECT_NEAR(shown.green(), c.shown.green(), 1);
        EXPECT_NEAR(shown.blue(), c.shown.blue(), 1);
    }

    QImage picture(4, 2, QImage::Format_ARGB32);
    // A new QImage has uninitialised pixels, so the clear fill must come before the single black
    // pixel is set.
    picture.fill(QColor(0, 0, 0, 0));
    picture.setPixelColor(0, 0, QColor(0, 0, 0));
    const QImage flat = FVRenderContext::flattenedImage(picture, 0.5, QColor(200, 100, 0));
    ASSERT_FALSE(flat.isNull());
    EXPECT_FALSE(flat.hasAlphaChannel());
    EXPECT_EQ(flat.pixelColor(3, 1), QColor(200, 100, 0)); // clear pixels show the paper
    EXPECT_NEAR(flat.pixelColor(0, 0).red(), 100, 2);     // black at half opacity
    EXPECT_NEAR(flat.pixelColor(0, 0).green(), 50, 2);
}

namespace {

/// The renderer with its text placement in reach.
class PlacingRenderer : public JpegSpreadRenderer
{
public:
    using JpegSpreadRenderer::JpegSpreadRenderer;
    using JpegSpreadRenderer::placeTextFrame;
};

TEST_F(PageDrawingTest, TextsKeepOffTheFoldInPrintAndStayInPlaceWhereAProofingVersionTrimsIt)
{
    // One text on each page, one across the fold through the inside bleed, one below the
    // spread, in the units of the spread's layout.
    ASSERT_TRUE(prepare());
    const QSizeF units = spread->layout()->spreadSize();
    const auto textAt = [](const QRectF &frame) {
        auto text = std::make_shared<DVTextFrame>();
        text->setText(QStringLiteral("Tide"));
        text->setFontName(QStringLiteral("DejaVu Sans"));
        text->setTextFont(QFont(QStringLiteral("DejaVu Sans")));
        text->setTextFontSize(20);
        text->setFrame(frame);
        return text;
    };
    // Takes fractions of the spread for the position, while the size stays 200 x 60 units. A y of
    // 5.0 lies five spread heights down and so misses the page.
    const auto at = [&](double x, double y) {
        return textAt(QRectF(x * units.width(), y * units.height(), 200, 60));
    };
    const DVTextFramePtr left = at(0.15, 0.3);
    const DVTextFramePtr right = at(0.6, 0.3);
    const DVTextFramePtr fold = at(0.48, 0.6);
    const DVTextFramePtr below = at(0.15, 5.0);
    spread->setTextFrames({left, right, fold, below});

    struct Case
    {
        const char *name;
        bool cloud;
        bool proofing;
        bool trim;
        bool shifted;
    };
    // Texts move away from the fold unless a proofing version trims the inside bleed, since there
    // is no inside bleed left to keep clear of.
    const Case cases[] = {
        {"print", false, false, false, true},
        {"proofing version keeping the inside bleed", false, true, false, true},
        {"proofing version trimming the inside bleed", false, true, true, false},
        {"cloud-proofing version", true, true, true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        PlacingRenderer placing(100, c.cloud);
        FVSpreadRendererSettings s = settings;
        s.shouldExportProofingVersion = c.proofing;
        s.trimBleedArea = c.trim;
        placing.setSettings(s);
        ASSERT_TRUE(placing.initializeTemplateInfoWithSpreadElement(spread, {1676, 825},
                                                                    folder.path()));
        const double b = placing.scaledInnerBleedWidth();
        // With a width of zero, shifted and unshifted texts would land in the same place and the
        // cases below would prove nothing.
        ASSERT_GT(b, 0.0) << "the album has no inside bleed";
        const double height = spread->layout()->spreadSize().height();
        // Text frames count y downwards from the top, while the conversion works with y upwards,
        // so the rectangle is flipped within the layout's height first.
        const auto laidOut = [&](const DVTextFrame &text, qint32 pageSide) {
            return placing.convertFromTemplateLayoutToOutputCoordinatesSystem(
                Utilities::verticalFlippedRect(text.frame(), height), pageSide);
        };
        const double shift = c.shifted ? b : 0.0;
        // The last value is the direction of the shift: -1 to the left, 1 to the right. The text
        // across the fold moves left as a whole and is not split. Drawn on a single page, a text
        // moves just as it does on the whole spread.
        for (const auto &[text, pageSide, away] :
             {std::tuple{left, 0, -1.0}, std::tuple{right, 0, 1.0}, std::tuple{fold, 0, -1.0},
              std::tuple{left, 1, -1.0}, std::tuple{right, 2, 1.0}}) {
            SCOPED_TRACE(QStringLiteral("%1 on page side %2")
                             .arg(text->frame().x())
                             .arg(pageSide)
                             .toStdString());
            const auto placed = placing.placeTextFrame(*text, pageSide);
            ASSERT_TRUE(placed.has_value());
            const QRectF expected = laidOut(*text, pageSide);
            EXPECT_DOUBLE_EQ(placed->rect.x(), expected.x() + away * shift);
            // It stands on its frame's bottom edge, as high as the print measures it.
            EXPECT_DOUBLE_EQ(placed->rect.y(), expected.y());
            EXPECT_GT(placed->rect.height(), 0.0);
        }
        // A text that misses the page it is drawn on is not drawn at all.
        EXPECT_FALSE(placing.placeTextFrame(*below, 0).has_value());
        EXPECT_FALSE(placing.placeTextFrame(*left, 2).has_value());
    }
}

} // namespace
