/*
 * Shows a scaled picture in a label and places it from a cell's rectangle. The corner frame comes
 * from ImageViewFrames in y-up coordinates and is flipped for Qt, whose y runs down.
 */
#include "WarningIcon.h"

#include "ImageViewFrames.h"
#include "SkinImages.h"

WarningIcon::WarningIcon(const QString &toolTipText, bool isOnRightEdge, QWidget *parent)
    : QLabel(parent), m_isOnRightEdge(isOnRightEdge)
{
    setPixmap(SkinImages::imageNamed(QString::fromLatin1(kImageName), devicePixelRatioF()));
    setScaledContents(true);
    setToolTip(toolTipText);
}

QRectF WarningIcon::updateFrameWithFrame(const QRectF &rect)
{
    const QRectF frameUp = ImageViewFrames::warningIconFrameForRect(rect);
    if (frameUp.isNull())
        return {};
    // Flipping needs the height of the space the icon lies in, which is the parent's; without a
    // parent the cell's height is used.
    const double superHeight = parentWidget() ? parentWidget()->height() : rect.height();
    setGeometry(ImageViewFrames::flipped(frameUp, superHeight).toRect());
    return frameUp;
}
