#pragma once
#include <album/SpreadElement.h>
#include <render/FVSpreadRenderer.h>
#include <render/RenderImageLibrary.h>

#include <QColor>
#include <QList>
#include <QMutex>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <atomic>
#include <memory>
#include <optional>

class AlbumDocument;
struct FVError;
class AlbumExportPackagesManager;
class AlbumPackageBaseFileType;
class ExifToolSession;
class FVSpreadRendererDelegate;
class OperationQueue;

/// Every option of one export run, set by the export window before `startExporting`. Lengths
/// are inches unless a field says pixels; everything starts at zero, false or empty.
struct AlbumExportOptions
{
    bool exportPrintVersion = false;
    bool shouldExportProofingVersion = false;
    bool exportCloudProofingVersion = false;

    // Print
    QString exportedFolder;
    /// 0 JPEG, 1 PDF, 2 PDF/X-3, 3 PSD, 4 IDML.
    qint64 exportFileType = 0;
    /// Title of the output profile, such as "sRGB" or "Adobe RGB 1998".
    QString colorProfile;
    qint64 printDpi = 0;
    QSizeF printSize;
    QSizeF bleedZone;
    QSizeF safeZone;
    bool renderAsPages = false;
    bool ignoreFirstLastPageType = false;
    bool shouldExportPagabaseLayoutAsSpread = false;
    bool shouldDrawInsideBleedFill = false;
    quint64 sharpenPreset = 0;
    double jpegQuality = 0.0;
    bool shouldCreateIndividualImages = false;
    double individualImageBleed = 0.0;
    double individualImageTrim = 0.0;
    QString relativePathToFiles;
    // Stored only; no run reads them.
    bool trimBleedAreaForPrint = false;
    QColor backgroundColor;
    QString textureImage;

    // Proofing
    QString exportProofingFolder;
    /// Pixels.
    QSizeF exportProofingSize;
    qint64 proofingExportFileType = 0;
    bool shouldDrawSpreadNumbers = false;
    bool shouldDrawImageNumbers = false;
    bool shouldDrawImageFileNames = false;
    bool shouldDrawWatermark = false;
    bool shouldDrawGutterLine = false;
    qint32 imageNumbersExportType = 0;
    QString watermarkPath;
    bool trimBleedAreaForProofing = false;

    // What the renderers read of the project, filled on the main thread with the options.
    /// The document's name.
    QString projectName;
    /// The template gap width of the project's last library (the shared template manager's).
    double libraryGapWidth = 0.0;
    /// The largest backing scale of the screens (1 without screens).
    double displayScale = 1.0;
    /// The ExifTool executable; the program's fixed one when empty.
    QString exifToolPath;
    /// How long ExifTool may take over one file before it counts as hung; 0 for the default.
    int exifToolDeadlineMs = 0;
    /// How many print or proofing spreads render at once; 0 to size that by the cores and the
    /// memory budget.
    int concurrentSpreads = 0;
};

/// The export driver of one run: renders the chosen spreads of a project's album into print
/// files, the proofing files of every spread, and the cloud-proofing folder with its album
/// description, reporting through the renderers' delegate.
///
/// Use: create it on the main thread with the document and the chosen spreads (copies are made
/// there), fill `options()`, `setImageLibrary` with a snapshot made on the library's thread and
/// `setDelegate`, then call `startExporting` on a background thread of the caller's; it blocks
/// until the run is over and always ends with `finishExporting`. `shouldCancelExportingSpreads`
/// may be set from any thread; the run stops at its next check between spreads (the spreads in
/// flight are finished, a document format still writes what was rendered), and a request made
/// before the run's end ends it as cancelled even when no spread was left to start.
///
/// Threads: JPEG and PSD print spreads render on a queue as wide as the processor count and the
/// memory budget allow (one renderer per spread, a JPEG spread's pictures made a few at once on
/// the shared pool), PDF, PDF/X-3 and IDML on the run's thread with one renderer, proofing
/// spreads on a queue as wide as the processors, cloud proofing one at a time. The spreads the
/// renderers read are copies made when the exporter was created, so the album may change
/// meanwhile. One ExifTool tags all the files of a run, started as a JPEG or PSD run begins.
class AlbumExporter
{
public:
    /// The spreads of `albumSpreads` at `exportedIndexes` are the chosen ones (in list order);
    /// every proofing and cloud-proofing run covers all of `albumSpreads`. Main thread.
    AlbumExporter(AlbumDocument *document, const QList<SpreadElementPtr> &albumSpreads,
                  const QList<qint64> &exportedIndexes);
    /// The album's current spread list.
    AlbumExporter(AlbumDocument *document, const QList<qint64> &exportedIndexes);
    ~AlbumExporter();
    AlbumExporter(const AlbumExporter &) = delete;
    AlbumExporter &operator=(const AlbumExporter &) = delete;

    AlbumExportOptions &options() { return m_options; }
    const AlbumExportOptions &options() const { return m_options; }
    void setDelegate(FVSpreadRendererDelegate *delegate) { m_delegate = delegate; } // not owned
    FVSpreadRendererDelegate *delegate() const { return m_delegate; }
    /// The project's images as the renderers read them.
    void setImageLibrary(std::shared_ptr<const RenderImageLibrary> images);
    AlbumDocument *getCurrentDocument() const { return m_document; }

    /// Runs the selected parts, in order: print, proofing, cloud proofing.
    void startExporting();

    qint64 calculateImagesCount() const;
    qint64 calculateImagesCountInExportForPrint() const;
    /// The names of the files the run would overwrite, in the order met.
    QStringList getListDuplicateItems();

    /// Cancellation request; consumed at the next check between spreads.
    std::atomic<bool> shouldCancelExportingSpreads = false;
    bool exportingCanceled() const { return m_exportingCanceled.load(); }
    std::atomic<bool> exportFailedNotEnoughFreeDiskSpace = false;
    bool isExportingToPackage() const { return m_isExportingToPackage.load(); }
    /// The share of the progress bar that spread rendering takes.
    double maxSpreadProgressValue() const
    {
        return isExportingToPackage() ? double(0.7f) : 1.0;
    }
    /// The folder the cloud-proofing run fills (the album's folder inside a new temporary one).
    QString cloudProofingExportedFolder() const { return m_cloudProofingExportedFolder; }
    /// How many spreads a proofing or cloud-proofing run renders.
    qint64 proofingExportedSpreadCount() const { return m_proofingExportedSpread.size(); }
    /// The files written by the last run's print and proofing parts.
    QStringList writtenFiles() const;

    /// Cloud proofing: the album description of the rendered resources folder. Moves every
    /// rendered folder to one named after a digest of its 2048 version.
    QString createAlbumXML(const QString &resourcesPath);

    /// The attribute escape of the album description (every character that ends or opens
    /// markup); the empty text for a null one.
    static std::optional<QString> xmlEscape(const QString &text);

    // Lab packages (AlbumExporter+PackageFormat.cpp)

    /// One step of the package: a folder of the tree and the kind of files it gets.
    struct PackageStep
    {
        QString path;
        std::shared_ptr<const AlbumPackageBaseFileType> object;
    };
    /// The album specification's package type, none when it names none.
    std::optional<QString> packageId() const { return m_packageId; }
    /// The package type is set and the description holds it.
    bool isNeededExportToPackage() const;
    /// The specification names a package type that the description lacks: the print version
    /// of such an album is refused rather than written as loose files the lab cannot take.
    bool hasUnknownPackageType() const;
    /// The description the package is read from: "export_albums_struct.json" of the resources
    /// unless `setPackageDescriptionPath` named another.
    AlbumExportPackagesManager exportPackageManager() const;
    void setPackageDescriptionPath(const QString &path) { m_packageDescriptionPath = path; }
    /// The package's name: the specification's template filled from the project and company
    /// names, made a safe file name; the safe project name when that leaves nothing.
    QString packageName() const;
    static QString packageNameFor(const std::optional<QString> &nameTemplate,
                                  const QString &projectName, const QString &companyName);
    /// Builds the temporary package folder, its tree and the step list; nothing when no
    /// package is needed. Main thread, before the image count is asked for.
    void preparePackageOperatioQueueIfNeeded();
    const QList<PackageStep> &packageOperationQueue() const { return m_packageOperationQueue; }
    /// The run's own temporary folder of the package (empty before preparing), inside a work
    /// folder (FileWriting) that the launch after a killed run removes.
    QString packageExportedFolder() const { return m_packageExportedFolder; }
    /// The package's share of the image count: -1 for an empty step list.
    qint64 totalImageNumberWhichWillBeExportedToPackage() const;
    /// The originals the package copies (the album's list, read on the main thread).
    QStringList packageOriginalFiles() const { return m_packageOriginalFiles; }
    /// The archive written by the last package export, empty when none.
    QString packageArchivePath() const { return m_packageArchivePath; }

    // The run's arithmetic, public for the export window and tests.

    /// "%0<digits>i" for `count` numbers.
    static QString numberFormatForCount(qint64 count);
    /// The count a print (pages: twice the spreads, less a single first page) or proofing run
    /// numbers.
    static qint64 numberedItemsCount(const QList<SpreadElementPtr> &albumSpreads, bool asPages);
    /// The factor that brings the export size within the specification's largest output.
    static double fitScaleCoefficient(const QSizeF &exportSize, const QSizeF &maxOutput,
                                      qint64 exportFileType, bool individualImages);
    static QSizeF normalizeExportSize(const QSizeF &size, double fitCoefficient);
    /// How many print spreads of the size render at once: the cores, fewer when their pictures
    /// would not fit the memory budget.
    static int concurrentSpreadsFor(const QSizeF &exportSize, qint64 exportFileType);
    /// How many of a JPEG print spread's pictures are made at once when that many spreads render.
    static int framePicturesInFlightFor(int concurrentSpreads);
    /// A spread without empty text frames (a copy when it had any).
    static SpreadElementPtr withoutEmptyTextFrames(const SpreadElementPtr &spread);

private:
    TemplateLayoutPtr renderedLayout(const SpreadElement &spread, const QSizeF &size) const;
    /// Clips the frames to the fitted size and centres them on the canvas; the margins.
    QSizeF setMarginsToTemplate(TemplateLayout &layout, const QSizeF &size) const;
    /// One renderer for the whole part (PDF, PDF/X-3, IDML), the spreads in order on this
    /// thread, then the document.
    void renderAsOneDocument(FVSpreadRenderer &renderer, const QList<SpreadElementPtr> &spreads,
                             const QSizeF &exportSize, const QString &folder);
    void exportPrintVersionToFolder(const QString &folder);
    void exportIntoPackageToFolder(const QString &folder);
    void runPackageStep(const PackageStep &step);
    void packOriginalFiles(const QString &folder);
    bool packPackageFolder(const QString &archivePath, const QString &folder, FVError *error);
    void removePackageFolder();
    void exportProofingToFolder(const QString &folder);
    void exportCloudProofingVersionToFolder(const QString &folder);
    std::unique_ptr<FVSpreadRenderer> rendererForType(qint64 type, double dpi, bool cloud) const;
    std::unique_ptr<FVSpreadRenderer> createPrintRenderer(const QString &format, bool firstAsPage);
    std::unique_ptr<FVSpreadRenderer> createProofingRenderer(const QString &format);
    std::unique_ptr<FVSpreadRenderer> createCloudProofingRenderer();
    void initializeBasicParameters(FVSpreadRendererSettings &settings) const;
    bool checkCancelStatusForOperationQueue(OperationQueue *queue);
    void addWrittenFiles(const QStringList &files);
    void updateModifyDateForImages(const QStringList &paths) const;
    QSizeF printExportSize() const;
    bool firstSpreadIsRightPage() const;

    AlbumDocument *m_document = nullptr; // not owned
    FVSpreadRendererDelegate *m_delegate = nullptr; // not owned
    AlbumExportOptions m_options;
    std::shared_ptr<const RenderImageLibrary> m_images;
    /// The one ExifTool that tags the run's files.
    std::shared_ptr<ExifToolSession> m_exifTool;
    /// Copies made on the main thread: the chosen spreads without empty text frames, and all
    /// spreads for proofing and cloud proofing.
    QList<SpreadElementPtr> m_exportedSpread;
    QList<SpreadElementPtr> m_proofingExportedSpread;
    FVRenderAlbumValues m_albumValues;
    QSizeF m_maxOutput;
    std::optional<QString> m_filenameScheme;
    std::optional<QString> m_spreadLabelMode;
    std::optional<QColor> m_mattedBackground;
    std::optional<QString> m_textureName;
    qint32 m_generalUnits = 0;
    qint32 m_strokeUnits = 0;
    double m_singleInnerBleed = 0.0;
    double m_doubleInnerBleed = 0.0;
    double m_safeZoneGutter = 0.0;
    double m_gapRescale = 0.0;
    double m_maxGapDistance = 0.0;
    QSizeF m_outputSizeInPixels;
    QSizeF m_scaledSpreadSize;
    QString m_albumUUID;

    std::atomic<bool> m_exportingCanceled = false;
    std::atomic<bool> m_isExportingToPackage = false;
    std::optional<QString> m_packageId;
    std::optional<QString> m_packageNameTemplate;
    std::optional<QString> m_preferredOutputFormat;
    QString m_companyName;
    QString m_packageDescriptionPath;
    QString m_packageExportedFolder;
    /// The work folder holding the package folder; removed with it after the run, or with
    /// the exporter when it never ran.
    QString m_packageWorkFolder;
    QString m_packageArchivePath;
    QStringList m_packageOriginalFiles;
    QList<PackageStep> m_packageOperationQueue;
    QString m_cloudProofingExportedFolder;
    mutable QMutex m_lock;
    QStringList m_writtenFiles;
};
