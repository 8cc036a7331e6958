#pragma once
#include <QFont>
#include <QImage>
#include <QList>
#include <QPainter>
#include <QSizeF>
#include <QString>
#include <QTextLayout>

#include <optional>

/// Measuring text and finding links in it.
namespace TextProperties {

/// The size attributed text needs when laid out without limits: lines break only at line
/// breaks, no font leading, no line-fragment padding. Main thread (the designer's text frames
/// measure themselves with it).
QSizeF fitSize(const QString &text, const QFont &font,
               const QList<QTextLayout::FormatRange> &formats = {});

/// The size of the text drawn with the attributes (the font carries size, weight and letter
/// spacing), line spacing included. Stateless; renderers call it from their worker threads.
QSizeF textSizeWithAttributes(const QString &text, const QFont &attributes);

// The renderers draw text on bitmaps of 72 dots per inch, so that a font of p points is p pixels
// high there; the designer's canvas draws the same text with these two so that it lands where
// the print sets it.

/// A 1x1 bitmap of the 72-dpi drawing space, to measure text as the renderers set it. Any thread
/// (read only).
const QImage &drawingSpaceDevice();
/// Width and height of the text set in the font on a 72-dpi drawing space, lines broken only at
/// line breaks: the box the renderers set a text frame's text in. Any thread.
QSizeF printedTextSize(const QString &text, const QFont &font);
/// The width the text's ink runs over when drawn in the font on the painter's device by
/// `drawText`, letter spacing included (which `printedTextSize` leaves out on a 72-dpi space).
qreal drawnTextWidth(const QString &text, const QFont &font, const QPaintDevice *device);
/// Draws the text from the box's top-left corner, left-aligned, lines broken only at line
/// breaks. Absolute letter spacing is kept on any device: Qt applies it in whole steps of the
/// device's resolution over 96 and drops it on a 72-dpi bitmap, so a tracked line is laid out
/// at 96 dpi with the font's size in pixels kept.
void drawText(QPainter &painter, const QRectF &box, const QString &text, const QFont &font);

/// The resolution, in dots per inch, at which Qt lays text out when no paint device is given,
/// as the two measurements above do: a font of p points is p x resolution / 72 pixels there,
/// and absolute letter spacing counts in those pixels.
int defaultResolution();

/// The first web or mail link in the text, exactly as written there; none without one.
std::optional<QString> findFirstUrl(const QString &text);

} // namespace TextProperties
