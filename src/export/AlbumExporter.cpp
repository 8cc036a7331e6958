/*
 * Runs an album export: print files or a lab package, then proofs, then the cloud version, as the
 * options ask. The constructor copies the spreads and reads the album's settings, so that the
 * renderers draw those copies. startExporting takes the parts in turn; a document type has one
 * renderer for all its spreads, while other types give each spread its own renderer on a queue. A
 * cancel request is a flag that one reader consumes and turns into m_exportingCanceled. Paths of
 * written files gather under m_lock, as several renderers may add them at once.
 */
#include "AlbumExporter.h"

#include "IDMLSpreadRenderer.h"
#include "PdfSpreadRenderer.h"
#include "PdfX3SpreadRender.h"
#include "PsdSpreadRenderer.h"

#include <album/AlbumArchive.h>
#include <album/AlbumDocument.h>
#include <album/AlbumManager.h>
#include <album/AlbumProductDefinition.h>
#include <foundation/ApplicationVersion.h>
#include <foundation/ColorSpaceExtended.h>
#include <foundation/FreeSpaceWriting.h>
#include <foundation/PathsManager.h>
#include <foundation/Utilities.h>
#include <platform/Dispatch.h>
#include <platform/FVError.h>
#include <platform/KeyedArchive.h>
#include <platform/Log.h>
#include <render/ExifToolSession.h>
#include <render/FVSpreadRendererDelegate.h>
#include <render/JpegSpreadRenderer.h>
#include <templates/TemplateTranslationUtilities.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <malloc.h>

#include <cmath>
#include <mutex>

namespace {

// Rounds to whole pixels, halves away from zero. The value is narrowed to a float first, so whole
// numbers above 16777216 may shift slightly.
double exporterRound(double value)
{
    return double(std::round(float(value)));
}

using ExportFormats::isDocumentType;

/// An independent copy of a spread (its layouts, elements and text frames), placed like the
/// original.
SpreadElementPtr exporterSpreadCopy(const SpreadElementPtr &spread)
{
    if (!spread)
        return nullptr;
    FVError error;
    // The copy is made by archiving the spread and reading it back. If the result is not a spread,
    // the failure is logged and null returned, and the constructor leaves that spread out.
    const ArchivablePtr object = KeyedUnarchiver::unarchivedObject(
        KeyedArchiver::archivedData(*spread), AlbumArchive::archiveClassList(), &error);
    SpreadElementPtr copy = std::dynamic_pointer_cast<SpreadElement>(object);
    if (!copy) {
        FV_LOG(QStringLiteral("A spread of the export does not copy: ") + error.message);
        return nullptr;
    }
    // The place in the album is set from the source by hand, here for the spread and below for its
    // elements, so the copy is numbered like the original.
    copy->updateIndex(spread->index());
    copy->setDocument(spread->document());
    const QList<TimelineElementPtr> &from = spread->timelineElements();
    const QList<TimelineElementPtr> &to = copy->timelineElements();
    // The two lists are matched by position, and the shorter one sets the limit in case an element
    // did not come back.
    for (qsizetype i = 0; i < std::min(from.size(), to.size()); ++i) {
        if (!from.at(i) || !to.at(i))
            continue;
        to.at(i)->setIndex(from.at(i)->index());
        to.at(i)->setSpreadIndex(from.at(i)->spreadIndex());
        to.at(i)->setRealIndexInSpread(from.at(i)->realIndexInSpread());
    }
    // Layouts are kept as the album fitted them, not chosen again.
    copy->setOriginalLayout(spread->originalLayout());
    copy->setLayout(spread->layout());
    copy->setLayoutBleed(spread->layoutBleed());
    return copy;
}

} // namespace

// Takes the spreads of the current publishing destination. Without a document or an album the list
// is empty, and the exporter is built with nothing to draw.
AlbumExporter::AlbumExporter(AlbumDocument *document, const QList<qint64> &exportedIndexes)
    : AlbumExporter(document,
                    document && document->albumManager()
                        ? document->albumManager()->spreadsForCurrentPublishingDestination()
                        : QList<SpreadElementPtr>(),
                    exportedIndexes)
{
}

// Keeps two sets of copies: the whole album for proofs, cloud and numbering, and the chosen
// spreads for print. The indexes refer to `albumSpreads`.
AlbumExporter::AlbumExporter(AlbumDocument *document, const QList<SpreadElementPtr> &albumSpreads,
                             const QList<qint64> &exportedIndexes)
    : m_document(document)
{
    for (const SpreadElementPtr &spread : albumSpreads) {
        if (SpreadElementPtr copy = exporterSpreadCopy(spread))
            m_proofingExportedSpread.append(copy);
    }
    // Indexes may come in any order and more than once: 3, 1, 3 gives 1, 3. Without this a spread
    // would be rendered twice to the same file name. Those outside the list are dropped.
    QList<qint64> indexes = exportedIndexes;
    std::sort(indexes.begin(), indexes.end());
    indexes.erase(std::unique(indexes.begin(), indexes.end()), indexes.end());
    for (const qint64 index : indexes) {
        if (index < 0 || index >= albumSpreads.size())
            continue;
        // A copy of its own, not the one made above: the empty text frames are removed in place,
        // and the proofing set has to keep them.
        if (SpreadElementPtr copy = exporterSpreadCopy(albumSpreads.at(index)))
            m_exportedSpread.append(withoutEmptyTextFrames(copy));
    }
    AlbumManager *album = document ? document->albumManager() : nullptr;
    // Without an album the settings below keep their initial values; the spreads copied above
    // stay.
    if (!album)
        return;
    m_albumValues = FVRenderAlbumValues::fromAlbum(*album);
    // The counts are taken from the list given here, which need not be the list the album itself
    // would count.
    m_albumValues.spreadsCount = albumSpreads.size();
    m_albumValues.pagesCount = numberedItemsCount(albumSpreads, true);
    const AlbumSpecification specification(album->specificationsOptions());
    m_maxOutput = QSizeF(double(specification.maxOutputWidth()),
                         double(specification.maxOutputHeight()));
    m_filenameScheme = specification.filenameScheme();
    const QVariant labels = specification.renderedSpreadLabels();
    // An empty label setting leaves the mode at its initial value.
    if (labels.isValid() && !labels.toString().isEmpty())
        m_spreadLabelMode = labels.toString();
    m_mattedBackground = specification.renderedBackgroundColor();
    m_textureName = specification.displayTextureName();
    m_generalUnits = specification.generalUnits();
    m_strokeUnits = album->defaultFrameBorderType();
    m_singleInnerBleed = album->singlePageInsideBleedWidthInInches(true);
    m_doubleInnerBleed = album->doublePageInsideBleedWidthInInches(true);
    m_safeZoneGutter = album->safeZoneGutterInInches(true);
    m_gapRescale = album->gapDistanceRescaleCoeficientForCurrentAlbum();
    m_maxGapDistance = album->maxGapDistanceForCurrentAlbum();
    m_outputSizeInPixels = album->outputSizeInInches(false);
    // The cloud version uses only the ratio of these sides; its pixel sizes are worked out from
    // that.
    m_scaledSpreadSize = TemplateTranslationUtilities::scaledSpreadSizeWithOutputSize(
        album->outputSizeInInches(false), album->bleedSizeInInches(false),
        album->doublePageInsideBleedWidthInInches(false));
    m_albumUUID = album->uuid();
    m_packageId = specification.packageType();
    m_packageNameTemplate = specification.packageOutputFilename();
    m_preferredOutputFormat = specification.preferredOutputFormat();
    m_companyName = specification.companyName();
}

AlbumExporter::~AlbumExporter()
{
    // A package prepared for a run that never came.
    removePackageFolder();
}

// Set it before startExporting: the renderers' threads read the pointer without a lock.
void AlbumExporter::setImageLibrary(std::shared_ptr<const RenderImageLibrary> images)
{
    m_images = std::move(images);
}

// Returns a copy taken under the lock, so the caller can go through it while renderers are still
// adding.
QStringList AlbumExporter::writtenFiles() const
{
    QMutexLocker locker(&m_lock);
    return m_writtenFiles;
}

// Called from the queues' threads, hence the lock.
void AlbumExporter::addWrittenFiles(const QStringList &files)
{
    QMutexLocker locker(&m_lock);
    m_writtenFiles.append(files);
}

// Run

void AlbumExporter::startExporting()
{
    // Page bitmaps and pictures of megabytes each are made and dropped on many threads: handed
    // back to the system when dropped, they do not pile up in the arenas of the threads that
    // made them (a whole album's peak is about two thirds as high).
    static std::once_flag largeBlocksUnpooled;
    // The limit holds for the whole process, so it is set once however many exporters run. Blocks
    // of 1 MiB and more are then mapped on their own, and glibc no longer moves the limit by
    // itself.
    std::call_once(largeBlocksUnpooled, [] { mallopt(M_MMAP_THRESHOLD, 1024 * 1024); });
    // Both flags are cleared, so a cancel left over from an earlier run does not end this one. One
    // asked before this point is lost too.
    m_exportingCanceled = false;
    shouldCancelExportingSpreads = false;
    {
        QMutexLocker locker(&m_lock);
        m_writtenFiles.clear();
    }
    // Made before any renderer, since initializeBasicParameters hands this same session to each of
    // them.
    m_exifTool = std::make_shared<ExifToolSession>(
        m_options.exifToolPath.isEmpty() ? PathsManager::sharedManager().pathExifTool()
                                         : m_options.exifToolPath,
        m_options.exifToolDeadlineMs);
    // Perl takes a moment to load ExifTool, and ExifTool its writing code at the first file it
    // tags: meanwhile the first spreads render. A JPEG run's tags are written once ahead.
    if (m_options.exportPrintVersion
        && m_options.exportFileType == FVSpreadRenderer::ExportFileTypeJPEG) {
        // This renderer draws nothing. It is asked for its arguments so that the tags written
        // ahead are built by the same code as the real ones.
        JpegSpreadRenderer tagger(double(m_options.printDpi), false);
        tagger.settings().colorProfile =
            ColorSpaceExtended::colorSpaceFromString(m_options.colorProfile);
        QStringList options = tagger.exifToolArguments(
            QStringLiteral("warm-up.jpg"), double(m_options.printDpi),
            ApplicationVersion::fullApplicationName());
        options.removeLast();
        m_exifTool->startAhead(options);
    } else if (m_options.exportPrintVersion
               && m_options.exportFileType == FVSpreadRenderer::ExportFileTypePSD) {
        m_exifTool->startAhead();
    }
    if (m_options.exportPrintVersion) {
        // An unknown package type is an error, not a reason for a plain export: the user would
        // otherwise get loose files where the lab expects a package. Only the print part is
        // refused; the other parts still run.
        if (hasUnknownPackageType()) {
            FV_LOG(QStringLiteral("The lab package type \"%1\" is not described; nothing exported")
                       .arg(*m_packageId));
            if (m_delegate)
                m_delegate->renderFailed(
                    nullptr, FVError{QString::fromLatin1(FVSpreadRenderer::kErrorDomain),
                                     FVSpreadRenderer::NothingToRender,
                                     QStringLiteral("The lab package type \"%1\" is unknown.")
                                         .arg(*m_packageId)});
        } else if (isNeededExportToPackage()) {
            // The flag is up only while the package is being made, as the proofs that follow are
            // ordinary files.
            m_isExportingToPackage = true;
            exportIntoPackageToFolder(m_options.exportedFolder);
            m_isExportingToPackage = false;
        } else {
            exportPrintVersionToFolder(m_options.exportedFolder);
        }
    }
    if (m_options.shouldExportProofingVersion)
        exportProofingToFolder(m_options.exportProofingFolder);
    if (m_options.exportCloudProofingVersion) {
        // A fresh random name under the temporary folder keeps two exports of the same album
        // apart. The album's folder inside it is remembered in m_cloudProofingExportedFolder.
        const QString folder =
            QDir(QDir::tempPath()).filePath(Utilities::generateStringUUID());
        m_cloudProofingExportedFolder = QDir(folder).filePath(m_albumUUID);
        QDir(m_cloudProofingExportedFolder).removeRecursively();
        exportCloudProofingVersionToFolder(folder);
    }
    // Ends the tool before the run is reported over.
    m_exifTool.reset();
    // Told at the end of every run, cancelled or failed ones included, so a listener can rely on
    // it to close the run.
    if (m_delegate)
        m_delegate->finishExporting();
}

// Reads and clears the request in one step, so of several threads asking at once just one gets
// true. That one stops the queue for the others and leaves m_exportingCanceled as the lasting
// mark; code that runs later has to look at that mark, because the request itself is gone.
bool AlbumExporter::checkCancelStatusForOperationQueue(OperationQueue *queue)
{
    if (!shouldCancelExportingSpreads.exchange(false))
        return false;
    if (queue)
        queue->cancelAllOperations();
    m_exportingCanceled = true;
    return true;
}

// Gives the printf format that pads numbers to the width of the largest: 120 gives "%03i", so the
// first is 001. A count of 0 or less is taken as 0, which has one digit and gives "%01i".
QString AlbumExporter::numberFormatForCount(qint64 count)
{
    const qsizetype digits = QString::number(std::max<qint64>(count, 0)).size();
    return QLatin1String("%0") + QString::number(digits) + QLatin1Char('i');
}

// Each spread counts as two pages, except that a first spread with a single page counts as one: 10
// spreads give 20 or 19. An empty list gives 0.
qint64 AlbumExporter::numberedItemsCount(const QList<SpreadElementPtr> &albumSpreads, bool asPages)
{
    const qint64 n = albumSpreads.size();
    if (!asPages)
        return n;
    qint64 count = 2 * n;
    if (n > 0 && albumSpreads.first() && albumSpreads.first()->pageSide() == PageSide::FirstSinglePage)
        --count;
    return count;
}

// The factor that brings the export within the largest allowed output, never above 1. For 6000 x
// 3000 and a limit of 5000 x 5000 it is the smaller of 0.833 and 1.667, so 0.833, and both sides
// shrink alike.
double AlbumExporter::fitScaleCoefficient(const QSizeF &exportSize, const QSizeF &maxOutput,
                                          qint64 exportFileType, bool individualImages)
{
    // A limit without a positive width and height means no limit.
    if (!(maxOutput.width() > 0.0) || !(maxOutput.height() > 0.0))
        return 1.0;
    if (exportSize.width() <= maxOutput.width() && exportSize.height() <= maxOutput.height())
        return 1.0;
    // This compares the values of the file types: those numbered after PDF/X-3 are not shrunk, nor
    // are individual pictures. A new type's place in the enum therefore decides whether the limit
    // applies to it.
    if (exportFileType > FVSpreadRenderer::ExportFileTypePDFX3 || individualImages)
        return 1.0;
    if (!(exportSize.width() > 0.0) || !(exportSize.height() > 0.0))
        return 1.0;
    return std::min(maxOutput.width() / exportSize.width(),
                    maxOutput.height() / exportSize.height());
}

// Gives whole pixels. With the factor of 0.833 from above, 6000 x 3000 becomes 5000 x 2500.
QSizeF AlbumExporter::normalizeExportSize(const QSizeF &size, double fitCoefficient)
{
    return QSizeF(exporterRound(size.width() * fitCoefficient),
                  exporterRound(size.height() * fitCoefficient));
}

// Changes the spread passed in and returns the same pointer, so it should be given a copy. The
// frames are set again only when one was dropped.
SpreadElementPtr AlbumExporter::withoutEmptyTextFrames(const SpreadElementPtr &spread)
{
    if (!spread)
        return spread;
    QList<DVTextFramePtr> kept;
    for (const DVTextFramePtr &frame : spread->textFrames()) {
        if (frame && !frame->text().isEmpty())
            kept.append(frame);
    }
    if (kept.size() != spread->textFrames().size())
        spread->setTextFrames(kept);
    return spread;
}

// The size in pixels before any limit: 20 x 10 at 300 dpi gives 6000 x 3000.
QSizeF AlbumExporter::printExportSize() const
{
    return QSizeF(double(m_options.printDpi) * m_options.printSize.width(),
                  double(m_options.printDpi) * m_options.printSize.height());
}

// Looks at the album's first spread, not at the first one chosen, so a file gets the same number
// whether the whole album or a part of it is exported.
bool AlbumExporter::firstSpreadIsRightPage() const
{
    return !m_proofingExportedSpread.isEmpty() && m_proofingExportedSpread.first()
           && m_proofingExportedSpread.first()->pageSide() == PageSide::FirstSinglePage;
}

int AlbumExporter::concurrentSpreadsFor(const QSizeF &exportSize, qint64 exportFileType)
{
    // A layered document in flight holds its layers, its merged image and its bytes: about six
    // times the page's pixels. A JPEG spread holds its page bitmap, the pictures being made and
    // the encoded file: about three times; its pictures are made several at once, so a smaller
    // budget (two spreads of 7200 x 3600 pixels) keeps the cores busy at half the memory of four.
    const ExportFormat *format = ExportFormats::withType(exportFileType);
    const bool layered = format && format->layered;
    const double budgetBytes = layered ? 1.5e9 : 0.7e9;
    const double copies = layered ? 6.0 : 3.0;
    // Four bytes a pixel, times the copies. A JPEG spread of 7200 x 3600 takes about 311 MB, and
    // 0.7e9 divided by that is 2.25, so two at once. The same page layered takes about 622 MB,
    // which also gives two of 1.5e9. The lower bound of 1 keeps an empty size from dividing by
    // zero.
    const double perSpread = std::max(1.0, exportSize.width() * exportSize.height() * 4.0 * copies);
    const int byMemory = int(budgetBytes / perSpread);
    // A spread larger than the whole budget still gets its turn, alone. The inner maximum keeps
    // the upper limit from falling below the lower one, which std::clamp does not allow.
    return std::clamp(byMemory, 1, std::max(1, QThread::idealThreadCount()));
}

int AlbumExporter::framePicturesInFlightFor(int concurrentSpreads)
{
    // The cores the other spreads leave, and two more to cover the drawing, the encoding and the
    // writing, which take one core each; beyond four, a spread's pictures gain little and only
    // add to the peak. A spread alone has every core: its small pictures, made and waiting for
    // the drawing to reach them, must not leave cores idle while its large ones are made.
    const int share = QThread::idealThreadCount() / std::max(1, concurrentSpreads);
    // On 16 cores, two spreads have 8 cores each and are held to 4 pictures; on 8 cores, eight
    // spreads get 1 + 2 = 3. A spread alone on 16 cores may have 18.
    return std::clamp(share + 2, 2, concurrentSpreads <= 1 ? std::max(4, share + 2) : 4);
}

// Draws all the spreads through the one renderer passed in, on the calling thread. Both branches
// ask for a cancel through the same check, with no queue to stop.
void AlbumExporter::renderAsOneDocument(FVSpreadRenderer &renderer,
                                        const QList<SpreadElementPtr> &spreads,
                                        const QSizeF &exportSize, const QString &folder)
{
    if (auto *pdf = dynamic_cast<PdfSpreadRenderer *>(&renderer)) {
        // The PDF context is made here, once, and with the size of the export, before the spreads
        // are handed over as a whole list.
        pdf->createPdfContextAndInitializePdfDataWithExportSize(exportSize);
        pdf->renderSpreadElements(spreads, exportSize, folder,
                                  [this] { return checkCancelStatusForOperationQueue(nullptr); });
    } else {
        for (const SpreadElementPtr &spread : spreads) {
            // Asked before each spread, so one already begun is finished first.
            if (checkCancelStatusForOperationQueue(nullptr))
                break;
            renderer.renderSpreadElement(spread, exportSize, folder);
        }
    }
    // A cancel asked in the last spread's report still ends the part as cancelled.
    checkCancelStatusForOperationQueue(nullptr);
    // Also after a cancel: the document holds the spreads rendered so far.
    renderer.verifyRendering();
    // The file names are collected after the verification, and the dates are set last, when the
    // files are on disk. writtenFiles holds the whole run so far, so files of earlier parts get
    // the new date too.
    addWrittenFiles(renderer.writtenFileNames());
    updateModifyDateForImages(writtenFiles());
}

// Writes the chosen spreads into `folder` with the type now in m_options. Package steps call it as
// well, after changing those options, so nothing here may be remembered from one call to the next.
void AlbumExporter::exportPrintVersionToFolder(const QString &folder)
{
    QDir().mkpath(folder);
    const bool firstAsPage = firstSpreadIsRightPage();
    // The width of the numbers comes from the whole album, not from the spreads chosen. Exporting
    // spread 3 of 120 alone thus gives the same name as exporting them all.
    const QString format = numberFormatForCount(
        numberedItemsCount(m_proofingExportedSpread, m_options.renderAsPages));
    const QSizeF baseSize = printExportSize();
    // The settings get the same factor as the size below, so the renderer can scale what it
    // measures in print units to match the smaller page.
    const double fit = fitScaleCoefficient(baseSize, m_maxOutput, m_options.exportFileType,
                                           m_options.shouldCreateIndividualImages);
    const QSizeF exportSize = normalizeExportSize(baseSize, fit);
    const QColorSpace profile = ColorSpaceExtended::colorSpaceFromString(m_options.colorProfile);

    // All spreads go into one document, so they share one renderer and are drawn in order, without
    // a queue.
    if (isDocumentType(m_options.exportFileType)) {
        std::unique_ptr<FVSpreadRenderer> renderer = createPrintRenderer(format, firstAsPage);
        if (!renderer)
            return;
        FVSpreadRendererSettings &settings = renderer->settings();
        settings.fitScaleCoeficient = fit;
        settings.isPackageUpload = isExportingToPackage();
        settings.filenameScheme = m_filenameScheme;
        settings.isNeedToCreateTemporaryFolder = true;
        settings.colorProfile = profile;
        renderAsOneDocument(*renderer, m_exportedSpread, exportSize, folder);
        return;
    }

    // One renderer per spread; the spreads are copies, so several may render at once, as many
    // as the cores and the memory budget allow.
    const int spreadsAtOnce = m_options.concurrentSpreads > 0
                                  ? m_options.concurrentSpreads
                                  : concurrentSpreadsFor(exportSize, m_options.exportFileType);
    // Counts the spreads that will really run together: with four places but a single spread to
    // export, that spread is treated as alone and may use every core.
    const int picturesAtOnce = framePicturesInFlightFor(
        int(std::min<qsizetype>(spreadsAtOnce, std::max<qsizetype>(1, m_exportedSpread.size()))));
    // The operations hold this queue and `this` by reference. The wait below therefore has to stay
    // before any way out of the method.
    OperationQueue queue(QStringLiteral("Print export"), spreadsAtOnce);
    const double dpi = double(m_options.printDpi);
    for (const SpreadElementPtr &spread : std::as_const(m_exportedSpread)) {
        queue.addOperation([this, spread, &queue, format, firstAsPage, fit, exportSize, profile,
                            dpi, folder, picturesAtOnce] {
            // The operation that finds the request cancels the rest of the queue. Spreads already
            // being drawn run to their end.
            if (checkCancelStatusForOperationQueue(&queue))
                return;
            // Each operation makes its own renderer, since the settings and the list of written
            // files belong to the renderer and must not be shared between threads.
            std::unique_ptr<FVSpreadRenderer> renderer = createPrintRenderer(format, firstAsPage);
            if (!renderer)
                return;
            FVSpreadRendererSettings &settings = renderer->settings();
            settings.colorProfile = profile;
            settings.fitScaleCoeficient = fit;
            settings.isPackageUpload = isExportingToPackage();
            settings.filenameScheme = m_filenameScheme;
            settings.isNeedToCreateTemporaryFolder = true;
            settings.shouldPrintIndividualImages = m_options.shouldCreateIndividualImages;
            settings.individualBleedValue = Utilities::convertUnitValue(
                m_options.individualImageBleed, 0, 3, qint64(dpi));
            settings.individualTrimValue = Utilities::convertUnitValue(
                m_options.individualImageTrim, 0, 3, qint64(dpi));
            // Only the JPEG renderer takes a limit on the pictures it makes at once.
            if (auto *jpeg = dynamic_cast<JpegSpreadRenderer *>(renderer.get()))
                jpeg->setFramePicturesInFlight(picturesAtOnce);
            renderer->renderSpreadElement(spread, exportSize, folder);
            addWrittenFiles(renderer->writtenFileNames());
        });
    }
    queue.waitUntilAllOperationsAreFinished();
    // When every spread was in flight before the first report, no spread is left to read a
    // cancel asked meanwhile: the part still ends as cancelled.
    checkCancelStatusForOperationQueue(&queue);
    // Done once after the wait, when no renderer is still writing to the files.
    updateModifyDateForImages(writtenFiles());
}

// Draws every copied spread of the album, not just the chosen ones, at the proofing size and in
// sRGB whatever profile the print uses.
void AlbumExporter::exportProofingToFolder(const QString &folder)
{
    QDir().mkpath(folder);
    // Proofs are not cut into pages, so spreads are counted: 10 spreads give two digits, and so
    // would 99.
    const QString format = numberFormatForCount(numberedItemsCount(m_proofingExportedSpread, false));
    const QColorSpace srgb = ColorSpaceExtended::colorSpaceFromString(QStringLiteral("sRGB"));
    const QSizeF size = m_options.exportProofingSize;
    // Of the proofing types, only PDF goes into a single document; the others are drawn spread by
    // spread below.
    if (m_options.proofingExportFileType == FVSpreadRenderer::ExportFileTypePDF) {
        std::unique_ptr<FVSpreadRenderer> renderer = createProofingRenderer(format);
        if (!renderer)
            return;
        renderer->settings().ignoreFirstLastPageType = m_options.shouldExportPagabaseLayoutAsSpread;
        renderer->settings().colorProfile = srgb;
        renderAsOneDocument(*renderer, m_proofingExportedSpread, size, folder);
        return;
    }
    // There is no memory budget here as there is for print: without a number in the options, as
    // many spreads run as there are cores.
    OperationQueue queue(QStringLiteral("Proofing export"), m_options.concurrentSpreads > 0
                                                                ? m_options.concurrentSpreads
                                                                : QThread::idealThreadCount());
    for (const SpreadElementPtr &spread : std::as_const(m_proofingExportedSpread)) {
        queue.addOperation([this, spread, &queue, format, srgb, size, folder] {
            if (checkCancelStatusForOperationQueue(&queue))
                return;
            std::unique_ptr<FVSpreadRenderer> renderer = createProofingRenderer(format);
            if (!renderer)
                return;
            renderer->settings().ignoreFirstLastPageType =
                m_options.shouldExportPagabaseLayoutAsSpread;
            renderer->settings().colorProfile = srgb;
            // The spreads already keep the cores busy, so pictures within one spread are made one
            // after another; making them at once as well would only add threads and memory.
            if (auto *jpeg = dynamic_cast<JpegSpreadRenderer *>(renderer.get()))
                jpeg->setMakesFramePicturesConcurrently(false);
            renderer->renderSpreadElement(spread, size, folder);
            addWrittenFiles(renderer->writtenFileNames());
        });
    }
    // The operations refer to this queue, so it has to be empty before the method returns.
    queue.waitUntilAllOperationsAreFinished();
    checkCancelStatusForOperationQueue(&queue);
    updateModifyDateForImages(writtenFiles());
}

// Draws each spread and its single pictures into the album's folder under `folder`, then writes
// album.xml beside them. The pictures go into Resources, in folders named by identifiers, which is
// where createAlbumXML looks for them.
void AlbumExporter::exportCloudProofingVersionToFolder(const QString &folder)
{
    const double ratio =
        m_scaledSpreadSize.height() > 0.0
            ? exporterRound(m_scaledSpreadSize.width() * 1000.0 / m_scaledSpreadSize.height()) / 1000.0
            : 0.0;
    // The width is fixed and the height follows the ratio: 1.333 gives 2048 / 1.333 = 1536.4, so
    // 1536.
    const QSizeF imageSize(2048.0, ratio > 0.0 ? exporterRound(2048.0 / ratio) : 0.0);
    const QString albumFolder = QDir(folder).filePath(m_albumUUID);
    const QString resources = QDir(albumFolder).filePath(QStringLiteral("Resources"));
    const QString originals = QDir(albumFolder).filePath(QStringLiteral("OriginalResources"));
    QDir().mkpath(resources);
    QDir().mkpath(originals);

    // Set on the queue's thread and read here after the wait. It records that a spread was left
    // half done, in which case no description may be written.
    std::atomic<bool> stopped = false;
    // One spread at a time, so the reports come in album order.
    OperationQueue queue(QStringLiteral("Cloud proofing export"), 1);
    for (const SpreadElementPtr &spread : std::as_const(m_proofingExportedSpread)) {
        queue.addOperation([this, spread, &queue, &stopped, imageSize, resources, originals] {
            // Both are needed: the check consumes the request, so a later operation would find
            // none and has to see the lasting mark instead. The mark also stops this part when an
            // earlier one was cancelled.
            if (checkCancelStatusForOperationQueue(&queue) || m_exportingCanceled)
                return;
            std::unique_ptr<FVSpreadRenderer> renderer = createCloudProofingRenderer();
            if (!spread->layout() || !renderer) {
                // A spread that cannot be drawn is reported as well. The image total counts every
                // spread, and progress would otherwise stop short of the end.
                if (m_delegate)
                    m_delegate->imageRenderingFinished(renderer.get());
                return;
            }
            const QString spreadFolder = QDir(resources).filePath(spread->uuid());
            if (checkCancelStatusForOperationQueue(&queue) || m_exportingCanceled) {
                stopped = true;
                return;
            }
            QDir().mkpath(spreadFolder);
            // Sharpening is for the spread's picture alone. It is switched off again before the
            // single pictures, which the same renderer makes afterwards.
            renderer->settings().shouldSharpenProofingOutput = true;
            // Pixels for each unit of print width: 2048 over a print 20 wide gives 102.4.
            renderer->settings().proofingScale =
                m_options.printSize.width() > 0.0 ? imageSize.width() / m_options.printSize.width()
                                                  : 0.0;
            renderer->renderSpreadElement(spread, imageSize, spreadFolder);
            // Asked again between the two halves of the work, so a cancel need not wait for the
            // single pictures.
            if (checkCancelStatusForOperationQueue(&queue) || m_exportingCanceled) {
                stopped = true;
                return;
            }
            renderer->settings().shouldSharpenProofingOutput = false;
            renderer->renderSingleImagesToPath(resources, originals);
            // This renderer has no delegate of its own, so the report is made here, once for the
            // spread and its single pictures together.
            if (m_delegate)
                m_delegate->imageRenderingFinished(renderer.get());
        });
    }
    queue.waitUntilAllOperationsAreFinished();
    // A cancel asked in the last spread's report leaves out the album description too.
    if (checkCancelStatusForOperationQueue(&queue) || m_exportingCanceled || stopped)
        return;
    // Comes after all drawing, because it reads the rendered pictures and renames their folders.
    const QString text = createAlbumXML(resources);
    FVError error;
    if (!writeToFileIfEnoughFreeDiskSpace(text, QDir(albumFolder).filePath(QStringLiteral("album.xml")),
                                          true, QStringConverter::Utf8, &error)) {
        // The pictures stay in place when the description cannot be written; the delegate is told
        // so that the folder is not taken for complete.
        if (m_delegate)
            m_delegate->renderFailed(nullptr, error);
    }
}

// Renderers

std::unique_ptr<FVSpreadRenderer> AlbumExporter::rendererForType(qint64 type, double dpi,
                                                                 bool cloud) const
{
    // A type without a renderer gives null, and the callers have to test for it. A new file type
    // needs its case here.
    switch (type) {
    case FVSpreadRenderer::ExportFileTypeJPEG:
        return std::make_unique<JpegSpreadRenderer>(dpi, cloud);
    case FVSpreadRenderer::ExportFileTypePDF:
        return std::make_unique<PdfSpreadRenderer>(dpi, cloud);
    case FVSpreadRenderer::ExportFileTypePDFX3:
        return std::make_unique<PdfX3SpreadRender>(dpi, cloud);
    case FVSpreadRenderer::ExportFileTypePSD:
        return std::make_unique<PsdSpreadRenderer>(dpi, cloud);
    case FVSpreadRenderer::ExportFileTypeIDML:
        return std::make_unique<IDMLSpreadRenderer>(dpi, cloud);
    default:
        return nullptr;
    }
}

// Sets what the print, proofing and cloud renderers have in common. Those methods call it first
// and then overwrite single values, such as the gap distance for print or the file type for
// proofs; called last, it would undo them. It also runs on the queues' threads, so it only reads
// the exporter.
void AlbumExporter::initializeBasicParameters(FVSpreadRendererSettings &settings) const
{
    // Without a library the renderer gets an empty one, so it finds no pictures but still has an
    // object to ask.
    settings.imageLibrary = m_images ? m_images : std::make_shared<const RenderImageLibrary>();
    settings.album = m_albumValues;
    settings.sharpenPreset = quint32(m_options.sharpenPreset);
    settings.trimBleedArea = false;
    settings.projectName = m_options.projectName;
    settings.drawFullSinglePageSpread = false;
    settings.cutSpreadToPages = m_options.renderAsPages;
    settings.jpegQuality = m_options.jpegQuality;
    settings.exportFileType = m_options.exportFileType;
    settings.bleedZone = m_options.bleedZone;
    settings.safeZone = m_options.safeZone;
    settings.generalUnits = m_generalUnits;
    settings.strokeUnits = m_strokeUnits;
    settings.singlePageInnerBleedZone = m_singleInnerBleed;
    settings.doublePageInnerBleedZone = m_doubleInnerBleed;
    settings.safeZoneGutter = m_safeZoneGutter;
    settings.gapRescaleCoeficient = m_gapRescale;
    settings.printDPI = double(m_options.printDpi);
    settings.outputPrintSize = m_options.printSize;
    settings.defaultOutputAlbumSize = m_outputSizeInPixels;
    settings.defaultAlbumDPI = double(m_options.printDpi);
    settings.defaultLibraryGapDistance = m_options.libraryGapWidth;
    settings.displayScale = m_options.displayScale;
    // An empty path leaves the settings' own value in place.
    if (!m_options.exifToolPath.isEmpty())
        settings.exifToolPath = m_options.exifToolPath;
    // All renderers of a run share the one session started in startExporting.
    settings.exifTool = m_exifTool;
}

// Called on the queues' threads when spreads are drawn at once. The format and the first page flag
// are passed in because they are worked out once for the whole part.
std::unique_ptr<FVSpreadRenderer> AlbumExporter::createPrintRenderer(const QString &format,
                                                                     bool firstAsPage)
{
    std::unique_ptr<FVSpreadRenderer> renderer =
        rendererForType(m_options.exportFileType, double(m_options.printDpi), false);
    if (!renderer)
        return nullptr;
    renderer->setDelegate(m_delegate);
    FVSpreadRendererSettings &settings = renderer->settings();
    initializeBasicParameters(settings);
    settings.relativeFilePath = m_options.relativePathToFiles;
    settings.ignoreFirstLastPageType = m_options.ignoreFirstLastPageType;
    settings.isFirstSpreadAsPage = firstAsPage;
    settings.printVersionFormatter = format;
    // Print replaces the library's gap width, set in the common part, with the largest gap of the
    // album.
    settings.defaultLibraryGapDistance = m_maxGapDistance;
    // The box's tick means "draw the pages apart with the inside bleed", the renderer's flag
    // the widening of frames instead.
    settings.shouldDrawInsideBleedFill = !m_options.shouldDrawInsideBleedFill;
    settings.renderedSpreadLabelMode = m_spreadLabelMode;
    settings.spreadBackgroundColorForMattedAlbum = m_mattedBackground;
    settings.spreadTextureImageName = m_textureName;
    return renderer;
}

std::unique_ptr<FVSpreadRenderer> AlbumExporter::createProofingRenderer(const QString &format)
{
    const qint64 type = m_options.shouldExportProofingVersion ? m_options.proofingExportFileType
                                                               : m_options.exportFileType;
    // Proofs are made at 72 dpi; their real size comes from the export size given when drawing.
    std::unique_ptr<FVSpreadRenderer> renderer = rendererForType(type, 72.0, false);
    if (!renderer)
        return nullptr;
    renderer->setDelegate(m_delegate);
    FVSpreadRendererSettings &settings = renderer->settings();
    initializeBasicParameters(settings);
    // The common part copied the print choice of cutting into pages; proofs always show whole
    // spreads.
    settings.cutSpreadToPages = false;
    settings.printVersionFormatter = format;
    settings.spreadTextureImageName = m_textureName;
    settings.shouldExportProofingVersion = true;
    settings.shouldDrawSpreadNumbers = m_options.shouldDrawSpreadNumbers;
    settings.shouldDrawImageNumbers = m_options.shouldDrawImageNumbers;
    settings.imageNumbersExportType = m_options.imageNumbersExportType;
    settings.shouldDrawImageFileNames = m_options.shouldDrawImageFileNames;
    settings.shouldDrawWatermark = m_options.shouldDrawWatermark;
    settings.watermarkPath = m_options.watermarkPath;
    // Pixels of the proof for each unit of print width: 1000 over a print 20 wide gives 50.
    // Without a print width it is 0, which avoids the division.
    settings.proofingScale = m_options.printSize.width() > 0.0
                                 ? m_options.exportProofingSize.width() / m_options.printSize.width()
                                 : 0.0;
    settings.shouldDrawGutterLine = m_options.shouldDrawGutterLine;
    settings.trimBleedArea = m_options.trimBleedAreaForProofing;
    // Replaces the print file type that the common part has set.
    settings.exportFileType = m_options.proofingExportFileType;
    return renderer;
}

// Always a JPEG renderer, whatever type the print has, so it never returns null.
std::unique_ptr<FVSpreadRenderer> AlbumExporter::createCloudProofingRenderer()
{
    auto renderer = std::make_unique<JpegSpreadRenderer>(72.0, true);
    FVSpreadRendererSettings &settings = renderer->settings();
    initializeBasicParameters(settings);
    // Whole spreads with the bleed trimmed, even if the print options ask for pages: the album
    // description has one picture for a spread.
    settings.ignoreFirstLastPageType = true;
    settings.cutSpreadToPages = false;
    settings.printVersionFormatter = QString(QLatin1String(""));
    settings.shouldDrawInsideBleedFill = false;
    settings.spreadTextureImageName = m_textureName;
    settings.shouldExportProofingVersion = true;
    settings.trimBleedArea = true;
    settings.exportFileType = FVSpreadRenderer::ExportFileTypeJPEG;
    settings.colorProfile = ColorSpaceExtended::colorSpaceFromString(QStringLiteral("sRGB"));
    // The exporter reports each spread itself. With a delegate here, the spread and its single
    // pictures would be counted again.
    renderer->setDelegate(nullptr);
    return renderer;
}

// Counts, names, dates

qint64 AlbumExporter::calculateImagesCountInExportForPrint() const
{
    // For a package, the queue has to be prepared before this is asked, as the answer is -1
    // without it.
    if (isNeededExportToPackage())
        return totalImageNumberWhichWillBeExportedToPackage();
    return m_exportedSpread.size();
}

// The number of reports to expect, for the progress display. With 5 spreads chosen for print from
// an album of 30, and proofs asked for, it is 5 + 30 = 35.
qint64 AlbumExporter::calculateImagesCount() const
{
    qint64 count = 0;
    if (m_options.exportPrintVersion)
        count = calculateImagesCountInExportForPrint();
    if (m_options.shouldExportProofingVersion)
        count += m_proofingExportedSpread.size();
    if (m_options.exportCloudProofingVersion) {
        if (m_options.exportPrintVersion)
            count += m_proofingExportedSpread.size();
        else
            count = m_proofingExportedSpread.size();
    }
    return count;
}

// Lists the files this export would overwrite, by name without folder. A bare renderer works out
// the names and nothing is drawn. The scheme, number format and first page flag have to be the
// same as in the real run, or the names would not match the files it writes.
QStringList AlbumExporter::getListDuplicateItems()
{
    FVSpreadRenderer names;
    FVSpreadRendererSettings settings;
    settings.album = m_albumValues;
    settings.projectName = m_options.projectName;
    settings.shouldPrintIndividualImages = m_options.shouldCreateIndividualImages;
    settings.filenameScheme = m_filenameScheme;
    settings.isNeedToCreateTemporaryFolder = false;
    names.setSettings(settings);
    QStringList result;
    const auto collect = [&result](const QStringList &paths) {
        for (const QString &path : paths) {
            if (QFileInfo::exists(path))
                result.append(QFileInfo(path).fileName());
        }
    };
    if (m_options.exportPrintVersion) {
        const QString format = numberFormatForCount(
            numberedItemsCount(m_proofingExportedSpread, m_options.renderAsPages));
        const bool firstAsPage = firstSpreadIsRightPage();
        // A document has one file for all its spreads, so the first spread is enough to get its
        // name. The minimum keeps an empty selection from reaching into the list.
        const qsizetype count = isDocumentType(m_options.exportFileType)
                                    ? std::min<qsizetype>(1, m_exportedSpread.size())
                                    : m_exportedSpread.size();
        for (qsizetype i = 0; i < count; ++i) {
            // The pointer can be followed without a test, as the constructor adds only copies that
            // succeeded.
            collect(names.getPrintFileNamesForProject(
                m_options.projectName, *m_exportedSpread.at(i), m_options.exportedFolder,
                m_options.renderAsPages, firstAsPage, format, false, m_options.exportFileType));
        }
    }
    if (m_options.shouldExportProofingVersion) {
        const QString format =
            numberFormatForCount(numberedItemsCount(m_proofingExportedSpread, false));
        // Proofs follow the same rule, but over the whole album and with PDF as the one document
        // type.
        const qsizetype count = m_options.proofingExportFileType == FVSpreadRenderer::ExportFileTypePDF
                                    ? std::min<qsizetype>(1, m_proofingExportedSpread.size())
                                    : m_proofingExportedSpread.size();
        for (qsizetype i = 0; i < count; ++i) {
            collect(names.getPrintFileNamesForProject(
                m_options.projectName, *m_proofingExportedSpread.at(i),
                m_options.exportProofingFolder, false, false, format, true,
                m_options.proofingExportFileType));
        }
    }
    return result;
}

// The time is taken once before the loop, so all files of the run carry the same date however long
// the loop takes.
void AlbumExporter::updateModifyDateForImages(const QStringList &paths) const
{
    const QDateTime now = QDateTime::currentDateTime();
    for (const QString &path : paths) {
        QFile file(path);
        // The time can be set only on an open file. ExistingOnly keeps a file removed meanwhile
        // from being created anew, and opening for reading and writing leaves the contents as they
        // are. A file that cannot be opened keeps its date.
        if (file.exists() && file.open(QIODevice::ReadWrite | QIODevice::ExistingOnly))
            file.setFileTime(now, QFileDevice::FileModificationTime);
    }
}
