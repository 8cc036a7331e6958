#pragma once
#include "TextFrameInterface.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

class FontCatalogue;

inline constexpr double MIN_FONT_SIZE_VALUE = 6.0;
inline constexpr double MAX_FONT_SIZE_VALUE = 1000.0;

/// Result keys of the font check.
inline constexpr const char *kFVFontUnsupportedFonts = "FVFontUnsupportedFonts";
inline constexpr const char *kFVFontUnsupportedFontStyles = "FVFontUnsupportedFontStyles";

/// What the font check reads of a project: the text frames of its album's print spreads, spread
/// by spread in album order, each spread's frames in their stored order. The project document
/// implements it.
class FontCheckProject
{
public:
    virtual ~FontCheckProject() = default;
    virtual QList<TextFrameInterface *> textFramesOfPrintSpreads() const = 0;
};

/// Repairs the text frames of an opened project whose family, or whose bold or italic face, the
/// machine lacks, and reports what it changed.
class FVFontManager
{
public:
    using Result = QHash<QString, QSet<QString>>;

    /// Both result entries are always present; with no project both are empty. A null or empty
    /// replacement family leaves frames of missing families as they are (only the size is
    /// clamped). Runs on any thread; touches only the project's frames.
    static Result validateFontsInProject(const FontCheckProject *project,
                                         const QString &replacementFamily);
    static Result validateFontsInProject(const FontCheckProject *project,
                                         const QString &replacementFamily,
                                         const FontCatalogue &catalogue);

    /// Mask 2: whether the family has a bold member. Any other mask: whether one of the
    /// family's members is named "Italic".
    static bool isCurrentFontExist(const QString &family, int traitsMask,
                                   const FontCatalogue &catalogue);

    /// The installed family that stands in for `preferred`: the family itself when installed,
    /// else the family the platform draws for that name (its metric twin, where the system has
    /// one), else the first installed family; empty when nothing is installed. Missing fonts
    /// are replaced with a family the machine has, so the replaced texts draw as what they
    /// are named.
    static QString installedReplacementFamily(const QString &preferred,
                                              const FontCatalogue &catalogue);

    /// At least MIN_FONT_SIZE_VALUE and at most MAX_FONT_SIZE_VALUE; NaN gives the maximum.
    static double clampedFontSize(double size);
};
