#pragma once
#include "AbstractCustomButton.h"

/// The small flat button. Made in code it has the plain three-part cell and nothing else;
/// `awakeFromNib()` gives it the "flat_small_btn" skin, colours and insets.
class SmallButton : public AbstractCustomButton
{
    Q_OBJECT
public:
    using AbstractCustomButton::AbstractCustomButton;
    void awakeFromNib() override;
};
