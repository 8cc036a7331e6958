#include "UAFTextElementToDictionarySerializer_1_0_0.h"

#include "UAFAlbumValues_p.h"
#include "UAFNodeValues_p.h"

#include <designer/objects/DVTextFrame.h>

std::optional<nlohmann::json> UAFTextElementToDictionarySerializer_1_0_0::serializedObject()
{
    if (!m_textFrame)
        return std::nullopt;
    using namespace UAFNodeValues;
    const DVTextFrame &textFrame = *m_textFrame;
    const QRectF box = textFrame.frame();
    // The family of the face in use; a frame whose family this machine lacks keeps the family
    // it was given, so that the text finds its font again where the font is installed.
    const QString family =
        textFrame.hasTextFont() ? textFrame.textFont().family() : textFrame.fontName();
    return nlohmann::json{
        {"text_frame",
         {
             {"x", floatNumber(box.x())},
             {"y", floatNumber(box.y())},
             {"width", floatNumber(box.width())},
             {"height", floatNumber(box.height())},
             {"rotate_angle", floatNumber(textFrame.rotateAngle())},
             {"z_position", std::int64_t(textFrame.index())},
         }},
        {"content", text(textFrame.text())},
        {"color", UAFAlbumValues::colorText(textFrame.colorOfText())},
        {"font_family", text(family)},
        {"font_size", floatNumber(textFrame.textFontSize())},
        {"kerling", std::int64_t(textFrame.textFontKerling())},
        {"bold", textFrame.isBold()},
        {"italic", textFrame.isItalic()},
        {"underline", textFrame.isUnderlined()},
    };
}
