/*
 * Draws the box round the selected canvas items and turns presses on it into moves and resizes.
 * The press picks resizing or moving for the whole gesture. Each drag step then has to pass the
 * distance threshold, is held to the page, converted to template coordinates and handed to the
 * selection tool, after which the box is measured again from the items. After a drag the release
 * repeats the step as the commit and then clears the gesture's state. The pointer and m_size are
 * in view points, while m_initialFrame is in template coordinates.
 */
#include "DVSelectionView.h"

#include "DVCanvasGeometry.h"
#include "DVContentView.h"
#include "DVDesignerAreaScrollView.h"
#include "DVRootLayer.h"
#include "DVStaticGuideView.h"
#include "DVTextView.h"

#include <designer/model/DVGuidesManagerInterface.h>
#include <designer/model/DVManager.h>
#include <designer/model/DVTemplateLayout.h>
#include <designer/objects/DVStaticGuide.h>
#include <designer/tools/DVResizeParameters.h>
#include <designer/tools/DVSelectionTool.h>
#include <images/ImageLabel.h>
#include <platform/KeyMapping.h>

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// Halves away from zero, in single precision.
double roundedHalfAway(double value)
{
    // The narrowing comes first, so a value a hair below a half, such as 5.4999999999, becomes 5.5
    // in float and then rounds to 6.
    return double(std::round(float(value)));
}

const DVStaticGuideView *loneGuide(const QList<DVRootLayer *> &views)
{
    return views.size() == 1 ? dynamic_cast<const DVStaticGuideView *>(views.first()) : nullptr;
}

} // namespace

DVSelectionView::DVSelectionView(QGraphicsItem *parent)
    : QGraphicsItem(parent)
{
    setFlag(QGraphicsItem::ItemHasNoContents, false);
    setAcceptedMouseButtons(Qt::NoButton);
    m_eastWestImageCursor = DVContentView::convertPdfToImage("cursor_northeastsouthwest");
    m_weastEstImageCursor = DVContentView::convertPdfToImage("cursor_northwestsoutheast");
}

QColor DVSelectionView::selectionColor()
{
    return ImageLabel::colorForStandardType(3);
}

// Taking a selection and the box

void DVSelectionView::updateBoundingBoxForElements(const QList<DVRootLayer *> &layers)
{
    m_selectedObjects.clear();
    // These are bare pointers that the hit tests and updateBoundingBox() follow later, so the
    // layers must stay alive until another selection replaces them.
    m_selectedViews = layers;
    m_isTextFrameSelected = false;
    qsizetype apart = 0;
    for (DVRootLayer *layer : layers) {
        // A layer without a designer object still counts for the box and the hit tests but is not
        // handed to the tool, so the two lists can differ in length.
        if (DVObjectPtr object = layer->designerObject())
            m_selectedObjects.append(object);
        if (dynamic_cast<DVTextView *>(layer))
            m_isTextFrameSelected = true;
        if (!layer->joinedSelection())
            ++apart;
    }
    // With two of three layers standing apart, 2 == 3 fails and the box shows. With an empty list
    // 0 == 0 holds, so an empty selection has no handles or lines either.
    m_guideMode = apart == layers.size();
    updateBoundingBox();
}

void DVSelectionView::updateBoundingBox()
{
    // The minimums start very high so that the first item replaces them. Items at (10, 20) sized
    // 30 x 40 and at (50, 10) sized 20 x 20 give minimums 10 and 10, maximums 70 and 60, and so a
    // box at (10, 10) sized 60 x 50.
    double minX = 2147483647.0;
    double minY = 2147483647.0;
    double maxX = 0.0;
    double maxY = 0.0;
    for (const DVRootLayer *layer : std::as_const(m_selectedViews)) {
        const QRectF f = layer->frame();
        minX = std::min(minX, f.x());
        minY = std::min(minY, f.y());
        maxX = std::max(maxX, f.x() + f.width());
        maxY = std::max(maxY, f.y() + f.height());
    }
    setFrame(adjustSelectionFrame(QRectF(minX, minY, maxX - minX, maxY - minY)));
}

void DVSelectionView::setFrame(const QRectF &frame)
{
    if (frame.size() != m_size) {
        // boundingRect() is derived from m_size, so Qt has to be told before the size changes, or
        // the scene would keep a stale area for this item.
        prepareGeometryChange();
        m_size = frame.size();
    }
    setPos(frame.topLeft());
    // Needed even when the frame stays the same: a new selection can change which handles are
    // drawn.
    update();
}

QRectF DVSelectionView::superlayerBounds() const
{
    const QGraphicsItem *parent = parentItem();
    if (!parent)
        return QRectF();
    const QRectF b = parent->boundingRect();
    return QRectF(0.0, 0.0, b.width(), b.height());
}

// Cuts off what sticks out instead of shifting the box. On a spread 200 wide, a box from -10 to 40
// becomes 0 to 40, and one from 180 to 220 becomes 180 to 200.
QRectF DVSelectionView::adjustSelectionFrame(const QRectF &box) const
{
    if (m_designerManager && m_designerManager->parameters().displayMode != 0)
        return box;
    const QRectF b = superlayerBounds();
    QRectF result = box;
    if (box.x() < b.x()) {
        // QRectF::setX() moves the left edge and keeps the right one, so the width shrinks with
        // it; setY() does the same for the height.
        result.setX(b.x());
    }
    if (box.y() < b.y()) {
        result.setY(b.y());
    }
    if (box.x() + box.width() > b.width())
        result.setWidth(b.width() - result.x());
    if (box.y() + box.height() > b.height())
        result.setHeight(b.height() - result.y());
    return result;
}

// Handles

QRectF DVSelectionView::handleRect(qint32 resizeMode) const
{
    const double w = m_size.width();
    const double h = m_size.height();
    // For a 100 x 100 box middleY is 45 - 2 = 43 and middleX is 45 + 2 = 47. The rounding keeps
    // both on whole points when the box size is fractional.
    const double middleY = roundedHalfAway((h - kHandleSide) / 2.0 - 2.0);
    const double middleX = roundedHalfAway((w - kHandleSide) / 2.0) + 2.0;
    QPointF origin;
    switch (resizeMode) {
    case DVResizeModeTopLeft:
        origin = QPointF(-3.0, -3.0);
        break;
    case DVResizeModeTopRight:
        origin = QPointF(w - 6.0, -3.0);
        break;
    case DVResizeModeBottomLeft:
        origin = QPointF(-3.0, h - 7.0);
        break;
    case DVResizeModeBottomRight:
        origin = QPointF(w - 7.0, h - 7.0);
        break;
    case DVResizeModeRight:
        origin = QPointF(w - 7.0, middleY);
        break;
    case DVResizeModeLeft:
        origin = QPointF(-5.0, middleY);
        break;
    case DVResizeModeTop:
        origin = QPointF(middleX, -3.0);
        break;
    case DVResizeModeBottom:
        origin = QPointF(middleX, h - 7.0);
        break;
    default:
        return QRectF();
    }
    return QRectF(origin, QSizeF(kHandleSide, kHandleSide));
}

QList<QRectF> DVSelectionView::shownHandleRects() const
{
    QList<QRectF> rects;
    if (m_guideMode)
        return rects;
    for (qint32 mode : {DVResizeModeTopLeft, DVResizeModeTopRight, DVResizeModeBottomLeft,
                        DVResizeModeBottomRight})
        rects.append(handleRect(mode));
    if (!m_isTextFrameSelected) {
        for (qint32 mode :
             {DVResizeModeRight, DVResizeModeLeft, DVResizeModeTop, DVResizeModeBottom})
            rects.append(handleRect(mode));
    }
    return rects;
}

QList<QRectF> DVSelectionView::borderLineRects() const
{
    if (m_guideMode)
        return {};
    const double w = m_size.width();
    const double h = m_size.height();
    return {QRectF(1.0, 0.0, w, 2.0), QRectF(1.0, h, w, 2.0), QRectF(0.0, 1.0, 2.0, h),
            QRectF(w - 2.0, 0.0, 2.0, h)};
}

// Hit tests

bool DVSelectionView::pointInResizeArea(const QPointF &ownPoint) const
{
    if (m_guideMode)
        return false;
    for (qint32 mode : {DVResizeModeTopLeft, DVResizeModeTopRight, DVResizeModeBottomRight,
                        DVResizeModeBottomLeft, DVResizeModeRight, DVResizeModeLeft,
                        DVResizeModeTop, DVResizeModeBottom}) {
        if (DVCanvasGeometry::pointInRect(ownPoint, handleRect(mode)))
            return true;
    }
    return false;
}

bool DVSelectionView::pointInSelectionArea(const QPointF &ownPoint) const
{
    return DVCanvasGeometry::pointInRect(ownPoint, QRectF(QPointF(), m_size));
}

bool DVSelectionView::pointInAllowedSelectionArea(const QPointF &scenePoint) const
{
    for (const DVRootLayer *layer : m_selectedViews) {
        if (DVCanvasGeometry::pointInRect(layer->mapFromScene(scenePoint), layer->bounds()))
            return true;
    }
    return false;
}

void DVSelectionView::setResizeTypeForPoint(const QPointF &ownPoint)
{
    // Cleared first so that a miss leaves no mode from an earlier press. A press on a hidden
    // middle handle of a text selection also ends with DVResizeModeNone, since only the corners
    // are tried.
    m_resizeMode = DVResizeModeNone;
    if (m_guideMode)
        return;
    QList<qint32> modes{DVResizeModeTopLeft, DVResizeModeTopRight, DVResizeModeBottomRight,
                        DVResizeModeBottomLeft};
    if (!m_isTextFrameSelected)
        modes << DVResizeModeLeft << DVResizeModeTop << DVResizeModeRight << DVResizeModeBottom;
    // The first match wins and the corners come first, so they take the press where handles
    // overlap. In a box 20 wide the top handle covers 7 to 17 and the top-right one starts at 14.
    for (qint32 mode : modes) {
        if (DVCanvasGeometry::pointInRect(ownPoint, handleRect(mode))) {
            m_resizeMode = mode;
            return;
        }
    }
}

qint32 DVSelectionView::selectionResizeModeForFirstPoint(const QPointF &first,
                                                         const QPointF &second)
{
    // y grows downwards: from (100, 100) to (80, 130) dx is -20 and dy is 30, which gives the
    // bottom-left handle. Equal points give DVResizeModeNone.
    const double dx = second.x() - first.x();
    const double dy = second.y() - first.y();
    if (dx < 0)
        return dy < 0 ? DVResizeModeTopLeft : dy > 0 ? DVResizeModeBottomLeft : DVResizeModeLeft;
    if (dx > 0)
        return dy < 0 ? DVResizeModeTopRight : dy > 0 ? DVResizeModeBottomRight : DVResizeModeRight;
    return dy < 0 ? DVResizeModeTop : dy > 0 ? DVResizeModeBottom : DVResizeModeNone;
}

QPointF DVSelectionView::adjustPointToSuperlayerBounds(const QPointF &point) const
{
    QRectF b = superlayerBounds();
    const qint64 pageSide = m_designerManager ? m_designerManager->parameters().spreadPageSide : 0;
    if (pageSide != 0) {
        b.setWidth(b.width() / 2.0);
        // The width is already halved here, so it is also where the right page starts: on a spread
        // 400 wide, side 1 keeps 0 to 200 and any other nonzero side 200 to 400.
        b.moveLeft(pageSide == 1 ? 0.0 : b.width());
    }
    QPointF p = point;
    if (const DVStaticGuideView *guide = loneGuide(m_selectedViews)) {
        const DVStaticGuidePtr model = guide->staticGuide();
        // A horizontal guide is held in x only, so its y may leave the spread; that is how a move
        // can end with the guide let go outside. A guide without a model is held in y, like a
        // vertical one.
        if (model && model->horizontal())
            p.setX(std::clamp(p.x(), b.left(), b.left() + b.width()));
        else
            p.setY(std::clamp(p.y(), b.top(), b.top() + b.height()));
        return p;
    }
    if (p.x() < b.x())
        p.setX(b.x());
    else if (p.y() < b.y())
        p.setY(b.y());
    else if (p.x() > b.x() + b.width())
        p.setX(b.x() + b.width());
    else if (p.y() > b.y() + b.height())
        p.setY(b.y() + b.height());
    return p;
}

bool DVSelectionView::allowOperation(const QPointF &point, bool shouldResetPoint)
{
    // Both distances only grow during a gesture. With the press at (100, 100), a drag to (110,
    // 100) and back to (101, 100) leaves 10, so the step is still allowed; a distance of exactly 3
    // is not enough.
    m_maxDiffPoint =
        QPointF(std::max(m_maxDiffPoint.x(), std::abs(m_mouseDownPoint.x() - point.x())),
                std::max(m_maxDiffPoint.y(), std::abs(m_mouseDownPoint.y() - point.y())));
    const bool allowed = m_maxDiffPoint.x() > kDragThreshold || m_maxDiffPoint.y() > kDragThreshold;
    if (shouldResetPoint)
        m_maxDiffPoint = QPointF();
    return allowed;
}

// The gesture

void DVSelectionView::processMouseDown(const QPointF &point, const QPointF &scenePoint)
{
    const QPointF own = point - pos();
    // Handles are tried first because they overlap the selection area, where a press would
    // otherwise start a move.
    if (pointInResizeArea(own)) {
        m_resizing = true;
        setResizeTypeForPoint(own);
    } else if (pointInSelectionArea(own) && pointInAllowedSelectionArea(scenePoint)) {
        m_moving = true;
    }
    if (!m_resizing && !m_moving)
        return;
    m_mouseDownPoint = point;
    m_maxDiffPoint = QPointF();
    if (m_designerManager && m_designerManager->designerLayout())
        m_initialFrame = m_designerManager->designerLayout()->selectionBoundingBox();
}

void DVSelectionView::processMouseDragg(const QPointF &point, Qt::KeyboardModifiers modifiers)
{
    m_lastMouseDraggingPoint = point;
    m_draggingPerformed = true;
    if (m_resizing)
        resizeElements(point, modifiers, false);
    else if (m_moving)
        moveElements(point, modifiers, false);
}

void DVSelectionView::processMouseUp(Qt::KeyboardModifiers modifiers)
{
    // m_lifetime dies with the view, so an expired weak pointer means that the commit destroyed
    // this object and no member may be touched.
    const std::weak_ptr<int> alive = m_lifetime;
    // Without a drag the press point is used, so the distance stays 0 and a plain click commits no
    // move.
    const QPointF last = m_lastMouseDraggingPoint.value_or(m_mouseDownPoint);
    if (m_resizing && m_draggingPerformed)
        resizeElements(last, modifiers, true);
    else if (m_moving)
        moveElements(last, modifiers, true);
    if (alive.expired())
        return;
    m_resizing = false;
    m_moving = false;
    m_draggingPerformed = false;
    m_resizeMode = DVResizeModeNone;
    m_mouseDownPoint = QPointF();
    m_lastMouseDraggingPoint.reset();
    m_maxDiffPoint = QPointF();
}

void DVSelectionView::processFlagsChange(Qt::KeyboardModifiers modifiers)
{
    // A running move is not repeated here; it takes the modifiers given with its next drag step.
    // Before the first drag there is no position to repeat.
    if (m_resizing && m_lastMouseDraggingPoint)
        resizeElements(*m_lastMouseDraggingPoint, modifiers, false);
}

std::optional<QCursor> DVSelectionView::cursorForPoint(const QPointF &point) const
{
    if (m_guideMode)
        return std::nullopt;
    const quint64 tool = m_designerManager ? m_designerManager->currentInstrumentType() : 0;
    if (tool == 1 || tool == 2 || tool == 4)
        return std::nullopt;
    const QPointF own = point - pos();
    const auto in = [this, &own](qint32 mode) {
        return DVCanvasGeometry::pointInRect(own, handleRect(mode));
    };
    if (!m_isTextFrameSelected && (in(DVResizeModeTop) || in(DVResizeModeBottom)))
        return QCursor(Qt::SizeVerCursor);
    if (!m_isTextFrameSelected && (in(DVResizeModeRight) || in(DVResizeModeLeft)))
        return QCursor(Qt::SizeHorCursor);
    // The diagonal arrows point through the middle of the picture.
    const QPointF middle(11.5, 11.5);
    if (in(DVResizeModeTopRight) || in(DVResizeModeBottomLeft))
        return DVContentView::cursorWithImage(m_eastWestImageCursor, middle, Qt::SizeBDiagCursor);
    if (in(DVResizeModeTopLeft) || in(DVResizeModeBottomRight))
        return DVContentView::cursorWithImage(m_weastEstImageCursor, middle, Qt::SizeFDiagCursor);
    return std::nullopt;
}

// Steps

void DVSelectionView::removeBleedsIfNeeded()
{
    // When the bleed call returns true, the frame taken at the press is read again, so that the
    // step starts from the layout's present box.
    if (m_designerManager && m_designerManager->removeBleedForSelectedObjects()
        && m_designerManager->designerLayout())
        m_initialFrame = m_designerManager->designerLayout()->selectionBoundingBox();
}

bool DVSelectionView::useGuides() const
{
    const DVGuidesManagerInterface *guides =
        m_designerManager ? m_designerManager->guidesManager() : nullptr;
    return guides && !guides->isNeedToHideSmartGuides();
}

void DVSelectionView::moveElements(const QPointF &point, Qt::KeyboardModifiers modifiers,
                                   bool addToUndo)
{
    // allowOperation() comes first so that the distance is recorded, and reset at a commit, even
    // when the step ends here for want of a manager or because tool 3 is current.
    if (!allowOperation(point, addToUndo) || !m_designerManager
        || m_designerManager->currentInstrumentType() == 3)
        return;
    DVSelectionTool *tool = DVSelectionTool::fromManager(*m_designerManager);
    if (!tool)
        return;
    const QPointF clamped = adjustPointToSuperlayerBounds(point);
    removeBleedsIfNeeded();
    if (m_selectedObjects.size() == 1
        && m_selectedObjects.first()->objectProperties() == DVObjectTypeUserGuide)
        m_initialFrame = m_selectedObjects.first()->frame();
    const QPointF to = m_designerManager->scalePointToTemplateCoordinates(clamped);
    const QPointF from = m_designerManager->scalePointToTemplateCoordinates(m_mouseDownPoint);
    const QRectF box = tool->moveFrame(m_initialFrame, from, to, KeyMapping::hasShift(modifiers));
    // A lone guide released off the spread is removed by the tool (one undo step), and this
    // box goes with it.
    const std::weak_ptr<int> alive = m_lifetime;
    tool->moveFrames(m_selectedObjects, m_initialFrame, box, addToUndo, useGuides());
    if (alive.expired())
        return;
    // The box is measured from the items again instead of being set from the computed one, so it
    // shows where they really ended up.
    updateBoundingBox();
}

void DVSelectionView::resizeElements(const QPointF &point, Qt::KeyboardModifiers modifiers,
                                     bool addToUndo)
{
    if (!allowOperation(point, addToUndo) || !m_designerManager)
        return;
    DVSelectionTool *tool = DVSelectionTool::fromManager(*m_designerManager);
    if (!tool)
        return;
    const QPointF clamped = adjustPointToSuperlayerBounds(point);
    removeBleedsIfNeeded();
    bool shift = KeyMapping::hasShift(modifiers);
    const bool option = KeyMapping::hasOption(modifiers);
    const QPointF templatePoint = m_designerManager->scalePointToTemplateCoordinates(clamped);
    // With tool 2 the handle is worked out anew at each step, so it switches when the pointer
    // crosses the starting corner. With that corner at (50, 50), a pointer at (80, 90) gives
    // bottom-right and one at (20, 90) bottom-left.
    if (m_designerManager->currentInstrumentType() == 2)
        m_resizeMode = selectionResizeModeForFirstPoint(m_initialFrame.topLeft(), templatePoint);
    if (m_isTextFrameSelected)
        shift = true;
    const QRectF box =
        tool->resizeFrame(m_initialFrame, templatePoint, m_resizeMode, shift, option);
    tool->resizeFrames(m_selectedObjects, m_initialFrame, box, m_resizeMode, option, shift,
                       addToUndo, useGuides());
    updateBoundingBox();
}

// Drawing

QRectF DVSelectionView::boundingRect() const
{
    // The margin covers what is drawn outside the box: the left handle starts at -5 and the
    // top-right one ends at w - 6 + 10 = w + 4. Handles moved further out need a wider margin.
    return QRectF(QPointF(), m_size).adjusted(-6.0, -6.0, 6.0, 6.0);
}

void DVSelectionView::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    if (m_guideMode)
        return;
    const QColor colour = selectionColor();
    painter->save();
    painter->setPen(Qt::NoPen);
    painter->setBrush(colour);
    // The straight lines stay crisp without antialiasing; the round handles below need it for
    // smooth edges.
    painter->setRenderHint(QPainter::Antialiasing, false);
    for (const QRectF &line : borderLineRects())
        painter->drawRect(line);
    painter->setRenderHint(QPainter::Antialiasing, true);
    for (const QRectF &handle : shownHandleRects())
        painter->drawEllipse(handle);
    painter->restore();
}
