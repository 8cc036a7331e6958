/*
 * Applies the grey-titled flat_cancel_btn skin once the base class has woken.
 */
#include "CancelButton.h"
#include "CustomButtonCell.h"
#include "SkinnedButtonStyle.h"

void CancelButton::awakeFromNib()
{
    AbstractCustomButton::awakeFromNib();
    SkinnedButtonStyle::greyTitle(QStringLiteral("flat_cancel_btn")).applyTo(cell());
    update();
}
