/*
 * Shows a named image on a button, either as a plain icon or, when the name has an underscore, as
 * the base of a skin. The name must be set before awakeFromNib, which makes that choice.
 */
#include "SingleBackgroundButton.h"
#include "SingleBackgroundCustomButtonCell.h"
#include "SkinImages.h"
#include "SkinnedButtonStyle.h"

SingleBackgroundButton::SingleBackgroundButton(QWidget *parent)
    : AbstractCustomButton(parent)
{
    // Installed first, so that the later style is applied to this kind of cell.
    setCell(std::make_unique<SingleBackgroundCustomButtonCell>());
}

void SingleBackgroundButton::setImageName(const QString &imageName)
{
    m_imageName = imageName;
    const QPixmap image = SkinImages::imageNamed(imageName, devicePixelRatioF());
    // An image that cannot be found clears the icon but leaves the icon size alone.
    setIcon(image.isNull() ? QIcon() : QIcon(image));
    if (!image.isNull())
        setIconSize(SkinImages::pointSize(image).toSize());
}

void SingleBackgroundButton::awakeFromNib()
{
    AbstractCustomButton::awakeFromNib();
    if (m_imageName.isEmpty())
        return;
    QStringList pieces = m_imageName.split(QLatin1Char('_'));
    // No underscore means there is no skin name to derive, and the icon stays.
    if (pieces.size() == 1)
        return;
    // Drops the last part: "save_btn_normal" gives the skin name "save_btn".
    pieces.removeLast();
    SkinnedButtonStyle::whiteTitle(pieces.join(QLatin1Char('_'))).applyTo(cell());
    // The skin is the image now; drawing it as the icon as well would show it twice.
    setIcon(QIcon());
    update();
}
