// What a spread cell puts on each image frame: the output scale factor it stores in the
// timeline element, the low-resolution warning and the proofing number; and the images'
// availability.
#include "SpreadView.h"

#include "SpreadImageView.h"
#include "SpreadsView.h"

#include <album/AlbumManager.h>
#include <album/ProofingImageNumber.h>
#include <album/TimelineElement.h>
#include <album/TimelineElementDelegate.h>
#include <foundation/AlbumComponentsValidator.h>
#include <foundation/CropingUtilities.h>
#include <foundation/DefaultsCenter.h>
#include <foundation/LocalizedStrings.h>
#include <foundation/Utilities.h>
#include <images/ImageResource.h>
#include <images/ImagesManager.h>
#include <document/FVProjectDocument.h>
#include <templates/LayoutFrame.h>
#include <templates/TemplateLayout.h>

#include <cmath>

void SpreadView::updateOutputImageScaleFactors()
{
    if (!m_spreadElement)
        return;
    // Each element gets its factor, whether or not the cell has image views, because a cell
    // without bound frames calls this method alone to keep the stored factors current.
    for (qint64 i = 0; i < m_spreadElement->timelineElements().size(); ++i)
        updateOutputImageScaleFactorForTimelineElementAtIndex(i);
}

void SpreadView::updateOutputImageScaleFactorForTimelineElementAtIndex(qint64 index)
{
    // The same index addresses the timeline element and the layout frame, so it is checked against
    // the elements here and against the frames below. An index outside either list leaves the
    // stored factor as it was.
    if (!m_spreadElement || index < 0 || index >= m_spreadElement->timelineElements().size())
        return;
    const TemplateLayoutPtr layout = m_spreadElement->layout();
    const TimelineElementPtr element = m_spreadElement->timelineElements().at(index);
    if (!layout || !element || index >= layout->arrayFrames().size())
        return;
    const QRectF frame = layout->arrayFrames().at(index)->frame();
    const qint32 type = qint32(Utilities::layoutFrameTypeWithFrame(frame));
    const double zoom = element->zoomScaleForFrameType(type);
    // The frame is the image view's parent frame; reading it from the layout works unbound.
    const double tilt = CropingUtilities::rectScaleForTiltWithFrame(frame, element->rotateAngle());
    // A zoom of 0 counts as plain size and the tilt is then ignored. Otherwise the tilt adds its
    // excess over 1 to the zoom instead of multiplying it: zoom 1.2 with a tilt scale of 1.1 gives
    // 1.3.
    const double scale = zoom == 0 ? 1.0 : zoom + (tilt - 1);
    // This value is stored when the album, the image, its pixel size or the spread width is not to
    // be had, so a factor from an earlier pass does not linger in the element.
    double factor = -1.0;
    const ImagesManager *images = m_document ? m_document->imagesManager() : nullptr;
    const ImageResource *image =
        images ? images->imageResourceWithUUID(element->imageUUID()) : nullptr;
    const AlbumManager *album = m_bossView ? m_bossView->albumManager() : nullptr;
    const QSizeF pixels = image ? image->originalImageSize() : QSizeF();
    if (album && pixels.width() > 0 && pixels.height() > 0 && layout->spreadSize().width() > 0) {
        // Output pixels per template unit of the layout.
        const double perUnit = album->outputSizeInInches(false).width() / layout->spreadSize().width();
        // The side that must be enlarged more decides. A 300 by 200 frame over a 3000 by 1000
        // pixel image gives max(0.1, 0.2) = 0.2; with perUnit 10 and scale 1 the factor is 2.0.
        const double enlargement = std::max(std::round(frame.width()) / pixels.width(),
                                            std::round(frame.height()) / pixels.height());
        factor = enlargement * perUnit * scale;
    }
    element->setOutputImageScaleFactor(factor);
}

void SpreadView::updateQualityWarningIconForLayoutFrameWithIndex(qint64 index)
{
    if (!m_spreadElement || index < 0 || index >= m_arrayImageViews.size()
        || index >= m_spreadElement->timelineElements().size())
        return;
    SpreadImageView *view = m_arrayImageViews.at(index);
    const TemplateLayoutPtr original = m_spreadElement->originalLayout();
    // Set before the early return below, so the alignment is current even while the icon is
    // hidden. Just the first frame of a layout with a background alignment gets the bottom centre.
    view->setWarningIconAlignment(original && original->backgroundFrameAlignment() != 0 && index == 0
                                      ? SpreadImageView::kWarningIconBottomCentre
                                      : SpreadImageView::kWarningIconLowerRight);
    const TimelineElementPtr element = m_spreadElement->timelineElements().at(index);
    // The factor is read from the element, not worked out here, so
    // updateOutputImageScaleFactorForTimelineElementAtIndex has to run first for the same index.
    // While any image of the spread is unavailable, no frame shows the warning.
    if (!m_isAllImagesAviable || !element
        || AlbumComponentsValidator::isOutputImageQualityNormal(element->outputImageScaleFactor())) {
        view->hideWarningIcon();
        return;
    }
    // The factor is shown as a whole percentage: 1.5 becomes 150.
    view->showWarningIcon(localized("ImageIsBeingUpscaleWarninIconToolTip")
                              .arg(element->outputImageScaleFactor() * 100.0, 0, 'f', 0));
}

void SpreadView::updateImageNumbersAtIndex(qint64 index)
{
    if (!m_spreadElement || index < 0 || index >= m_arrayImageViews.size()
        || index >= m_spreadElement->timelineElements().size())
        return;
    SpreadImageView *view = m_arrayImageViews.at(index);
    const TimelineElementPtr element = m_spreadElement->timelineElements().at(index);
    const AlbumManager *album = m_bossView ? m_bossView->albumManager() : nullptr;
    const ProofingImageNumberPtr record =
        album && element ? album->proofingImageNumbersManager().proofingImageNumberByUUID(
                               element->uuid())
                         : nullptr;
    // The 0 for a missing record is not shown, since the condition below also asks for the record
    // itself. A record whose own number is 0 does show.
    const qint64 number = record ? record->proofingImageNumber() : 0;
    // The caption only decides whether the number shows; it is never displayed.
    if (DefaultsCenter::sharedInstance().showProofingImageNumbers() && number >= 0 && record
        && !record->proofingImageCaption().isNull()) {
        view->updateImageNumberCaption(QString::number(number));
        view->setHiddenImageNumber(false);
    } else {
        view->setHiddenImageNumber(true);
    }
}

bool SpreadView::isAllImageDownloaded() const
{
    // A cell without a spread or a boss view counts as complete, so nothing is marked as missing
    // there.
    if (!m_spreadElement || !m_bossView)
        return true;
    const QStringList uuids = m_spreadElement->uuids();
    // Just the images that have a view are asked about. With no views built yet the answer is
    // true, which is why a rebuild arranges the views before it refreshes the availability.
    for (qsizetype i = 0; i < uuids.size() && i < m_arrayImageViews.size(); ++i) {
        if (!m_bossView->isImageAvailable(uuids.at(i)))
            return false;
    }
    return true;
}

void SpreadView::observedSpreadElementDidChangeTimelineOrder(const QList<qint64> &positions,
                                                             bool animated)
{
    // A change without animation is not passed on to the elements' delegates.
    if (!animated || !m_spreadElement)
        return;
    // The selection is dropped before any delegate hears of the new order, so it does not stay on
    // a position that now holds another image.
    if (!positions.isEmpty() && m_bossView)
        m_bossView->deselectAllImagesAndShouldDeselectTimelineElement(true, true);
    const QList<TimelineElementPtr> &elements = m_spreadElement->timelineElements();
    for (qint64 position : positions) {
        if (position < 0 || position >= elements.size() || !elements.at(position))
            continue;
        // Each delegate is told about its own position alone: positions 1 and 3 produce two calls,
        // with {1} and {3}.
        if (TimelineElementDelegate *delegate = elements.at(position)->delegate())
            delegate->observedSpreadElementDidChangeTimelineOrder({position});
    }
}
