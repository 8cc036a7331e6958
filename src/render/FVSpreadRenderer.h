#pragma once
#include "FVRenderContext.h"
#include "FVSpreadRendererSettings.h"
#include <images/OriginalImageDecoder.h>
#include "PackageFilenameManager.h"

#include <album/SpreadElement.h>
#include <album/TimelineElement.h>
#include <foundation/ExportFormats.h>
#include <foundation/ImagePlacement.h>
#include <platform/FVError.h>
#include <templates/LayoutFrame.h>
#include <templates/TemplateLayout.h>

#include <QHash>
#include <QImage>
#include <QPainterPath>
#include <QSizeF>
#include <QStringList>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

class FVRenderObject;
class FVSpreadRendererDelegate;

/// The base of every output renderer. A renderer takes one spread at a time and turns it into
/// the output files of one format (`exportedFileNames`) at a given pixel size, as a print
/// file, a proofing version with overlays, the individual images of a matted album or the
/// cloud-proofing image versions.
///
/// Use: the export driver creates one renderer (per spread, or per run for the document
/// formats), gives it its settings and delegate, then calls `renderSpreadElement` for each
/// spread and `verifyRendering` after the last. A renderer made without a resolution only works
/// out file names.
///
/// Format renderers derive from it and override the drawing operations below (the virtual
/// ones): the base prepares the spread, splits it into pages, orders what each page draws and
/// calls the overrides for backgrounds, images and text. Drawing goes into the current render
/// context (`currentContext`), which `beginDrawingWithContextSize` sets up on a new bitmap
/// and `beginDrawingOnContext` on any painter (a PDF page, say).
///
/// Geometry: output pixels with the origin at the bottom left and y growing upwards (layout
/// frames, whose origin is at the top left, are flipped into it by `adjustLayoutFrame` of the
/// format renderer); FVRenderContext is where it meets the painter. Rounding is to whole
/// numbers in single precision, halves away from zero.
///
/// Threads: a renderer is used by one thread at a time and shares nothing with other
/// renderers. The spread it is given, its layouts and elements, and the image library copy in
/// its settings are only read; they must not change while a spread renders (the driver hands
/// it copies or snapshots made on the main thread).
///
/// Topic files: FVSpreadRenderer.cpp (entry points, inner bleed, cloud-proofing single images),
/// +PageDrawing.cpp (preparing and drawing pages), +FileNames.cpp (output names),
/// +ImagePlacement.cpp (the picture of a frame), +Proofing.cpp (overlays, cloud-proofing
/// versions), +MattedAlbums.cpp (individual images, labels, mat identifiers).
class FVSpreadRenderer
{
public:
    /// Export file types.
    enum ExportFileType : qint64 {
        ExportFileTypeJPEG = ExportFormats::JPEG,
        ExportFileTypePDF = ExportFormats::PDF,
        ExportFileTypePDFX3 = ExportFormats::PDFX3,
        ExportFileTypePSD = ExportFormats::PSD,
        ExportFileTypeIDML = ExportFormats::IDML,
    };
    /// Page sides of a drawing: the whole spread, its left page, its right page.
    enum PageSideValue : qint32 {
        PageSideSpread = 0,
        PageSideLeft = 1,
        PageSideRight = 2,
    };
    /// The frame index that stands for every frame.
    static constexpr qint64 kAllFrames = -1;
    /// Error domain of `renderFailed` reports; the codes below.
    static constexpr const char *kErrorDomain = "com.example.Folvara.SpreadRenderer";
    enum Error : qint64 {
        /// Nothing to render: no spread, no layout, or an export size or resolution that is
        /// not positive.
        NothingToRender = 1,
        /// An output file could not be written (the message says why; a full disk included).
        WriteFailed = 2,
        /// The written file could not be tagged; it was removed again.
        TaggingFailed = 3,
        /// The output path lies outside the export folder.
        UnsafeOutputPath = 4,
        /// A photo of the spread could not be read (its original is gone or damaged); the
        /// message lists each photo's name and the path it was looked for at.
        PictureUnreadable = 5,
    };
    /// A photo a frame could not be drawn from: its name and where it was looked for.
    struct UnreadablePicture
    {
        QString name;
        QString path;
        friend bool operator==(const UnreadablePicture &, const UnreadablePicture &) = default;
    };
    /// The PictureUnreadable error of those photos, one line each.
    static FVError unreadablePicturesError(const QList<UnreadablePicture> &pictures);
    /// Runs each time a frame is about to read its photo's original (the path), on the thread
    /// that makes the frame's picture; an empty function removes it. For tests that take an
    /// original away while an export runs.
    using PictureLookupHook = std::function<void(const QString &originalPath)>;
    static void setPictureLookupHook(PictureLookupHook hook);

    /// Names only: resolution 0.
    FVSpreadRenderer();
    /// The resolution (truncated to a whole number) and the cloud-proofing flag.
    FVSpreadRenderer(double dpi, bool isCloudProofingVersion);
    virtual ~FVSpreadRenderer();
    FVSpreadRenderer(const FVSpreadRenderer &) = delete;
    FVSpreadRenderer &operator=(const FVSpreadRenderer &) = delete;

    // Settings and results

    const FVSpreadRendererSettings &settings() const { return m_settings; }
    FVSpreadRendererSettings &settings() { return m_settings; }
    void setSettings(const FVSpreadRendererSettings &settings) { m_settings = settings; }
    FVSpreadRendererDelegate *delegate() const { return m_delegate; }
    void setDelegate(FVSpreadRendererDelegate *delegate) { m_delegate = delegate; } // not owned

    qint64 dpi() const { return m_dpi; }
    bool isCloudProofingVersion() const { return m_isCloudProofingVersion; }
    /// Output paths of the spread just prepared: one, or two for the pages of a cut JPEG or
    /// PSD spread, or one per frame for individual images.
    const QStringList &exportedFileNames() const { return m_exportedFileNames; }
    /// The files this renderer has written so far, in order (a failed one is not among them).
    const QStringList &writtenFileNames() const { return m_writtenFileNames; }
    /// The failures reported so far.
    const QList<FVError> &failures() const { return m_failures; }
    /// Some frame of this renderer's spreads could not be drawn from its photo: what it drew
    /// since is not to be written under a final name.
    bool hasUnreadablePictures() const;

    // Entry points of the export driver

    /// Renders one spread into the folder. The base only prepares it (fits the layout and
    /// names the files); the format renderers draw and save and then report
    /// `imageRenderingFinished`.
    virtual void renderSpreadElement(const SpreadElementPtr &spreadElement,
                                     const QSizeF &exportSize, const QString &path);
    /// Does nothing.
    virtual void renderSpreadElement(const SpreadElementPtr &spreadElement, const QString &path);
    /// After the last spread of a run; the document renderers write their file here.
    virtual void verifyRendering();
    /// The output paths a spread would get, without rendering; empty without a number format.
    QStringList getPrintFileNamesForProject(const QString &projectName,
                                            const SpreadElement &spreadElement,
                                            const QString &path, bool shouldCutSpread,
                                            bool isFistSpreadPage, const QString &exportFormatter,
                                            bool isPoofingExporting, qint64 exportFileType);
    /// Cloud proofing: every placed image of the spread just rendered as two JPEG versions,
    /// each in a folder named after its timeline element inside `path`. The second path is not
    /// used.
    void renderSingleImagesToPath(const QString &path, const QString &copyFolder);

    // Queries

    /// An inside bleed is set for single or double pages.
    bool innerBleedIsNoZero() const;
    /// The pages of a spread are drawn apart with the inside bleed between them.
    bool innerBleedMode() const;
    /// The frame lies across the fold and must be drawn split in inner-bleed mode.
    bool frameUnderTheInnerBleedGutter(const QRectF &rect, const LayoutFrame &layoutFrame) const;

    // State of the spread being rendered

    const SpreadElementPtr &spreadElement() const { return m_spreadElement; }
    /// The spread's layout fitted to the export size (frames in export pixels).
    const TemplateLayoutPtr &spreadTemplate() const { return m_spreadTemplate; }
    QSizeF exportedSize() const { return m_exportedSize; }
    float renderedScaleCoefficient() const { return m_renderedScaleCoefficient; }
    double textFrameRenderCoefficient() const { return m_textFrameRenderCoefficient; }
    /// The last page or spread drawn.
    const QImage &renderedImage() const { return m_renderedImage; }

    // Page drawing core (FVSpreadRenderer+PageDrawing.cpp)

    /// Prepares a spread: fits the layout, sets the coefficients and the output names. False,
    /// with a reported failure, when there is nothing to render.
    virtual bool initializeTemplateInfoWithSpreadElement(const SpreadElementPtr &spreadElement,
                                                         const QSizeF &exportSize,
                                                         const QString &exportPath);
    /// Draws and saves the current spread, page by page as the settings ask.
    virtual void drawSpread();
    /// Draws one page (page side 1 or 2) or the whole spread (0) into a new bitmap, which
    /// becomes the rendered image; `index` draws that frame alone (-1: every frame).
    virtual QImage drawSpreadWithSize(const QSizeF &size, qint32 pageSide, qint64 index);
    /// What a page draws, in layer order.
    std::vector<std::unique_ptr<FVRenderObject>> renderObjectsForPageWithSide(qint32 pageSide,
                                                                              qint64 index) const;
    /// Indexes of the spread template's frames that touch the page (none for page side 0).
    QList<qint64> indexesOfFramesRelatedToPage(qint32 pageSide) const;
    /// Copies of the frames translated to the page (shifted or widened at the fold).
    QList<LayoutFramePtr> translateLayoutFramesForPageSide(qint32 pageSide,
                                                           const QList<LayoutFramePtr> &frames,
                                                           const QSizeF &spreadSize,
                                                           bool proofing) const;
    static QRectF scaleImageRect(const QRectF &rect, double innerWidth, bool isIDML);
    /// A gap in export pixels rounded to whole pixels; a gap never vanishes through rounding.
    static double roundedGapDistance(double gap);
    /// The inside bleed of the current spread in pixels, rounded.
    double scaledInnerBleedWidth() const;
    /// Inches to pixels at the proofing scale or the resolution.
    double convertInnerBleedWidth(double width) const;
    double convertStrokeWidth(double width) const;
    /// A rectangle in template units (origin bottom left) in export pixels of the page.
    QRectF convertFromTemplateLayoutToOutputCoordinatesSystem(const QRectF &rect,
                                                              qint32 pageSide) const;
    /// The part of the layout (template units, y down) that the exported page of the side
    /// shows: what that conversion maps onto it.
    QRectF pageRangeInTemplateUnits(qint32 pageSide) const;
    /// The mat identifiers of a page, without absent markers.
    QStringList matIDArrayForPrint(qint32 pageSide) const;

    /// A new bitmap of the size tagged with the output profile becomes the current context
    /// while `drawingBlock` runs; `completionBlock` then receives the bitmap.
    void beginDrawingWithContextSize(const QSizeF &size, const std::function<void()> &drawingBlock,
                                     const std::function<void(QImage &bitmap)> &completionBlock);
    void beginDrawingOnContextWithSize(const QSizeF &size, const std::function<void()> &drawingBlock,
                                       const std::function<void(QImage &bitmap)> &completionBlock);
    /// The bitmap becomes the current context while the block runs.
    void beginDrawingOnBitmap(QImage &bitmap, const std::function<void()> &drawingBlock);
    /// Any context (a PDF page, say) becomes the current one while the block runs.
    void beginDrawingOnContext(FVRenderContext &context, const std::function<void()> &drawingBlock);
    /// The drawing destination; null outside a drawing block.
    FVRenderContext *currentContext() const { return m_context; }

    /// A rectangle path with rounded corners (a zero radius gives a sharp one), y-up.
    static QPainterPath bezierPathFromRect(const QRectF &rect, float tlRadius, float trRadius,
                                           float blRadius, float brRadius);

    // Print file naming (FVSpreadRenderer+FileNames.cpp)

    QStringList getListFilenamesWhichUsedScheme(const SpreadElement &spreadElement,
                                                bool isFirstSpreadPage,
                                                const QString &filenameScheme,
                                                const QString &pathScheme,
                                                const QString &exportedFileType,
                                                const QString &exportedPath,
                                                bool cutIntoPages);
    QStringList generateIndividualImageNamesForSpreadElement(const SpreadElement &spreadElement,
                                                             const QString &extension,
                                                             const QString &projectName,
                                                             const QString &exportedPath);
    std::optional<QString> filenameTemplateForExportType(bool cutIntoPages) const;
    std::optional<QString> pathTemplateForExportType(bool cutIntoPages) const;
    PackageFilenameData createDictionaryForFilenameTemplate(const SpreadElement &spreadElement,
                                                            bool individualImageExport,
                                                            qint64 imageIndex,
                                                            bool isFirstSpreadPage) const;
    /// The printed size of a frame, bleed included, in centimetres or inches.
    QSizeF sizeOfFrameInInches(const LayoutFrame &frame, const SpreadElement &spreadElement) const;
    static bool isFrameOnTheLeftPage(const QRectF &rect, const QSizeF &spreadSize);
    QString generateMatIDString(const QStringList &matIds, qint64 exportedType) const;
    static QString replaceSpecialCharactersFromMatID(const QString &matId);
    /// The extension of an export file type; empty for an unknown one.
    static QString extensionForExportFileType(qint64 exportFileType);
    /// `number` in the printf-style number format (one integer conversion with flags and
    /// width); other conversions are not run.
    static QString formatNumber(const QString &format, qint64 number);

    // Image placement (FVSpreadRenderer+ImagePlacement.cpp)

    /// The picture of one frame: the image cropped, zoomed, tilted and flipped on a canvas of
    /// the frame's size, with its border and output sharpening; null without a drawable image.
    /// Reads only settings and the image library copy, so pictures of several frames may be
    /// made at once.
    QImage drawImageInFrame(const LayoutFrame &frame, const TimelineElement &timelineElement,
                            qint32 frameType, bool useOriginalImages,
                            double printTreemValue) const;
    /// The frame's border and sharpening over the placed picture.
    QImage finishedFramePicture(QImage canvas, const TimelineElement &timelineElement,
                                const LayoutFrame &frame) const;
    /// The file a frame's picture is made from: the original, or the cached version for small
    /// proofing frames; none when the image or its file is missing.
    std::optional<OriginalImageDecoder::Source>
    loadImageDataResourceForImageUUID(const QString &imageUUID, bool useOriginalImage,
                                      const QSizeF &frameSize) const;
    /// Where the image is drawn inside its frame, in frame-local y-up coordinates.
    QRectF calculateImageDrawRect(const QSizeF &imageSize, const QRectF &fillRect,
                                  qint32 frameType, const TimelineElement &timelineElement,
                                  bool includeAngleInFrameCalculation,
                                  bool roundFrameComponents) const;
    static double totalZoomScaleForTimelineElement(const TimelineElement &timelineElement,
                                                   qint32 frameType, const QRectF &layoutFrame);
    /// The placement of the element's photo in a frame of that size: the draw rectangle with
    /// the tilt turning it (or only growing it) and rounded to whole pixels when asked.
    ImagePlacement imagePlacement(const QSizeF &imageSize, const QSizeF &frameSize,
                                  qint32 frameType, const TimelineElement &timelineElement,
                                  bool includeAngle, bool roundsToWholePixels) const;
    QImage addStrokeIntoImage(const QImage &image, const TimelineElement &timelineElement,
                              const LayoutFrame &layoutFrame) const;
    /// The picture sharpened with the unsharp mask (colour space kept).
    static QImage sharpenImage(const QImage &image, float sharpness, float radius);
    static double sharpnessForSharpenPreset(quint32 preset);
    static double printSharpnessForSharpenPreset(quint32 preset);
    static float sharpenRadiusForVersionName(const QString &versionName);
    /// Encoded in the format ("JPEG", "PNG") at the level (0 to 1) and decoded again.
    static QImage compressBitmapRep(const QImage &bitmap, const QByteArray &imageFileType,
                                    double compressionLevel);
    /// The encoded data of that step; empty when the bitmap does not encode.
    static QByteArray encodedBitmapRep(const QImage &bitmap, const QByteArray &imageFileType,
                                       double compressionLevel);

    // Proofing overlays and cloud-proofing images (FVSpreadRenderer+Proofing.cpp)

    /// Draws the overlays onto a finished bitmap when the proofing version is written.
    virtual void drawProofingComponentsOnRenderedImage(QImage &bitmap, qint32 pageSide);
    /// Draws the overlays into the current context.
    void drawProofingComponentsIntoActiveContextForPageSide(qint32 pageSide);
    void drawProofingImageInfoForElement(const TimelineElement &element,
                                         const LayoutFrame &layoutFrame, bool centerBased);
    void drawSpreadNumber(const SpreadElement &spreadElement, const QSizeF &exportSize);
    void drawSpreadWatermark(const QString &path, const QSizeF &exportSize,
                             const SpreadElement &spreadElement, qint32 pageSide);
    void drawGutterLineWithExportSize(const QSizeF &exportSize, double scale);
    /// The part of a frame that lies on its page, in layout coordinates (origin top left).
    QRectF adjustLayoutFrameWithBleedForProofingExport(const LayoutFrame &layoutFrame,
                                                       const QSizeF &spreadSize) const;
    QRectF getPdfExportedRect() const;
    QRectF scaleToPDFCoordinates(const QRectF &rect, const QRectF &newExportedRect) const;
    QColor backgroundTextColor() const;
    QColor blackColor() const;
    QColor gutterLineColor() const;
    /// The three spread versions of cloud proofing, each only after the larger one was written.
    void createCloudProofingSpreadsAtPath(const QString &path);
    bool drawCloudProofingSpreadToFile(const QString &path, const QSizeF &size);
    bool saveCloudProofingExporImageRep(const QImage &bitmap, const QString &path);
    /// The visible part of a placed image, its longer side 2,048 pixels (at display scale 1).
    QImage drawCloudProofingImageWithLayout(const LayoutFrame &layoutFrame,
                                            const QSizeF &layouSpreadSize,
                                            const TimelineElement &timelineElement,
                                            qint32 frameType) const;
    /// The image encoded as JPEG (compression factor 0.7 unless told) and as PNG; empty for a
    /// null image. The output profile goes into the file with the pixels.
    static QByteArray imageToJPEG(const QImage &image, double quality = 0.7);
    static QByteArray imageToPNG(const QImage &image);
    /// Writes one image version; false when nothing was written.
    bool saveCloudProofingImage(const QImage &image, double opacity, const QSizeF &exportImageSize,
                                const QString &fileExtension, const QString &fileVersion,
                                const QString &path, bool isLogoImage);

    // Individual images, info labels and mat identifiers (FVSpreadRenderer+MattedAlbums.cpp)

    void drawIndividualImagesForSpreadTemplate(const TemplateLayout &spreadTemplate);
    /// The info labels after one image frame (no frame: a page without images).
    void drawAdditionalInfoForLayout(const LayoutFrame *layoutFrame,
                                     const SpreadElement &spreadElement, qint64 index,
                                     qint32 pageSide);
    virtual void drawInfoOnImage(const QRectF &rect, const QString &text, bool isSpreadLabel,
                                 qint32 pageSide, bool isTruncate);
    virtual void drawMatIdOnSpread(const QSizeF &size, const QStringList &matIds);
    /// Label text attributes: the font at roundf(size number × scale) points, black or white.
    FVTextAttributes returnFontParameters(const QString &fontName, double scaleValue,
                                          qint64 normalizeNumber, bool isBlackTextColor,
                                          bool isAllowTruncate) const;
    /// The rectangle of the spread label last drawn.
    QRectF spreadRect() const { return m_spreadRect; }

    /// The family that stands for a font the Parts' labels name and Linux lacks.
    static QString substituteFontFamily(const QString &family);

protected:
    // Overrides of the format renderers

    /// Writes the rendered image to the path in the format; nothing in the base.
    virtual void saveRenderedImageToFile(const QString &path);
    /// Draws and saves the spread with its pages apart (inner-bleed mode); nothing in the base.
    virtual void innerBleedModeDrawing();
    virtual QImage drawSingleimageWithLeftPageImage(const QImage &leftImage,
                                                    const QImage &rightImage);
    /// The base returns an image of the page's background and draws nothing; a format
    /// renderer fills the page of its own destination.
    virtual QImage drawSpreadBackgroundOfPageSide(qint32 pageSide, bool isSpreadAPage);
    /// Draws the placed image into the current destination; nothing in the base.
    virtual QImage drawTimelineElement(const TimelineElement &timelineElement,
                                       const LayoutFrame &layoutFrame,
                                       const LayoutFrame *originalLayoutFrame,
                                       bool useOriginalImage);
    virtual void drawTextFrame(const DVTextFrame &textFrame, qint32 pageSide);
    /// A text frame as every format prints it: its attributes at the output's scale and the
    /// canvas's own placement (`TextPlacement`) in export pixels of the page (origin bottom
    /// left), moved away from the fold by the inner bleed except where the proofing version
    /// trims it. Nothing for an empty text, a spread without a layout, or a text that misses
    /// the page it is drawn on.
    struct PlacedText
    {
        QRectF rect;
        FVTextAttributes attributes;
    };
    std::optional<PlacedText> placeTextFrame(const DVTextFrame &textFrame, qint32 pageSide) const;
    /// A frame's rectangle in the destination's coordinates; the frame's own in the base.
    virtual QRectF adjustLayoutFrame(const LayoutFrame &layoutFrame) const;
    virtual QRectF adjustStrokeRect(const QRectF &rect, double strokeWidth,
                                    const LayoutFrame &parentLayoutFrame) const;
    /// Called once per page with what it draws, before any of it is drawn; a format renderer
    /// may make the frames' pictures ahead, several at once. Nothing in the base.
    virtual void prepareRenderObjects(const std::vector<std::unique_ptr<FVRenderObject>> &objects,
                                      qint32 pageSide);
    /// The destination of one page's drawing: a new bitmap in the base (what
    /// `beginDrawingWithContextSize` makes); a document renderer draws into its page instead.
    virtual void beginPageDrawing(const QSizeF &size, qint32 pageSide,
                                  const std::function<void()> &drawingBlock,
                                  const std::function<void(QImage &bitmap)> &completionBlock);

    // Shared helpers of the format renderers

    /// The page colour (matted background, else the spread's left or right colour) converted
    /// into the output profile.
    QColor pageColorOfPageSide(qint32 pageSide) const;
    /// The texture that replaces the page colour in proofing output, when there is one.
    QImage pageTextureImage() const;
    /// A colour given in sRGB, converted into the output colour space.
    QColor convertedColor(const QColor &color) const;
    /// The ICC data of the output colour space (empty when it has none).
    QByteArray outputProfileData() const;
    /// The picture of a file as drawing needs it (see OriginalImageDecoder::decode).
    QImage decodePicture(const OriginalImageDecoder::Source &source,
                         const QSize &minimumSize) const;
    /// Part of the picture at exactly `size` (see OriginalImageDecoder::decodeRegion).
    QImage decodePictureRegion(const OriginalImageDecoder::Source &source, const QSize &size,
                               const QRect &region) const;
    /// Runs ExifTool with the arguments on a file of this renderer (through the run's session
    /// when there is one); false with a TaggingFailed error naming `shownPath` otherwise.
    bool runExifTool(const QStringList &arguments, const QString &shownPath, FVError *error) const;
    /// Reports the photos noted unreadable since the last report as one PictureUnreadable
    /// failure; true when any photo of this renderer could not be read, so the caller writes
    /// nothing.
    bool reportUnreadablePictures();
    /// Logs the failure, keeps it and tells the delegate.
    void reportRenderFailed(qint64 code, const QString &message);
    void reportRenderFailed(const FVError &error);
    /// Records a file as written.
    void noteWrittenFile(const QString &path) { m_writtenFileNames.append(path); }
    void setRenderedImage(const QImage &image) { m_renderedImage = image; }
    void clearRenderedImage() { m_renderedImage = QImage(); }
    /// The export folder of the spread being rendered.
    QString exportPath() const { return m_exportPath; }

private:
    /// A name of the scheme or of the fixed rules made safe and placed inside the export
    /// folder; the fallback name when it is refused.
    QString safeOutputPath(const QString &folder, const QString &relativeFolder,
                           const QString &fileName, const QString &fallbackName) const;
    QString projectNameInNames(const QString &projectName) const;
    /// The scheme section of the current output: individual images, pages or spreads.
    qint32 schemeKind(bool cutIntoPages) const;
    QString cloudProofingVersionName(const QSizeF &size) const;
    /// Notes that the image's photo could not be read for a frame; any thread.
    void noteUnreadablePicture(const QString &imageUUID, const QString &path) const;

    FVSpreadRendererSettings m_settings;
    FVSpreadRendererDelegate *m_delegate = nullptr; // not owned

    qint64 m_dpi = 0;
    bool m_isCloudProofingVersion = false;
    SpreadElementPtr m_spreadElement;
    TemplateLayoutPtr m_spreadTemplate;
    QSizeF m_exportedSize;
    QString m_exportPath;
    float m_renderedScaleCoefficient = 0.0f;
    double m_textFrameRenderCoefficient = 0.0;
    QImage m_renderedImage;
    QRectF m_spreadRect;
    QStringList m_exportedFileNames;
    QStringList m_writtenFileNames;
    QList<FVError> m_failures;
    FVRenderContext *m_context = nullptr; // not owned: the innermost drawing block's
    // Frames' pictures are made on the pool too: what they could not read is kept under a lock.
    mutable std::mutex m_unreadableMutex;
    mutable QList<UnreadablePicture> m_unreadablePictures;
    qsizetype m_reportedUnreadable = 0;
};
