// The one placement of a text frame's text that the print and the designer's canvas share: the
// box stands on the frame's bottom edge at any scale, the fold rule for each page, and what is
// not placed at all.
#include <foundation/TextPlacement.h>
#include <foundation/TextProperties.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

TextPlacement::Parameters tide(double scale, const QRectF &frame)
{
    TextPlacement::Parameters p;
    p.text = QStringLiteral("Tide");
    p.font = QFont(QStringLiteral("DejaVu Sans"));
    p.font.setPointSizeF(20.0 * scale);
    p.unitsPerTemplateUnit = scale;
    p.frame = frame;
    p.fold = 1000.0;
    return p;
}

TEST(TextPlacementTest, TheTextStandsOnTheFrameBottomAsTheOutputMeasuresIt)
{
    // A frame fitted at another scale, or far taller than its text: the baseline stays put.
    for (const double scale : {0.25, 1.0, 2.0, 4.17}) {
        for (const QRectF &frame : {QRectF(120, 300, 200, 24), QRectF(120, 100, 80, 224)}) {
            SCOPED_TRACE(testing::Message() << "scale " << scale << ", frame height "
                                            << frame.height());
            const TextPlacement::Parameters p = tide(scale, frame);
            const auto placed = TextPlacement::place(p);
            ASSERT_TRUE(placed.has_value());
            const QSizeF measured = TextProperties::printedTextSize(p.text, p.font);
            EXPECT_EQ(placed->textSize(), measured);
            EXPECT_NEAR(placed->box().left(), frame.left(), 1e-9);
            EXPECT_NEAR(placed->box().bottom(), frame.bottom(), 1e-9);
            EXPECT_NEAR(placed->box().height() * scale, measured.height(), 1e-9);
            EXPECT_NEAR(placed->box().width() * scale, measured.width(), 1e-9);
        }
    }
}

TEST(TextPlacementTest, TextsStandOffTheFoldByItsGapOnThePageTheyAreDrawnOn)
{
    const struct
    {
        const char *name;
        double x;
        qint32 page;
        int side;
    } cases[] = {
        {"left of the fold on the spread", 900, TextPlacement::Spread, -1},
        {"across the fold, starting left of it", 990, TextPlacement::Spread, -1},
        {"right of the fold on the spread", 1000, TextPlacement::Spread, 1},
        // A page drawn alone has its fold on one side only.
        {"right of the middle on the left page", 1400, TextPlacement::LeftPage, -1},
        {"left of the middle on the right page", 300, TextPlacement::RightPage, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TextPlacement::Parameters p = tide(1.0, QRectF(c.x, 300, 200, 24));
        p.page = c.page;
        p.foldGap = 12.5;
        const auto placed = TextPlacement::place(p);
        ASSERT_TRUE(placed.has_value());
        EXPECT_DOUBLE_EQ(placed->box().left(), c.x + c.side * 12.5);
        EXPECT_NEAR(placed->box().bottom(), 324.0, 1e-9);
    }
}

TEST(TextPlacementTest, NothingIsPlacedOffThePageOrWithoutATextOrAScale)
{
    const QRectF page(0, 0, 1000, 500);
    const struct
    {
        const char *name;
        QRectF frame;
        bool placed;
    } ranges[] = {
        {"on the page", QRectF(100, 200, 50, 24), true},
        {"reaching onto it from the left", QRectF(-30, 200, 50, 24), true},
        {"below it", QRectF(100, 700, 50, 24), false},
        {"right of it", QRectF(1001, 200, 50, 24), false},
        // Its frame is wholly above the page, but the text's box reaches down onto it.
        {"a tall text above it", QRectF(100, -400, 50, 420), true},
    };
    for (const auto &c : ranges) {
        SCOPED_TRACE(c.name);
        TextPlacement::Parameters p = tide(1.0, c.frame);
        p.pageRange = page;
        EXPECT_EQ(TextPlacement::place(p).has_value(), c.placed);
    }
    TextPlacement::Parameters empty = tide(1.0, QRectF(100, 200, 50, 24));
    empty.text.clear();
    EXPECT_FALSE(TextPlacement::place(empty).has_value());
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (const double scale : {0.0, -1.0, nan, std::numeric_limits<double>::infinity()}) {
        TextPlacement::Parameters p = tide(1.0, QRectF(100, 200, 50, 24));
        p.unitsPerTemplateUnit = scale;
        EXPECT_FALSE(TextPlacement::place(p).has_value()) << scale;
    }
    TextPlacement::Parameters unframed = tide(1.0, QRectF(nan, 200, 50, 24));
    EXPECT_FALSE(TextPlacement::place(unframed).has_value());
}

} // namespace
