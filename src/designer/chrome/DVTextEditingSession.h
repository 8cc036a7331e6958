#pragma once
#include "DVCutomTextField.h"
#include "DVCutomTextFieldDelegate.h"
#include "DVEditTextParametersView.h"
#include "DVEditTextParametersViewDelegate.h"

#include <designer/objects/DVTextFrame.h>

#include <QObject>
#include <QPointer>
#include <QRect>

#include <functional>
#include <memory>

class DVDesignerAreaScrollView;
class DVHotCornerGroup;
class DVTextView;

/// One text frame edited in place on the canvas: the in-place field over its layer, the
/// text-attribute panel beside it and the four corner squares, all in the canvas's viewport.
/// Each typing step that changed the text and each change made in the panel is one undo step
/// of the designer's undo manager; after a change in the panel the field and the panel are made
/// afresh. The session ends when its field ends (Return, Escape, `end`). Main thread only.
class DVTextEditingSession final : public QObject,
                                   public DVCutomTextFieldDelegate,
                                   public DVCutomTextFieldParentView,
                                   public DVEditTextParametersViewDelegate
{
    Q_OBJECT
public:
    /// `lastPanelRect`: where the previous panel of this stretch of editing stood (kept while it
    /// lies wholly in view); updated as panels are placed.
    DVTextEditingSession(DVDesignerAreaScrollView *canvas, const DVTextFramePtr &frame,
                         QRect *lastPanelRect, QObject *parent = nullptr);
    ~DVTextEditingSession() override;

    DVTextFramePtr textFrame() const { return m_frame.lock(); }
    DVCutomTextField *textField() const { return m_field; }
    DVEditTextParametersView *parametersView() const { return m_panel; }
    DVHotCornerGroup *hotCorners() const { return m_corners.get(); }
    bool isActive() const { return !m_ended; }
    /// Ends editing in full (an empty text frame goes).
    void end();
    /// Ends editing but keeps a frame whose text is empty (clear mode).
    void endKeepingFrame();

    /// Applies the values' attributes to the frame as one undo step (the inverse registered),
    /// the frame fitted to its text afterwards unless `fitToText` is false (undo and redo put
    /// back the rectangle they hold).
    static void applyTextAttributes(DVDesignerAreaScrollView *canvas, const DVTextFramePtr &frame,
                                    const DVTextFramePtr &values, bool fitToText = true);

    // DVCutomTextFieldDelegate
    void controlTextDidEndEditing(DVCutomTextField *field, DVTextMovement movement) override;
    // DVCutomTextFieldParentView
    void removeEmptyTextFrame() override;
    void showTextLayer() override;
    void removeEditView() override;
    DVTextFramePtr designerFrame() const override { return m_frame.lock(); }
    void updateTextLayerWithFrame(const DVTextFramePtr &frame) override;
    // DVEditTextParametersViewDelegate
    void editTextViewUpdateContent(const DVTextFramePtr &changedCopy, bool addToUndo) override;
    void editTextViewUpdateColor(const DVTextFramePtr &textFrame, bool addToUndo) override;
    /// The text typed so far becomes its own undo step before an attribute changes.
    void editTextViewWillChangeAttributes() override;

    /// A key changed the field's text: the frame takes it at once, without an undo step, and
    /// fits itself to it; the field, the selection box and the corners follow the layer.
    void controlTextDidChange();

    /// Views of the window outside the session that may take the keys without ending the
    /// editing (the control panel's fields); every other view of the window ends it.
    void setFocusKeepsEditing(std::function<bool(const QWidget *)> keepsEditing)
    {
        m_keepsEditing = std::move(keepsEditing);
    }

Q_SIGNALS:
    /// The field has ended: the session can go.
    void didEnd();
    /// The text's frame took another size while it is typed or styled.
    void frameDidChange();

private:
    void setUndoRedoDisabled(bool disabled);
    void focusDidChange(QWidget *old, QWidget *now);
    DVTextView *textLayer() const;
    /// The text layer's rectangle in the viewport.
    QRect layerRectInViewport() const;
    void openFieldAndPanel();
    /// The field over the layer: the layer's place and height with the bottom edge kept, wide
    /// enough for the whole text in the field's font.
    void fitFieldToLayer();
    /// The frame's state when the current typing step began.
    void saveStepStart();
    /// Puts the step's starting text, rectangle and size back into the frame, without a redraw.
    void restoreStepStart(const DVTextFramePtr &frame) const;
    /// The text as one undo step back to `stateBefore` (the frame as it is when none).
    static void setTextUndoably(DVDesignerAreaScrollView *canvas, const DVTextFramePtr &frame,
                                const QString &text, const DVTextFramePtr &stateBefore = nullptr);

    QPointer<DVDesignerAreaScrollView> m_canvas;
    std::weak_ptr<DVTextFrame> m_frame;
    QRect *m_lastPanelRect = nullptr; // not owned
    QPointer<DVCutomTextField> m_field;
    QPointer<DVEditTextParametersView> m_panel;
    std::unique_ptr<DVHotCornerGroup> m_corners;
    std::function<bool(const QWidget *)> m_keepsEditing;
    DVTextFramePtr m_stepStart; // a copy
    bool m_liveTyped = false;   // the frame has followed typing since the step began
    bool m_reopening = false;
    bool m_ended = false;
};
