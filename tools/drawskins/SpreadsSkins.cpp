// Artwork of the spreads list: the panel's gradients, the cells' notices and covers, the spread
// bar and its buttons, the ghost slot's icon, the drop dot and the matted albums' linen texture.
#include "SkinPainting.h"

#include <QPainterPath>
#include <QRandomGenerator>

#include <cmath>

namespace {

// The colour changes along y alone, so the width has no effect on the look. The caller must pass
// the size of its canvas, or the fill stops short or is cut off before it reaches the bottom
// colour.
void spreadsVerticalGradient(QPainter &painter, qreal width, qreal height, const QColor &top,
                             const QColor &bottom)
{
    QLinearGradient gradient(0, 0, 0, height);
    gradient.setColorAt(0, top);
    gradient.setColorAt(1, bottom);
    painter.fillRect(QRectF(0, 0, width, height), gradient);
}

// A page with a dashed outline and a cross-out: no layout fits these images.
void drawNoLayoutsIcon(QPainter &painter)
{
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(QColor(201, 201, 201), 2.5, Qt::DashLine);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(QRectF(6, 4, 42, 46), 4, 4);
    // A new solid pen replaces the dashed one for the inner frames. The lower frame spans 13 to
    // 41, the outer edges of the two frames above it.
    QPen frame(QColor(201, 201, 201), 2.5);
    painter.setPen(frame);
    painter.drawRect(QRectF(13, 11, 12, 14));
    painter.drawRect(QRectF(29, 11, 12, 14));
    painter.drawRect(QRectF(13, 30, 28, 13));
}

// A stack of pictures with an exclamation mark: more images than a layout can hold.
void drawImageLimitIcon(QPainter &painter)
{
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor grey(201, 201, 201);
    // Cards are painted back to front, each 4 points right and 5 down from the last, and the
    // opaque fill hides what lies beneath. The front one covers 14 to 50 across and 16 to 44 down.
    for (int i = 0; i < 3; ++i) {
        painter.setPen(QPen(grey, 2));
        painter.setBrush(QColor(250, 250, 250));
        painter.drawRoundedRect(QRectF(6 + i * 4, 6 + i * 5, 36, 28), 3, 3);
    }
    QPainterPath triangle;
    triangle.moveTo(27, 40);
    triangle.lineTo(49, 70);
    triangle.lineTo(5, 70);
    triangle.closeSubpath();
    painter.setPen(QPen(grey, 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // Drops the near-white brush left by the loop. With it the triangle, whose tip at 40 reaches
    // into the front card, would cover that card's lower edge.
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(triangle);
    painter.setPen(QPen(grey, 3.5, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(27, 50), QPointF(27, 60));
    // A point drawn with a round-capped pen becomes a dot as wide as the pen, here 3.5 points,
    // matching the stroke above it.
    painter.drawPoint(QPointF(27, 65.5));
}

// A tray with an arrow pointing into it: drop images here.
void drawDropTargetIcon(QPainter &painter)
{
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor grey(201, 201, 201);
    QPen pen(grey, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    QPainterPath tray;
    tray.moveTo(6, 30);
    tray.lineTo(6, 52);
    tray.lineTo(67, 52);
    tray.lineTo(67, 30);
    painter.drawPath(tray);
    // 36.5 is the middle of the 73-point canvas and of the tray, which runs from 6 to 67. The
    // shaft ends one point above the tip of the head, so its round cap does not blunt the tip.
    painter.drawLine(QPointF(36.5, 6), QPointF(36.5, 38));
    QPainterPath head;
    head.moveTo(25, 27);
    head.lineTo(36.5, 39);
    head.lineTo(48, 27);
    painter.drawPath(head);
}

// The absent half of a single-page spread: the panel's grey with fine diagonal lines.
void drawSinglePageCover(QPainter &painter, qreal width, qreal height)
{
    painter.fillRect(QRectF(0, 0, width, height), QColor(196, 196, 196));
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(182, 182, 182), 1));
    // The lines rise to the right at 45 degrees, so they must start as far left as the height to
    // cover the upper left corner. For 60 x 80 the starts run from -80, which just touches that
    // corner, to 58.
    for (qreal x = -height; x < width; x += 6)
        painter.drawLine(QPointF(x, height), QPointF(x + height, 0));
}

void drawStar(QPainter &painter)
{
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath star;
    // The centre is half a point low because a five-pointed star reaches further up than down: its
    // top is at 1.5 and its lower tips are near 17.8, which roughly balances the margins in 20
    // points.
    const QPointF centre(10, 10.5);
    for (int i = 0; i < 10; ++i) {
        const qreal radius = (i % 2 == 0) ? 9.0 : 3.8;
        // With y growing downwards, -90 degrees is straight up, so the star stands on two tips.
        // Steps of 36 degrees alternate outer and inner corners: i = 1 gives -54 degrees at radius
        // 3.8, about (12.2, 7.4).
        const qreal angle = -M_PI / 2 + i * M_PI / 5;
        const QPointF point(centre.x() + radius * std::cos(angle),
                            centre.y() + radius * std::sin(angle));
        // The first corner has to open the path; a lineTo there would start the outline at the
        // origin.
        i == 0 ? star.moveTo(point) : star.lineTo(point);
    }
    star.closeSubpath();
    painter.setPen(QPen(QColor(200, 140, 0), 1));
    painter.setBrush(QColor(255, 196, 30));
    painter.drawPath(star);
}

void drawDropDot(QPainter &painter)
{
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 149, 0));
    painter.drawEllipse(QRectF(0.5, 0.5, 7, 7));
}

void drawBarPart(QPainter &painter, qreal width, bool leftCap, bool rightCap)
{
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    const qreal r = 4;
    // A side without a cap is pushed 8 points past the picture, which takes its rounded corners
    // out of view and leaves a straight cut. The left part spans 0 to 14 of which 0 to 6 shows,
    // the centre -8 to 12 of which 0 to 4 shows, and the right -8 to 6.
    const QRectF area(leftCap ? 0 : -r * 2, 0, width + (leftCap ? 0 : r * 2) + (rightCap ? 0 : r * 2),
                      24);
    shape.addRoundedRect(area, r, r);
    QLinearGradient gradient(0, 0, 0, 24);
    gradient.setColorAt(0, QColor(252, 252, 252, 245));
    gradient.setColorAt(1, QColor(226, 226, 226, 245));
    painter.setClipRect(QRectF(0, 0, width, 24));
    painter.fillPath(shape, gradient);
    painter.setPen(QPen(QColor(0, 0, 0, 40), 1));
    // Centred on 23.5, the line fills the last row at 1x. It ignores the caps and runs the full
    // width of each part, so it continues from one part to the next.
    painter.drawLine(QPointF(0, 23.5), QPointF(width, 23.5));
}

// The two directions mirror each other about x = 9, the middle of the 18-point picture, so the
// buttons match as a pair.
void drawTriangleButton(QPainter &painter, bool pointsLeft)
{
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 149, 0));
    QPainterPath path;
    if (pointsLeft) {
        path.moveTo(4, 9);
        path.lineTo(14, 3);
        path.lineTo(14, 15);
    } else {
        path.moveTo(14, 9);
        path.lineTo(4, 3);
        path.lineTo(4, 15);
    }
    path.closeSubpath();
    painter.drawPath(path);
}

void drawTemplatePickerButton(QPainter &painter)
{
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 149, 0));
    // Squares of 6 points at a pitch of 7 leave a 1-point gap. The second ends at 15.5, giving the
    // same 2.5-point margin on both sides of 18.
    for (int row = 0; row < 2; ++row)
        for (int column = 0; column < 2; ++column)
            painter.drawRoundedRect(QRectF(2.5 + column * 7, 2.5 + row * 7, 6, 6), 1.2, 1.2);
}

void drawDeleteButton(QPainter &painter)
{
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(QColor(120, 120, 120), 2, Qt::SolidLine, Qt::RoundCap);
    painter.setPen(pen);
    painter.drawLine(QPointF(4.5, 4.5), QPointF(11.5, 11.5));
    painter.drawLine(QPointF(11.5, 4.5), QPointF(4.5, 11.5));
}

void drawMoveHandle(QPainter &painter)
{
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(150, 150, 150));
    // Dots start at 1 and 6 across and at 1, 6 and 11 down. The last row ends at 14, the full
    // height of the picture, so a wider pitch or a further row needs a taller canvas.
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 2; ++column)
            painter.drawEllipse(QRectF(1 + column * 5, 1 + row * 5, 3, 3));
}

// Off-white woven linen: fine warp and weft threads with a little noise, seamless as a tile.
void drawLinen(QPainter &painter)
{
    painter.fillRect(QRectF(0, 0, 64, 64), QColor(244, 241, 234));
    // The fixed seed gives the same threads on every run. It also keeps 1x and 2x alike, because
    // writePicture calls this function once per scale and each call starts the sequence afresh.
    QRandomGenerator random(0x11e0);
    for (int i = 0; i < 64; ++i) {
        // The shade is 0 to 17, so red goes from 226 down to 209 at the darkest. Both thread
        // directions draw from one sequence, so an extra draw here would change the threads that
        // follow.
        const int shade = int(random.bounded(18));
        painter.setPen(QPen(QColor(226 - shade, 221 - shade, 210 - shade, 90), 0.6));
        // Threads run from edge to edge at the centre of their row or column, one per point, so
        // they meet their continuation in the next tile.
        painter.drawLine(QPointF(0, i + 0.5), QPointF(64, i + 0.5));
        const int weft = int(random.bounded(18));
        painter.setPen(QPen(QColor(232 - weft, 228 - weft, 218 - weft, 70), 0.6));
        painter.drawLine(QPointF(i + 0.5, 0), QPointF(i + 0.5, 64));
    }
}

void writeSpreadsSkins(const QString &folder)
{
    // The size is given twice, to the canvas and to the paint call inside the lambda; the two must
    // change together.
    writePicture("flat_spread_view_top_gradient", 8, 12, [](QPainter &painter) {
        spreadsVerticalGradient(painter, 8, 12, QColor(0, 0, 0, 0), QColor(0, 0, 0, 70));
    }, folder);
    writePicture("flat_spread_view_solid_gradient", 8, 6, [](QPainter &painter) {
        spreadsVerticalGradient(painter, 8, 6, QColor(160, 160, 160, 0), QColor(160, 160, 160, 120));
    }, folder);
    writePicture("flat_spread_view_bottom_gradient", 8, 10, [](QPainter &painter) {
        // Fades out downwards, the reverse of the two gradients above, and darkens its grey from
        // 150 to 120 on the way.
        spreadsVerticalGradient(painter, 8, 10, QColor(150, 150, 150, 120), QColor(120, 120, 120, 0));
    }, folder);
    writePicture("icon_no_layouts", 54, 54, drawNoLayoutsIcon, folder);
    writePicture("icon_image_limit", 54, 73, drawImageLimitIcon, folder);
    writePicture("icon_drop_target", 73, 58, drawDropTargetIcon, folder);
    writePicture("bg_single_page_right", 60, 80,
                 [](QPainter &painter) { drawSinglePageCover(painter, 60, 80); }, folder);
    writePicture("bg_single_page_left", 60, 80,
                 [](QPainter &painter) { drawSinglePageCover(painter, 60, 80); }, folder);
    writePicture("star_active", 20, 20, drawStar, folder);
    writePicture("timeline_drop", 8, 8, drawDropDot, folder);
    writePicture("flat_spread_bar_background_left", 6, 24,
                 [](QPainter &painter) { drawBarPart(painter, 6, true, false); }, folder);
    writePicture("flat_spread_bar_background_center", 4, 24,
                 [](QPainter &painter) { drawBarPart(painter, 4, false, false); }, folder);
    writePicture("flat_spread_bar_background_right", 6, 24,
                 [](QPainter &painter) { drawBarPart(painter, 6, false, true); }, folder);
    writePicture("spread_bar_previous_layout", 18, 18,
                 [](QPainter &painter) { drawTriangleButton(painter, true); }, folder);
    writePicture("spread_bar_next_layout", 18, 18,
                 [](QPainter &painter) { drawTriangleButton(painter, false); }, folder);
    writePicture("spread_bar_template_picker", 18, 18, drawTemplatePickerButton, folder);
    writePicture("spread_bar_delete", 16, 16, drawDeleteButton, folder);
    writePicture("spread_bar_move_handle", 10, 14, drawMoveHandle, folder);
    writePicture("mat_white_linen", 64, 64, drawLinen, folder);
}

} // namespace

FOLVARA_SKIN_SET(spreads, writeSpreadsSkins);
