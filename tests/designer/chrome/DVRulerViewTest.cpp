#include "ChromeTestSupport.h"

#include <designer/chrome/DVRulerLayout.h>
#include <designer/chrome/DVRulerView.h>
#include <designer/chrome/DVRulerViewDelegate.h>

#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QTest>

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace {

// The ticks of one segment by offset from its start, the longest drawn at each offset.
std::map<double, int> segmentTicks(const DVRulerLayout &layout, double start)
{
    std::map<double, int> ticks;
    for (const DVRulerLayout::Tick &tick : layout.ticks) {
        if (tick.offset < start || tick.offset >= start + layout.mainStepSize)
            continue;
        const int length = tick.length == DVRulerLayout::kMainTickLength ? 100 : tick.length;
        int &longest = ticks[tick.offset - start];
        longest = std::max(longest, length);
    }
    return ticks;
}

QImage paintedRuler(DVRulerView &ruler)
{
    QImage image(ruler.size(), QImage::Format_ARGB32);
    image.fill(Qt::magenta);
    ruler.render(&image);
    return image;
}

struct RulerReports : DVRulerViewDelegate
{
    QStringList calls;
    QList<QPointF> globals;
    void rulerViewHandledMouseDown(DVRulerView *) override { calls.append(QStringLiteral("down")); }
    void rulerViewHandledMouseDragging(DVRulerView *, const QMouseEvent &event) override
    {
        calls.append(QStringLiteral("drag"));
        globals.append(event.globalPosition());
    }
    void rulerViewHandledMouseUp(DVRulerView *, const QMouseEvent &event) override
    {
        calls.append(QStringLiteral("up"));
        globals.append(event.globalPosition());
    }
};

} // namespace

TEST(DVRulerViewTest, SegmentsFollowTheSpreadsLengthOnScreen)
{
    struct Case
    {
        double length;
        qint64 segments;
        double step;
    };
    const Case cases[] = {
        {1000, 10, 100}, {150, 2, 75}, {50, 2, 25},  {1234, 13, 95},
        {99.5, 2, 50},   {100, 2, 50}, {201, 3, 67}, {2000, 20, 100},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.length);
        const DVRulerLayout layout = DVRulerLayout::make(c.length, 7200, true);
        EXPECT_EQ(layout.mainTicksCount, c.segments);
        EXPECT_DOUBLE_EQ(layout.mainStepSize, c.step);
        EXPECT_DOUBLE_EQ(layout.spreadStepSize, 7200.0 / double(c.segments));
    }
}

TEST(DVRulerViewTest, ASegmentOfAHundredPointsHasItsMinorSecondaryAndHalfTicks)
{
    const DVRulerLayout layout = DVRulerLayout::make(1000, 7200, true);
    const std::map<double, int> expected = {
        {0, 100}, {8, 2},  {16, 2}, {24, 4}, {32, 2}, {40, 2},
        {48, 6},  {56, 2}, {64, 2}, {72, 4}, {81, 2}, {90, 2},
    };
    for (double start : {0.0, 300.0, 900.0}) {
        SCOPED_TRACE(start);
        EXPECT_EQ(segmentTicks(layout, start), expected);
    }
    // The end mark lies at the span's end, where the next segment would start.
    EXPECT_DOUBLE_EQ(layout.endLabel.offset, 1000);
}

TEST(DVRulerViewTest, NothingLiesPastTheEndOfTheSpan)
{
    for (double length : {1000.0, 1234.0, 333.0, 150.0, 57.0, 20.0}) {
        SCOPED_TRACE(length);
        const DVRulerLayout layout = DVRulerLayout::make(length, 4800, false);
        ASSERT_FALSE(layout.ticks.isEmpty());
        for (const DVRulerLayout::Tick &tick : layout.ticks)
            EXPECT_LE(tick.offset, length);
        for (const DVRulerLayout::Label &label : layout.labels)
            EXPECT_LE(label.offset, length);
        EXPECT_EQ(layout.ticks.first().offset, 0);
        EXPECT_EQ(layout.ticks.first().length, DVRulerLayout::kMainTickLength);
    }
}

TEST(DVRulerViewTest, LabelsCountOutputPixelsWithoutBleed)
{
    const DVRulerLayout across = DVRulerLayout::make(1000, 7200, true);
    QStringList texts;
    for (const DVRulerLayout::Label &label : across.labels)
        texts.append(label.text);
    EXPECT_EQ(texts, (QStringList{"0", "720", "1440", "2160", "2880", "3600", "4320", "5040",
                                  "5760", "6480"}));
    EXPECT_EQ(across.endLabel.text, QStringLiteral("7200"));

    const DVRulerLayout down = DVRulerLayout::make(1000, 4800, false);
    ASSERT_EQ(down.labels.size(), 10);
    EXPECT_EQ(down.labels.at(0).text, QStringLiteral("0"));
    EXPECT_EQ(down.labels.at(1).text, QStringLiteral("4\n7\n9"));
    EXPECT_EQ(down.labels.at(2).text, QStringLiteral("9\n5\n9"));
    EXPECT_EQ(down.labels.at(9).text, QStringLiteral("4\n3\n1\n9"));
    EXPECT_EQ(down.endLabel.text, QStringLiteral("4\n8\n0\n0"));
    // A fraction of a pixel rounds at the end only.
    EXPECT_EQ(DVRulerLayout::make(500, 1234.5, true).endLabel.text, QStringLiteral("1235"));
    EXPECT_EQ(DVRulerLayout::make(500, 1234.5, true).labels.at(1).text, QStringLiteral("246"));
}

TEST(DVRulerViewTest, TheRulersFollowTheSpreadsScrollAndZoom)
{
    ChromeFixtures::HostWindow window(QSize(1200, 900));
    DVRulerView top(Qt::Horizontal, &window);
    DVRulerView left(Qt::Vertical, &window);
    top.setGeometry(18, 0, 1182, 18);
    left.setGeometry(0, 0, 18, 900);
    EXPECT_TRUE(top.isHorizontal());
    EXPECT_FALSE(left.isHorizontal());
    for (DVRulerView *ruler : {&top, &left})
        ruler->setNoBleedSpreadSize(QSizeF(7200, 4800));

    struct View
    {
        const char *name;
        QPointF spreadOrigin; // in each ruler's coordinates
        QSizeF spreadSize;    // on screen: the zoom
        qint64 segments;
        double step;
    };
    const View views[] = {
        {"fitted", {40, 60}, {1000, 666}, 10, 100},
        {"scrolled right", {-260, 60}, {1000, 666}, 10, 100},
        {"zoomed in", {-500, -300}, {3000, 2000}, 30, 100},
        {"zoomed out", {300, 200}, {150, 100}, 2, 75},
    };
    for (const View &v : views) {
        SCOPED_TRACE(v.name);
        top.updateRulersWithSpreadPosition(v.spreadOrigin, v.spreadSize, v.spreadSize);
        left.updateRulersWithSpreadPosition(v.spreadOrigin, v.spreadSize, v.spreadSize);
        EXPECT_EQ(top.activeRulerFrame(), QRectF(v.spreadOrigin.x(), 0, v.spreadSize.width(), 18));
        EXPECT_EQ(left.activeRulerFrame(),
                  QRectF(0, v.spreadOrigin.y(), 18, v.spreadSize.height()));
        EXPECT_EQ(top.mainTicksCount(), v.segments);
        EXPECT_DOUBLE_EQ(top.mainStepSize(), v.step);
        EXPECT_EQ(top.layout().endLabel.text, QStringLiteral("7200"));
        EXPECT_EQ(top.layout().labels.first().text, QStringLiteral("0"));
        // The first main tick and the end mark stand where the spread begins and ends.
        EXPECT_EQ(top.tickRect(0, DVRulerLayout::kMainTickLength),
                  QRectF(v.spreadOrigin.x(), 0, 1, 18));
        EXPECT_EQ(top.lastTickRect(), QRectF(v.spreadOrigin.x() + v.spreadSize.width(), 0, 1, 18));
        EXPECT_EQ(left.lastTickRect(),
                  QRectF(0, v.spreadOrigin.y() + v.spreadSize.height() - 1, 18, 1));
    }
}

TEST(DVRulerViewTest, PaintsTicksOnTheCanvasSideAndMovesThemWithTheSpread)
{
    DVRulerView top(Qt::Horizontal);
    top.resize(1200, 18);
    top.setNoBleedSpreadSize(QSizeF(7200, 4800));
    top.updateRulersWithSpreadPosition(QPointF(40, 0), QSizeF(1000, 666), QSizeF(1000, 666));
    QImage image = paintedRuler(top);
    const QColor tick = DVRulerView::kTickColor;
    const QColor background = DVRulerView::kBackgroundColor;
    // A main tick crosses the ruler; a half mark (offset 48) stands 6 points from the bottom.
    EXPECT_EQ(image.pixelColor(140, 1), tick);
    EXPECT_EQ(image.pixelColor(140, 17), tick);
    EXPECT_EQ(image.pixelColor(188, 17), tick);
    EXPECT_EQ(image.pixelColor(188, 12), tick);
    EXPECT_EQ(image.pixelColor(188, 11), background);
    EXPECT_EQ(image.pixelColor(20, 17), background) << "before the spread";
    EXPECT_EQ(image.pixelColor(1100, 17), background) << "after the end mark";
    EXPECT_EQ(image.pixelColor(1040, 10), tick) << "the end mark";

    // Scrolled 100 points to the left: the marks move with the spread.
    top.updateRulersWithSpreadPosition(QPointF(-60, 0), QSizeF(1000, 666), QSizeF(1000, 666));
    image = paintedRuler(top);
    EXPECT_EQ(image.pixelColor(88, 12), tick);
    EXPECT_EQ(image.pixelColor(188, 12), tick) << "the next segment's half mark";
    EXPECT_EQ(image.pixelColor(940, 10), tick);
    EXPECT_EQ(image.pixelColor(1040, 10), background);

    DVRulerView left(Qt::Vertical);
    left.resize(18, 900);
    left.setNoBleedSpreadSize(QSizeF(7200, 4800));
    left.updateRulersWithSpreadPosition(QPointF(0, 0), QSizeF(1000, 666), QSizeF(1000, 666));
    image = paintedRuler(left);
    // Ticks stand on the right edge, the half mark of the first segment 48 points down.
    EXPECT_EQ(image.pixelColor(17, 48 - 1), tick);
    EXPECT_EQ(image.pixelColor(12, 48 - 1), tick);
    EXPECT_EQ(image.pixelColor(11, 48 - 1), background);
    // Where the two rulers meet stays plain: the first label ("0") is covered there.
    bool cornerPlain = true;
    for (int y = 0; y < 18; ++y)
        for (int x = 0; x < 18; ++x)
            cornerPlain = cornerPlain && image.pixelColor(x, y) == background;
    EXPECT_TRUE(cornerPlain);
    // Labels stand below their tick, one digit a line.
    bool labelDrawn = false;
    ASSERT_DOUBLE_EQ(left.mainStepSize(), 95);
    for (int y = 95 + 3; y < 95 + 3 + 30; ++y)
        for (int x = 0; x < 12; ++x)
            labelDrawn = labelDrawn || image.pixelColor(x, y) != background;
    EXPECT_TRUE(labelDrawn) << "the second segment's label below its tick";
}

TEST(DVRulerViewTest, ThePointerMarkShowsOnlyOverTheSpreadsExtent)
{
    ChromeFixtures::HostWindow window(QSize(1200, 100));
    DVRulerView top(Qt::Horizontal, &window);
    top.setGeometry(0, 0, 1200, 18);
    top.setNoBleedSpreadSize(QSizeF(7200, 4800));
    top.updateRulersWithSpreadPosition(QPointF(100, 0), QSizeF(800, 533), QSizeF(800, 533));
    EXPECT_FALSE(top.isMouseTickShown());
    struct Case
    {
        double x;
        bool shown;
    };
    // Away from the main ticks and labels, where only the mark can be drawn at the top.
    for (const Case c : {Case{50, false}, Case{150, true}, Case{560, true}, Case{899, true},
                         Case{901, false}, Case{1150, false}}) {
        SCOPED_TRACE(c.x);
        top.updateMouseTickWithGlobalPosition(top.mapToGlobal(QPointF(c.x, 40)));
        EXPECT_EQ(top.isMouseTickShown(), c.shown);
        EXPECT_DOUBLE_EQ(top.mouseTickPosition().value_or(-1), c.x);
        const QImage image = paintedRuler(top);
        // The dashed line is drawn across the thickness, one point on and one off.
        const int x = int(c.x);
        const bool drawn = image.pixelColor(x, 0) == DVRulerView::kTickColor
                           || image.pixelColor(x, 1) == DVRulerView::kTickColor;
        EXPECT_EQ(drawn, c.shown);
    }
}

TEST(DVRulerViewTest, PressDragAndReleaseGoToTheDelegate)
{
    ChromeFixtures::HostWindow window(QSize(600, 100));
    DVRulerView top(Qt::Horizontal, &window);
    top.setGeometry(18, 0, 582, 18);
    RulerReports reports;
    top.setDelegate(&reports);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QTest::mousePress(&top, Qt::LeftButton, {}, QPoint(100, 9));
    QTest::mouseMove(&top, QPoint(110, 40));
    QTest::mouseMove(&top, QPoint(120, 60));
    QTest::mouseRelease(&top, Qt::LeftButton, {}, QPoint(120, 60));
    EXPECT_EQ(reports.calls, (QStringList{"down", "drag", "drag", "up"}));
    ASSERT_EQ(reports.globals.size(), 3);
    EXPECT_EQ(reports.globals.last(), QPointF(top.mapToGlobal(QPoint(120, 60))));
    // A move without a press is no drag.
    QTest::mouseMove(&top, QPoint(130, 9));
    EXPECT_EQ(reports.calls.size(), 4);
}
