/*
 * Dresses the cell in the shared white-title style after the base class's loading, then switches
 * toggling on.
 */
#include "ToggleButton.h"
#include "CustomButtonCell.h"
#include "SkinnedButtonStyle.h"

void ToggleButton::awakeFromNib()
{
    AbstractCustomButton::awakeFromNib();
    SkinnedButtonStyle::whiteTitle(QStringLiteral("flat_toggle_btn")).applyTo(cell());
    setIsToggle(true);
    update();
}
