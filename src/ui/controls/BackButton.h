#pragma once
#include "AbstractCustomButton.h"

/// A light back button with a dark title and a light shadow.
class BackButton : public AbstractCustomButton
{
    Q_OBJECT
public:
    using AbstractCustomButton::AbstractCustomButton;
    void awakeFromNib() override;
};
