/*
 * Puts the back_btn skin and its title colours on the cell after the base class has woken, then
 * asks for a repaint.
 */
#include "BackButton.h"
#include "CustomButtonCell.h"
#include "SkinnedButtonStyle.h"

void BackButton::awakeFromNib()
{
    AbstractCustomButton::awakeFromNib();
    const SkinnedButtonStyle style{
        .skinName = QStringLiteral("back_btn"),
        .normalText = SkinnedButtonStyle::grey44(),
        .hoveredText = QColor(Qt::white),
        .highlightedText = SkinnedButtonStyle::grey190(),
        .textInsets = EdgeInsets{},
        .imageInsets = EdgeInsets{},
    };
    style.applyTo(cell());
    // White at 41% opacity.
    cell()->setNormalShadowColor(QColor::fromRgbF(1, 1, 1, 0.41));
    update();
}
