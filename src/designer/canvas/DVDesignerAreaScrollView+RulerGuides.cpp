// User guides dragged out of the rulers: the line follows the pointer, snapped to the frames'
// edges and centres, and the release inside the spread places the guide (one undo step).
#include "DVDesignerAreaScrollView.h"

#include "DVCanvasGeometry.h"
#include "DVContentView.h"
#include "DVGuidesDrawerView.h"
#include "DVSpreadContentView.h"

#include <designer/model/DVManager.h>
#include <designer/tools/DVGuidesManager.h>
#include <images/ImageLabel.h>

#include <QGraphicsRectItem>
#include <QPen>

#include <cmath>

namespace {

// Above the spread and everything on it.
constexpr double kTemporaryGuideZ = 1.0e6;

} // namespace

QRectF DVDesignerAreaScrollView::temporaryGuideFrame() const
{
    // An empty rect means that no guide is being dragged.
    return m_temporaryGuide ? m_temporaryGuide->rect() : QRectF();
}

void DVDesignerAreaScrollView::cancelDrawingTemporaryGuide()
{
    if (m_temporaryGuide) {
        // Deleting a graphics item also takes it out of its scene. The pointer must be cleared
        // afterwards, as processRulerMouseDraggEvent tests it to decide whether to create a line.
        // With no line drawn the method still clears the drawer and the cursor, so it can be
        // called at any time.
        delete m_temporaryGuide;
        m_temporaryGuide = nullptr;
    }
    if (DVGuidesDrawerView *drawer = m_designerContentView->guidesDrawer())
        drawer->clearGuides();
    viewport()->unsetCursor();
}

void DVDesignerAreaScrollView::processRulerMouseDraggEvent(const QPointF &globalPosition,
                                                            bool horizontalGuide)
{
    DVContentView *content = m_designerContentView;
    // The pointer comes in global coordinates and goes through the viewport to the scene.
    const QPointF canvasPoint =
        mapToScene(viewport()->mapFromGlobal(globalPosition.toPoint()));
    // Leaving the visible part of the canvas removes the line, but the drag is not over: the next
    // event inside creates it again.
    if (!m_designerManager || !content->spreadLayer()
        || !content->visibleRect().contains(canvasPoint) || content->isClearModeActivated()) {
        cancelDrawingTemporaryGuide();
        return;
    }
    viewport()->setCursor(horizontalGuide ? Qt::SizeVerCursor : Qt::SizeHorCursor);
    const QPointF spreadPoint = content->convertPointToSpreadLayer(canvasPoint);
    const double side = DVCanvasGeometry::kCanvasSide;
    // The line is one unit thick and spans the canvas side. It sits on a whole number: a pointer
    // at y 120.4 in the spread gives 120, and 120.5 gives 121.
    const QRectF line = horizontalGuide
                            ? QRectF(0, std::round(float(spreadPoint.y())), side, 1)
                            : QRectF(std::round(float(spreadPoint.x())), 0, 1, side);
    QRectF snapped = line;
    if (DVGuidesManager *guides = DVGuidesManager::fromManager(*m_designerManager)) {
        // Snapping works in template coordinates, so the line is converted there and back; without
        // a guides manager it stays where the pointer is.
        const QRectF templateLine = m_designerManager->scaleFrameToTemplateCoordinates(line);
        snapped = m_designerManager->scaleFrame(guides->adjustStaticGuideBox(templateLine));
    }
    const QPointF origin = content->convertPointFromSpreadLayer(snapped.topLeft());
    // Converting back can leave a fraction, so the position is rounded again. Only the coordinate
    // across the line is used; along it the line starts at 0.
    const QRectF frame = horizontalGuide ? QRectF(0, std::round(float(origin.y())), side, 1)
                                         : QRectF(std::round(float(origin.x())), 0, 1, side);
    // One item serves the whole drag, and later events only move it.
    if (!m_temporaryGuide) {
        m_temporaryGuide = new QGraphicsRectItem;
        m_temporaryGuide->setPen(Qt::NoPen);
        m_temporaryGuide->setBrush(
            ImageLabel::colorForComponentType(5).value_or(QColor(56, 255, 255)));
        m_temporaryGuide->setZValue(kTemporaryGuideZ);
        content->addItem(m_temporaryGuide);
    }
    m_temporaryGuide->setRect(frame);
}

void DVDesignerAreaScrollView::rulerViewHandledMouseUp(const QPointF &globalPosition,
                                                       bool horizontalGuide)
{
    DVContentView *content = m_designerContentView;
    DVGuidesManager *guides =
        m_designerManager ? DVGuidesManager::fromManager(*m_designerManager) : nullptr;
    if (!guides || !content->spreadLayer() || content->isClearModeActivated()) {
        cancelDrawingTemporaryGuide();
        return;
    }
    const QPointF canvasPoint =
        mapToScene(viewport()->mapFromGlobal(globalPosition.toPoint()));
    // The guide is created from the release point itself, not from the rect of the temporary line.
    const QPointF point = m_designerManager->scalePointToTemplateCoordinates(
        content->convertPointToSpreadLayer(canvasPoint));
    // Only the spread's size is used, in the same template coordinates as the point. Just the
    // position across the guide is tested: at a height of 500, a horizontal guide is placed at y
    // 500 but not at 501, whatever its x.
    const QRectF spread =
        m_designerManager->scaleFrameToTemplateCoordinates(content->spreadLayer()->bounds());
    // The spread's edges themselves are inside.
    const bool outside = horizontalGuide ? point.y() < 0 || point.y() > spread.height()
                                         : point.x() < 0 || point.x() > spread.width();
    if (!outside)
        guides->createStaticGuideAtPoint(point, horizontalGuide);
    // The temporary line goes away whether or not a guide was placed.
    cancelDrawingTemporaryGuide();
}
