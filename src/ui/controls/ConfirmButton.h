#pragma once
#include "AbstractCustomButton.h"

/// The flat confirming (default) button of dialogs and panels.
class ConfirmButton : public AbstractCustomButton
{
    Q_OBJECT
public:
    using AbstractCustomButton::AbstractCustomButton;
    void awakeFromNib() override;
};
