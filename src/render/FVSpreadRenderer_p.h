#pragma once
// Helpers shared by the renderer's topic files.
#include "OutputPathGuard.h"

#include <platform/ResourceLocator.h>

#include <QPainter>
#include <QString>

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
