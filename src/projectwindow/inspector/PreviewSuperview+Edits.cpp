// What the inspector does with the controls' edits: to the album in normal mode, to the window's
// designer calls in designer mode. A press on a slider or the crop preview opens one undo group
// that its release closes, so a whole gesture is one undo step.
#include "PreviewSuperview.h"

#include "ImageParametersView.h"
#include "InspectorWindowActions.h"

#include <album/AlbumManager.h>
#include <document/FVProjectDocument.h>
#include <foundation/Utilities.h>
#include <platform/UndoManager.h>
#include <ui/controls/OpenPageImageOverlayView.h>

#include <QMouseEvent>
#include <QTimer>

// Scales the slider's percentage by the element's own default zoom for the frame's shape, so 100
// on the slider means that default and not a raw 100 percent. With a default of 1.2 for a square
// frame, a slider value of 150 gives the preview 150 * 1.2 = 180. In designer mode, or with no
// current element, the value passes through unchanged.
double PreviewSuperview::calculateNewZoomValueForLayoutType(qint32 frameType, double percent) const
{
    if (isDesignerMode() || !m_currentTimelineElement)
        return percent;
    return percent * (frameType == Utilities::LayoutFrameTypeSquare
                          ? m_currentTimelineElement->defaultSquareZoomScaleValue()
                          : m_currentTimelineElement->defaultZoomScaleValue());
}

void PreviewSuperview::showGridForChange(bool final)
{
    m_overlayView->showGrid(true, final);
    m_openPageImageView->update();
    m_overlayView->update();
}

// Shared path of both zoom callbacks: live is true while the slider moves and false for the final
// value. The preview has to take the zoom first, because
// updateTimelineElementCropParametersAndAddToUndo reads it back from there and gets no zoom
// argument.
void PreviewSuperview::applyZoom(double percent, bool live)
{
    if (live)
        checkVisibilityOfInsidePrintTrimValue();
    // Without an original frame the type is derived from an empty rectangle.
    // updateZoomAndScaleInUI derives it the same way, so filling the slider and reading it work
    // with the same frame type.
    const QRectF original =
        m_selection.layoutFrameOriginal ? m_selection.layoutFrameOriginal->frame() : QRectF();
    const qint32 frameType = Utilities::layoutFrameTypeWithFrame(original);
    m_openPageImageView->setImageScaleFactor(calculateNewZoomValueForLayoutType(frameType, percent));
    showGridForChange(!live);
    updateTimelineElementCropParametersAndAddToUndo(!live);
}

void PreviewSuperview::imageParametersViewDidUpdateZoom(ImageParametersView *, double percent)
{
    applyZoom(percent, true);
}

void PreviewSuperview::imageParametersViewDidChangeZoom(ImageParametersView *, double percent)
{
    applyZoom(percent, false);
}

void PreviewSuperview::imageParametersViewDidUpdateAngle(ImageParametersView *, double radians)
{
    // The preview must hold the new angle before the last call, which sends the preview's state
    // and not the radians received here.
    m_openPageImageView->setRotateAngle(radians);
    showGridForChange(false);
    updateTimelineElementCropParametersAndAddToUndo(false);
}

void PreviewSuperview::imageParametersViewDidChangeAngle(ImageParametersView *, double radians)
{
    m_openPageImageView->setRotateAngle(radians);
    showGridForChange(true);
    updateTimelineElementCropParametersAndAddToUndo(true);
}

// True for a list with a single entry too: a non-empty list in the selection is what picks the
// list route, not the number of elements.
bool PreviewSuperview::hasSeveralTimelineIndexes() const
{
    return m_selection.selectedTimelineElements && !m_selection.selectedTimelineElements->isEmpty();
}

bool PreviewSuperview::hasDesignerUUIDs() const
{
    return m_selection.selectedDesignerUUIDs && !m_selection.selectedDesignerUUIDs->isEmpty();
}

void PreviewSuperview::imageParametersViewDidUpdateStrokeWidth(ImageParametersView *, double inches)
{
    // The list route sends just the width, so selected elements with different colours are not
    // given a common one. The other route sends width, colour and unit together, read back from
    // m_imageParametersView, which is why inches goes unused there. Designer UUIDs count in
    // designer mode alone.
    if (hasSeveralTimelineIndexes() || (isDesignerMode() && hasDesignerUUIDs()))
        updateTimelineElementStrokeStrokeWidth(inches, false);
    else
        updateTimelineElementStrokeParametersAndAddToUndo(false);
}

void PreviewSuperview::imageParametersViewDidChangeStrokeWidth(ImageParametersView *, double inches)
{
    if (hasSeveralTimelineIndexes() || (isDesignerMode() && hasDesignerUUIDs()))
        updateTimelineElementStrokeStrokeWidth(inches, true);
    else
        updateTimelineElementStrokeParametersAndAddToUndo(true);
}

void PreviewSuperview::imageParametersViewDidUpdateStrokeColor(ImageParametersView *,
                                                                const QColor &color)
{
    // As with the width, a list receives the changed property by itself, while a single item gets
    // its whole stroke from the controls.
    if (hasSeveralTimelineIndexes() || (isDesignerMode() && hasDesignerUUIDs()))
        updateTimelineElementStrokeColor(color, false);
    else
        updateTimelineElementStrokeParametersAndAddToUndo(false);
}

void PreviewSuperview::imageParametersViewDidChangeStrokeColor(ImageParametersView *,
                                                                const QColor &color)
{
    if (hasSeveralTimelineIndexes() || (isDesignerMode() && hasDesignerUUIDs()))
        updateTimelineElementStrokeColor(color, true);
    else
        updateTimelineElementStrokeParametersAndAddToUndo(true);
}

void PreviewSuperview::imageParametersViewDidUpdateOpacity(ImageParametersView *, double opacity)
{
    // A single item's opacity belongs to its crop state, so it travels through the preview along
    // with zoom, offset and angle. A list cannot go that way: the preview holds one picture's
    // values and would spread its zoom and offset over the others.
    if (!hasSeveralTimelineIndexes() && !hasDesignerUUIDs()) {
        showGridForChange(false);
        m_openPageImageView->setOpacity(opacity);
        updateTimelineElementCropParametersAndAddToUndo(false);
        return;
    }
    // Several images record every step; the press-to-release group makes them one step.
    updateTimelineElementOpacity(opacity, true);
}

void PreviewSuperview::imageParametersViewDidChangeOpacity(ImageParametersView *, double opacity)
{
    if (!hasSeveralTimelineIndexes() && !hasDesignerUUIDs()) {
        m_openPageImageView->setOpacity(opacity);
        showGridForChange(true);
        updateTimelineElementCropParametersAndAddToUndo(true);
        return;
    }
    updateTimelineElementOpacity(opacity, true);
}

void PreviewSuperview::imageParametersViewDidOpenColorPicker(ImageParametersView *)
{
    if (m_actions)
        m_actions->setIsColorPickingMode(true);
}

void PreviewSuperview::imageParametersViewDidCloseColorPicker(ImageParametersView *)
{
    if (m_actions)
        m_actions->setIsColorPickingMode(false);
}

void PreviewSuperview::tapOnDisableImageParametersView(ImageParametersView *)
{
    if (m_actions)
        m_actions->showHintWithType(AlbumManager::HintBorderAdjustmentDisabled);
}

void PreviewSuperview::shouldMakeNewFirstResponder()
{
    if (m_actions)
        m_actions->makeSpreadsViewFirstResponderer();
}

void PreviewSuperview::openPageImageViewDidChangeImage(OpenPageImageView *)
{
    updateTimelineElementCropParametersAndAddToUndo(true);
}

void PreviewSuperview::openPageImageViewDidFinishCropping(OpenPageImageView *)
{
    updateTimelineElementCropParametersAndAddToUndo(false);
}

void PreviewSuperview::outputScaleFatorDidChange(double factor, const QString &uuid)
{
    // Factors reported for other frames are dropped, so the icon keeps describing the frame on
    // show. This is how the icon follows edits in designer mode, where the crop route below does
    // not touch it.
    if (m_currentDesignerFrame && m_currentDesignerFrame->uuid() == uuid)
        updateCropViewWarningIcon(factor);
}

// Routes

void PreviewSuperview::updateTimelineElementCropParametersAndAddToUndo(bool addToUndo)
{
    // The whole crop state is read from the preview, so changing one value resends zoom, offset,
    // angle and opacity together. The preview must therefore already hold this selection's values,
    // which loadCropParameters provides. Zoom leaves here as a fraction: 150 on the preview is
    // sent as 1.5.
    const OpenPageImageView *preview = m_openPageImageView;
    if (isDesignerMode()) {
        if (m_actions)
            m_actions->updateDVImageFrameViewForUUID(
                m_currentDesignerFrame ? m_currentDesignerFrame->uuid() : QString(),
                preview->imageScaleFactor() / 100, preview->originOffset(), preview->rotateAngle(),
                preview->opacity(), addToUndo);
    } else {
        if (m_currentTimelineElement) {
            if (AlbumManager *albumManager = album())
                albumManager->updateTimelineElementAtIndex(
                    m_currentTimelineElement->index(), preview->imageScaleFactor() / 100,
                    preview->originOffset(), preview->rotateAngle(), preview->opacity(), addToUndo);
        }
        // Comes after the album call, so the element's factor is read once the new crop has been
        // handed over. Without an element the factor passed is 0.
        updateCropViewWarningIcon(
            m_currentTimelineElement ? m_currentTimelineElement->outputImageScaleFactor() : 0);
    }
    // The metadata table shows a figure derived from the same scale factor, so it is refreshed in
    // both modes.
    updateEffectivePPI();
}

void PreviewSuperview::updateTimelineElementStrokeParametersAndAddToUndo(bool addToUndo)
{
    const ImageParametersView *parameters = m_imageParametersView;
    if (isDesignerMode() && m_currentDesignerFrame) {
        if (m_actions)
            m_actions->updateDeisgnerElementWithUUIDs({m_currentDesignerFrame->uuid()}, 0,
                                                      parameters->strokeWidth(),
                                                      parameters->strokeColor(),
                                                      parameters->currentUnitType(), addToUndo);
        return;
    }
    // An edit with nothing selected ends here, before the index is read from a null element.
    if (!m_currentTimelineElement)
        return;
    const QList<qint64> indexes{m_currentTimelineElement->index()};
    if (AlbumManager *albumManager = album())
        albumManager->updateTimelineElementAtIndexes(indexes, 0, parameters->strokeWidth(),
                                                     parameters->strokeColor(),
                                                     parameters->currentUnitType(), addToUndo);
    // leaveEvent makes the matching call with false, once the pointer leaves the inspector.
    if (m_actions)
        m_actions->hideSelectionInSpreadView(true, indexes, true);
}

QList<qint64> PreviewSuperview::selectedIndexes() const
{
    // An absent list turns into an empty one. The callers check hasSeveralTimelineIndexes first,
    // so the album is handed at least one index.
    return m_selection.selectedTimelineElements.value_or(QList<qint64>());
}

void PreviewSuperview::updateTimelineElementStrokeStrokeWidth(double inches, bool addToUndo)
{
    const qint32 unit = m_imageParametersView->currentUnitType();
    // The list's presence decides, even if it is empty, and the return keeps designer edits away
    // from the album. The colour and opacity routes below follow the same rule.
    if (isDesignerMode() && m_selection.selectedDesignerUUIDs) {
        if (m_actions)
            m_actions->updateDeisgnerElementWithUUIDsStrokeWidth(*m_selection.selectedDesignerUUIDs,
                                                                 inches, unit, addToUndo);
        return;
    }
    if (!hasSeveralTimelineIndexes())
        return;
    if (AlbumManager *albumManager = album())
        albumManager->updateTimelineElementAtIndexesWithStrokeWidth(selectedIndexes(), inches, unit,
                                                                    addToUndo);
    if (m_actions)
        m_actions->hideSelectionInSpreadView(true, selectedIndexes(), true);
}

void PreviewSuperview::updateTimelineElementStrokeColor(const QColor &color, bool addToUndo)
{
    const qint32 unit = m_imageParametersView->currentUnitType();
    if (isDesignerMode() && m_selection.selectedDesignerUUIDs) {
        if (m_actions)
            m_actions->updateDeisgnerElementWithUUIDsStrokeColor(*m_selection.selectedDesignerUUIDs,
                                                                 color, unit, addToUndo);
        return;
    }
    if (!hasSeveralTimelineIndexes())
        return;
    if (AlbumManager *albumManager = album())
        albumManager->updateTimelineElementAtIndexesWithStrokeColor(selectedIndexes(), color, unit,
                                                                    addToUndo);
    if (m_actions)
        m_actions->hideSelectionInSpreadView(true, selectedIndexes(), true);
}

void PreviewSuperview::updateTimelineElementOpacity(double opacity, bool addToUndo)
{
    if (isDesignerMode() && m_selection.selectedDesignerUUIDs) {
        if (m_actions)
            m_actions->updateImageFrameViewsWithUUIDs(*m_selection.selectedDesignerUUIDs, opacity,
                                                      addToUndo);
        return;
    }
    if (!hasSeveralTimelineIndexes())
        return;
    if (AlbumManager *albumManager = album())
        albumManager->updateTimelineElementAtIndexesWithOpacity(selectedIndexes(), opacity, addToUndo);
    if (m_actions)
        m_actions->hideSelectionInSpreadView(true, selectedIndexes(), true);
}

// Gestures

void PreviewSuperview::beginGesture()
{
    // The designer keeps its own undo; there the window's calls carry the flags.
    if (isDesignerMode() || !m_document || m_gestureDepth > 0)
        return;
    UndoManager *undo = m_document->undoManager();
    if (!undo)
        return;
    // A second press while a group is open is turned away by the depth check above, so the depth
    // stays at 0 or 1 and a single endGesture balances it.
    undo->beginUndoGrouping();
    // The group must be closed on the manager that opened it, and setDocument may have switched
    // m_document between press and release.
    m_gestureUndoManager = undo;
    m_gestureDepth = 1;
}

void PreviewSuperview::endGesture()
{
    if (m_gestureDepth == 0)
        return;
    // Cleared before the manager is called, so an endGesture reached again from within that call
    // returns at once.
    m_gestureDepth = 0;
    // Closing needs an open group. The level is checked because the manager's groups may have been
    // closed by someone else during the gesture.
    if (m_gestureUndoManager && m_gestureUndoManager->groupingLevel() > 0)
        m_gestureUndoManager->endUndoGrouping();
    m_gestureUndoManager.clear();
}

// Sees the events of the preview and the four sliders on which customInit installs it. Other
// buttons open no group, and a release without one is harmless because endGesture returns at depth
// 0. The base result is returned, so the control still handles the event itself. The timer has
// this widget as its context and does not fire once the widget is gone.
bool PreviewSuperview::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress
        && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        beginGesture();
    } else if (event->type() == QEvent::MouseButtonRelease
               && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        // The control reports its final value while it handles the release: close afterwards.
        QTimer::singleShot(0, this, [this] { endGesture(); });
    }
    return QWidget::eventFilter(watched, event);
}
