#include "TextProperties.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <QImage>
#include <QRegularExpression>
#include <QTextOption>

#include <algorithm>
#include <cmath>

namespace {

// A font resolves to this many pixels per inch at 72 points.
constexpr double kMetricsProbePointSize = 72.0;
constexpr int kFallbackResolution = 96;

// Wider than any page, and still inside the fixed-point range of the text engine.
constexpr qreal kUnlimitedLineWidth = 1.0e6;

/// Bitmaps of the drawing space carry 72 dots per inch (2,835 dots per metre rounds to it).
constexpr int kDrawingDotsPerMeter = 2835;
/// Qt's layout resolution, at which it applies absolute letter spacing as given.
constexpr int kLayoutDpi = 96;

/// A small bitmap of the layout resolution that tracked lines are laid out for.
const QImage &layoutDevice()
{
    static const QImage device = [] {
        QImage image(1, 1, QImage::Format_ARGB32_Premultiplied);
        const int dotsPerMeter = int(std::lround(kLayoutDpi / 0.0254));
        image.setDotsPerMeterX(dotsPerMeter);
        image.setDotsPerMeterY(dotsPerMeter);
        return image;
    }();
    return device;
}

bool isTrackedLine(const QString &text, const QFont &font)
{
    return !text.contains(u'\n') && font.letterSpacingType() == QFont::AbsoluteSpacing
           && font.letterSpacing() != 0.0;
}

/// The font for laying a line out at the layout resolution, its size in pixels on `deviceDpi`
/// kept.
QFont layoutFont(const QFont &font, int deviceDpi)
{
    QFont laidOut = font;
    if (font.pointSizeF() > 0.0)
        laidOut.setPointSizeF(font.pointSizeF() * double(deviceDpi) / double(kLayoutDpi));
    return laidOut;
}

/// Qt sets a font given in points on whole pixels of the device, which would make a text's size
/// depend on the resolution it is drawn at. A text is measured and drawn in the font enlarged to
/// a whole number of pixels and shrunk back by this factor, which draws it at its exact size.
struct ExactFont
{
    QFont font;
    qreal shrink = 1.0;
};

constexpr qreal kExactPixels = 512.0;

ExactFont exactFont(const QFont &font, int deviceDpi)
{
    ExactFont exact{font, 1.0};
    const qreal points = font.pointSizeF();
    if (!(points > 0.0) || deviceDpi <= 0)
        return exact;
    const qreal pixels = points * qreal(deviceDpi) / 72.0;
    if (!std::isfinite(pixels) || pixels >= kExactPixels
        || std::abs(pixels - std::round(pixels)) < 1e-3)
        return exact;
    const qreal large = std::round(pixels * std::ceil(kExactPixels / pixels));
    exact.font.setPointSizeF(large * 72.0 / qreal(deviceDpi));
    exact.shrink = pixels / large;
    if (font.letterSpacingType() == QFont::AbsoluteSpacing && font.letterSpacing() != 0.0)
        exact.font.setLetterSpacing(QFont::AbsoluteSpacing, font.letterSpacing() / exact.shrink);
    return exact;
}

QString withLineSeparators(QString text)
{
    for (QChar &c : text) {
        if (c == u'\n' || c == QChar::ParagraphSeparator)
            c = QChar::LineSeparator;
    }
    return text;
}

const QRegularExpression &linkExpression()
{
    static const QRegularExpression expression(
        QStringLiteral(
            R"((?:\b(?:https?|ftp)://|\bmailto:|\bwww\.)[^\s<>"]+)"
            R"(|\b[A-Z0-9._%+-]+@[A-Z0-9-]+(?:\.[A-Z0-9-]+)*\.[A-Z]{2,}\b)"
            R"(|\b(?:[A-Z0-9](?:[A-Z0-9-]*[A-Z0-9])?\.)+)"
            R"((?:com|org|net|edu|gov|mil|int|info|biz|io|co|me|app|dev|eu|uk|de|fr|nl|be|)"
            R"(ch|at|it|es|se|no|dk|fi|pl|ca|us|au|nz|jp|ru)\b(?:/[^\s<>"]*)?)"),
        QRegularExpression::CaseInsensitiveOption);
    return expression;
}

// Punctuation that ends a sentence is not part of the link, nor a closing bracket the link
// did not open.
QString trimmedLink(QString link)
{
    while (!link.isEmpty()) {
        const QChar last = link.back();
        if (QStringLiteral(".,;:!?'\"").contains(last)) {
            link.chop(1);
        } else if (last == u')' && link.count(u'(') < link.count(u')')) {
            link.chop(1);
        } else {
            break;
        }
    }
    return link;
}

} // namespace

namespace TextProperties {

const QImage &drawingSpaceDevice()
{
    static const QImage device = [] {
        QImage image(1, 1, QImage::Format_ARGB32_Premultiplied);
        image.setDotsPerMeterX(kDrawingDotsPerMeter);
        image.setDotsPerMeterY(kDrawingDotsPerMeter);
        return image;
    }();
    return device;
}

QSizeF fitSize(const QString &text, const QFont &font,
               const QList<QTextLayout::FormatRange> &formats)
{
    QTextLayout layout(withLineSeparators(text), font);
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.setFormats(formats);
    layout.beginLayout();
    qreal width = 0.0;
    qreal height = 0.0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(kUnlimitedLineWidth);
        line.setLeadingIncluded(false);
        line.setPosition(QPointF(0.0, height));
        width = std::max(width, line.naturalTextWidth());
        height += line.ascent() + line.descent();
    }
    layout.endLayout();
    return QSizeF(width, height);
}

QSizeF textSizeWithAttributes(const QString &text, const QFont &attributes)
{
    const QFontMetricsF metrics(attributes);
    return metrics.size(0, text);
}

QSizeF printedTextSize(const QString &text, const QFont &font)
{
    const ExactFont exact = exactFont(font, drawingSpaceDevice().logicalDpiY());
    const QFontMetricsF metrics(exact.font, &drawingSpaceDevice());
    return metrics.size(0, text) * exact.shrink;
}

qreal drawnTextWidth(const QString &text, const QFont &font, const QPaintDevice *device)
{
    const int deviceDpi = device ? device->logicalDpiY() : kLayoutDpi;
    const ExactFont exact = exactFont(font, deviceDpi);
    if (!isTrackedLine(text, exact.font))
        return QFontMetricsF(exact.font, const_cast<QPaintDevice *>(device)).size(0, text).width()
               * exact.shrink;
    QTextLayout layout(text, layoutFont(exact.font, deviceDpi),
                       const_cast<QImage *>(&layoutDevice()));
    layout.beginLayout();
    QTextLine line = layout.createLine();
    if (line.isValid())
        line.setLineWidth(kUnlimitedLineWidth);
    const qreal width = line.isValid() ? line.naturalTextWidth() : 0.0;
    layout.endLayout();
    return width * exact.shrink;
}

void drawText(QPainter &painter, const QRectF &box, const QString &text, const QFont &font)
{
    if (text.isEmpty())
        return;
    const int deviceDpi = painter.device() ? painter.device()->logicalDpiY() : kLayoutDpi;
    const ExactFont exact = exactFont(font, deviceDpi);
    painter.save();
    painter.translate(box.topLeft());
    painter.scale(exact.shrink, exact.shrink);
    const QRectF local(0, 0, box.width() / exact.shrink, box.height() / exact.shrink);
    painter.setFont(exact.font);
    if (!isTrackedLine(text, exact.font)) {
        // Ink past the advance (an italic's overhang) is drawn, as on a tracked line.
        const int flags = (text.contains(u'\n') ? 0 : int(Qt::TextSingleLine)) | Qt::TextDontClip;
        painter.drawText(local, int(Qt::AlignLeft | Qt::AlignTop) | flags, text);
    } else {
        QTextLayout layout(text, layoutFont(exact.font, deviceDpi),
                           const_cast<QImage *>(&layoutDevice()));
        layout.beginLayout();
        QTextLine line = layout.createLine();
        if (line.isValid())
            line.setPosition(QPointF(0, 0));
        layout.endLayout();
        layout.draw(&painter, QPointF(0, 0));
    }
    painter.restore();
}

int defaultResolution()
{
    QFont probe;
    probe.setPointSizeF(kMetricsProbePointSize);
    const int resolution = QFontInfo(probe).pixelSize();
    return resolution > 0 ? resolution : kFallbackResolution;
}

std::optional<QString> findFirstUrl(const QString &text)
{
    const QRegularExpressionMatch match = linkExpression().match(text);
    if (!match.hasMatch())
        return std::nullopt;
    const QString link = trimmedLink(match.captured(0));
    if (link.isEmpty())
        return std::nullopt;
    return link;
}

} // namespace TextProperties
