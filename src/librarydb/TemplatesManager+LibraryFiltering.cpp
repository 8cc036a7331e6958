#include "TemplatesManager.h"

#include <foundation/Utilities.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

bool hasTabletName(const TemplateLibrary &library)
{
    return library.name().startsWith(QLatin1String("iPad"), Qt::CaseInsensitive);
}

using LibraryTest = bool (*)(const TemplateLibrary &);

void appendChosen(const QList<TemplateLibraryPtr> &libraries, LibraryTest test,
                  QList<TemplateLibraryPtr> &chosen)
{
    for (const TemplateLibraryPtr &library : libraries) {
        if (library && test(*library))
            chosen.append(library);
    }
}

bool isTabletLibrary(const TemplateLibrary &library)
{
    return hasTabletName(library) && library.pageOrientation() == LibraryPageOrientation::Tablet;
}

bool isPortraitLibrary(const TemplateLibrary &library)
{
    return !hasTabletName(library)
           && (library.pageOrientation() == LibraryPageOrientation::Portrait
               || library.pageOrientation() == LibraryPageOrientation::Tablet);
}

bool hasOrientation0(const TemplateLibrary &library)
{
    return library.pageOrientation() == LibraryPageOrientation::Tablet;
}

bool hasOrientation1(const TemplateLibrary &library)
{
    return library.pageOrientation() == LibraryPageOrientation::Portrait;
}

bool hasOrientation2(const TemplateLibrary &library)
{
    return library.pageOrientation() == LibraryPageOrientation::Square;
}

bool hasOrientation3(const TemplateLibrary &library)
{
    return library.pageOrientation() == LibraryPageOrientation::Landscape;
}

// Display-name groups of the sort: names with "thin" first (also when they hold "thick" as
// well), then "thick", then plain names, then libraries without a display name.
int displayGroup(const TemplateLibrary &library)
{
    const QString displayName = library.displayName().toLower();
    if (displayName.isEmpty())
        return 3;
    if (displayName.contains(QLatin1String("thin")))
        return 0;
    if (displayName.contains(QLatin1String("thick")))
        return 1;
    return 2;
}

} // namespace

std::optional<QList<TemplateLibraryPtr>> TemplatesManager::librariesForOrientation(
    qint32 orientation, const QList<TemplateLibraryPtr> &fromArrayOfLibraries) const
{
    if (fromArrayOfLibraries.isEmpty())
        return std::nullopt;

    QList<TemplateLibraryPtr> chosen;
    switch (orientation) {
    case 0:
        appendChosen(fromArrayOfLibraries, isTabletLibrary, chosen);
        break;
    case 1:
        appendChosen(fromArrayOfLibraries, isPortraitLibrary, chosen);
        break;
    case 2:
        appendChosen(fromArrayOfLibraries, hasOrientation2, chosen);
        break;
    case 3:
        appendChosen(fromArrayOfLibraries, hasOrientation3, chosen);
        break;
    case 4:
        appendChosen(fromArrayOfLibraries, hasOrientation0, chosen);
        appendChosen(fromArrayOfLibraries, hasOrientation1, chosen);
        break;
    case 5:
        appendChosen(fromArrayOfLibraries, hasOrientation0, chosen);
        appendChosen(fromArrayOfLibraries, hasOrientation2, chosen);
        break;
    case 6:
        appendChosen(fromArrayOfLibraries, hasOrientation0, chosen);
        appendChosen(fromArrayOfLibraries, hasOrientation3, chosen);
        break;
    default:
        // -1 asks for none; no caller passes other codes.
        return std::nullopt;
    }
    if (chosen.isEmpty())
        return std::nullopt;
    return chosen;
}

std::optional<QList<TemplateLibraryPtr>> TemplatesManager::allLibrariesForOrientation(
    qint32 orientation) const
{
    return librariesForOrientation(orientation, allLibraries());
}

std::optional<QList<TemplateLibraryPtr>> TemplatesManager::librariesForOrientation(
    qint32 orientation, const QStringList &fromLibrariesWithNames) const
{
    QList<TemplateLibraryPtr> named;
    for (const QString &name : fromLibrariesWithNames) {
        if (TemplateLibraryPtr library = libraryWithName(name))
            named.append(library);
    }
    return librariesForOrientation(orientation, named);
}

QList<TemplateLibraryPtr> TemplatesManager::allLibrariesWithOutputSize(
    const QSizeF &outputSize, bool isCustomSpecifications, bool includeHidden,
    bool isAlbumTypeDepended) const
{
    // Candidates: no tablet libraries. A library made for particular album types is offered
    // only when the album type names libraries (the caller then keeps the named ones); any other
    // library is offered to every album. A library whose file could not be read (orientation
    // -1, no size) is never offered.
    QList<TemplateLibraryPtr> candidates;
    for (const TemplateLibraryPtr &library : allLibraries()) {
        if (isTabletLibrary(*library))
            continue;
        if (library->albumTypeDependent() && !isAlbumTypeDepended)
            continue;
        if (library->pageOrientation() == LibraryPageOrientation::Unknown
            || !(library->spreadWidth() > 0) || !(library->spreadHeight() > 0))
            continue;
        candidates.append(library);
    }
    if (candidates.isEmpty() || !(outputSize.height() > 0) || !(outputSize.width() > 0))
        return {};

    // The album's ratio rounded up to two decimals, in single precision.
    const float scaledRatio = float(outputSize.width() / outputSize.height() * 100.0);
    const float albumRatio = std::ceil(scaledRatio) / 100.0f;

    QList<double> ratios;
    ratios.reserve(candidates.size());
    double smallestDifference = std::numeric_limits<qint32>::max();
    double closestRatio = 0;
    double largestRatio = 0;
    double smallestRatio = std::numeric_limits<qint32>::max();
    for (const TemplateLibraryPtr &library : candidates) {
        const float spreadRatio = library->spreadWidth() / library->spreadHeight();
        const double ratio = Utilities::truncateValue(spreadRatio, 2);
        const double difference =
            Utilities::truncateValue(std::fabs(ratio - double(albumRatio)), 2);
        if (difference < smallestDifference) {
            smallestDifference = difference;
            closestRatio = ratio;
        }
        largestRatio = std::max(largestRatio, ratio);
        smallestRatio = std::min(smallestRatio, ratio);
        ratios.append(ratio);
    }

    if (isCustomSpecifications) {
        const double lowerBound = smallestRatio * double(0.9f);
        const double upperBound = largestRatio * double(1.1f);
        if (double(albumRatio) < lowerBound || double(albumRatio) > upperBound)
            return {};
    }

    // Neighbouring two-decimal ratios differ by slightly more than this bound in double
    // precision, so exactly the libraries of the closest ratio are kept.
    const double sameRatioBound = double(0.01f);
    QList<TemplateLibraryPtr> result;
    for (qsizetype i = 0; i < candidates.size(); ++i) {
        if (std::fabs(ratios.at(i) - closestRatio) > sameRatioBound)
            continue;
        if (!includeHidden && candidates.at(i)->hidden())
            continue;
        result.append(candidates.at(i));
    }
    sortLibrariesForDisplay(result);
    return result;
}

void TemplatesManager::sortLibrariesForDisplay(QList<TemplateLibraryPtr> &libraries)
{
    // A key order rather than the pairwise rules: a display name holding both "thin" and
    // "thick" would make those rules circular, which no sort may be given.
    std::stable_sort(libraries.begin(), libraries.end(),
                     [](const TemplateLibraryPtr &a, const TemplateLibraryPtr &b) {
                         const int groupA = displayGroup(*a);
                         const int groupB = displayGroup(*b);
                         if (groupA != groupB)
                             return groupA < groupB;
                         if (groupA == 3)
                             return a->name().compare(b->name(), Qt::CaseInsensitive) < 0;
                         return a->displayName().compare(b->displayName(), Qt::CaseInsensitive) < 0;
                     });
}
