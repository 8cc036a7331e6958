#include "SkinnedButtonStyle.h"

void SkinnedButtonStyle::applyTo(CustomButtonCell *cell) const
{
    if (!cell)
        return;
    if (!skinName.isEmpty())
        cell->setImageName(skinName);
    cell->setNormalTextColor(normalText);
    cell->setHoveredTextColor(hoveredText);
    cell->setHighlightedTextColor(highlightedText);
    if (textInsets)
        cell->setTextInsets(*textInsets);
    if (imageInsets)
        cell->setImageInsets(*imageInsets);
}
