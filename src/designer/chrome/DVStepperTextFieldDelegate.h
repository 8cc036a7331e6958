#pragma once

class DVStepperTextField;

/// Told of every change of a stepper field's value made by the user: a step of its buttons or
/// arrow keys, or a typed value. Values the owner sets are not reported. Main thread.
class DVStepperTextFieldDelegate
{
public:
    virtual ~DVStepperTextFieldDelegate() = default;
    /// `value` is the field's new value, already clamped to its bounds.
    virtual void stepperTextFieldDidChangedValue(DVStepperTextField *field, double value) = 0;
};
