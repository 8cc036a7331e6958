// Artwork of the timeline strip: the three parts of a divider between spreads, the mark of a
// spread's background image and the cursor of images dropped out of the timeline.
#include "SkinPainting.h"

#include <QPainterPath>

namespace {

constexpr qreal kTimelineDividerWidth = 10;

// A divider is a dark groove with a light edge: the caps round it off, the middle repeats.
void drawTimelineDividerCap(QPainter &painter, qreal height, bool top)
{
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath groove;
    const QRectF body(3, top ? 2 : -6, 4, height + 4);
    groove.addRoundedRect(body, 2, 2);
    painter.setClipRect(QRectF(0, 0, kTimelineDividerWidth, height));
    painter.fillPath(groove, rgb(0x3c3c3c, 0.85));
    painter.setPen(QPen(rgb(0xffffff, 0.35), 1));
    painter.drawLine(QPointF(7.5, top ? 4 : 0), QPointF(7.5, top ? height : height - 4));
}

void drawTimelineDividerCenter(QPainter &painter, qreal height)
{
    painter.fillRect(QRectF(3, 0, 4, height), rgb(0x3c3c3c, 0.85));
    painter.fillRect(QRectF(7, 0, 1, height), rgb(0xffffff, 0.35));
    painter.fillRect(QRectF(2, 0, 1, height), rgb(0x000000, 0.15));
}

// A small picture on a page: this image fills its spread's background.
void drawTimelineBackgroundMark(QPainter &painter)
{
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath corner;
    corner.moveTo(0, 0);
    corner.lineTo(21, 0);
    corner.lineTo(21, 11);
    corner.quadTo(21, 17, 15, 17);
    corner.lineTo(0, 17);
    corner.closeSubpath();
    painter.fillPath(corner, rgb(0x2d6fd2, 0.92));
    painter.setPen(QPen(rgb(0xffffff), 1.3));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRectF(4, 3.5, 12, 9));
    QPainterPath hill;
    hill.moveTo(4.5, 12);
    hill.lineTo(8.5, 7.5);
    hill.lineTo(11, 10);
    hill.lineTo(13, 8.5);
    hill.lineTo(15.5, 12);
    hill.closeSubpath();
    painter.fillPath(hill, rgb(0xffffff));
}

// A thumbnail breaking up into a puff: what is dropped here leaves the album.
void drawTimelineDisappearingItem(QPainter &painter)
{
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(rgb(0x000000), 1));
    painter.setBrush(rgb(0xffffff));
    painter.drawRoundedRect(QRectF(3.5, 3.5, 14, 11), 2, 2);
    painter.setBrush(rgb(0x8c8c8c));
    painter.setPen(Qt::NoPen);
    painter.drawRect(QRectF(6, 6, 9, 6));
    const QPointF puffs[] = {{20, 18}, {24, 22}, {18, 25}, {26, 27}, {22, 29}};
    const qreal radii[] = {3.5, 3, 2.5, 2, 1.5};
    for (int i = 0; i < 5; ++i) {
        painter.setPen(QPen(rgb(0x000000), 1));
        painter.setBrush(rgb(0xffffff, 0.95));
        painter.drawEllipse(puffs[i], radii[i], radii[i]);
    }
}

void writeTimelineSkins(const QString &folder)
{
    writePicture("flat_normal_divider_top", kTimelineDividerWidth, 8,
                 [](QPainter &painter) { drawTimelineDividerCap(painter, 8, true); }, folder);
    writePicture("flat_normal_divider_center", kTimelineDividerWidth, 4,
                 [](QPainter &painter) { drawTimelineDividerCenter(painter, 4); }, folder);
    writePicture("flat_normal_divider_bottom", kTimelineDividerWidth, 8,
                 [](QPainter &painter) { drawTimelineDividerCap(painter, 8, false); }, folder);
    writePicture("timeline_background_icon", 21, 17, drawTimelineBackgroundMark, folder);
    writePicture("timeline_disappearing_item", 32, 32, drawTimelineDisappearingItem, folder);
}

} // namespace

FOLVARA_SKIN_SET(timeline, writeTimelineSkins);
