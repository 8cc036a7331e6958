// The project window's artwork: the pattern behind its panels, the toolbar strip, the three parts
// of the status field and the two tool icons of the toolbar.
#include "SkinPainting.h"

#include <QColor>
#include <QLinearGradient>
#include <QPainterPath>

namespace {

// The strip's height is shared by the gradient, the dark bottom line and the saved picture, so
// changing it here keeps them in step.
constexpr qreal kToolbarHeight = 46;
constexpr qreal kFieldHeight = 26;
// The cap has to hold the whole rounded corner, which ends 6.5 points in: the 0.5 inset plus the
// radius of 6 in drawField. A cap narrower than that would leave part of the curve in the centre
// piece.
constexpr qreal kFieldCap = 10;
constexpr qreal kFieldCentre = 2;

void drawPattern(QPainter &painter)
{
    // A quiet weave: two shades of dark grey in a 6-point tile.
    painter.fillRect(QRectF(0, 0, 6, 6), rgb(0x2d2d2d));
    // The two lighter squares sit on the tile's diagonal, so repeated tiles form an unbroken
    // checkerboard. Their edges fall on whole pixels at both scales and stay sharp.
    painter.fillRect(QRectF(0, 0, 3, 3), rgb(0x303030));
    painter.fillRect(QRectF(3, 3, 3, 3), rgb(0x303030));
}

void drawToolbar(QPainter &painter)
{
    QLinearGradient fill(0, 0, 0, kToolbarHeight);
    fill.setColorAt(0, rgb(0x505050));
    fill.setColorAt(1, rgb(0x383838));
    painter.fillRect(QRectF(0, 0, 4, kToolbarHeight), fill);
    painter.fillRect(QRectF(0, 0, 4, 1), rgb(0xffffff, 0.12));
    painter.fillRect(QRectF(0, kToolbarHeight - 1, 4, 1), rgb(0x000000, 0.55));
}

// The whole field, drawn once and cut into caps and centre so that they join without seams.
void drawField(QPainter &painter, qreal width)
{
    // The half-point inset puts the 1-point border on whole pixels at 1x. The bottom edge lies at
    // 25, not 25.5, which leaves the last row, 25 to 26, to the light line drawn at the end.
    const QRectF rect(0.5, 0.5, width - 1, kFieldHeight - 1.5);
    QPainterPath path;
    path.addRoundedRect(rect, 6, 6);
    QLinearGradient fill(0, 0, 0, kFieldHeight);
    fill.setColorAt(0, rgb(0x1c1c1c));
    fill.setColorAt(1, rgb(0x2a2a2a));
    painter.fillPath(path, fill);
    painter.setPen(QPen(rgb(0x000000, 0.7), 1));
    painter.drawPath(path);
    painter.setPen(QPen(rgb(0xffffff, 0.14), 1));
    painter.drawLine(QPointF(6, kFieldHeight - 0.5), QPointF(width - 6, kFieldHeight - 0.5));
}

void writeField(const QString &folder)
{
    const qreal width = 2 * kFieldCap + kFieldCentre;
    const struct
    {
        const char *name;
        qreal x;
        qreal width;
    } parts[] = {{"flat_status_field_left", 0, kFieldCap},
                 {"flat_status_field_center", kFieldCap, kFieldCentre},
                 {"flat_status_field_right", kFieldCap + kFieldCentre, kFieldCap}};
    for (const auto &part : parts)
        writePicture(part.name, part.width, kFieldHeight,
                     [&part, width](QPainter &painter) {
                         // Shifts the whole field left so that the wanted slice starts at 0, and
                         // the picture's edge cuts off the rest. For the right cap x is 12, so
                         // points 12 to 22 of the 22-point field land on 0 to 10.
                         painter.translate(-part.x, 0);
                         drawField(painter, width);
                     },
                     folder);
}

void drawArrowTool(QPainter &painter)
{
    QPainterPath arrow;
    arrow.moveTo(4.5, 1.5);
    arrow.lineTo(4.5, 13.5);
    arrow.lineTo(7.5, 10.5);
    arrow.lineTo(9.8, 15);
    arrow.lineTo(11.6, 14.1);
    arrow.lineTo(9.4, 9.8);
    arrow.lineTo(13.2, 9.8);
    arrow.closeSubpath();
    painter.setPen(QPen(rgb(0x1a1a1a), 1.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(rgb(0xf0f0f0));
    painter.drawPath(arrow);
}

void drawHandTool(QPainter &painter)
{
    QPainterPath hand;
    // Four fingers, a thumb and the palm, joined into one outline.
    const qreal fingerTops[] = {4.2, 2.6, 3.0, 4.6};
    // Fingers are 2.2 wide at a pitch of 2.3, so the last one ends at 13.7, flush with the palm.
    // Their lower ends reach 13.6 at most and vanish inside the palm, which goes down to 14.8.
    for (int finger = 0; finger < 4; ++finger) {
        QPainterPath part;
        part.addRoundedRect(QRectF(4.6 + finger * 2.3, fingerTops[finger], 2.2, 9), 1.1, 1.1);
        hand = hand.united(part);
    }
    QPainterPath palm;
    palm.addRoundedRect(QRectF(4.6, 7.5, 9.1, 7.3), 2.6, 2.6);
    hand = hand.united(palm);
    QPainterPath thumb;
    thumb.addRoundedRect(QRectF(1.6, 8.2, 5.2, 2.3), 1.1, 1.1);
    // Turns the thumb by 38 degrees about (4.2, 9.3), close to its middle. The calls apply to a
    // point in reverse order: move the pivot to the origin, rotate, move back. The right end dips
    // into the palm and the left end rises.
    QTransform tilt;
    tilt.translate(4.2, 9.3);
    tilt.rotate(38);
    tilt.translate(-4.2, -9.3);
    hand = hand.united(tilt.map(thumb));
    painter.setPen(QPen(rgb(0x1a1a1a), 0.9, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(rgb(0xf0f0f0));
    painter.drawPath(hand.simplified());
}

void writeProjectWindowSkins(const QString &folder)
{
    writePicture("spread_view_bg", 6, 6, drawPattern, folder);
    writePicture("flat_tool_bar_bg", 4, kToolbarHeight, drawToolbar, folder);
    writeField(folder);
    writePicture("toolbar_arrow_tool", 16, 16, drawArrowTool, folder);
    writePicture("toolbar_hand_tool", 16, 16, drawHandTool, folder);
}

} // namespace

FOLVARA_SKIN_SET(projectwindow, writeProjectWindowSkins);
