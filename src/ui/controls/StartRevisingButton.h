#pragma once
#include "AbstractCustomButton.h"

/// The bright button that starts a proofing revision: black title, no shadow, Helvetica 13.
class StartRevisingButton : public AbstractCustomButton
{
    Q_OBJECT
public:
    using AbstractCustomButton::AbstractCustomButton;
    void awakeFromNib() override;
};
