/*
 * Draws a spread into a bitmap and writes it as a resolution-tagged JPEG. Frame pictures come from
 * one of three places: handed over by another renderer, made ahead on the shared pool by the
 * picture stream, or made on the drawing thread as the fallback. Drawing then trims, places and
 * blends each one. Pool work reads this renderer through a raw pointer, so the stream must be
 * finished before the page's state is replaced or the renderer goes. Saving encodes in memory,
 * tags through ExifTool under a temporary name, and reports each failure to the delegate.
 */
#include "JpegSpreadRenderer.h"

#include "FVLayoutFrameRenderObject.h"
#include "FVSpreadRendererDelegate.h"
#include "FVSpreadRenderer_p.h"

#include <foundation/ApplicationVersion.h>
#include <foundation/ColorSpaceExtended.h>
#include <foundation/PathsManager.h>
#include <platform/FileWriting.h>
#include <platform/FVError.h>
#include <foundation/Utilities.h>
#include <platform/Dispatch.h>
#include <platform/Log.h>
#include <templates/TemplateTranslationUtilities.h>

#include <QFile>
#include <QFileInfo>

#include <QThread>

#include <cmath>
#include <condition_variable>
#include <mutex>
#include <numeric>
#include <optional>

namespace {

constexpr double kProofingQuality = 0.75;
constexpr double kMetresPerInch = 0.0254;

} // namespace

/// The pictures of one page's frames, made on the shared pool in drawing order with at most
/// `limit` of them made or waiting to be drawn at once: the drawing takes each as it comes to
/// it, so a page holds a few pictures at a time rather than all of them. A picture the pool
/// has not started when the drawing wants it is made on the drawing thread. When the limit
/// lets every picture be made at once, the largest frames start first instead: a large frame's
/// picture takes the longest to make, and the page waits for its slowest one.
class JpegSpreadRenderer::PictureStream final
    : public std::enable_shared_from_this<JpegSpreadRenderer::PictureStream>
{
public:
    using Make = std::function<QImage(qsizetype slot)>;

    // Slots stay in drawing order; only the start order may differ. With a limit of 8 and frame
    // areas of 10, 40 and 20, the start order is slots 1, 2, 0. With fewer places than frames the
    // drawing order must stand, or places would be held by pictures that are drawn late.
    PictureStream(QList<const LayoutFrame *> frames, Make make, int limit)
        : m_make(std::move(make))
        , m_limit(std::max(1, limit))
    {
        for (const LayoutFrame *frame : frames)
            m_slots.push_back(Slot{frame, State::Waiting, QImage()});
        m_order.resize(m_slots.size());
        std::iota(m_order.begin(), m_order.end(), qsizetype(0));
        if (m_limit < qsizetype(m_slots.size()))
            return;
        const auto area = [this](qsizetype i) {
            const QSizeF size = m_slots[size_t(i)].frame->frame().size();
            return size.width() * size.height();
        };
        // A stable sort keeps frames of equal area in drawing order.
        std::stable_sort(m_order.begin(), m_order.end(),
                         [&](qsizetype a, qsizetype b) { return area(a) > area(b); });
    }

    // Separate from the constructor because startMore calls shared_from_this, which works only
    // once a shared_ptr owns the stream.
    void start()
    {
        std::unique_lock lock(m_mutex);
        startMore();
    }

    /// The frame's picture; none when the stream does not make it.
    std::optional<QImage> take(const LayoutFrame *frame)
    {
        // With a limit of 3 and five frames, start() queues slots 0 to 2. Taking slot 0 lowers the
        // count in flight from 3 to 2, and startMore then queues slot 3.
        std::unique_lock lock(m_mutex);
        qsizetype i = 0;
        while (i < qsizetype(m_slots.size()) && m_slots[size_t(i)].frame != frame)
            ++i;
        // An unknown frame, or one taken before, is left for the caller to make.
        if (i == qsizetype(m_slots.size()) || m_slots[size_t(i)].state == State::Taken)
            return std::nullopt;
        // Drawing goes in order: what lies before this frame is never drawn now.
        for (qsizetype j = m_drawn + 1; j < i; ++j)
            drop(j);
        // Pool tasks compare their slot with this to learn that the drawing has passed them.
        m_drawn = std::max(m_drawn, i);
        Slot &slot = m_slots[size_t(i)];
        // The drawing thread claims a picture nobody has begun; its pool task, if queued, later
        // sees the changed state and returns. A waiting slot was not yet counted in flight, so it
        // is counted here to balance the decrement below.
        if (slot.state == State::Waiting || slot.state == State::Queued) {
            if (slot.state == State::Waiting)
                ++m_inFlight;
            slot.state = State::Making;
            // The lock is released while the picture is made so that pool tasks can store theirs.
            // The slot reference stays valid because the slots are never resized after
            // construction.
            lock.unlock();
            QImage made = m_make(i);
            lock.lock();
            slot.picture = std::move(made);
            slot.state = State::Made;
        }
        // Blocks only when a pool thread is in the middle of this picture; one made just above
        // passes at once.
        m_changed.wait(lock, [&] { return slot.state == State::Made; });
        QImage picture = std::move(slot.picture);
        slot.picture = QImage();
        slot.state = State::Taken;
        --m_inFlight;
        startMore();
        return picture;
    }

    // Stops new work and waits for pictures being made on the pool, since they still read the
    // renderer. Tasks that are queued but not begun are not waited for: they hold the stream alive
    // themselves and return on seeing m_finished.
    void finish()
    {
        std::unique_lock lock(m_mutex);
        m_finished = true;
        m_changed.wait(lock, [&] { return m_running == 0; });
        for (Slot &slot : m_slots)
            slot.picture = QImage();
    }

private:
    // A slot moves only forward through these states, though it may skip some. Queued, Making and
    // Made count as in flight; Waiting and Taken do not.
    enum class State { Waiting, Queued, Making, Made, Taken };
    struct Slot
    {
        const LayoutFrame *frame = nullptr;
        State state = State::Waiting;
        QImage picture;
    };

    /// Under the lock.
    void drop(qsizetype i)
    {
        // A slot in Making is left alone, because its pool thread still owns it; makeOnPool
        // settles the slot and its count when the picture is done.
        Slot &slot = m_slots[size_t(i)];
        if (slot.state == State::Queued || slot.state == State::Made) {
            slot.picture = QImage();
            slot.state = State::Taken;
            --m_inFlight;
        } else if (slot.state == State::Waiting) {
            slot.state = State::Taken;
        }
    }

    /// Under the lock.
    void startMore()
    {
        while (!m_finished && m_next < qsizetype(m_order.size()) && m_inFlight < m_limit) {
            const qsizetype i = m_order[size_t(m_next++)];
            // The drawing may have claimed or passed this slot before its turn came.
            if (m_slots[size_t(i)].state != State::Waiting)
                continue;
            m_slots[size_t(i)].state = State::Queued;
            ++m_inFlight;
            // The task shares ownership of the stream, so one that runs after the renderer has let
            // go of it still finds a valid object.
            Dispatch::concurrentAsync([self = shared_from_this(), i] { self->makeOnPool(i); });
        }
    }

    void makeOnPool(qsizetype i)
    {
        std::unique_lock lock(m_mutex);
        Slot &slot = m_slots[size_t(i)];
        // Anything but Queued means the drawing thread claimed the slot or dropped it, and the
        // count has been settled there.
        if (m_finished || slot.state != State::Queued)
            return;
        slot.state = State::Making;
        ++m_running;
        lock.unlock();
        // Made without the lock, so several pictures can be in work at once.
        QImage made = m_make(i);
        lock.lock();
        --m_running;
        if (i < m_drawn) {
            // The drawing went past it meanwhile.
            slot.state = State::Taken;
            --m_inFlight;
            startMore();
        } else {
            slot.picture = std::move(made);
            slot.state = State::Made;
        }
        // Wakes both a take() waiting for this slot and a finish() waiting for the last running
        // task.
        m_changed.notify_all();
    }

    // Called from several threads at once and without the lock, so it must not change shared
    // state.
    const Make m_make;
    const int m_limit;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    // Never resized after the constructor: references to slots are held across unlocked stretches.
    std::vector<Slot> m_slots;
    /// The slots in the order they start in.
    std::vector<qsizetype> m_order;
    // Position in m_order of the next slot to start, not a slot number.
    qsizetype m_next = 0;
    // The furthest slot the drawing has asked for; -1 before the first.
    qsizetype m_drawn = -1;
    int m_inFlight = 0;
    // Pictures being made by pool threads only. Those made inside take() are not counted.
    int m_running = 0;
    bool m_finished = false;
};

// Pool tasks call back into this object, so they must have ended before its members are destroyed.
JpegSpreadRenderer::~JpegSpreadRenderer()
{
    finishPictureStream();
}

void JpegSpreadRenderer::finishPictureStream()
{
    if (m_stream) {
        m_stream->finish();
        m_stream.reset();
    }
}

// The delegate hears of the end even when the setup fails and nothing is drawn. The cloud-proofing
// files are made before the rendered image is cleared, and the stream is finished before the
// report goes out.
void JpegSpreadRenderer::renderSpreadElement(const SpreadElementPtr &spreadElement,
                                             const QSizeF &exportSize, const QString &path)
{
    if (initializeTemplateInfoWithSpreadElement(spreadElement, exportSize, path)) {
        if (settings().shouldPrintIndividualImages)
            drawIndividualImagesForSpreadTemplate(*spreadTemplate());
        else
            drawSpread();
        if (isCloudProofingVersion())
            createCloudProofingSpreadsAtPath(path);
    }
    clearRenderedImage();
    finishPictureStream();
    m_preparedPictures.clear();
    if (delegate())
        delegate()->imageRenderingFinished(this);
}

// Draws the two pages separately and joins them at the fold. Each page is asked for at a whole
// pixel width: a spread 3001 wide gives 1501 per page. Proofing marks go on after the join, so
// they can run across the fold.
void JpegSpreadRenderer::innerBleedModeDrawing()
{
    const QSizeF size = exportedSize();
    const double half = RenderRounding::round(size.width() / 2.0);
    QImage left = drawSpreadWithSize(QSizeF(half, size.height()), PageSideLeft, kAllFrames);
    QImage right = drawSpreadWithSize(QSizeF(half, size.height()), PageSideRight, kAllFrames);
    // The halves are held locally by now; dropping the renderer's own image frees memory before
    // the joined bitmap is allocated.
    clearRenderedImage();
    QImage joined = drawSingleimageWithLeftPageImage(left, right);
    // One spread's worth of pixels at a time from here on.
    left = QImage();
    right = QImage();
    drawProofingComponentsOnRenderedImage(joined, PageSideSpread);
    setRenderedImage(joined);
    joined = QImage();
    // With no file name, value(0) is empty and saving reports that instead of writing.
    saveRenderedImageToFile(exportedFileNames().value(0));
}

QImage JpegSpreadRenderer::drawSingleimageWithLeftPageImage(const QImage &leftImage,
                                                            const QImage &rightImage)
{
    // The join uses the exact half: at a width of 3001 each page is drawn 1500.5 wide, so together
    // they cover the bitmap. The result arrives through the second callback and stays null if that
    // is not called.
    const QSizeF size = exportedSize();
    QImage joined;
    beginDrawingWithContextSize(
        size,
        [&] {
            const double half = size.width() / 2.0;
            currentContext()->drawImage(QRectF(0, 0, half, size.height()), leftImage);
            currentContext()->drawImage(QRectF(half, 0, half, size.height()), rightImage);
        },
        [&](QImage &bitmap) { joined = bitmap; });
    return joined;
}

// Fills one half of the exported width, with the repeating texture if there is one and the page
// colour otherwise. At a width of 3000 a right page covers 1500 to 3000, while a spread that is a
// single page starts at 0. It paints straight into the context, so the returned image is always
// null.
QImage JpegSpreadRenderer::drawSpreadBackgroundOfPageSide(qint32 pageSide, bool isSpreadAPage)
{
    FVRenderContext *context = currentContext();
    if (!context)
        return {};
    const QSizeF size = exportedSize();
    const double half = RenderRounding::round(size.width() / 2.0);
    const double x = isSpreadAPage || pageSide == PageSideLeft ? 0.0 : half;
    const QRectF rect(x, 0, half, size.height());
    const QImage texture = pageTextureImage();
    if (!texture.isNull()) {
        QPainterPath path;
        path.addRect(rect);
        context->fillPath(path, QBrush(texture));
    } else {
        context->fillRect(rect, pageColorOfPageSide(pageSide));
    }
    return {};
}

// The bleed wins over the trim. With a bleed of 0 and a trim of 12 the result is 12; outside
// individual-image printing it is 0.
double JpegSpreadRenderer::printTrimValue() const
{
    if (!settings().shouldPrintIndividualImages)
        return 0.0;
    if (settings().individualBleedValue > 0.0)
        return settings().individualBleedValue;
    if (settings().individualTrimValue > 0.0)
        return settings().individualTrimValue;
    return 0.0;
}

void JpegSpreadRenderer::prepareRenderObjects(
    const std::vector<std::unique_ptr<FVRenderObject>> &objects, qint32 pageSide)
{
    Q_UNUSED(pageSide)
    finishPictureStream();
    // Prepared pictures are keyed by frame address, so those of an earlier page must not survive
    // into this one.
    m_preparedPictures.clear();
    if (!m_concurrently || !spreadElement())
        return;
    struct Job
    {
        LayoutFramePtr frame;
        TimelineElementPtr element;
        qint32 frameType = 0;
    };
    // The stream's jobs hold what they read of the page, which may end before they do.
    auto jobs = std::make_shared<std::vector<Job>>();
    QList<const LayoutFrame *> frames;
    const SpreadElement &spread = *spreadElement();
    const TemplateLayoutPtr original = spread.originalLayout();
    // Jobs and frames are appended together, so stream slot i is job i. Frames without a timeline
    // element are left out of both.
    for (const std::unique_ptr<FVRenderObject> &object : objects) {
        const auto *frame = dynamic_cast<const FVLayoutFrameRenderObject *>(object.get());
        if (!frame || !frame->layoutFrame())
            continue;
        const TimelineElementPtr element = spread.timelineElements().value(frame->index());
        if (!element)
            continue;
        // The frame type is judged from the original layout where it has this frame, as
        // pictureOfFrame does, so a picture made ahead matches one made while drawing.
        const LayoutFrame *originalFrame = original && frame->index() < original->arrayFrames().size()
                                               ? original->arrayFrames().at(frame->index()).get()
                                               : nullptr;
        jobs->push_back(Job{
            .frame = frame->layoutFrame(),
            .element = element,
            .frameType = Utilities::layoutFrameTypeWithFrame(
                (originalFrame ? originalFrame : frame->layoutFrame().get())->frame()),
        });
        frames.append(frame->layoutFrame().get());
    }
    // A single picture gains nothing from the pool; pictureOfFrame makes it when it is drawn.
    if (frames.size() < 2)
        return;
    const bool useOriginals = !settings().shouldExportProofingVersion;
    const double trim = printTrimValue();
    // drawImageInFrame reads only settings and the image library copy: safe on any thread.
    auto make = [this, jobs, useOriginals, trim](qsizetype i) {
        const Job &job = jobs->at(size_t(i));
        return finishedPicture(
            drawImageInFrame(*job.frame, *job.element, job.frameType, useOriginals, trim),
            *job.element);
    };
    // A positive m_picturesInFlight sets the limit; otherwise it is the number of threads the
    // machine runs well.
    m_stream = std::make_shared<PictureStream>(
        frames, std::move(make),
        m_picturesInFlight > 0 ? m_picturesInFlight : std::max(1, QThread::idealThreadCount()));
    m_stream->start();
}

// Makes all pictures before returning, for a renderer that will receive them through
// usePreparedPictures. They are keyed by frame index, not address, because the receiver may hold
// other render objects for the same frames. A picture that failed is included as a null image.
JpegSpreadRenderer::FramePictures
JpegSpreadRenderer::makeFramePictures(const std::vector<std::unique_ptr<FVRenderObject>> &objects,
                                      bool concurrently) const
{
    FramePictures pictures;
    if (!spreadElement())
        return pictures;
    struct Job
    {
        const LayoutFrame *frame = nullptr;
        const TimelineElement *element = nullptr;
        qint64 index = 0;
        qint32 frameType = 0;
        QImage picture;
    };
    std::vector<Job> jobs;
    const SpreadElement &spread = *spreadElement();
    const TemplateLayoutPtr original = spread.originalLayout();
    for (const std::unique_ptr<FVRenderObject> &object : objects) {
        const auto *frame = dynamic_cast<const FVLayoutFrameRenderObject *>(object.get());
        if (!frame || !frame->layoutFrame())
            continue;
        const TimelineElementPtr &element = spread.timelineElements().value(frame->index());
        if (!element)
            continue;
        const LayoutFrame *originalFrame = original && frame->index() < original->arrayFrames().size()
                                               ? original->arrayFrames().at(frame->index()).get()
                                               : nullptr;
        // Plain pointers are enough here, unlike in the stream's jobs, because the spread and the
        // objects outlive this call.
        jobs.push_back(Job{
            .frame = frame->layoutFrame().get(),
            .element = element.get(),
            .index = frame->index(),
            .frameType = Utilities::layoutFrameTypeWithFrame(
                (originalFrame ? originalFrame : frame->layoutFrame().get())->frame()),
            .picture = {},
        });
    }
    const bool original_ = !settings().shouldExportProofingVersion;
    const double trim = printTrimValue();
    // drawImageInFrame reads only settings and the image library copy: safe on any thread.
    const auto make = [&](qsizetype i) {
        Job &job = jobs[size_t(i)];
        job.picture = finishedPicture(
            drawImageInFrame(*job.frame, *job.element, job.frameType, original_, trim),
            *job.element);
    };
    // Each call writes only its own job, so no lock is needed. The lambda refers to local
    // variables, which relies on concurrentApply returning after the last call has ended.
    if (concurrently && jobs.size() > 1) {
        Dispatch::concurrentApply(qsizetype(jobs.size()), make);
    } else {
        for (qsizetype i = 0; i < qsizetype(jobs.size()); ++i)
            make(i);
    }
    for (Job &job : jobs)
        pictures.insert(job.index, std::move(job.picture));
    return pictures;
}

// Turns the frame indexes into the addresses pictureOfFrame looks up, so the same objects must be
// the ones drawn afterwards. Indexes with no matching frame are dropped.
void JpegSpreadRenderer::usePreparedPictures(
    const std::vector<std::unique_ptr<FVRenderObject>> &objects, FramePictures pictures)
{
    finishPictureStream();
    m_preparedPictures.clear();
    for (const std::unique_ptr<FVRenderObject> &object : objects) {
        const auto *frame = dynamic_cast<const FVLayoutFrameRenderObject *>(object.get());
        if (!frame || !frame->layoutFrame())
            continue;
        const auto found = pictures.find(frame->index());
        if (found != pictures.end())
            m_preparedPictures.insert(frame->layoutFrame().get(), std::move(found.value()));
    }
}

// The order matters: the inner bleed is measured against the frame's place on the spread, so it is
// cut before the rectangle is replaced by one at the origin for individual images.
QImage JpegSpreadRenderer::drawTimelineElement(const TimelineElement &timelineElement,
                                               const LayoutFrame &layoutFrame,
                                               const LayoutFrame *originalLayoutFrame,
                                               bool useOriginalImage)
{
    FVRenderContext *context = currentContext();
    if (!context)
        return {};
    QRectF rect = adjustLayoutFrame(layoutFrame);
    QImage picture =
        pictureOfFrame(timelineElement, layoutFrame, originalLayoutFrame, useOriginalImage);
    if (picture.isNull())
        return {};
    cutInnerBleedAreaFromImage(picture, layoutFrame, rect);
    if (settings().shouldPrintIndividualImages)
        rect = putInsidePrintTrimValueIntoImageWithRect(rect);
    context->drawImage(rect, picture, timelineElement.opacity());
    return {};
}

QImage JpegSpreadRenderer::pictureOfFrame(const TimelineElement &timelineElement,
                                          const LayoutFrame &layoutFrame,
                                          const LayoutFrame *originalLayoutFrame,
                                          bool useOriginalImage)
{
    // A picture made elsewhere that came out empty is made again here, which notes why
    // (another renderer made it, or the photo went away meanwhile).
    const auto prepared = m_preparedPictures.find(&layoutFrame);
    // An entry serves one drawing and is then removed, which frees its pixels early. Drawing the
    // same frame again makes the picture anew.
    if (prepared != m_preparedPictures.end()) {
        QImage picture = std::move(prepared.value());
        m_preparedPictures.erase(prepared);
        if (!picture.isNull())
            return picture;
    } else if (m_stream) {
        // Taking from the stream may make the picture right here, or wait for a pool thread that
        // has begun it.
        if (std::optional<QImage> picture = m_stream->take(&layoutFrame); picture && !picture->isNull())
            return std::move(*picture);
    }
    const qint32 frameType = Utilities::layoutFrameTypeWithFrame(
        (originalLayoutFrame ? *originalLayoutFrame : layoutFrame).frame());
    return finishedPicture(drawImageInFrame(layoutFrame, timelineElement, frameType,
                                            useOriginalImage, printTrimValue()),
                           timelineElement);
}

// The last step for every frame picture. It runs on pool threads as well as the drawing thread, so
// anything done here must leave the renderer's drawing state alone.
QImage JpegSpreadRenderer::finishedPicture(QImage picture, const TimelineElement &timelineElement) const
{
    Q_UNUSED(timelineElement)
    return picture;
}

void JpegSpreadRenderer::drawTextFrame(const DVTextFrame &textFrame, qint32 pageSide)
{
    FVRenderContext *context = currentContext();
    if (!context)
        return;
    if (const std::optional<PlacedText> placed = placeTextFrame(textFrame, pageSide))
        context->drawText(placed->rect, textFrame.text(), placed->attributes);
}

QRectF JpegSpreadRenderer::adjustLayoutFrame(const LayoutFrame &layoutFrame) const
{
    return Utilities::verticalFlippedRect(layoutFrame.frame(), exportedSize().height());
}

void JpegSpreadRenderer::saveRenderedImageToFile(const QString &path)
{
    // Cloud proofing keeps the rendered image, as its own files are made after the drawing.
    if (isCloudProofingVersion())
        return;
    // A frame left empty for want of its photo is not printed as if it were meant to be.
    if (reportUnreadablePictures()) {
        clearRenderedImage();
        return;
    }
    // QImage shares its pixels until a holder changes them. With the renderer's reference gone,
    // setting the resolution while saving need not copy the whole bitmap.
    QImage bitmap = renderedImage();
    clearRenderedImage();
    const double quality =
        settings().shouldExportProofingVersion ? kProofingQuality : settings().jpegQuality;
    saveBitmapRepresentation(bitmap, "jpeg", double(dpi()), quality, path);
    // Put back whether or not the file was written; renderSpreadElement clears it at the end.
    setRenderedImage(bitmap);
}

// Encodes, writes and tags one bitmap. Every way out with false has sent a report first, and only
// a file that was fully written is noted. The bitmap is changed for a moment but handed back with
// its former resolution.
bool JpegSpreadRenderer::saveBitmapRepresentation(QImage &bitmap, const QByteArray &imageFileType,
                                                  double dpi, double quality, const QString &path)
{
    if (path.isEmpty()) {
        reportRenderFailed(UnsafeOutputPath,
                           QStringLiteral("A file of spread %1 has no place inside the export folder.")
                               .arg(spreadElement() ? spreadElement()->index() + 1 : 0));
        return false;
    }
    if (bitmap.isNull()) {
        reportRenderFailed(NothingToRender, QStringLiteral("Nothing was drawn for %1.").arg(path));
        return false;
    }
    // The encoder declares the resolution the pixels are printed at.
    const int dotsPerMeter = int(std::lround(dpi / kMetresPerInch));
    // 300 dpi becomes 300 / 0.0254, rounded to 11811 dots per metre. The old values are restored
    // after encoding because the caller goes on using the bitmap.
    const int previousX = bitmap.dotsPerMeterX();
    const int previousY = bitmap.dotsPerMeterY();
    bitmap.setDotsPerMeterX(dotsPerMeter);
    bitmap.setDotsPerMeterY(dotsPerMeter);
    QByteArray data =
        RenderEncoding::encoded(bitmap, imageFileType, RenderEncoding::qualityOf(quality));
    bitmap.setDotsPerMeterX(previousX);
    bitmap.setDotsPerMeterY(previousY);
    if (data.isEmpty()) {
        reportRenderFailed(WriteFailed, QStringLiteral("%1 could not be encoded.").arg(path));
        return false;
    }
    FVError error;
    const bool written = writeTaggedFile(data, path, dpi, &error);
    // The encoded bytes are no longer needed; the room is given back before reporting.
    data.clear();
    if (!written) {
        reportRenderFailed(error);
        return false;
    }
    noteWrittenFile(path);
    return true;
}

bool JpegSpreadRenderer::isSRGBOutput() const
{
    // Checked first so that an unset profile is never compared, and so never taken for sRGB.
    if (!settings().colorProfile.isValid())
        return false;
    return settings().colorProfile == ColorSpaceExtended::colorSpaceFromString(QStringLiteral("sRGB"));
}

QStringList JpegSpreadRenderer::exifToolArguments(const QString &path, double dpi,
                                                  const QString &softwareTag) const
{
    // QString::number ignores the system locale, so 300 is always "300.000000" with a point.
    const QString resolution = QString::number(dpi, 'f', 6);
    // ExifTool would otherwise keep a backup beside the file it changes, here beside the temporary
    // one.
    QStringList arguments = {
        QStringLiteral("-XResolution=") + resolution,
        QStringLiteral("-YResolution=") + resolution,
        QStringLiteral("-Software=") + softwareTag,
        QStringLiteral("-overwrite_original"),
    };
    if (isSRGBOutput()) {
        const QString profile = ColorSpaceExtended::pathToICCProfile(QStringLiteral("sRGB"));
        // Without a profile file the option is left out, and the file is still tagged with the
        // rest.
        if (!profile.isEmpty() && QFileInfo::exists(profile))
            arguments.append(QStringLiteral("-icc_profile<=") + QFileInfo(profile).absoluteFilePath());
    }
    // An absolute path never reads as an option.
    arguments.append(QFileInfo(path).absoluteFilePath());
    return arguments;
}

bool JpegSpreadRenderer::writeTaggedFile(const QByteArray &data, const QString &path, double dpi,
                                         FVError *error) const
{
    // Tagged under its temporary name: a file under the final name is always the whole,
    // tagged file (or the previous one).
    FileWriting::Options options;
    options.reserveBytes = MIN_RESERVE_MEMMORY_SIZE;
    // ExifTool works on the temporary file, while messages name the final path, which is the one
    // the user knows.
    options.finish = [this, path, dpi](const QString &temporary, FVError *tagError) {
        return changeImageResolution(temporary, dpi, ApplicationVersion::fullApplicationName(),
                                     tagError, path);
    };
    return FileWriting::writeFile(data, path, options, error);
}

bool JpegSpreadRenderer::changeImageResolution(const QString &path, double dpi,
                                               const QString &softwareTag, FVError *error,
                                               const QString &shownPath) const
{
    return runExifTool(exifToolArguments(path, dpi, softwareTag),
                       shownPath.isEmpty() ? path : shownPath, error);
}

// Makes the strip of a picture that reaches across the fold transparent. With an exported width of
// 2000 the fold is at 1000; a frame at x 600, 410 wide, with inner bleed on its right passes it by
// 10, so columns 400 to 410 are cleared.
void JpegSpreadRenderer::cutInnerBleedAreaFromImage(QImage &image, const LayoutFrame &layoutFrame,
                                                    const QRectF &drawingFrame) const
{
    if (!settings().shouldExportProofingVersion || !settings().trimBleedArea
        || !innerBleedIsNoZero() || image.isNull())
        return;
    // A first single page has its fold at its left edge, x 0. Cloud proofing measures from the
    // middle even then.
    const bool firstPage = spreadElement() && spreadElement()->pageSide() == PageSide::FirstSinglePage;
    const double fold = firstPage && !isCloudProofingVersion()
                            ? 0.0
                            : RenderRounding::round(exportedSize().width() / 2.0);
    // Cloud-proofing pictures carry displayScale pixels per unit: at a scale of 2 the strip of 10
    // becomes 20 pixels.
    const double s = isCloudProofingVersion() ? settings().displayScale : 1.0;
    const double x = drawingFrame.x();
    const double w = drawingFrame.width();
    const double h = drawingFrame.height();
    QRectF cleared;
    if (layoutFrame.hasInnerBleedOnRight()) {
        const double c = std::fabs(x + w - fold) * s;
        cleared = QRectF(w * s - c, 0, c, h * s);
    }
    if (layoutFrame.hasInnerBleedOnLeft()) {
        const double c = std::fabs(fold - x) * s;
        cleared = QRectF(0, 0, c, h * s);
    }
    if (cleared.isEmpty())
        return;
    QPainter painter(&image);
    FVRenderContext context(&painter, image.size());
    // Source mode replaces the pixels; with ordinary blending, painting a transparent colour would
    // change nothing.
    context.fillRect(cleared, Qt::transparent, QPainter::CompositionMode_Source);
}

// An individual image fills its own canvas, so its place on the spread is dropped. A frame of 600
// × 400 with a bleed of 10 gives 620 × 420 at the origin.
QRectF JpegSpreadRenderer::putInsidePrintTrimValueIntoImageWithRect(const QRectF &rect) const
{
    const double bleed = settings().individualBleedValue;
    return QRectF(0, 0, rect.width() + 2.0 * bleed, rect.height() + 2.0 * bleed);
}

QRectF JpegSpreadRenderer::adjustLayoutFrameForProofing(const QRectF &rect,
                                                        const LayoutFrame &layoutFrame) const
{
    if (!settings().shouldExportProofingVersion || !settings().trimBleedArea || !innerBleedMode())
        return rect;
    // The given rectangle is not used from here on: the result is worked out anew from the layout
    // frame translated for display, then flipped to the drawing's vertical direction.
    const LayoutFramePtr display =
        TemplateTranslationUtilities::translateLayoutFrameForDisplay(layoutFrame, scaledInnerBleedWidth());
    return Utilities::verticalFlippedRect(display->frame(), exportedSize().height());
}

// Keeps a stroke from running past the fold. With the fold at 1000, a frame at x 990, 400 wide,
// with inner bleed on its left becomes x 1000, 390 wide, its right edge staying at 1390.
QRectF JpegSpreadRenderer::adjustStrokeFrameForProofing(const QRectF &rect,
                                                        const LayoutFrame &layoutFrame,
                                                        double strokeWidth) const
{
    Q_UNUSED(strokeWidth)
    if (!settings().shouldExportProofingVersion || !settings().trimBleedArea || !innerBleedMode())
        return rect;
    const double half = exportedSize().width() / 2.0;
    QRectF result = rect;
    if (layoutFrame.hasInnerBleedOnLeft()) {
        const double cut = std::fabs(half - result.x());
        result.moveLeft(result.x() + cut);
        result.setWidth(result.width() - cut);
    }
    // On the right only the width shrinks: x 600 and width 410 become x 600 and width 400.
    if (layoutFrame.hasInnerBleedOnRight())
        result.setWidth(result.width() - std::fabs(half - result.x() - result.width()));
    return result;
}
