/*
 * Turns a designer text frame into a clipboard item and moves that item through a keyed archive.
 * The copy path goes from pasteboardItemFromDesignerTextFrame() to encodeWithCoder(); the paste
 * path goes through archiveFactory() into the decoding constructor, which reads the fields and
 * then runs the bounds checks on them. Encoder and constructor are tied by their key strings and
 * value types, so a change to a key or type in one has to be made in the other.
 */
#include "TextPasteboardItem.h"
#include "PasteboardArchiveSupport.h"
#include "PasteboardBounds.h"

#include <foundation/ArchivedColor.h>
#include <foundation/ArchivedFont.h>
#include <foundation/TextFrameInterface.h>

using PasteboardArchiveSupport::decodeFloat;

// Fields are decoded first and checked afterwards, because checkTextFrame() needs the frame, text,
// font size and scale together.
TextPasteboardItem::TextPasteboardItem(KeyedUnarchiver &coder)
{
    m_index = coder.decodeInt64(QStringLiteral("index"));
    // The rectangle is archived as four separate floats. Its double coordinates lose precision on
    // the way: 0.1 comes back as about 0.100000001, so compare with a tolerance.
    m_frame = QRectF(decodeFloat(coder, QStringLiteral("frame_x")),
                     decodeFloat(coder, QStringLiteral("frame_y")),
                     decodeFloat(coder, QStringLiteral("frame_width")),
                     decodeFloat(coder, QStringLiteral("frame_height")));
    m_textFont = ArchivedFont::decodeFont(coder, QStringLiteral("textFont"));
    m_colorOfText = ArchivedColor::decodeColor(coder, QStringLiteral("colorOfText"));
    m_textFontSize = decodeFloat(coder, QStringLiteral("textFontSize"));
    m_additionalFontScale = decodeFloat(coder, QStringLiteral("additionalFontScale"));
    m_textFontKerling = coder.decodeInt64(QStringLiteral("textFontKerling"));
    m_text = coder.decodeString(QStringLiteral("text"));
    m_isBold = coder.decodeBool(QStringLiteral("isBold"));
    m_isItalic = coder.decodeBool(QStringLiteral("isItalic"));
    m_isUnderlined = coder.decodeBool(QStringLiteral("isUnderlined"));
    m_spreadWidth = decodeFloat(coder, QStringLiteral("spreadWidth"));
    m_spreadDpi = coder.decodeInt64(QStringLiteral("spreadDpi"));
    const QString item = QStringLiteral("text item");
    PasteboardBounds::checkTextFrame(coder, item, m_frame, m_text, m_textFontSize,
                                     m_additionalFontScale);
    // The lower bound is 0 here and for the DPI below, which is the value both fields have in an
    // item that was never given a spread width or DPI.
    PasteboardBounds::checkNumber(coder, item, QStringLiteral("spreadWidth"), m_spreadWidth, 0,
                                  PasteboardBounds::kMaxOutputWidth);
    PasteboardBounds::checkInteger(coder, item, QStringLiteral("spreadDpi"), m_spreadDpi, 0,
                                   PasteboardBounds::kMaxDpi);
}

void TextPasteboardItem::encodeWithCoder(KeyedArchiver &coder) const
{
    // Empties what an earlier encode left behind, so that encoding the same item repeatedly starts
    // from a clean list.
    m_retainedForArchive.clear();
    coder.encodeInt64(QStringLiteral("index"), m_index);
    coder.encodeFloat(QStringLiteral("frame_x"), static_cast<float>(m_frame.x()));
    coder.encodeFloat(QStringLiteral("frame_y"), static_cast<float>(m_frame.y()));
    coder.encodeFloat(QStringLiteral("frame_width"), static_cast<float>(m_frame.width()));
    coder.encodeFloat(QStringLiteral("frame_height"), static_cast<float>(m_frame.height()));
    // The font and colour helpers receive the member list, which outlives this call; a local list
    // would be destroyed on return, along with its references.
    ArchivedFont::encodeFont(coder, QStringLiteral("textFont"), m_textFont, m_retainedForArchive);
    ArchivedColor::encodeColor(coder, QStringLiteral("colorOfText"), m_colorOfText,
                               m_retainedForArchive);
    coder.encodeFloat(QStringLiteral("textFontSize"), static_cast<float>(m_textFontSize));
    coder.encodeFloat(QStringLiteral("additionalFontScale"),
                      static_cast<float>(m_additionalFontScale));
    coder.encodeInt64(QStringLiteral("textFontKerling"), m_textFontKerling);
    // Only a null string is left out. An empty but non-null string is still written, so the
    // archive keeps the two apart.
    if (!m_text.isNull())
        coder.encodeString(QStringLiteral("text"), m_text);
    coder.encodeBool(QStringLiteral("isBold"), m_isBold);
    coder.encodeBool(QStringLiteral("isItalic"), m_isItalic);
    coder.encodeBool(QStringLiteral("isUnderlined"), m_isUnderlined);
    coder.encodeFloat(QStringLiteral("spreadWidth"), static_cast<float>(m_spreadWidth));
    coder.encodeInt64(QStringLiteral("spreadDpi"), m_spreadDpi);
}

ArchiveFactory TextPasteboardItem::archiveFactory()
{
    return [](KeyedUnarchiver &coder) -> ArchivablePtr {
        // The lambda captures nothing, so the factory can be stored and called at any later time.
        return std::make_shared<TextPasteboardItem>(coder);
    };
}

TextPasteboardItemPtr TextPasteboardItem::pasteboardItemFromDesignerTextFrame(
    const TextFrameInterface &textFrame)
{
    auto item = std::make_shared<TextPasteboardItem>();
    // Copied as the text frame reports it; no shift to the selection's bounding box is made here.
    item->m_frame = textFrame.frame();
    item->m_index = textFrame.index();
    item->m_textFont = textFrame.textFont();
    item->m_colorOfText = textFrame.colorOfText();
    item->m_textFontSize = textFrame.textFontSize();
    item->m_textFontKerling = textFrame.textFontKerling();
    item->m_text = textFrame.text();
    item->m_isUnderlined = textFrame.isUnderlined();
    item->m_isBold = textFrame.isBold();
    item->m_isItalic = textFrame.isItalic();
    item->m_additionalFontScale = textFrame.additionalFontScale();
    return item;
}
