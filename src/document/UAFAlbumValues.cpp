#include "UAFAlbumValues_p.h"

#include "FVProjectDocument.h"
#include "UAFDataConvertors.h"
#include "UAFDeserializerContext.h"
#include "UAFJSONWriter_p.h"
#include "UAFNodeValues_p.h"

#include <album/AlbumManager.h>
#include <album/AlbumProductDefinition.h>
#include <foundation/ColorHex.h>
#include <foundation/Utilities.h>
#include <templates/TemplateLayout.h>

#include <cmath>

namespace UAFAlbumValues {

qint64 outputResolution(const AlbumManager *album)
{
    if (!album)
        return 0;
    const QVariantMap &specification = album->specificationsOptions();
    const auto found = specification.constFind(QStringLiteral("dpi"));
    return found == specification.constEnd() ? 0 : AlbumSpecification::integerOf(*found);
}

double convertLength(double value, qint32 fromUnit, qint32 toUnit, qint64 dpi)
{
    const bool pixels = fromUnit == Utilities::UnitTypePixel || toUnit == Utilities::UnitTypePixel;
    if (fromUnit == toUnit || (pixels && dpi <= 0))
        return value;
    const double converted = Utilities::convertUnitValue(value, fromUnit, toUnit, dpi);
    return std::isfinite(converted) ? converted : value;
}

nlohmann::json colorText(const QColor &color)
{
    const std::optional<QString> text = ColorHex::hexadecimalValue(color);
    return text ? UAFNodeValues::text(*text) : nlohmann::json(nullptr);
}

void writeColor(UAFJSONWriter &out, const QColor &color)
{
    const std::optional<QString> text = ColorHex::hexadecimalValue(color);
    if (text)
        out.text(*text);
    else
        out.null();
}

QColor colorOfText(const nlohmann::json *node)
{
    const std::optional<QString> text = UAFNodeValues::stringValue(node);
    return ColorHex::colorFromHexadecimalValue(text ? *text : QString());
}

nlohmann::json unitText(qint32 unitType)
{
    const std::optional<QString> text = UAFDataConvertors::unitTypeStringFromEnum(unitType);
    return text ? UAFNodeValues::text(*text) : nlohmann::json(nullptr);
}

void writeUnit(UAFJSONWriter &out, qint32 unitType)
{
    const std::optional<QString> text = UAFDataConvertors::unitTypeStringFromEnum(unitType);
    if (text)
        out.text(*text);
    else
        out.null();
}

qint32 unitOfText(const nlohmann::json *node, qint32 absent)
{
    if (UAFNodeValues::isAbsent(node))
        return absent;
    const std::optional<QString> text = UAFNodeValues::stringValue(node);
    return text ? UAFDataConvertors::unitTypeEnumFromString(*text) : -1;
}

double halfSpreadOffset(const TemplateLayout &layout)
{
    return double(std::round(float(layout.spreadSize().width() / 2.0)));
}

void shiftFrames(TemplateLayout &layout, double dx)
{
    for (const LayoutFramePtr &frame : layout.arrayFrames())
        frame->setFrame(frame->frame().translated(dx, 0.0));
}

AlbumManager *albumOfRead(const UAFDeserializerContext &context)
{
    if (AlbumManager *album = context.albumManager())
        return album;
    const FVProjectDocument *document = context.projectDocument();
    return document ? document->albumManager() : nullptr;
}

} // namespace UAFAlbumValues
