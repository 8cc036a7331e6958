/*
 * Swaps the picture on press and release and the opacity on enter and leave. The picture setters
 * only store, so showDefaultImage has to be called before a first click for the default picture to
 * appear.
 */
#include "DVViewModeButton.h"

#include "DVAnimationManipulator.h"

#include <QMouseEvent>

DVViewModeButton::DVViewModeButton(QWidget *parent)
    : LocalizableButton(parent)
{
    setFlat(true);
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_Hover);
}

void DVViewModeButton::awakeFromNib()
{
    LocalizableButton::awakeFromNib();
    DVAnimationManipulator::setViewAlpha(this, INACTIVE_ALPHA_VALUE);
}

void DVViewModeButton::showDefaultImage()
{
    showImage(m_defaultImage);
}

void DVViewModeButton::showImage(const QPixmap &image)
{
    m_shownImage = image;
    setIcon(QIcon(image));
    // The icon takes the logical size: 32 pixels at ratio 2 give 16. A null picture keeps the last
    // size.
    if (!image.isNull())
        setIconSize(image.deviceIndependentSize().toSize());
}

void DVViewModeButton::enterEvent(QEnterEvent *event)
{
    DVAnimationManipulator::setViewAlpha(this, 1.0);
    LocalizableButton::enterEvent(event);
}

void DVViewModeButton::leaveEvent(QEvent *event)
{
    DVAnimationManipulator::setViewAlpha(this, INACTIVE_ALPHA_VALUE);
    LocalizableButton::leaveEvent(event);
}

void DVViewModeButton::mousePressEvent(QMouseEvent *event)
{
    showImage(m_pressedImage);
    LocalizableButton::mousePressEvent(event);
}

void DVViewModeButton::mouseReleaseEvent(QMouseEvent *event)
{
    // The base class goes first, so click handlers run before the default picture returns.
    LocalizableButton::mouseReleaseEvent(event);
    showDefaultImage();
}
