/*
 * Builds the canvas items for the layout's model objects and answers the callbacks of the content
 * view and of the photo items. contentViewLayerList brings the view mode up to date and then
 * creates an item for every image frame, text frame and static guide it can handle; later
 * refreshes reach an item through its model object's delegate. Selection runs the other way:
 * updateLayer writes the flag into the model, and the selection's box goes out through
 * controlPanelSelectionChanged. The view mode lives in the manager's parameters as displayMode,
 * and the bleed button, clipping and panel values follow it. Questions for the surrounding window
 * go to m_delegate, with a fallback when it is not set.
 */
#include "DVDesignerAreaScrollView.h"

#include "DVCanvasGeometry.h"
#include "DVContentView.h"
#include "DVDesignerAreaScrollViewDelegate.h"
#include "DVFrameView.h"
#include "DVImageFrameView.h"
#include "DVSpreadContentView.h"
#include "DVStaticGuideView.h"
#include "DVTextView.h"
#include "DVViewModeButton.h"

#include <designer/model/DVManager.h>
#include <foundation/DefaultsCenter.h>
#include <foundation/LocalizedStrings.h>
#include <images/ImageLabel.h>
#include <ui/controls/SkinImages.h>

#include <QPushButton>

#include <limits>

namespace {

// The selection colour of the canvas: standard label colour 3.
QColor designerSelectionColor()
{
    return ImageLabel::colorForStandardType(3);
}

bool isEmptySelectionBox(const QRectF &box)
{
    // The largest qint32, 2147483647, as width or height marks a box with no selection. A double
    // holds that number exactly, so the plain == is reliable. A box of size 0 counts as a real
    // selection here.
    constexpr double kNothingSelected = std::numeric_limits<qint32>::max();
    return box.width() == kNothingSelected || box.height() == kNothingSelected;
}

} // namespace

// Object items

DVFrameView *DVDesignerAreaScrollView::createFrameViewFromDVFrame(const DVFramePtr &frame)
{
    // A null result means that no item was made; contentViewLayerList leaves it out of its list.
    if (!frame || !m_designerManager)
        return nullptr;
    auto *layer = new DVFrameView;
    layer->setDesignerFrame(frame);
    // The link goes both ways: the item knows its frame, and the frame reports to the item.
    // contentViewShouldUpdateLayer depends on this delegate to find the item to refresh.
    frame->setDelegate(layer);
    layer->setDesignerManager(m_designerManager);
    // The model keeps frames in template coordinates, so the rect is scaled before the item gets
    // it.
    const QRectF viewFrame = m_designerManager->scaleFrame(frame->frame());
    layer->setFrame(viewFrame);
    layer->setBorderColor(designerSelectionColor());
    // A new item starts without a border, the look of an unselected one; updateLayer sets the
    // width to 1.0 on selection.
    layer->setBorderWidth(0.0);
    layer->setWarningIconDelegate(m_frameViewDelegate);
    layer->setOpacity(1.0);
    layer->setMasksToBounds(true);
    // Stacking follows the model's index: among sibling items, index 3 is drawn above index 2.
    layer->setZValue(double(frame->index()));
    // Building the item can change the model: a frame without a valid stroke colour is given the
    // default one from the parameters.
    if (!frame->strokeColor().isValid())
        frame->setStrokeColor(m_designerManager->parameters().defaultBorderColor);
    // The photo is a separate item inside the frame's item, so its rect starts at 0,0 and only
    // repeats the size. A frame at 40,30 sized 200 x 100 gives the photo 0,0 and 200 x 100.
    if (const DVImageFramePtr imageFrame = frame->imageFramePtr()) {
        DVImageFrameView *imageLayer = createImageFrameViewFromDVimageFrame(
            imageFrame, double(frame->index()),
            QRectF(0.0, 0.0, viewFrame.width(), viewFrame.height()));
        layer->setImageFrameView(imageLayer);
        imageLayer->setParentFrameViewLayer(layer);
        layer->addImageFrameViewLayer(imageLayer);
        // Loading comes after the photo item has its manager, delegate, rect and parent, so
        // whatever the load asks of them is already in place.
        imageLayer->loadImageForCurrentFrame();
    }
    // Applied once the photo's item is in: the refresh places the photo too.
    layer->designerObjectDidUpdateParameters(frame.get(), false);
    return layer;
}

// Takes viewFrame as given, without scaling, so the caller must pass it in the coordinates of the
// item's parent. A null imageFrame still yields an item, just with no model object reporting to
// it. The view sets itself as the image delegate, which makes imageWithUUID and the size methods
// below the item's source of pictures.
DVImageFrameView *DVDesignerAreaScrollView::createImageFrameViewFromDVimageFrame(
    const DVImageFramePtr &imageFrame, double zPosition, const QRectF &viewFrame)
{
    auto *layer = new DVImageFrameView;
    layer->setDesignerManager(m_designerManager);
    layer->setImageFrameDelegate(this);
    layer->setFrame(viewFrame);
    layer->setDesignerImageFrame(imageFrame);
    if (imageFrame)
        imageFrame->setDelegate(layer);
    layer->setZValue(zPosition);
    return layer;
}

// Sets no rect itself, unlike the image frame builder: the closing
// designerObjectDidUpdateParameters call places the item, so it has to come after the frame and
// the manager are set.
DVTextView *DVDesignerAreaScrollView::createTextFrameViewFromDVTextFrame(
    const DVTextFramePtr &textFrame)
{
    if (!textFrame || !m_designerManager)
        return nullptr;
    auto *layer = new DVTextView;
    layer->setDesignerFrame(textFrame);
    textFrame->setDelegate(layer);
    layer->setDesignerManager(m_designerManager);
    layer->setOpacity(1.0);
    layer->setZValue(double(textFrame->index()));
    layer->setBorderColor(designerSelectionColor());
    layer->designerObjectDidUpdateParameters(textFrame.get(), false);
    return layer;
}

DVStaticGuideView *DVDesignerAreaScrollView::createStaticGuideViewForDVStaticGuide(
    const DVStaticGuidePtr &guide)
{
    if (!guide || !m_designerManager)
        return nullptr;
    auto *layer = new DVStaticGuideView;
    layer->setDesignerManager(m_designerManager);
    layer->setStaticGuide(guide);
    // The refresh goes to whichever delegate the guide has once setStaticGuide has run, and is
    // skipped when there is none.
    if (DVObjectDelegate *view = guide->delegate())
        view->designerObjectDidUpdateParameters(guide.get(), false);
    return layer;
}

// Puts the selection state into both the model object and its item. Guides show it by a refresh
// and a repaint, frames and texts by their border; an item of another kind is left alone, and so
// is its object.
void DVDesignerAreaScrollView::updateLayer(DVRootLayer *layer, bool selected)
{
    if (!layer)
        return;
    const DVObjectPtr object = layer->designerObject();
    if (auto *guide = dynamic_cast<DVStaticGuideView *>(layer)) {
        if (object) {
            object->setSelected(selected);
            guide->designerObjectDidUpdateParameters(object.get(), false);
        }
        // Repaints even when the guide's item has no model object, and returns before the border
        // code, which is meant for frames and texts.
        guide->update();
        return;
    }
    if (!dynamic_cast<DVFrameView *>(layer) && !dynamic_cast<DVTextView *>(layer))
        return;
    if (object)
        object->setSelected(selected);
    // The border changes even if the item has no object, so the item's look still follows the
    // call.
    layer->setBorderWidth(selected ? 1.0 : 0.0);
}

QList<DVRootLayer *> DVDesignerAreaScrollView::designViewObjects() const
{
    return m_designerContentView->designerViewObjects();
}

void DVDesignerAreaScrollView::updateContextViewLayoutFramesInfData()
{
    for (DVRootLayer *layer : designViewObjects()) {
        if (auto *frame = dynamic_cast<DVFrameView *>(layer))
            frame->updateWarningLayer();
    }
}

void DVDesignerAreaScrollView::setHiddenImageNumbers(bool hidden)
{
    for (DVRootLayer *layer : designViewObjects()) {
        const DVObjectPtr object = layer->designerObject();
        auto *frame = dynamic_cast<DVFrameView *>(layer);
        // Both the item's type and the model's type must match; texts, guides and items without an
        // object keep their state.
        if (frame && object && object->objectProperties() == DVObjectTypeImageFrame)
            frame->setHiddenImageNumber(hidden);
    }
}

// Control panel and title

void DVDesignerAreaScrollView::updateControlPanelValuesWithFrame(const QRectF &templateRect)
{
    if (!m_designerManager || !m_designerManager->designerLayout())
        return;
    const DVTemplateLayout &layout = *m_designerManager->designerLayout();
    // True only when guides are selected and no frame is. With a frame and a guide selected
    // together, the frame's values are still shown.
    const bool onlyUserGuides = layout.selectedFrames().isEmpty()
                                && !layout.selectedGuides().isEmpty();
    const double limit = DVCanvasGeometry::kCanvasSide;
    // Each edge must lie below the canvas side; negative positions pass, so a frame hanging over
    // the left or top edge is still reported.
    const bool onCanvas = templateRect.left() < limit && templateRect.right() < limit
                          && templateRect.top() < limit && templateRect.bottom() < limit;
    if (!onCanvas || onlyUserGuides) {
        // With guides alone the panel is sent an empty rect and false. A box off the canvas sends
        // nothing, so the values last sent stay in place.
        if (onlyUserGuides)
            Q_EMIT controlPanelSelectionChanged(QRectF(), false);
        return;
    }
    QRectF output = m_designerManager->scaleFrameFromTemplateToOutputCoordinates(templateRect);
    const DVParameters &parameters = m_designerManager->parameters();
    // In displayMode 0 the bleed is taken off the converted rect, so the values match the view in
    // which the spread is clipped. In other modes the rect goes out as converted.
    if (parameters.displayMode == 0)
        output = DVCanvasGeometry::removeBleedSizeFromFrame(
            output, parameters.bleedZone, m_designerManager->outputLayoutBleedSize(), false);
    Q_EMIT controlPanelSelectionChanged(output, !m_designerContentView->isEditViewShowwing());
}

QString DVDesignerAreaScrollView::windowTitleText() const
{
    if (!m_designerManager)
        return QString();
    const DVParameters &parameters = m_designerManager->parameters();
    // The index counts from 0 and the title from 1, so index 4 reads as spread 5; with no spread
    // element the number is 0.
    const qint64 spreadNumber = parameters.spreadElement ? parameters.spreadElement->index() + 1 : 0;
    const double zoom = DVCanvasGeometry::titleZoomPercent(m_designerManager->contentScale(),
                                                           m_designerManager->scaleOneToOneValue());
    // Each arg call fills the lowest numbered place left in the text, so %1 is the document name,
    // %2 the spread and %3 the zoom. A translation may move them around but not swap their
    // meaning.
    return LocalizedStrings::text(QStringLiteral("DesignerWindowTitle"))
        .arg(parameters.documentName)
        .arg(spreadNumber)
        .arg(zoom);
}

void DVDesignerAreaScrollView::updateWindowTitle()
{
    // The title's zoom is worked out against the one-to-one scale, so while that is still 0 the
    // old title stays.
    if (!m_designerManager || m_designerManager->scaleOneToOneValue() == 0.0)
        return;
    // window() returns the view itself when it has no parent window; the title is then left alone.
    if (QWidget *top = window(); top && top != this)
        top->setWindowTitle(windowTitleText());
}

// View modes

void DVDesignerAreaScrollView::updateViewMode()
{
    // The button's checked state has to be right first, because the picture below is chosen from
    // it.
    updateBleedModeStateButton();
    const qreal density = devicePixelRatioF();
    const QPixmap picture = SkinImages::imageNamed(
        QString::fromLatin1(m_bleedModeButton->isChecked() ? "showbleed_hover" : "showbleed"),
        density);
    m_bleedModeButton->setIcon(QIcon(picture));
    // The icon size is in logical pixels: a picture 48 pixels wide with a device pixel ratio of 2
    // gives an icon 24 wide.
    m_bleedModeButton->setIconSize(picture.deviceIndependentSize().toSize());
    // Mode 0 clips the items at the spread's edge, while other modes let them reach past it.
    // Without a manager the view acts as in mode 0.
    const bool normal = !m_designerManager || m_designerManager->parameters().displayMode == 0;
    if (DVSpreadContentView *spread = m_designerContentView->spreadLayer())
        spread->setClipsToBounds(normal);
    m_designerContentView->updateSelection();
    m_designerContentView->updateContent();
    m_designerContentView->updateFitZoomCoeficient();
    if (m_designerManager && m_designerManager->designerLayout()) {
        // The panel's numbers depend on the mode, since bleed is removed only in mode 0, so an
        // existing selection must be sent again after a switch.
        const QRectF box = m_designerManager->designerLayout()->selectionBoundingBox();
        if (!isEmptySelectionBox(box))
            updateControlPanelValuesWithFrame(box);
    }
}

void DVDesignerAreaScrollView::fitModePressed()
{
    m_designerContentView->fitSpread(false);
}

void DVDesignerAreaScrollView::scaleContentToRealSize()
{
    m_designerContentView->scaleSpreadToMaxSize();
}

void DVDesignerAreaScrollView::fitCurrentSpreadLayer(bool flag)
{
    m_designerContentView->fitSpread(flag);
}

void DVDesignerAreaScrollView::bleedModePressed()
{
    // With no manager there is no mode to switch, so the button is set back to unchecked.
    if (!m_designerManager) {
        updateBleedModeStateButton();
        return;
    }
    DVParameters &parameters = m_designerManager->parameters();
    // Mode 0 becomes 1 and any other value becomes 0. The reference changes the manager's
    // parameters directly, so updateViewMode already sees the new mode, and the stored default
    // keeps the choice.
    parameters.displayMode = parameters.displayMode == 0 ? 1 : 0;
    DefaultsCenter::sharedInstance().setDesignerViewMode(parameters.displayMode);
    updateViewMode();
}

void DVDesignerAreaScrollView::updateBleedModeStateButton()
{
    m_bleedModeButton->setChecked(m_designerManager
                                  && m_designerManager->parameters().displayMode == 1);
}

bool DVDesignerAreaScrollView::clearModeActive() const
{
    return m_designerContentView->isClearModeActivated();
}

// DVContentViewDelegate

QList<DVRootLayer *> DVDesignerAreaScrollView::contentViewLayerList()
{
    // Runs ahead of the layout check, so the button and the clipping are brought up to date even
    // when the list comes back empty.
    updateViewMode();
    QList<DVRootLayer *> layers;
    if (!m_designerManager || !m_designerManager->designerLayout())
        return layers;
    const DVTemplateLayout &layout = *m_designerManager->designerLayout();
    // Frames go into the list first and guides after them. An object that is neither an image nor
    // a text frame gets no item. The items are newly created on each call and this method keeps no
    // pointer to them, so the receiver has to take them over.
    for (const DVObjectPtr &object : layout.frames()) {
        DVRootLayer *layer = nullptr;
        if (object->objectProperties() == DVObjectTypeImageFrame)
            layer = createFrameViewFromDVFrame(DVTemplateLayout::asImageFrame(object));
        else if (object->objectProperties() == DVObjectTypeTextFrame)
            layer = createTextFrameViewFromDVTextFrame(DVTemplateLayout::asTextFrame(object));
        if (layer)
            layers.append(layer);
    }
    for (const DVStaticGuidePtr &guide : layout.staticGuides()) {
        if (DVRootLayer *layer = createStaticGuideViewForDVStaticGuide(guide))
            layers.append(layer);
    }
    return layers;
}

void DVDesignerAreaScrollView::contentViewDidFinishCreateContent(DVContentView *)
{
    if (!m_designerManager)
        return;
    if (DVGuidesManagerInterface *guides = m_designerManager->guidesManager()) {
        if (m_designerManager->parameters().showSafeZoneGuides)
            guides->createSafeZoneGuides();
        // The parameter says show and the setter says hide, hence the negation.
        guides->setIsNeedToHideSmartGuides(!m_designerManager->parameters().showSmartGuides);
    }
}

void DVDesignerAreaScrollView::contentViewShouldUpdateLayer(DVContentView *, DVRootLayer *layer)
{
    const DVObjectPtr object = layer ? layer->designerObject() : nullptr;
    if (!object || !m_designerManager)
        return;
    // A text item places itself from its frame, with the room it keeps after the text.
    if (!dynamic_cast<DVTextView *>(layer) && !dynamic_cast<DVFrameView *>(layer)
        && !dynamic_cast<DVStaticGuideView *>(layer))
        return;
    // The refresh goes through the object's delegate rather than straight to the given layer, so
    // it reaches the item that the object currently reports to.
    if (DVObjectDelegate *view = object->delegate())
        view->designerObjectDidUpdateParameters(object.get(), false);
}

void DVDesignerAreaScrollView::contentViewShouldSelectLayer(DVContentView *, DVRootLayer *layer)
{
    // The object is marked before the selection's box is read, so the panel gets values that take
    // the new state into account. Guides skip the panel step here.
    updateLayer(layer, true);
    if (!dynamic_cast<DVStaticGuideView *>(layer) && m_designerManager
        && m_designerManager->designerLayout())
        updateControlPanelValuesWithFrame(
            m_designerManager->designerLayout()->selectionBoundingBox());
}

void DVDesignerAreaScrollView::contentViewShouldDeselectLayer(DVContentView *, DVRootLayer *layer)
{
    // Same order as for selecting: first the flag is cleared, then the box of what remains
    // selected is read.
    updateLayer(layer, false);
    if (!dynamic_cast<DVStaticGuideView *>(layer) && m_designerManager
        && m_designerManager->designerLayout())
        updateControlPanelValuesWithFrame(
            m_designerManager->designerLayout()->selectionBoundingBox());
}

void DVDesignerAreaScrollView::contentViewDidDeselectAllLayers(DVContentView *)
{
    Q_EMIT controlPanelSelectionChanged(QRectF(), false);
}

void DVDesignerAreaScrollView::contentViewDidUpdateSelectionParameters(DVContentView *)
{
}

QImage DVDesignerAreaScrollView::contentViewProxyImage(DVContentView *)
{
    // An empty layout gives a null image without asking the delegate.
    if (!m_designerManager || !m_designerManager->designerLayout()
        || m_designerManager->designerLayout()->isEmpty() || !m_delegate)
        return QImage();
    return m_delegate->designerAreaSpreadProxyImage();
}

void DVDesignerAreaScrollView::contentViewDidMoveContent(DVContentView *)
{
    Q_EMIT spreadDidMoveInView();
}

void DVDesignerAreaScrollView::contentViewDidReleaseMouse(DVContentView *)
{
    if (m_delegate)
        m_delegate->designerAreaDidUpdateSelectionBoundingBox();
}

void DVDesignerAreaScrollView::contentViewDidUpdateRealSizeButton(bool isRealSize)
{
    // The state is stored even while the quick buttons are hidden, because showQuickButtons
    // restores the button from it. The title is refreshed too, since it contains the zoom.
    m_isRealSize = isRealSize;
    if (!m_quickButtonsHidden)
        m_realSizeModeButton->setHidden(isRealSize);
    updateWindowTitle();
}

void DVDesignerAreaScrollView::contentViewDidUpdateFitButton(bool isFitted)
{
    // Kept for showQuickButtons in the same way; the fit button is hidden when the spread already
    // fits.
    m_isSpreadFited = isFitted;
    if (!m_quickButtonsHidden)
        m_fitModeButton->setHidden(isFitted);
    checkVisbleSpreadPart();
}

qint32 DVDesignerAreaScrollView::buttonsVisibleState() const
{
    // A bit mask: 1 is always set, 2 stands for the fit button and 4 for the real size button.
    // Both visible gives 7, only real size gives 5. isVisibleTo judges the buttons relative to
    // this view, so the result holds even while the window itself is not shown.
    return 1 + (m_fitModeButton->isVisibleTo(this) ? 2 : 0)
           + (m_realSizeModeButton->isVisibleTo(this) ? 4 : 0);
}

void DVDesignerAreaScrollView::hideAllQuickButtons()
{
    // With this flag set, the zoom callbacks only record their state and cannot bring a button
    // back.
    m_quickButtonsHidden = true;
    m_fitModeButton->hide();
    m_realSizeModeButton->hide();
    m_bleedModeButton->hide();
}

void DVDesignerAreaScrollView::showQuickButtons()
{
    // A zoom while they were hidden may have changed which of them apply.
    m_quickButtonsHidden = false;
    m_fitModeButton->setHidden(m_isSpreadFited);
    m_realSizeModeButton->setHidden(m_isRealSize);
    m_bleedModeButton->show();
}

// DVImageFrameViewDelegate

QImage DVDesignerAreaScrollView::imageWithUUID(const QString &imageUUID, const QSizeF &viewSize,
                                               QObject *context, const ImageCallback &done)
{
    // Without a delegate the caller gets a null image and done is not called.
    if (!m_delegate)
        return QImage();
    return m_delegate->returnImageForUUID(imageUUID, viewSize, devicePixelRatioF(), context, done);
}

double DVDesignerAreaScrollView::realImageSizeWithUUID(const QString &imageUUID)
{
    return m_delegate ? m_delegate->returnRealImageSizeForUUID(imageUUID) : 1.0;
}

double DVDesignerAreaScrollView::outputScaleFactorForImageWithUUID(const QString &imageUUID,
                                                                   const QSizeF &frameSize,
                                                                   double scale)
{
    // The fallback is -1.0, not the 1.0 of realImageSizeWithUUID, so a caller can tell a missing
    // answer from a scale of 1.
    return m_delegate ? m_delegate->outputScaleFactorForImageWithUUID(imageUUID, frameSize, scale)
                      : -1.0;
}

QSizeF DVDesignerAreaScrollView::imageFrameViewFittingSpreadSize()
{
    return m_designerContentView->storedFittingSpreadFrame().size();
}
