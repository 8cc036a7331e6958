#pragma once
#include "CustomButton.h"

/// A CustomButton that draws only its icon, stretched over its bounds (the like marker of
/// layout cells).
class LikeButton : public CustomButton
{
    Q_OBJECT
public:
    using CustomButton::CustomButton;

protected:
    void paintEvent(QPaintEvent *event) override;
};
