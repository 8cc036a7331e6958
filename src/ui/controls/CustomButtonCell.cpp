/*
 * Keeps the visual state of a skinned button in step with its images and paints bezel, icon and
 * title from them. Selection and pointer changes go through setButtonState, which stores the state
 * and reloads the skin by name. The drawing methods are const and use only what is stored. No
 * setter triggers a repaint, so the caller has to redraw after a change.
 */
#include "CustomButtonCell.h"
#include "SkinImages.h"

#include <QPainter>

#include <cmath>

CustomButtonCell::CustomButtonCell() = default;
CustomButtonCell::~CustomButtonCell() = default;

// Values outside the three states also get the normal suffix.
QString CustomButtonCell::stateSuffix(qint32 state)
{
    switch (state) {
    case StateHovered:
        return QStringLiteral("_hover");
    case StateActive:
        return QStringLiteral("_active");
    default:
        return QStringLiteral("_normal");
    }
}

void CustomButtonCell::setImageName(const QString &imageName)
{
    m_imageName = imageName;
    updateImagesWithName(m_imageName + QStringLiteral("_normal"));
}

void CustomButtonCell::updateImagesWithName(const QString &nameWithState)
{
    m_backgroundImages = BackgroundImagesCollection::withName(nameWithState);
}

// The image name and suffix are joined, so "tab" with StateHovered loads "tab_hover". Both this
// and the loading step are virtual, so a subclass can replace either one.
void CustomButtonCell::setButtonState(qint32 state)
{
    m_buttonState = state;
    updateImagesWithName(m_imageName + stateSuffix(state));
}

QColor CustomButtonCell::currentTextColor() const
{
    // Selection wins over the state. An invalid result means no colour is set, and drawTitle then
    // uses white.
    if (m_selected)
        return m_highlightedTextColor;
    switch (m_buttonState) {
    case StateNormal:
        return m_normalTextColor;
    case StateHovered:
        return m_hoveredTextColor;
    case StateActive:
        return m_highlightedTextColor;
    default:
        return {};
    }
}

void CustomButtonCell::setSelected(bool selected)
{
    // Stored before the state changes, so an override of setButtonState already sees the new
    // selection. Deselecting goes to normal even under the pointer; hover returns with the next
    // mouseEntered.
    m_selected = selected;
    setButtonState(selected ? StateActive : StateNormal);
}

void CustomButtonCell::mouseEntered()
{
    if (!m_selected)
        setButtonState(StateHovered);
}

void CustomButtonCell::mouseExited()
{
    if (m_selected)
        return;
    // Only hover falls back to normal; an active cell stays active, though its skin is loaded
    // again.
    setButtonState(m_buttonState == StateHovered ? StateNormal : m_buttonState);
}

QRectF CustomButtonCell::imageRectForFrame(const QRectF &frame) const
{
    // With y growing downwards, subtracting the bottom inset moves the image up: a frame at (10,
    // 10) with left 2 and bottom 3 lands at (8, 7).
    const QRectF moved(frame.x() - m_imageInsets.left, frame.y() - m_imageInsets.bottom,
                       frame.width(), frame.height());
    // Whole pixels keep the icon sharp; halves round away from zero, so 7.5 becomes 8.
    return {std::round(float(moved.x())), std::round(float(moved.y())),
            std::round(float(moved.width())), std::round(float(moved.height()))};
}

void CustomButtonCell::drawImage(QPainter *painter, const QPixmap &image, const QRectF &frame) const
{
    if (image.isNull())
        return;
    painter->save();
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    // The whole pixmap is stretched to the frame, whatever its proportions.
    painter->drawPixmap(imageRectForFrame(frame), image, QRectF(image.rect()));
    painter->restore();
}

void CustomButtonCell::fillMissingSkin(QPainter *painter, const QRectF &frame) const
{
    painter->fillRect(frame, QColor::fromRgbF(1.0 / 3.0, 1.0 / 3.0, 1.0 / 3.0));
}

void CustomButtonCell::drawBezel(QPainter *painter, const QRectF &frame) const
{
    if (!m_backgroundImages.isComplete()) {
        fillMissingSkin(painter, frame);
        return;
    }
    SkinImages::drawThreePartImage(painter, frame, m_backgroundImages.leftImage,
                                   m_backgroundImages.centerImage, m_backgroundImages.rightImage);
}

QColor CustomButtonCell::shadowColor() const
{
    QColor color;
    switch (m_buttonState) {
    case StateNormal:
        color = m_normalShadowColor;
        break;
    case StateHovered:
        color = m_hoveredShadowColor;
        break;
    case StateActive:
        color = m_highlightedShadowColor;
        break;
    default:
        break;
    }
    // A state without a shadow colour of its own gets black at 75 percent opacity.
    return color.isValid() ? color : QColor::fromRgbF(0, 0, 0, 0.75);
}

// drawTitle negates the height, so the usual -1 puts the shadow one pixel below the text, and the
// active or selected 1 puts it one pixel above.
QPointF CustomButtonCell::shadowSize() const
{
    if (m_selected || m_buttonState == StateActive)
        return {0, 1};
    return {0, -1};
}

QRectF CustomButtonCell::titleFrameForFrame(const QRectF &frame) const
{
    // The left inset moves a title right, the opposite of an image: left 4 and bottom 2 shift the
    // frame by (4, -2).
    return frame.translated(m_textInsets.left, -m_textInsets.bottom);
}

QRectF CustomButtonCell::drawTitle(QPainter *painter, const QString &title, const QFont &font,
                                   const QRectF &frame) const
{
    painter->save();
    painter->setFont(m_customFont.value_or(font));
    const QRectF titleFrame = titleFrameForFrame(frame);
    const int flags = Qt::AlignCenter | Qt::TextSingleLine;
    // Drawn first so that the title covers it; the returned rectangle leaves the shadow out.
    if (!m_shadowHidded) {
        // Platform convention: a negative height is below the text, which is +y here.
        const QPointF offset = shadowSize();
        painter->setPen(shadowColor());
        painter->drawText(titleFrame.translated(offset.x(), -offset.y()), flags, title);
    }
    const QColor color = currentTextColor();
    painter->setPen(color.isValid() ? color : QColor(Qt::white));
    QRectF drawn;
    painter->drawText(titleFrame, flags, title, &drawn);
    painter->restore();
    return drawn;
}
