// Artwork of the collection views: the cells' close button and the mark drawn over the
// picture of a drag that has no picture of its own.
#include "SkinPainting.h"

#include <QPainterPath>

namespace {

// A round dark button with a white cross, 22 points across (the largest the button draws).
void drawCloseButton(QPainter &painter)
{
    const QRectF disc(1, 1, 20, 20);
    painter.setPen(QPen(QColor(255, 255, 255, 230), 1.5));
    painter.setBrush(QColor(40, 40, 40, 235));
    painter.drawEllipse(disc);
    QPen cross(Qt::white, 2.2);
    cross.setCapStyle(Qt::RoundCap);
    painter.setPen(cross);
    painter.drawLine(QPointF(7.5, 7.5), QPointF(14.5, 14.5));
    painter.drawLine(QPointF(14.5, 7.5), QPointF(7.5, 14.5));
}

// A sheet with a folded corner and a question mark: the file's picture could not be made.
void drawMissingImageIcon(QPainter &painter)
{
    QPainterPath sheet;
    sheet.moveTo(0.75, 0.75);
    sheet.lineTo(8, 0.75);
    sheet.lineTo(11.25, 4);
    sheet.lineTo(11.25, 17.25);
    sheet.lineTo(0.75, 17.25);
    sheet.closeSubpath();
    painter.setPen(QPen(QColor(90, 90, 90), 1));
    painter.setBrush(QColor(250, 250, 250));
    painter.drawPath(sheet);
    QPainterPath fold;
    fold.moveTo(8, 0.75);
    fold.lineTo(8, 4);
    fold.lineTo(11.25, 4);
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(fold);
    QFont font;
    font.setPixelSize(10);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(QColor(200, 60, 40));
    painter.drawText(QRectF(0, 4, 12, 13), Qt::AlignCenter, QStringLiteral("?"));
}

void writeCollectionSkins(const QString &folder)
{
    writePicture("close_x", 22, 22, drawCloseButton, folder);
    writePicture("missing_image_icon", 12, 18, drawMissingImageIcon, folder);
}

} // namespace

FOLVARA_SKIN_SET(collection, writeCollectionSkins);
