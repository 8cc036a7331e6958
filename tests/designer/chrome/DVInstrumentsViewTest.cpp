#include "ChromeTestSupport.h"

#include <designer/chrome/DVInstrumentButton.h>
#include <designer/chrome/DVInstrumentsView.h>
#include <designer/chrome/DVInstrumentsViewDelegate.h>
#include <designer/chrome/DVRulerView.h>
#include <foundation/DefaultsCenter.h>
#include <platform/KeyedArchive.h>

#include <QTest>

#include <gtest/gtest.h>

#include <cmath>

namespace {

struct PaletteReports : DVInstrumentsViewDelegate
{
    QList<quint64> tools;
    int finishedMoves = 0;
    void instrumentsViewDidChangeInstrument(DVInstrumentsView *, quint64 tool) override
    {
        tools.append(tool);
    }
    void instrumentsViewDidFinishMove(DVInstrumentsView *) override { ++finishedMoves; }
};

struct ShownPalette
{
    ChromeFixtures::HostWindow canvas{QSize(700, 500)};
    DVInstrumentsView *palette = new DVInstrumentsView(&canvas);
    PaletteReports reports;

    ShownPalette()
    {
        palette->move(200, 150);
        palette->setDelegate(&reports);
        canvas.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&canvas));
    }
    // A drag on the palette's background (below its last button) to a point of the canvas.
    void dragTo(const QList<QPoint> &canvasPoints)
    {
        const QPoint grip(palette->width() / 2, palette->height() - 1);
        QTest::mousePress(palette, Qt::LeftButton, {}, grip);
        QPoint last = grip;
        for (const QPoint &point : canvasPoints) {
            last = palette->mapFrom(&canvas, point);
            QTest::mouseMove(palette, last);
        }
        QTest::mouseRelease(palette, Qt::LeftButton, {},
                            palette->mapFrom(&canvas, canvasPoints.last()));
    }
    QList<bool> onStates() const
    {
        QList<bool> states;
        for (DVInstrumentButton *button : palette->instrumentsList())
            states.append(button->isChecked());
        return states;
    }
};

void clearStoredPalettePlace()
{
    DefaultsCenter::sharedInstance().setDesignerInstrumentsPanelFrame(std::nullopt);
}

} // namespace

TEST(DVInstrumentsViewTest, TheFiveToolsSwitchOneAtATime)
{
    ShownPalette shown;
    DVInstrumentsView &palette = *shown.palette;
    ASSERT_EQ(palette.instrumentsList().size(), 5);
    for (int tag = 0; tag < 5; ++tag)
        EXPECT_EQ(palette.instrumentsList().at(tag)->tag(), tag);
    palette.selectInstrumentWithType(DVInstrumentsView::SelectionTool);
    EXPECT_EQ(shown.onStates(), (QList<bool>{true, false, false, false, false}));

    for (quint64 tool : {2, 3, 1, 4, 0}) {
        SCOPED_TRACE(tool);
        QTest::mouseClick(palette.instrumentButtonWithTag(tool), Qt::LeftButton);
        EXPECT_EQ(palette.selectedInstrument(), tool);
        QList<bool> expected(5, false);
        expected[qsizetype(tool)] = true;
        EXPECT_EQ(shown.onStates(), expected);
    }
    EXPECT_EQ(shown.reports.tools, (QList<quint64>{0, 2, 3, 1, 4, 0}));

    // The tool already on stays on and tells nothing.
    QTest::mouseClick(palette.instrumentButtonWithTag(0), Qt::LeftButton);
    EXPECT_TRUE(palette.instrumentButtonWithTag(0)->isChecked());
    EXPECT_EQ(shown.reports.tools.size(), 6);
    // The main menu's text tool.
    palette.selectInstrumentWithType(DVInstrumentsView::TextTool);
    EXPECT_EQ(shown.onStates(), (QList<bool>{false, false, false, true, false}));
    EXPECT_EQ(shown.reports.tools.last(), 3u);
    palette.selectInstrumentWithType(9);
    EXPECT_EQ(palette.selectedInstrument(), 3u);
    EXPECT_EQ(shown.reports.tools.size(), 7);
    EXPECT_EQ(shown.reports.finishedMoves, 0) << "button clicks are no moves";
}

TEST(DVInstrumentsViewTest, ADragStepStaysWithinTheCanvasLessTheRulerBands)
{
    const QSizeF canvas(700, 500);
    const QSizeF palette(34, 162);
    struct Case
    {
        const char *name;
        QPointF origin;
        QPointF pointer;
        QPointF draggingPoint;
        QPointF expectedOrigin;
        QPointF expectedDraggingPoint;
    };
    const Case cases[] = {
        {"free move", {200, 150}, {260, 210}, {210, 160}, {250, 200}, {260, 210}},
        {"stops right of the vertical ruler",
         {30, 150},
         {25, 160},
         {60, 160},
         {18, 150},
         {25, 160}},
        {"stops below the horizontal ruler", {200, 30}, {210, 20}, {210, 60}, {200, 18}, {210, 20}},
        {"stops at the right edge", {600, 150}, {690, 160}, {610, 160}, {666, 150}, {690, 160}},
        {"stops at the bottom edge", {200, 300}, {210, 495}, {210, 310}, {200, 338}, {210, 495}},
        {"the pointer left the area: the corner takes the pointer",
         {20, 150},
         {5, 160},
         {40, 160},
         {18, 150},
         {18, 150}},
        {"over the corner of both rulers", {20, 20}, {3, 4}, {40, 40}, {18, 18}, {18, 18}},
        {"rounded to whole points",
         {200, 150},
         {200.4, 150.6},
         {200, 150},
         {200, 151},
         {200.4, 150.6}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const DVInstrumentsView::DragStep step =
            DVInstrumentsView::dragStep(c.origin, palette, c.pointer, c.draggingPoint, canvas);
        EXPECT_EQ(step.origin, c.expectedOrigin);
        EXPECT_EQ(step.draggingPoint, c.expectedDraggingPoint);
    }
    // After leaving the area the palette's corner follows the pointer.
    const DVInstrumentsView::DragStep away =
        DVInstrumentsView::dragStep({20, 150}, palette, {5, 160}, {40, 160}, canvas);
    const DVInstrumentsView::DragStep back =
        DVInstrumentsView::dragStep(away.origin, palette, {100, 120}, away.draggingPoint, canvas);
    EXPECT_EQ(back.origin, QPointF(100, 120));
}

TEST(DVInstrumentsViewTest, DraggedByItsBackgroundItStopsAtTheRulersAndReportsTheEnd)
{
    ShownPalette shown;
    DVInstrumentsView &palette = *shown.palette;
    shown.dragTo({QPoint(150, 150), QPoint(-40, -60)});
    EXPECT_EQ(palette.pos(), QPoint(18, 18));
    EXPECT_FALSE(palette.allowDragging());
    EXPECT_EQ(shown.reports.finishedMoves, 1);
    // From the corner it follows the pointer again.
    shown.dragTo({QPoint(300, 250)});
    EXPECT_GT(palette.x(), 18);
    EXPECT_GT(palette.y(), 18);
    shown.dragTo({QPoint(2000, 2000)});
    EXPECT_EQ(palette.geometry().bottomRight(), QPoint(699, 499));
    // A click without a move still ends a move.
    const QPoint grip(palette.width() / 2, palette.height() - 1);
    QTest::mouseClick(&palette, Qt::LeftButton, {}, grip);
    EXPECT_EQ(shown.reports.finishedMoves, 4);
    EXPECT_TRUE(shown.reports.tools.isEmpty());
}

TEST(DVInstrumentsViewTest, ThePlaceIsStoredRelativeAndComesBackInAnotherSize)
{
    clearStoredPalettePlace();
    ShownPalette shown;
    DVInstrumentsView &palette = *shown.palette;
    const QSize size = palette.size();
    palette.move(18 + (700 - size.width()) / 2, 18);
    palette.storeCurrentInstrumentsPanelRect();
    const QRectF stored = GeometryText::rectFromString(
        DefaultsCenter::sharedInstance().designerInstrumentsPanelFrame());
    EXPECT_NEAR(stored.x(), double((700 - size.width()) / 2) / (700 - size.width()), 1e-9);
    // The stored y counts from the bottom: at the top of the free room it is nearly 1.
    EXPECT_NEAR(stored.y(), double(500 - 18 - size.height()) / (500 - size.height()), 1e-9);
    EXPECT_EQ(stored.size(), QSizeF(size));

    // The next visit's canvas is larger: the palette keeps its relative place.
    ChromeFixtures::HostWindow larger(QSize(1400, 1000));
    DVInstrumentsView next(&larger);
    EXPECT_TRUE(next.restoreStoredPosition());
    EXPECT_NEAR(next.x(), 18 + 0.5 * (1400 - size.width()), 1.0);
    EXPECT_NEAR(next.y(), 1000 - size.height() - stored.y() * (1000 - size.height()), 1.0);
    EXPECT_EQ(next.size(), size);

    // The palette at the left edge of the free room comes back there after any resize.
    palette.move(18, 200);
    palette.storeCurrentInstrumentsPanelRect();
    for (const QSize canvas : {QSize(400, 300), QSize(1500, 900)}) {
        larger.resize(canvas);
        next.restoreStoredPosition();
        EXPECT_EQ(next.x(), 18);
    }
    clearStoredPalettePlace();
}

TEST(DVInstrumentsViewTest, AStoredPlaceOutsideIsPulledBackInside)
{
    const QSize palette(34, 162);
    const QSizeF canvas(700, 500);
    struct Case
    {
        const char *name;
        QRectF stored;
        QRectF visible;
        std::optional<QRect> expected;
    };
    const Case cases[] = {
        {"nothing stored", {}, {}, std::nullopt},
        {"no usable size", {0.5, 0.5, 0, 162}, {}, std::nullopt},
        {"not a number", {std::nan(""), 0.5, 34, 162}, {}, std::nullopt},
        {"inside", {0.25, 0.5, 34, 162}, {}, QRect(QPoint(185, 169), palette)},
        {"the top of the room lies under the ruler",
         {0, 1, 34, 162},
         {},
         QRect(QPoint(18, 18), palette)},
        {"far right", {3.5, 0.5, 34, 162}, {}, QRect(QPoint(700 - 34, 169), palette)},
        {"below the bottom", {0.2, -2, 34, 162}, {}, QRect(QPoint(151, 500 - 162), palette)},
        {"above the top", {0.2, 7, 34, 162}, {}, QRect(QPoint(151, 18), palette)},
        {"huge fractions", {1e300, -1e300, 34, 162}, {}, QRect(QPoint(666, 338), palette)},
        {"beyond the screen's part of the canvas",
         {1, 0, 34, 162},
         {0, 0, 400, 300},
         QRect(QPoint(400 - 34, 300 - 162), palette)},
        {"a screen part away from the canvas is left aside",
         {1, 0, 34, 162},
         {2000, 2000, 100, 100},
         QRect(QPoint(666, 338), palette)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DVInstrumentsView::frameForRelativeFrame(c.stored, canvas, palette, c.visible),
                  c.expected);
    }
}

TEST(DVInstrumentsViewTest, WithoutAStoredPlaceOnlyTheRulerBandsMoveThePalette)
{
    clearStoredPalettePlace();
    ChromeFixtures::HostWindow canvas(QSize(300, 200));
    DVInstrumentsView palette(&canvas);
    palette.move(5, 2);
    EXPECT_FALSE(palette.restoreStoredPosition());
    EXPECT_EQ(palette.pos(), QPoint(18, 18));
    palette.move(250, 100);
    EXPECT_FALSE(palette.restoreStoredPosition());
    EXPECT_EQ(palette.pos(), QPoint(250, 100));
    // A canvas without room across stores a fraction, never a division by zero.
    const QRectF stored = DVInstrumentsView::relativeFrame(QRect(0, 0, 34, 162), QSizeF(34, 162));
    EXPECT_EQ(stored, QRectF(0, 0, 34, 162));
}
