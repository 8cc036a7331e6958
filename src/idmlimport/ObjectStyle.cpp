/*
 * Fills an object style from its parsed XML element.
 */
#include "ObjectStyle.h"

#include "IDMLNumbers_p.h"
#include "IDMLXml_p.h"

void ObjectStyle::fromXML(const _xmlNode *element)
{
    m_name = IDMLXml::attributeText(element, "Self");
    const std::optional<QString> strokeType = IDMLXml::attribute(element, "StrokeType");
    // A missing StrokeType counts as solid; for other strokes the colour and weight stay as they
    // were.
    if (strokeType && !strokeType->contains(QLatin1String("Solid")))
        return;
    // "Color/Black" becomes "Black".
    m_strokeColorName =
        IDMLXml::attributeText(element, "StrokeColor").remove(QStringLiteral("Color/"));
    m_strokeWeight = IDMLNumbers::floatValue(IDMLXml::attributeText(element, "StrokeWeight"));
}
