#pragma once
#include "RenderImageLibrary.h"

#include <QColor>
#include <QColorSpace>
#include <QSizeF>
#include <QString>

#include <memory>
#include <optional>

class AlbumManager;
class ExifToolSession;

/// What the renderers read of the album itself, copied on the album's thread before a run.
struct FVRenderAlbumValues
{
    /// The album's current spread and page counts (zero-filling of numbers in names).
    qint64 spreadsCount = 0;
    qint64 pagesCount = 0;
    /// The album's output spread size in pixels and its resolution (printed frame sizes).
    QSizeF outputSizeInPixels;
    qint64 outputDpi = 0;
    /// The specification's primary unit, such as "cm".
    QString primaryUnit;
    /// A matted album whose specification asks for mat identifiers on spreads.
    bool renderMatId = false;

    static FVRenderAlbumValues fromAlbum(const AlbumManager &album);
    friend bool operator==(const FVRenderAlbumValues &, const FVRenderAlbumValues &) = default;
};

/// The settings the export driver gives a renderer once, before its first spread. Lengths are
/// pixels unless a field says inches. Everything starts at zero, false or none, except the
/// display scale and the ExifTool path.
struct FVSpreadRendererSettings
{
    /// The project's images (an immutable copy; see RenderImageLibrary).
    std::shared_ptr<const RenderImageLibrary> imageLibrary;
    FVRenderAlbumValues album;
    /// The project's document name; spaces become "_" in file names.
    QString projectName;
    /// Output sharpening preset 0 (none) to 3.
    quint32 sharpenPreset = 0;
    /// Draw without the bleed: the spread template is the layout without bleed.
    bool trimBleedArea = false;
    /// Stored only.
    bool drawFullSinglePageSpread = false;
    /// Write a two-page spread as two pages.
    bool cutSpreadToPages = false;
    /// The album's first spread is a single right page (page numbers in names).
    bool isFirstSpreadAsPage = false;
    /// Draw a first or last single-page spread at full width, as a spread of two pages.
    bool ignoreFirstLastPageType = false;
    /// printf-style format of one integer for spread and page numbers in names ("%02i"); a null
    /// text means none, and then no names are made.
    QString printVersionFormatter;
    /// 0 to 1.
    double jpegQuality = 0.0;
    double gapRescaleCoeficient = 0.0;
    double printDPI = 0.0;
    /// Inches.
    QSizeF outputPrintSize;
    /// Inches.
    double singlePageInnerBleedZone = 0.0;
    double doublePageInnerBleedZone = 0.0;
    double safeZoneGutter = 0.0;
    QSizeF bleedZone;
    QSizeF safeZone;
    /// Unit types 0 "in", 1 "cm", 2 "pt", 3 "px".
    qint32 generalUnits = 0;
    qint32 strokeUnits = 0;
    bool shouldSharpenProofingOutput = false;
    /// The proofing version: overlays, proofing scale, "_PROOFING" names, cached images.
    bool shouldExportProofingVersion = false;
    bool shouldDrawSpreadNumbers = false;
    bool shouldDrawImageNumbers = false;
    /// 1 numbers the images in album order, anything else within their spread.
    qint32 imageNumbersExportType = 0;
    bool shouldDrawImageFileNames = false;
    bool shouldDrawWatermark = false;
    QString watermarkPath;
    /// Pixels per inch of proofing output.
    double proofingScale = 0.0;
    bool shouldDrawGutterLine = false;
    /// Print output fills the inside bleed by widening frames across the fold.
    bool shouldDrawInsideBleedFill = false;
    double defaultLibraryGapDistance = 0.0;
    /// Matted albums: every frame's image as a file of its own.
    bool shouldPrintIndividualImages = false;
    double individualBleedValue = 0.0;
    double individualTrimValue = 0.0;
    /// The matted album's spread-label mode; none draws no labels.
    std::optional<QString> renderedSpreadLabelMode;
    /// Replaces both page colours of every spread.
    std::optional<QColor> spreadBackgroundColorForMattedAlbum;
    /// An image resource drawn as a repeating page background in proofing output.
    std::optional<QString> spreadTextureImageName;
    double fitScaleCoeficient = 0.0;
    /// Individual images of a lab package go straight into the export folder.
    bool isPackageUpload = false;
    /// The album specification's file-name scheme (JSON text).
    std::optional<QString> filenameScheme;
    /// Create the output folders while the names are worked out.
    bool isNeedToCreateTemporaryFolder = false;
    QSizeF defaultOutputAlbumSize;
    double defaultAlbumDPI = 0.0;
    /// 0 JPEG, 1 PDF, 2 PDF/X-3, 3 PSD, 4 IDML.
    qint64 exportFileType = 0;
    /// The output colour space: tagged on every bitmap, drawn colours are converted into it.
    QColorSpace colorProfile;
    /// Path of the exported images relative to the export folder (links of IDML).
    QString relativeFilePath;

    /// The largest backing scale of the screens, read on the main thread before the run
    /// (1 without screens).
    double displayScale = 1.0;
    /// The ExifTool executable; the program's fixed one unless a caller states another.
    QString exifToolPath;
    /// The running ExifTool that tags the files of a run, shared by its renderers; without one
    /// each file starts ExifTool of its own.
    std::shared_ptr<ExifToolSession> exifTool;
};
