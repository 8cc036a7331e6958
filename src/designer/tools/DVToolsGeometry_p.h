#pragma once
#include <QRectF>

#include <cmath>

/// Small helpers of the tool layer's geometry. Rectangles are compared exactly (QRectF's own
/// comparison is fuzzy) and the single-precision steps go through a volatile store: GCC 12 at
/// -O2 has been seen to drop a double-to-float round trip.
namespace DVToolsGeometry {

inline double singlePrecision(double value)
{
    const volatile float single = static_cast<float>(value);
    return static_cast<double>(single);
}

/// Rounded to a whole number in single precision, halves away from zero.
inline double roundedInSinglePrecision(double value)
{
    const volatile float single = static_cast<float>(value);
    const volatile float rounded = std::round(single);
    return static_cast<double>(rounded);
}

inline bool sameRect(const QRectF &a, const QRectF &b)
{
    return a.x() == b.x() && a.y() == b.y() && a.width() == b.width() && a.height() == b.height();
}

inline double maxX(const QRectF &r)
{
    return r.x() + r.width();
}
inline double maxY(const QRectF &r)
{
    return r.y() + r.height();
}

/// The rectangles share an area; rectangles that only touch do not intersect.
inline bool rectsIntersect(const QRectF &a, const QRectF &b)
{
    return std::max(a.x(), b.x()) < std::min(maxX(a), maxX(b))
           && std::max(a.y(), b.y()) < std::min(maxY(a), maxY(b));
}

} // namespace DVToolsGeometry
