#pragma once
#include <designer/objects/DVTextFrame.h>

class DVCutomTextField;

/// How a typing step of the in-place text field ended.
enum class DVTextMovement {
    /// Return (or Enter): the canvas ends editing with `removeFocus`.
    Return,
    /// Escape.
    Cancel,
    /// The focus went elsewhere, or the field was removed.
    Other,
};

/// The canvas's side of the in-place text field: it turns each typing step that changed the
/// text into one undo group (comparing with `savedString`) and records the new state. Main
/// thread.
class DVCutomTextFieldDelegate
{
public:
    virtual ~DVCutomTextFieldDelegate() = default;
    /// A typing step ended; reported once per step.
    virtual void controlTextDidEndEditing(DVCutomTextField *field, DVTextMovement movement) = 0;
};

/// The text layer the field edits (the canvas's layer of the text frame). Main thread.
class DVCutomTextFieldParentView
{
public:
    virtual ~DVCutomTextFieldParentView() = default;
    /// Deletes the text frame, without an undo step, when its text is empty.
    virtual void removeEmptyTextFrame() = 0;
    /// Makes the layer's drawn text visible again.
    virtual void showTextLayer() = 0;
    /// Removes and releases the text-attribute panel.
    virtual void removeEditView() = 0;
    /// The layer's text frame.
    virtual DVTextFramePtr designerFrame() const = 0;
    /// Redraws the layer's text from the frame.
    virtual void updateTextLayerWithFrame(const DVTextFramePtr &frame) = 0;
};
