#pragma once
#include "SmallButton.h"

/// A small button that a click switches on but never off; its owner switches it off (when
/// another button of its group is chosen). Every click sends the action.
class OneStateButton : public SmallButton
{
    Q_OBJECT
public:
    using SmallButton::SmallButton;

protected:
    void prepareToSendAction() override;
    void restoreLookAfterUnsentPress() override;
};
