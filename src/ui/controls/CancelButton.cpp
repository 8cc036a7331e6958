#include "CancelButton.h"
#include "CustomButtonCell.h"
#include "SkinnedButtonStyle.h"

void CancelButton::awakeFromNib()
{
    AbstractCustomButton::awakeFromNib();
    const SkinnedButtonStyle style{
        .skinName = QStringLiteral("flat_cancel_btn"),
        .normalText = SkinnedButtonStyle::grey190(),
        .hoveredText = QColor(Qt::white),
        .highlightedText = SkinnedButtonStyle::grey190(),
        .textInsets = SkinnedButtonStyle::raisedTitle(),
        .imageInsets = std::nullopt,
    };
    style.applyTo(cell());
    update();
}
