// Artwork of the image browser: the line under its top bar, the empty grid's drop pictures,
// the category bar's arrows, the unlit star and the rating comparison marks.
#include "SkinPainting.h"

#include <QPainterPath>

#include <cmath>

namespace {

// The picture has no variation from left to right, so stretching or repeating it sideways leaves
// the look of the line unchanged. The dark row above the light one makes it look engraved.
void browserSkinSeparator(QPainter &painter)
{
    painter.fillRect(QRectF(0, 0, 4, 1), rgb(0x2a2a2a));
    painter.fillRect(QRectF(0, 1, 4, 1), rgb(0x575757));
}

// A photo stack with an arrow dropping into it, in the tones of the empty grid.
void browserSkinDropTarget(QPainter &painter, const QColor &ink, const QColor &fill)
{
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(ink, 2);
    pen.setJoinStyle(Qt::RoundJoin);
    pen.setCapStyle(Qt::RoundCap);
    painter.setPen(pen);
    painter.setBrush(fill);
    painter.drawRoundedRect(QRectF(14, 22, 46, 32), 4, 4);
    // The second sheet is an outline without fill, so the first sheet still shows through it.
    // After the adjustment it is 28 high and ends at y 54, level with the first.
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(QRectF(9, 26, 46, 30).adjusted(0, 0, 0, -2), 4, 4);
    // This open path relies on the brush having been cleared above; with a brush set, drawPath
    // would close the hills and fill them.
    QPainterPath hills;
    hills.moveTo(18, 50);
    hills.lineTo(30, 38);
    hills.lineTo(38, 45);
    hills.lineTo(45, 40);
    hills.lineTo(56, 50);
    painter.drawPath(hills);
    // The arrow stands on x 37, the middle both of the 74-point picture and of the filled sheet
    // (14 + 46 / 2). Its tip at y 18 stays 4 points above that sheet.
    painter.drawLine(QPointF(37, 3), QPointF(37, 18));
    painter.drawLine(QPointF(31, 12), QPointF(37, 18));
    painter.drawLine(QPointF(43, 12), QPointF(37, 18));
}

void browserSkinArrow(QPainter &painter, bool left)
{
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(rgb(0xd0d0d0), 2);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    painter.setPen(pen);
    // The right chevron is the left one mirrored in the 12-point picture: x becomes 12 - x, so the
    // tip moves from 4 to 8.
    QPainterPath chevron;
    if (left) {
        chevron.moveTo(8, 2);
        chevron.lineTo(4, 6);
        chevron.lineTo(8, 10);
    } else {
        chevron.moveTo(4, 2);
        chevron.lineTo(8, 6);
        chevron.lineTo(4, 10);
    }
    painter.drawPath(chevron);
}

void browserSkinUnlitStar(QPainter &painter)
{
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath star;
    const QPointF centre(8, 9.5);
    // Ten corners, 36 degrees apart, alternate between the outer radius 7.5 and the inner 3.2.
    // Since y grows downwards, starting at -90 degrees puts the first tip at the top: corner 0 is
    // (8, 2) and corner 1 about (9.9, 6.9).
    for (int i = 0; i < 10; ++i) {
        const qreal radius = (i % 2 == 0) ? 7.5 : 3.2;
        const qreal angle = -M_PI / 2 + i * M_PI / 5;
        const QPointF point(centre.x() + radius * std::cos(angle),
                            centre.y() + radius * std::sin(angle));
        // The first corner has to open the subpath with moveTo; a lineTo there would add an edge
        // from the origin.
        i == 0 ? star.moveTo(point) : star.lineTo(point);
    }
    star.closeSubpath();
    painter.setPen(QPen(rgb(0x8a8a8a), 1));
    painter.setBrush(rgb(0x4a4a4a));
    painter.drawPath(star);
}

// "≤", "=" or "≥" drawn as strokes, so they do not depend on a font.
void browserSkinComparison(QPainter &painter, int state)
{
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(rgb(0xd8d8d8), 1.6);
    pen.setCapStyle(Qt::RoundCap);
    painter.setPen(pen);
    // State 1 is the equals sign, with its bars at 7 and 11, evenly about the middle of the
    // 18-point height. It returns here because the code below draws an angle.
    if (state == 1) {
        painter.drawLine(QPointF(3, 7), QPointF(13, 7));
        painter.drawLine(QPointF(3, 11), QPointF(13, 11));
        return;
    }
    // State 0 puts the tip of the angle on the left, for "≤"; any state other than 0 and 1 puts it
    // on the right, for "≥". For state 0 the strokes run (13, 2.5) to (3, 6.5) to (13, 10.5), with
    // the bar beneath at y 14.
    const qreal tip = state == 0 ? 3 : 13;
    const qreal back = state == 0 ? 13 : 3;
    painter.drawLine(QPointF(back, 2.5), QPointF(tip, 6.5));
    painter.drawLine(QPointF(tip, 6.5), QPointF(back, 10.5));
    painter.drawLine(QPointF(3, 14), QPointF(13, 14));
}

void browserSkinPickerOverlay(QPainter &painter, const QColor &colour)
{
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(colour, 1.2));
    // The stroke is centred on (10.5, 10.5), the middle of the 21-point picture, so the white and
    // black versions coincide exactly.
    painter.drawLine(QPointF(6, 15), QPointF(15, 6));
}

void writeImageBrowserSkins(const QString &folder)
{
    writePicture("image_browser_seperator", 4, 2, browserSkinSeparator, folder);
    writePicture("icon_ib_drop_target", 74, 58, [](QPainter &painter) {
        browserSkinDropTarget(painter, rgb(0x1f1f1f), rgb(0x4a4a4a));
    }, folder);
    writePicture("icon_ib_drop_target_first_start", 74, 58, [](QPainter &painter) {
        browserSkinDropTarget(painter, rgb(0xe6e6e6), rgb(0x5a5a5a));
    }, folder);
    writePicture("ib_arrow_left", 12, 12, [](QPainter &painter) { browserSkinArrow(painter, true); }, folder);
    writePicture("ib_arrow_right", 12, 12, [](QPainter &painter) { browserSkinArrow(painter, false); }, folder);
    writePicture("star_inactive", 16, 18, browserSkinUnlitStar, folder);
    // The numbers must agree with the cases in browserSkinComparison: 0 for less or equal, 1 for
    // equal, 2 for greater or equal.
    writePicture("less_equal_normal", 16, 18, [](QPainter &painter) { browserSkinComparison(painter, 0); }, folder);
    writePicture("equal_normal", 16, 18, [](QPainter &painter) { browserSkinComparison(painter, 1); }, folder);
    writePicture("greater_equal_normal", 16, 18, [](QPainter &painter) { browserSkinComparison(painter, 2); }, folder);
    writePicture("colorpicker_white", 21, 21, [](QPainter &painter) { browserSkinPickerOverlay(painter, Qt::white); }, folder);
    writePicture("colorpicker_black", 21, 21, [](QPainter &painter) { browserSkinPickerOverlay(painter, Qt::black); }, folder);
}

} // namespace

FOLVARA_SKIN_SET(imagebrowser, writeImageBrowserSkins);
