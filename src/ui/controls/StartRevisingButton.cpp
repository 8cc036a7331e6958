/*
 * Fills in a style of its own instead of using a shared factory, and applies it after the base
 * class's loading. The shadow and the font are not part of a style, so they are set on the cell
 * directly.
 */
#include "StartRevisingButton.h"
#include "CustomButtonCell.h"
#include "SkinnedButtonStyle.h"

void StartRevisingButton::awakeFromNib()
{
    AbstractCustomButton::awakeFromNib();
    const SkinnedButtonStyle style{
        .skinName = QStringLiteral("flat_start_revising_btn"),
        .normalText = QColor(Qt::black),
        .hoveredText = QColor(Qt::black),
        .highlightedText = QColor(Qt::white),
        .textInsets = std::nullopt,
        .imageInsets = std::nullopt,
    };
    style.applyTo(cell());
    cell()->setShadowHidded(true);
    QFont font(QStringLiteral("Helvetica"));
    font.setPixelSize(13); // sizes in points are device-independent pixels here
    cell()->setCustomFont(font);
    update();
}
