/*
 * Applies the white-titled flat_confirm_btn skin once the base class has woken.
 */
#include "ConfirmButton.h"
#include "CustomButtonCell.h"
#include "SkinnedButtonStyle.h"

void ConfirmButton::awakeFromNib()
{
    AbstractCustomButton::awakeFromNib();
    SkinnedButtonStyle::whiteTitle(QStringLiteral("flat_confirm_btn")).applyTo(cell());
    update();
}
