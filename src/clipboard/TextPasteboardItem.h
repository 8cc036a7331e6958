/*
 * Carries the text, font, colour and geometry of one copied text frame, together with the width
 * and DPI of the spread it came from. An item is filled from a live frame, through the setters, or
 * from an archive by the decoding constructor. The setters check nothing; bounds are checked only
 * when an item is decoded, so a value out of range shows up at paste time and not at copy time.
 */
#pragma once
#include <platform/KeyedArchive.h>

#include <QColor>
#include <QFont>
#include <QRectF>
#include <QString>

#include <memory>

class TextFrameInterface;

// The alias has to exist before the class body, where the static maker returns it.
class TextPasteboardItem;
using TextPasteboardItemPtr = std::shared_ptr<TextPasteboardItem>;

/// A copied text frame of the designer.
class TextPasteboardItem : public Archivable
{
public:
    static constexpr const char *kArchiveClassName = "TextPasteboardItem";

    TextPasteboardItem() = default;
    // Explicit, so that an unarchiver does not convert to an item unnoticed.
    explicit TextPasteboardItem(KeyedUnarchiver &coder);

    /// The frame's fields; `spreadWidth` and `spreadDpi` stay 0 for the copy command to fill.
    static TextPasteboardItemPtr pasteboardItemFromDesignerTextFrame(
        const TextFrameInterface &textFrame);

    qint64 index() const { return m_index; }
    void setIndex(qint64 value) { m_index = value; }
    /// Origin relative to the container's selection bounding box.
    QRectF frame() const { return m_frame; }
    // The caller has to pass a rectangle whose origin is already relative to the selection;
    // nothing is converted here.
    void setFrame(const QRectF &value) { m_frame = value; }
    QFont textFont() const { return m_textFont; }
    void setTextFont(const QFont &value) { m_textFont = value; }
    /// Invalid when absent.
    QColor colorOfText() const { return m_colorOfText; }
    void setColorOfText(const QColor &value) { m_colorOfText = value; }
    double textFontSize() const { return m_textFontSize; }
    void setTextFontSize(double value) { m_textFontSize = value; }
    double additionalFontScale() const { return m_additionalFontScale; }
    void setAdditionalFontScale(double value) { m_additionalFontScale = value; }
    qint64 textFontKerling() const { return m_textFontKerling; }
    void setTextFontKerling(qint64 value) { m_textFontKerling = value; }
    QString text() const { return m_text; }
    // A null string is omitted from the archive, while an empty one is stored.
    void setText(const QString &value) { m_text = value; }
    bool isBold() const { return m_isBold; }
    void setIsBold(bool value) { m_isBold = value; }
    bool isItalic() const { return m_isItalic; }
    void setIsItalic(bool value) { m_isItalic = value; }
    bool isUnderlined() const { return m_isUnderlined; }
    void setIsUnderlined(bool value) { m_isUnderlined = value; }
    double spreadWidth() const { return m_spreadWidth; }
    void setSpreadWidth(double value) { m_spreadWidth = value; }
    qint64 spreadDpi() const { return m_spreadDpi; }
    void setSpreadDpi(qint64 value) { m_spreadDpi = value; }

    QString archiveClassName() const override { return QString::fromLatin1(kArchiveClassName); }
    void encodeWithCoder(KeyedArchiver &coder) const override;
    static ArchiveFactory archiveFactory();

private:
    qint64 m_index = 0;
    // Held in double precision here but archived as floats.
    QRectF m_frame;
    QFont m_textFont;
    QColor m_colorOfText;
    double m_textFontSize = 0.0;
    // Starts at 0, not 1, so code that fills an item through the setters has to set the scale too.
    double m_additionalFontScale = 0.0;
    qint64 m_textFontKerling = 0;
    QString m_text;
    bool m_isBold = false;
    bool m_isItalic = false;
    bool m_isUnderlined = false;
    double m_spreadWidth = 0.0;
    qint64 m_spreadDpi = 0;
    // Scratch list for encodeWithCoder(), mutable because that method is const. Since encoding
    // changes it, one item must not be encoded on two threads at once.
    mutable QList<ArchivablePtr> m_retainedForArchive;
};
