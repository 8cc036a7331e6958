#pragma once

/// What the designer model asks of the selection tool (the tools implement it).
class DVSelectionToolInterface
{
public:
    virtual ~DVSelectionToolInterface() = default;
    /// Removes every selected object from the layout, registering the adding back of copies of
    /// them on the designer's undo manager, then finds the remaining frames' connections again.
    virtual void removeSelectedFrames() = 0;
};
