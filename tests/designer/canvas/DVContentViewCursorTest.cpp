// The canvas's cursor where the pointer rests, as the pointer moves over the viewport: the
// tool's, then a handle's of the selection, then a user guide's, each winning over the one
// before; the zoom and corner cursors show the canvas's artwork at the screen's density.
#include "DesignerCanvasTestSupport.h"

#include <designer/canvas/DVContentView.h>
#include <designer/canvas/DVDesignerAreaScrollView.h>
#include <designer/canvas/DVFrameView.h>
#include <designer/canvas/DVSelectionView.h>
#include <designer/canvas/DVSpreadContentView.h>
#include <designer/canvas/DVStaticGuideView.h>
#include <designer/model/DVManager.h>
#include <designer/model/DVTemplateLayout.h>
#include <designer/objects/DVStaticGuide.h>
#include <designer/tools/DVResizeParameters.h>
#include <foundation/Utilities+SystemQueries.h>

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTest>

namespace {

class DVContentViewCursorTest : public OpenedSpreadTest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(openSpread(0));
        canvas = designer.canvas();
        manager = designer.manager();
        viewport = designer.scrollView()->viewport();
    }

    void send(QEvent::Type type, const QPoint &at, Qt::MouseButton button,
              Qt::MouseButtons buttons) const
    {
        QMouseEvent event(type, QPointF(at), viewport->mapToGlobal(QPointF(at)), button, buttons,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(viewport, &event);
    }

    /// The pointer comes to rest on the canvas point.
    QCursor hoverOver(const QPointF &canvasPoint, Qt::KeyboardModifiers keys = Qt::NoModifier)
    {
        send(QEvent::MouseMove, designer.scrollView()->mapFromScene(canvasPoint), Qt::NoButton,
             Qt::NoButton);
        if (keys & Qt::AltModifier) {
            // As the window system sends it: the state from before the key; Qt answers the
            // state after it.
            QKeyEvent press(QEvent::KeyPress, Qt::Key_Alt, keys & ~Qt::AltModifier);
            QCoreApplication::sendEvent(canvas, &press);
        }
        EXPECT_EQ(viewport->cursor().shape(), canvas->currentCursor().shape());
        return canvas->currentCursor();
    }

    /// A canvas point of the spread at (fx, fy) of it.
    QPointF onSpread(double fx, double fy) const
    {
        const QRectF spread = canvas->spreadLayer()->frame();
        return QPointF(spread.left() + fx * spread.width(), spread.top() + fy * spread.height());
    }

    /// The middle of one of the selection box's handles, on the canvas.
    QPointF handleMiddle(qint32 mode) const
    {
        const DVSelectionView *box = canvas->selectionBox();
        return canvas->convertPointFromSpreadLayer(box->pos() + box->handleRect(mode).center());
    }

    static bool showsPicture(const QCursor &cursor, const QImage &picture)
    {
        if (cursor.shape() != Qt::BitmapCursor || picture.isNull())
            return false;
        const QImage shown = cursor.pixmap().toImage().convertToFormat(QImage::Format_ARGB32);
        return shown == picture.convertToFormat(QImage::Format_ARGB32);
    }

    DVContentView *canvas = nullptr;
    DVManager *manager = nullptr;
    QWidget *viewport = nullptr;
};

TEST_F(DVContentViewCursorTest, ToolsGiveTheirCursorsOverTheSpread)
{
    // A spot between the frames, near the top edge of the spread.
    const QPointF spot = onSpread(0.5, 0.01);
    const struct
    {
        quint64 tool;
        Qt::CursorShape shape;
    } cases[] = {
        {DVContentView::InstrumentSelection, Qt::ArrowCursor},
        {DVContentView::InstrumentHand, Qt::OpenHandCursor},
        {DVContentView::InstrumentFrame, Qt::CrossCursor},
        {DVContentView::InstrumentText, Qt::IBeamCursor},
        {DVContentView::InstrumentZoom, Qt::BitmapCursor},
    };
    for (const auto &c : cases) {
        manager->setCurrentInstrumentType(c.tool);
        EXPECT_EQ(hoverOver(spot).shape(), c.shape) << "tool " << c.tool;
    }

    // The zoom tool's lens: in, out while Alt is held, at the screen's density.
    manager->setCurrentInstrumentType(DVContentView::InstrumentZoom);
    const QCursor zoomIn = hoverOver(spot);
    EXPECT_TRUE(showsPicture(zoomIn, canvas->zoomInImage()));
    EXPECT_EQ(zoomIn.pixmap().devicePixelRatio(), canvas->zoomInImage().devicePixelRatio());
    EXPECT_EQ(zoomIn.pixmap().deviceIndependentSize(), QSizeF(23, 23));
    EXPECT_GE(zoomIn.pixmap().devicePixelRatio(), std::floor(Utilities::getDisplayScale()));
    EXPECT_EQ(zoomIn.hotSpot(), QPoint(9, 9));
    EXPECT_TRUE(showsPicture(hoverOver(spot, Qt::AltModifier), canvas->zoomOutImage()));
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Alt, Qt::AltModifier);
    QCoreApplication::sendEvent(canvas, &release);
    EXPECT_TRUE(showsPicture(canvas->currentCursor(), canvas->zoomInImage()));
    EXPECT_FALSE(canvas->zoomInImage() == canvas->zoomOutImage());

    // The hand closes while the button is down.
    manager->setCurrentInstrumentType(DVContentView::InstrumentHand);
    hoverOver(spot);
    const QPoint at = designer.scrollView()->mapFromScene(spot);
    send(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
    EXPECT_EQ(canvas->currentCursor().shape(), Qt::ClosedHandCursor);
    send(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(canvas->currentCursor().shape(), Qt::OpenHandCursor);
    manager->setCurrentInstrumentType(DVContentView::InstrumentSelection);
}

TEST_F(DVContentViewCursorTest, HandlesWinOverTheToolAndUserGuidesOverHandles)
{
    DVFrameView *frame = designer.frameViews().first();
    canvas->deselectAll();
    const QPoint inside = designer.scrollView()->mapFromScene(frame->sceneBoundingRect().center());
    send(QEvent::MouseButtonPress, inside, Qt::LeftButton, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, inside, Qt::LeftButton, Qt::NoButton);
    ASSERT_NE(canvas->selectionBox(), nullptr);
    const DVSelectionView *box = canvas->selectionBox();
    ASSERT_FALSE(box->eastWestImageCursor().isNull());
    ASSERT_FALSE(box->weastEstImageCursor().isNull());
    EXPECT_FALSE(box->eastWestImageCursor() == box->weastEstImageCursor());

    const struct
    {
        qint32 handle;
        Qt::CursorShape shape;
        QImage picture;
    } cases[] = {
        {DVResizeModeTopLeft, Qt::BitmapCursor, box->weastEstImageCursor()},
        {DVResizeModeBottomRight, Qt::BitmapCursor, box->weastEstImageCursor()},
        {DVResizeModeTopRight, Qt::BitmapCursor, box->eastWestImageCursor()},
        {DVResizeModeBottomLeft, Qt::BitmapCursor, box->eastWestImageCursor()},
        {DVResizeModeTop, Qt::SizeVerCursor, QImage()},
        {DVResizeModeBottom, Qt::SizeVerCursor, QImage()},
        {DVResizeModeLeft, Qt::SizeHorCursor, QImage()},
        {DVResizeModeRight, Qt::SizeHorCursor, QImage()},
    };
    for (const auto &c : cases) {
        const QCursor cursor = hoverOver(handleMiddle(c.handle));
        EXPECT_EQ(cursor.shape(), c.shape) << "handle " << c.handle;
        if (!c.picture.isNull()) {
            EXPECT_TRUE(showsPicture(cursor, c.picture)) << "handle " << c.handle;
            EXPECT_EQ(cursor.hotSpot(), QPoint(12, 12));
        }
    }
    // The image browser's divider asks for its resize cursor over the canvas: it wins over the
    // handle's, until it lets go.
    const QPointF corner = handleMiddle(DVResizeModeTopRight);
    canvas->displayResizeImageBrowserCursor(true, 0);
    EXPECT_EQ(hoverOver(corner).shape(), Qt::SizeVerCursor);
    canvas->displayResizeImageBrowserCursor(true, 1);
    EXPECT_EQ(hoverOver(corner).shape(), Qt::SizeHorCursor);
    canvas->displayResizeImageBrowserCursor(false, 1);
    EXPECT_TRUE(showsPicture(hoverOver(corner), box->eastWestImageCursor()));
    // Inside the frame, off the handles: the tool's arrow. The zoom tool has no handle cursors.
    EXPECT_EQ(hoverOver(frame->sceneBoundingRect().center()).shape(), Qt::ArrowCursor);
    manager->setCurrentInstrumentType(DVContentView::InstrumentZoom);
    EXPECT_TRUE(showsPicture(hoverOver(handleMiddle(DVResizeModeTopLeft)), canvas->zoomInImage()));
    manager->setCurrentInstrumentType(DVContentView::InstrumentSelection);

    // A vertical user guide through the top-left handle and a horizontal one elsewhere: over
    // each, its resize cursor wins over the handle's and the tool's.
    const QPointF topLeft = handleMiddle(DVResizeModeTopLeft);
    const QPointF topLeftInTemplate =
        manager->scalePointToTemplateCoordinates(canvas->convertPointToSpreadLayer(topLeft));
    DVTemplateLayout &layout = designer.layout();
    auto vertical = std::make_shared<DVStaticGuide>();
    vertical->setHorizontal(false);
    vertical->setFrame(QRectF(topLeftInTemplate.x(), 0, 1, layout.spreadSize().height()));
    auto horizontal = std::make_shared<DVStaticGuide>();
    horizontal->setHorizontal(true);
    horizontal->setFrame(
        QRectF(0, layout.spreadSize().height() * 0.97, layout.spreadSize().width(), 1));
    for (const DVStaticGuidePtr &guide : {vertical, horizontal}) {
        layout.staticGuides().append(guide);
        canvas->addNewLayer(designer.scrollView()->createStaticGuideViewForDVStaticGuide(guide));
    }
    const DVRootLayer *verticalLayer = canvas->getLayerWithIdentifier(vertical->uuid());
    const DVRootLayer *horizontalLayer = canvas->getLayerWithIdentifier(horizontal->uuid());
    ASSERT_TRUE(verticalLayer && horizontalLayer);
    const QPointF onVertical(verticalLayer->sceneBoundingRect().center().x(), topLeft.y());
    EXPECT_EQ(canvas->isOverManualGuides(onVertical), vertical);
    EXPECT_EQ(hoverOver(onVertical).shape(), Qt::SizeHorCursor);
    const QPointF onHorizontal(onSpread(0.5, 0).x(),
                               horizontalLayer->sceneBoundingRect().center().y());
    EXPECT_EQ(hoverOver(onHorizontal).shape(), Qt::SizeVerCursor);
    // Guides answer to the selection tool only.
    manager->setCurrentInstrumentType(DVContentView::InstrumentFrame);
    EXPECT_EQ(canvas->isOverManualGuides(onVertical), nullptr);
    EXPECT_EQ(hoverOver(onHorizontal).shape(), Qt::CrossCursor);
    manager->setCurrentInstrumentType(DVContentView::InstrumentSelection);
}

} // namespace
