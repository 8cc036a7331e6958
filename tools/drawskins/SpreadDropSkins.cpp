// The spread cell's hot corner: the tab at the bottom centre of a spread on which a dropped
// photo becomes the spread's background, in its normal and highlighted look.
#include "SkinPainting.h"

#include <QPainterPath>

namespace {

void drawSpreadHotCorner(QPainter &painter, bool highlighted)
{
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath tab;
    tab.addRoundedRect(QRectF(1, 1, 58, 30), 6, 6);
    painter.fillPath(tab, highlighted ? rgb(0x2f7de1, 0.95) : rgb(0x3a3a3a, 0.78));
    painter.setPen(QPen(rgb(0xffffff, highlighted ? 0.95 : 0.6), 1));
    painter.drawPath(tab);
    // A small picture with a plus: "add as the background image".
    const QRectF picture(14, 8, 22, 16);
    painter.setPen(QPen(rgb(0xffffff), 1.5));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(picture, 2, 2);
    QPainterPath hill;
    hill.moveTo(picture.left() + 2, picture.bottom() - 2);
    hill.lineTo(picture.left() + 9, picture.top() + 7);
    hill.lineTo(picture.left() + 14, picture.bottom() - 5);
    hill.lineTo(picture.right() - 2, picture.bottom() - 2);
    painter.drawPath(hill);
    painter.setPen(QPen(rgb(0xffffff), 2, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(44, 12), QPointF(44, 20));
    painter.drawLine(QPointF(40, 16), QPointF(48, 16));
}

void writeSpreadDropSkins(const QString &folder)
{
    writePicture("add_image_right_icon", 60, 32,
                 [](QPainter &painter) { drawSpreadHotCorner(painter, false); }, folder);
    writePicture("add_image_right_icon_hover", 60, 32,
                 [](QPainter &painter) { drawSpreadHotCorner(painter, true); }, folder);
}

} // namespace

FOLVARA_SKIN_SET(spreaddrops, writeSpreadDropSkins);
