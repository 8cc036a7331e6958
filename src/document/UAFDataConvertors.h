#pragma once
#include <QString>

#include <optional>

class AlbumManager;
class UAFSerializerContext;

/// The length-unit texts of the project file: "in", "cm", "pt", "px" for the album model's
/// unit types 0 to 3.
class UAFDataConvertors
{
public:
    /// The unit type of the text, compared exactly; -1 for any other text.
    static qint32 unitTypeEnumFromString(const QString &text);
    /// The text of the unit type; std::nullopt for any other value.
    static std::optional<QString> unitTypeStringFromEnum(qint32 unitType);
    /// The factor between the album's output and its library's spread by which stored gap
    /// distances are scaled; 1 when the album has none that is finite and positive (its last
    /// library is not loaded), so no gap is written or read as a non-number.
    static double gapDistanceRescaleCoefficient(const AlbumManager *album);
    /// The same factor as the reader will work it out from the file being written: from the
    /// album specification as that file stores it (in its primary unit, single precision) and
    /// reads it back. The live specification may hold the output size otherwise (the
    /// catalogue's inches to three decimals against the file's pixels): a writer that used it
    /// would have every save and open scale the gaps a little. Kept in the context for the
    /// whole write.
    static double gapDistanceRescaleCoefficientAsStored(UAFSerializerContext &context,
                                                        const AlbumManager *album);
};
