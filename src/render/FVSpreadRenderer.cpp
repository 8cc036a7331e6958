/*
 * Supplies the shared base that format renderers build on: empty or pass-through drawing hooks,
 * the inner-bleed tests, colour and photo conversion into the output profile, ExifTool tagging and
 * failure reporting. Nearly every decision reads the renderer's settings, so these must be in
 * place before a spread is handed over. Preparing a spread comes first, because the fold test
 * measures against the stored export size and the cloud-proofing images are made from the stored
 * spread. Failures are both kept in a list and passed to the delegate.
 */
#include "FVSpreadRenderer.h"

#include "FVRenderObject.h"
#include "ExifToolSession.h"
#include "FVSpreadRendererDelegate.h"

#include "OutputPathGuard.h"

#include <album/AlbumManager.h>
#include <album/AlbumProductDefinition.h>
#include <foundation/PathsManager.h>
#include <foundation/Utilities.h>
#include <platform/CrashReportClient.h>
#include <platform/FVError.h>
#include <platform/KeyedArchive.h>
#include <platform/Log.h>

#include <QColorTransform>
#include <QDir>
#include <QFileInfo>

#include <cmath>

// Takes plain values out of the album at the moment of the call, so later album changes do not
// show in the result. A resolution of 0 means that the album sets none.
FVRenderAlbumValues FVRenderAlbumValues::fromAlbum(const AlbumManager &album)
{
    return FVRenderAlbumValues{
        .spreadsCount = album.currentSpreadsCount(),
        .pagesCount = album.currentPagesCount(),
        .outputSizeInPixels = album.outputSizeInInches(false),
        .outputDpi = album.hasOutputDpi() ? album.outputDpi() : 0,
        .primaryUnit = album.primaryUnit(),
        .renderMatId = AlbumSpecification(album.specificationsOptions()).renderMatId(),
    };
}

FVSpreadRenderer::FVSpreadRenderer() = default;

// NaN and infinity become 0, since converting them to an integer is undefined. Fractions are cut,
// not rounded: 299.9 gives 299.
FVSpreadRenderer::FVSpreadRenderer(double dpi, bool isCloudProofingVersion)
    : m_dpi(std::isfinite(dpi) ? qint64(dpi) : 0)
    , m_isCloudProofingVersion(isCloudProofingVersion)
{
}

FVSpreadRenderer::~FVSpreadRenderer() = default;

// The preparation's success flag is dropped here, so an override that goes on to draw needs to
// call the preparation itself and stop when it returns false.
void FVSpreadRenderer::renderSpreadElement(const SpreadElementPtr &spreadElement,
                                           const QSizeF &exportSize, const QString &path)
{
    initializeTemplateInfoWithSpreadElement(spreadElement, exportSize, path);
}

void FVSpreadRenderer::renderSpreadElement(const SpreadElementPtr &spreadElement,
                                           const QString &path)
{
    Q_UNUSED(spreadElement)
    Q_UNUSED(path)
}

void FVSpreadRenderer::verifyRendering() {}

bool FVSpreadRenderer::innerBleedIsNoZero() const
{
    // One positive width is enough; zero and negative widths count as no bleed.
    return m_settings.singlePageInnerBleedZone > 0.0 || m_settings.doublePageInnerBleedZone > 0.0;
}

bool FVSpreadRenderer::innerBleedMode() const
{
    // Each kind of output obeys its own switch and ignores the other's. With a bleed set, trimming
    // off and the inside fill on, a proofing version gives true while a print file gives false.
    if (m_settings.shouldExportProofingVersion)
        return innerBleedIsNoZero() && !m_settings.trimBleedArea;
    return innerBleedIsNoZero() && !m_settings.shouldDrawInsideBleedFill;
}

bool FVSpreadRenderer::frameUnderTheInnerBleedGutter(const QRectF &rect,
                                                     const LayoutFrame &layoutFrame) const
{
    // The fold is rounded to a whole pixel first: an export width of 3001 gives 1500.5, hence
    // 1501.
    const float middle = std::round(float(m_exportedSize.width() / 2.0));
    // Both comparisons are strict, so a frame that only touches the fold does not count. With the
    // fold at 1501, a frame at x 1400 with width 101 ends on it and fails, while width 102 passes.
    // The rectangle must be in export pixels, like the stored size.
    return rect.x() < middle && rect.x() + rect.width() > middle
           && !layoutFrame.hasInnerBleedOnLeft() && !layoutFrame.hasInnerBleedOnRight()
           && innerBleedMode() && !m_settings.cutSpreadToPages;
}

// Elements and frames are paired by index, so the element list and both frame lists must share one
// order. An element that cannot be drawn is skipped without stopping the rest, and the caller gets
// no result to check.
void FVSpreadRenderer::renderSingleImagesToPath(const QString &path, const QString &copyFolder)
{
    Q_UNUSED(copyFolder)
    if (!m_spreadElement)
        return;
    const SpreadElement &spread = *m_spreadElement;
    // The original layout only decides the frame type; the current layout supplies the frame and
    // the spread size used for drawing.
    const TemplateLayoutPtr original = spread.originalLayout();
    const TemplateLayoutPtr layout = spread.layout();
    const QList<TimelineElementPtr> &elements = spread.timelineElements();
    for (qsizetype i = 0; i < elements.size(); ++i) {
        // Guards the indexed access below. With five elements and four frames, indexes 0 to 3 go
        // on and index 4 is logged and reported; a missing layout sends every element this way.
        if (!original || !layout || i >= original->arrayFrames().size()
            || i >= layout->arrayFrames().size()) {
            // Base64 turns the archived spread into plain ASCII, so it fits into the text
            // unchanged.
            const QString text =
                QStringLiteral("Numbers of element in timelineElements doesn't much with "
                               "arrayFrames. \n Srpead info: \"%1\"")
                    .arg(QString::fromLatin1(KeyedArchiver::archivedData(spread).toBase64()));
            FV_LOG(text);
            FV_REPORT(QStringLiteral("error"), text);
            continue;
        }
        const TimelineElementPtr &element = elements.at(i);
        // A null element or an absent image library ends up as a null image, which the next check
        // skips.
        const RenderImageEntry *image =
            element && m_settings.imageLibrary
                ? m_settings.imageLibrary->imageResourceWithUUID(element->imageUUID())
                : nullptr;
        // An element without a known image, or whose original is gone from disk, is passed over
        // with no log entry.
        if (!image || !QFileInfo::exists(image->pathToOriginalFile))
            continue;
        const qint32 frameType =
            Utilities::layoutFrameTypeWithFrame(original->arrayFrames().at(i)->frame());
        const LayoutFramePtr frame = layout->arrayFrames().at(i)->copy();
        // The element's identifier comes from the project file: it names a folder inside the
        // export folder only as one path component.
        const QString folder = OutputPathGuard::pathInside(
            path, QString(), OutputPathGuard::safeFileName(element->uuid()));
        if (folder.isEmpty()) {
            FV_LOG(QStringLiteral("No image versions for the element %1: its identifier names "
                                  "no folder inside %2")
                       .arg(element->uuid(), path));
            continue;
        }
        // Also creates missing parent folders and accepts one that already exists.
        QDir().mkpath(folder);
        const QImage picture = drawCloudProofingImageWithLayout(*frame, layout->spreadSize(),
                                                                *element, frameType);
        if (picture.isNull())
            continue;
        // The bitmap's size is divided by the display scale: 2048 by 1365 pixels at scale 2 gives
        // 1024 by 682.5. A scale of zero or less counts as 1, which avoids dividing by zero.
        const double scale = m_settings.displayScale > 0.0 ? m_settings.displayScale : 1.0;
        const QSizeF size(std::fabs(picture.width() / scale), std::fabs(picture.height() / scale));
        saveCloudProofingImage(picture, element->opacity(), size, QStringLiteral("jpg"),
                               QStringLiteral("original_2048x2048"), folder, false);
        // Starts from the same drawn picture, not from the first JPEG, so compression losses do
        // not add up. The version name is a fixed label and does not follow the actual size.
        saveCloudProofingImage(picture, element->opacity(), size / 2.0, QStringLiteral("jpg"),
                               QStringLiteral("original_1024x1024"), folder, false);
    }
}

void FVSpreadRenderer::saveRenderedImageToFile(const QString &path)
{
    Q_UNUSED(path)
}

void FVSpreadRenderer::innerBleedModeDrawing() {}

QImage FVSpreadRenderer::drawSingleimageWithLeftPageImage(const QImage &leftImage,
                                                          const QImage &rightImage)
{
    Q_UNUSED(leftImage)
    Q_UNUSED(rightImage)
    return {};
}

// The base returns a null image, so its result holds no pixels to use.
QImage FVSpreadRenderer::drawTimelineElement(const TimelineElement &timelineElement,
                                             const LayoutFrame &layoutFrame,
                                             const LayoutFrame *originalLayoutFrame,
                                             bool useOriginalImage)
{
    Q_UNUSED(timelineElement)
    Q_UNUSED(layoutFrame)
    Q_UNUSED(originalLayoutFrame)
    Q_UNUSED(useOriginalImage)
    return {};
}

void FVSpreadRenderer::drawTextFrame(const DVTextFrame &textFrame, qint32 pageSide)
{
    Q_UNUSED(textFrame)
    Q_UNUSED(pageSide)
}

QRectF FVSpreadRenderer::adjustLayoutFrame(const LayoutFrame &layoutFrame) const
{
    return layoutFrame.frame();
}

QRectF FVSpreadRenderer::adjustStrokeRect(const QRectF &rect, double strokeWidth,
                                          const LayoutFrame &parentLayoutFrame) const
{
    Q_UNUSED(strokeWidth)
    Q_UNUSED(parentLayoutFrame)
    return rect;
}

void FVSpreadRenderer::prepareRenderObjects(
    const std::vector<std::unique_ptr<FVRenderObject>> &objects, qint32 pageSide)
{
    Q_UNUSED(objects)
    Q_UNUSED(pageSide)
}

// Without a valid output profile the colour comes back untouched, and so does an invalid colour.
QColor FVSpreadRenderer::convertedColor(const QColor &color) const
{
    if (!color.isValid() || !m_settings.colorProfile.isValid())
        return color;
    static const QColorSpace sRGB(QColorSpace::SRgb);
    if (m_settings.colorProfile == sRGB)
        return color.toRgb();
    // The components are read as sRGB, so a colour held in another model such as HSV is turned
    // into RGB first.
    return sRGB.transformationToColorSpace(m_settings.colorProfile).map(color.toRgb());
}

// Both decode helpers pass this data on, which ties photos to the same profile that convertedColor
// targets.
QByteArray FVSpreadRenderer::outputProfileData() const
{
    return m_settings.colorProfile.isValid() ? m_settings.colorProfile.iccProfile() : QByteArray();
}

QImage FVSpreadRenderer::decodePicture(const OriginalImageDecoder::Source &source,
                                       const QSize &minimumSize) const
{
    return OriginalImageDecoder::decode(source, minimumSize, outputProfileData());
}

QImage FVSpreadRenderer::decodePictureRegion(const OriginalImageDecoder::Source &source,
                                             const QSize &size, const QRect &region) const
{
    return OriginalImageDecoder::decodeRegion(source, size, region, outputProfileData());
}

bool FVSpreadRenderer::runExifTool(const QStringList &arguments, const QString &shownPath,
                                   FVError *error) const
{
    const std::shared_ptr<ExifToolSession> &session = m_settings.exifTool;
    // The session's own program wins, then the path from the settings, then the application-wide
    // one. The error text names this program too, whichever way the run was made.
    const QString program = session                            ? session->program()
                            : !m_settings.exifToolPath.isEmpty() ? m_settings.exifToolPath
                                                               : PathsManager::sharedManager().pathExifTool();
    QString why;
    // A path the session's input cannot carry (a line break in a folder's name) gets a run of
    // its own, which takes any bytes.
    const bool done = session && ExifToolSession::canCarry(arguments)
                          ? session->execute(arguments, &why)
                          : ExifToolSession::executeOnce(
                                program, arguments,
                                session ? session->deadlineMs() : ExifToolSession::kDefaultDeadlineMs, &why);
    if (done)
        return true;
    // The message shows shownPath, which need not be the path in the arguments.
    return failWith(error, kErrorDomain, TaggingFailed,
                    QStringLiteral("%1 could not be tagged by ExifTool (%2): %3")
                        .arg(shownPath, program, why));
}

// Adds this renderer's error domain and hands over to the other overload, so both forms are
// logged, kept and forwarded alike.
void FVSpreadRenderer::reportRenderFailed(qint64 code, const QString &message)
{
    reportRenderFailed(FVError{QString::fromLatin1(kErrorDomain), code, message});
}

void FVSpreadRenderer::reportRenderFailed(const FVError &error)
{
    FV_LOG(QStringLiteral("Rendering failed: %1").arg(error.message));
    // Stored before the delegate is called, so a delegate that reads failures() in its callback
    // already finds this one.
    m_failures.append(error);
    if (m_delegate)
        m_delegate->renderFailed(this, error);
}

// The match is exact and case-sensitive; any other family passes through unchanged.
QString FVSpreadRenderer::substituteFontFamily(const QString &family)
{
    // The labels' interface font of the other platform; DejaVu Sans is always installed here.
    if (family == QLatin1String("Lucida Grande"))
        return QStringLiteral("DejaVu Sans");
    return family;
}
