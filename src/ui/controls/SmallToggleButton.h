#pragma once
#include "AbstractCustomButton.h"

/// A small skinned button; a toggle only where its window declares it one.
class SmallToggleButton : public AbstractCustomButton
{
    Q_OBJECT
public:
    using AbstractCustomButton::AbstractCustomButton;
    void awakeFromNib() override;
};
