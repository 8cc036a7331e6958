/*
 * Turns a zoom request into a new scale on the manager, a new frame for the spread and a matching
 * scroll of the canvas. The manager holds the scale and its limits, so a frame is computed only
 * after the scale has changed, from the size the manager then reports. Area zoom and one-to-one
 * zoom set m_startedZoomPoint and go through updateScaleValue(); fitting also records
 * m_fitZoomLevel, against which the fit button's state is judged. Frame changes end in
 * updateSpreadLayerFrame(), which refreshes guides and content too.
 */
#include "DVContentView.h"

#include "DVCanvasGeometry.h"
#include "DVContentViewDelegate.h"
#include "DVDesignerAreaScrollView.h"
#include "DVSpreadContentView.h"

#include <designer/model/DVManager.h>
#include <foundation/Utilities.h>

#include <cmath>

using DVCanvasGeometry::roundf;

void DVContentView::updateScaleValue(double factor, bool aroundCenter)
{
    if (!m_designerManager || !m_spreadLayer)
        return;
    if (m_mouseDown && m_designerManager->currentInstrumentType() == 0)
        return;
    const double previousScale = m_designerManager->contentScale();
    if (!m_designerManager->recalculateContenScale(factor))
        return;
    if (m_designerScroll)
        m_designerScroll->removeActivetextField();
    // The layer still has its old frame while the manager already reports the new size;
    // scaleFrame() needs both to work out the shift.
    QRectF r = scaleFrame(m_spreadLayer->frame(), aroundCenter);
    if (m_isZoomArea) {
        // The flag serves one zoom: later calls use scaleFrame() again until scaleDeffinedArea()
        // sets it.
        m_isZoomArea = false;
        // The factor the manager's limits let through.
        const double applied =
            previousScale > 0.0 ? m_designerManager->contentScale() / previousScale : factor;
        r = scaleframeWhenZoomArea(m_spreadLayer->frame(), applied);
    }
    // The spread moves to the middle of the canvas and the view scrolls by as much: nothing
    // moves on screen.
    const double dx = roundf(r.x() - (DVCanvasGeometry::kCanvasSide / 2.0 - r.width() / 2.0));
    const double dy = roundf(r.y() - (DVCanvasGeometry::kCanvasSide / 2.0 - r.height() / 2.0));
    r.moveTo(r.x() - dx, r.y() - dy);
    if (m_designerScroll) {
        const QRectF visible = visibleRect();
        m_designerScroll->setLockValidationSpreadPosition(true);
        m_designerScroll->scrollCanvasToPoint(QPointF(visible.x() - dx, visible.y() - dy));
        m_designerScroll->setLockValidationSpreadPosition(false);
    }
    updateSpreadLayerFrame(r);
    const double s = Utilities::truncateValue(m_designerManager->contentScale(), 2);
    const double o = Utilities::truncateValue(m_designerManager->scaleOneToOneValue(), 2);
    // With o at 0.50, the button is told true for s from 0.50 to 0.53.
    if (m_delegate)
        m_delegate->contentViewDidUpdateRealSizeButton(o <= s && s <= o + 0.03);
}

// Keeps one point still while the size changes: the frame's centre, or else m_startedZoomPoint.
// For a frame at x 100 growing from 400 to 600 wide, dW is -200; around the centre x becomes 0,
// and around a point at 200 it becomes 50, which leaves that point a quarter of the way across as
// before. A frame with a zero side keeps its top left corner.
QRectF DVContentView::scaleFrame(const QRectF &frame, bool aroundCenter) const
{
    if (!m_designerManager)
        return frame;
    QRectF r(frame.topLeft(), m_designerManager->scaledSpreadSize());
    const double dW = roundf(frame.width() - r.width());
    const double dH = roundf(frame.height() - r.height());
    if (aroundCenter) {
        r.moveTo(r.x() + dW / 2.0, r.y() + dH / 2.0);
    } else if (frame.width() != 0.0 && frame.height() != 0.0) {
        const QPointF p = m_startedZoomPoint;
        r.moveTo(r.x() - (frame.x() - p.x()) / frame.width() * dW,
                 r.y() - (frame.y() - p.y()) / frame.height() * dH);
    }
    r.moveTo(roundf(r.x()), roundf(r.y()));
    return r;
}

// Scales the corner about the zoom point, then shifts the frame so that this point lands in the
// middle of the visible rectangle. With x 100, point 200, factor 2 and a visible centre at 500, x
// goes to 0 and then to 300, and the point ends at 500.
QRectF DVContentView::scaleframeWhenZoomArea(const QRectF &frame, double factor) const
{
    if (!m_designerManager)
        return frame;
    const QPointF p = m_startedZoomPoint;
    QRectF r(QPointF((frame.x() - p.x()) * factor + p.x(), (frame.y() - p.y()) * factor + p.y()),
             m_designerManager->scaledSpreadSize());
    const QRectF visible = visibleRect();
    r.moveTo(roundf(r.x() - (p.x() - (visible.x() + 0.5 * visible.width()))),
             roundf(r.y() - (p.y() - (visible.y() + 0.5 * visible.height()))));
    return r;
}

void DVContentView::scaleDeffinedArea(const QRectF &area, bool isOptionPressed)
{
    if (!m_designerManager)
        return;
    const double scale = m_designerManager->contentScale();
    const QRectF visible = visibleRect();
    const bool wide = area.width() > area.height();
    const double areaSide = wide ? area.width() : area.height();
    const double visibleSide = wide ? visible.width() : visible.height();
    // The negated comparisons also turn away NaN, and they keep zero out of the divisions below.
    if (!(areaSide > 0.0) || !(visibleSide > 0.0) || !(scale > 0.0))
        return;
    // An area 200 by 100 in a visible rectangle 800 by 600 gives 800 / 200 = 4, or 0.25 with the
    // option pressed.
    double factor = isOptionPressed ? areaSide / visibleSide : visibleSide / areaSide;
    const double largest = 2.0 * m_designerManager->scaleOneToOneValue();
    // At scale 1 with a one-to-one value of 1.5, a factor of 4 is cut to 3.
    if (factor * scale > largest)
        factor = largest / scale;
    if (isOptionPressed && factor * scale < MIN_ZOOM_PERCENTAGE)
        factor = MIN_ZOOM_PERCENTAGE / scale;
    m_isZoomArea = true;
    m_startedZoomPoint = area.center();
    updateScaleValue(factor, false);
}

void DVContentView::fitSpread(bool)
{
    if (!m_designerManager || !m_spreadLayer)
        return;
    m_designerManager->calculateContentScaleForViewSize(viewSizeForFit());
    m_fitZoomLevel = m_designerManager->contentScale();
    // A factor of 1.0 asks for no further change of scale; the call is there to lay the spread out
    // at the scale just calculated. The position it yields is replaced by the centring below.
    updateScaleValue(1.0, false);
    QRectF s = m_spreadLayer->frame();
    s.moveTo(roundf((DVCanvasGeometry::kCanvasSide - s.width()) / 2.0),
             roundf((DVCanvasGeometry::kCanvasSide - s.height()) / 2.0));
    updateSpreadLayerFrame(s);
    fitSpreadAfterZoom();
}

// Not a pure query: it also changes the manager's scale and m_fitZoomLevel. The layer's frame is
// left for the caller to set.
QRectF DVContentView::fittedSpreadRectDuringDVOpen()
{
    if (!m_designerManager || !m_spreadLayer)
        return QRectF();
    m_designerManager->calculateContentScaleForViewSize(viewSizeForFit());
    m_fitZoomLevel = m_designerManager->contentScale();
    return scaleFrame(m_spreadLayer->frame(), false);
}

void DVContentView::scaleSpreadToMaxSize()
{
    if (!m_designerManager || m_designerManager->contentScale() == 0.0)
        return;
    const double factor =
        m_designerManager->scaleOneToOneValue() / m_designerManager->contentScale();
    m_startedZoomPoint = visibleRect().center();
    updateScaleValue(factor, false);
    resetStartPoint();
}

void DVContentView::updateSpreadLayerFrame(const QRectF &frame)
{
    if (!m_spreadLayer || !m_designerManager)
        return;
    m_spreadLayer->setScaledBleedSize(m_designerManager->scaledBleedSize());
    m_spreadLayer->setFrame(frame);
    m_spreadLayer->setNeedsDisplay();
    // An exact comparison works after fitSpread(), which copies the level straight from
    // contentScale().
    if (m_delegate)
        m_delegate->contentViewDidUpdateFitButton(m_fitZoomLevel
                                                  == m_designerManager->contentScale());
    updateGuidesDrawerFrame();
    updateContent();
}

void DVContentView::updateFitZoomCoeficient()
{
    if (!m_designerManager)
        return;
    // The level is calculated afresh here, not copied from the current scale, hence the tolerance
    // below.
    m_fitZoomLevel = m_designerManager->calculateFitScaleCoeficientForViewSize(viewSizeForFit());
    if (m_delegate)
        m_delegate->contentViewDidUpdateFitButton(
            std::abs(m_fitZoomLevel - m_designerManager->contentScale()) < 0.001);
}

QSizeF DVContentView::viewSizeForFit() const
{
    const QSizeF visible = visibleRect().size();
    return QSizeF(visible.width() - DVCanvasGeometry::DEFAULT_SPREAD_MARGIN,
                  visible.height() - DVCanvasGeometry::DEFAULT_SPREAD_MARGIN);
}

QRectF DVContentView::calculateCorrectFrameForFittedSpreadLayer() const
{
    if (!m_spreadLayer || !m_designerScroll)
        return QRectF();
    QRectF s = m_spreadLayer->frame();
    const QSizeF area = m_designerScroll->size();
    // A spread larger than the area in either direction stays where it is.
    if (area.width() >= s.width() && area.height() >= s.height()) {
        const QRectF visible = visibleRect();
        s.moveTo(visible.x() + (visible.width() - s.width()) / 2.0,
                 visible.y() + (area.height() - s.height()) / 2.0);
    }
    return s;
}

void DVContentView::fitSpreadAfterZoom()
{
    updateSpreadLayerFrame(calculateCorrectFrameForFittedSpreadLayer());
}
