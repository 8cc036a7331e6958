/*
 * Dresses the cell in the shared grey-title style once the base class has done its loading.
 */
#include "SmallButton.h"
#include "CustomButtonCell.h"
#include "SkinnedButtonStyle.h"

void SmallButton::awakeFromNib()
{
    AbstractCustomButton::awakeFromNib();
    SkinnedButtonStyle::greyTitle(QStringLiteral("flat_small_btn")).applyTo(cell());
    update();
}
