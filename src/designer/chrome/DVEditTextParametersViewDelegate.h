#pragma once
#include <designer/objects/DVTextFrame.h>

/// What the text-attribute panel asks of the text layer it belongs to. The panel never
/// changes the text frame itself, except for the live colour while the colour picker is open:
/// every change comes as a copy of the frame with the new value. The calls come from inside the
/// panel's controls: a layer that replaces the panel then releases it with deleteLater. Main
/// thread.
class DVEditTextParametersViewDelegate
{
public:
    virtual ~DVEditTextParametersViewDelegate() = default;
    /// Apply every attribute of the copy to the text frame (one undo step when `addToUndo`),
    /// then rebuild the editing field and the panel.
    virtual void editTextViewUpdateContent(const DVTextFramePtr &changedCopy, bool addToUndo) = 0;
    /// Redraw the text from the layer's own frame, which carries the live colour; with
    /// `addToUndo` also apply the given frame's attributes as one undo step (from the colour
    /// before the picker opened).
    virtual void editTextViewUpdateColor(const DVTextFramePtr &textFrame, bool addToUndo) = 0;
    /// Around every change other than a colour.
    virtual void editTextViewWillChangeAttributes() {}
    virtual void editTextViewDidChangeAttributes() {}
};
