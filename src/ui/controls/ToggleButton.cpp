#include "ToggleButton.h"
#include "CustomButtonCell.h"
#include "SkinnedButtonStyle.h"

void ToggleButton::awakeFromNib()
{
    AbstractCustomButton::awakeFromNib();
    const SkinnedButtonStyle style{
        .skinName = QStringLiteral("flat_toggle_btn"),
        .normalText = QColor(Qt::white),
        .hoveredText = QColor(Qt::white),
        .highlightedText = SkinnedButtonStyle::grey190(),
        .textInsets = SkinnedButtonStyle::raisedTitle(),
        .imageInsets = SkinnedButtonStyle::raisedImage(),
    };
    style.applyTo(cell());
    setIsToggle(true);
    update();
}
