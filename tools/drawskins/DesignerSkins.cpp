// Artwork of the designer's canvas: the fit, real-size and bleed buttons, the zoom tool's and
// the corner handles' cursors and the pictures over the missing page of a single-page spread.
#include "SkinPainting.h"

#include <QPainterPath>

namespace {

// A dark rounded square, 24 points across, under every quick button of the canvas.
void drawQuickButtonFace(QPainter &painter, bool on)
{
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath face;
    face.addRoundedRect(QRectF(0.5, 0.5, 23, 23), 5, 5);
    painter.fillPath(face, on ? rgb(0x2f7de1, 0.92) : rgb(0x3a3a3a, 0.82));
    painter.setPen(QPen(rgb(0xffffff, 0.55), 1));
    painter.drawPath(face);
}

// Four corner marks pointing outwards: the spread fills the window.
void drawFitButton(QPainter &painter)
{
    drawQuickButtonFace(painter, false);
    QPen pen(rgb(0xffffff), 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.setPen(pen);
    const qreal a = 6;
    const qreal b = 18;
    const qreal l = 4;
    painter.drawPolyline(QPolygonF({{a, a + l}, {a, a}, {a + l, a}}));
    painter.drawPolyline(QPolygonF({{b - l, a}, {b, a}, {b, a + l}}));
    painter.drawPolyline(QPolygonF({{a, b - l}, {a, b}, {a + l, b}}));
    painter.drawPolyline(QPolygonF({{b - l, b}, {b, b}, {b, b - l}}));
}

// "1:1": the spread at its real size.
void drawRealSizeButton(QPainter &painter)
{
    drawQuickButtonFace(painter, false);
    QFont font;
    font.setPixelSize(10);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(rgb(0xffffff));
    painter.drawText(QRectF(0, 0, 24, 24), Qt::AlignCenter, QStringLiteral("1:1"));
}

// A page inside the dashed outline of its bleed; lit while the bleed is shown.
void drawBleedButton(QPainter &painter, bool on)
{
    drawQuickButtonFace(painter, on);
    painter.setPen(QPen(rgb(0xffffff), 1.2, Qt::DashLine));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRectF(4.5, 5.5, 15, 13));
    painter.setPen(QPen(rgb(0xffffff), 1.4));
    painter.setBrush(rgb(0xffffff, on ? 0.45 : 0.2));
    painter.drawRect(QRectF(7.5, 8.5, 9, 7));
}

// A magnifying glass, with a plus or a minus.
void drawZoomCursor(QPainter &painter, bool zoomIn)
{
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF lens(2, 2, 13, 13);
    painter.setPen(QPen(rgb(0x000000), 3.2, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(13.5, 13.5), QPointF(20.5, 20.5));
    painter.setPen(QPen(rgb(0xffffff), 1.2));
    painter.setBrush(rgb(0xffffff, 0.85));
    painter.drawEllipse(lens);
    painter.setPen(QPen(rgb(0x000000), 1.6));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(lens.adjusted(0.8, 0.8, -0.8, -0.8));
    painter.setPen(QPen(rgb(0x000000), 1.6, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(5.5, 8.5), QPointF(11.5, 8.5));
    if (zoomIn)
        painter.drawLine(QPointF(8.5, 5.5), QPointF(8.5, 11.5));
}

// A double arrow along a diagonal for the corner handles: black on a white outline, so that it
// shows over light and dark photos alike.
void drawDiagonalCursor(QPainter &painter, bool northWestToSouthEast)
{
    painter.setRenderHint(QPainter::Antialiasing);
    if (!northWestToSouthEast) {
        // The other diagonal is the same arrow mirrored left to right.
        painter.translate(23, 0);
        painter.scale(-1, 1);
    }
    QPainterPath arrow;
    arrow.moveTo(3.5, 3.5);
    arrow.lineTo(10.5, 3.5);
    arrow.lineTo(8.2, 5.8);
    arrow.lineTo(17.2, 14.8);
    arrow.lineTo(19.5, 12.5);
    arrow.lineTo(19.5, 19.5);
    arrow.lineTo(12.5, 19.5);
    arrow.lineTo(14.8, 17.2);
    arrow.lineTo(5.8, 8.2);
    arrow.lineTo(3.5, 10.5);
    arrow.closeSubpath();
    painter.setPen(QPen(rgb(0xffffff), 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(arrow);
    painter.setPen(Qt::NoPen);
    painter.setBrush(rgb(0x000000));
    painter.drawPath(arrow);
}

// The missing page of a single-page spread: a pale grey sheet with a fine diagonal hatch, so
// that nothing is placed there by mistake.
void drawMissingPage(QPainter &painter, qreal width, qreal height)
{
    painter.fillRect(QRectF(0, 0, width, height), rgb(0xd6d6d6));
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(rgb(0xbdbdbd), 1));
    for (qreal x = -height; x < width; x += 12)
        painter.drawLine(QPointF(x, height), QPointF(x + height, 0));
}

void writeDesignerSkins(const QString &folder)
{
    writePicture("fullspreadview_hover", 24, 24, drawFitButton, folder);
    writePicture("realsize_hover", 24, 24, drawRealSizeButton, folder);
    writePicture("showbleed", 24, 24, [](QPainter &painter) { drawBleedButton(painter, false); },
                 folder);
    writePicture("showbleed_hover", 24, 24,
                 [](QPainter &painter) { drawBleedButton(painter, true); }, folder);
    writePicture("cursor_zoom_in", 23, 23, [](QPainter &painter) { drawZoomCursor(painter, true); },
                 folder);
    writePicture("cursor_zoom_out", 23, 23,
                 [](QPainter &painter) { drawZoomCursor(painter, false); }, folder);
    writePicture(
        "cursor_northwestsoutheast", 23, 23,
        [](QPainter &painter) { drawDiagonalCursor(painter, true); }, folder);
    writePicture(
        "cursor_northeastsouthwest", 23, 23,
        [](QPainter &painter) { drawDiagonalCursor(painter, false); }, folder);
    for (const char *name : {"bg_single_page_left", "bg_single_page_right"})
        writePicture(name, 240, 320,
                     [](QPainter &painter) { drawMissingPage(painter, 240, 320); }, folder);
}

} // namespace

FOLVARA_SKIN_SET(designer, writeDesignerSkins);
