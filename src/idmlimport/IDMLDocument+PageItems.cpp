// Page items ("Rectangle" and "TextFrame" elements) as rectangle records, and the geometry of
// their transforms and paths.
#include "IDMLDocument.h"

#include "IDMLNumbers_p.h"
#include "IDMLXml_p.h"

#include <foundation/Utilities.h>
#include <platform/Log.h>

#include <cmath>

namespace {

const char *const kIdmlCornerOptions[][2] = {
    {"TopLeftCornerOption", "TopLeftCornerRadius"},
    {"TopRightCornerOption", "TopRightCornerRadius"},
    {"BottomLeftCornerOption", "BottomLeftCornerRadius"},
    {"BottomRightCornerOption", "BottomRightCornerRadius"},
};

qint32 idmlTransformType(const QRectF &rect)
{
    const double width = rect.width();
    const double height = rect.height();
    if (width < 0 && height < 0)
        return 3;
    if (width < 0 && height > 0)
        return 2;
    if (width > 0 && height < 0)
        return 1;
    return 0;
}

// GCC 12 at -O2 can drop a plain double(float(value)) round trip; the volatile keeps it.
double idmlSinglePrecision(double value)
{
    const volatile float rounded = float(value);
    return double(rounded);
}

} // namespace

std::optional<QTransform> IDMLDocument::readTransformFromString(const QString &text)
{
    const std::optional<QList<double>> v = IDMLNumbers::scanNumbers(text, 6);
    if (!v)
        return std::nullopt;
    return QTransform((*v)[0], (*v)[1], (*v)[2], (*v)[3], (*v)[4], (*v)[5]);
}

std::optional<double> IDMLDocument::readRotateFromTransform(const QString &text)
{
    const std::optional<QTransform> transform = readTransformFromString(text);
    if (!transform)
        return std::nullopt;
    const float angle = std::atan2(float(transform->m12()), float(transform->m11()));
    return double(angle) * 57.29577951308232;
}

std::optional<QRectF> IDMLDocument::buildRectangleFromTransformString(const QString &text)
{
    const std::optional<QTransform> transform = readTransformFromString(text);
    if (!transform)
        return std::nullopt;
    return QRectF(transform->dx(), transform->dy(), transform->m11(), transform->m22());
}

std::optional<QRectF> IDMLDocument::buildRectangleFromPoints(const QList<QPointF> &points)
{
    if (points.isEmpty())
        return std::nullopt;
    double minX = points.first().x();
    double minY = points.first().y();
    double maxX = minX;
    double maxY = minY;
    for (const QPointF &point : points) {
        minX = std::min(minX, point.x());
        minY = std::min(minY, point.y());
        maxX = std::max(maxX, point.x());
        maxY = std::max(maxY, point.y());
    }
    return QRectF(minX, minY, std::abs(maxX - minX), std::abs(maxY - minY));
}

std::optional<QRectF> IDMLDocument::buildRectangleFromPoints(const QList<QPointF> &points,
                                                             const QRectF &transformRect)
{
    const std::optional<QRectF> box = buildRectangleFromPoints(points);
    if (!box)
        return std::nullopt;
    const QRectF &t = transformRect;
    double x = 0;
    double y = 0;
    switch (rectTransformTypeFromRect(t)) {
    case 0:
        x = box->x() + t.x();
        y = box->y() + t.y();
        return QRectF(x, y, box->width(), box->height());
    case 1:
        x = box->x() + t.x();
        y = t.y() - box->y() - box->height();
        break;
    case 2:
        x = t.x() - box->x() - box->width();
        y = box->y() + t.y();
        break;
    default:
        x = t.x() - box->x() - box->width();
        y = t.y() - box->y() - box->height();
        break;
    }
    return QRectF(idmlSinglePrecision(x), idmlSinglePrecision(y), box->width(), box->height());
}

qint32 IDMLDocument::rectTransformTypeFromRect(const QRectF &rect)
{
    return idmlTransformType(rect);
}

qint32 IDMLDocument::imageTransformTypeFromRect(const QRectF &rect)
{
    return idmlTransformType(rect);
}

std::optional<QVariantMap> IDMLDocument::parseRectangleElement(xmlNode *element,
                                                               const IDMLXml::Document &xml,
                                                               const QRectF &parentTransform)
{
    if (!m_refusalReason.isEmpty() || !countFrame())
        return std::nullopt;
    const QString self = IDMLXml::attributeText(element, "Self");
    const QString itemTransform = IDMLXml::attributeText(element, "ItemTransform");
    std::optional<QRectF> transform = buildRectangleFromTransformString(itemTransform);
    if (!transform) {
        FV_LOG(QStringLiteral("%1: the item %2 has no usable transform \"%3\" and is left out")
                   .arg(m_filePath, self, itemTransform));
        return std::nullopt;
    }
    QList<QPointF> points;
    for (xmlNode *point : xml.evaluate(
             element, "./Properties/PathGeometry/GeometryPathType/PathPointArray/PathPointType")) {
        const QString anchor = IDMLXml::attributeText(point, "Anchor");
        const std::optional<QList<double>> numbers = IDMLNumbers::scanNumbers(anchor, 2);
        if (!numbers) {
            FV_LOG(QStringLiteral("%1: the item %2 has an unreadable anchor \"%3\" and is left out")
                       .arg(m_filePath, self, anchor));
            return std::nullopt;
        }
        points.append(QPointF((*numbers)[0], (*numbers)[1]));
    }
    if (points.isEmpty()) {
        FV_LOG(QStringLiteral("%1: the item %2 has no path points and is left out")
                   .arg(m_filePath, self));
        return std::nullopt;
    }

    QVariantMap record;
    const QString fill = IDMLXml::attributeText(element, "FillColor");
    if (!fill.isEmpty())
        record.insert(QStringLiteral("FillColor"), QString(fill).remove(QStringLiteral("Color/")));

    QString strokeColor;
    QString strokeWeight;
    const std::optional<QString> styleName = IDMLXml::attribute(element, "AppliedObjectStyle");
    if (styleName && !styleName->contains(QLatin1String("[None]"))) {
        const auto style = m_dictAppliedObjectStyles.constFind(*styleName);
        if (style != m_dictAppliedObjectStyles.constEnd()) {
            strokeColor = style->strokeColorName();
            strokeWeight = QString::asprintf("%f", double(style->strokeWeight()));
        } else {
            strokeWeight = QStringLiteral("0.000000");
        }
    }
    if (!IDMLXml::attribute(element, "StrokeType")) {
        const QString ownColor = IDMLXml::attributeText(element, "StrokeColor");
        if (!ownColor.isEmpty())
            strokeColor = ownColor;
        const QString ownWeight = IDMLXml::attributeText(element, "StrokeWeight");
        if (!ownWeight.isEmpty())
            strokeWeight = ownWeight;
    }
    if (!strokeColor.isEmpty())
        record.insert(QStringLiteral("StrokeColor"), strokeColor.remove(QStringLiteral("Color/")));
    if (!strokeWeight.isEmpty())
        record.insert(QStringLiteral("StrokeWeight"), strokeWeight);

    for (const auto &corner : kIdmlCornerOptions) {
        if (IDMLXml::attributeText(element, corner[0]) != QLatin1String("RoundedCorner"))
            continue;
        record.insert(QString::fromLatin1(corner[1]),
                      IDMLXml::attribute(element, corner[1]).value_or(QStringLiteral("12")));
    }

    transform->moveTo(transform->x() + parentTransform.x(), transform->y() + parentTransform.y());
    // Huge numbers overflow on the way (1e308 + 1e308) into frames no library can hold. The
    // templates scale the extent by the transform's a and d, so it is checked so scaled too.
    const QRectF bounds = *buildRectangleFromPoints(points, *transform);
    const QRectF scaled(bounds.topLeft(), QSizeF(std::abs(transform->width()) * bounds.width(),
                                                 std::abs(transform->height()) * bounds.height()));
    if (!checkFrameRect(QRectF(transform->topLeft(), QSizeF(0, 0)), self)
        || !checkFrameRect(bounds, self) || !checkFrameRect(scaled, self))
        return std::nullopt;
    record.insert(QStringLiteral("transform"), *transform);
    record.insert(QStringLiteral("rotateAngle"), readRotateFromTransform(itemTransform).value_or(0));
    record.insert(QStringLiteral("bounds"), bounds);

    const std::vector<xmlNode *> images = IDMLXml::children(element, "Image");
    if (images.size() == 1) {
        xmlNode *link = IDMLXml::firstChild(images.front(), "Link");
        if (const std::optional<QString> uri = IDMLXml::attribute(link, "LinkResourceURI")) {
            const QString uuid = Utilities::randomStringWithLength(16);
            record.insert(QStringLiteral("imageURI"), *uri);
            record.insert(QStringLiteral("UUID"), uuid);
            m_dictImageResources.insert(uuid, *uri);
        }
    }

    const std::vector<xmlNode *> nested = IDMLXml::children(element, "Rectangle");
    if (nested.size() == 1) {
        if (const std::optional<QVariantMap> inner =
                parseRectangleElement(nested.front(), xml, *transform)) {
            for (auto it = inner->constBegin(); it != inner->constEnd(); ++it)
                record.insert(it.key(), it.value());
        }
    }

    record.insert(QStringLiteral("ContentID"), self);
    record.insert(QStringLiteral("Tag"), m_dictFrameTags.value(self, IDMLFrameTagNone));
    if (const std::optional<QString> story = IDMLXml::attribute(element, "ParentStory"))
        record.insert(QStringLiteral("ParentID"), *story);
    return record;
}
