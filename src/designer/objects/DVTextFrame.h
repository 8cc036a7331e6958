#pragma once
#include "AttributedString.h"
#include "DVObject.h"

#include <foundation/TextFrameInterface.h>
#include <templates/TemplateSpace.h>

#include <QColor>
#include <QFont>
#include <QTextCharFormat>
#include <QVariantMap>

#include <memory>
#include <optional>

class DVTextFrame;
using DVTextFramePtr = std::shared_ptr<DVTextFrame>;

/// Asked by the canvas's text view to make the designer hold a new state of a text frame.
/// Declared here, implemented by the designer's scroll view; the frame never calls it.
class DVTextFrameDelegate
{
public:
    virtual ~DVTextFrameDelegate() = default;

    /// Both states are copies (`copyTextFrame`). The default does nothing.
    virtual void textFrameShouldUpdateStateWithNewFrame(const DVTextFramePtr &newFrame,
                                                        const DVTextFramePtr &currentFrame,
                                                        bool addToUndo)
    {
        Q_UNUSED(newFrame)
        Q_UNUSED(currentFrame)
        Q_UNUSED(addToUndo)
    }
};

/// A box of text on a spread (tag 4): one text in one family, size, tracking, colour and
/// style, placed in template units. Spreads, the spreads list, the renderers, the project file
/// and the designer all hold it; it is used by one thread at a time and takes no lock.
///
/// Units: `textFontSize` is in points; `additionalFontScale` is the points per template unit of
/// the frame's spread, so the text measured in template units is at scale
/// 1 / `additionalFontScale`. Text is measured at 72 dots per inch (one point per unit of the
/// caller's space) without hinting, so sizes do not depend on the screen.
///
/// Keyed archive after the base keys: "textFont", "colorOfText" (both absent when unset),
/// "textFontSize" (single precision), "textFontKerling", "text", "additionalFontScale" (single
/// precision), "isItalic", "isBold", "isUnderlined". `fontName` is not archived: reading sets it
/// to the family of the archived font.
class DVTextFrame : public DVObject, public TextFrameInterface
{
public:
    static constexpr const char *kArchiveClassName = "DVTextFrame";
    /// Added to the drawn width of the text when the frame is fitted, in template units.
    static constexpr double kFittedWidthMargin = 10.0;
    /// The width of the output spread a text frame stands on, in template units, its bleed
    /// included: a fitted frame is no wider (a text too long for it runs on past its frame).
    static constexpr double kSpreadWidth = TemplateSpace::kWidth;

    /// Empty identifier, no font, no colour, size 0, scale 0, tracking 0, no text, no styles.
    DVTextFrame() = default;
    explicit DVTextFrame(KeyedUnarchiver &coder);

    /// `initTextFrameWithAttributes:`: a new frame with the other's parameters, as
    /// `copyParamsFromTextFrame`.
    static DVTextFramePtr initTextFrameWithAttributes(const DVTextFrame &other);
    /// A new frame with this one's parameters and identifier; index 0, angle 0, not selected,
    /// no view.
    DVTextFramePtr copyTextFrame() const;
    /// Takes over the text, font, family name, tracking, size, colour, frame, identifier,
    /// styles, scale and text delegate. Index, angle, selection and view stay.
    void copyParamsFromTextFrame(const DVTextFrame &other);

    // Fields

    QRectF frame() const override { return DVObject::frame(); }
    qint64 index() const override { return DVObject::index(); }
    qint32 objectProperties() const override { return DVObjectTypeTextFrame; }

    /// The face last used or looked up; only its family is used to draw. Qt's default font when
    /// the frame has none (`hasTextFont`).
    QFont textFont() const override;
    bool hasTextFont() const { return m_textFont.has_value(); }
    void setTextFont(const QFont &font) override { m_textFont = font; }
    void clearTextFont() { m_textFont.reset(); }
    /// The family the frame was given (not a face name); may be empty.
    QString fontName() const override { return m_fontName; }
    void setFontName(const QString &fontName) { m_fontName = fontName; }
    /// Invalid when the frame has no colour.
    QColor colorOfText() const override { return m_colorOfText; }
    void setColorOfText(const QColor &color) { m_colorOfText = color; }
    double textFontSize() const override { return m_textFontSize; }
    void setTextFontSize(double size) override { m_textFontSize = size; }
    double additionalFontScale() const override { return m_additionalFontScale; }
    void setAdditionalFontScale(double scale) { m_additionalFontScale = scale; }
    /// Tracking in thousandths of the font size.
    qint64 textFontKerling() const override { return m_textFontKerling; }
    void setTextFontKerling(qint64 kerling) { m_textFontKerling = kerling; }
    /// May contain line breaks.
    QString text() const override { return m_text; }
    void setText(const QString &text) { m_text = text; }
    bool isUnderlined() const override { return m_isUnderlined; }
    void setIsUnderlined(bool underlined) { m_isUnderlined = underlined; }
    bool isBold() const override { return m_isBold; }
    void setIsBold(bool bold) override { m_isBold = bold; }
    bool isItalic() const override { return m_isItalic; }
    void setIsItalic(bool italic) override { m_isItalic = italic; }
    /// Not owned; copies share it.
    DVTextFrameDelegate *textDelegate() const { return m_textDelegate; }
    void setTextDelegate(DVTextFrameDelegate *delegate) { m_textDelegate = delegate; }

    // Text

    /// Bold 2 plus italic 1.
    qint32 fontTraitMask() const;
    /// The text at `scale` (points to the caller's units): foreground colour (opaque), a
    /// single underline when underlined, the face of the font's family with the frame's styles
    /// at `textFontSize` x `scale` (left out when the family lacks that face), and the tracking
    /// as letter spacing, each over the whole text in that order. The face found becomes the
    /// frame's font. Empty, without attributes, for a frame without text.
    AttributedString createAtributedStringWithScaleValue(double scale);
    /// The same face, tracking and underline (0 or 1) with the colour as it is, for drawing;
    /// the frame's font does not change. Empty when the family lacks the face; without a
    /// foreground when the frame has no colour.
    QTextCharFormat createAttributedDictionaryWithScaleValue(double scale) const;
    /// The font the text is drawn in at `scale`, as the canvas, the spreads list and the
    /// renderers draw it: the face of `createAttributedDictionaryWithScaleValue` with the
    /// tracking and the underline. When the family lacks that face or is not installed, the
    /// family as asked at that size, weight and slant, which Qt's matching turns into the same
    /// nearest installed face everywhere (a format without a face would draw in the default
    /// font's size). Qt's default font when the size is not a positive number.
    QFont drawnFontWithScaleValue(double scale) const;
    /// Whether the frame's family is installed (its name as `FontCatalogue::families` lists it).
    bool isFontFamilyInstalled() const;
    /// The tracking at `scale` in the caller's units, single precision.
    float kerningWithScaleValue(double scale) const;
    /// The drawn width of the text on one line and its fitted height (no leading), in the
    /// caller's units at `scale`; (0, 0) without text. The face found becomes the frame's font.
    QSizeF textSizeWithScaleValue(double scale);
    /// Sizes the frame to its text in template units: the origin stays, the width is the drawn
    /// width plus kFittedWidthMargin, the height the fitted height. A frame whose scale is not
    /// positive is left as it is (there is no size to measure at).
    void recalculateTexSize() override;

    /// Whether the family offers the style: mask 2 asks for a bold face; any other mask for a
    /// member named exactly "Italic" (an "Oblique" member does not count).
    static bool isCurrentFontExist(const QString &family, int traitsMask);

    /// For the spreads list's debug display: "text", "fontName", "textFontSize",
    /// "textFontKerling", "isUnderlined", "isBold", "isItalic", "x", "y", "width", "height",
    /// "z"; numbers as single-precision values, "z" the stacking index.
    QVariantMap debugInfo() const;

    QString archiveClassName() const override { return QString::fromLatin1(kArchiveClassName); }
    QStringList archiveClassHierarchy() const override;
    void encodeWithCoder(KeyedArchiver &coder) const override;
    static ArchiveFactory archiveFactory();

    /// Lets text frames travel inside clipboard payloads (spread items carry them). Called
    /// once at start-up.
    static void registerPasteboardArchiveClass();

private:
    /// The face of the font's family with the frame's styles at `textFontSize` x `scale`.
    std::optional<QFont> faceWithScaleValue(double scale) const;

    std::optional<QFont> m_textFont;
    QString m_fontName;
    QColor m_colorOfText;
    double m_textFontSize = 0.0;
    double m_additionalFontScale = 0.0;
    qint64 m_textFontKerling = 0;
    QString m_text;
    bool m_isUnderlined = false;
    bool m_isBold = false;
    bool m_isItalic = false;
    DVTextFrameDelegate *m_textDelegate = nullptr; // not owned
    mutable QList<ArchivablePtr> m_retainedForArchive;
};
