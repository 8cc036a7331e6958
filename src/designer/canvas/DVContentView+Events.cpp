// Zoom keys, the wheel with Alt and pinches over the canvas.
#include "DVContentView.h"

#include "DVContentViewDelegate.h"
#include "DVZoomSteps.h"

#include <designer/model/DVManager.h>
#include <platform/KeyMapping.h>

#include <QGraphicsSceneWheelEvent>
#include <QKeyEvent>

// Gives the scale to go to, not a factor; zoomOneStep() and the zoom tool both take 0.0 as no step
// to make.
double DVContentView::getNeededZoomStepForDecrement(bool decrement) const
{
    if (!m_designerManager)
        return 0.0;
    return DVZoomSteps::neededZoomStep(m_designerManager->contentScale(),
                                       m_designerManager->scaleOneToOneValue(), decrement);
}

void DVContentView::zoomOneStep(bool decrement)
{
    // A zoom in the middle of a move or resize is ignored.
    if (!m_designerManager || !m_spreadLayer || m_dragging || m_resizing)
        return;
    const double target = getNeededZoomStepForDecrement(decrement);
    const double current = m_designerManager->contentScale();
    // The scale is a divisor below, so zero has to stop here.
    if (target == 0.0 || current == 0.0)
        return;
    m_startedZoomPoint = visibleRect().center();
    // updateScaleValue() gets a ratio: from scale 0.5 to a step at 0.75 it is 1.5.
    updateScaleValue(target / current, false);
    updateFitZoomCoeficient();
    // What clear mode hides is hidden again after the rescale.
    if (m_isClearModeActivated)
        hideSelectionDuringClearMode();
}

bool DVContentView::keyboardShortcutEvent(QKeyEvent *event)
{
    switch (DVZoomSteps::zoomShortcutOf(event->key(), event->modifiers())) {
    case DVZoomSteps::ZoomShortcut::In:
        zoomOneStep(false);
        return true;
    case DVZoomSteps::ZoomShortcut::Out:
        zoomOneStep(true);
        return true;
    case DVZoomSteps::ZoomShortcut::None:
        break;
    }
    return false;
}

bool DVContentView::activatedMouseWheelEvent(const QPointF &scenePoint, double degrees,
                                             Qt::KeyboardModifiers modifiers, bool momentum)
{
    // False lets wheelEvent() hand the event on to QGraphicsScene.
    if (!KeyMapping::hasOption(modifiers))
        return false;
    // With Alt held, momentum events and Alt with Control do not zoom, yet they count as handled
    // and the delegate is still told.
    if (!momentum && !KeyMapping::hasControl(modifiers) && m_designerManager) {
        m_startedZoomPoint = scenePoint;
        updateScaleValue(DVZoomSteps::wheelZoomFactor(
                             degrees, m_designerManager->parameters().layoutBleedSize.width()),
                         false);
    }
    if (m_delegate)
        m_delegate->contentViewDidMoveContent(this);
    return true;
}

void DVContentView::pinchGestureEvent(const QPointF &scenePoint, double magnification)
{
    if (!m_designerManager)
        return;
    m_startedZoomPoint = scenePoint;
    updateScaleValue(DVZoomSteps::pinchZoomFactor(
                         magnification, m_designerManager->parameters().layoutBleedSize.width()),
                     true);
    if (m_delegate)
        m_delegate->contentViewDidMoveContent(this);
}

// delta() counts eighths of a degree, so a common wheel notch of 120 becomes 15 degrees.
void DVContentView::wheelEvent(QGraphicsSceneWheelEvent *event)
{
    // Some platforms turn the wheel horizontal while Alt is held: either direction zooms.
    const double degrees = event->delta() / 8.0;
    if (activatedMouseWheelEvent(event->scenePos(), degrees, event->modifiers(),
                                 event->phase() == Qt::ScrollMomentum)) {
        event->accept();
        return;
    }
    QGraphicsScene::wheelEvent(event);
}
