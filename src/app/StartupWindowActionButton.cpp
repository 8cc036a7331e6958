/*
 * Lets the base button paint first and lays the picture over it. The base works out where the
 * title goes, so its rectangle is moved up again after each resize and before each paint.
 */
#include "StartupWindowActionButton.h"

#include <QPainter>

StartupWindowActionButton::StartupWindowActionButton(QWidget *parent)
    : CustomButton(parent)
{
}

void StartupWindowActionButton::setImage(const QPixmap &image)
{
    m_image = image;
    update();
}

QRectF StartupWindowActionButton::imageRect() const
{
    // A button of 248 by 92 gives a picture of 208 by 52 starting at 20, 20.
    return QRectF(rect()).adjusted(kImageInset, kImageInset, -kImageInset, -kImageInset);
}

void StartupWindowActionButton::moveTitleToTop()
{
    // The base centres the title; this button keeps it just below its top edge.
    checkTitleBounds();
    m_titleDrawRect.moveTop(kTitleTopMargin);
}

void StartupWindowActionButton::resizeEvent(QResizeEvent *event)
{
    CustomButton::resizeEvent(event);
    moveTitleToTop();
}

void StartupWindowActionButton::paintEvent(QPaintEvent *event)
{
    moveTitleToTop();
    CustomButton::paintEvent(event);
    if (m_image.isNull())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.setOpacity(1.0);
    // Scaled to the rectangle whatever its proportions.
    painter.drawPixmap(imageRect(), m_image, QRectF(m_image.rect()));
}
