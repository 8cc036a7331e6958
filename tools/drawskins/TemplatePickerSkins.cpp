// Artwork of the template picker: its light linen-like background tile, the row separator and
// the like stars of the layout thumbnails.
#include "SkinPainting.h"

#include <QPainterPath>

#include <cmath>

namespace {

void drawPickerBackgroundTile(QPainter &painter)
{
    painter.fillRect(QRectF(0, 0, 16, 16), rgb(0x3c3c3c));
    // A faint diagonal weave, so the pattern reads as a surface and not as flat grey.
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(rgb(0xffffff, 0.035), 1));
    // Starting a tile to the left and ending a tile to the right lets lines that cross the edges
    // enter the picture. The step of 4 divides 16, so the weave joins when tiled: the line for k =
    // 12 leaves the right edge at y = 4, where the one for k = -4 enters on the left.
    for (int k = -16; k < 32; k += 4)
        painter.drawLine(QPointF(k, 0), QPointF(k + 16, 16));
    painter.setPen(QPen(rgb(0x000000, 0.05), 1));
    for (int k = -16; k < 32; k += 4)
        painter.drawLine(QPointF(k + 16, 0), QPointF(k, 16));
}

void drawPickerSeparator(QPainter &painter)
{
    // A dark row above a light one reads as an engraved groove.
    painter.fillRect(QRectF(0, 0, 4, 1), rgb(0x1c1c1c));
    painter.fillRect(QRectF(0, 1, 4, 1), rgb(0x5a5a5a));
}

// Every measure follows from the size, with the centre half a point low. For 16 the centre is (8,
// 8.5), the outer radius 7.52 and the inner about 3.38, so the top tip lies at about 0.98 and
// leaves room for the outline. Both stars share this path, so switching between them moves no edge
// of the shape.
QPainterPath pickerStarPath(qreal size)
{
    QPainterPath star;
    const QPointF centre(size / 2, size / 2 + 0.5);
    const qreal outer = size * 0.47;
    const qreal inner = outer * 0.45;
    for (int i = 0; i < 10; ++i) {
        const qreal radius = i % 2 == 0 ? outer : inner;
        const qreal angle = -M_PI / 2 + i * M_PI / 5;
        const QPointF point(centre.x() + radius * std::cos(angle),
                            centre.y() + radius * std::sin(angle));
        if (i == 0)
            star.moveTo(point);
        else
            star.lineTo(point);
    }
    star.closeSubpath();
    return star;
}

void drawLikedStar(QPainter &painter)
{
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(rgb(0xb58314), 1));
    painter.setBrush(rgb(0xffd203));
    painter.drawPath(pickerStarPath(16));
}

void drawPlainStar(QPainter &painter)
{
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(rgb(0x8a8a8a), 1.2));
    painter.setBrush(rgb(0xffffff, 0.85));
    painter.drawPath(pickerStarPath(16));
}

void writeTemplatePickerSkins(const QString &folder)
{
    writePicture("template_picker_bg", 16, 16, drawPickerBackgroundTile, folder);
    writePicture("horizontal_separator", 4, 2, drawPickerSeparator, folder);
    writePicture("star_like_icon", 16, 16, drawLikedStar, folder);
    writePicture("star_normal_icon", 16, 16, drawPlainStar, folder);
}

} // namespace

FOLVARA_SKIN_SET(templatePicker, writeTemplatePickerSkins);
