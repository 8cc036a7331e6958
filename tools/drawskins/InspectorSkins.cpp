// Artwork of the inspector: the star of the rating strip and the proofing section's pictures.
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

// A cloud outline in a 64 x 48 point box, the proofing service's sign.
QPainterPath inspectorCloudPath()
{
    QPainterPath cloud;
    cloud.addEllipse(QRectF(8, 18, 22, 20));
    cloud.addEllipse(QRectF(18, 8, 28, 28));
    cloud.addEllipse(QRectF(36, 18, 20, 20));
    cloud.addRoundedRect(QRectF(14, 26, 36, 12), 6, 6);
    return cloud.simplified();
}

// The cloud struck through: the service cannot be reached.
void drawInspectorNoConnection(QPainter &painter)
{
    painter.setPen(QPen(rgb(0x9aa3ad), 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(rgb(0xe9edf1));
    painter.drawPath(inspectorCloudPath());
    painter.setPen(QPen(rgb(0xd0453a), 3, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(12, 44), QPointF(52, 4));
}

// The cloud with a person: nobody is logged in.
void drawInspectorUserNotLogged(QPainter &painter)
{
    painter.setPen(QPen(rgb(0x9aa3ad), 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(rgb(0xe9edf1));
    painter.drawPath(inspectorCloudPath());
    painter.setPen(Qt::NoPen);
    painter.setBrush(rgb(0x5b7fa8));
    painter.drawEllipse(QRectF(27, 14, 10, 10));
    painter.drawPie(QRectF(22, 25, 20, 20), 0, 180 * 16);
}

// Three dots: the page is loading.
void drawInspectorLoading(QPainter &painter)
{
    painter.setPen(Qt::NoPen);
    const qreal alphas[] = {1.0, 0.6, 0.3};
    for (int i = 0; i < 3; ++i) {
        painter.setBrush(rgb(0x5b7fa8, alphas[i]));
        painter.drawEllipse(QRectF(14 + i * 14, 20, 8, 8));
    }
}

void writeInspectorSkins(const QString &folder)
{
    writePicture("context_view_star", 14, 13,
                 [](QPainter &painter) { drawInspectorStar(painter, 14, 13); }, folder);
    writePicture("no_internet_connection_icon", 64, 48, drawInspectorNoConnection, folder);
    writePicture("user_not_logged_icon", 64, 48, drawInspectorUserNotLogged, folder);
    writePicture("proofing_loading_icon", 64, 48, drawInspectorLoading, folder);
}

} // namespace

FOLVARA_SKIN_SET(inspector, writeInspectorSkins);
