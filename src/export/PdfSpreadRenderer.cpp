#include "PdfSpreadRenderer.h"

#include "PdfDocumentFinishing.h"
#include "PdfJpegPictures.h"

#include <foundation/ApplicationVersion.h>
#include <platform/Dispatch.h>
#include <platform/FVError.h>
#include <platform/FileWriting.h>
#include <render/FVSpreadRendererDelegate.h>

#include <QFile>
#include <QFileInfo>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QScopeGuard>
#include <QThread>

#include <atomic>
#include <cmath>
#include <condition_variable>
#include <mutex>

namespace {

constexpr double kPdfProofingQuality = 0.75;
/// The reserve every checked write keeps free on the volume.
constexpr qint64 kPdfWriteReserve = 5 * 1024 * 1024;

double pdfRound(double value)
{
    // Halves go away from zero: 297.5 becomes 298.
    return double(std::round(float(value)));
}

/// No pixel lets the page show through.
bool pdfPictureIsOpaque(const QImage &picture)
{
    if (!picture.hasAlphaChannel())
        return true;
    // Plain and premultiplied ARGB keep alpha in the same byte, so neither needs converting for
    // this test.
    const QImage argb = picture.format() == QImage::Format_ARGB32
                                || picture.format() == QImage::Format_ARGB32_Premultiplied
                            ? picture
                            : picture.convertToFormat(QImage::Format_ARGB32);
    const int width = argb.width();
    for (int y = 0; y < argb.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(argb.constScanLine(y));
        for (int x = 0; x < width; ++x) {
            if (qAlpha(line[x]) != 255)
                return false;
        }
    }
    return true;
}

/// The spreads being made ahead: one slot each, filled on the pool.
struct PdfPicturesAhead
{
    // A one-time handover: one fill and one take. The fill has to happen even when there is
    // nothing to deliver, because take waits without a time limit.
    std::mutex mutex;
    std::condition_variable ready;
    bool done = false;
    QList<QHash<qint64, QImage>> pictures;

    void fill(QList<QHash<qint64, QImage>> made)
    {
        std::lock_guard lock(mutex);
        pictures = std::move(made);
        done = true;
        ready.notify_all();
    }
    QList<QHash<qint64, QImage>> take()
    {
        std::unique_lock lock(mutex);
        // Testing the flag under the lock covers a fill that came before the wait as well as a
        // spurious wake-up.
        ready.wait(lock, [this] { return done; });
        return std::move(pictures);
    }
};

} // namespace

PdfSpreadRenderer::PdfSpreadRenderer(double dpi, bool isCloudProofingVersion)
    : JpegSpreadRenderer(dpi, isCloudProofingVersion)
{
}

PdfSpreadRenderer::~PdfSpreadRenderer()
{
    // Pictures still being made read this renderer's picture store.
    finishPictureStream();
    // The painter and the writer still write into the file, so they have to end before it is
    // removed. After verification the path is empty and nothing is removed here.
    closeDocument();
    if (!m_temporaryPath.isEmpty())
        QFile::remove(m_temporaryPath);
}

void PdfSpreadRenderer::createPdfContextAndInitializePdfDataWithExportSize(const QSizeF &size)
{
    m_documentExportSize = size;
    // Turns export pixels into points. At 300 dpi the factor is 0.24, so a width of 2480 gives
    // 595.2 and a page 595 points wide; cut into pages, it is 297.6 and rounds to 298. A proof
    // uses the display scale instead.
    const double s = settings().shouldExportProofingVersion ? settings().displayScale
                                                            : double(72.0f / float(dpi()));
    const double c = settings().cutSpreadToPages ? 0.5 : 1.0;
    m_pdfPageRect = QRectF(0, 0, std::floor(size.width() * s * c + 0.5),
                           std::floor(size.height() * s + 0.5));
}

QRectF PdfSpreadRenderer::pageRect() const
{
    const SpreadElementPtr &spread = spreadElement();
    // A spread with only one page, exported uncut, gets half the width: 595 points become 298.
    // Cutting has already halved the rectangle, hence the exclusion.
    if (!settings().cutSpreadToPages && !isCloudProofingVersion()
        && !settings().ignoreFirstLastPageType && spread && spread->pageSide() != PageSide::Both)
        return QRectF(0, 0, pdfRound(m_pdfPageRect.width() / 2.0), m_pdfPageRect.height());
    return m_pdfPageRect;
}

void PdfSpreadRenderer::renderSpreadElement(const SpreadElementPtr &spreadElement,
                                            const QSizeF &exportSize, const QString &path)
{
    // A maker runs the drawing only to reach prepareRenderObjects, which collects the pictures. It
    // reports nothing to the delegate and leaves the collected lists in place for its caller to
    // take.
    if (m_makesPicturesOnly) {
        if (initializeTemplateInfoWithSpreadElement(spreadElement, exportSize, path))
            drawSpread();
        clearRenderedImage();
        return;
    }
    if (initializeTemplateInfoWithSpreadElement(spreadElement, exportSize, path)
        && m_pdfPageRect.width() > 0.0 && m_pdfPageRect.height() > 0.0) {
        ensurePictureStore(exportedFileNames().value(0));
        drawSpread();
    }
    finishPictureStream();
    // The spread fails here, which ends the run; the document is then not kept.
    reportUnreadablePictures();
    // Lists are taken from the front, so one left over here would be used for the first page of
    // the next spread.
    m_pagePictures.clear();
    clearRenderedImage();
    if (delegate())
        delegate()->imageRenderingFinished(this);
}

void PdfSpreadRenderer::renderSpreadElements(const QList<SpreadElementPtr> &spreads,
                                             const QSizeF &exportSize, const QString &path,
                                             const std::function<bool()> &shouldStop)
{
    if (spreads.isEmpty())
        return;
    // Has to come before the first maker starts: each gets the store pointer by value and would
    // not see a store created later.
    if (spreads.first())
        ensurePictureStore(documentTarget(*spreads.first(), path));
    // The makers get copies: nothing of this renderer is read off its thread.
    const FVSpreadRendererSettings makerSettings = settings();
    const double makerDpi = double(dpi());
    const bool cloud = isCloudProofingVersion();
    const std::shared_ptr<PdfJpegPictures> pictures = m_pictures;
    // Shared by the tasks and this function. A task that finds it set fills its slot with an empty
    // list instead of making pictures.
    const auto stopped = std::make_shared<std::atomic_bool>(false);
    std::vector<std::shared_ptr<PdfPicturesAhead>> ahead(size_t(spreads.size()));
    qsizetype started = 0;
    // The slot index equals the spread index. The counter is touched on the calling thread only,
    // and the task works on copies, so it holds no reference to this function's locals.
    const auto startNext = [&] {
        auto slot = std::make_shared<PdfPicturesAhead>();
        ahead[size_t(started)] = slot;
        const SpreadElementPtr spread = spreads.at(started++);
        Dispatch::concurrentAsync([=] {
            slot->fill(stopped->load() ? QList<FramePictures>()
                                       : makeSpreadPicturesAhead(makerSettings, makerDpi, cloud,
                                                                 pictures, spread, exportSize,
                                                                 path));
        });
    };
    // As many spreads ahead as cores; the pictures held are mostly stand-ins of a few pixels.
    const qsizetype width = std::max(1, QThread::idealThreadCount());
    // With four cores and ten spreads, 0 to 3 start at once, and taking the pictures of spread 0
    // starts spread 4. At most four spreads are being made or waiting at a time, which bounds the
    // memory held.
    while (started < spreads.size() && started < width)
        startNext();
    for (qsizetype i = 0; i < spreads.size(); ++i) {
        // Asked between spreads, so a spread already begun is drawn to its end.
        if (shouldStop && shouldStop())
            break;
        // Waits for this very spread. Makers may finish in any order, but the pages still follow
        // the order of the list.
        QList<FramePictures> made = ahead[size_t(i)]->take();
        ahead[size_t(i)].reset();
        if (started < spreads.size())
            startNext();
        m_pagePictures = std::move(made);
        renderSpreadElement(spreads.at(i), exportSize, path);
    }
    // Makers still at work write into the picture store: the document waits for them.
    stopped->store(true);
    // Slots already taken are null, and so are those never started. In the example above, stopping
    // before spread 2 leaves slots 2 to 5 to wait for.
    for (const std::shared_ptr<PdfPicturesAhead> &slot : ahead) {
        if (slot)
            slot->take();
    }
}

QList<JpegSpreadRenderer::FramePictures> PdfSpreadRenderer::makeSpreadPicturesAhead(
    const FVSpreadRendererSettings &settings, double dpi, bool isCloudProofingVersion,
    const std::shared_ptr<PdfJpegPictures> &pictures, const SpreadElementPtr &spreadElement,
    const QSizeF &exportSize, const QString &path)
{
    // A renderer of its own for the pool thread, sharing only the picture store with the one that
    // draws. In this mode it opens no document, so its destructor has no file to remove.
    PdfSpreadRenderer maker(dpi, isCloudProofingVersion);
    maker.setSettings(settings);
    maker.m_pictures = pictures;
    maker.m_makesPicturesOnly = true;
    maker.renderSpreadElement(spreadElement, exportSize, path);
    return std::move(maker.m_pagePictures);
}

QString PdfSpreadRenderer::documentTarget(const SpreadElement &spread, const QString &folder)
{
    // An empty name list gives an empty string, and ensurePictureStore then creates no store.
    return getPrintFileNamesForProject(settings().projectName, spread, folder,
                                       settings().cutSpreadToPages, settings().isFirstSpreadAsPage,
                                       settings().printVersionFormatter,
                                       settings().shouldExportProofingVersion,
                                       settings().exportFileType)
        .value(0);
}

void PdfSpreadRenderer::ensurePictureStore(const QString &target)
{
    if (!m_pictures && !target.isEmpty())
        m_pictures = std::make_shared<PdfJpegPictures>(
            FileWriting::temporaryPathFor(target + QStringLiteral(".pictures")));
}

void PdfSpreadRenderer::prepareRenderObjects(
    const std::vector<std::unique_ptr<FVRenderObject>> &objects, qint32 pageSide)
{
    if (m_makesPicturesOnly) {
        // Adds one list per call, and the drawing renderer takes one per call from the front. Both
        // therefore have to go through the pages of a spread in the same order, which is why the
        // maker gets the same settings.
        m_pagePictures.append(makeFramePictures(objects, makesFramePicturesConcurrently()));
        return;
    }
    if (!m_pagePictures.isEmpty()) {
        usePreparedPictures(objects, m_pagePictures.takeFirst());
        return;
    }
    // Nothing was prepared, as when a spread is rendered on its own: the base class makes the
    // pictures now.
    JpegSpreadRenderer::prepareRenderObjects(objects, pageSide);
}

// Starts a page of the document, creating the document with the first one, and runs the drawing
// block on it. The completion block is called on every way out, with a null image, because the
// page goes to the PDF and not into a bitmap.
void PdfSpreadRenderer::beginPageDrawing(const QSizeF &size, qint32 pageSide,
                                         const std::function<void()> &drawingBlock,
                                         const std::function<void(QImage &bitmap)> &completionBlock)
{
    QImage none;
    if (m_makesPicturesOnly) {
        if (completionBlock)
            completionBlock(none);
        return;
    }
    const QRectF box = pageRect();
    // Written as a negated comparison so that a size that is not a number is refused too.
    if (!(size.width() > 0.0) || !(size.height() > 0.0) || box.isEmpty()) {
        if (completionBlock)
            completionBlock(none);
        return;
    }
    // An exact match keeps Qt from replacing the size with a standard one that is merely close.
    const QPageSize pageSize(box.size(), QPageSize::Point, QString(), QPageSize::ExactMatch);
    if (!m_writer) {
        // A temporary name beside the target: a killed run leaves nothing under a final name,
        // and the clean-up after it knows the name.
        m_temporaryPath = FileWriting::temporaryPathFor(exportedFileNames().value(0));
        m_file = std::make_unique<QFile>(m_temporaryPath);
        // Fails when the file already exists, so another file of that name is not overwritten.
        if (!m_file->open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            reportRenderFailed(
                FileWriting::failureAt(exportedFileNames().value(0), m_file->errorString()));
            m_file.reset();
            // With the path cleared, neither verification nor the destructor removes a file that
            // this renderer did not create.
            m_temporaryPath.clear();
            if (completionBlock)
                completionBlock(none);
            return;
        }
        m_writer = std::make_unique<QPdfWriter>(m_file.get());
        // At 72 dots per inch one painter unit is one point, the unit of the page rectangle.
        m_writer->setResolution(72);
        m_writer->setPageMargins(QMarginsF(0, 0, 0, 0));
        // Set before the painter begins, because beginning starts the first page with the size
        // known at that time.
        m_writer->setPageSize(pageSize);
        m_writer->setCreator(ApplicationVersion::fullApplicationName());
        m_writer->setTitle(settings().projectName);
        m_painter = std::make_unique<QPainter>();
        if (!m_painter->begin(m_writer.get())) {
            reportRenderFailed(WriteFailed, QStringLiteral("The PDF document cannot be begun."));
            // Drops the writer but keeps the file object and its path, so that verification finds
            // no document and removes the temporary file.
            closeDocument();
            if (completionBlock)
                completionBlock(none);
            return;
        }
    } else {
        // A new size applies from the next page on, so it has to be set before that page starts.
        m_writer->setPageSize(pageSize);
        m_writer->newPage();
    }
    ++m_pageCount;
    m_activePageSide = pageSide;

    // The trim box: the media box less the bleed on the page's outer edges.
    const double bleedX = settings().bleedZone.width() * 72.0 * settings().fitScaleCoeficient;
    // With a fit coefficient of 1, a bleed of 0.125 becomes 9 points.
    const double bleedY = settings().bleedZone.height() * 72.0 * settings().fitScaleCoeficient;
    qint32 side = pageSide;
    // A spread page narrowed to one side by pageRect is treated as that side, so that no bleed is
    // taken off at the fold.
    if (side == PageSideSpread && spreadElement() && spreadElement()->pageSide() != PageSide::Both
        && !settings().ignoreFirstLastPageType && box.width() < m_pdfPageRect.width())
        side = pageSideValue(spreadElement()->pageSide());
    // A right page 298 points wide with 9 points of bleed is trimmed from 0 to 289; a left page
    // from 9 to 298. The same height comes off top and bottom, so the box reads the same from
    // either edge.
    QRectF trim = box.adjusted(side == PageSideRight ? 0.0 : bleedX, bleedY,
                               side == PageSideLeft ? 0.0 : -bleedX, -bleedY);
    // Proofs, and pages whose bleed would leave nothing, take the whole page as the trim box.
    if (trim.width() <= 0.0 || trim.height() <= 0.0 || settings().shouldExportProofingVersion)
        trim = box;
    // One entry for each page begun, so the index in the list is the page's index in the document.
    m_trimBoxes.append(trim);

    QPainter &painter = *m_painter;
    painter.save();
    painter.resetTransform();
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    // The drawing code works in export pixels, and this maps them to the page. A spread 2480
    // pixels wide on 595 points is scaled by about 0.24.
    painter.scale(box.width() / size.width(), box.height() / size.height());
    FVRenderContext context(&painter, size);
    // PDF/X-3 is PDF 1.3, which has no transparency.
    if (settings().exportFileType == ExportFileTypePDFX3) {
        // A spread has one colour per half, divided at the middle of its width; a single page
        // passes its own colour for both halves.
        const bool spread = pageSide == PageSideSpread;
        context.setFlattensTransparency(
            true, pageColorOfPageSide(spread ? PageSideLeft : pageSide),
            pageColorOfPageSide(spread ? PageSideRight : pageSide), size.width() / 2.0);
    }
    // The proofing parts are drawn after the pictures, into the same context, so they lie on top.
    beginDrawingOnContext(context, [&] {
        drawingBlock();
        if (settings().shouldExportProofingVersion)
            drawProofingComponentsIntoActiveContextForPageSide(pageSide);
    });
    painter.restore();
    if (completionBlock)
        completionBlock(none);
}

void PdfSpreadRenderer::drawInfoOnImage(const QRectF &rect, const QString &text,
                                        bool isSpreadLabel, qint32 pageSide, bool isTruncate)
{
    // When a two-page spread is cut, both pages go through this call. The label is kept for the
    // right one, or it would appear twice.
    if (isSpreadLabel && settings().cutSpreadToPages && spreadElement()
        && spreadElement()->pageSide() == PageSide::Both && m_activePageSide != PageSideRight)
        return;
    JpegSpreadRenderer::drawInfoOnImage(rect, text, isSpreadLabel, pageSide, isTruncate);
}

// Empty because there is no rendered bitmap: beginPageDrawing draws the proofing parts straight
// onto the page.
void PdfSpreadRenderer::drawProofingComponentsOnRenderedImage(QImage &bitmap, qint32 pageSide)
{
    Q_UNUSED(bitmap)
    Q_UNUSED(pageSide)
}

// Empty because pages are not saved one by one: verifyRendering writes the whole document.
void PdfSpreadRenderer::saveRenderedImageToFile(const QString &path)
{
    Q_UNUSED(path)
}

// The spread is drawn once with all its frames; the strip at the fold is handled per picture in
// drawInnerBleedImage.
void PdfSpreadRenderer::innerBleedModeDrawing()
{
    drawSpreadWithSize(exportedSize(), PageSideSpread, kAllFrames);
}

QImage PdfSpreadRenderer::drawTimelineElement(const TimelineElement &timelineElement,
                                              const LayoutFrame &layoutFrame,
                                              const LayoutFrame *originalLayoutFrame,
                                              bool useOriginalImage)
{
    if (!currentContext())
        return {};
    const QRectF rect = adjustLayoutFrame(layoutFrame);
    // Compressed already (finishedPicture), on the pool when made ahead.
    QImage picture =
        pictureOfFrame(timelineElement, layoutFrame, originalLayoutFrame, useOriginalImage);
    if (picture.isNull())
        return {};
    const bool lossless = isPngOriginal(timelineElement);
    const bool split = frameUnderTheInnerBleedGutter(rect, layoutFrame);
    if (m_pictures && m_pictures->isStandIn(picture)) {
        // Pieces cut from the picture, or its pixels mixed with the page, need the pixels.
        const bool cut = settings().shouldExportProofingVersion && settings().trimBleedArea
                         && innerBleedIsNoZero();
        const bool mixed = currentContext()->flattensTransparency() && timelineElement.opacity() < 1.0;
        if (!split && !cut && !mixed) {
            QPainter *painter = currentContext()->painter();
            const bool wasLossless = painter->testRenderHint(QPainter::LosslessImageRendering);
            // Kept exactly, so that the last pass finds it and puts the JPEG data in its place.
            painter->setRenderHint(QPainter::LosslessImageRendering, true);
            currentContext()->drawImage(rect, picture, timelineElement.opacity());
            painter->setRenderHint(QPainter::LosslessImageRendering, wasLossless);
            m_pictures->noteDrawn(picture);
            return {};
        }
        // From here on these are real pixels, read back from the store, and QPdfWriter encodes
        // them again. If they cannot be read, the frame stays empty.
        picture = m_pictures->pictureOf(picture);
        if (picture.isNull())
            return {};
        picture.setColorSpace(settings().colorProfile);
    }
    if (split) {
        drawInnerBleedImage(picture, rect, lossless, timelineElement.opacity());
        return {};
    }
    cutInnerBleedAreaFromImage(picture, layoutFrame, rect);
    drawCompressed(rect, picture, lossless, timelineElement.opacity());
    return {};
}

// A missing library or an unknown image counts as not PNG, so the picture is treated as a JPEG
// one.
bool PdfSpreadRenderer::isPngOriginal(const TimelineElement &timelineElement) const
{
    const RenderImageEntry *entry = settings().imageLibrary
                                        ? settings().imageLibrary->imageResourceWithUUID(
                                              timelineElement.imageUUID())
                                        : nullptr;
    return entry
           && entry->originalExtension.compare(QLatin1String("png"), Qt::CaseInsensitive) == 0;
}

QImage PdfSpreadRenderer::finishedPicture(QImage picture, const TimelineElement &timelineElement) const
{
    if (picture.isNull())
        return picture;
    // A display scale of 2 turns 3000 by 2000 pixels into 1500 by 1000. Proofs keep their size
    // here, since the scale is already part of their page size.
    const double scale = settings().displayScale;
    if (scale > 1.0 && !settings().shouldExportProofingVersion)
        picture = picture.scaled((QSizeF(picture.size()) / scale).toSize(), Qt::IgnoreAspectRatio,
                                 Qt::SmoothTransformation);
    const bool isPng = isPngOriginal(timelineElement);
    const double level = settings().shouldExportProofingVersion ? kPdfProofingQuality
                                                                : settings().jpegQuality;
    // Only opaque pictures qualify, as JPEG has no transparency, and PNG originals stay lossless.
    if (!isPng && m_pictures && pdfPictureIsOpaque(picture)) {
        // The encoded data goes into the document as it is; the page draws a stand-in.
        const QByteArray data = encodedBitmapRep(picture, "JPEG", level);
        QImage standIn = m_pictures->standInFor(data);
        if (!standIn.isNull())
            return standIn;
        // The store declined the data. Decoding what was just encoded gives the page the same
        // compression without a second encoding.
        QImage decoded = QImage::fromData(data, "JPEG");
        if (decoded.isNull())
            return picture;
        decoded.setColorSpace(settings().colorProfile);
        return decoded;
    }
    QImage compressed = compressBitmapRep(picture, isPng ? "PNG" : "JPEG", level);
    if (compressed.isNull())
        return picture;
    if (!isPng && picture.hasAlphaChannel()) {
        // JPEG keeps no transparency: the picture's own goes back with the compressed colours.
        compressed = compressed.convertToFormat(QImage::Format_ARGB32);
        // Works because the picture was scaled before compressing: both images have the same size.
        // The alpha comes from the uncompressed picture and so carries no JPEG artefacts.
        compressed.setAlphaChannel(picture.convertToFormat(QImage::Format_Alpha8));
    }
    compressed.setColorSpace(settings().colorProfile);
    return compressed;
}

void PdfSpreadRenderer::drawCompressed(const QRectF &rect, const QImage &picture, bool isPng,
                                       double opacity)
{
    if (picture.isNull() || rect.isEmpty())
        return;
    QPainter *painter = currentContext()->painter();
    const bool lossless = painter->testRenderHint(QPainter::LosslessImageRendering);
    // The hint decides whether the writer stores the picture losslessly. It is put back afterwards
    // because the frames that follow share the painter.
    painter->setRenderHint(QPainter::LosslessImageRendering, isPng);
    currentContext()->drawImage(rect, picture, opacity);
    painter->setRenderHint(QPainter::LosslessImageRendering, lossless);
}

void PdfSpreadRenderer::drawInnerBleedImage(const QImage &picture, const QRectF &rect, bool isPng,
                                            double opacity)
{
    // The page on the left ends with the strip of 2b pixels right of the fold; the right page
    // shows the picture from the fold on.
    const double b = scaledInnerBleedWidth();
    const double half = exportedSize().width() / 2.0;
    // For a spread 1000 wide with b = 10 and a frame at 300 that is 400 wide, x is 280, the left
    // part 220 wide and the right part 200. At two pixels per unit the left shows the first 440 of
    // 800 pixels and the right the last 400, so 40 pixels appear on both sides of the fold.
    const double x = rect.x() - 2.0 * b;
    const double w = rect.width();
    const double toPixels = w > 0.0 ? picture.width() / w : 0.0;
    const double leftWidth = half - x;
    const double rightWidth = rect.x() + w - half;
    if (leftWidth > 0.0 && toPixels > 0.0) {
        // Limiting the width to that of the frame covers a frame lying wholly on one side, where
        // the distance to the fold can exceed the picture.
        const QImage left = picture.copy(0, 0, int(std::lround(std::min(leftWidth, w) * toPixels)),
                                         picture.height());
        drawCompressed(QRectF(x, rect.y(), std::min(leftWidth, w), rect.height()), left, isPng,
                       opacity);
    }
    if (rightWidth > 0.0 && toPixels > 0.0) {
        const int pixels = int(std::lround(std::min(rightWidth, w) * toPixels));
        // Counted from the right edge, so rounding shifts the cut at the fold and not the
        // picture's outer edge.
        const QImage right = picture.copy(picture.width() - pixels, 0, pixels, picture.height());
        drawCompressed(QRectF(half, rect.y(), std::min(rightWidth, w), rect.height()), right,
                       isPng, opacity);
    }
}

// The order matters: ending the painter writes the rest of the PDF, which needs the writer and the
// open file. The file object survives so that its error can still be read, and a second call finds
// nothing left to end.
void PdfSpreadRenderer::closeDocument()
{
    if (m_painter && m_painter->isActive())
        m_painter->end();
    m_painter.reset();
    m_writer.reset();
    if (m_file) {
        m_file->flush();
        m_file->close();
    }
}

// Ends the run: closes the document, then either discards it or has it finished into the target.
// The temporary file is removed on each path.
void PdfSpreadRenderer::verifyRendering()
{
    // Read before closing, which drops the writer. The file's error is also taken now and checked
    // again afterwards, because closing writes the last bytes and may change the error state.
    const bool hadPages = m_writer && m_pageCount > 0 && !hasUnreadablePictures();
    const bool fileFailed = m_file && m_file->error() != QFileDevice::NoError;
    const QString fileError = m_file ? m_file->errorString() : QString();
    closeDocument();
    const bool writeFailed = fileFailed || (m_file && m_file->error() != QFileDevice::NoError);
    m_file.reset();
    const QString temporary = m_temporaryPath;
    m_temporaryPath.clear();
    // The pictures' data file goes with the store, whatever the outcome.
    const auto dropPictures = qScopeGuard([this] { m_pictures.reset(); });
    // No page was begun, or a picture could not be read: no document is kept, and no further error
    // is reported here.
    if (!hadPages) {
        if (!temporary.isEmpty())
            QFile::remove(temporary);
        return;
    }
    const QString target = exportedFileNames().value(0);
    if (writeFailed || target.isEmpty()) {
        // What it had written tells a disk that filled up from one that failed otherwise.
        const qint64 written = QFileInfo(temporary).size();
        QFile::remove(temporary);
        reportRenderFailed(FileWriting::failureAt(target, fileError, written + kPdfWriteReserve));
        return;
    }
    // Reports its own failure. The picture store has to live until this returns, since the
    // finishing pass reads its data file.
    if (savePDFData(temporary, target))
        noteWrittenFile(target);
    QFile::remove(temporary);
}

qint64 PdfSpreadRenderer::requiredFreeBytes(qint64 length) const
{
    // A document of 20 MiB asks for 25 MiB.
    return length + kPdfWriteReserve;
}

PdfFinishingRequest PdfSpreadRenderer::finishingRequest(const QString &temporaryPath,
                                                        const QString &path) const
{
    PdfFinishingRequest request;
    // A borrowed pointer: the request must not outlive the store this renderer holds.
    request.pictures = m_pictures.get();
    request.inputPath = temporaryPath;
    request.outputPath = path;
    request.title = settings().projectName;
    request.author = fullUserName();
    request.creator = ApplicationVersion::fullApplicationName();
    return request;
}

bool PdfSpreadRenderer::savePDFData(const QString &temporaryPath, const QString &path)
{
    const qint64 length = QFileInfo(temporaryPath).size() + (m_pictures ? m_pictures->keptBytes() : 0);
    // The last pass writes a temporary file renamed over the target: the old document stays
    // whole until the new one is.
    const PdfFinishingRequest base = finishingRequest(temporaryPath, path);
    FVError error;
    const bool written = FileWriting::writeFileWith(
        path,
        [&](const QString &output, FVError *stepError) {
            // Works on a copy because the pass has to write to the path handed to this step, not
            // to the target named in the base request.
            PdfFinishingRequest request = base;
            request.outputPath = output;
            QString message;
            if (finishPdfDocument(request, &message))
                return true;
            // The disk may have filled up on the way.
            return failWith(
                stepError,
                FileWriting::failureAt(
                    path,
                    QStringLiteral("the PDF document could not be finished: %1").arg(message)));
        },
        {.reserveBytes = requiredFreeBytes(length)}, &error);
    if (!written) {
        reportRenderFailed(error);
        return false;
    }
    return true;
}
