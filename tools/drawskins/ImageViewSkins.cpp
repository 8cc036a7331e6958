// Artwork of the image views: the warning triangle shown over a frame whose photograph would
// print upscaled (a large and a small one), and the icon of the stand-alone warning view.
#include "SkinPainting.h"

#include <QPainterPath>

namespace {

// An amber triangle with a dark exclamation mark, filling a square of `side` points.
void drawImageViewWarningTriangle(QPainter &painter, qreal side)
{
    const qreal inset = side * 0.06;
    QPainterPath triangle;
    triangle.moveTo(side / 2, inset);
    triangle.lineTo(side - inset, side - inset * 1.5);
    triangle.lineTo(inset, side - inset * 1.5);
    triangle.closeSubpath();
    QPen outline(QColor(255, 255, 255, 235), side / 16);
    outline.setJoinStyle(Qt::RoundJoin);
    painter.setPen(outline);
    painter.setBrush(QColor(242, 168, 0));
    painter.drawPath(triangle);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(40, 30, 10));
    const qreal barWidth = side * 0.11;
    painter.drawRoundedRect(QRectF(side / 2 - barWidth / 2, side * 0.32, barWidth, side * 0.34),
                            barWidth / 2, barWidth / 2);
    painter.drawEllipse(QPointF(side / 2, side * 0.77), barWidth * 0.62, barWidth * 0.62);
}

// A hand with the thumb up in a grey outline: the "not liked" state.
void drawImageViewLikeOff(QPainter &painter)
{
    painter.setPen(QPen(QColor(120, 120, 120), 1.6));
    painter.setBrush(QColor(250, 250, 250, 220));
    painter.drawEllipse(QRectF(1, 1, 28, 28));
    QPainterPath thumb;
    thumb.moveTo(9, 14);
    thumb.lineTo(13, 14);
    thumb.lineTo(15.5, 7.5);
    thumb.quadTo(18, 7.5, 17.5, 11);
    thumb.lineTo(17, 13);
    thumb.lineTo(21.5, 13);
    thumb.quadTo(23, 13.5, 22.5, 15.5);
    thumb.lineTo(21, 21);
    thumb.quadTo(20.5, 22.5, 19, 22.5);
    thumb.lineTo(9, 22.5);
    thumb.closeSubpath();
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(thumb);
    painter.drawLine(QPointF(13, 14), QPointF(13, 22.5));
}

void writeImageViewSkins(const QString &folder)
{
    writePicture("warning-icon", 24, 24,
                 [](QPainter &painter) { drawImageViewWarningTriangle(painter, 24); }, folder);
    writePicture("small-warning-icon", 16, 16,
                 [](QPainter &painter) { drawImageViewWarningTriangle(painter, 16); }, folder);
    writePicture("like_off", 30, 30, drawImageViewLikeOff, folder);
}

} // namespace

FOLVARA_SKIN_SET(imageview, writeImageViewSkins);
