// Artwork of the image inspector: the star of the rating strip.
#include "SkinPainting.h"

#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace {

// A five-pointed gold star filling a `width` x `height` point box.
void drawInspectorStar(QPainter &painter, qreal width, qreal height)
{
    const QPointF centre(width / 2, height * 0.54);
    const qreal outer = std::min(width, height * 1.05) / 2;
    const qreal inner = outer * 0.45;
    QPainterPath star;
    for (int i = 0; i < 10; ++i) {
        const qreal radius = (i % 2 == 0) ? outer : inner;
        const qreal angle = -M_PI / 2 + i * M_PI / 5;
        const QPointF point(centre.x() + radius * std::cos(angle),
                            centre.y() + radius * std::sin(angle));
        if (i == 0)
            star.moveTo(point);
        else
            star.lineTo(point);
    }
    star.closeSubpath();
    painter.setPen(QPen(rgb(0xb07a00), 0.8));
    painter.setBrush(rgb(0xf5b800));
    painter.drawPath(star);
}

void writeInspectorSkins(const QString &folder)
{
    writePicture("context_view_star", 14, 13,
                 [](QPainter &painter) { drawInspectorStar(painter, 14, 13); }, folder);
}

} // namespace

FOLVARA_SKIN_SET(inspector, writeInspectorSkins);
