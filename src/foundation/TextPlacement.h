#pragma once
#include <QFont>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <optional>

/// Where a text frame's text lands: the one placement that the renderers print and the
/// designer's canvas shows, so that neither can set a text elsewhere.
///
/// Template units of the spread's layout, origin at its top left and y growing downwards, as
/// text frames are stored; each caller maps the box into its own space (export pixels with the
/// origin at the bottom left, view points of the canvas). The text is measured in the font as
/// the output sets it (`TextProperties::printedTextSize`), and its box stands on the frame's
/// bottom edge at the frame's left edge, whatever the frame's own height. A text that misses
/// the page it is drawn on is not placed; a text on either side of the fold stands off it by
/// the fold gap, where the pages are printed apart.
class TextPlacement
{
public:
    /// The page a text is drawn on, as the renderers number page sides.
    enum Page : qint32 { Spread = 0, LeftPage = 1, RightPage = 2 };

    struct Parameters
    {
        QString text;
        /// The font as the output draws it: a point is one unit of the output.
        QFont font;
        /// Output units per template unit.
        double unitsPerTemplateUnit = 1.0;
        /// The text frame, template units.
        QRectF frame;
        qint32 page = Spread;
        /// What the output shows of that page, template units; a null rectangle shows all.
        QRectF pageRange;
        /// The fold's x, template units.
        double fold = 0.0;
        /// How far a text stands off the fold on either side, template units; 0 where the
        /// pages are printed together.
        double foldGap = 0.0;
    };

    /// Nothing for an empty text, a scale or frame that is not finite and positive, or a text
    /// whose box misses the page range.
    static std::optional<TextPlacement> place(const Parameters &parameters);

    /// The text's box as placed, template units: its top-left corner is where the text is set
    /// from (left-aligned, lines broken only at line breaks).
    QRectF box() const { return m_box; }
    /// The box's size in output units, as measured (the box's size times the scale, without a
    /// round trip through template units).
    QSizeF textSize() const { return m_textSize; }

private:
    QRectF m_box;
    QSizeF m_textSize;
};
