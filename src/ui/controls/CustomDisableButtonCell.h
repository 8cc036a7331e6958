#pragma once
#include "CustomButtonCell.h"

/// A skinned cell with a disabled look: while its enabled flag is off it stays in the normal
/// state, draws its skin at half opacity and its title at half the normal colour's alpha.
class CustomDisableButtonCell : public CustomButtonCell
{
public:
    void setButtonState(qint32 state) override;
    void drawBezel(QPainter *painter, const QRectF &frame) const override;
    QColor currentTextColor() const override;
};
