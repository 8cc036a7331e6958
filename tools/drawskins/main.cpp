// Draws the skin and slider images of the controls, each at 1x ("name.png") and 2x
// ("name@2x.png"), into the folder given as the only argument. Three-part skins are drawn as one
// whole bezel and cut into caps and centre, so the parts join without seams.
#include "SkinPainting.h"

#include <QColor>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <cstdio>
#include <functional>

namespace {

// The colours of one button state. pressed also selects the shading in drawBezel: an inner shadow
// when set, otherwise the light line in highlight.
struct StateLook
{
    QColor top;
    QColor bottom;
    QColor border;
    QColor highlight; // the light line along the top edge; transparent for none
    bool pressed = false;
};

enum class Shape { Rounded, PointedLeft, Dropdown };

// One button in its three states, with sizes in points. The table in main fills the fields by
// position, so their order matters. Caps should be whole numbers, since writeThreePart converts
// them to pixel columns, and must be wide enough to hold the corners.
struct Skin
{
    const char *name;
    qreal height;
    qreal radius;
    qreal leftCap;
    qreal rightCap;
    Shape shape;
    StateLook normal, hover, active;
};

// The middle of a whole bezel or track, between the caps. Half of it is saved as the centre
// picture, which keeps that cut away from the caps at 2x.
constexpr qreal kCenterWidth = 2;

QPainterPath bezelPath(const Skin &skin, const QRectF &rect)
{
    QPainterPath path;
    if (skin.shape == Shape::PointedLeft) {
        // The slanted edges end 2 points before the cap does, so the cut falls on straight edges.
        // back_btn has a left cap of 12, hence a point 10 deep.
        const qreal point = skin.leftCap - 2;
        const qreal r = skin.radius;
        path.moveTo(rect.left(), rect.center().y());
        path.lineTo(rect.left() + point, rect.top() + 0.5);
        path.lineTo(rect.right() - r, rect.top() + 0.5);
        path.quadTo(rect.right(), rect.top() + 0.5, rect.right(), rect.top() + r);
        path.lineTo(rect.right(), rect.bottom() - r);
        path.quadTo(rect.right(), rect.bottom() - 0.5, rect.right() - r, rect.bottom() - 0.5);
        path.lineTo(rect.left() + point, rect.bottom() - 0.5);
        path.closeSubpath();
        return path;
    }
    // Half a point inwards on each side, so that the 1-point border drawn along this path stays
    // inside the picture.
    path.addRoundedRect(rect.adjusted(0.5, 0.5, -0.5, -0.5), skin.radius, skin.radius);
    return path;
}

// The whole bezel of one state, `width` points wide.
QImage drawBezel(const Skin &skin, const StateLook &look, qreal width, int scale)
{
    QImage image = canvas(width, skin.height, scale);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(scale, scale);
    const QRectF rect(0, 0, width, skin.height);
    const QPainterPath path = bezelPath(skin, rect);
    QLinearGradient fill(0, 0, 0, skin.height);
    fill.setColorAt(0, look.top);
    fill.setColorAt(1, look.bottom);
    // The order of layers matters: fill, then shadow or light line, then the border, which covers
    // the edge of the shading, and last the dropdown's own marks.
    painter.fillPath(path, fill);
    if (look.pressed) {
        // A soft inner shadow along the top edge.
        painter.save();
        // Without the clip the shadow, a plain rectangle, would also darken the transparent
        // corners outside the bezel.
        painter.setClipPath(path);
        QLinearGradient shade(0, 0, 0, 4);
        shade.setColorAt(0, rgb(0x000000, 0.28));
        shade.setColorAt(1, rgb(0x000000, 0.0));
        painter.fillRect(QRectF(0, 0, width, 4), shade);
        painter.restore();
    } else if (look.highlight.alpha() > 0) {
        painter.save();
        painter.setClipPath(path);
        // One device pixel thick at either scale, directly under the border's top row. At 1x it is
        // centred on 1.5 points and fills pixel row 1; at 2x it is centred on 1.25 points and
        // fills pixel row 2.
        painter.setPen(QPen(look.highlight, 1.0 / scale));
        painter.drawLine(QPointF(skin.radius, 1.0 + 0.5 / scale),
                         QPointF(width - skin.radius, 1.0 + 0.5 / scale));
        painter.restore();
    }
    painter.setPen(QPen(look.border, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(path);
    if (skin.shape == Shape::Dropdown) {
        // The right cap holds the arrow area. For flat_dropdown_btn the width is 6 + 2 + 20 = 28,
        // so the separator is at 8 and its dark and light lines fill columns 8 and 9, inside the
        // cap and clear of the centre piece.
        const qreal separator = width - skin.rightCap;
        painter.setPen(QPen(rgb(0x000000, 0.35), 1));
        painter.drawLine(QPointF(separator + 0.5, 4), QPointF(separator + 0.5, skin.height - 4));
        painter.setPen(QPen(rgb(0xffffff, 0.06), 1));
        painter.drawLine(QPointF(separator + 1.5, 4), QPointF(separator + 1.5, skin.height - 4));
        const qreal cx = separator + skin.rightCap / 2 + 0.5;
        const qreal cy = skin.height / 2;
        QPainterPath chevron;
        chevron.moveTo(cx - 3.5, cy - 1.5);
        chevron.lineTo(cx, cy + 2);
        chevron.lineTo(cx + 3.5, cy - 1.5);
        // Lightness runs from 0 to 255, and the arrow turns white above 80. The grey look's top is
        // 74 when normal and 87 under the pointer, so the arrow brightens on hover; a pressed
        // button keeps the duller grey.
        const QColor arrow = look.pressed
                                 ? rgb(0xbebebe)
                                 : (look.top.lightness() > 80 ? rgb(0xffffff) : rgb(0xbebebe));
        painter.setPen(QPen(arrow, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.drawPath(chevron);
    }
    return image;
}

// Draws each state as one bezel and cuts it into files named by skin, state and part. Drawing it
// whole per scale, not enlarging the 1x image, keeps the 2x edges sharp.
void writeThreePart(const Skin &skin, const QString &folder)
{
    const struct
    {
        const char *suffix;
        const StateLook *look;
    } states[] = {{"_normal", &skin.normal}, {"_hover", &skin.hover}, {"_active", &skin.active}};
    const qreal width = skin.leftCap + kCenterWidth + skin.rightCap;
    for (const auto &state : states) {
        for (int scale : {1, 2}) {
            const QImage whole = drawBezel(skin, *state.look, width, scale);
            const QString base = QString::fromLatin1(skin.name) + QLatin1String(state.suffix);
            const int left = int(skin.leftCap * scale);
            const int center = int(kCenterWidth * scale);
            save(whole.copy(0, 0, left, whole.height()), folder, base + QStringLiteral("_left"),
                 scale);
            // Saves the inner half of the centre, one point wide. At 1x the centre is 2 pixels and
            // the integer division gives offset 0 and width 1; at 2x it is 4 pixels, and the
            // middle two are taken.
            save(whole.copy(left + center / 4, 0, center / 2, whole.height()), folder,
                 base + QStringLiteral("_center"), scale);
            save(whole.copy(left + center, 0, whole.width() - left - center, whole.height()),
                 folder, base + QStringLiteral("_right"), scale);
        }
    }
}

// Writes uncut bezels of a fixed width. The names carry the state but no part, so they do not
// collide with those of writeThreePart for the same skin.
void writeSingle(const Skin &skin, qreal width, const QString &folder)
{
    const struct
    {
        const char *suffix;
        const StateLook *look;
    } states[] = {{"_normal", &skin.normal}, {"_hover", &skin.hover}, {"_active", &skin.active}};
    for (const auto &state : states)
        for (int scale : {1, 2})
            save(drawBezel(skin, *state.look, width, scale), folder,
                 QString::fromLatin1(skin.name) + QLatin1String(state.suffix), scale);
}

// A horizontal track cut into caps and centre: `height` points high, caps of `cap` points.
void writeTrack(const char *name, const QColor &fill, const QColor &edge, qreal height, qreal cap,
                const QString &folder, bool withRight = true)
{
    // Caps of 3 give a track 8 points long. The ends have a radius of half the height, which must
    // not exceed the cap, or the curve would run into the centre piece.
    const qreal width = cap * 2 + kCenterWidth;
    for (int scale : {1, 2}) {
        QImage whole = canvas(width, height, scale);
        QPainter painter(&whole);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(scale, scale);
        QPainterPath path;
        path.addRoundedRect(QRectF(0, 0, width, height), height / 2, height / 2);
        painter.fillPath(path, fill);
        if (edge.alpha() > 0) {
            painter.setPen(QPen(edge, 1.0 / scale));
            painter.drawPath(path);
        }
        // The painter lives as long as the image, so it is ended here, before the pixels are
        // copied out.
        painter.end();
        const int c = int(cap * scale);
        const int m = int(kCenterWidth * scale);
        const QString base = QString::fromLatin1(name);
        save(whole.copy(0, 0, c, whole.height()), folder, base + QStringLiteral("_left"), scale);
        save(whole.copy(c + m / 4, 0, m / 2, whole.height()), folder,
             base + QStringLiteral("_center"), scale);
        // A track whose right end is not needed, such as a slider's filled part, gets just the
        // left and centre pictures.
        if (withRight)
            save(whole.copy(c + m, 0, c, whole.height()), folder, base + QStringLiteral("_right"),
                 scale);
    }
}

void writeKnob(const char *name, const QColor &top, const QColor &bottom, const QColor &border,
               qreal size, const QString &folder)
{
    for (int scale : {1, 2}) {
        QImage image = canvas(size, size, scale);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(scale, scale);
        // The 1-point margin makes room for the shadow and the outline: for size 14 the disc ends
        // at 13 and the shadow, 0.75 lower, at 13.75.
        const QRectF disc(1, 1, size - 2, size - 2);
        // A soft drop shadow under the disc.
        painter.setPen(Qt::NoPen);
        painter.setBrush(rgb(0x000000, 0.25));
        painter.drawEllipse(disc.translated(0, 0.75));
        QLinearGradient fill(0, disc.top(), 0, disc.bottom());
        fill.setColorAt(0, top);
        fill.setColorAt(1, bottom);
        painter.setBrush(fill);
        // 1.5 device pixels at either scale, so the outline looks finer at 2x: 1.5 points against
        // 0.75.
        painter.setPen(QPen(border, 1.0 / scale * 1.5));
        painter.drawEllipse(disc);
        painter.end();
        save(image, folder, QString::fromLatin1(name), scale);
    }
}

void writeChevron(const char *name, bool left, const QColor &color, const QString &folder)
{
    const qreal w = 14, h = 24;
    for (int scale : {1, 2}) {
        QImage image = canvas(w, h, scale);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(scale, scale);
        QPainterPath path;
        // Swapping tip and back mirrors the arrow about the middle of the 14-point picture. The
        // path stays open and no brush is set, so the stroke alone shows.
        const qreal tip = left ? 4 : w - 4;
        const qreal back = left ? w - 4 : 4;
        path.moveTo(back, 5);
        path.lineTo(tip, h / 2);
        path.lineTo(back, h - 5);
        painter.setPen(QPen(color, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.drawPath(path);
        painter.end();
        save(image, folder, QString::fromLatin1(name), scale);
    }
}

// The pictures of the start window's action buttons: a glyph centred on a wide canvas, since
// the buttons scale their picture to their inner rectangle.
constexpr qreal kActionPictureWidth = 208, kActionPictureHeight = 52;

void drawNewAlbumGlyph(QPainter &p)
{
    // The origin of the glyph, (104, 30), sits 4 points below the middle to make room for the
    // badge on top. The badge reaches up to 6 and the pages down to 45, so the whole is nearly
    // centred in 52.
    const QPointF c(kActionPictureWidth / 2, kActionPictureHeight / 2 + 4);
    const QRectF left(c.x() - 26, c.y() - 15, 25, 30), right(c.x() + 1, c.y() - 15, 25, 30);
    p.setPen(QPen(rgb(0x2d79c9), 1.6));
    p.setBrush(rgb(0xffffff));
    p.drawRoundedRect(left, 2, 2);
    p.drawRoundedRect(right, 2, 2);
    p.setBrush(rgb(0x2d79c9));
    p.setPen(Qt::NoPen);
    // Drawn after the pages so that the badge covers the right page's upper corner, on which it is
    // centred. The plus has arms of 4 points inside the radius of 9.
    p.drawEllipse(QPointF(c.x() + 26, c.y() - 15), 9, 9);
    p.setPen(QPen(rgb(0xffffff), 2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(c.x() + 22, c.y() - 15), QPointF(c.x() + 30, c.y() - 15));
    p.drawLine(QPointF(c.x() + 26, c.y() - 19), QPointF(c.x() + 26, c.y() - 11));
}

void drawOpenAlbumGlyph(QPainter &p)
{
    const QPointF c(kActionPictureWidth / 2, kActionPictureHeight / 2 + 4);
    QPainterPath back;
    back.moveTo(c.x() - 24, c.y() + 14);
    back.lineTo(c.x() - 24, c.y() - 14);
    back.lineTo(c.x() - 10, c.y() - 14);
    back.lineTo(c.x() - 6, c.y() - 9);
    back.lineTo(c.x() + 20, c.y() - 9);
    back.lineTo(c.x() + 20, c.y() + 14);
    back.closeSubpath();
    p.setPen(QPen(rgb(0x2d79c9), 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(rgb(0xdbe8f6));
    p.drawPath(back);
    // The front flap shares its two bottom corners with the back but leans 8 points to the right
    // at the top, which makes the folder look open. It keeps the pen set for the back and covers
    // the back's lower part.
    QPainterPath front;
    front.moveTo(c.x() - 24, c.y() + 14);
    front.lineTo(c.x() - 16, c.y() - 3);
    front.lineTo(c.x() + 28, c.y() - 3);
    front.lineTo(c.x() + 20, c.y() + 14);
    front.closeSubpath();
    p.setBrush(rgb(0xffffff));
    p.drawPath(front);
}

void drawTutorialsGlyph(QPainter &p)
{
    const QPointF c(kActionPictureWidth / 2, kActionPictureHeight / 2 + 4);
    // Uses the same origin and the same 30-point height as the pages of the new-album glyph, so
    // the buttons' pictures line up.
    const QRectF screen(c.x() - 24, c.y() - 15, 48, 30);
    p.setPen(QPen(rgb(0x2d79c9), 1.6));
    p.setBrush(rgb(0xffffff));
    p.drawRoundedRect(screen, 4, 4);
    QPainterPath play;
    play.moveTo(c.x() - 6, c.y() - 8);
    play.lineTo(c.x() + 9, c.y());
    play.lineTo(c.x() - 6, c.y() + 8);
    play.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(rgb(0x2d79c9));
    p.drawPath(play);
}

// The 16-point status icons of the recent-project rows.
void drawCheckIcon(QPainter &p)
{
    p.setPen(Qt::NoPen);
    p.setBrush(rgb(0x2e9d57));
    p.drawEllipse(QRectF(1, 1, 14, 14));
    QPainterPath tick;
    tick.moveTo(4.5, 8.2);
    tick.lineTo(7, 10.7);
    tick.lineTo(11.6, 5.6);
    p.setPen(QPen(rgb(0xffffff), 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(tick);
}

void drawAlertIcon(QPainter &p)
{
    QPainterPath triangle;
    triangle.moveTo(8, 1.5);
    triangle.lineTo(15, 14.5);
    triangle.lineTo(1, 14.5);
    triangle.closeSubpath();
    p.setPen(QPen(rgb(0xd9822b), 1, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(rgb(0xf0a030));
    p.drawPath(triangle);
    p.setPen(QPen(rgb(0xffffff), 1.8, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(8, 5.8), QPointF(8, 9.8));
    // The round cap turns this point into the dot of the exclamation mark, 1.8 points across like
    // the stroke.
    p.drawPoint(QPointF(8, 12.4));
}

void drawClockIcon(QPainter &p)
{
    p.setPen(QPen(rgb(0x3a8ee6), 1.5));
    p.setBrush(rgb(0xffffff));
    p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
    p.setPen(QPen(rgb(0x3a8ee6), 1.5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(8, 8), QPointF(8, 4.5));
    p.drawLine(QPointF(8, 8), QPointF(10.8, 9.6));
}

void drawSettingsIcon(QPainter &p)
{
    p.setPen(Qt::NoPen);
    p.setBrush(rgb(0x5c6773));
    // With the origin at the centre of the 16-point icon, a single tooth can be drawn again and
    // again by rotation.
    p.translate(8, 8);
    // Eight turns of 45 degrees make a full circle. The teeth reach from 7.2 inwards to 3.6, and
    // the disc of radius 5 painted afterwards hides their inner ends.
    for (int tooth = 0; tooth < 8; ++tooth) {
        p.drawRoundedRect(QRectF(-1.4, -7.2, 2.8, 3.6), 0.6, 0.6);
        p.rotate(45);
    }
    p.drawEllipse(QPointF(0, 0), 5, 5);
    // The hole is painted white, not cut out, so it stays white on any background.
    p.setBrush(rgb(0xffffff));
    p.drawEllipse(QPointF(0, 0), 2, 2);
}

// The help picture of the scaling threshold: a photograph enlarged past its own size.
void drawScalingThresholdHint(QPainter &p)
{
    p.fillRect(QRectF(0, 0, 300, 170), rgb(0xf7f8fa));
    const QRectF small(24, 62, 60, 44), large(150, 22, 126, 96);
    for (const QRectF &photo : {small, large}) {
        QLinearGradient sky(photo.topLeft(), photo.bottomLeft());
        sky.setColorAt(0, rgb(0x8ec5f0));
        sky.setColorAt(1, rgb(0xd8ecfa));
        p.fillRect(photo, sky);
        QPainterPath hill;
        hill.moveTo(photo.left(), photo.bottom());
        // The curve passes halfway between its control point and the base line, so the hill's top
        // is at 67.5 % of the height, not at 35 %. In the small photo the control point is at y =
        // 77.4 and the top at 91.7.
        hill.quadTo(photo.center().x(), photo.top() + photo.height() * 0.35, photo.right(),
                    photo.bottom());
        p.fillPath(hill, rgb(0x5aa05a));
        p.setPen(QPen(rgb(0x6b7785), 1));
        p.setBrush(Qt::NoBrush);
        p.drawRect(photo);
    }
    p.setPen(QPen(rgb(0xd9822b), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawLine(QPointF(96, 84), QPointF(136, 84));
    p.drawLine(QPointF(130, 78), QPointF(136, 84));
    p.drawLine(QPointF(130, 90), QPointF(136, 84));
    QFont font;
    // A pixel size follows the painter's scale but not the screen's resolution, so the text takes
    // up the same share of the picture at 1x and 2x.
    font.setPixelSize(12);
    font.setBold(true);
    p.setFont(font);
    p.setPen(rgb(0xd9822b));
    p.drawText(QRectF(150, 126, 126, 18), Qt::AlignCenter, QStringLiteral("> 150 %"));
    font.setBold(false);
    // The painter holds its own copy of the font, so the change above has no effect until it is
    // set again.
    p.setFont(font);
    p.setPen(rgb(0x4a5561));
    p.drawText(QRectF(0, 146, 300, 18), Qt::AlignCenter,
               QStringLiteral("Enlarged past the threshold: a warning"));
}

} // namespace

int main(int argc, char **argv)
{
    // A wrong call returns 2, while a folder or picture that cannot be written returns 1, so
    // scripts can tell them apart.
    if (argc != 2) {
        std::fprintf(stderr, "usage: drawskins <output folder>\n");
        return 2;
    }
    // Has to come before the application object, which loads the platform plugin as it is
    // constructed. The offscreen one needs no display, so the tool can run on a build machine.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    const QString folder = QString::fromLocal8Bit(argv[1]);
    // mkpath creates missing parent folders as well and succeeds if the folder is already there.
    if (!QDir().mkpath(folder)) {
        std::fprintf(stderr, "drawskins: cannot make %s\n", argv[1]);
        return 1;
    }

    const StateLook greyNormal{rgb(0x4a4a4a), rgb(0x3f3f3f), rgb(0x1f1f1f), rgb(0xffffff, 0.10)};
    const StateLook greyHover{rgb(0x575757), rgb(0x4b4b4b), rgb(0x222222), rgb(0xffffff, 0.14)};
    // The pressed looks leave highlight empty; drawBezel tests pressed first and does not read it
    // for them.
    const StateLook greyActive{rgb(0x2f2f2f), rgb(0x353535), rgb(0x1a1a1a), {}, true};
    const StateLook blueNormal{rgb(0x3a8ee6), rgb(0x2d79c9), rgb(0x1d5796), rgb(0xffffff, 0.22)};
    const StateLook blueHover{rgb(0x4a9cf0), rgb(0x3787d8), rgb(0x1f5ea1), rgb(0xffffff, 0.26)};
    const StateLook blueActive{rgb(0x2566aa), rgb(0x2a6fb6), rgb(0x174477), {}, true};

    // Toggles combine the grey normal and hover looks with the blue active one, so their active
    // state stands out by colour and not just by shading.
    const Skin threePart[] = {
        {"flat_small_btn", 24, 4, 6, 6, Shape::Rounded, greyNormal, greyHover, greyActive},
        {"flat_cancel_btn",
         26,
         4,
         6,
         6,
         Shape::Rounded,
         {rgb(0x3c3c3c), rgb(0x343434), rgb(0x1c1c1c), rgb(0xffffff, 0.08)},
         {rgb(0x484848), rgb(0x3e3e3e), rgb(0x202020), rgb(0xffffff, 0.12)},
         {rgb(0x2a2a2a), rgb(0x2f2f2f), rgb(0x181818), {}, true}},
        {"flat_confirm_btn", 26, 4, 6, 6, Shape::Rounded, blueNormal, blueHover, blueActive},
        {"flat_toggle_btn", 24, 4, 6, 6, Shape::Rounded, greyNormal, greyHover, blueActive},
        {"flat_small_toogle_btn", 20, 3, 5, 5, Shape::Rounded, greyNormal, greyHover, blueActive},
        {"save_btn",
         24,
         4,
         6,
         6,
         Shape::Rounded,
         {rgb(0x3fae66), rgb(0x339353), rgb(0x21683a), rgb(0xffffff, 0.22)},
         {rgb(0x4cbd73), rgb(0x3aa15d), rgb(0x236e3d), rgb(0xffffff, 0.26)},
         {rgb(0x2c7f48), rgb(0x318a4f), rgb(0x1b5530), {}, true}},
        {"back_btn",
         24,
         4,
         12,
         6,
         Shape::PointedLeft,
         {rgb(0xe4e4e4), rgb(0xcfcfcf), rgb(0x8e8e8e), rgb(0xffffff, 0.7)},
         {rgb(0xefefef), rgb(0xdcdcdc), rgb(0x939393), rgb(0xffffff, 0.8)},
         {rgb(0xb8b8b8), rgb(0xc6c6c6), rgb(0x7a7a7a), {}, true}},
        {"flat_start_revising_btn",
         28,
         5,
         7,
         7,
         Shape::Rounded,
         {rgb(0xf6c453), rgb(0xeeb02e), rgb(0xb07d12), rgb(0xffffff, 0.45)},
         {rgb(0xfbd06b), rgb(0xf3bb42), rgb(0xb58314), rgb(0xffffff, 0.5)},
         {rgb(0xc98f16), rgb(0xd69b1f), rgb(0x8f640c), {}, true}},
        {"flat_dropdown_btn", 24, 4, 6, 20, Shape::Dropdown, greyNormal, greyHover, greyActive},
    };
    for (const Skin &skin : threePart)
        writeThreePart(skin, folder);
    // Picks flat_small_btn by its position, so that row must stay first in the table. It is
    // written a second time as an uncut button 40 points wide.
    writeSingle(threePart[0], 40, folder);

    writeTrack("flat_slider_bg", rgb(0x232323), rgb(0x000000, 0.35), 4, 3, folder);
    writeKnob("flat_slider_knob", rgb(0xe6e6e6), rgb(0xbdbdbd), rgb(0x1e1e1e, 0.9), 14, folder);
    writeTrack("crop_view_slider_bg", rgb(0x262626), rgb(0x000000, 0.35), 4, 3, folder);
    writeTrack("crop_view_slider_fill", rgb(0x3a8ee6), {}, 4, 3, folder, false);
    writeKnob("slider_knob", rgb(0xf5f5f5), rgb(0xd2d2d2), rgb(0x1e1e1e, 0.9), 14, folder);
    writeTrack("slider_flat_white_bg", rgb(0xf2f2f2), rgb(0x000000, 0.18), 4, 3, folder);
    writeKnob("slider_light_btn", rgb(0xffffff), rgb(0xeeeeee), rgb(0x8a8a8a), 14, folder);

    writeChevron("template_arrow_left", true, rgb(0xbebebe), folder);
    writeChevron("template_arrow_right", false, rgb(0xbebebe), folder);
    writeChevron("template_hover_arrow_left", true, rgb(0xffffff), folder);
    writeChevron("template_hover_arrow_right", false, rgb(0xffffff), folder);

    writePicture("startup_new_project", kActionPictureWidth, kActionPictureHeight,
                 drawNewAlbumGlyph, folder);
    writePicture("startup_open_project", kActionPictureWidth, kActionPictureHeight,
                 drawOpenAlbumGlyph, folder);
    writePicture("startup_tutorials", kActionPictureWidth, kActionPictureHeight, drawTutorialsGlyph,
                 folder);
    writePicture("check_icon", 16, 16, drawCheckIcon, folder);
    writePicture("alert_icon", 16, 16, drawAlertIcon, folder);
    writePicture("clock_icon", 16, 16, drawClockIcon, folder);
    writePicture("settings_icon", 16, 16, drawSettingsIcon, folder);
    writePicture("preferences_hint_scaling_threshold", 300, 170, drawScalingThresholdHint, folder);

    // The sets registered themselves before main began, so a new skin file needs no change here.
    // They run after the pictures above; a set that reuses one of those names would overwrite the
    // file.
    for (const SkinSet &set : registeredSkinSets())
        set.write(folder);
    return skinWritingFailed() ? 1 : 0;
}
