// The scroll view as the hub of the designer: what the manager, the layout, the drop manager
// and the tools' live steps ask of the canvas, and the selection's commands.
#include "DVDesignerAreaScrollView.h"

#include "DVContentView.h"
#include "DVDesignerAreaScrollViewDelegate.h"
#include "DVFrameView.h"
#include "DVGuidesDrawerView.h"
#include "DVRootLayer.h"
#include "DVSpreadContentView.h"
#include "DVStaticGuideView.h"
#include "DVTextView.h"

#include <designer/model/DVManager.h>
#include <designer/tools/DVSelectionTool.h>
#include <foundation/AlertService.h>
#include <foundation/LocalizedStrings.h>

#include <algorithm>
#include <cmath>

// Finds the item that shows an object. An object's delegate is usually its item, which saves the
// search; otherwise the list is searched by identifier. Null in gives null out.
DVRootLayer *DVDesignerAreaScrollView::layerOfObject(const DVObject *object) const
{
    if (!object)
        return nullptr;
    if (auto *layer = dynamic_cast<DVRootLayer *>(object->delegate()))
        return layer;
    return m_designerContentView->getLayerWithIdentifier(object->uuid());
}

// The selection's commands

void DVDesignerAreaScrollView::removeSelectedFrames()
{
    if (!m_designerManager || !m_designerManager->selectionTool())
        return;
    // The box goes before the frames do, so that it never frames items that are being removed.
    // Afterwards the selection is rebuilt and reported to the delegate.
    m_designerContentView->removeSelectionBox();
    m_designerManager->selectionTool()->removeSelectedFrames();
    m_designerContentView->updateSelection();
    m_designerContentView->updateContentView();
}

void DVDesignerAreaScrollView::arrangeSelectionWithType(qint32 arrangeType)
{
    DVSelectionTool *tool =
        m_designerManager ? DVSelectionTool::fromManager(*m_designerManager) : nullptr;
    if (!tool)
        return;
    // The tool changes the order in the model only; the items follow when their z values are set
    // again from it.
    tool->arrangeSelectionWithType(arrangeType);
    restackLayers();
}

void DVDesignerAreaScrollView::flipSelectedImages(qint32 flipType)
{
    DVSelectionTool *tool =
        m_designerManager ? DVSelectionTool::fromManager(*m_designerManager) : nullptr;
    if (!tool || !m_designerManager->designerLayout())
        return;
    tool->flipImagesForFrames(m_designerManager->designerLayout()->selectedFrames(), flipType);
    // Flipping reuses the refresh meant for copied frames: items, control panel and delegate are
    // all brought up to date.
    designerManagerShouldUpdateContextViewAndControlPanelForCopiedFrames();
}

// Copies each object's index to its item's z value: index 3 becomes z 3.0, above index 2. User
// guides are passed over and keep the z value they have. Call it after anything that changes
// indexes or adds items.
void DVDesignerAreaScrollView::restackLayers()
{
    for (DVRootLayer *layer : m_designerContentView->designerViewObjects()) {
        if (DVObjectPtr object = layer->designerObject();
            object && !dynamic_cast<DVStaticGuideView *>(layer))
            layer->setZValue(double(object->index()));
    }
}

// Live steps

void DVDesignerAreaScrollView::designerObjectShowLiveFrame(DVObject *object, const QRectF &frame)
{
    // Shows a frame during a drag or resize without leaving it in the model. Image frames that
    // only move take the short way; everything else, text frames included, is laid out again.
    DVRootLayer *layer = layerOfObject(object);
    if (!layer || !m_designerManager)
        return;
    // Unrounded, so that the size compares equal during a plain move. An item of 200 x 100 shown
    // at 200 x 100 elsewhere is just moved; at 201 x 100 it is laid out again.
    const QRectF shown = m_designerManager->scaleFrameWithoutRounding(frame);
    if (dynamic_cast<DVFrameView *>(layer)
        && std::abs(shown.width() - layer->frame().width()) < 1e-9
        && std::abs(shown.height() - layer->frame().height()) < 1e-9) {
        // A move: the item with all it holds goes along.
        layer->setFrame(shown);
        return;
    }
    // The item lays itself out from its object: it is shown the live frame for that, and the
    // object keeps its own.
    const QRectF kept = object->frame();
    // From here until the old frame is put back, the object holds the live frame. Do not return in
    // between, or the live frame would stay in the model.
    object->setFrame(frame);
    // Text views are re-framed by the same method that serves the canvas's own updates; other
    // items are told as if their object had changed.
    if (dynamic_cast<DVTextView *>(layer))
        contentViewShouldUpdateLayer(m_designerContentView, layer);
    else
        layer->designerObjectDidUpdateParameters(object, false);
    object->setFrame(kept);
}

// DVManagerDelegate

void DVDesignerAreaScrollView::designerManagerShouldUpdateSpreadContent()
{
    // There is no spread item before the designer opens and after it closes, and then nothing
    // needs painting.
    if (DVSpreadContentView *spread = m_designerContentView->spreadLayer())
        spread->setNeedsDisplay();
}

void DVDesignerAreaScrollView::designerManagerDidSelectContextMenuItem(
    DVManager *, qint32 itemCode, const QStringList &imageUUIDs)
{
    if (m_delegate)
        m_delegate->selectContextMenuItem(itemCode, imageUUIDs);
}

PasteboardContainerPtr DVDesignerAreaScrollView::designerManagerCreatePasteBoardContainer()
{
    // Without a delegate there is no container, so the caller must be ready for null.
    return m_delegate ? m_delegate->designerAreaCreatePasteboardContainer() : nullptr;
}

QString DVDesignerAreaScrollView::designerManagerPathToOriginalImageWithUUID(
    const QString &imageUUID)
{
    return m_delegate ? m_delegate->designerAreaPathToOriginalImageWithUUID(imageUUID) : QString();
}

void DVDesignerAreaScrollView::designerManagerVerifyPasteboardContainer(
    const PasteboardContainerPtr &container, const std::function<void()> &completion)
{
    // Without a window nothing is pasted, as for a delegate that does not answer.
    if (m_delegate)
        m_delegate->designerAreaVerifyPasteboardContainer(container, completion);
}

LayoutFramePtr DVDesignerAreaScrollView::layoutFrameForElementWithIndex(qint64 index,
                                                                        qint64 spreadIndex)
{
    return m_delegate ? m_delegate->rectForIndex(index, spreadIndex) : nullptr;
}

// An opening context menu ends clear mode, which brings back what that mode had hidden.
void DVDesignerAreaScrollView::contextMenuDidShow()
{
    if (clearModeActive())
        m_designerContentView->removeClearModeAffect();
}

// The middle of the visible canvas in whole template units; no value without a manager or a spread
// item. The visible area is first made relative to the spread: with the spread at 20000 and the
// view starting at 20100, it starts at 100. It may lie outside the page, and then the result does
// too.
std::optional<QPointF> DVDesignerAreaScrollView::designerManagerGetViewPortCenter()
{
    if (!m_designerManager || !m_designerContentView->spreadLayer())
        return std::nullopt;
    const QRectF visible = m_designerContentView->visibleRect();
    const QRectF inSpread = visible.translated(-m_designerContentView->spreadViewPosition());
    const QRectF inTemplate = m_designerManager->scaleFrameToTemplateCoordinates(inSpread);
    // Halves round away from zero: a template rectangle at x 10 with width 101 has its middle at
    // 60.5, which gives 61, while -60.5 gives -61.
    return QPointF(double(std::round(float(inTemplate.x() + inTemplate.width() / 2.0))),
                   double(std::round(float(inTemplate.y() + inTemplate.height() / 2.0))));
}

// The full refresh after a change to the selected frames: the items first, then the control panel
// from the selection's bounding box, then the delegate.
void DVDesignerAreaScrollView::
    designerManagerShouldUpdateContextViewAndControlPanelForCopiedFrames()
{
    m_designerContentView->updateContent();
    if (m_designerManager && m_designerManager->designerLayout())
        updateControlPanelValuesWithFrame(
            m_designerManager->designerLayout()->selectionBoundingBox());
    if (m_delegate)
        m_delegate->designerAreaDidUpdateSelectionBoundingBox();
}

void DVDesignerAreaScrollView::updateAfterControlPanelNotify()
{
    // The selection box follows the frames the panel moved or sized.
    m_designerContentView->updateSelection();
    // The panel's own values are not written back here, since the change came from the panel.
    if (m_delegate)
        m_delegate->designerAreaDidUpdateSelectionBoundingBox();
}

// The manager's form of the request also takes the keyboard focus to the canvas. The layout's
// form, which has the layout as its argument, only deselects.
void DVDesignerAreaScrollView::designerLayoutShouldDeselectAllFrames()
{
    m_designerContentView->deselectAll();
    setFocus(Qt::OtherFocusReason);
}

bool DVDesignerAreaScrollView::checkDuplicatedDropImages(const QStringList &imageUUIDs)
{
    // There are three outcomes: yes, no, and no answer. Only an explicit no takes the hint down,
    // yet no answer also returns false to the caller.
    const std::optional<bool> answer =
        m_delegate ? m_delegate->designerAreaCheckDropedDuplicatedImages(imageUUIDs) : std::nullopt;
    if (answer && !*answer)
        hideHintView();
    return answer.value_or(false);
}

// DVTemplateLayoutDelegate

void DVDesignerAreaScrollView::designerLayoutDidUpdateSelectionBox(DVTemplateLayout *,
                                                                   const QRectF &box)
{
    updateControlPanelValuesWithFrame(box);
}

void DVDesignerAreaScrollView::designerLayoutShouldUpdateAllFrames(DVTemplateLayout *)
{
    m_designerContentView->updateContent();
}

void DVDesignerAreaScrollView::designerLayoutShouldDeselectAllFrames(DVTemplateLayout *)
{
    m_designerContentView->deselectAll();
}

void DVDesignerAreaScrollView::designerLayoutRemoveAllGuides(DVTemplateLayout *)
{
    // Reaches the guides drawer only. User guides have items of their own, which are removed one
    // at a time through designerLayoutDidRemoveGuide().
    if (DVGuidesDrawerView *drawer = m_designerContentView->guidesDrawer())
        drawer->clearGuides();
}

void DVDesignerAreaScrollView::designerLayoutDidAddNewGuide(DVTemplateLayout *,
                                                            const DVStaticGuidePtr &guide)
{
    // No restacking is needed after this, as restackLayers() skips guide items anyway.
    if (DVStaticGuideView *layer = createStaticGuideViewForDVStaticGuide(guide))
        m_designerContentView->addNewLayer(layer);
}

void DVDesignerAreaScrollView::designerLayoutDidRemoveGuide(DVTemplateLayout *,
                                                            const DVStaticGuidePtr &guide)
{
    if (guide)
        m_designerContentView->removeLayerWithIdentifier(guide->uuid());
}

void DVDesignerAreaScrollView::designerLayoutDidAddNewFrame(DVTemplateLayout *,
                                                            const DVObjectPtr &frame)
{
    // Text frames are announced through designerLayoutDidAddNewTextFrame() and are ignored here.
    if (!frame || frame->objectProperties() != DVObjectTypeImageFrame)
        return;
    if (DVFrameView *layer = createFrameViewFromDVFrame(DVTemplateLayout::asImageFrame(frame)))
        m_designerContentView->addNewLayer(layer);
    // The new frame may have shifted the indexes of others, so every item is restacked, not just
    // the new one.
    restackLayers();
    m_designerContentView->updateContent();
    if (m_delegate)
        m_delegate->designerAreaDidUpdateSelectionInImageBrowser();
}

void DVDesignerAreaScrollView::designerLayoutDidRemoveNewFrame(DVTemplateLayout *,
                                                               const DVObjectPtr &frame)
{
    if (frame)
        m_designerContentView->removeLayerWithIdentifier(frame->uuid());
    // Runs even for a null frame: the box might otherwise go on framing an item that is gone.
    m_designerContentView->removeSelectionBox();
    if (m_delegate) {
        m_delegate->designerAreaDidUpdateSelectionInImageBrowser();
        m_delegate->designerAreaViewDeselectAllImages();
    }
}

void DVDesignerAreaScrollView::designerLayoutDidAddNewTextFrame(DVTemplateLayout *,
                                                                const DVTextFramePtr &textFrame)
{
    // A text frame may be announced when its item already exists. The check keeps a second item
    // with the same identifier off the canvas; restacking and re-framing happen either way.
    if (textFrame && !m_designerContentView->getLayerWithIdentifier(textFrame->uuid())) {
        if (DVTextView *layer = createTextFrameViewFromDVTextFrame(textFrame))
            m_designerContentView->addNewLayer(layer);
    }
    restackLayers();
    m_designerContentView->updateContent();
}

void DVDesignerAreaScrollView::designerLayoutDidAllowSelectionForEvent(DVTemplateLayout *,
                                                                       const QEvent *)
{
    // The event is not used: selection goes by the canvas's own gesture points, and without an
    // event no modifier key toggles items.
    m_designerContentView->selectElementsWithEvent(nullptr);
}

void DVDesignerAreaScrollView::designerLayoutDidExeedFrameLimit(DVTemplateLayout *)
{
    // Runs modally, so the deselection below waits until the user has closed the alert.
    AlertWithHelp::plainAlertWithMessageText(localized("DesignerFrameLimitTitle"),
                                             {localized("DeisgnerFrameLimitDiscardFrame")},
                                             localized("DesignerFrameLimitMessage"))
        .runModal();
    m_designerContentView->deselectAll();
    updateContextViewSelection();
}

// DVDropManagerDelegate

void DVDesignerAreaScrollView::dropManagerShouldUpdateFrame(DVDropManager *,
                                                            const DVFramePtr &frame)
{
    if (!frame)
        return;
    // The item is replaced, not updated: the old one goes first, because lookups by identifier
    // return the first match and would find the old one if both were there.
    m_designerContentView->removeLayerWithIdentifier(frame->uuid());
    if (DVFrameView *layer = createFrameViewFromDVFrame(frame)) {
        // The new item's object takes over the frame's selected state before the item joins the
        // canvas.
        if (DVObjectPtr object = layer->designerObject())
            object->setSelected(frame->selected());
        m_designerContentView->addNewLayer(layer);
    }
    restackLayers();
    m_designerContentView->updateContent();
    if (m_delegate)
        m_delegate->designerAreaDidUpdateSelectionInImageBrowser();
    // The drag may have started in another panel; with the focus here, the next key presses go to
    // the canvas.
    setFocus(Qt::OtherFocusReason);
}

bool DVDesignerAreaScrollView::dropManagerLandscapeImageOrientation(DVDropManager *,
                                                                    const QString &imageUUID)
{
    // Without a delegate an image counts as not landscape.
    return m_delegate && m_delegate->isLandscapeImage(imageUUID);
}

QSizeF DVDesignerAreaScrollView::dropManagerImageSize(DVDropManager *, const QString &imageUUID)
{
    // Without a delegate the size is QSizeF(), which is invalid (-1 x -1) rather than zero. Test
    // it with isValid(), not isNull(); the same holds for the original size below.
    return m_delegate ? m_delegate->imageSize(imageUUID) : QSizeF();
}

QSizeF DVDesignerAreaScrollView::dropManagerOriginalImageSize(DVDropManager *,
                                                              const QString &imageUUID)
{
    return m_delegate ? m_delegate->originalImageSize(imageUUID) : QSizeF();
}
