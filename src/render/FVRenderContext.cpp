#include "FVRenderContext.h"

#include <foundation/TextProperties.h>

#include <QFontMetricsF>

#include <cmath>
#include <limits>

namespace {

/// Bitmaps of the drawing space carry 72 dots per inch (2,835 dots per metre rounds to it).
constexpr int kDrawingDotsPerMeter = 2835;

/// A small bitmap that stands for the drawing resolution when text is measured.
const QImage &measuringDevice()
{
    static const QImage device = [] {
        QImage image(1, 1, QImage::Format_ARGB32_Premultiplied);
        image.setDotsPerMeterX(kDrawingDotsPerMeter);
        image.setDotsPerMeterY(kDrawingDotsPerMeter);
        return image;
    }();
    return device;
}

int textFlags(const QString &text)
{
    return text.contains(u'\n') ? 0 : int(Qt::TextSingleLine);
}

} // namespace

FVRenderContext::FVRenderContext(QPainter *painter, const QSizeF &size)
    : m_painter(painter)
    , m_size(size)
{
}

QRectF FVRenderContext::toDevice(const QRectF &rect) const
{
    return QRectF(rect.x(), m_size.height() - rect.y() - rect.height(), rect.width(),
                  rect.height());
}

QPointF FVRenderContext::toDevice(const QPointF &point) const
{
    return QPointF(point.x(), m_size.height() - point.y());
}

QTransform FVRenderContext::yUpTransform() const
{
    return QTransform(1, 0, 0, -1, 0, m_size.height());
}

void FVRenderContext::fillRect(const QRectF &rect, const QColor &color,
                               QPainter::CompositionMode mode)
{
    if (!m_painter)
        return;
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
    const QPainter::CompositionMode previous = m_painter->compositionMode();
    m_painter->setCompositionMode(mode);
    m_painter->fillPath(yUpTransform().map(path), color);
    m_painter->setCompositionMode(previous);
}

void FVRenderContext::fillPath(const QPainterPath &path, const QBrush &brush)
{
    if (m_painter)
        m_painter->fillPath(yUpTransform().map(path), brush);
}

void FVRenderContext::strokePath(const QPainterPath &path, const QColor &color, double lineWidth)
{
    if (!m_painter || !(lineWidth > 0.0))
        return;
    QPen pen(color);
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
    if (attributes.clips || attributes.truncatesMiddle)
        m_painter->setClipRect(device, Qt::IntersectClip);
    m_painter->setFont(attributes.font);
    m_painter->setPen(attributes.color);
    QString shown = text;
    if (attributes.truncatesMiddle) {
        const QFontMetricsF metrics(attributes.font, m_painter->device());
        shown = metrics.elidedText(text, Qt::ElideMiddle, device.width());
    }
    m_painter->drawText(device, int(Qt::AlignLeft | Qt::AlignTop) | textFlags(shown), shown);
    m_painter->restore();
}

QImage FVRenderContext::newBitmap(const QSizeF &size, const QColorSpace &colorSpace)
{
    if (!std::isfinite(size.width()) || !std::isfinite(size.height()) || size.width() < 1.0
        || size.height() < 1.0 || size.width() > std::numeric_limits<int>::max()
        || size.height() > std::numeric_limits<int>::max())
        return {};
    QImage bitmap(int(size.width()), int(size.height()), QImage::Format_ARGB32_Premultiplied);
    if (bitmap.isNull())
        return {};
    bitmap.fill(Qt::transparent);
    bitmap.setDotsPerMeterX(kDrawingDotsPerMeter);
    bitmap.setDotsPerMeterY(kDrawingDotsPerMeter);
    if (colorSpace.isValid())
        bitmap.setColorSpace(colorSpace);
    return bitmap;
}

QFont FVRenderContext::drawingFont(const QFont &font)
{
    if (font.letterSpacingType() != QFont::AbsoluteSpacing || font.letterSpacing() == 0.0)
        return font;
    QFont result = font;
    result.setLetterSpacing(QFont::AbsoluteSpacing, font.letterSpacing() * kDrawingDpi
                                                        / TextProperties::defaultResolution());
    return result;
}

QSizeF FVRenderContext::textSize(const QString &text, const QFont &font)
{
    const QFontMetricsF metrics(font, &measuringDevice());
    return metrics.size(0, text);
}

QSizeF FVRenderContext::boundingSize(const QString &text, const QFont &font, const QSizeF &bound)
{
    const QFontMetricsF metrics(font, &measuringDevice());
    return metrics
        .boundingRect(QRectF(QPointF(0, 0), bound), int(Qt::AlignLeft | Qt::TextWordWrap), text)
        .size();
}
