#pragma once

/// Told when the user presses Cancel in the progress window. Optional: the default does
/// nothing.
class ProgressWindowControllerDelegate
{
public:
    virtual ~ProgressWindowControllerDelegate() = default;
    virtual void onCancelButtonPressed() {}
};
