#pragma once
// Helpers shared by the renderer's topic files.
#include "OutputPathGuard.h"

#include <platform/ResourceLocator.h>

#include <QBuffer>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QString>

#include <algorithm>
#include <cmath>

namespace RenderRounding {

/// The value rounded to a whole number in single precision, halves away from zero.
inline double round(double value)
{
    return double(std::round(float(value)));
}

} // namespace RenderRounding

namespace RenderDrawing {

/// High image interpolation and smooth edges, as every drawing of the renderers uses.
inline void setHighQuality(QPainter &painter)
{
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
}

} // namespace RenderDrawing

namespace RenderEncoding {

/// The image encoded in the format ("jpeg", "png"); a quality of 0 to 100, or -1 for the
/// encoder's default. The image's resolution and colour space go into the data. Empty when the
/// image is null or does not encode.
inline QByteArray encoded(const QImage &image, const QByteArray &format, int quality)
{
    if (image.isNull())
        return {};
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    if (quality >= 0)
        writer.setQuality(quality);
    if (!writer.write(image))
        return {};
    return data;
}

/// A compression factor of 0 to 1 on the encoders' scale of 0 to 100.
inline int qualityOf(double factor)
{
    return int(std::lround(std::clamp(float(factor), 0.0f, 1.0f) * 100.0f));
}

} // namespace RenderEncoding

namespace RenderResources {

/// The PNG resource of that name; empty when there is none. The name comes from the album
/// specification, so only a plain file name is looked up.
inline QString pathForImageNamed(const QString &name)
{
    if (name.isEmpty() || OutputPathGuard::safeFileName(name) != name)
        return QString();
    return ResourceLocator::pathForResource(name, QStringLiteral("png"));
}

} // namespace RenderResources
