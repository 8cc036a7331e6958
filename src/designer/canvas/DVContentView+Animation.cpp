/*
 * Moves the spread item between a frame given by the caller and its centred place on the canvas.
 * Opening creates a new item that shows a proxy image at the start frame, and its completion
 * callback starts the move to the end frame. The real content is built when the item has arrived,
 * or at once without animation. Closing clears the content first, moves the item back and deletes
 * it. The callbacks hold a QPointer to their item and compare it with m_spreadLayer, so they leave
 * the item of a later transition alone.
 */
#include "DVContentView.h"

#include "DVAnimationManipulator.h"
#include "DVAnimationTransaction.h"
#include "DVCanvasGeometry.h"
#include "DVContentViewDelegate.h"
#include "DVDesignerAreaScrollView.h"
#include "DVSpreadContentView.h"

#include <designer/model/DVManager.h>

void DVContentView::runSpreadViewTransition(const QRectF &spreadViewFrame, const QImage &proxyImage,
                                            bool animated)
{
    m_backgroundProxyImage = proxyImage;
    // Set here as well: a designer that is not resized while it opens would have none.
    resetScaleOneToOneValue();
    // Scrolling comes before the start frame is worked out below, since that frame is based on
    // visibleRect().
    scrollContentViewToCorrectPosition();
    removeSelectionBox();
    delete m_spreadLayer;
    m_spreadLayer = new DVSpreadContentView;
    m_spreadLayer->setZValue(-1.0);
    m_transitionInProcess = true;
    const QRectF start = correctInitializeLayerFrame(spreadViewFrame);
    // The QPointer turns null when the item is deleted, so the callback can tell a deleted item
    // from a current one without touching freed memory.
    QPointer<DVSpreadContentView> spread(m_spreadLayer);
    DVAnimationManipulator::blocketAnimationTransactionBlock(
        [this, start, proxyImage](DVAnimationTransaction &) {
            m_spreadLayer->setFrame(start);
            m_spreadLayer->setContents(proxyImage);
        },
        this,
        [this, spread, animated] {
            // A later transition has made a spread item of its own.
            if (!spread || spread != m_spreadLayer)
                return;
            // The flag covers only the placing at the start frame; it is already false while the
            // move to the end frame runs.
            m_transitionInProcess = false;
            updateSpreadViewLayerEndFrameAnimated(animated);
        });
    if (m_delegate)
        m_delegate->contentViewDidMoveContent(this);
    addItem(m_spreadLayer);
}

void DVContentView::scrollContentViewToCorrectPosition()
{
    if (!m_designerScroll)
        return;
    const QSizeF viewSize = m_designerScroll->documentVisibleRect().size();
    m_designerScroll->scrollCanvasToPoint(DVCanvasGeometry::centredScrollOrigin(viewSize));
}

QRectF DVContentView::correctInitializeLayerFrame(const QRectF &scrollViewFrame) const
{
    // The frame arrives relative to the visible area: with that area at x 19000, a frame at x 120
    // starts at 19120 on the canvas. The size is kept.
    return QRectF(visibleRect().topLeft() + scrollViewFrame.topLeft(), scrollViewFrame.size());
}

void DVContentView::updateSpreadViewLayerEndFrameAnimated(bool animated)
{
    // Without a designer manager there is no spread size to aim for, so the item stays at its
    // start frame with the proxy image.
    if (!m_spreadLayer || !m_designerManager)
        return;
    const QRectF end = DVCanvasGeometry::centredSpreadFrame(m_designerManager->scaledSpreadSize());
    const DVParameters *parameters = &m_designerManager->parameters();
    if (!animated) {
        // Without animation the spread stands where it ends and is built at once.
        m_storedFittingSpreadFrame = end;
        m_spreadLayer->setFrame(end);
        m_spreadLayer->setParameters(parameters);
        // The empty image takes the proxy away before the real content is made.
        m_spreadLayer->setContents(QImage());
        createContent();
        updateContent();
        m_spreadLayer->showBackground();
        return;
    }
    QPointer<DVSpreadContentView> spread(m_spreadLayer);
    DVAnimationManipulator::animationTransactionWithDuratuin(
        DVAnimationManipulator::defaultAnimationDuration(),
        [this, end, parameters](DVAnimationTransaction &transaction) {
            m_storedFittingSpreadFrame = end;
            // The change goes through the property name so that the transaction can animate it;
            // calling setFrame here would make the spread jump.
            transaction.setValue(m_spreadLayer, "frame", end);
            m_spreadLayer->setParameters(parameters);
        },
        this,
        [this, spread] {
            if (!spread || spread != m_spreadLayer)
                return;
            // The proxy image stays up during the whole move and is replaced only here, so the
            // content is built once, at the final frame.
            m_spreadLayer->setContents(QImage());
            m_spreadLayer->update();
            createContent();
            updateContent();
            m_spreadLayer->showBackground();
        });
}

void DVContentView::runBackSpreadViewTransition(const QRectF &spreadFrame, bool animated)
{
    // Runs whether or not there is a spread item, and before the move, so that only the item
    // itself travels back.
    cleanupAllContent();
    if (m_spreadLayer) {
        if (animated) {
            m_transitionInProcess = true;
            QPointer<DVSpreadContentView> spread(m_spreadLayer);
            DVAnimationManipulator::animationTransactionWithDuratuin(
                DVAnimationManipulator::defaultAnimationDuration(),
                [this, spreadFrame](DVAnimationTransaction &transaction) {
                    transaction.setValue(m_spreadLayer, "frame", spreadFrame);
                },
                this,
                [this, spread] {
                    m_transitionInProcess = false;
                    if (spread && spread == m_spreadLayer) {
                        // The item is the animation's target, so it is deleted only after the
                        // move. Clearing the pointer keeps later calls from using or deleting it
                        // again.
                        delete m_spreadLayer;
                        m_spreadLayer = nullptr;
                    }
                    update();
                });
        } else {
            m_spreadLayer->setFrame(spreadFrame);
            delete m_spreadLayer;
            m_spreadLayer = nullptr;
        }
    }
    update();
}
