#pragma once
#include "AbstractCustomButton.h"

/// A button that shows only its icon: no skin, no hover look. Owners read `clickPreformed()`.
class IconButton : public AbstractCustomButton
{
    Q_OBJECT
public:
    using AbstractCustomButton::AbstractCustomButton;
    /// Zero image insets only; no hover tracking.
    void awakeFromNib() override;

protected:
    void paintEvent(QPaintEvent *event) override;
};
