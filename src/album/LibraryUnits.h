#pragma once
#include <QSizeF>

/// The units of the template libraries' physical sizes. A library file stores its physical
/// spread size in 1/300-inch units (a 12 x 12 in page pair is 7200 x 3600); gaps and edge
/// margins are stored in inches. The album works in inches and output pixels, so every
/// physical size the album reads from a library or a layout goes through these two functions.
namespace LibraryUnits {

inline constexpr double kLibraryUnitsPerInch = 300.0;

/// A physical length or size of a library in inches.
constexpr double inchesFromLibraryUnits(double libraryUnits)
{
    return libraryUnits / kLibraryUnitsPerInch;
}
inline QSizeF inchesFromLibraryUnits(const QSizeF &librarySize)
{
    return librarySize / kLibraryUnitsPerInch;
}
/// A length in inches in a library's physical units.
constexpr double libraryUnitsFromInches(double inches)
{
    return inches * kLibraryUnitsPerInch;
}

} // namespace LibraryUnits
