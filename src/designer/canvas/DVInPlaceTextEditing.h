#pragma once
#include <designer/objects/DVTextFrame.h>

/// What the canvas asks of whoever edits text frames in place over it (the main view): which
/// frame is being edited, and to close the editing for a while. Reopening goes through the
/// scroll view's `textFrameEditingRequested`. Main thread.
class DVInPlaceTextEditing
{
public:
    virtual ~DVInPlaceTextEditing() = default;

    /// The text frame being edited in place; null when none is.
    virtual DVTextFramePtr textFrameEditedInPlace() const = 0;
    /// Closes in-place editing, the typed text committed as at most one undo step, but keeps a
    /// frame whose text is empty (clear mode brings the editing back).
    virtual void removeTextFieldForClearMode() = 0;
    /// Ends in-place editing in full (a zoom: the field would no longer lie over its text).
    virtual void removeActivetextField() = 0;
};
