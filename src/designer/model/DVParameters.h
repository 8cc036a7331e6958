#pragma once
#include <album/SpreadElement.h>

#include <QColor>
#include <QSizeF>
#include <QString>

#include <memory>

class AlbumDocument;
class ProofingImageNumbersManager;
struct FVError;

/// Error domain of the designer model: the inputs of a visit that cannot make a model.
inline constexpr const char *kDesignerModelErrorDomain = "DesignerModelErrorDomain";
enum DesignerModelError : qint64 {
    DesignerModelErrorNoSpread = 1,
    DesignerModelErrorNoAlbum = 2,
    DesignerModelErrorNoOutputSize = 3,
    DesignerModelErrorNoResolution = 4,
    DesignerModelErrorNoLayout = 5,
    DesignerModelErrorUnusableLayout = 6,
};

/// The inputs with which the designer opens on one spread. The project window fills them (see
/// `createForSpreadAtIndex`), the designer manager keeps them for the visit; every field is a
/// plain value the manager and the canvas may change while the designer is open.
///
/// Units: sizes marked "output pixels" are specification inches times `dpi`; template units
/// are those of the designer's spread, 2,048 wide with the bleed. Gaps and border widths are
/// inches; their unit types only choose how they are shown.
///
/// Mind the two crossed names: `layoutBleedSize` holds the size *without* bleed (the trim area,
/// the designer layout's spread size) and `layoutNoBleedSize` the size *with* bleed (2,048 wide).
struct DVParameters
{
    /// Bleed at the left and right (width) and top and bottom (height) edges, output pixels.
    QSizeF bleedZone;
    /// Inside bleed at the fold, output pixels.
    double insideBleed = 0.0;
    /// Safe-zone margins, output pixels.
    QSizeF safeZone;
    /// Safe-zone gutter at the fold, output pixels.
    double safeZoneGutter = 0.0;
    /// The output spread with bleed, output pixels.
    QSizeF outputAlbumSize;
    /// Output resolution, pixels per inch.
    qint64 dpi = 0;
    /// Spread size of the spread's library layout before it was fitted, template units.
    QSizeF originalTemplateSize;
    /// Spread size of the fitted layout without the bleed border (the trim area).
    QSizeF layoutBleedSize;
    /// Spread size of the fitted layout with the bleed (the whole output spread).
    QSizeF layoutNoBleedSize;
    /// Gap between neighbouring frames, inches at the library's scale.
    double spreadGap = 0.0;
    /// The largest gap the album allows, inches.
    double maxSpreadGap = 0.0;
    /// How `spreadGap` is shown; -1 when the spread has none.
    qint32 gapUnitType = 0;
    /// The template library's default gap, inches.
    double libraryGap = 0.0;
    QColor spreadLeftPageColor;
    QColor spreadRigtPageColor;
    /// The page colours shown while the user tries colours; set by the manager.
    QColor tempSpreadLeftPageColor;
    QColor tempSpreadRigtPageColor;
    /// The border of new image frames; the width in inches, the unit type for display.
    QColor defaultBorderColor;
    double defaultBorderWidth = 0.0;
    qint32 defaultBorderUnitType = 0;
    /// The canvas draws the temporary page colours.
    bool shouldUseTempSpreadColor = false;
    /// The designer was opened to make a new spread.
    bool createdAsEmpty = false;
    /// The spread had no layout, or more than 24 images, and opened with a frameless layout.
    bool hasNotInitialTemplate = false;
    /// 0 both pages, 2 a first spread shown as its right page, 1 a last spread shown as its
    /// left page.
    qint32 spreadPageSide = 0;
    /// 0 trim area only, 1 bleed shown.
    qint32 displayMode = 0;
    bool showSafeZoneGuides = false;
    /// Whether the smart guides show when the canvas is built.
    bool showSmartGuides = false;
    /// The spread being edited (for a new spread, a new spread of the project).
    SpreadElementPtr spreadElement;
    QString documentName;
    /// The spread's layout is a stored template (NO only for a custom template that the
    /// project's template index does not hold).
    bool initialTemplateSaved = false;
    /// Where the converter finds each image's proofing number; not owned.
    const ProofingImageNumbersManager *proofingImageNumberManager = nullptr;

    /// The inputs for spread `spreadIndex` of the album's current spread list, or for a new
    /// spread of the project when the index is -1, from the album, the spread, the template
    /// library and the settings. A spread without a layout, or with more than 24 images, is given
    /// a frameless layout first. Null with the reason for an index outside the list or a
    /// document without an album.
    static std::unique_ptr<DVParameters> createForSpreadAtIndex(AlbumDocument &document,
                                                                qint64 spreadIndex,
                                                                const QString &documentName,
                                                                FVError *error = nullptr);
};
