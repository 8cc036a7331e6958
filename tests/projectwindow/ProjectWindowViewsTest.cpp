// The window's small views: the tracking overlay, the separator box, the clickable box and the
// empty panel frames.
#include <projectwindow/CustomBoxView.h>
#include <projectwindow/CustomBoxViewDelegate.h>
#include <projectwindow/HorizontalSplitterBox.h>
#include <projectwindow/PanelFrame.h>
#include <projectwindow/TrackingEventView.h>
#include <projectwindow/TrackingEventViewDelegate.h>
#include <ui/controls/CustomSplitView.h>
#include <ui/controls/SpliterResizer.h>

#include <WidgetImages.h>

#include <QMimeData>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class RecordingTrackingDelegate final : public TrackingEventViewDelegate
{
public:
    void didClickOutsideActiveArea(TrackingEventView *) override { ++outside; }
    void didClickInActiveArea(TrackingEventView *) override { ++inside; }
    int outside = 0;
    int inside = 0;
};

class RecordingBoxDelegate final : public CustomBoxViewDelegate
{
public:
    void onCustomBox(CustomBoxView *box) override { boxes.append(box); }
    QList<CustomBoxView *> boxes;
};

/// A parent that counts the clicks that reach it.
class ClickCounter final : public QWidget
{
public:
    int presses = 0;
    int releases = 0;

protected:
    // Qt hands a mouse event that a child ignores on to its parent, so a count above zero means
    // that the overlay let a click through.
    void mousePressEvent(QMouseEvent *) override { ++presses; }
    void mouseReleaseEvent(QMouseEvent *) override { ++releases; }
};

} // namespace

TEST(TrackingEventViewTest, ClicksGoToTheDelegateByTheActiveArea)
{
    ClickCounter parent;
    parent.resize(400, 300);
    TrackingEventView overlay(&parent);
    overlay.setGeometry(parent.rect());
    RecordingTrackingDelegate delegate;
    overlay.setDelegate(&delegate);
    parent.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent));

    // Without an active area every click ends at the overlay and nobody is told.
    QTest::mouseClick(&overlay, Qt::LeftButton, {}, QPoint(10, 10));
    // Neither counter can go below zero, so a sum of zero proves that both are zero; the parent's
    // sums below work the same way.
    EXPECT_EQ(delegate.inside + delegate.outside, 0);
    EXPECT_EQ(parent.presses + parent.releases, 0);

    // The area spans x 100 to 200 and y 100 to 150 in the overlay's coordinates: (150, 120) falls
    // inside it and (10, 280) outside.
    overlay.setActiveArea(QRectF(100, 100, 100, 50));
    QTest::mouseClick(&overlay, Qt::LeftButton, {}, QPoint(150, 120));
    EXPECT_EQ(delegate.inside, 1);
    QTest::mouseClick(&overlay, Qt::LeftButton, {}, QPoint(10, 280));
    EXPECT_EQ(delegate.outside, 1);
    EXPECT_EQ(parent.presses + parent.releases, 0);
}

TEST(TrackingEventViewTest, ItDrawsItsRectangleAndRefusesDrops)
{
    QWidget parent;
    parent.resize(200, 100);
    TrackingEventView overlay(&parent);
    overlay.setGeometry(parent.rect());
    overlay.setDrawingRect(QRectF(0, 40, 200, 2));
    const QImage image = overlay.grab().toImage();
    // The rectangle covers rows 40 and 41, so row 41 carries its colour while row 10 has to stay
    // fully transparent for the content below to show through.
    EXPECT_EQ(image.pixelColor(100, 41).rgb(), TrackingEventView::drawingColor().rgb());
    EXPECT_EQ(image.pixelColor(100, 10).alpha(), 0);
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QStringLiteral("/photos/a.jpg"))});
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    // The event goes straight to the overlay, so no drag session is needed. Its accepted flag
    // afterwards tells whether a drop would be welcome.
    QCoreApplication::sendEvent(&overlay, &enter);
    EXPECT_FALSE(enter.isAccepted());
}

TEST(HorizontalSplitterBoxTest, TheLineCrossesTheMiddleOfTheBox)
{
    // The line is one point high and starts at half the height, rounded down: a height of 9 gives
    // y 4 and a height of 10 gives y 5. The left offset of the rectangle is kept, as the second
    // case shows with x 5.
    EXPECT_EQ(HorizontalSplitterBox::lineRect(QRectF(0, 0, 80, 9), 9), QRectF(0, 4, 80, 1));
    EXPECT_EQ(HorizontalSplitterBox::lineRect(QRectF(5, 0, 80, 10), 10), QRectF(5, 5, 80, 1));
    HorizontalSplitterBox box;
    box.resize(60, 9);
    const QImage image = box.grab().toImage();
    EXPECT_EQ(image.pixelColor(30, 4), HorizontalSplitterBox::lineColor());
    EXPECT_NE(image.pixelColor(30, 1), HorizontalSplitterBox::lineColor());
}

TEST(CustomBoxViewTest, APressTellsTheDelegate)
{
    CustomBoxView box;
    box.resize(100, 60);
    RecordingBoxDelegate delegate;
    box.setDelegate(&delegate);
    box.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
    // Only a press is sent, with no release, so the delegate has to be told on the press itself.
    QTest::mousePress(&box, Qt::LeftButton, {}, QPoint(50, 30));
    EXPECT_EQ(delegate.boxes, QList<CustomBoxView *>{&box});
}

TEST(PanelFrameTest, GripsLieAlongTheirEdgesAndDriveTheSplitView)
{
    PanelFrame frame("PanelTimelineTitle", QColor(74, 74, 74),
                     PanelFrame::TopEdge | PanelFrame::BottomEdge | PanelFrame::LeftEdge);
    frame.resize(300, 200);
    frame.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    ASSERT_EQ(frame.grips().size(), 3);
    // Each grip is 4 points thick and runs the full length of its edge; the bottom one therefore
    // starts at 200 - 4 = 196.
    EXPECT_EQ(frame.grip(PanelFrame::TopEdge)->geometry(), QRect(0, 0, 300, 4));
    EXPECT_EQ(frame.grip(PanelFrame::BottomEdge)->geometry(), QRect(0, 196, 300, 4));
    EXPECT_EQ(frame.grip(PanelFrame::LeftEdge)->geometry(), QRect(0, 0, 4, 200));
    // The flag describes the direction of the edge: it is true for the upright left grip and false
    // for the top one, although the left grip is dragged sideways.
    EXPECT_TRUE(frame.grip(PanelFrame::LeftEdge)->isShowVerticalResizeCursor());
    EXPECT_FALSE(frame.grip(PanelFrame::TopEdge)->isShowVerticalResizeCursor());
    CustomSplitView split(Qt::Vertical);
    frame.setGripsDelegate(&split);
    for (SpliterResizer *grip : frame.grips())
        EXPECT_EQ(grip->delegate(), &split);
    EXPECT_EQ(frame.title(), QStringLiteral("Timeline"));
    EXPECT_TRUE(isDrawnImage(frame.grab().toImage()));
    // A frame made without edges has no grips, and grip() answers null for an edge that was not
    // asked for, so a caller has to check the pointer.
    PanelFrame bare("PanelSpreadsTitle", QColor(175, 175, 175), {});
    EXPECT_TRUE(bare.grips().isEmpty());
    EXPECT_EQ(bare.grip(PanelFrame::TopEdge), nullptr);
}
