/*
 * Reads pixel sizes of images, encodes images as JPEG and normalises colours to RGB. The functions
 * keep no state, and unusable input yields a zero size, empty data or an invalid colour instead of
 * an error.
 */
#include "Utilities+ColorImage.h"

#include <QColorSpace>
#include <QBuffer>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>

namespace Utilities {

QSizeF realSizeOfImageData(const QByteArray &imageData)
{
    if (imageData.isEmpty())
        return QSizeF(0, 0);
    QBuffer buffer;
    buffer.setData(imageData);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // Rotation from EXIF is the viewer's business; the bitmap's own size counts here.
    reader.setAutoTransform(false);
    // Usually answered from the header without decoding the pixels. Formats that cannot tell their
    // size up front are decoded in full below.
    QSize size = reader.size();
    if (!size.isValid()) {
        const QImage image = reader.read();
        size = image.isNull() ? QSize(0, 0) : image.size();
    }
    return QSizeF(size);
}

QSizeF realSizeOfImage(const QImage &image)
{
    if (image.isNull())
        return QSizeF(0, 0);
    return QSizeF(image.size());
}

QByteArray imageToJPEG(const QImage &image)
{
    if (image.isNull())
        return {};
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    // JPEG has no alpha: transparent parts become white, not the black of dropped alpha.
    QImage opaque(image.size(), QImage::Format_RGB32);
    opaque.fill(Qt::white);
    // Painting copies the numbers without converting them between colour spaces, so the source's
    // profile must go along or the colours would be read differently.
    opaque.setColorSpace(image.colorSpace());
    {
        QImage source = image;
        // At ratio 2 a 200 pixel wide image would be painted 100 pixels wide, leaving the rest
        // white.
        source.setDevicePixelRatio(1.0);
        QPainter painter(&opaque);
        painter.drawImage(0, 0, source);
    }
    if (!writer.write(opaque))
        return {};
    return data;
}

QColor createCGColorFromNSColor(const QColor &color)
{
    if (!color.isValid())
        return {};
    return color.toRgb();
}

bool isColor(const QColor &color, const QColor &equalToColor)
{
    const QColor a = color.toRgb();
    const QColor b = equalToColor.toRgb();
    return a.redF() == b.redF() && a.greenF() == b.greenF() && a.blueF() == b.blueF();
}

QColor colorWithIgnoringAlpha(const QColor &color)
{
    if (!color.isValid())
        return {};
    QColor rgb = color.toRgb();
    rgb.setAlphaF(1.0f);
    return rgb;
}

} // namespace Utilities
