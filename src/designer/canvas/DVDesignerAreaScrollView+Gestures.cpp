// Touchpad pinches over the canvas, where the platform delivers them as native gestures, and
// the layout's requests to edit text in place.
#include "DVDesignerAreaScrollView.h"

#include "DVContentView.h"
#include "DVInPlaceTextEditing.h"
#include "DVTextView.h"

#include <designer/objects/DVTextFrame.h>

#include <QNativeGestureEvent>

// Takes pinches only; other native gestures and all other events go on to QGraphicsView.
bool DVDesignerAreaScrollView::viewportEvent(QEvent *event)
{
    if (event->type() == QEvent::NativeGesture) {
        auto *gesture = static_cast<QNativeGestureEvent *>(event);
        if (gesture->gestureType() == Qt::ZoomNativeGesture) {
            // The gesture's value is the change since the last event, not the total: 0.1 asks for
            // about a tenth more.
            m_designerContentView->pinchGestureEvent(mapToScene(gesture->position().toPoint()),
                                                     gesture->value());
            event->accept();
            return true;
        }
    }
    return QGraphicsView::viewportEvent(event);
}

void DVDesignerAreaScrollView::designerLayoutDidAllowEditingModeForFrames(
    DVTemplateLayout *, const QList<DVObjectPtr> &frames)
{
    // Only text frames open for editing.
    if (frames.isEmpty())
        return;
    // Just the first frame counts; if it is no text frame, nothing opens, even when a later one
    // is.
    if (auto text = std::dynamic_pointer_cast<DVTextFrame>(frames.first()))
        Q_EMIT textFrameEditingRequested(text);
}

// The item of the text frame being edited in place, found by the frame's identifier; null when
// nothing is edited or the item is not a text view.
DVTextView *DVDesignerAreaScrollView::currentActiveTextView() const
{
    const DVTextFramePtr frame =
        m_inPlaceTextEditing ? m_inPlaceTextEditing->textFrameEditedInPlace() : nullptr;
    return frame ? dynamic_cast<DVTextView *>(
               m_designerContentView->getLayerWithIdentifier(frame->uuid()))
                 : nullptr;
}

void DVDesignerAreaScrollView::removeTextFieldForClearMode()
{
    if (m_inPlaceTextEditing)
        m_inPlaceTextEditing->removeTextFieldForClearMode();
}

void DVDesignerAreaScrollView::removeActivetextField()
{
    if (m_inPlaceTextEditing)
        m_inPlaceTextEditing->removeActivetextField();
}

// Emits the same request as the layout's call above, so both ways of starting an edit end in one
// signal.
void DVDesignerAreaScrollView::showTextFieldForEditing(DVTextView *layer)
{
    if (const DVTextFramePtr frame = layer ? layer->designerFrame() : nullptr)
        Q_EMIT textFrameEditingRequested(frame);
}
