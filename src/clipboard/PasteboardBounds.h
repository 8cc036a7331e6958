#pragma once
#include <platform/KeyedArchive.h>

#include <QRectF>
#include <QString>

class TextFrameInterface;

/// The bounds the payload's numbers and texts are checked against while it is decoded. Any
/// process can put a payload on the board under the program's type, so a value outside them
/// fails the decode with a message naming the key, and nothing of the payload is pasted.
/// Frames and coordinates are held to LayoutBounds::kMaxTemplateUnits.
namespace PasteboardBounds {

/// Most characters of a copied text frame (a few dozen pages; captions and titles are far
/// shorter): the designer measures and lays out the whole text when the frame is pasted.
inline constexpr qsizetype kMaxTextLength = 100000;
/// Largest font size of a copied text frame, in points at the source spread's scale.
inline constexpr double kMaxFontSize = 10000.0;
/// Largest extra scale of a copied text frame.
inline constexpr double kMaxFontScale = 1000.0;
/// Widest source album, in output pixels (a 40-inch spread at 2,400 pixels an inch is 96,000).
inline constexpr double kMaxOutputWidth = 1000000.0;
/// Highest output resolution of a source album, in pixels an inch.
inline constexpr qint64 kMaxDpi = 100000;

/// Fails the decode unless `value` is finite and within [minimum, maximum]; `key` and `item`
/// name it in the message. Nothing happens once the decode has failed.
void checkNumber(KeyedUnarchiver &coder, const QString &item, const QString &key, double value,
                 double minimum, double maximum);
/// As checkNumber for an integer.
void checkInteger(KeyedUnarchiver &coder, const QString &item, const QString &key, qint64 value,
                  qint64 minimum, qint64 maximum);
/// Fails the decode unless `frame` is a usable frame (LayoutBounds::isUsableFrame), of a width
/// and a height above zero when `aboveZero`.
void checkFrame(KeyedUnarchiver &coder, const QString &item, const QRectF &frame, bool aboveZero);
/// Fails the decode unless a copied text frame's rectangle, text and font sizes are usable. The
/// rectangle may be empty: the designer sizes a text frame to its text.
void checkTextFrame(KeyedUnarchiver &coder, const QString &item, const QRectF &frame,
                    const QString &text, double fontSize, double fontScale);
void checkTextFrame(KeyedUnarchiver &coder, const QString &item, const TextFrameInterface &frame);

} // namespace PasteboardBounds
