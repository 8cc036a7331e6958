// Pictures of the project window's first-use hints. Each is the whole 320 x 124 point card of its
// hint, transparent where the hint's title and text stand, with a small drawing of the gesture
// in the band along the bottom. Written to the "hints" resource folder beside the skins.
#include "SkinPainting.h"

#include <QDir>
#include <QLineF>
#include <QPainterPath>

#include <algorithm>

namespace {

// The drawing functions below work in card coordinates, so these sizes, the band and the positions
// depend on one another. The band runs from x 16 to 304, centred on x 160, and from y 90 to 118,
// leaving 6 points below it.
constexpr qreal kHintCardWidth = 320;
constexpr qreal kHintCardHeight = 124;
// The band under the texts that the drawings keep to.
const QRectF kHintBand(16, 90, 288, 28);

const QColor kHintInk = rgb(0x4a4a4a);
const QColor kHintPaper = rgb(0xf4f4f2);
const QColor kHintAccent = rgb(0x2f7de1);
const QColor kHintPhoto = rgb(0x9bb7d0);
const QColor kHintPhotoDark = rgb(0x5f7f9c);

/// An open album spread: two pages side by side with the gutter between them.
void drawHintSpread(QPainter &painter, const QRectF &rect, const QColor &fill = kHintPaper)
{
    // Leaves its own pen and brush set on the painter, so a caller must choose both again before
    // drawing more. With a transparent fill it adds just the outline and the gutter, which lets a
    // caller lay them over something already painted.
    painter.setPen(QPen(kHintInk, 1));
    painter.setBrush(fill);
    painter.drawRect(rect);
    painter.setPen(QPen(rgb(0x4a4a4a, 0.45), 1));
    painter.drawLine(QPointF(rect.center().x(), rect.top()), QPointF(rect.center().x(), rect.bottom()));
}

/// A photograph: a filled frame with a hill line.
void drawHintPhoto(QPainter &painter, const QRectF &rect)
{
    painter.setPen(Qt::NoPen);
    painter.setBrush(kHintPhoto);
    painter.drawRect(rect);
    // The hill rises from the bottom left corner and ends on the right edge a quarter of the
    // height up, for example 4 points up in a photo 16 high. Its shape scales with the rectangle,
    // so one function serves thumbnails and whole spreads. The painter is left with no pen and the
    // dark brush.
    QPainterPath hill;
    hill.moveTo(rect.bottomLeft());
    hill.quadTo(QPointF(rect.left() + rect.width() * 0.35, rect.top() + rect.height() * 0.35),
                QPointF(rect.right(), rect.bottom() - rect.height() * 0.25));
    hill.lineTo(rect.bottomRight());
    hill.closeSubpath();
    painter.setBrush(kHintPhotoDark);
    painter.drawPath(hill);
}

void drawHintArrow(QPainter &painter, const QPointF &from, const QPointF &to)
{
    painter.setPen(QPen(kHintAccent, 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawLine(from, to);
    // A unit vector along the arrow. Dividing by at least 1 avoids a division by zero when both
    // points are the same; the direction is then zero and the head shrinks to a point.
    const QPointF direction = (to - from) / std::max(1.0, QLineF(from, to).length());
    const QPointF normal(-direction.y(), direction.x());
    // The head is 5 long and 6 wide, with its tip at `to`. An arrow from (100, 104) to (120, 104)
    // has the direction (1, 0) and the normal (0, 1), so the back corners are (115, 107) and (115,
    // 101).
    QPainterPath head;
    head.moveTo(to);
    head.lineTo(to - direction * 5 + normal * 3);
    head.lineTo(to - direction * 5 - normal * 3);
    head.closeSubpath();
    painter.setBrush(kHintAccent);
    painter.drawPath(head);
}

// Takes x from the left edge of the band, not of the card, and gives a spread 20 high, from y 94
// to 114. hintSpreadAt(118) covers 134 to 186 and hintSpreadAt(112, 64) covers 128 to 192; both
// are centred on the card's middle, 160.
QRectF hintSpreadAt(qreal x, qreal width = 52)
{
    return QRectF(kHintBand.left() + x, kHintBand.top() + 4, width, kHintBand.height() - 8);
}

// One drawing per hint.

void drawGuidesHint(QPainter &painter)
{
    const QRectF spread = hintSpreadAt(112, 64);
    drawHintSpread(painter, spread);
    // drawHintSpread leaves the paper brush set; without clearing it, the larger red rectangle
    // would paint over the spread.
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(rgb(0xd0342c), 1));
    painter.drawRect(spread.adjusted(-3, -3, 3, 3));
    painter.setPen(QPen(kHintAccent, 1, Qt::DashLine));
    painter.drawRect(spread.adjusted(3, 3, -3, -3));
}

void drawImageFilteringHint(QPainter &painter)
{
    for (int i = 0; i < 6; ++i) {
        const QRectF photo(kHintBand.left() + 58 + i * 30, kHintBand.top() + 2, 24, 16);
        // Photos 1 and 4 are faded as if filtered out, together with the dots beneath them. The
        // opacity is set anew for every photo before it is drawn, so the fading doesn't carry over
        // to the next.
        painter.setOpacity(i % 3 == 1 ? 0.3 : 1.0);
        drawHintPhoto(painter, photo);
        painter.setPen(Qt::NoPen);
        painter.setBrush(rgb(0xf2b705));
        for (int s = 0; s < 3; ++s)
            painter.drawEllipse(QPointF(photo.left() + 5 + s * 7, photo.bottom() + 5), 2, 2);
    }
    painter.setOpacity(1.0);
}

void drawLayoutSwitchHint(QPainter &painter)
{
    const QRectF spread = hintSpreadAt(118);
    drawHintSpread(painter, spread);
    // One tall photo on the left page faces two stacked ones on the right. The right column fills
    // y 97 to 104 and 106 to 111, so it starts and ends level with the tall photo.
    drawHintPhoto(painter, QRectF(spread.left() + 4, spread.top() + 3, 18, spread.height() - 6));
    drawHintPhoto(painter, QRectF(spread.center().x() + 4, spread.top() + 3, 18, 7));
    drawHintPhoto(painter, QRectF(spread.center().x() + 4, spread.top() + 12, 18, 5));
    // Both arrows start 6 points outside the spread and point away from it, 20 points long.
    drawHintArrow(painter, QPointF(spread.left() - 6, spread.center().y()),
                  QPointF(spread.left() - 26, spread.center().y()));
    drawHintArrow(painter, QPointF(spread.right() + 6, spread.center().y()),
                  QPointF(spread.right() + 26, spread.center().y()));
}

void drawSpreadBackgroundHint(QPainter &painter)
{
    const QRectF spread = hintSpreadAt(96, 64);
    drawHintSpread(painter, spread);
    painter.setPen(Qt::NoPen);
    painter.setBrush(rgb(0xc9a27a));
    painter.drawRect(QRectF(spread.left() + 0.5, spread.top() + 0.5, spread.width() / 2 - 1,
                            spread.height() - 1));
    // Draws the outline and gutter again over the tinted left page; the transparent fill keeps the
    // tint visible.
    drawHintSpread(painter, spread, Qt::transparent);
    // The inspector's colour choices.
    const QColor swatches[] = {rgb(0xc9a27a), rgb(0x2b2b2b), rgb(0xffffff)};
    for (int i = 0; i < 3; ++i) {
        painter.setPen(QPen(kHintInk, 1));
        painter.setBrush(swatches[i]);
        painter.drawRoundedRect(QRectF(spread.right() + 18 + i * 16, spread.center().y() - 5, 11, 11), 2, 2);
    }
    // The ring stands 2 points outside the first swatch on all sides and marks it as the chosen
    // one. That swatch has the same colour as the left page, so the two values must change
    // together.
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(kHintAccent, 1.5));
    painter.drawRoundedRect(QRectF(spread.right() + 16, spread.center().y() - 7, 15, 15), 3, 3);
}

void drawSpreadDraggingHint(QPainter &painter)
{
    drawHintSpread(painter, hintSpreadAt(20));
    drawHintSpread(painter, hintSpreadAt(216));
    // The lifted spread, with its bar's move handle.
    QRectF lifted = hintSpreadAt(118).translated(0, -3);
    painter.setPen(Qt::NoPen);
    painter.setBrush(rgb(0x000000, 0.15));
    // The shadow has to come before the spread that covers it, so that it shows just along the
    // right and bottom edges. Its offset of 3 down cancels the lift of 3, which puts it at the
    // height of the resting spreads.
    painter.drawRect(lifted.translated(2, 3));
    drawHintSpread(painter, lifted);
    painter.setPen(QPen(kHintInk, 1));
    for (int line = 0; line < 3; ++line)
        painter.drawLine(QPointF(lifted.center().x() - 5, lifted.top() + 5 + line * 2.5),
                         QPointF(lifted.center().x() + 5, lifted.top() + 5 + line * 2.5));
    // The arrow runs from x 194 to 226 and stops 6 points short of the right-hand spread, which
    // starts at 232.
    drawHintArrow(painter, QPointF(lifted.right() + 8, lifted.center().y()),
                  QPointF(lifted.right() + 40, lifted.center().y()));
}

void drawSpreadNavigationHint(QPainter &painter)
{
    for (int i = 0; i < 4; ++i)
        drawHintSpread(painter, hintSpreadAt(28 + i * 60));
    // These arrows lie at y 120, below both the spreads and the band. Half the head's width and
    // half the pen reach down to 123.75 of the card's 124, so there is no room to move them lower
    // or enlarge the head.
    drawHintArrow(painter, QPointF(144, kHintBand.bottom() + 2), QPointF(100, kHintBand.bottom() + 2));
    drawHintArrow(painter, QPointF(176, kHintBand.bottom() + 2), QPointF(220, kHintBand.bottom() + 2));
}

void drawTimelineCutsHint(QPainter &painter)
{
    for (int i = 0; i < 9; ++i)
        drawHintPhoto(painter, QRectF(kHintBand.left() + 12 + i * 30, kHintBand.top() + 8, 26, 16));
    // The photos are 26 wide at a pitch of 30, which leaves gaps of 4. Going back 2 from the start
    // of the fifth photo, at 148, puts the cut at 146, the middle of the gap after the fourth.
    const qreal cut = kHintBand.left() + 12 + 4 * 30 - 2;
    painter.setPen(QPen(kHintAccent, 2));
    painter.drawLine(QPointF(cut, kHintBand.top()), QPointF(cut, kHintBand.bottom()));
    painter.setBrush(kHintAccent);
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QPointF(cut, kHintBand.top() + 2), 3, 3);
}

void drawRelinkFilesHint(QPainter &painter)
{
    const QRectF photo(kHintBand.left() + 92, kHintBand.top() + 4, 30, 20);
    // Just the photo is faded, to show a file that is not at hand; the opacity goes back to full
    // before the warning badge and the arrow are drawn.
    painter.setOpacity(0.45);
    drawHintPhoto(painter, photo);
    painter.setOpacity(1.0);
    painter.setPen(Qt::NoPen);
    painter.setBrush(rgb(0xd0342c));
    painter.drawEllipse(QPointF(photo.right() - 2, photo.top() + 2), 5, 5);
    painter.setPen(QPen(Qt::white, 1.5));
    painter.drawLine(QPointF(photo.right() - 2, photo.top() - 1), QPointF(photo.right() - 2, photo.top() + 3));
    painter.drawPoint(QPointF(photo.right() - 2, photo.top() + 5));
    drawHintArrow(painter, QPointF(photo.right() + 10, photo.center().y()),
                  QPointF(photo.right() + 44, photo.center().y()));
    // A folder.
    const QRectF folder(photo.right() + 52, photo.top() + 2, 30, 18);
    // The outline has a tab 11 points wide on the upper left, which slopes down 3 points to the
    // folder's lower top edge.
    QPainterPath shape;
    shape.moveTo(folder.bottomLeft());
    shape.lineTo(folder.left(), folder.top());
    shape.lineTo(folder.left() + 11, folder.top());
    shape.lineTo(folder.left() + 14, folder.top() + 3);
    shape.lineTo(folder.right(), folder.top() + 3);
    shape.lineTo(folder.bottomRight());
    shape.closeSubpath();
    painter.setPen(QPen(kHintInk, 1));
    painter.setBrush(rgb(0xe8c15a));
    painter.drawPath(shape);
}

void drawBackgroundImageHint(QPainter &painter)
{
    const QRectF spread = hintSpreadAt(112, 64);
    // The photo covers both pages, so it goes first; the outline and gutter are laid over it with
    // a transparent fill, and the two white-edged frames come last.
    drawHintPhoto(painter, spread);
    drawHintSpread(painter, spread, Qt::transparent);
    painter.setPen(QPen(Qt::white, 1.5));
    painter.setBrush(kHintPaper);
    painter.drawRect(QRectF(spread.left() + 6, spread.top() + 4, 16, 12));
    painter.drawRect(QRectF(spread.center().x() + 8, spread.top() + 6, 18, 10));
}

void writeProjectWindowHintSkins(const QString &folder)
{
    // The folder passed in is the one for skins, and the hints go to its sibling: for a folder
    // ending in "art/skins" they land in "art/hints". The folder is made before the first picture
    // is written.
    const QString hints = QDir(folder).absoluteFilePath(QStringLiteral("../hints"));
    QDir().mkpath(hints);
    // A new hint needs a drawing function and a row here, where the name is the one handed to
    // writePicture. The drawings take nothing but the painter, so plain function pointers are
    // enough.
    const struct
    {
        const char *name;
        void (*draw)(QPainter &);
    } pictures[] = {
        {"cv_guides_hint", &drawGuidesHint},
        {"image_filtering_hint", &drawImageFilteringHint},
        {"layout_switch_hint", &drawLayoutSwitchHint},
        {"spread_background_hint", &drawSpreadBackgroundHint},
        {"spread_dragging_hint", &drawSpreadDraggingHint},
        {"spread_navigation_hint", &drawSpreadNavigationHint},
        {"timeline_cuts_hint", &drawTimelineCutsHint},
        {"relink_files_hint", &drawRelinkFilesHint},
        {"template_with_backgound_image_hint", &drawBackgroundImageHint},
    };
    for (const auto &picture : pictures)
        writePicture(picture.name, kHintCardWidth, kHintCardHeight, picture.draw, hints);
}

} // namespace

FOLVARA_SKIN_SET(project_window_hints, writeProjectWindowHintSkins);
