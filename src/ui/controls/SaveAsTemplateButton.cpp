/*
 * Gives the button its save_btn skin once the base class has done its own awakeFromNib: white
 * titles, grey while highlighted, no insets, then a repaint.
 */
#include "SaveAsTemplateButton.h"
#include "CustomButtonCell.h"
#include "SkinnedButtonStyle.h"

void SaveAsTemplateButton::awakeFromNib()
{
    AbstractCustomButton::awakeFromNib();
    const SkinnedButtonStyle style{
        .skinName = QStringLiteral("save_btn"),
        .normalText = QColor(Qt::white),
        .hoveredText = QColor(Qt::white),
        .highlightedText = SkinnedButtonStyle::grey190(),
        .textInsets = EdgeInsets{},
        .imageInsets = EdgeInsets{},
    };
    style.applyTo(cell());
    update();
}
