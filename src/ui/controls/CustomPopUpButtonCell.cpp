/*
 * Keeps one visual state and derives from it both the three-part skin and the title colour, then
 * draws them into a frame the caller supplies. The skin's name is the image name plus a state
 * suffix, so setButtonState looks the images up again on each call.
 */
#include "CustomPopUpButtonCell.h"
#include "CustomButtonCell.h"
#include "SkinImages.h"

#include <QPainter>

void CustomPopUpButtonCell::setImageName(const QString &imageName)
{
    m_imageName = imageName;
    updateImagesWithName(m_imageName + QStringLiteral("_normal"));
}

void CustomPopUpButtonCell::updateImagesWithName(const QString &nameWithState)
{
    m_images = BackgroundImagesCollection::withName(nameWithState);
}

void CustomPopUpButtonCell::setButtonState(qint32 state)
{
    m_buttonState = state;
    updateImagesWithName(m_imageName + CustomButtonCell::stateSuffix(state));
}

void CustomPopUpButtonCell::mouseEntered()
{
    setButtonState(1);
}

void CustomPopUpButtonCell::mouseExited()
{
    // Only the hovered state drops back to normal; an active pop-up keeps its skin when the
    // pointer leaves.
    setButtonState(m_buttonState == 1 ? 0 : m_buttonState);
}

void CustomPopUpButtonCell::drawBezel(QPainter *painter, const QRectF &frame) const
{
    // Without a complete set of images the button is still visible, as a flat grey box.
    if (!m_images.isComplete()) {
        painter->fillRect(frame, QColor::fromRgbF(1.0 / 3.0, 1.0 / 3.0, 1.0 / 3.0));
        return;
    }
    SkinImages::drawThreePartImage(painter, frame, m_images.leftImage, m_images.centerImage,
                                   m_images.rightImage);
}

QRectF CustomPopUpButtonCell::titleFrameForFrame(const QRectF &frame) const
{
    const qreal capWidth = SkinImages::pointSize(m_images.rightImage).width();
    // With a frame 100 wide and a right cap of 20, the title gets 100 - 2 - 20 = 78.
    return {frame.x() + 6, frame.y() - 2, frame.width() - 2 - capWidth, frame.height()};
}

QRectF CustomPopUpButtonCell::drawTitle(QPainter *painter, const QString &title, const QFont &font,
                                        const QRectF &frame) const
{
    QColor color;
    qreal shadowDown = 1; // platform offset (0, -1): below the text
    switch (m_buttonState) {
    case 0:
        color = m_normalTextColor;
        break;
    case 1:
        color = m_hoveredTextColor;
        break;
    case 2:
        color = m_highlightedTextColor;
        // In the active state the shadow moves above the text.
        shadowDown = -1;
        break;
    default:
        break;
    }
    if (!color.isValid())
        color = Qt::white;
    painter->save();
    painter->setFont(font);
    const QRectF titleFrame = titleFrameForFrame(frame);
    const int flags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine;
    const QString shown =
        painter->fontMetrics().elidedText(title, Qt::ElideRight, int(titleFrame.width()));
    painter->setPen(QColor::fromRgbF(0, 0, 0, 0.75));
    // The shadow goes first so that the title covers it; the returned rectangle is the title's
    // alone.
    painter->drawText(titleFrame.translated(0, shadowDown), flags, shown);
    painter->setPen(color);
    QRectF drawn;
    painter->drawText(titleFrame, flags, shown, &drawn);
    painter->restore();
    return drawn;
}
