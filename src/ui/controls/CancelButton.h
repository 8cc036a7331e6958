#pragma once
#include "AbstractCustomButton.h"

/// The flat Cancel button of dialogs and panels.
class CancelButton : public AbstractCustomButton
{
    Q_OBJECT
public:
    using AbstractCustomButton::AbstractCustomButton;
    void awakeFromNib() override;
};
