/*
 * Describes a button's look as plain values and writes them into its cell. A factory builds a
 * shared look for a skin name, or a button fills in the struct itself, and applyTo() then hands it
 * over.
 */
#include "SkinnedButtonStyle.h"

void SkinnedButtonStyle::applyTo(CustomButtonCell *cell) const
{
    if (!cell)
        return;
    // An empty name would replace the skin the cell already has.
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

// The image insets stay unset here, so an icon keeps the ones its cell has.
SkinnedButtonStyle SkinnedButtonStyle::greyTitle(const QString &skinName)
{
    return {.skinName = skinName,
            .normalText = grey190(),
            .hoveredText = Qt::white,
            .highlightedText = grey190(),
            .textInsets = raisedTitle(),
            .imageInsets = std::nullopt};
}

SkinnedButtonStyle SkinnedButtonStyle::whiteTitle(const QString &skinName)
{
    return {.skinName = skinName,
            .normalText = Qt::white,
            .hoveredText = Qt::white,
            .highlightedText = grey190(),
            .textInsets = raisedTitle(),
            .imageInsets = raisedImage()};
}
