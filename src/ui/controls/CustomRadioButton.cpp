/*
 * Holds an on state that clicks leave alone and setState changes.
 */
#include "CustomRadioButton.h"

CustomRadioButton::CustomRadioButton(QWidget *parent)
    : CustomButton(parent)
{
    setCheckable(true);
    setAutoExclusive(false);
}

void CustomRadioButton::setState(int state)
{
    m_state = state;
    setChecked(state == 1);
    update();
}

QColor CustomRadioButton::backgroundColor() const
{
    // A disabled or selected() button keeps the base colours even when on; otherwise hover and
    // push choose the colour.
    if (m_state != 1 || isDisabled() || selected())
        return CustomButton::backgroundColor();
    if (isHover())
        return isPushed() ? colorSelectedHoverDown : colorSelectedHoverUp;
    return isPushed() ? colorSelectedDown : colorSelectedUp;
}
