/*
 * Paints one image in a button without frame or pressed look: painting first refreshes the pixmap
 * cached for the current screen density, then scales it into a rectangle worked out from the
 * button's size.
 */
#include "DeleteCellButton.h"

#include <ui/controls/SkinImages.h>

#include <QPainter>

DeleteCellButton::DeleteCellButton(QWidget *parent)
    : QAbstractButton(parent)
{
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::ArrowCursor);
}

QRectF DeleteCellButton::imageRectForSize(const QSizeF &size)
{
    const qreal w = size.width();
    const qreal h = size.height();
    // A 30 x 16 button gives x 4, y 0, width 22 and height 16: each side is limited on its own.
    return QRectF(w < kMaxImageSide ? 0 : w / 2 - kMaxImageSide / 2,
                  h < kMaxImageSide ? 0 : h / 2 - kMaxImageSide / 2, qMin(w, kMaxImageSide),
                  qMin(h, kMaxImageSide));
}

QPixmap DeleteCellButton::imageBG() const
{
    // The window (and with it the screen density) is known only once the button is shown.
    if (m_imageRatio != devicePixelRatioF()) {
        m_imageRatio = devicePixelRatioF();
        m_imageBG = SkinImages::imageNamed(QString::fromLatin1(kImageName), m_imageRatio);
    }
    return m_imageBG;
}

void DeleteCellButton::paintEvent(QPaintEvent *)
{
    // This call also fills m_imageBG, which the drawing below reads directly.
    if (imageBG().isNull())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.drawPixmap(imageRectForSize(size()), m_imageBG, QRectF(m_imageBG.rect()));
}
