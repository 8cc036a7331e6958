#pragma once
#include "CustomButtonCell.h"

#include <QColor>
#include <QString>

#include <optional>

class AbstractCustomButton;

/// What a skinned button gives its cell when it is loaded: skin name, the three title colours
/// and the insets; unset members are left as they are.
struct SkinnedButtonStyle
{
    QString skinName;
    QColor normalText;
    QColor hoveredText;
    QColor highlightedText;
    std::optional<EdgeInsets> textInsets;
    std::optional<EdgeInsets> imageInsets;

    /// Skin name, colours in the order normal, hovered, highlighted, then the insets.
    void applyTo(CustomButtonCell *cell) const;

    /// Grey 190 title, white while hovered, title two points higher.
    static SkinnedButtonStyle greyTitle(const QString &skinName);
    /// White title (grey 190 while pressed), title two and icon one point higher.
    static SkinnedButtonStyle whiteTitle(const QString &skinName);

    static QColor grey190() { return QColor::fromRgbF(190 / 255.0, 190 / 255.0, 190 / 255.0); }
    static QColor grey44() { return QColor::fromRgbF(44 / 255.0, 44 / 255.0, 44 / 255.0); }
    /// A title two points higher.
    static EdgeInsets raisedTitle() { return {.bottom = 2}; }
    /// An icon one point higher.
    static EdgeInsets raisedImage() { return {.bottom = 1}; }
};
