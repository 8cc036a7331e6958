/*
 * Stores one text box as a JSON tree (serializedObject) or straight through a writer (writeTo),
 * with the same keys in both. The box, its angle and its layer sit in a nested text_frame object,
 * while the text and its styling stay at the top level. The methods keep separate key lists and
 * separate choices of the font family, so a change to one belongs in the other too.
 */
#include "UAFTextElementToDictionarySerializer_1_0_0.h"

#include "UAFJSONWriter_p.h"
#include "UAFAlbumValues_p.h"
#include "UAFNodeValues_p.h"

#include <designer/objects/DVTextFrame.h>

std::optional<nlohmann::json> UAFTextElementToDictionarySerializer_1_0_0::serializedObject()
{
    if (!m_textFrame)
        return std::nullopt;
    using namespace UAFNodeValues;
    const DVTextFrame &textFrame = *m_textFrame;
    // Box and angle are written as the frame holds them, without the change of sign that the
    // placed images of a spread get.
    const QRectF box = textFrame.frame();
    // The family of the face in use; a frame whose family this machine lacks keeps the family
    // it was given, so that the text finds its font again where the font is installed.
    const QString family =
        textFrame.hasTextFont() ? textFrame.textFont().family() : textFrame.fontName();
    // The layer is the frame's index, stored as an integer, whereas the box values and angle are
    // stored as floating-point numbers.
    return ObjectNode()
        .set("text_frame", ObjectNode()
                               .set("x", floatNumber(box.x()))
                               .set("y", floatNumber(box.y()))
                               .set("width", floatNumber(box.width()))
                               .set("height", floatNumber(box.height()))
                               .set("rotate_angle", floatNumber(textFrame.rotateAngle()))
                               .set("z_position", std::int64_t(textFrame.index()))
                               .take())
        .set("content", text(textFrame.text()))
        .set("color", UAFAlbumValues::colorText(textFrame.colorOfText()))
        .set("font_family", text(family))
        .set("font_size", floatNumber(textFrame.textFontSize()))
        .set("kerling", std::int64_t(textFrame.textFontKerling()))
        .set("bold", textFrame.isBold())
        .set("italic", textFrame.isItalic())
        .set("underline", textFrame.isUnderlined())
        .take();
}

// Keys follow the sorted order of a nlohmann::json object, within text_frame as well as around it.
bool UAFTextElementToDictionarySerializer_1_0_0::writeTo(UAFJSONWriter &out)
{
    // Nothing has been written at this point, so a false result leaves no half-open object behind.
    if (!m_textFrame)
        return false;
    const DVTextFrame &textFrame = *m_textFrame;
    const QRectF box = textFrame.frame();
    // The same choice as in serializedObject: the family of the font in use if there is one,
    // otherwise the name the frame was given.
    const QString family =
        textFrame.hasTextFont() ? textFrame.textFont().family() : textFrame.fontName();
    out.beginObject();
    out.key("bold");
    out.boolean(textFrame.isBold());
    out.key("color");
    UAFAlbumValues::writeColor(out, textFrame.colorOfText());
    out.key("content");
    out.text(textFrame.text());
    out.key("font_family");
    out.text(family);
    out.key("font_size");
    out.floatNumber(textFrame.textFontSize());
    out.key("italic");
    out.boolean(textFrame.isItalic());
    out.key("kerling");
    out.integer(std::int64_t(textFrame.textFontKerling()));
    out.key("text_frame");
    out.beginObject();
    out.key("height");
    out.floatNumber(box.height());
    out.key("rotate_angle");
    out.floatNumber(textFrame.rotateAngle());
    out.key("width");
    out.floatNumber(box.width());
    out.key("x");
    out.floatNumber(box.x());
    out.key("y");
    out.floatNumber(box.y());
    out.key("z_position");
    out.integer(std::int64_t(textFrame.index()));
    out.endObject();
    out.key("underline");
    out.boolean(textFrame.isUnderlined());
    out.endObject();
    return true;
}
