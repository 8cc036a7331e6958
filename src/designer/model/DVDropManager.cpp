/*
 * Turns lists of dragged images and pasteboard contents into frames on the manager's current
 * layout. A dragged list is cut down to the project's own images and kept in m_droppedFilesArray,
 * which the hover queries near the end of the file and the drop itself both read. A drop either
 * swaps the image of the frame under the pointer or makes new frames in a cascade; on an empty
 * spread the first frame takes a rectangle of its own instead of the drop point. New frames are
 * sized and placed in template coordinates, then go through addNewFrame or addNewTextFrame, which
 * register their own inverse, so undo and redo run through the same methods.
 */
#include "DVDropManager.h"

#include "DVManager.h"
#include "DVManagerDelegate.h"
#include "DVUndoGroup.h"

#include <album/AlbumDocument.h>
#include <album/AlbumManager.h>
#include <clipboard/PasteboardContainer.h>
#include <foundation/DefaultsCenter.h>
#include <foundation/Utilities.h>
#include <platform/PlistSupport.h>
#include <platform/UndoManager.h>

#include <QGuiApplication>
#include <QMimeData>

#include <cmath>

namespace {

// Larger drag lists than this are no drag of images.
constexpr qsizetype kMaxDraggedItemsBytes = 4 * 1024 * 1024;
constexpr int kMaxDraggedItemsDepth = 8;

// Halves away from zero in single precision, as every placed frame's origin.
double roundedPlacement(double value)
{
    // The narrowing to float comes before the rounding and can change the result: 2.4999999999
    // becomes 2.5 as a float and rounds to 3, while rounding the double would give 2.
    return double(std::round(float(value)));
}

// Left and top edges inside, right and bottom edges outside.
bool rectHoldsPoint(const QRectF &rect, const QPointF &point)
{
    // With x 10 and width 20, a point at 10 is inside and one at 30 is not, so of two frames that
    // share an edge only one claims a point on it. QRectF::contains would count both edges. A
    // rectangle of zero or negative size holds no point.
    return rect.x() <= point.x() && point.x() < rect.x() + rect.width() && rect.y() <= point.y()
           && point.y() < rect.y() + rect.height();
}

} // namespace

// The manager is dereferenced without a check nearly everywhere below, so it must not be null and
// must outlive this object. The default modifier source asks for the keyboard's state at the
// moment of the call, not the state left by the last event handled, which can lag behind during a
// drag.
DVDropManager::DVDropManager(DVManager *manager)
    : m_manager(manager)
    , m_modifiers([] { return QGuiApplication::queryKeyboardModifiers(); })
{
}

// An empty function is accepted: isOptionStateOn then counts the Alt key as up.
void DVDropManager::setKeyboardModifiersSource(std::function<Qt::KeyboardModifiers()> source)
{
    m_modifiers = std::move(source);
}

// Asks the manager afresh on each call, so an undo action that runs later works on the layout
// current at that time. The manager must have a layout, as the pointer is not checked.
DVTemplateLayout &DVDropManager::layout() const
{
    return *m_manager->designerLayout();
}

bool DVDropManager::isOptionStateOn() const
{
    // With the preference at 1 the key's meaning is reversed: Alt up gives true and Alt down gives
    // false. In a drop, true means that new frames are made even over an existing frame.
    bool option = m_modifiers && m_modifiers().testFlag(Qt::AltModifier);
    if (DefaultsCenter::sharedInstance().optionKeyAction() == 1)
        option = !option;
    return option;
}

QSizeF DVDropManager::originalImageSize(const QString &uuid)
{
    const QSizeF size =
        m_dropingDelegate ? m_dropingDelegate->dropManagerOriginalImageSize(this, uuid) : QSizeF();
    // The comparisons are written negated so that NaN fails them too. The 1 by 1 fallback, also
    // used when there is no delegate, keeps the callers' divisions by width or height away from
    // zero and acts as a square image.
    if (!(size.width() > 0) || !(size.height() > 0))
        return QSizeF(1, 1);
    return size;
}

// Keeps the order and any repeats of the input; identifiers the manager does not know as project
// images are left out silently.
QStringList DVDropManager::projectImagesOf(const QStringList &uuids) const
{
    QStringList images;
    for (const QString &uuid : uuids) {
        if (m_manager->isProjectImage(uuid))
            images.append(uuid);
    }
    return images;
}

// The index comes out of drag data, so it is held as 64 bits and checked at both ends before use.
// The spread element itself must be set; only its document and album are checked.
QString DVDropManager::imageOfTimelineElementAtIndex(qint64 index) const
{
    const AlbumDocument *document = m_manager->parameters().spreadElement->document();
    const AlbumManager *album = document ? document->albumManager() : nullptr;
    if (!album || index < 0 || index >= album->arrayTimelineElements().size())
        return QString();
    return album->arrayTimelineElements().at(index)->imageUUID();
}

// The step is fixed in output units and converted here, because frame positions are in template
// units. Callers subtract it after each frame they place.
QPointF DVDropManager::cascadeStep() const
{
    return m_manager->scalePointFromOutputToTemplateCoordinates(
        QPointF(kCascadeStep, kCascadeStep));
}

// Replaces the list of the previous drag. If nothing in it is a project image the list ends up
// empty, and the drop then fills it from its own argument.
void DVDropManager::createListOfDroppedFiles(const QStringList &list)
{
    m_droppedFilesArray = projectImagesOf(list);
}

// Having no value means the pasteboard holds neither text nor the designer's item format; an empty
// list means it held one of them but nothing usable. Text takes precedence: it is split at
// slashes, so "a/b" names the images a and b.
std::optional<QStringList> DVDropManager::listOfDroppedFiles(const QMimeData *pasteboard) const
{
    if (!pasteboard)
        return std::nullopt;
    if (pasteboard->hasText())
        return projectImagesOf(pasteboard->text().split(QLatin1Char('/')));
    const QString itemType = QString::fromLatin1(kDesignerDraggedItemsMimeType);
    if (!pasteboard->hasFormat(itemType))
        return std::nullopt;
    const QByteArray data = pasteboard->data(itemType);
    // The size is tested before parsing, and the parser is given a depth limit, so that an
    // oversized or deeply nested list costs little. Both cases give an empty list rather than no
    // value.
    if (data.size() > kMaxDraggedItemsBytes)
        return QStringList();
    QString problem;
    const PlistSupport::NodePtr node = PlistSupport::parse(data, kMaxDraggedItemsDepth, &problem);
    if (!node)
        return QStringList();
    QStringList images;
    for (const QVariant &item : PlistSupport::toVariant(node.get()).toList()) {
        if (item.typeId() == QMetaType::QString) {
            images.append(item.toString());
            continue;
        }
        // Images dragged out of spreads name their timeline element; anything else is refused.
        const QVariant index = item.toMap().value(QString::fromLatin1(kSelectedTimelineElementIndexKey));
        // An item that is not a map, or a map without the key, yields an invalid variant here,
        // whose type is not LongLong, so it is skipped without a further test.
        if (index.typeId() == QMetaType::LongLong)
            images.append(imageOfTimelineElementAtIndex(index.toLongLong()));
    }
    // Filtering comes last so that identifiers looked up through the timeline are held to the same
    // test as those named directly.
    return projectImagesOf(images);
}

void DVDropManager::updateImageFrameForDropPasteboard(const QStringList &draggedList,
                                                      const QPointF &dropPoint)
{
    const bool option = isOptionStateOn();
    // A list already stored for this drag wins over the argument, which is used only when nothing
    // is stored.
    if (m_droppedFilesArray.isEmpty())
        createListOfDroppedFiles(draggedList);
    const QStringList images = m_droppedFilesArray;
    if (images.isEmpty())
        return;
    // Without a delegate no drop takes place, and the delegate can refuse the images. The undo
    // group is opened only after these exits, so a refused drop opens none.
    DVManagerDelegate *delegate = m_manager->delegate();
    if (!delegate || !delegate->checkDuplicatedDropImages(images))
        return;

    const DVUndoGroup group(m_manager->undoManager());
    const DVFramePtr target = DVTemplateLayout::asImageFrame(frameWhereFilesDropped(dropPoint));
    // The image is swapped only for a single image, with the option state off and an image frame
    // topmost under the point. If another kind of object lies on top, frames beneath it are not
    // searched and a new frame is made.
    if (!option && target && images.size() == 1) {
        if (target->imageFrame())
            delegate->designerLayoutShouldDeselectAllFrames();
        shouldAddImageFrame(createEmptyImageFrameWithUUID(images.first()), target, true);
        return;
    }
    createImageFromUUIDsList(images, dropPoint);
}

// Starts the image unrotated, without offset and at zoom 1. The orientation comes from the
// delegate; without one the image counts as not landscape.
DVImageFramePtr DVDropManager::createEmptyImageFrameWithUUID(const QString &uuid)
{
    auto imageFrame = std::make_shared<DVImageFrame>();
    imageFrame->setUuid(uuid);
    imageFrame->setRotateAngle(0);
    imageFrame->setOriginOffset(QPointF(0, 0));
    imageFrame->setZoomScale(1.0);
    imageFrame->setIsLandscape(
        m_dropingDelegate && m_dropingDelegate->dropManagerLandscapeImageOrientation(this, uuid));
    return imageFrame;
}

// Places only the first identifier of the list; createImageFromUUIDsList calls it once per image
// with a list of one.
void DVDropManager::createImageFromUUIDs(const QStringList &uuids, const QPointF &dropPoint)
{
    if (uuids.isEmpty())
        return;
    if (m_droppedFilesArray.isEmpty())
        createListOfDroppedFiles(uuids);
    createDVFrameWithMinFrameSizeForImageUUID(uuids.first(), dropPoint,
                                              createEmptyImageFrameWithUUID(uuids.first()));
}

void DVDropManager::createImageFromUUIDsList(const QStringList &uuids, const QPointF &dropPoint)
{
    const QStringList images = projectImagesOf(uuids);
    // The layout is told the number of images before any frame is made and can turn the whole
    // batch down, so a refusal leaves nothing half added.
    if (images.isEmpty() || !layout().preprocessAddingNewFramesWithCount(images.size()))
        return;
    const DVUndoGroup group(m_manager->undoManager());
    const QPointF step = cascadeStep();
    // The start is chosen before the first frame exists. From (200, 100) with a step of (10, 10),
    // the centres asked for are (200, 100), (190, 90) and (180, 80).
    QPointF point = detectIfDVframesExistInThisSpread() ? dropPoint
                                                        : rectForFirstFrameInSpread().center();
    for (const QString &uuid : images) {
        createImageFromUUIDs({uuid}, point);
        point -= step;
    }
    if (DVManagerDelegate *delegate = m_manager->delegate())
        delegate->designerLayoutShouldDeselectAllFrames();
}

void DVDropManager::createDVFrameWithMinFrameSizeForImageUUID(const QString &uuid,
                                                              const QPointF &droppedPoint,
                                                              const DVImageFramePtr &imageFrame)
{
    const bool landscape =
        m_dropingDelegate && m_dropingDelegate->dropManagerLandscapeImageOrientation(this, uuid);
    QSizeF box = minFrameSizeForImageOrientation(landscape);
    QPointF centre = droppedPoint;
    // On an empty spread both the box and the centre are replaced and the dropped point is
    // ignored. Later images of the same batch find the first frame already there and so use the
    // smallest-frame box at their cascade point.
    if (!detectIfDVframesExistInThisSpread()) {
        const QRectF first = rectForFirstFrameInSpread();
        box = first.size();
        centre = first.center();
    }
    const DVFramePtr frame = createFrameForDroppedImage(uuid, box, centre, imageFrame, false);
    m_manager->applyDefaultParametersForDesignerObject(frame);
    addNewFrame(frame);
}

DVFramePtr DVDropManager::createFrameForDroppedImage(const QString &uuid, const QSizeF &minSize,
                                                     const QPointF &centerFramePoint,
                                                     const DVImageFramePtr &createdImageFrame,
                                                     bool select)
{
    // Fits the image's proportions inside the box, by width first and by height if that is too
    // tall. A 3000 by 2000 image in a 300 by 150 box first gets height 200, which exceeds 150, so
    // it becomes 225 by 150. Around the centre (400, 300) its x is 287.5, rounded to 288, and its
    // y is 225; the size itself is not rounded.
    const QSizeF image = originalImageSize(uuid);
    double width = minSize.width();
    double height = image.height() * minSize.width() / image.width();
    if (height > minSize.height()) {
        height = minSize.height();
        width = image.width() * minSize.height() / image.height();
    }
    const QRectF placed(roundedPlacement(centerFramePoint.x() - width / 2),
                        roundedPlacement(centerFramePoint.y() - height / 2), width, height);
    auto layoutFrame = std::make_shared<LayoutFrame>();
    layoutFrame->setFrame(m_manager->adjustTemplateSelectionFrame(placed));
    auto frame = std::make_shared<DVFrame>(layoutFrame);
    frame->setImageFrame(createdImageFrame);
    frame->setSelected(select);
    return frame;
}

QSizeF DVDropManager::minFrameSizeForImageOrientation(bool landscape) const
{
    // Width and height are minimised separately, starting from the spread's size, so the result
    // may match no single frame. For a landscape image, frames of 300 by 200 (horizontal) and 150
    // by 400 (not horizontal, turned to 400 by 150) give 300 by 150.
    QSizeF smallest = layout().spreadSize();
    for (const DVObjectPtr &object : layout().frames()) {
        const DVFramePtr frame = DVTemplateLayout::asImageFrame(object);
        if (!frame)
            continue;
        const QSizeF size = frameSizeDeffineFromFrameOrientation(*frame, landscape);
        smallest.setWidth(std::min(smallest.width(), size.width()));
        smallest.setHeight(std::min(smallest.height(), size.height()));
    }
    return smallest;
}

bool DVDropManager::detectIfDVframesExistInThisSpread() const
{
    return !layout().isEmpty();
}

QSizeF DVDropManager::frameSizeDeffineFromFrameOrientation(const DVFrame &frame,
                                                           bool isImageHasLandscapeOrientation) const
{
    const QSizeF size = frame.frame().size();
    const LayoutFrame *layoutFrame = frame.originalLayoutFrame();
    // A frame without an original layout frame counts as not horizontal, so its size is turned for
    // a landscape image and kept for a portrait one.
    const bool horizontal = layoutFrame && layoutFrame->isHorizontal();
    if (horizontal == isImageHasLandscapeOrientation)
        return size;
    return size.transposed();
}

QRectF DVDropManager::rectForFirstFrameInSpread() const
{
    const QSizeF spread = layout().spreadSize();
    // The margin is worked out from the full spread width, before any halving, and serves the
    // vertical direction too. With a spread of 1000 by 500 and a physical width of 6000 it is 50.
    // Page side 0 then gives x 50 and width 900, and page side 2 gives x 550 and width 400; the
    // height is 400 in both.
    const double physicalWidth = layout().physicalSpreadSize().width();
    // 300 physical units in template units; a layout without a physical size gets no margin.
    const double margin = physicalWidth > 0 ? kFirstFrameMargin * spread.width() / physicalWidth : 0;
    double width = spread.width();
    double x = margin;
    const qint32 pageSide = m_manager->parameters().spreadPageSide;
    if (pageSide != 0)
        width = spread.width() / 2;
    if (pageSide == 2)
        x = width + margin;
    return QRectF(x, margin, width - 2 * margin, spread.height() - 2 * margin);
}

void DVDropManager::createImageFramesFromPasteboardContainer(const PasteboardContainer &container,
                                                             const QPointF &pastePoint)
{
    QList<ImagePateboardItemPtr> items;
    for (const ImagePateboardItemPtr &item : container.imagePasteboardItems()) {
        if (m_manager->isProjectImage(item->imageUuid()))
            items.append(item);
    }
    if (!layout().preprocessAddingNewFramesWithCount(items.size()))
        return;
    // Both boxes are measured once, before anything is added, so frames pasted earlier in the loop
    // do not shrink the boxes of later ones. Items with a forced orientation do not use them and
    // measure their own.
    QSizeF landscapeBox = minFrameSizeForImageOrientation(true);
    QSizeF portraitBox = minFrameSizeForImageOrientation(false);
    const QPointF step = cascadeStep();
    QPointF point = pastePoint;
    if (!detectIfDVframesExistInThisSpread()) {
        const QRectF first = rectForFirstFrameInSpread();
        landscapeBox = portraitBox = first.size();
        point = first.center();
    }

    const DVUndoGroup group(m_manager->undoManager());
    for (const ImagePateboardItemPtr &item : items) {
        auto imageFrame = std::make_shared<DVImageFrame>();
        imageFrame->setUuid(item->imageUuid());
        imageFrame->setOriginOffset(item->originOffset());
        imageFrame->setZoomScale(item->zoomScale());
        imageFrame->setFlipType(item->flipType());
        imageFrame->setIsLandscape(item->isLandscape());
        imageFrame->setRotateAngle(item->rotateAngle());
        const DVFramePtr frame =
            item->hasForcedOrientation()
                ? createFrameForForcedPasteboardItems(*item, point, imageFrame)
                : createFrameForDroppedImage(item->imageUuid(),
                                             item->isLandscape() ? landscapeBox : portraitBox,
                                             point, imageFrame, true);
        // Opacity and stroke are set before the frame joins the layout, so it arrives there
        // complete.
        frame->setOpacity(item->opacity());
        frame->setStrokeColor(item->strokeColor());
        frame->setStrokeUnitType(item->storedUnitType());
        frame->setStrokeWidth(item->strokeWidth());
        addNewFrame(frame);
        point -= step;
    }
    // Text frames carry on the cascade where the images stopped. Their point is the top left
    // corner, not the centre as for images, and they keep the size they were copied with.
    for (const SpreadPasteboardItemPtr &spread : container.spreadElements()) {
        for (const ArchivablePtr &object : spread->textFrames()) {
            const auto copied = std::dynamic_pointer_cast<DVTextFrame>(object);
            if (!copied)
                continue;
            auto textFrame = std::make_shared<DVTextFrame>();
            textFrame->copyParamsFromTextFrame(*copied);
            // A text frame with a present identifier would replace that frame's text.
            textFrame->setUuid(Utilities::generateStringUUID());
            textFrame->setSelected(true);
            textFrame->setFrame(QRectF(point, copied->frame().size()));
            addNewTextFrame(textFrame);
            point -= step;
        }
    }
}

LayoutFramePtr DVDropManager::layoutFrameForPasteboardImage(const ImagePateboardItem &item,
                                                            const QPointF &centerPoint)
{
    // Makes a new layout frame with the source's size around the given centre, leaving the source
    // untouched. Returns null when there is no delegate or it finds no source; the caller below
    // then falls back to the image's proportions.
    DVManagerDelegate *delegate = m_manager->delegate();
    const LayoutFramePtr source =
        delegate ? delegate->layoutFrameForElementWithIndex(item.indexOnSpread(),
                                                            item.parentSpreadIndex())
                 : nullptr;
    if (!source)
        return nullptr;
    const QSizeF size = source->frame().size();
    auto frame = std::make_shared<LayoutFrame>();
    frame->setFrame(QRectF(roundedPlacement(centerPoint.x() - size.width() / 2),
                           roundedPlacement(centerPoint.y() - size.height() / 2), size.width(),
                           size.height()));
    return frame;
}

DVFramePtr DVDropManager::createFrameForForcedPasteboardItems(const ImagePateboardItem &item,
                                                              const QPointF &centerPoint,
                                                              const DVImageFramePtr &imageFrame)
{
    const bool landscape = item.isLandscape();
    // The box is taken for the orientation opposite to the image's, and the frame gets exactly
    // that box; the image's proportions are not fitted into it.
    QSizeF box = minFrameSizeForImageOrientation(!landscape);
    if (!detectIfDVframesExistInThisSpread()) {
        const QRectF first = rectForFirstFrameInSpread();
        if (!landscape) {
            box = first.size();
        } else {
            // The proportions of the frame the image sat in; without it, the image's own.
            const LayoutFramePtr source = layoutFrameForPasteboardImage(item, centerPoint);
            const QSizeF sourceSize = source ? source->frame().size() : QSizeF();
            const QSizeF proportions = sourceSize.width() > 0 && sourceSize.height() > 0
                                           ? sourceSize
                                           : originalImageSize(item.imageUuid());
            // Takes the full height of the first-frame rectangle and derives the width: a height
            // of 400 with a source of 200 by 300 gives about 267 by 400. Both proportions are
            // above zero here, thanks to the test above and the fallback in originalImageSize.
            box = QSizeF(first.height() * proportions.width() / proportions.height(),
                         first.height());
        }
    }
    const QRectF placed(roundedPlacement(centerPoint.x() - box.width() / 2),
                        roundedPlacement(centerPoint.y() - box.height() / 2), box.width(),
                        box.height());
    auto layoutFrame = std::make_shared<LayoutFrame>();
    layoutFrame->setFrame(m_manager->adjustTemplateSelectionFrame(placed));
    auto frame = std::make_shared<DVFrame>(layoutFrame);
    frame->setImageFrame(imageFrame);
    frame->setSelected(true);
    return frame;
}

DVObjectPtr DVDropManager::frameWhereFilesDropped(const QPointF &point) const
{
    const QList<DVObjectPtr> &objects = layout().frames();
    // Walks the list from its end, so where frames overlap the one added last to the list is found
    // first.
    for (auto it = objects.crbegin(); it != objects.crend(); ++it) {
        if (rectHoldsPoint((*it)->frame(), point))
            return *it;
    }
    return nullptr;
}

// The same search for a point in view coordinates: each frame is scaled to the view instead of
// converting the point back. The point must not be in template coordinates, which
// frameWhereFilesDropped expects.
DVObjectPtr DVDropManager::scaledFrameWhereFilesDropped(const QPointF &viewPoint) const
{
    const QList<DVObjectPtr> &objects = layout().frames();
    for (auto it = objects.crbegin(); it != objects.crend(); ++it) {
        if (rectHoldsPoint(m_manager->scaleFrame((*it)->frame()), viewPoint))
            return *it;
    }
    return nullptr;
}

void DVDropManager::shouldAddImageFrame(const DVImageFramePtr &imageFrame, const DVFramePtr &frame,
                                        bool addToUndo)
{
    if (!frame)
        return;
    // The old image has to be read before it is replaced, as the undo action puts it back. That
    // action calls this method again with undo on, so it registers the opposite swap in turn. The
    // old image may be null, in which case undoing empties the frame.
    const DVImageFramePtr previous = frame->imageFramePtr();
    if (addToUndo && m_manager->undoManager())
        m_manager->undoManager()->registerUndo(
            this, [this, previous, frame] { shouldAddImageFrame(previous, frame, true); });
    frame->setImageFrame(imageFrame);
    if (m_dropingDelegate)
        m_dropingDelegate->dropManagerShouldUpdateFrame(this, frame);
}

void DVDropManager::addNewFrame(const DVFramePtr &frame)
{
    if (!frame)
        return;
    // The closure shares ownership of the frame, which keeps it alive for redo after it has left
    // the layout.
    if (UndoManager *undo = m_manager->undoManager())
        undo->registerUndo(this, [this, frame] { removeNewFrame(frame); });
    // A new frame snaps to the smart guides even while the user has them hidden.
    if (DVGuidesManagerInterface *guides = m_manager->guidesManager()) {
        // The earlier setting is remembered and put back after snapping, so the user's choice
        // survives. The bleed adjustment follows the snapping because it must work on the final
        // position, and the frame joins the layout only once its rectangle is settled.
        const bool hidden = guides->isNeedToHideSmartGuides();
        if (hidden)
            guides->setIsNeedToHideSmartGuides(false);
        frame->setFrame(guides->adjustBoundingBox(frame->frame()));
        m_manager->adjustFrameForBleed(frame);
        if (hidden)
            guides->setIsNeedToHideSmartGuides(true);
    } else {
        m_manager->adjustFrameForBleed(frame);
    }
    layout().addFrame(frame);
    if (DVTemplateLayoutDelegate *delegate = layout().delegate())
        delegate->designerLayoutRemoveAllGuides(&layout());
}

// Mirror of addNewFrame, run as its undo action. Redo goes through addNewFrame again, so the frame
// is snapped and adjusted for bleed anew.
void DVDropManager::removeNewFrame(const DVFramePtr &frame)
{
    if (UndoManager *undo = m_manager->undoManager())
        undo->registerUndo(this, [this, frame] { addNewFrame(frame); });
    layout().removeFrame(frame);
}

// Unlike an image frame, a text frame is neither snapped to the guides nor adjusted for bleed: it
// stays exactly where the paste put it.
void DVDropManager::addNewTextFrame(const DVTextFramePtr &textFrame)
{
    if (!textFrame)
        return;
    if (UndoManager *undo = m_manager->undoManager())
        undo->registerUndo(this, [this, textFrame] { removeNewTextFrame(textFrame); });
    layout().addFrame(textFrame);
    if (DVTemplateLayoutDelegate *delegate = layout().delegate())
        delegate->designerLayoutRemoveAllGuides(&layout());
}

void DVDropManager::removeNewTextFrame(const DVTextFramePtr &textFrame)
{
    if (UndoManager *undo = m_manager->undoManager())
        undo->registerUndo(this, [this, textFrame] { addNewTextFrame(textFrame); });
    layout().removeFrame(textFrame);
}

QString DVDropManager::uuidOfDropppedFrame(const QPointF &viewPoint) const
{
    // Names the frame whose image a drop would replace. Two or more images make new frames
    // instead, so no frame is named for them, nor is one that already shows the dragged image.
    if (m_droppedFilesArray.size() >= 2)
        return QString();
    const DVFramePtr frame = DVTemplateLayout::asImageFrame(scaledFrameWhereFilesDropped(viewPoint));
    if (!frame)
        return QString();
    const QString dragged = m_droppedFilesArray.value(0);
    if (frame->imageFrame() && frame->imageFrame()->uuid() == dragged)
        return QString();
    return frame->uuid();
}

bool DVDropManager::isAllowedDropForFrameWithUUID(const QString &uuid) const
{
    const DVObjectPtr frame = layout().getFrameForUUID(uuid);
    if (!frame)
        return false;
    // A square frame takes either orientation. Otherwise the two must agree: a horizontal frame
    // accepts a landscape image and refuses a portrait one, and the reverse holds for the
    // remaining type. Without a delegate the image counts as portrait.
    const Utilities::LayoutFrameType type = Utilities::layoutFrameTypeWithFrame(frame->frame());
    if (type == Utilities::LayoutFrameTypeSquare)
        return true;
    const QString dragged = m_droppedFilesArray.value(0);
    const bool landscape =
        m_dropingDelegate
        && m_dropingDelegate->dropManagerLandscapeImageOrientation(
            const_cast<DVDropManager *>(this), dragged);
    return (type == Utilities::LayoutFrameTypeHorizontal) == landscape;
}
