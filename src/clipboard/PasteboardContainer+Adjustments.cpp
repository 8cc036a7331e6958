// The checks and fixes a paste runs before applying a payload copied in another project to
// the target album's appearance.
#include "PasteboardContainer.h"

#include <foundation/Utilities.h>
#include <platform/Log.h>

#include <cmath>

namespace {

// Both tolerances are in inches. A gap of 0.1255 against 0.125 differs by 0.0005 and counts as
// different, while a border with the same difference counts as equal.
constexpr double kGapTolerance = 0.0001;
constexpr double kBorderTolerance = 0.001;
// Lengths are compared in inches at a fixed resolution, whatever the album's.
constexpr qint64 kComparisonDpi = 72;

const char *const kUnitRefusal =
    "This value could not be stored in pixels or cantimeters. Need correct dpi to convert this "
    "values.";

// Inches and points stand in a fixed ratio (72 points to the inch), so no resolution is needed
// between them.
bool isComparableUnit(qint32 unitType)
{
    return unitType == Utilities::UnitTypeInch || unitType == Utilities::UnitTypePoint;
}

// Centimetres and pixels cannot be compared without the album's resolution: the operation
// stops, and the caller decides how the paste goes on.
bool refuseUnit(qint32 unitType, FVError *error)
{
    // True means refused: callers leave at once, with the error already set and logged.
    if (isComparableUnit(unitType))
        return false;
    const QString message = QString::fromLatin1(kUnitRefusal);
    FV_LOG(message);
    setError(error, QString::fromLatin1(kPasteboardContainerErrorDomain),
             PasteboardContainer::ErrorUnitNeedsResolution, message);
    return true;
}

// Puts both sides of a comparison on one scale: 9 points and 0.125 inch both become 0.125.
double inInches(double length, qint32 unitType)
{
    return Utilities::convertUnitValue(length, unitType, Utilities::UnitTypeInch, kComparisonDpi);
}

// Two invalid colours are not equal either, so a page without a colour counts as different from
// any target.
bool sameColor(const QColor &a, const QColor &b)
{
    if (!a.isValid() || !b.isValid())
        return false;
    // Conversion to RGB lets the same colour given as HSV and as RGB match; the components are
    // then compared exactly.
    const QColor x = a.toRgb();
    const QColor y = b.toRgb();
    return x.redF() == y.redF() && x.greenF() == y.greenF() && x.blueF() == y.blueF()
           && x.alphaF() == y.alphaF();
}

} // namespace

// The result is true when no spread has a background alignment, and the first non-zero one gives
// false. A payload without spreads also gives true, as there is nothing to adjust.
bool PasteboardContainer::containsTemplatesWithBackground() const
{
    if (!m_containsSpreads)
        return true;
    for (const SpreadPasteboardItemPtr &spread : m_spreadElements) {
        if (spread && spread->backgroundFrameAlignment() != 0)
            return false;
    }
    return true;
}

// True when both pages of each spread already have `color`; one differing page is enough for
// false.
bool PasteboardContainer::containsTemplatesWithIncorrectBackgroundColor(const QColor &color) const
{
    if (!m_containsSpreads)
        return true;
    for (const SpreadPasteboardItemPtr &spread : m_spreadElements) {
        if (!spread)
            continue;
        if (!sameColor(spread->leftPageColor(), color)
            || !sameColor(spread->rightPageColor(), color))
            return false;
    }
    return true;
}

// Three outcomes: true, false, or no value when a unit is refused. The target unit is tested
// first, so a pixel target is refused even for a payload without spreads.
std::optional<bool> PasteboardContainer::allTemplatesHasGapEqualTo(double length, qint32 unitType,
                                                                   FVError *error) const
{
    if (refuseUnit(unitType, error))
        return std::nullopt;
    if (!m_containsSpreads)
        return true;
    const double target = inInches(length, unitType);
    for (const SpreadPasteboardItemPtr &spread : m_spreadElements) {
        if (!spread)
            continue;
        // Tested per spread during the walk, so a mismatch found earlier returns false before a
        // later spread's unit is looked at.
        if (refuseUnit(spread->templateLayoutGapUnitType(), error))
            return std::nullopt;
        const double gap =
            inInches(spread->templateLayoutGapDistance(), spread->templateLayoutGapUnitType());
        if (std::fabs(target - gap) > kGapTolerance)
            return false;
    }
    return true;
}

// Same three outcomes as for the gap, with the wider border tolerance. It relies on
// imagePasteboardItems() holding no null entries.
std::optional<bool> PasteboardContainer::allTimelineElementsImageBorrderEqualTo(
    double length, qint32 unitType, FVError *error) const
{
    if (refuseUnit(unitType, error))
        return std::nullopt;
    const double target = inInches(length, unitType);
    // Text items of a designer copy have no border and are passed over.
    for (const ImagePateboardItemPtr &image : imagePasteboardItems()) {
        if (refuseUnit(image->storedUnitType(), error))
            return std::nullopt;
        const double width = inInches(image->strokeWidth(), image->storedUnitType());
        if (std::fabs(target - width) > kBorderTolerance)
            return false;
    }
    return true;
}

// After this, containsTemplatesWithBackground gives true. The original layout is dropped together
// with the alignment; spreads whose alignment is already 0 keep theirs.
void PasteboardContainer::validateBackgroundFrames()
{
    for (const SpreadPasteboardItemPtr &spread : std::as_const(m_spreadElements)) {
        if (spread && spread->backgroundFrameAlignment() != 0) {
            spread->setOriginalLayout(nullptr);
            spread->setBackgroundFrameAlignment(0);
        }
    }
}

// Left and right pages are handled separately, so a matching page is not written again.
void PasteboardContainer::validateBackgroundColor(const QColor &color)
{
    for (const SpreadPasteboardItemPtr &spread : std::as_const(m_spreadElements)) {
        if (!spread)
            continue;
        if (!sameColor(spread->leftPageColor(), color))
            spread->setLeftPageColor(color);
        if (!sameColor(spread->rightPageColor(), color))
            spread->setRightPageColor(color);
    }
}

// Rewrites only gaps that differ. With a target of 9 points, a gap of 0.125 inch stays stored in
// inches, while 0.25 inch becomes 9 points. On a refused unit the spreads already visited keep
// their new gap.
bool PasteboardContainer::setTemplateGapValue(double length, qint32 unitType, FVError *error)
{
    const double target = inInches(length, unitType);
    for (const SpreadPasteboardItemPtr &spread : std::as_const(m_spreadElements)) {
        if (!spread)
            continue;
        if (refuseUnit(spread->templateLayoutGapUnitType(), error))
            return false;
        const double gap =
            inInches(spread->templateLayoutGapDistance(), spread->templateLayoutGapUnitType());
        if (std::fabs(target - gap) > kGapTolerance) {
            // The length is stored unconverted in the target's unit, so the unit has to be written
            // with it.
            spread->setTemplateLayoutGapDistance(length);
            spread->setTemplateLayoutGapUnitType(unitType);
        }
    }
    return true;
}

// Like setTemplateGapValue, for image borders: images handled before a refused unit stay changed.
bool PasteboardContainer::setImageBorderValue(double length, qint32 unitType, const QColor &color,
                                              FVError *error)
{
    const double target = inInches(length, unitType);
    for (const ImagePateboardItemPtr &image : imagePasteboardItems()) {
        if (refuseUnit(image->storedUnitType(), error))
            return false;
        const double width = inInches(image->strokeWidth(), image->storedUnitType());
        // The colour goes along with a changed width only; an image whose width already matches
        // keeps its own colour.
        if (std::fabs(target - width) > kBorderTolerance) {
            image->setStrokeWidth(length);
            image->setStoredUnitType(unitType);
            image->setStrokeColor(color);
        }
    }
    return true;
}
