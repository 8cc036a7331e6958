#pragma once
#include <QColor>
#include <QFont>
#include <QRectF>
#include <QString>

/// What the foundation reads and writes of a designer text frame (the font check, the clipboard
/// payload). The designer's text frame implements it.
class TextFrameInterface
{
public:
    virtual ~TextFrameInterface() = default;

    virtual QRectF frame() const = 0;
    virtual qint64 index() const = 0;
    virtual QString text() const = 0;
    /// The family name; may be empty.
    virtual QString fontName() const = 0;
    virtual QFont textFont() const = 0;
    virtual QColor colorOfText() const = 0;
    /// Points.
    virtual double textFontSize() const = 0;
    virtual qint64 textFontKerling() const = 0;
    virtual bool isUnderlined() const = 0;
    virtual bool isBold() const = 0;
    virtual bool isItalic() const = 0;
    virtual double additionalFontScale() const = 0;

    virtual void setTextFontSize(double size) = 0;
    /// Replaces the font the frame draws with.
    virtual void setTextFont(const QFont &font) = 0;
    virtual void setIsBold(bool bold) = 0;
    virtual void setIsItalic(bool italic) = 0;
    /// Measures the text again and resizes the frame to fit.
    virtual void recalculateTexSize() = 0;
};
