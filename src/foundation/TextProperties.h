#pragma once
#include <QFont>
#include <QList>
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

/// The resolution, in dots per inch, at which Qt lays text out when no paint device is given,
/// as the two measurements above do: a font of p points is p x resolution / 72 pixels there,
/// and absolute letter spacing counts in those pixels.
int defaultResolution();

/// The first web or mail link in the text, exactly as written there; none without one.
std::optional<QString> findFirstUrl(const QString &text);

} // namespace TextProperties
