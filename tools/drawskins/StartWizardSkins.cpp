// Artwork of the start window's and the wizard's collection views: the program's icon and the
// template-library mark of the wizard's library cards.
#include "SkinPainting.h"

#include <QPainterPath>

namespace {

// An open album with a yellow photograph on each page, 32 points across.
void drawLibraryIcon(QPainter &painter)
{
    painter.setPen(QPen(QColor(110, 110, 110), 1.5));
    painter.setBrush(QColor(255, 255, 255));
    painter.drawRect(QRectF(4, 8, 24, 16));
    painter.drawLine(QPointF(16, 8), QPointF(16, 24));
    painter.setBrush(QColor(255, 210, 3));
    painter.setPen(Qt::NoPen);
    painter.drawRect(QRectF(7, 11, 7, 10));
    painter.drawRect(QRectF(18, 11, 7, 4));
    painter.drawRect(QRectF(18, 17, 7, 4));
}

// The program's mark: a rounded dark tile with a fanned stack of three pages.
void drawApplicationIcon(QPainter &painter)
{
    QPainterPath tile;
    tile.addRoundedRect(QRectF(2, 2, 60, 60), 12, 12);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(52, 56, 64));
    painter.drawPath(tile);
    const QColor pages[] = {QColor(200, 200, 200), QColor(235, 235, 235), QColor(255, 210, 3)};
    for (int i = 0; i < 3; ++i) {
        painter.save();
        painter.translate(32, 34);
        painter.rotate(-12.0 + 12.0 * i);
        painter.setBrush(pages[i]);
        painter.drawRoundedRect(QRectF(-14, -18, 28, 36), 2, 2);
        painter.restore();
    }
}

void writeStartWizardSkins(const QString &folder)
{
    writePicture("icon_library", 32, 32, drawLibraryIcon, folder);
    writePicture("appicon", 64, 64, drawApplicationIcon, folder);
}

} // namespace

FOLVARA_SKIN_SET(startwizard, writeStartWizardSkins);
