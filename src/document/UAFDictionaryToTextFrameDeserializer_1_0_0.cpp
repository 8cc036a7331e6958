/*
 * Builds a text frame in an order that matters: text, colour, font, style and scale come first,
 * then the box, which is fitted to the text once all of these are known. The scale depends on the
 * album being read and not on the node.
 */
#include "UAFDictionaryToTextFrameDeserializer_1_0_0.h"

#include "UAFAlbumValues_p.h"
#include "UAFNodeValues_p.h"

#include <album/AlbumManager.h>
#include <designer/objects/DVTextFrame.h>
#include <foundation/FontCatalogue.h>
#include <foundation/Utilities.h>
#include <templates/TemplateSpace.h>

#include <cmath>

namespace {

constexpr double kTemplateWidth = TemplateSpace::kWidth;
constexpr double kPointsPerInch = 72.0;

} // namespace

double UAFDictionaryToTextFrameDeserializer_1_0_0::textScaleFactor(const AlbumManager *albumManager)
{
    if (!albumManager)
        return 0.0;
    const double inches = albumManager->outputSizeInInches(true).width();
    // For an album 24 inches wide at 300 dpi this is 24 * 300 / 2048 * 72 / 300 = 0.84375 points
    // per unit; at any other resolution the result is the same apart from rounding.
    const qint64 dpi = UAFAlbumValues::outputResolution(albumManager);
    // Without a resolution the pixels cancel out all the same.
    const double scale = dpi > 0
                             ? inches * double(dpi) / kTemplateWidth * kPointsPerInch / double(dpi)
                             : inches / kTemplateWidth * kPointsPerInch;
    // An infinite or NaN width would otherwise spread into every size computed from the scale.
    return std::isfinite(scale) ? scale : 0.0;
}

std::shared_ptr<DVTextFrame> UAFDictionaryToTextFrameDeserializer_1_0_0::deserializedObject()
{
    using namespace UAFNodeValues;
    if (!isObject(m_textFrameData))
        return nullptr;
    const Node data = m_textFrameData;
    const double scale = textScaleFactor(UAFAlbumValues::albumOfRead(*m_context));

    auto textFrame = std::make_shared<DVTextFrame>();
    textFrame->setUuid(Utilities::generateStringUUID());
    if (const auto content = stringValue(member(data, "content")))
        textFrame->setText(*content);
    textFrame->setColorOfText(UAFAlbumValues::colorOfText(member(data, "color")));

    const double size = floatValue(member(data, "font_size"));
    textFrame->setTextFontSize(size);
    const QString family = stringValue(member(data, "font_family")).value_or(QString());
    // The font is set only when the family is found, but the name is stored below in either case,
    // so a missing font can still be reported.
    if (const std::optional<QFont> font = FontCatalogue::system().fontWithFamily(family, 0, size))
        textFrame->setTextFont(*font);
    textFrame->setFontName(family);

    // Fractions are cut towards zero: 2.7 becomes 2 and -2.7 becomes -2.
    textFrame->setTextFontKerling(qint64(std::trunc(floatValue(member(data, "kerling")))));
    textFrame->setIsBold(boolValue(member(data, "bold")));
    textFrame->setIsItalic(boolValue(member(data, "italic")));
    textFrame->setIsUnderlined(boolValue(member(data, "underline")));
    textFrame->setAdditionalFontScale(scale);

    const Node box = member(data, "text_frame");
    textFrame->setFrame(QRectF(floatValue(member(box, "x")), floatValue(member(box, "y")),
                               floatValue(member(box, "width")),
                               floatValue(member(box, "height"))));
    // Has to follow the font, style, scale and frame setters, because the fitted size depends on
    // them.
    textFrame->recalculateTexSize();
    textFrame->setIndex(integerValue(member(box, "z_position")));
    textFrame->setRotateAngle(floatValue(member(box, "rotate_angle")));
    return textFrame;
}
