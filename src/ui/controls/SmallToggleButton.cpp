/*
 * Dresses the cell in the shared white-title style after the base class's loading; it sets no
 * toggle behaviour.
 */
#include "SmallToggleButton.h"
#include "CustomButtonCell.h"
#include "SkinnedButtonStyle.h"

void SmallToggleButton::awakeFromNib()
{
    AbstractCustomButton::awakeFromNib();
    SkinnedButtonStyle::whiteTitle(QStringLiteral("flat_small_toogle_btn")).applyTo(cell());
    update();
}
