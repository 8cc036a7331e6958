/*
 * Draws shapes, pictures and text given in page coordinates, with y pointing up, through a
 * QPainter whose y points down. Each drawing call converts its geometry with toDevice() or
 * yUpTransform(), and does nothing without a painter. Once setFlattensTransparency() is on,
 * colours and pictures are first mixed with the paper on their side of the fold and the
 * composition modes passed in are ignored. The static helpers make bitmaps and measure text for
 * the same drawing space.
 */
#include "FVRenderContext.h"

#include <foundation/TextProperties.h>
#include <platform/MemoryPages.h>

#include <QFontMetricsF>

#include <algorithm>
#include <cmath>
#include <limits>

FVRenderContext::FVRenderContext(QPainter *painter, const QSizeF &size)
    : m_painter(painter)
    , m_size(size)
{
}

// The rectangle's upper edge becomes its device y: on a page 800 high, y 100 with height 50 gives
// 800 - 100 - 50 = 650.
QRectF FVRenderContext::toDevice(const QRectF &rect) const
{
    return QRectF(rect.x(), m_size.height() - rect.y() - rect.height(), rect.width(),
                  rect.height());
}

QPointF FVRenderContext::toDevice(const QPointF &point) const
{
    return QPointF(point.x(), m_size.height() - point.y());
}

// The same flip as for a point, y 100 on a page 800 high becoming 700. It is applied to path data
// and not set on the painter, where it would mirror text and pictures as well.
QTransform FVRenderContext::yUpTransform() const
{
    return QTransform(1, 0, 0, -1, 0, m_size.height());
}

void FVRenderContext::setFlattensTransparency(bool flattens, const QColor &leftPaper,
                                              const QColor &rightPaper, double fold)
{
    m_flattensTransparency = flattens;
    // A translucent paper is flattened itself first, so that paperAt() returns an opaque colour;
    // an invalid one means white.
    m_leftPaper = leftPaper.isValid() ? flattenedColor(leftPaper) : QColor(Qt::white);
    m_rightPaper = rightPaper.isValid() ? flattenedColor(rightPaper) : QColor(Qt::white);
    m_fold = fold;
}

QColor FVRenderContext::flattenedColor(const QColor &color, const QColor &paper)
{
    // Invalid and opaque colours come back untouched, in their own colour model; the others come
    // back as opaque RGB.
    if (!color.isValid() || color.alpha() == 255)
        return color;
    const QColor rgb = color.toRgb();
    const QColor under = paper.toRgb();
    const double a = rgb.alphaF();
    // Each channel is c * a + u * (1 - a): red at alpha 0.25 over white keeps red at 1 and gets
    // 0.75 for green and blue.
    const auto over = [a](double c, double u) { return std::clamp(c * a + u * (1.0 - a), 0.0, 1.0); };
    return QColor::fromRgbF(float(over(rgb.redF(), under.redF())),
                            float(over(rgb.greenF(), under.greenF())),
                            float(over(rgb.blueF(), under.blueF())));
}

QImage FVRenderContext::flattenedImage(const QImage &image, double opacity, const QColor &paper)
{
    // An opaque picture at full opacity needs no mixing and keeps its format. A null result
    // further down means the new image could not be allocated.
    if (image.isNull() || (!image.hasAlphaChannel() && opacity >= 1.0))
        return image;
    QImage flat(image.size(), QImage::Format_RGB32);
    if (flat.isNull())
        return {};
    // QPainter does not convert between colour spaces, so the pixel values drawn below stay the
    // source's and need its colour space to keep their meaning.
    flat.setColorSpace(image.colorSpace());
    flat.setDotsPerMeterX(image.dotsPerMeterX());
    flat.setDotsPerMeterY(image.dotsPerMeterY());
    flat.fill(paper.isValid() ? paper : QColor(Qt::white));
    QPainter painter(&flat);
    painter.setOpacity(std::clamp(opacity, 0.0, 1.0));
    painter.drawImage(0, 0, image);
    painter.end();
    return flat;
}

QColor FVRenderContext::paperAt(const QRectF &where) const
{
    // The centre decides for the whole area: with the fold at 500, a rectangle from 400 to 650 has
    // its centre at 525 and gets the right paper. One without width or height gets the left. Only
    // x counts, so the flip of y makes no difference.
    return where.isValid() && where.center().x() >= m_fold ? m_rightPaper : m_leftPaper;
}

QColor FVRenderContext::drawnColor(const QColor &color, const QRectF &where) const
{
    return m_flattensTransparency ? flattenedColor(color, paperAt(where)) : color;
}

void FVRenderContext::fillRect(const QRectF &rect, const QColor &color,
                               QPainter::CompositionMode mode)
{
    if (!m_painter)
        return;
    if (m_flattensTransparency) {
        // Clearing has no meaning on paper; anything else is drawn opaque.
        if (color.alpha() == 0)
            return;
        m_painter->fillRect(toDevice(rect), flattenedColor(color, paperAt(rect)));
        return;
    }
    // The painter's mode is put back afterwards, so that a mode such as clearing does not carry
    // over into later drawing.
    const QPainter::CompositionMode previous = m_painter->compositionMode();
    m_painter->setCompositionMode(mode);
    m_painter->fillRect(toDevice(rect), color);
    m_painter->setCompositionMode(previous);
}

void FVRenderContext::fillPath(const QPainterPath &path, const QColor &color,
                               QPainter::CompositionMode mode)
{
    if (!m_painter)
        return;
    if (m_flattensTransparency) {
        // A fully transparent fill is left out, because flattening would turn it into the paper
        // colour and cover what is already drawn.
        if (color.alpha() != 0)
            m_painter->fillPath(yUpTransform().map(path),
                                flattenedColor(color, paperAt(path.boundingRect())));
        return;
    }
    const QPainter::CompositionMode previous = m_painter->compositionMode();
    m_painter->setCompositionMode(mode);
    m_painter->fillPath(yUpTransform().map(path), color);
    m_painter->setCompositionMode(previous);
}

void FVRenderContext::fillPath(const QPainterPath &path, const QBrush &brush)
{
    if (!m_painter)
        return;
    // Only a solid brush has a single colour to mix; gradients, textures and patterns go to the
    // painter as they are, in flattening mode too.
    if (m_flattensTransparency && brush.style() == Qt::SolidPattern) {
        QBrush opaque(brush);
        opaque.setColor(flattenedColor(brush.color(), paperAt(path.boundingRect())));
        m_painter->fillPath(yUpTransform().map(path), opaque);
        return;
    }
    m_painter->fillPath(yUpTransform().map(path), brush);
}

void FVRenderContext::strokePath(const QPainterPath &path, const QColor &color, double lineWidth)
{
    // Written as a negation so that NaN is refused too. Width 0 has to be caught, since Qt draws
    // such a pen one pixel wide.
    if (!m_painter || !(lineWidth > 0.0))
        return;
    QPen pen(drawnColor(color, path.boundingRect()));
    pen.setWidthF(lineWidth);
    pen.setJoinStyle(Qt::MiterJoin);
    m_painter->strokePath(yUpTransform().map(path), pen);
}

void FVRenderContext::drawImage(const QRectF &rect, const QImage &image, double opacity,
                                QPainter::CompositionMode mode)
{
    if (!m_painter || image.isNull() || rect.isEmpty())
        return;
    m_painter->save();
    if (m_flattensTransparency) {
        const QImage flat = flattenedImage(image, opacity, paperAt(rect));
        // The opacity is already mixed into the flat picture; applying the painter's own as well
        // would let the page show through.
        m_painter->setOpacity(1.0);
        m_painter->drawImage(toDevice(rect), flat);
        m_painter->restore();
        return;
    }
    m_painter->setCompositionMode(mode);
    m_painter->setOpacity(std::clamp(opacity, 0.0, 1.0));
    m_painter->drawImage(toDevice(rect), image);
    m_painter->restore();
}

void FVRenderContext::drawText(const QRectF &rect, const QString &text,
                               const FVTextAttributes &attributes)
{
    if (!m_painter || text.isEmpty() || rect.isEmpty())
        return;
    const QRectF device = toDevice(rect);
    m_painter->save();
    // Intersecting keeps a clip the caller has set, and restore() brings it back alone.
    if (attributes.clips || attributes.truncatesMiddle)
        m_painter->setClipRect(device, Qt::IntersectClip);
    m_painter->setFont(attributes.font);
    m_painter->setPen(drawnColor(attributes.color, rect));
    if (attributes.truncatesMiddle) {
        // Measured for the device drawn on, as the shortened text must fit the width at that
        // resolution.
        const QFontMetricsF metrics(attributes.font, m_painter->device());
        const QString shown = metrics.elidedText(text, Qt::ElideMiddle, device.width());
        // The single-line flag would turn line breaks into spaces, so text that holds one is drawn
        // without it.
        const int flags = shown.contains(u'\n') ? 0 : int(Qt::TextSingleLine);
        m_painter->drawText(device, int(Qt::AlignLeft | Qt::AlignTop) | flags, shown);
    } else {
        TextProperties::drawText(*m_painter, device, text, attributes.font);
    }
    m_painter->restore();
}

QSize FVRenderContext::bitmapSize(const QSizeF &size)
{
    // Ruled out before the conversion, because casting NaN or a value beyond int is undefined.
    // Fractions are cut off: 595.9 by 842.2 gives 595 by 842. Callers have to test for the empty
    // size.
    if (!std::isfinite(size.width()) || !std::isfinite(size.height()) || size.width() < 1.0
        || size.height() < 1.0 || size.width() > std::numeric_limits<int>::max()
        || size.height() > std::numeric_limits<int>::max())
        return {};
    return QSize(int(size.width()), int(size.height()));
}

namespace {

void tagAsBitmap(QImage &bitmap, const QColorSpace &colorSpace)
{
    // The 72-dpi drawing space, so that a font of p points is p pixels high on the page.
    bitmap.setDotsPerMeterX(TextProperties::drawingSpaceDevice().dotsPerMeterX());
    bitmap.setDotsPerMeterY(TextProperties::drawingSpaceDevice().dotsPerMeterY());
    if (colorSpace.isValid())
        bitmap.setColorSpace(colorSpace);
}

} // namespace

QImage FVRenderContext::newBitmap(const QSizeF &size, const QColorSpace &colorSpace)
{
    const QSize pixels = bitmapSize(size);
    if (pixels.isEmpty())
        return {};
    QImage bitmap(pixels, QImage::Format_ARGB32_Premultiplied);
    if (bitmap.isNull())
        return {};
    // A print page is a hundred megabytes: its pages come in one request, not one by one as the
    // fill below reaches them.
    MemoryPages::prepareForWriting(bitmap.bits(), size_t(bitmap.sizeInBytes()));
    // A new QImage holds undefined pixels until it is filled.
    bitmap.fill(Qt::transparent);
    tagAsBitmap(bitmap, colorSpace);
    return bitmap;
}

QImage FVRenderContext::opaqueBitmap(QImage picture, const QColorSpace &colorSpace)
{
    // Relabelling is right for this format alone; others get a null image instead of a conversion.
    // A picture that still shares its pixels with another QImage is copied after all.
    if (picture.format() != QImage::Format_RGB32)
        return {};
    // Opaque 32-bit pixels are already premultiplied: relabelled in place, not copied.
    QImage bitmap = std::move(picture).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    tagAsBitmap(bitmap, colorSpace);
    return bitmap;
}

QFont FVRenderContext::drawingFont(const QFont &font)
{
    // Absolute spacing is a length that depends on the resolution; percentage spacing follows the
    // font's size by itself.
    if (font.letterSpacingType() != QFont::AbsoluteSpacing || font.letterSpacing() == 0.0)
        return font;
    QFont result = font;
    // Scales by the ratio of the two resolutions: at 72 dpi for drawing and 96 by default, a
    // spacing of 4 becomes 3.
    result.setLetterSpacing(QFont::AbsoluteSpacing, font.letterSpacing() * kDrawingDpi
                                                        / TextProperties::defaultResolution());
    return result;
}

QSizeF FVRenderContext::textSize(const QString &text, const QFont &font)
{
    return TextProperties::printedTextSize(text, font);
}

// Measured on the device whose resolution newBitmap() gives its pages, so the width agrees with
// text drawn there.
double FVRenderContext::drawnTextWidth(const QString &text, const QFont &font)
{
    return TextProperties::drawnTextWidth(text, font, &TextProperties::drawingSpaceDevice());
}

QSizeF FVRenderContext::boundingSize(const QString &text, const QFont &font, const QSizeF &bound)
{
    const QFontMetricsF metrics(font, &TextProperties::drawingSpaceDevice());
    // Lines wrap at the width of `bound`, but its height is no limit: text needing more lines
    // returns a greater height, and a single word wider than `bound` a greater width.
    return metrics
        .boundingRect(QRectF(QPointF(0, 0), bound), int(Qt::AlignLeft | Qt::TextWordWrap), text)
        .size();
}
