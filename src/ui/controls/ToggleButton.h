#pragma once
#include "AbstractCustomButton.h"

/// A skinned on/off button: every click inverts its selection.
class ToggleButton : public AbstractCustomButton
{
    Q_OBJECT
public:
    using AbstractCustomButton::AbstractCustomButton;
    void awakeFromNib() override;
};
