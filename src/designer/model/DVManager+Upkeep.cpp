// Bleed, frame connections, gaps, page colours and default borders of the designer's frames.
#include "DVManager.h"

#include "DVManagerDelegate.h"

#include <album/LibraryUnits.h>
#include <platform/UndoManager.h>
#include <templates/TemplateSpace.h>
#include <templates/TemplateTranslationUtilities.h>

#include <limits>

namespace {

// Starting value of the search in minEdgeWidthFrames, and what that method returns when the list
// holds no image frame. Being so large, it lets the size check in the gap restoring pass for
// ordinary gaps.
constexpr double kNoImageFrameEdge = 2147483647.0;

bool isConsideredForBleed(const DVObject &object, bool selectionOnly)
{
    return !selectionOnly || object.selected();
}

// The layout frames behind the image frames, in the order of the objects. Objects of other kinds
// and frames without a layout frame are left out, so the result can be shorter than the input and
// must not be matched to it by index.
QList<LayoutFramePtr> layoutFramesOfImageFrames(const QList<DVObjectPtr> &objects)
{
    QList<LayoutFramePtr> layoutFrames;
    for (const DVObjectPtr &object : objects) {
        const DVFramePtr frame = DVTemplateLayout::asImageFrame(object);
        if (frame && frame->originalLayoutFramePtr())
            layoutFrames.append(frame->originalLayoutFramePtr());
    }
    return layoutFrames;
}

} // namespace

// A gap that cannot be expressed in the layout's template units counts as 0, so callers can
// calculate with the result without checking it.
double DVManager::gapInTemplateUnits(double gapInches, const TemplateLayout &layout)
{
    return TemplateTranslationUtilities::gapDistanceInTemplateUnits(
               gapInches, qint64(LibraryUnits::kLibraryUnitsPerInch), layout)
        .value_or(0.0);
}

// Bleed

bool DVManager::removeBleedForSelectionOnly(bool selectionOnly)
{
    // The bleed and the spread size are read once, in the units of the layout frames, and hold for
    // every frame of the loop.
    const QSizeF bleed = normalizedBleedSize();
    const QSizeF spread = m_designerLayout->spreadSize();
    bool removed = false;
    for (const DVObjectPtr &object : m_designerLayout->frames()) {
        const DVFramePtr frame = DVTemplateLayout::asImageFrame(object);
        if (!frame || !isConsideredForBleed(*frame, selectionOnly) || !frame->originalLayoutFramePtr())
            continue;
        // The loop goes on after the first hit: every frame considered loses its bleed, and the
        // result only tells whether at least one of them reported a change.
        if (TemplateTranslationUtilities::removeBleedForLayoutFrame(
                *frame->originalLayoutFramePtr(), bleed, spread))
            removed = true;
    }
    return removed;
}

bool DVManager::removeBleedFromAllObjects()
{
    return removeBleedForSelectionOnly(false);
}

bool DVManager::removeBleedForSelectedObjects()
{
    return removeBleedForSelectionOnly(true);
}

void DVManager::adjustBleedForSelectionOnly(bool selectionOnly)
{
    for (const DVObjectPtr &object : m_designerLayout->frames()) {
        if (object->objectProperties() == DVObjectTypeImageFrame
            && isConsideredForBleed(*object, selectionOnly))
            adjustFrameForBleed(object);
    }
}

void DVManager::adjustBleedForAllObjects()
{
    adjustBleedForSelectionOnly(false);
}

void DVManager::adjustBleedForSelectedObjects()
{
    adjustBleedForSelectionOnly(true);
}

// Works on the layout frame behind the object, then tells the object's view so that the canvas
// follows. The view is told even when the adjustment changed nothing. Objects that are not image
// frames, or have no layout frame, are left alone.
void DVManager::adjustFrameForBleed(const DVObjectPtr &object)
{
    const DVFramePtr frame = DVTemplateLayout::asImageFrame(object);
    if (!frame || !frame->originalLayoutFramePtr())
        return;
    TemplateTranslationUtilities::adjustLayoutFrame(*frame->originalLayoutFramePtr(),
                                                    normalizedBleedSize(), normalizedInsideBleed(),
                                                    m_designerLayout->spreadSize());
    if (DVObjectDelegate *view = frame->delegate())
        view->designerObjectDidUpdateParameters(frame.get(), false);
}

// Connections and the after-edit sequences

void DVManager::findConnectionsBetweenAllFrames()
{
    // Old connections are wiped on every frame, not just the edited ones, because moving one frame
    // can also make or break a connection of a neighbour that stayed where it was.
    for (const LayoutFramePtr &layoutFrame : m_designerLayout->arrayFrames())
        layoutFrame->setConnections(LayoutFrame::NoConnectionRecorded);
    TemplateTranslationUtilities::findConnectionsForTemplateLayout(
        *m_designerLayout, m_parameters->spreadGap, false,
        qint64(LibraryUnits::kLibraryUnitsPerInch));
}

// The order matters: growing into the bleed moves edges, so connections are looked for afterwards,
// and the template parameters are brought up to date last, from the final frames.
void DVManager::updateTemplateLayoutFramesAfterOperation()
{
    adjustBleedForSelectedObjects();
    findConnectionsBetweenAllFrames();
    m_designerLayout->updateTemplateParameters();
}

void DVManager::updateTemplateLayoutFramesAfterResizingWithScale(
    const QSizeF &resizeScale, const QList<DVSelectedFrameRecord> &oldSelectedFrames)
{
    adjustBleedForSelectedObjects();
    // Runs before the connections are searched again, since it works from those recorded on the
    // layout frames so far. The images reload only after it, because it can still change the
    // frames' sizes.
    restoreGapForCurrentSelectionWithResizeScale(resizeScale, oldSelectedFrames);
    updateImageFramesAfterResizing();
    findConnectionsBetweenAllFrames();
    m_designerLayout->updateTemplateParameters();
}

void DVManager::updateImageFramesAfterResizing()
{
    for (const DVObjectPtr &object : m_designerLayout->selectedImageFrames()) {
        const DVFramePtr frame = DVTemplateLayout::asImageFrame(object);
        DVImageFrame *placement = frame ? frame->imageFrame() : nullptr;
        if (placement && placement->delegate())
            placement->delegate()->designerObjectShouldReloadContent(frame.get());
    }
}

// Covers all frames, where the other sequences take the selection: the frames an undo or redo
// touched need not be the ones selected now.
void DVManager::updateTemplateLayoutAfterUndoOrRedo()
{
    adjustBleedForAllObjects();
    findConnectionsBetweenAllFrames();
    m_designerLayout->updateTemplateParameters();
}

// Gaps

void DVManager::restoreGapForCurrentSelectionWithResizeScale(
    const QSizeF &resizeScale, const QList<DVSelectedFrameRecord> &oldSelectedFrames)
{
    // A gap lies between frames, so fewer than two selected image frames leave nothing to restore.
    const QList<DVObjectPtr> selected = m_designerLayout->selectedImageFrames();
    if (selected.size() < 2)
        return;
    const double required = gapInTemplateUnits(m_parameters->spreadGap, *m_designerLayout);
    const double maximum = gapInTemplateUnits(m_parameters->maxSpreadGap, *m_designerLayout);
    const double smallestEdge = minEdgeWidthFrames(selected);
    // Frames about as small as the largest gap would be squeezed to nothing.
    if (double(0.1f) * smallestEdge > smallestEdge - maximum)
        return;

    const QList<LayoutFramePtr> layoutFrames = layoutFramesOfImageFrames(selected);
    // The connections are kept here because the next steps strip bits from the layout frames just
    // to steer the gap restoring. They are put back by index afterwards, which works because both
    // lists come from the same layoutFrames.
    QList<qint64> connections;
    connections.reserve(layoutFrames.size());
    for (const LayoutFramePtr &layoutFrame : layoutFrames)
        connections.append(layoutFrame->connections());
    removeAllExternalConnectionsFromDVFrames(oldSelectedFrames);
    TemplateTranslationUtilities::restoreGapForLayoutFrames(layoutFrames, required, resizeScale);
    for (qsizetype i = 0; i < layoutFrames.size(); ++i)
        layoutFrames.at(i)->setConnections(connections.at(i));
    if (DVTemplateLayoutDelegate *delegate = m_designerLayout->delegate())
        delegate->designerLayoutShouldUpdateAllFrames(m_designerLayout.get());
}

// Clears the connection bit of each edge that the resize left in place, comparing the recorded
// rectangle with the present one exactly. A frame at x 0 that grew from width 100 to 150, with y
// and height unchanged, loses left, top and bottom and keeps right, the one edge that moved (100
// to 150).
void DVManager::removeAllExternalConnectionsFromDVFrames(
    const QList<DVSelectedFrameRecord> &oldSelectedFrames)
{
    for (const DVSelectedFrameRecord &record : oldSelectedFrames) {
        const DVFramePtr frame = DVTemplateLayout::asImageFrame(record.object);
        const LayoutFramePtr layoutFrame = frame ? frame->originalLayoutFramePtr() : nullptr;
        if (!layoutFrame)
            continue;
        const QRectF now = frame->frame();
        const QRectF before = record.frame;
        qint64 bits = layoutFrame->connections();
        if (now.x() == before.x())
            bits &= ~qint64(LayoutFrame::ConnectionLeft);
        if (now.y() == before.y())
            bits &= ~qint64(LayoutFrame::ConnectionTop);
        if (before.x() + before.width() == now.x() + now.width())
            bits &= ~qint64(LayoutFrame::ConnectionRight);
        if (before.y() + before.height() == now.y() + now.height())
            bits &= ~qint64(LayoutFrame::ConnectionBottom);
        layoutFrame->setConnections(bits);
    }
}

double DVManager::minEdgeWidthFrames(const QList<DVObjectPtr> &objects) const
{
    double smallest = kNoImageFrameEdge;
    for (const DVObjectPtr &object : objects) {
        if (object->objectProperties() != DVObjectTypeImageFrame)
            continue;
        const QRectF rect = object->frame();
        // Width and height count alike: frames of 300 by 200 and 150 by 400 give 150.
        smallest = std::min({smallest, rect.width(), rect.height()});
    }
    return smallest;
}

void DVManager::setNewGapDistanceForNewlyCreatedFrames(const QList<DVObjectPtr> &objects,
                                                       double oldGapDistance)
{
    // A single new frame has no neighbour in the list, so there is no gap to change.
    if (objects.size() <= 1)
        return;
    const double newGap = gapInTemplateUnits(m_parameters->spreadGap, *m_designerLayout);
    const double oldGap = gapInTemplateUnits(oldGapDistance, *m_designerLayout);
    TemplateTranslationUtilities::restoreGapForLayoutFrames(layoutFramesOfImageFrames(objects),
                                                            oldGap, newGap);
    if (DVTemplateLayoutDelegate *delegate = m_designerLayout->delegate())
        delegate->designerLayoutShouldUpdateAllFrames(m_designerLayout.get());
}

void DVManager::registerGapUndo(double gap, qint32 unitType)
{
    if (!m_undoManager)
        return;
    // The step calls the update with addToUndo set, so undoing registers the gap it replaces and
    // redo works the same way. Gap and unit type are captured by value, as the parameters will
    // have changed by then.
    m_undoManager->registerUndo(
        this, [this, gap, unitType] { updateTemplateLayoutGapDistance(gap, unitType, true); });
}

void DVManager::updateTemplateLayoutGapDistance(double gapDistance, qint32 unitType,
                                                bool addToUndo)
{
    // A gap that is infinite or not a number is dropped before an undo step is registered or a
    // frame is touched.
    if (!std::isfinite(gapDistance))
        return;
    // Must come before the parameters are overwritten below. Live changes never write spreadGap,
    // so after a series of them the undo step still leads back to the gap from before the first.
    if (addToUndo)
        registerGapUndo(m_parameters->spreadGap, m_parameters->gapUnitType);
    const double newGap = gapInTemplateUnits(gapDistance, *m_designerLayout);
    const double oldGap = gapInTemplateUnits(m_parameters->spreadGap, *m_designerLayout);
    // Copies the list of pointers, not the frames: putting it back restores the old state only
    // while the translation leaves these frames unmodified. With a stored gap of 0.5, live values
    // of 0.6 and then 0.7 are both translated from 0.5.
    const QList<LayoutFramePtr> stored = m_designerLayout->arrayFrames();
    const TemplateLayoutPtr translated =
        TemplateTranslationUtilities::translateTemplateLayout(*m_designerLayout, newGap, oldGap);
    m_designerLayout->setArrayFrames(translated->arrayFrames());
    m_designerLayout->updateTranslatedFramesAndNotifyDelegate(true);
    if (addToUndo) {
        // The unit type is only stored alongside the gap; it takes no part in the conversion
        // above, which treats gapDistance the same whatever the unit.
        m_parameters->gapUnitType = unitType;
        m_parameters->spreadGap = gapDistance;
        m_parameters->spreadElement->updateTemplateLayoutGapDistance(gapDistance);
        return;
    }
    // A live change shows on the canvas only: the model keeps the stored gap, so that every
    // live value is computed from the same frames.
    m_designerLayout->setArrayFrames(stored);
    m_designerLayout->updateTranslatedFramesAndNotifyDelegate(false);
}

// Page colours, borders, the inspector's frame

void DVManager::updateSpreadBackgroundColorWithLeftPageColor(const QColor &leftPageColor,
                                                             const QColor &rightPageColor,
                                                             bool isTemporary)
{
    // A lasting change also clears this flag, which ends a temporary colour shown before it.
    m_parameters->shouldUseTempSpreadColor = isTemporary;
    if (isTemporary) {
        m_parameters->tempSpreadLeftPageColor = leftPageColor;
        m_parameters->tempSpreadRigtPageColor = rightPageColor;
    } else {
        if (m_undoManager) {
            // The colours are read before they are overwritten. Undoing runs this method again as
            // a lasting change, which registers the opposite step for redo. Temporary colours
            // register nothing.
            const QColor left = m_parameters->spreadLeftPageColor;
            const QColor right = m_parameters->spreadRigtPageColor;
            m_undoManager->registerUndo(this, [this, left, right] {
                updateSpreadBackgroundColorWithLeftPageColor(left, right, false);
            });
        }
        m_parameters->spreadLeftPageColor = leftPageColor;
        m_parameters->spreadRigtPageColor = rightPageColor;
    }
    if (m_delegate)
        m_delegate->designerManagerShouldUpdateSpreadContent();
}

// Gives an image frame the default border held in the parameters; other objects keep what they
// have.
void DVManager::applyDefaultParametersForDesignerObject(const DVObjectPtr &object) const
{
    const DVFramePtr frame = DVTemplateLayout::asImageFrame(object);
    if (!frame)
        return;
    frame->setStrokeColor(m_parameters->defaultBorderColor);
    frame->setStrokeUnitType(m_parameters->defaultBorderUnitType);
    frame->setStrokeWidth(m_parameters->defaultBorderWidth);
}

// Without a layout frame, an inside bleed or a physical width, the caller gets back the same
// pointer it passed in, not a copy, so changing the result could change the layout's own frame.
LayoutFramePtr DVManager::translateLayoutFrameForCVDispaly(const LayoutFramePtr &layoutFrame) const
{
    const double physicalWidth = m_designerLayout->physicalSpreadSize().width();
    if (!layoutFrame || !(m_parameters->insideBleed > 0) || !(physicalWidth > 0))
        return layoutFrame;
    // The inside bleed is scaled from physical to template units and passed as a negative offset:
    // a bleed of 10 on a spread 1000 wide gives minus one hundredth of kWidth.
    return TemplateTranslationUtilities::translateLayoutFrameForDisplay(
        *layoutFrame, -(m_parameters->insideBleed * TemplateSpace::kWidth / physicalWidth));
}
