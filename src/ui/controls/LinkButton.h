#pragma once
#include "CustomButton.h"

/// An invisible click area that reports like any CustomButton.
class LinkButton : public CustomButton
{
    Q_OBJECT
public:
    using CustomButton::CustomButton;

protected:
    void paintEvent(QPaintEvent *event) override;
};
