/*
 * Checks geometry against the limits in the header, then either repairs a rectangle or words a
 * refusal. The coordinate test underlies the size and frame tests; layoutProblem runs those over a
 * layout and reports the first failure, while clampedFrame changes only what the frame test
 * refuses. No state is kept.
 */
#include "LayoutBounds.h"

#include "TemplateLayout.h"

#include <algorithm>
#include <cmath>

namespace LayoutBounds {

bool isUsableCoordinate(double value)
{
    return std::isfinite(value) && std::abs(value) <= kMaxTemplateUnits;
}

bool isUsableSpreadSize(const QSizeF &size)
{
    return size.width() >= kMinSpreadUnits && size.height() >= kMinSpreadUnits
           && isUsableCoordinate(size.width()) && isUsableCoordinate(size.height());
}

bool isUsablePhysicalSize(const QSizeF &size)
{
    return size.width() >= 0 && size.height() >= 0 && isUsableCoordinate(size.width())
           && isUsableCoordinate(size.height());
}

// The far edges are tested as sums, since x and width can each fit while their sum does not: x
// 60,000 with width 60,000 ends at 120,000 and is refused.
bool isUsableFrame(const QRectF &frame)
{
    return frame.width() >= 0 && frame.height() >= 0 && isUsableCoordinate(frame.x())
           && isUsableCoordinate(frame.y()) && isUsableCoordinate(frame.x() + frame.width())
           && isUsableCoordinate(frame.y() + frame.height());
}

namespace {

// std::clamp hands NaN back unchanged because its comparisons are false, so NaN is replaced by 0
// first; infinities simply land on a bound.
double clampedValue(double value, double low, double high)
{
    return std::isnan(value) ? std::clamp(0.0, low, high) : std::clamp(value, low, high);
}

} // namespace

QRectF clampedFrame(const QRectF &frame)
{
    if (isUsableFrame(frame))
        return frame;
    // The size is kept where it fits and the frame is moved until its far edge is within, so
    // the photo keeps its crop.
    const double width = clampedValue(frame.width(), 0.0, kMaxTemplateUnits);
    const double height = clampedValue(frame.height(), 0.0, kMaxTemplateUnits);
    // The upper limits need the clamped width and height, which at most equal kMaxTemplateUnits
    // and so keep low below high, as std::clamp requires. A frame at x 99,980 and 50 wide moves to
    // 99,950.
    return QRectF(clampedValue(frame.x(), -kMaxTemplateUnits, kMaxTemplateUnits - width),
                  clampedValue(frame.y(), -kMaxTemplateUnits, kMaxTemplateUnits - height), width,
                  height);
}

QString layoutProblem(const TemplateLayout &layout, qsizetype maxFrames)
{
    if (!isUsableSpreadSize(layout.spreadSize()))
        return QStringLiteral("its spread size %1 is not from %2 to %3 units")
            .arg(describe(layout.spreadSize()))
            .arg(kMinSpreadUnits)
            .arg(kMaxTemplateUnits);
    if (!isUsablePhysicalSize(layout.physicalSpreadSize()))
        return QStringLiteral("its physical spread size %1 is not zero or more and within %2 units")
            .arg(describe(layout.physicalSpreadSize()))
            .arg(kMaxTemplateUnits);
    const QList<LayoutFramePtr> &frames = layout.arrayFrames();
    if (maxFrames >= 0 && frames.size() > maxFrames)
        return QStringLiteral("it has %1 frames, more than %2").arg(frames.size()).arg(maxFrames);
    for (qsizetype i = 0; i < frames.size(); ++i) {
        // A null entry is described as an empty rectangle, which would pass isUsableFrame, hence
        // the separate pointer test.
        const QRectF frame = frames.at(i) ? frames.at(i)->frame() : QRectF();
        if (!frames.at(i) || !isUsableFrame(frame))
            return QStringLiteral("its frame %1 %2 is not finite, has a negative size or lies "
                                  "beyond %3 units")
                .arg(i + 1)
                .arg(describe(frame))
                .arg(kMaxTemplateUnits);
    }
    return QString();
}

QString describe(const QRectF &frame)
{
    return QStringLiteral("(%1, %2, %3 x %4)")
        .arg(frame.x())
        .arg(frame.y())
        .arg(frame.width())
        .arg(frame.height());
}

QString describe(const QSizeF &size)
{
    return QStringLiteral("%1 x %2").arg(size.width()).arg(size.height());
}

} // namespace LayoutBounds
