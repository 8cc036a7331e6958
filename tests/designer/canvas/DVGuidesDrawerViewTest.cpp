/*
 * Paints a guides drawer into a 400 x 300 image and reads single pixels back to see which guides
 * appear and where. The fixture ties the drawer to a manager at content scale 0.5, so coordinates
 * handed in come out halved in the image. Tests pass guides and safe zones through the drawer's
 * delegate calls and then render. The drawer keeps state between calls: a new guide list replaces
 * the old one, while an empty safe zone list changes nothing, so the order of calls within a test
 * matters.
 */
#include "DesignerCanvasTestSupport.h"

#include <designer/canvas/DVGuidesDrawerView.h>
#include <designer/model/DVManager.h>
#include <designer/model/DVParameters.h>
#include <designer/tools/DVDesignerToolsFactory.h>
#include <designer/tools/DVGuidesManager.h>

#include <QPainter>

#include <gtest/gtest.h>

namespace {

// A drawer of 400 x 300 view points without bleed over a real visit, at content scale 0.5.
class GuidesDrawerFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        manager = DVManager::create(project.parameters(0), designerToolsFactory());
        ASSERT_NE(manager, nullptr);
        manager->setContentScale(0.5);
        guides = DVGuidesManager::fromManager(*manager);
        ASSERT_NE(guides, nullptr);
        guides->setDisplayScaleSource([] { return 1.0; });
        drawer.setDesignerManager(manager.get());
        drawer.setFrameAndBounds(QRectF(0, 0, 400, 300), QRectF(0, 0, 400, 300));
    }
    // Detaches the drawer while it and the manager are both still alive. GoogleTest runs this even
    // after a failed assertion in SetUp.
    void TearDown() override { drawer.setDesignerManager(nullptr); }

    QImage render()
    {
        QImage image(400, 300, QImage::Format_ARGB32_Premultiplied);
        // Starting from full transparency lets the tests read alpha 0 as "nothing was painted
        // here".
        image.fill(Qt::transparent);
        QPainter painter(&image);
        drawer.paint(&painter, nullptr, nullptr);
        return image;
    }
    // Builds a shown guide without children. Position and frame are in unscaled content units: at
    // scale 0.5 a position of 100 lands on pixel 50.
    static DVGuide guide(qint32 type, double position, const QRectF &frame = {})
    {
        DVGuide made;
        made.dispaly = true;
        made.type = type;
        made.position = position;
        made.frame = frame;
        return made;
    }

    // Members are destroyed in reverse order, so the drawer goes first and the project, whose
    // parameters the manager was created from, goes last. The guides pointer is borrowed from the
    // manager and is not deleted here.
    CanvasTestProject project;
    std::unique_ptr<DVManager> manager;
    DVGuidesManager *guides = nullptr;
    DVGuidesDrawerView drawer;
};

TEST_F(GuidesDrawerFixture, EdgeLinesSitAtTheScaledPositionAcrossTheDrawerAboveGapBlocks)
{
    // The drawer is the manager's drawing delegate.
    EXPECT_EQ(guides->drawingDelegate(), &drawer);
    const DVGuide gap = guide(DVGuideTypeHorizontalGap, 0, QRectF(100, 80, 200, 40));
    // The gap is passed last but must come out first in the list, because whatever is painted
    // later covers it.
    drawer.guidesManagerShouldDrawGuides(guides, {guide(DVGuideTypeHorizontalEdge, 100), gap});
    ASSERT_EQ(drawer.guidesToDraw().size(), 2);
    EXPECT_EQ(drawer.guidesToDraw().first().type, DVGuideTypeHorizontalGap);
    const QImage image = render();
    // Horizontal edge at 100 at scale 0.5: the row y = 50, across the drawer.
    EXPECT_EQ(image.pixelColor(5, 50), DVGuidesDrawerView::frameEdgeGuideColor());
    EXPECT_EQ(image.pixelColor(395, 50), DVGuidesDrawerView::frameEdgeGuideColor());
    EXPECT_EQ(image.pixelColor(5, 49).alpha(), 0);
    EXPECT_EQ(image.pixelColor(5, 51).alpha(), 0);
    // The gap block (view 50, 40, 100, 20) is half-transparent blue; the line over it opaque.
    EXPECT_NEAR(image.pixelColor(60, 45).alpha(), 128, 2);
    EXPECT_EQ(image.pixelColor(60, 50), DVGuidesDrawerView::frameEdgeGuideColor());
    EXPECT_EQ(image.pixelColor(60, 65).alpha(), 0);
}

TEST_F(GuidesDrawerFixture, HiddenGuidesHideTheirChildrenAndUnknownTypesDrawNothing)
{
    DVGuide gap = guide(DVGuideTypeVerticalGap, 0, QRectF(100, 100, 40, 200));
    gap.dispaly = false;
    // The child's frame scales to (150, 150, 40, 40), outside its parent's (50, 50, 20, 100), so
    // pixel (170, 170) can only be coloured by the child.
    gap.childGuides.push_back(guide(DVGuideTypeHorizontalGap, 0, QRectF(300, 300, 80, 80)));
    drawer.guidesManagerShouldDrawGuides(guides, {gap, guide(12, 100), guide(-1, 100)});
    const QImage image = render();
    // The first two points lie in the hidden gap and its child. The last two lie on row 50 and
    // column 50, where position 100 would put a line of either direction.
    for (const QPoint &p : {QPoint(60, 100), QPoint(170, 170), QPoint(5, 50), QPoint(50, 5)})
        EXPECT_EQ(image.pixelColor(p).alpha(), 0) << p.x() << "," << p.y();
    // A shown gap draws its child too.
    gap.dispaly = true;
    drawer.guidesManagerShouldDrawGuides(guides, {gap});
    EXPECT_GT(render().pixelColor(170, 170).alpha(), 0);
    drawer.guidesManagerShouldDrawGuides(guides, {});
    EXPECT_EQ(render().pixelColor(170, 170).alpha(), 0);
}

TEST(DVGuidesDrawerViewTest, SizeMarkerBarsAreThreePointsAtBothEnds)
{
    // The far bars start three points before the end: 20 + 30 - 3 = 47 for the bottom one, 10 + 50
    // - 3 = 57 for the right one.
    const QRectF r(10, 20, 50, 30);
    EXPECT_EQ(DVGuidesDrawerView::sizeMarkerBars(r, true),
              (QList<QRectF>{QRectF(10, 20, 50, 3), QRectF(10, 47, 50, 3)}));
    EXPECT_EQ(DVGuidesDrawerView::sizeMarkerBars(r, false),
              (QList<QRectF>{QRectF(10, 20, 3, 30), QRectF(57, 20, 3, 30)}));
}

TEST_F(GuidesDrawerFixture, AnEmptySafeZoneListKeepsTheRectanglesAndRemovalClearsThem)
{
    drawer.guidesManagerDidCreateSafeZoneGuides(guides, {QRectF(40, 40, 200, 200)});
    drawer.guidesManagerDidCreateSafeZoneGuides(guides, {});
    ASSERT_EQ(drawer.safeZoneRects().size(), 1);
    // The rectangle scales to (20, 20, 100, 100), so this pixel is on its left edge.
    EXPECT_EQ(render().pixelColor(20, 60), DVGuidesDrawerView::safeZoneColor());
    drawer.clearAllGuides();
    EXPECT_TRUE(drawer.safeZoneRects().isEmpty());
    EXPECT_EQ(render().pixelColor(20, 60).alpha(), 0);
    // The fold line stays: two points wide down the middle.
    const QImage image = render();
    EXPECT_GT(image.pixelColor(199, 150).alpha(), 0);
    EXPECT_GT(image.pixelColor(200, 150).alpha(), 0);
    EXPECT_EQ(image.pixelColor(201, 150).alpha(), 0);
}

TEST_F(GuidesDrawerFixture, ClearModeTakesTheGuidesAwayAndGetsThemBack)
{
    drawer.guidesManagerShouldDrawGuides(guides, {guide(DVGuideTypeVerticalSpread, 300)});
    // The call returns the current guides and empties the drawer, so the returned list is the only
    // copy this test can restore from.
    const QList<DVGuide> kept = drawer.temporaryRemovedGuiesList();
    EXPECT_TRUE(drawer.guidesToDraw().isEmpty());
    EXPECT_EQ(render().pixelColor(150, 10).alpha(), 0);
    drawer.guidesManagerShouldDrawGuides(guides, kept);
    EXPECT_EQ(render().pixelColor(150, 10), DVGuidesDrawerView::spreadGuideColor());
}

} // namespace
