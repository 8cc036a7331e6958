// The crop preview with its lines and warning, and the placement of the inspector's sections.
#include "PreviewSuperview.h"

#include "ImageInfoView.h"
#include "ImageMetadataModel.h"
#include "ImageParametersView.h"
#include "InspectorWindowActions.h"
#include "MissingImageContextView.h"

#include <album/AlbumManager.h>
#include <album/SpreadElement.h>
#include <designer/objects/DVImageFrame.h>
#include <document/FVProjectDocument.h>
#include <foundation/DefaultsCenter.h>
#include <foundation/LocalizedStrings.h>
#include <foundation/Utilities.h>
#include <images/ImageVersionLoader.h>
#include <images/ImagesManager.h>
#include <ui/controls/OpenPageImageOverlayView.h>

#include <QHeaderView>
#include <QLabel>
#include <QScrollArea>
#include <QTableView>
#include <QToolButton>

#include <cmath>

namespace {

// Title row metrics, in pixels. adjustViewComponents uses them both to add up the needed height
// and to place the widgets, so the two stay in step.
constexpr double kLayoutTitleY = 20;
constexpr double kLayoutTitleHeight = 22;
constexpr double kLayoutIconSide = 24;
constexpr int kBigVersionEdge = 1024;

} // namespace

// Fills m_bigImage for the current resource, at once from the loader's cache or later through a
// callback. m_bigImageUUID names the picture that is wanted now, whether or not it has arrived.
// With no resource, document or images manager both are cleared, and updateCropView falls back to
// the placeholder height.
void PreviewSuperview::requestBigImage()
{
    QString uuid = m_currentImageResource ? m_currentImageResource->uuid() : QString();
    if (uuid.isEmpty() || !m_document || !m_document->imagesManager()) {
        m_bigImage = QImage();
        m_bigImageUUID.clear();
        return;
    }
    // The null test matters: with the right UUID but no picture yet, the cache is tried again and
    // the request is renewed.
    if (uuid == m_bigImageUUID && !m_bigImage.isNull())
        return;
    m_bigImageUUID = uuid;
    ImageVersionLoader &loader = m_document->imagesManager()->versionLoader();
    m_bigImage = loader.cachedImage(uuid, kBigVersionEdge);
    if (!m_bigImage.isNull())
        return;
    // Drops this widget's earlier requests before making a new one. A cache hit returns above
    // without getting here, so an older request can still be pending then.
    loader.cancelRequests(this);
    loader.requestImage(uuid, kBigVersionEdge, this, [this, uuid](const QImage &picture) {
        // A late answer for an earlier selection is recognised by its UUID and ignored. A null
        // picture is ignored too, which leaves the placeholder in place.
        if (uuid != m_bigImageUUID || picture.isNull())
            return;
        m_bigImage = picture;
        // The crop view sets the preview's height and adjustViewComponents stacks the sections by
        // it, so the order matters.
        updateCropView();
        adjustViewComponents();
    });
}

void PreviewSuperview::updateCropView()
{
    OpenPageImageView *preview = m_openPageImageView;
    const LayoutFramePtr &frame = m_selection.layoutFrameNoBleed;
    const bool fromBrowser = m_selection.selectedInImageBrowser;
    // The original frame decides the frame type. The frame without bleed stands in for it when the
    // selection brought none, as with an image that lies on no spread.
    const QRectF original = m_selection.layoutFrameOriginal ? m_selection.layoutFrameOriginal->frame()
                                                            : frame ? frame->frame() : QRectF();
    const qint32 frameType = Utilities::layoutFrameTypeWithFrame(original);
    if (m_bigImage.isNull() || !frame || frame->frame().size() == QSizeF(0, 0)) {
        m_cropLayout = {};
        // An edit made before the picture arrives starts from this selection's values, not
        // from the previous one's (or a fresh view's zero opacity).
        loadCropParameters(fromBrowser, frameType, QRectF());
        preview->resize(preview->width(), int(ImageInspectorGeometry::kPlaceholderPreviewHeight));
        m_overlayView->resize(preview->size());
        m_overlayView->update();
        preview->update();
        return;
    }
    // Before the viewport has a width, the content column's width says nothing useful, so the
    // inspector's own width is used.
    const double width = m_contentScrollView->viewport()->width() > 0
                             ? double(m_scrollContent->width())
                             : double(this->width());
    m_cropLayout = ImageInspectorGeometry::cropPreviewLayout(width, QRectF(0, 0, width, 0),
                                                             frame->frame().size());
    const QRectF r = m_cropLayout.previewRect;
    const double s = m_cropLayout.scale;
    const ImageInspectorGeometry::AlbumPixels album = albumPixels();
    // Lines, overlay and picture all start from the same rectangle and scale. Using other values
    // for one of them would shift the lines against the picture.
    m_overlayView->setInsideRect(r);
    m_overlayView->showGrid(false, false);
    m_overlayView->setBleedPositions(ImageInspectorGeometry::bleedLinePositions(*frame, r, s, album));
    m_overlayView->setSafeZonePositions(
        m_selection.selectedInImageBrowser || !m_selection.layoutFrameBleed
            ? LinePositions{}
            : ImageInspectorGeometry::safeZoneLinePositions(m_selection.layoutFrameBleed->frame(), r,
                                                            s, album));
    // The rectangle here only carries four equal insets and is not an area: an inset of 3 becomes
    // (3, 3, 3, 3). A picture from the image browser gets no inset.
    const double inset = fromBrowser ? 0 : ImageInspectorGeometry::insideTrimInset(s, album);
    const QRectF insets(inset, inset, inset, inset);
    // cacheKey tells a different picture from another copy of the same one. The old drawing
    // rectangle is cleared before the new picture is set, so the two are not combined while the
    // preview changes size.
    if (preview->image().cacheKey() != m_bigImage.cacheKey()) {
        preview->setMainImageDrawingRect(QRectF());
        preview->setInsidePrintTreemRect(insets);
    }
    preview->resize(int(width), int(m_cropLayout.viewHeight));
    m_overlayView->setGeometry(preview->geometry());
    preview->setImage(m_bigImage);
    preview->setMainImageDrawingRect(r);
    loadCropParameters(fromBrowser, frameType, insets);
    // In designer mode the factor comes from the window through outputScaleFatorDidChange, so the
    // icon is left alone here.
    if (!isDesignerMode())
        updateCropViewWarningIcon(m_currentTimelineElement
                                      ? m_currentTimelineElement->outputImageScaleFactor()
                                      : 0);
    m_overlayView->update();
    preview->update();
}

// Copies the current item's crop values into the preview, the reverse of
// updateTimelineElementCropParametersAndAddToUndo. Stored zoom is a fraction and the preview works
// in percent, so 1.25 is loaded as 125. A browser picture is shown unrotated, at 100 percent and
// full opacity, whatever crop the placed item has.
void PreviewSuperview::loadCropParameters(bool fromBrowser, qint32 frameType, const QRectF &insets)
{
    OpenPageImageView *preview = m_openPageImageView;
    if (isDesignerMode() && m_currentDesignerFrame) {
        const DVImageFrame *image = m_currentDesignerFrame->imageFrame();
        preview->setFlipType(image ? image->flipType() : 0);
        preview->setOpacity(fromBrowser ? 1 : m_currentDesignerFrame->opacity());
        preview->setRotateAngle(fromBrowser || !image ? 0 : image->rotateAngle());
        preview->setInsidePrintTreemRect(insets);
        preview->setImageScaleFactor(fromBrowser || !image ? 100 : image->zoomScale() * 100);
        if (image)
            preview->setOriginOffset(image->originOffset());
    } else if (m_currentTimelineElement && !fromBrowser) {
        const TimelineElement &element = *m_currentTimelineElement;
        preview->setInsidePrintTreemRect(insets);
        preview->setFlipType(element.flipType());
        preview->setOpacity(element.opacity());
        preview->setRotateAngle(element.rotateAngle());
        preview->setImageScaleFactor(element.zoomScaleForFrameType(frameType) * 100);
        preview->setDefaultOriginOffset(frameType == Utilities::LayoutFrameTypeSquare
                                            ? element.defaultOriginOffsetForSquare()
                                            : QPointF());
        preview->setOriginOffset(element.originOffsetForFrameType(frameType));
    } else {
        // Neutral values for a picture without a placed item behind it, so the previous
        // selection's crop does not carry over.
        preview->setInsidePrintTreemRect(QRectF());
        preview->setFlipType(0);
        preview->setOpacity(1);
        preview->setRotateAngle(0);
        preview->setImageScaleFactor(100);
    }
}

// Looks the selection's three frames up again after the layout may have changed. The frame without
// bleed is matched by layoutOrder in the element's layout; its ordinalNumber is then the position
// of the original and bleed frames in the spread's layouts. Each early return keeps the frames
// found so far.
void PreviewSuperview::updateBleedLines()
{
    if (isDesignerMode())
        return;
    if (!m_currentTimelineElement)
        return;
    const TemplateLayoutPtr layout = m_currentTimelineElement->layout();
    if (!layout || !m_selection.layoutFrameNoBleed)
        return;
    for (const LayoutFramePtr &candidate : layout->arrayFrames()) {
        if (candidate && candidate->layoutOrder() == m_selection.layoutFrameNoBleed->layoutOrder()) {
            m_selection.layoutFrameNoBleed = candidate;
            break;
        }
    }
    AlbumManager *albumManager = album();
    const qint64 spreadIndex = m_currentTimelineElement->spreadIndex();
    // An index of -1 means the element is on no spread, so there is no spread layout to read.
    if (!albumManager || spreadIndex == -1)
        return;
    const QList<SpreadElementPtr> &spreads = albumManager->spreadsForCurrentPublishingDestination();
    if (spreadIndex < 0 || spreadIndex >= spreads.size())
        return;
    const SpreadElementPtr &spread = spreads.at(spreadIndex);
    const TemplateLayoutPtr originalLayout = spread ? spread->originalLayout() : TemplateLayoutPtr();
    const TemplateLayoutPtr bleedLayout = spread ? spread->layoutBleed() : TemplateLayoutPtr();
    const qint64 ordinal = m_selection.layoutFrameNoBleed->ordinalNumber();
    // at() needs a valid position, and the two layouts may differ in length: ordinal 2 needs at
    // least three frames in both.
    if (!originalLayout || !bleedLayout || ordinal < 0 || ordinal >= originalLayout->arrayFrames().size()
        || ordinal >= bleedLayout->arrayFrames().size())
        return;
    m_selection.layoutFrameOriginal = originalLayout->arrayFrames().at(ordinal);
    m_selection.layoutFrameBleed = bleedLayout->arrayFrames().at(ordinal);
}

void PreviewSuperview::updateOverlayView()
{
    // Bleed and safe zone lines make sense just for an element that lies on a spread and has a
    // layout.
    const bool shown = m_currentTimelineElement && m_currentTimelineElement->spreadIndex() != -1
                       && m_currentTimelineElement->layout();
    m_overlayView->setHideBleedLines(!shown);
    m_overlayView->setHideSafeZoneLines(!shown);
    m_overlayView->update();
}

void PreviewSuperview::showWarningIcon(bool shown)
{
    m_warningIcon->setVisible(shown);
}

void PreviewSuperview::updateCropViewWarningIcon(double outputScaleFactor)
{
    const double threshold = DefaultsCenter::sharedInstance().imageScaleFactorThreshold();
    if (!ImageInspectorGeometry::showsUpscaleWarning(outputScaleFactor, threshold,
                                                     m_selection.selectedInImageBrowser)) {
        showWarningIcon(false);
        return;
    }
    // The factor is shown as a whole percentage: 1.5 reads as 150.
    m_warningIcon->setToolTip(localized("ImageIsBeingUpscaleWarninIconToolTip")
                                  .arg(QString::number(outputScaleFactor * 100, 'f', 0)));
    showWarningIcon(true);
}

void PreviewSuperview::updateRuleOfThirdsGridVisibility()
{
    m_overlayView->setGridVisibility(
        qint32(DefaultsCenter::sharedInstance().ruleOfThirdsGridVisibility()));
    m_overlayView->update();
}

void PreviewSuperview::checkVisibilityOfBleedAndSafeZone()
{
    // Called when the pointer enters the inspector, so the hint is considered at that moment and
    // not on selection. A browser picture, or a selection without a picture or a sized frame, has
    // no lines to explain.
    if (!m_actions || m_selection.selectedInImageBrowser || !hasPreviewImage())
        return;
    if (!m_selection.layoutFrameNoBleed || m_selection.layoutFrameNoBleed->frame().size() == QSizeF(0, 0))
        return;
    const LinePositions bleed = m_overlayView->bleedPositions();
    const LinePositions safe = m_overlayView->safeZonePositions();
    const bool bleedVisible = !m_overlayView->hideBleedLines()
                              && (bleed.top > 0 || bleed.right > 0 || bleed.bottom > 0 || bleed.left > 0);
    const bool safeVisible = !m_overlayView->hideSafeZoneLines()
                             && (safe.left > 0 || safe.top < m_overlayView->height()
                                 || safe.right < m_overlayView->width() || safe.bottom > 0);
    if (bleedVisible || safeVisible)
        m_actions->logShowingBleedSafeZoneActionAndShowHintRelativeToView(m_openPageImageView);
}

void PreviewSuperview::checkVisibilityOfInsidePrintTrimValue()
{
    if (!m_actions || m_selection.selectedInImageBrowser)
        return;
    const ImageInspectorGeometry::AlbumPixels album = albumPixels();
    if (album.individualBleed > 0 || album.individualTrim > 0)
        m_actions->logShowingInsidePrintTrimZoneActionAndShowHintRelativeToView(m_openPageImageView);
}

// Sections

void PreviewSuperview::updateDesignViewHeight()
{
    // An absent count and a count of zero are different cases: absent means that a single item is
    // described, so the section then hides just for want of an image resource.
    const bool counted = m_selection.selectionCount.has_value();
    bool hidden = false;
    if (counted && *m_selection.selectionCount >= 1 && m_selection.selectedInImageBrowser)
        hidden = true;
    else if (!m_currentImageResource && !counted)
        hidden = true;
    else if (isDesignerMode() && m_selection.textFrameSelected && !m_selection.selectedInImageBrowser)
        hidden = true;
    m_designHidden = hidden;
    m_designExpandedView->setVisible(!hidden);
    if (hidden)
        return;
    layoutDesignSection();
    // adjustViewComponents calls this before updateExifInfoViewHeight, so with the flag cleared
    // layoutInfoSection adds the info strip to its maximum height.
    m_isShowInfoView = false;
}

void PreviewSuperview::layoutDesignSection()
{
    CustomExpandedView *section = m_designExpandedView;
    const int width = m_scrollContent->width();
    const bool multiple = m_selection.selectionCount && *m_selection.selectionCount > 0;
    // isHidden reports an explicit hide. isVisible would also be false while a parent is hidden,
    // and the height would then be lost.
    const double parametersHeight =
        m_imageParametersView->isHidden() ? 0 : m_imageParametersView->preferredHeight();
    const double previewHeight = multiple ? 0 : m_openPageImageView->height();
    const double top = section->minViewHeigh();
    // With one item, top 30, preview 200 and parameters 150 give 380. With several the preview
    // does not count and 8 pixels of margin are added: 30 + 150 + 8 = 188.
    section->setMaxViewHeigh(std::round(top + previewHeight + parametersHeight + (multiple ? 8 : 0)));
    if (section->headerView())
        section->headerView()->resize(width, int(kSectionHeaderHeight));
    section->resize(width, int(std::round(section->currentViewHeight())));
    m_openPageImageView->setGeometry(0, int(top), width, m_openPageImageView->height());
    m_overlayView->setGeometry(m_openPageImageView->geometry());
    // For one item the parameters move up 8 pixels into the preview's lower edge: 30 + 200 - 8 =
    // 222 in the example above.
    const double parametersY = multiple ? top + 4 : top + previewHeight - 8;
    m_imageParametersView->setGeometry(0, int(parametersY), width, int(parametersHeight));
    m_imageParametersBottomLine->setGeometry(10, int(parametersY + parametersHeight) + 2, width - 20, 1);
    // The overlay shares the preview's geometry and must lie over it, or the picture would cover
    // the lines.
    m_overlayView->raise();
}

void PreviewSuperview::updateExifInfoViewHeight()
{
    // The section disappears when it has neither metadata nor an info strip to show, or when the
    // missing-image view takes its place.
    const bool hidden = (m_shouldHideExifData && m_imageInfoView->isHidden()) || m_missingShown;
    m_infoHidden = hidden;
    m_imageInfoExpandedView->setVisible(!hidden);
    if (hidden)
        return;
    layoutInfoSection();
}

void PreviewSuperview::layoutInfoSection()
{
    CustomExpandedView *section = m_imageInfoExpandedView;
    const int width = m_scrollContent->width();
    const int rows = int(m_exifModel->rows().size());
    // The 20 per row matches the row height set in the constructor. Eight rows need 8 * 20 + 20 +
    // 18 = 198, of which the table itself gets 180. Without metadata the height is 1, and the max
    // below keeps the table from a negative size.
    const double tableHeight = m_shouldHideExifData ? 1 : rows * 20 + 20 + 18;
    const double top = section->minViewHeigh();
    section->setMaxViewHeigh(std::round(top + tableHeight + (m_isShowInfoView ? 0 : kInfoViewHeight)));
    if (section->headerView())
        section->headerView()->resize(width, int(kSectionHeaderHeight));
    section->resize(width, int(std::round(section->currentViewHeight())));
    m_imageInfoView->setGeometry(0, int(top), width, int(kInfoViewHeight));
    m_tableEXIFData->setGeometry(10, int(top + kInfoViewHeight + 9), width - 20,
                                 int(std::max(1.0, tableHeight - 18)));
    const int column = (width - 20) / 2;
    m_tableEXIFData->setColumnWidth(0, column);
    m_tableEXIFData->setColumnWidth(1, column);
}

// Lays out the column in two passes: the first sizes the sections and adds up the height, the
// second places them from top to bottom. Visibility flags and the preview's height must be up to
// date before the call.
void PreviewSuperview::adjustViewComponents()
{
    const int width = std::max(1, m_contentScrollView->viewport()->width());
    // The width has to be set first, because both section layouts read it from m_scrollContent.
    m_scrollContent->resize(width, m_scrollContent->height());
    double needed = kLayoutTitleY + kLayoutTitleHeight + 20;
    if (!m_missingShown) {
        updateDesignViewHeight();
        updateExifInfoViewHeight();
        if (!m_designHidden)
            needed += m_designExpandedView->height() + 1;
        if (!m_infoHidden)
            needed += m_imageInfoExpandedView->height() + 1;
        if (!m_proofingView->isHidden())
            needed += std::round(m_proofingView->currentViewHeight()) + 1;
    } else {
        m_missingImageView->resize(width - 10, m_missingImageView->height());
        // The preferred height is asked for after the new width is in place, hence two resizes.
        m_missingImageView->resize(width - 10, m_missingImageView->preferredHeight());
        needed += m_missingImageView->height();
    }
    m_neededHeight = needed;
    // The column is at least as tall as the scroll view, so short content still fills it.
    m_scrollContent->resize(width, int(std::max(double(m_contentScrollView->height()), needed)));

    const double iconX = width - 20 - kLayoutIconSide;
    m_warningIcon->setGeometry(int(iconX), int(kLayoutTitleY), int(kLayoutIconSide), int(kLayoutIconSide));
    const int markWidth = 22;
    // The mark takes the icon's place while the icon is hidden. At a width of 300 the icon sits at
    // 256, so the mark is at 256 or, beside a shown icon, at 256 - 4 - 22 = 230.
    if (m_warningIcon->isHidden())
        m_mattedMark->setGeometry(int(iconX), int(kLayoutTitleY), markWidth, int(kLayoutIconSide));
    else
        m_mattedMark->setGeometry(int(iconX) - 4 - markWidth, 22, markWidth, int(kLayoutIconSide));
    // Room for the mark and the icon is kept free even when neither shows, so the title's width
    // does not jump between selections.
    const int titleRight = int(iconX) - 4 - markWidth - 4;
    m_imageName->setGeometry(20, int(kLayoutTitleY), std::max(10, titleRight - 20),
                             int(kLayoutTitleHeight));

    double offset = std::round(kLayoutTitleY + kLayoutTitleHeight + 18);
    if (m_missingShown) {
        m_missingImageView->move(5, int(kLayoutTitleY + kLayoutTitleHeight + 20));
        return;
    }
    if (!m_proofingView->isHidden()) {
        const double proofingHeight = std::round(m_proofingView->currentViewHeight());
        m_proofingView->setGeometry(0, int(offset), width, int(proofingHeight));
        offset = std::round(offset + proofingHeight + 1);
    }
    if (!m_designHidden) {
        m_designExpandedView->move(0, int(offset));
        offset = std::round(offset + m_designExpandedView->height() + 1);
    }
    m_imageInfoExpandedView->move(0, int(offset));
    const bool infoOpen = m_imageInfoExpandedView->isViewExpanded();
    // A collapsed section squeezes the strip to zero height. The flag then records the open state
    // for later layouts.
    m_imageInfoView->resize(m_imageInfoView->width(), infoOpen ? int(kInfoViewHeight) : 0);
    m_isShowInfoView = infoOpen;
}

void PreviewSuperview::expandedViewChangedSize(CustomExpandedView *)
{
    adjustViewComponents();
}

void PreviewSuperview::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_contentScrollView->setGeometry(rect());
    if (QWidget *summary = projectInfoWidget())
        summary->setGeometry(rect());
    // The preview's height depends on the width, and the design section's height depends on the
    // preview, so the crop view is updated before the sections.
    updateCropView();
    adjustViewComponents();
}

void PreviewSuperview::enterEvent(QEnterEvent *event)
{
    QWidget::enterEvent(event);
    checkVisibilityOfBleedAndSafeZone();
}

void PreviewSuperview::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    if (!m_actions || isDesignerMode())
        return;
    // Picks the selected list if it has entries and the single current element otherwise, the same
    // indexes the stroke and opacity routes pass with true. With neither, the list stays empty and
    // the call is still made.
    QList<qint64> indexes;
    if (m_selection.selectedTimelineElements && !m_selection.selectedTimelineElements->isEmpty())
        indexes = *m_selection.selectedTimelineElements;
    else if (m_currentTimelineElement)
        indexes = {m_currentTimelineElement->index()};
    m_actions->hideSelectionInSpreadView(false, indexes, true);
}
