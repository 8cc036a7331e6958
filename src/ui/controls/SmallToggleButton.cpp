#include "SmallToggleButton.h"
#include "CustomButtonCell.h"
#include "SkinnedButtonStyle.h"

void SmallToggleButton::awakeFromNib()
{
    AbstractCustomButton::awakeFromNib();
    const SkinnedButtonStyle style{
        .skinName = QStringLiteral("flat_small_toogle_btn"),
        .normalText = QColor(Qt::white),
        .hoveredText = QColor(Qt::white),
        .highlightedText = SkinnedButtonStyle::grey190(),
        .textInsets = SkinnedButtonStyle::raisedTitle(),
        .imageInsets = SkinnedButtonStyle::raisedImage(),
    };
    style.applyTo(cell());
    update();
}
