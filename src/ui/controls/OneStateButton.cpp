/*
 * Clicking selects the button if needed; an unsent press reapplies the cell's state.
 */
#include "OneStateButton.h"
#include "CustomButtonCell.h"

void OneStateButton::prepareToSendAction()
{
    if (!selected())
        setSelected(true);
}

void OneStateButton::restoreLookAfterUnsentPress()
{
    cell()->setSelected(cell()->isSelected());
    update();
}
