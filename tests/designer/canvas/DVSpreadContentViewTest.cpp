/*
 * Checks how a spread item paints its page colours, covers an absent page with a placeholder and
 * shows or hides its background. Inputs are handed over by pointer, so a test can change them
 * afterwards and have them read again with setNeedsDisplay(). Painting is judged by drawing the
 * item into an image with renderSpread() and sampling pixels; layout is judged by reading the
 * rectangles and colours of the item's layers.
 */
#include "DesignerCanvasTestSupport.h"

#include <designer/canvas/DVBackgroundColorLayer.h>
#include <designer/canvas/DVCanvasGeometry.h>
#include <designer/canvas/DVSpreadBackgroundLayer.h>
#include <designer/canvas/DVSpreadContentView.h>
#include <designer/model/DVParameters.h>

#include <QGraphicsScene>
#include <QPainter>

namespace {

// The left page is reddish and the right one bluish, so a sampled pixel tells which page painted
// it. In the cases below a pageSide of 0 means both pages, 1 only the left and 2 only the right.
DVParameters spreadInputs(qint32 pageSide)
{
    DVParameters inputs;
    inputs.spreadPageSide = pageSide;
    inputs.spreadLeftPageColor = QColor(200, 30, 30);
    inputs.spreadRigtPageColor = QColor(30, 30, 200);
    return inputs;
}

// The spread item alone in a scene, drawn into a picture of the spread with its bleed.
QImage renderSpread(DVSpreadContentView &spread)
{
    QGraphicsScene scene;
    scene.addItem(&spread);
    // The area starts at a negative point: a 101 x 60 frame with a bleed of 12 x 5 gives (-12, -5,
    // 125, 70). Picture pixel (x, y) therefore shows spread point (x - 12, y - 5).
    const QRectF area = spread.frame().adjusted(-spread.scaledBleedSize().width(),
                                                -spread.scaledBleedSize().height(),
                                                spread.scaledBleedSize().width(),
                                                spread.scaledBleedSize().height());
    QImage image(area.size().toSize(), QImage::Format_ARGB32_Premultiplied);
    // Black is neither page colour, so a spot left unpainted cannot pass for a page.
    image.fill(Qt::black);
    QPainter painter(&image);
    scene.render(&painter, QRectF(QPointF(0, 0), area.size()), area);
    painter.end();
    // A scene deletes the items it still holds. The spread belongs to the caller, so it has to be
    // taken out before the scene goes.
    scene.removeItem(&spread);
    return image;
}

} // namespace

TEST(DVSpreadContentViewTest, PageColoursFillEachHalfOpaqueAndReachIntoTheBleed)
{
    DVParameters inputs = spreadInputs(0);
    // The alpha is there to be ignored: the fill must still come out fully opaque over the black
    // picture.
    inputs.spreadRigtPageColor.setAlphaF(0.3f);
    DVSpreadContentView spread;
    spread.setFrame(QRectF(0, 0, 101, 60));
    spread.setParameters(&inputs);
    spread.setScaledBleedSize(QSizeF(12.7, 5.9));
    // The bleed is cut to whole units, not rounded: 12.7 gives 12 and 5.9 gives 5. Both layers
    // then measure 101 + 2 * 12 by 60 + 2 * 5.
    EXPECT_EQ(spread.scaledBleedSize(), QSizeF(12, 5));
    EXPECT_EQ(spread.colorLayer()->frame(), QRectF(-12, -5, 125, 70));
    EXPECT_EQ(spread.backgroundLayer()->frame(), QRectF(-12, -5, 125, 70));
    // Half of an odd width is rounded: both halves are as wide.
    spread.setScaledBleedSize(QSizeF(0, 0));
    // 101 / 2 = 50.5 becomes 51, so the right page ends at 102, one unit past the frame.
    EXPECT_EQ(spread.colorLayer()->leftPageRect(), QRectF(0, 0, 51, 60));
    EXPECT_EQ(spread.colorLayer()->rightPageRect(), QRectF(51, 0, 51, 60));
    EXPECT_EQ(DVBackgroundColorLayer::fillColor(inputs.spreadRigtPageColor).alpha(), 255);

    spread.setScaledBleedSize(QSizeF(12.7, 5.9));
    spread.showBackground();
    const QImage picture = renderSpread(spread);
    // With the bleed taken off, the three probes are spread points (-10, 30), (48, -3) and (108,
    // 62): left of the frame, above it just before the border at 51, and beyond its lower right
    // corner.
    EXPECT_EQ(picture.pixelColor(2, 30), QColor(200, 30, 30));   // the left page's bleed
    EXPECT_EQ(picture.pixelColor(60, 2), QColor(200, 30, 30));
    EXPECT_EQ(picture.pixelColor(120, 67), QColor(30, 30, 200)); // opaque, in the right bleed
    // No placeholder for a spread of both pages.
    EXPECT_TRUE(spread.backgroundLayer()->placeholderRect().isEmpty());
}

TEST(DVSpreadContentViewTest, MissingPageShowsItsPlaceholderOverEverything)
{
    struct Case
    {
        const char *name;
        qint32 pageSide;
        QRectF placeholder;
    };
    const Case cases[] = {
        {"only the left page: the right half is missing", 1, {100, 0, 100, 80}},
        {"only the right page: the left half is missing", 2, {0, 0, 100, 80}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        DVParameters inputs = spreadInputs(c.pageSide);
        DVSpreadContentView spread;
        spread.setFrame(QRectF(0, 0, 200, 80));
        spread.setParameters(&inputs);
        DVSpreadBackgroundLayer *background = spread.backgroundLayer();
        EXPECT_FALSE(background->pagePlaceholder().isNull());
        EXPECT_EQ(background->placeholderRect(), c.placeholder);
        EXPECT_EQ(background->zValue(), DVCanvasGeometry::kPagePlaceholderZPosition);

        // A frame item on the spread lies under the placeholder.
        auto *frame = new QGraphicsRectItem(QRectF(0, 0, 200, 80), &spread);
        // Green is no page colour, so a green pixel means the frame is visible and another colour
        // means something covers it. The spread is the item's parent and deletes it.
        frame->setBrush(QColor(0, 255, 0));
        frame->setZValue(3);
        spread.showBackground();
        const QImage picture = renderSpread(spread);
        const QPoint missing = c.placeholder.center().toPoint();
        const QPoint present = c.pageSide == 1 ? QPoint(50, 40) : QPoint(150, 40);
        EXPECT_EQ(picture.pixelColor(present), QColor(0, 255, 0));
        EXPECT_NE(picture.pixelColor(missing), QColor(0, 255, 0));
    }
}

TEST(DVSpreadContentViewTest, PreviewedColoursShowWhileAColourIsPicked)
{
    DVParameters inputs = spreadInputs(0);
    DVSpreadContentView spread;
    spread.setFrame(QRectF(0, 0, 100, 50));
    spread.setParameters(&inputs);
    // The inputs change after they were handed over, so the new colours are expected only once
    // setNeedsDisplay() has run.
    inputs.tempSpreadLeftPageColor = QColor(10, 200, 10);
    inputs.tempSpreadRigtPageColor = QColor(200, 200, 10);
    inputs.shouldUseTempSpreadColor = true;
    spread.setNeedsDisplay();
    EXPECT_EQ(spread.colorLayer()->leftPageColor(), QColor(10, 200, 10));
    EXPECT_EQ(spread.colorLayer()->rightPageColor(), QColor(200, 200, 10));
    inputs.shouldUseTempSpreadColor = false;
    spread.setNeedsDisplay();
    EXPECT_EQ(spread.colorLayer()->leftPageColor(), QColor(200, 30, 30));
    // Without inputs the colours stay as they were and nothing is placed over a page.
    spread.setParameters(nullptr);
    spread.setNeedsDisplay();
    EXPECT_EQ(spread.colorLayer()->leftPageColor(), QColor(200, 30, 30));
    EXPECT_TRUE(spread.backgroundLayer()->placeholderRect().isEmpty());
}

TEST(DVSpreadContentViewTest, BackgroundStaysHiddenUntilShownAndCanBeClipped)
{
    DVSpreadContentView spread;
    EXPECT_FALSE(spread.isBackgroundShown());
    spread.showBackground();
    EXPECT_TRUE(spread.isBackgroundShown());
    spread.hideBackground();
    EXPECT_FALSE(spread.isBackgroundShown());
    spread.setClipsToBounds(true);
    EXPECT_TRUE(spread.clipsToBounds());
    spread.setClipsToBounds(false);
    EXPECT_FALSE(spread.clipsToBounds());
}
