// Clear mode: while its key is held the spread shows clean, without the selection, guides,
// empty frames, the palette or the bleed; releasing the key brings them back as they were.
#include "DVContentView.h"

#include "DVDesignerAreaScrollView.h"
#include "DVFrameView.h"
#include "DVGuidesDrawerView.h"
#include "DVSelectionView.h"
#include "DVSpreadContentView.h"
#include "DVStaticGuideView.h"
#include "DVTextView.h"

#include <designer/model/DVGuidesManagerInterface.h>
#include <designer/model/DVManager.h>
#include <designer/model/DVTemplateLayout.h>
#include <designer/objects/DVFrame.h>
#include <designer/tools/DVTextTool.h>
#include <foundation/DefaultsCenter.h>

#include <QKeyEvent>
#include <QWidget>

namespace {

// An image frame that holds no image shows only its cross.
bool holdsNoImage(const DVRootLayer *layer)
{
    const auto *frameView = dynamic_cast<const DVFrameView *>(layer);
    const DVFramePtr frame = frameView ? frameView->designerFrame() : nullptr;
    return frame && (!frame->imageFrame() || frame->imageFrame()->uuid().isEmpty());
}

} // namespace

Qt::Key DVContentView::clearModeKey()
{
    // Many Linux desktops keep Meta for themselves, so the key is a setting.
    const QString name = DefaultsCenter::sharedInstance().designerClearModeKey().toLower();
    if (name == QLatin1String("control") || name == QLatin1String("ctrl"))
        return Qt::Key_Control;
    if (name == QLatin1String("alt"))
        return Qt::Key_Alt;
    if (name == QLatin1String("shift"))
        return Qt::Key_Shift;
    return Qt::Key_Meta;
}

bool DVContentView::processClearModeKey(QKeyEvent *event, bool pressed)
{
    const Qt::Key clearKey = clearModeKey();
    const int key = event->key();
    const bool isClearKey =
        key == clearKey
        || (clearKey == Qt::Key_Meta && (key == Qt::Key_Super_L || key == Qt::Key_Super_R));
    if (!isClearKey || event->isAutoRepeat())
        return false;
    if (pressed && !m_isClearModeActivated && m_spreadLayer) {
        m_isClearModeActivated = true;
        activateClearMode();
        return true;
    }
    if (!pressed && m_isClearModeActivated) {
        removeClearModeAffect();
        return true;
    }
    return false;
}

void DVContentView::focusOutEvent(QFocusEvent *event)
{
    if (m_isClearModeActivated)
        removeClearModeAffect();
    QGraphicsScene::focusOutEvent(event);
}

void DVContentView::activateClearMode()
{
    if (!m_designerManager)
        return;
    if (DVGuidesManagerInterface *guides = m_designerManager->guidesManager())
        guides->removeSafeZoneGuides();
    DVParameters &parameters = m_designerManager->parameters();
    m_clearModeBleedShown = parameters.displayMode == 1;
    parameters.displayMode = 0;
    if (m_spreadLayer) {
        m_spreadLayer->setClipsToBounds(true);
        m_spreadLayer->setScaledBleedSize(m_designerManager->scaledBleedSize());
        m_spreadLayer->setNeedsDisplay();
    }
    m_clearModeGuides.clear();
    if (m_guidesDrawer) {
        m_clearModeGuides = m_guidesDrawer->temporaryRemovedGuiesList();
        m_guidesDrawer->setVisible(false);
    }
    for (DVRootLayer *layer : m_listOfDesignerViewObjects) {
        if (dynamic_cast<DVStaticGuideView *>(layer))
            layer->setOpacity(0.0);
    }
    for (DVRootLayer *layer : m_listOfDesignerViewObjects) {
        if (auto *frame = dynamic_cast<DVFrameView *>(layer)) {
            frame->setHiddenImageNumber(true);
            frame->setHiddenWarningIcon(true);
        }
    }
    hideSelectionDuringClearMode();
    QWidget *palette = m_designerScroll ? m_designerScroll->designerInstrumentsView() : nullptr;
    m_clearModePaletteShown = palette && palette->isVisible();
    if (palette)
        palette->hide();

    // In-place editing closes (the typed text committed); a frame with empty text stays, and
    // only then is its corner kept, to make the frame again should it go meanwhile.
    m_clearModeActiveTextView = nullptr;
    m_clearModeHadTextView = false;
    m_clearModeEmptyTextFrameOrigin.reset();
    if (DVTextView *textView =
            m_designerScroll ? m_designerScroll->currentActiveTextView() : nullptr) {
        m_clearModeActiveTextView = textView;
        m_clearModeHadTextView = true;
        m_designerScroll->removeTextFieldForClearMode();
        const DVTextFramePtr frame = textView->designerFrame();
        if (frame && frame->text().isEmpty())
            m_clearModeEmptyTextFrameOrigin =
                QPointF(frame->frame().x(), frame->frame().y() + frame->frame().height());
        // The keys come back to the canvas, so that the key's release ends clear mode.
        m_designerScroll->setFocus(Qt::OtherFocusReason);
    }
    update();
}

bool DVContentView::hidesInClearMode(const DVRootLayer *layer) const
{
    return m_isClearModeActivated && holdsNoImage(layer);
}

void DVContentView::hideSelectionDuringClearMode()
{
    changeBorderStateForFrames(false);
    if (m_resizeLayer)
        m_resizeLayer->setOpacity(0.0);
    if (m_designerScroll)
        m_designerScroll->hideAllQuickButtons();
    // Frames holding no image: a frame made from the album may carry a placement without one.
    for (DVRootLayer *layer : m_listOfDesignerViewObjects) {
        if (holdsNoImage(layer))
            layer->setOpacity(0.0);
    }
}

void DVContentView::changeBorderStateForFrames(bool show)
{
    for (DVRootLayer *layer : m_setOfSelectedElements)
        layer->setBorderWidth(show && !dynamic_cast<DVStaticGuideView *>(layer) ? 1.0 : 0.0);
}

void DVContentView::removeClearModeAffect()
{
    m_isClearModeActivated = false;
    if (!m_designerManager)
        return;
    DVGuidesManagerInterface *guides = m_designerManager->guidesManager();
    if (guides && DefaultsCenter::sharedInstance().designerViewShowSafeZone())
        guides->createSafeZoneGuides();
    for (DVRootLayer *layer : m_listOfDesignerViewObjects) {
        if (dynamic_cast<DVStaticGuideView *>(layer))
            layer->setOpacity(1.0);
    }
    const bool showNumbers = DefaultsCenter::sharedInstance().showProofingImageNumbers();
    for (DVRootLayer *layer : m_listOfDesignerViewObjects) {
        if (auto *frame = dynamic_cast<DVFrameView *>(layer)) {
            frame->setHiddenImageNumber(!showNumbers);
            // The warning comes back where the enlargement still calls for it.
            frame->updateWarningLayer();
        }
    }
    QWidget *palette = m_designerScroll ? m_designerScroll->designerInstrumentsView() : nullptr;
    if (m_designerScroll)
        m_designerScroll->showQuickButtons();
    if (palette && m_clearModePaletteShown)
        palette->show();
    for (DVRootLayer *layer : m_listOfDesignerViewObjects) {
        // Back to the frame's own opacity.
        if (holdsNoImage(layer))
            layer->setOpacity(static_cast<DVFrameView *>(layer)->designerFrame()->opacity());
    }

    // Editing comes back on the same frame; a frame that went meanwhile is made again only
    // when its corner was kept (its text was empty).
    if (m_clearModeHadTextView && m_designerScroll) {
        m_clearModeHadTextView = false;
        auto *textView = qobject_cast<DVTextView *>(m_clearModeActiveTextView.data());
        const DVTextFramePtr frame = textView ? textView->designerFrame() : nullptr;
        const DVTemplateLayoutPtr layout = m_designerManager->designerLayout();
        if (frame && layout && layout->frames().contains(frame)) {
            m_designerScroll->showTextFieldForEditing(textView);
        } else if (m_clearModeEmptyTextFrameOrigin) {
            if (DVTextTool *textTool = DVTextTool::fromManager(*m_designerManager))
                textTool->createNewTextFrameInPoint(*m_clearModeEmptyTextFrameOrigin);
        }
        m_clearModeActiveTextView = nullptr;
    }

    if (m_guidesDrawer) {
        m_guidesDrawer->setVisible(true);
        m_guidesDrawer->guidesManagerShouldDrawGuides(nullptr, m_clearModeGuides);
        m_clearModeGuides.clear();
    }
    changeBorderStateForFrames(true);
    if (m_resizeLayer) {
        m_resizeLayer->setOpacity(1.0);
        m_resizeLayer->updateBoundingBoxForElements(selectedLayers());
    }
    DVParameters &parameters = m_designerManager->parameters();
    parameters.displayMode = m_clearModeBleedShown ? 1 : 0;
    if (m_spreadLayer) {
        m_spreadLayer->setClipsToBounds(!m_clearModeBleedShown);
        m_spreadLayer->setScaledBleedSize(m_designerManager->scaledBleedSize());
        m_spreadLayer->setNeedsDisplay();
    }
    updateSelection();
    update();
}
