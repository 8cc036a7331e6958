// Artwork of the designer's chrome: the tool palette's five tool icons and the backdrop of the
// tool that is on, and the small arrows of the stepper fields.
#include "SkinPainting.h"

#include <QPainterPath>

namespace {

// Ink and shade are applied together by drawDesignerIconWithShade, so changing either one restyles
// the five tool icons at once.
const QColor kDesignerIconInk = rgb(0xf2f2f2);
const QColor kDesignerIconShade = rgb(0x000000, 0.35);

// A pressed-in dark square under the tool that is on.
void drawDesignerInstrumentSelected(QPainter &painter)
{
    // The half-point inset centres the one-point border on the picture's edge: the outline runs
    // from 0.5 to 27.5, so its stroke covers 0 to 28, the full width given to writePicture.
    QPainterPath body;
    body.addRoundedRect(QRectF(0.5, 0.5, 27, 27), 3, 3);
    painter.fillPath(body, rgb(0x3d3d3d));
    painter.setPen(QPen(rgb(0x2a2a2a), 1));
    painter.drawPath(body);
    // The faint light line goes on after the border because it lies on the same bottom row, y 27
    // to 28. It stops about where the rounded corners begin.
    painter.setPen(QPen(rgb(0xffffff, 0.18), 1));
    painter.drawLine(QPointF(3, 27.5), QPointF(25, 27.5));
}

// Paints the same path twice: first the shade, one point lower, then the ink on top, so the shade
// shows as a rim below the shape. The path must leave a point free at the bottom of the picture;
// the selection arrow, for example, reaches y 20 and its shade 21 of 22.
void drawDesignerIconWithShade(QPainter &painter, const QPainterPath &path, bool filled)
{
    painter.save();
    painter.translate(0, 1);
    if (filled)
        painter.fillPath(path, kDesignerIconShade);
    else
        painter.strokePath(
            path, QPen(kDesignerIconShade, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // Undoes the one-point shift before the ink is painted; otherwise the ink would land exactly
    // on the shade and hide it.
    painter.restore();
    if (filled)
        painter.fillPath(path, kDesignerIconInk);
    else
        painter.strokePath(path,
                           QPen(kDesignerIconInk, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
}

void drawDesignerSelectionTool(QPainter &painter)
{
    QPainterPath arrow;
    arrow.moveTo(7, 3);
    arrow.lineTo(7, 18);
    arrow.lineTo(10.5, 14.5);
    arrow.lineTo(13, 20);
    arrow.lineTo(15.2, 19);
    arrow.lineTo(12.8, 13.6);
    arrow.lineTo(17.5, 13.6);
    arrow.closeSubpath();
    drawDesignerIconWithShade(painter, arrow, true);
}

void drawDesignerHandTool(QPainter &painter)
{
    // The fingers are 2.3 wide at a pitch of 2.6, which leaves slits of 0.3 between them. The
    // outer two start 1.5 lower, and all four run down into the palm, which begins at y 9.
    QPainterPath hand;
    // Four fingers, a thumb and the palm.
    for (int i = 0; i < 4; ++i)
        hand.addRoundedRect(QRectF(6.5 + i * 2.6, 4 + (i == 0 || i == 3 ? 1.5 : 0), 2.3, 9), 1.1,
                            1.1);
    hand.addRoundedRect(QRectF(6.3, 9, 10.9, 9.5), 3, 3);
    QPainterPath thumb;
    thumb.moveTo(6.8, 13.5);
    thumb.lineTo(4, 10.5);
    thumb.quadTo(2.8, 9.6, 3.8, 8.8);
    thumb.lineTo(7.5, 11);
    thumb.closeSubpath();
    hand.addPath(thumb);
    // The fingers, palm and thumb overlap, and a QPainterPath fills by the odd-even rule by
    // default, so the overlaps would come out as holes. simplified() merges them into one outline
    // first.
    drawDesignerIconWithShade(painter, hand.simplified(), true);
}

void drawDesignerFrameTool(QPainter &painter)
{
    QPainterPath frame;
    frame.addRect(QRectF(3.5, 5.5, 15, 12));
    drawDesignerIconWithShade(painter, frame, false);
    // The hill and the sun stay 0.7 or more inside the frame's stroke, and they don't overlap each
    // other, so this path needs no simplified().
    QPainterPath hill;
    hill.moveTo(5, 16);
    hill.lineTo(9.5, 11);
    hill.lineTo(12.5, 14);
    hill.lineTo(14.5, 12.5);
    hill.lineTo(17, 16);
    hill.closeSubpath();
    hill.addEllipse(QPointF(14.5, 8.8), 1.4, 1.4);
    drawDesignerIconWithShade(painter, hill, true);
}

void drawDesignerTextTool(QPainter &painter)
{
    QPainterPath letter;
    letter.addRect(QRectF(4.5, 4, 13, 2.6));
    letter.addRect(QRectF(9.7, 4, 2.6, 14));
    letter.addRect(QRectF(7.5, 16.4, 7, 1.6));
    drawDesignerIconWithShade(painter, letter.simplified(), true);
}

void drawDesignerZoomTool(QPainter &painter)
{
    QPainterPath lens;
    lens.addEllipse(QPointF(9.5, 9.5), 5.2, 5.2);
    // The handle starts about 5.5 from the lens centre, just outside the radius of 5.2, and the
    // 1.6 pen closes the gap. Being an open line, it needs the stroked form of the icon.
    lens.moveTo(13.4, 13.4);
    lens.lineTo(18.5, 18.5);
    drawDesignerIconWithShade(painter, lens, false);
    QPainterPath plus;
    plus.moveTo(7, 9.5);
    plus.lineTo(12, 9.5);
    plus.moveTo(9.5, 7);
    plus.lineTo(9.5, 12);
    painter.strokePath(plus, QPen(kDesignerIconInk, 1.2, Qt::SolidLine, Qt::RoundCap));
}

void drawDesignerStepperArrow(QPainter &painter, bool up)
{
    // The two triangles are mirror images in a picture 5 points high: a corner at y becomes 5 - y.
    QPainterPath triangle;
    if (up) {
        triangle.moveTo(0.5, 4.5);
        triangle.lineTo(4, 0.5);
        triangle.lineTo(7.5, 4.5);
    } else {
        triangle.moveTo(0.5, 0.5);
        triangle.lineTo(4, 4.5);
        triangle.lineTo(7.5, 0.5);
    }
    triangle.closeSubpath();
    painter.fillPath(triangle, rgb(0xd9d9d9));
}

void writeDesignerChromeSkins(const QString &folder)
{
    writePicture("instrument_selected", 28, 28, drawDesignerInstrumentSelected, folder);
    writePicture("instrument_selection_tool", 22, 22, drawDesignerSelectionTool, folder);
    writePicture("instrument_hand_tool", 22, 22, drawDesignerHandTool, folder);
    writePicture("instrument_frame_tool", 22, 22, drawDesignerFrameTool, folder);
    writePicture("instrument_text_tool", 22, 22, drawDesignerTextTool, folder);
    writePicture("instrument_zoom_tool", 22, 22, drawDesignerZoomTool, folder);
    writePicture(
        "stepper_arrow_up", 8, 5,
        [](QPainter &painter) { drawDesignerStepperArrow(painter, true); }, folder);
    writePicture(
        "stepper_arrow_down", 8, 5,
        [](QPainter &painter) { drawDesignerStepperArrow(painter, false); }, folder);
}

} // namespace

FOLVARA_SKIN_SET(designerchrome, writeDesignerChromeSkins);
