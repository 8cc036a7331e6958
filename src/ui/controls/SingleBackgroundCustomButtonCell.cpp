/*
 * Loads the picture for the button's current state and stretches it over the whole button, falling
 * back to fillMissingSkin() when there is none.
 */
#include "SingleBackgroundCustomButtonCell.h"
#include "SkinImages.h"

#include <QGuiApplication>
#include <QPainter>

void SingleBackgroundCustomButtonCell::updateImagesWithName(const QString &nameWithState)
{
    // A name without a file leaves a null pixmap here, which drawBezel() tests for.
    m_activeImage =
        SkinImages::imageNamed(nameWithState, qGuiApp ? qGuiApp->devicePixelRatio() : 1);
}

void SingleBackgroundCustomButtonCell::drawBezel(QPainter *painter, const QRectF &frame) const
{
    if (m_activeImage.isNull()) {
        fillMissingSkin(painter, frame);
        return;
    }
    painter->save();
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->drawPixmap(frame, m_activeImage, QRectF(m_activeImage.rect()));
    painter->restore();
}
