/*
 * Holds the objects of the spread being designed and keeps them in step with the layout frames of
 * the underlying template. Two lists run side by side: m_frames with image and text frames,
 * ordered by index, and arrayFrames with the layout frames that the image frames wrap. Single
 * additions and removals update both lists and tell the delegate, while addFrames is a bare append
 * that leaves order and layout frames to the caller. Code that works by position, such as
 * sortFramesWithRearrange, first checks that the lists still correspond.
 */
#include "DVTemplateLayout.h"

#include "DVRearrangement_p.h"

#include <librarydb/TemplatePickingUtilities.h>
#include <platform/CrashReportClient.h>
#include <platform/Log.h>
#include <templates/LayoutBounds.h>
#include <templates/LayoutFrame.h>

#include <QSet>

#include <algorithm>
#include <limits>

namespace {

// Fills all four values of the rectangle that stands for no selection, and is the starting value
// of the minimum search in selectionBoundingBox.
constexpr double kNoSelectionExtent = 2147483647.0;

// An image frame can be in three states: no placement, a placement with an empty image identifier,
// or a placement that names an image. This is true for the last one alone.
bool frameHoldsAnImage(const DVFrame &frame)
{
    const DVImageFrame *placement = frame.imageFrame();
    return placement && !placement->uuid().isEmpty();
}

// True just for a missing placement. A placement with an empty identifier satisfies neither this
// test nor frameHoldsAnImage.
bool frameHasNoPlacement(const DVFrame &frame)
{
    return frame.imageFrame() == nullptr;
}

QString rearrangementDescription(const RearrangementResult &rearrange)
{
    QStringList moves;
    for (const ImageMove &move : rearrange.rearrages)
        moves.append(QStringLiteral("{index: %1, newIndex: %2}").arg(move.index).arg(move.newIndex));
    return QStringLiteral("(%1)").arg(moves.join(QStringLiteral(", ")));
}

QString layoutObjectsDescription(const QList<DVObjectPtr> &objects)
{
    QStringList texts;
    for (const DVObjectPtr &object : objects)
        texts.append(object->description());
    return QStringLiteral("(%1)").arg(texts.join(QStringLiteral(", ")));
}

} // namespace

// Restores the template part first, then the designer's two lists. An object of the wrong kind
// fails the decoding instead of being dropped, since a dropped frame would leave its layout frame
// without an object.
DVTemplateLayout::DVTemplateLayout(KeyedUnarchiver &coder)
    : TemplateLayout(coder)
{
    for (const ArchivablePtr &object : coder.decodeObjectList(QStringLiteral("designerFrames"))) {
        if (auto designerObject = std::dynamic_pointer_cast<DVObject>(object))
            m_frames.append(designerObject);
        else
            coder.failWithError(QStringLiteral("\"designerFrames\" holds no designer object"));
    }
    const QList<ArchivablePtr> guides = coder.decodeObjectList(QStringLiteral("designerStaticGuides"));
    for (const ArchivablePtr &object : guides) {
        if (auto guide = std::dynamic_pointer_cast<DVStaticGuide>(object))
            m_staticGuides.append(guide);
        else
            coder.failWithError(QStringLiteral("\"designerStaticGuides\" holds no guide"));
    }
}

DVTemplateLayout::~DVTemplateLayout() = default;

// Copies the template's fields into a new designer layout that has no designer objects yet. The
// guides are taken over as template data; createStaticGuidesWithJsonObjects makes the editable
// ones.
DVTemplateLayoutPtr DVTemplateLayout::initWithTemplateLayout(const TemplateLayout &source)
{
    auto layout = std::make_shared<DVTemplateLayout>();
    layout->setCreatedBy(source.createdBy());
    layout->setNumVerticals(source.numVerticals());
    layout->setNumHorizontals(source.numHorizontals());
    layout->setNumSquares(source.numSquares());
    layout->setStoredLikeState(source.storedLikeState());
    layout->setType(source.type());
    layout->setArrayFrames(source.arrayFrames());
    layout->setContentExpanded(source.contentExpanded());
    layout->setLibraryName(source.libraryName());
    layout->setUniqueKey(source.uniqueKey());
    layout->setFullSpreadLayout(source.fullSpreadLayout());
    layout->setSpreadSize(source.spreadSize());
    layout->setPhysicalSpreadSize(source.physicalSpreadSize());
    layout->setTemplateId(source.templateId());
    // These three do not come from the source. The alignment has to start at 0 because
    // validateBackgroundFrames writes it only when it finds a background frame.
    layout->setFlipedItemsDictionary(std::nullopt);
    layout->setPageBaseContentDivider(kNoneIndex);
    layout->setBackgroundFrameAlignment(0);
    layout->setMatIds(source.matIds());
    layout->setGuides(source.guides());
    return layout;
}

// The lists are copied but the objects in them are shared: adding a frame to one layout leaves the
// other alone, while moving a shared frame shows in both. The delegate is taken over as well.
DVTemplateLayoutPtr DVTemplateLayout::initWithDesignerTemplateLayout(const DVTemplateLayout &source)
{
    DVTemplateLayoutPtr layout = initWithTemplateLayout(source);
    layout->m_frames = source.m_frames;
    layout->m_staticGuides = source.m_staticGuides;
    layout->m_safeZoneGuides = source.m_safeZoneGuides;
    layout->m_delegate = source.m_delegate;
    return layout;
}

// Opening is checked against kMaxOpenedLayoutFrames, a limit of its own beside the kMaxImageFrames
// that applies to adding.
QString DVTemplateLayout::designProblem(const TemplateLayout &layout)
{
    return LayoutBounds::layoutProblem(layout, kMaxOpenedLayoutFrames);
}

// Accepts null and answers null for objects of another type, so loops over mixed lists can call it
// on whatever they find.
DVFramePtr DVTemplateLayout::asImageFrame(const DVObjectPtr &object)
{
    if (!object || object->objectProperties() != DVObjectTypeImageFrame)
        return nullptr;
    return std::dynamic_pointer_cast<DVFrame>(object);
}

DVTextFramePtr DVTemplateLayout::asTextFrame(const DVObjectPtr &object)
{
    if (!object || object->objectProperties() != DVObjectTypeTextFrame)
        return nullptr;
    return std::dynamic_pointer_cast<DVTextFrame>(object);
}

// Starts from 0, so an empty layout answers 0 and the first frame added to it gets index 1.
qint64 DVTemplateLayout::maxFrameZIndex() const
{
    qint64 maximum = 0;
    for (const DVObjectPtr &object : m_frames)
        maximum = std::max(maximum, object->index());
    return maximum;
}

// Counts the frames that the limit applies to. One whose placement has an empty image identifier
// is left out.
qsizetype DVTemplateLayout::countedImageFrames() const
{
    qsizetype count = 0;
    for (const DVObjectPtr &object : m_frames) {
        const DVFramePtr frame = asImageFrame(object);
        if (frame && (frameHoldsAnImage(*frame) || frameHasNoPlacement(*frame)))
            ++count;
    }
    return count;
}

// Adds one object on top of the stack. Adding an object that is already in the layout does not
// duplicate it but raises its index above the others. A text frame whose identifier is taken by
// another text frame passes its parameters to that one.
void DVTemplateLayout::addFrame(const DVObjectPtr &object)
{
    if (!object)
        return;
    const qint32 type = object->objectProperties();
    // The limit is tested before anything is changed, so a refused frame keeps its index and the
    // delegate learns of the refusal.
    if (type == DVObjectTypeImageFrame && countedImageFrames() + 1 > kMaxImageFrames) {
        if (m_delegate)
            m_delegate->designerLayoutDidExeedFrameLimit(this);
        return;
    }
    object->setIndex(maxFrameZIndex() + 1);
    DVObjectPtr found = getFrameForUUID(object->uuid());
    if (found && found != object && type == DVObjectTypeImageFrame) {
        // Two image frames with one identifier would leave a layout frame without its object.
        FV_LOG(QStringLiteral("An image frame with the identifier %1 is already in the layout; "
                              "the new one is not added.")
                   .arg(object->uuid()));
        return;
    }
    if (!found) {
        m_frames.append(object);
        found = object;
    }
    if (type == DVObjectTypeImageFrame) {
        const DVFramePtr frame = asImageFrame(object);
        const LayoutFramePtr layoutFrame = frame ? frame->originalLayoutFramePtr() : nullptr;
        // An undo or a repeated call can bring a layout frame that is already listed; a second
        // entry would break the one-to-one match with the image frames.
        if (layoutFrame && !arrayFrames().contains(layoutFrame))
            arrayFrames().append(layoutFrame);
        if (m_delegate)
            m_delegate->designerLayoutDidAddNewFrame(this, object);
    } else if (type == DVObjectTypeTextFrame) {
        const DVTextFramePtr textFrame = asTextFrame(object);
        const DVTextFramePtr present = asTextFrame(found);
        if (textFrame && present && present != textFrame)
            present->copyParamsFromTextFrame(*textFrame);
        if (m_delegate && textFrame)
            m_delegate->designerLayoutDidAddNewTextFrame(this, textFrame);
    }
}

// Takes an object out of both lists. Pass a pointer held outside m_frames, because it is used
// again after the removal.
void DVTemplateLayout::removeFrame(const DVObjectPtr &object)
{
    if (const DVFramePtr frame = asImageFrame(object))
        arrayFrames().removeAll(frame->originalLayoutFramePtr());
    m_frames.removeAll(object);
    if (m_delegate)
        m_delegate->designerLayoutDidRemoveNewFrame(this, object);
    // Closes the gap in the stacking: indexes 0, 1, 3 become 0, 1, 2. The delegate has been called
    // before this and sees the old numbers.
    updateFramesIndexes();
}

// Appends without checking limit or identifiers, without new indexes, layout frames or delegate
// calls. The caller has to sort afterwards, as the spread converter does.
void DVTemplateLayout::addFrames(const QList<DVObjectPtr> &objects)
{
    for (const DVObjectPtr &object : objects) {
        // Null must not get into m_frames, since the loops of this class use its objects without a
        // check.
        if (object)
            m_frames.append(object);
    }
}

// Checks a whole batch before its first frame is added, so that a paste is refused as a whole and
// not cut off halfway. With three places left, a count of 3 passes and 4 is refused.
bool DVTemplateLayout::preprocessAddingNewFramesWithCount(qsizetype count)
{
    if (countedImageFrames() + count <= kMaxImageFrames)
        return true;
    if (m_delegate)
        m_delegate->designerLayoutDidExeedFrameLimit(this);
    return false;
}

// Iterates over the separate list that emptyFrames returns, so removing from m_frames is harmless
// to the loop. Indexes are not renumbered and the delegate is not told.
void DVTemplateLayout::removeEmptyFrames()
{
    for (const DVFramePtr &frame : emptyFrames()) {
        arrayFrames().removeAll(frame->originalLayoutFramePtr());
        m_frames.removeAll(frame);
    }
}

// Empties both frame lists together, since either one alone would no longer match the other. The
// safe zone guides stay, and the delegate is not told.
void DVTemplateLayout::clear()
{
    m_frames.clear();
    arrayFrames().clear();
    m_staticGuides.clear();
}

// Searches by the object's own identifier and gives the first match in list order, or null.
DVObjectPtr DVTemplateLayout::getFrameForUUID(const QString &uuid) const
{
    for (const DVObjectPtr &object : m_frames) {
        if (object->uuid() == uuid)
            return object;
    }
    return nullptr;
}

// Searches by the identifier of the placed image, so one image used in several frames gives
// several results.
QList<DVFramePtr> DVTemplateLayout::getListOfFramesForImageUUID(const QString &imageUUID) const
{
    QList<DVFramePtr> found;
    for (const DVObjectPtr &object : m_frames) {
        const DVFramePtr frame = asImageFrame(object);
        if (frame && frame->imageFrame() && frame->imageFrame()->uuid() == imageUUID)
            found.append(frame);
    }
    return found;
}

QList<DVFramePtr> DVTemplateLayout::allImageFrames() const
{
    QList<DVFramePtr> found;
    for (const DVObjectPtr &object : m_frames) {
        const DVFramePtr frame = asImageFrame(object);
        if (frame && frameHoldsAnImage(*frame))
            found.append(frame);
    }
    return found;
}

// These are image identifiers, repeated when an image is placed twice; allFrameUUIDs gives those
// of the frames themselves. The placement is present for each of them because allImageFrames has
// tested it.
QStringList DVTemplateLayout::allImageFrameUUIDs() const
{
    QStringList uuids;
    for (const DVFramePtr &frame : allImageFrames())
        uuids.append(frame->imageFrame()->uuid());
    return uuids;
}

QList<DVFramePtr> DVTemplateLayout::emptyFrames() const
{
    QList<DVFramePtr> found;
    for (const DVObjectPtr &object : m_frames) {
        const DVFramePtr frame = asImageFrame(object);
        if (frame && frameHasNoPlacement(*frame))
            found.append(frame);
    }
    return found;
}

QStringList DVTemplateLayout::allFrameUUIDs() const
{
    QStringList uuids;
    for (const DVObjectPtr &object : m_frames) {
        if (object->objectProperties() == DVObjectTypeImageFrame)
            uuids.append(object->uuid());
    }
    return uuids;
}

// Text frames and guides do not count: a layout holding nothing but text is empty.
bool DVTemplateLayout::isEmpty() const
{
    return std::none_of(m_frames.cbegin(), m_frames.cend(), [](const DVObjectPtr &object) {
        return object->objectProperties() == DVObjectTypeImageFrame;
    });
}

bool DVTemplateLayout::hasEmptyFrames() const
{
    return !emptyFrames().isEmpty();
}

// True when at least one image frame has a placement: of three frames with two unplaced it is
// true, with three unplaced it is false. The first condition keeps a layout without image frames
// from passing.
bool DVTemplateLayout::hasFramesWithImage() const
{
    qsizetype imageFrames = 0;
    for (const DVObjectPtr &object : m_frames) {
        if (object->objectProperties() == DVObjectTypeImageFrame)
            ++imageFrames;
    }
    return imageFrames > 0 && imageFrames != emptyFrames().size();
}

QList<DVObjectPtr> DVTemplateLayout::selectedFrames() const
{
    QList<DVObjectPtr> found;
    for (const DVObjectPtr &object : m_frames) {
        if (object->selected())
            found.append(object);
    }
    return found;
}

QList<DVObjectPtr> DVTemplateLayout::notSelectedFrames() const
{
    QList<DVObjectPtr> found;
    for (const DVObjectPtr &object : m_frames) {
        if (!object->selected())
            found.append(object);
    }
    return found;
}

QList<DVStaticGuidePtr> DVTemplateLayout::selectedGuides() const
{
    QList<DVStaticGuidePtr> found;
    for (const DVStaticGuidePtr &guide : m_staticGuides) {
        if (guide->selected())
            found.append(guide);
    }
    return found;
}

QList<DVObjectPtr> DVTemplateLayout::selectedFramesWithProperty(qint32 objectProperties) const
{
    QList<DVObjectPtr> found;
    for (const DVObjectPtr &object : m_frames) {
        if (object->selected() && object->objectProperties() == objectProperties)
            found.append(object);
    }
    return found;
}

QList<DVObjectPtr> DVTemplateLayout::selectedImageFrames() const
{
    return selectedFramesWithProperty(DVObjectTypeImageFrame);
}

QList<DVObjectPtr> DVTemplateLayout::selectedTextFrames() const
{
    return selectedFramesWithProperty(DVObjectTypeTextFrame);
}

// Joins the rectangles of the selected objects. Frames at (10, 20) of 30 x 40 and at (50, 10) of
// 20 x 20 give left 10, top 10, right 70 and bottom 60, so the box is (10, 10) of 60 x 50.
QRectF DVTemplateLayout::selectionBoundingBox() const
{
    QList<QRectF> rects;
    for (const DVObjectPtr &object : selectedFrames())
        rects.append(object->frame());
    // Guides are considered just when no frame is selected; in a mixed selection they do not widen
    // the box.
    if (rects.isEmpty()) {
        for (const DVStaticGuidePtr &guide : selectedGuides())
            rects.append(guide->frame());
    }
    // This rectangle has a positive size, so QRectF::isEmpty is false for it. Callers have to
    // recognise the extent itself.
    if (rects.isEmpty())
        return QRectF(kNoSelectionExtent, kNoSelectionExtent, kNoSelectionExtent, kNoSelectionExtent);
    double left = kNoSelectionExtent;
    double top = kNoSelectionExtent;
    double right = 0;
    double bottom = 0;
    for (const QRectF &rect : rects) {
        left = std::min(left, rect.x());
        top = std::min(top, rect.y());
        right = std::max(right, rect.x() + rect.width());
        bottom = std::max(bottom, rect.y() + rect.height());
    }
    return QRectF(left, top, std::abs(right - left), std::abs(bottom - top));
}

// Returns early when nothing is selected, which spares the delegate a needless update. Selected
// guides are not affected.
void DVTemplateLayout::deselectAll()
{
    const bool anySelected = std::any_of(m_frames.cbegin(), m_frames.cend(),
                                         [](const DVObjectPtr &object) { return object->selected(); });
    if (!anySelected)
        return;
    for (const DVObjectPtr &object : m_frames)
        object->setSelected(false);
    if (m_delegate)
        m_delegate->designerLayoutShouldDeselectAllFrames(this);
}

// Sorts the two lists by different keys, layout frames by ordinal number and objects by index, so
// they can end up in different orders; alignLayoutFramesWithImageFrames brings them together.
// Equal keys keep their present order.
void DVTemplateLayout::sortFramesByIndex()
{
    QList<LayoutFramePtr> &layoutFrames = arrayFrames();
    std::stable_sort(layoutFrames.begin(), layoutFrames.end(),
                     [](const LayoutFramePtr &a, const LayoutFramePtr &b) {
                         return a->ordinalNumber() < b->ordinalNumber();
                     });
    std::stable_sort(m_frames.begin(), m_frames.end(),
                     [](const DVObjectPtr &a, const DVObjectPtr &b) { return a->index() < b->index(); });
}

// Sorting has to come first: numbering an unsorted list would turn its accidental order into the
// stacking.
void DVTemplateLayout::updateFramesIndexes()
{
    sortFramesByIndex();
    for (qsizetype i = 0; i < m_frames.size(); ++i)
        m_frames.at(i)->setIndex(i);
}

// Records positions in the sorted stack, not index values: objects with the indexes 1, 4 and 9
// have the places 0, 1 and 2. It sorts a copy, so the layout is unchanged. Identifiers are stored
// instead of pointers, so the places also fit copies that carry the same identifiers.
QList<std::pair<QString, qsizetype>>
DVTemplateLayout::stackingPlacesOf(const QList<DVObjectPtr> &objects) const
{
    QList<DVObjectPtr> stack = m_frames;
    std::stable_sort(stack.begin(), stack.end(), [](const DVObjectPtr &a, const DVObjectPtr &b) {
        return a->index() < b->index();
    });
    QList<std::pair<QString, qsizetype>> places;
    for (const DVObjectPtr &object : objects) {
        // Null and objects outside the layout get no entry, so the result can be shorter than the
        // input.
        const qsizetype place = object ? stack.indexOf(object) : -1;
        if (place >= 0)
            places.append({object->uuid(), place});
    }
    return places;
}

// Takes the named objects out of the stack and puts them back at their recorded places; the others
// keep their relative order.
void DVTemplateLayout::restoreStackingPlaces(const QList<std::pair<QString, qsizetype>> &places)
{
    sortFramesByIndex();
    QList<std::pair<DVObjectPtr, qsizetype>> moving;
    for (const auto &[uuid, place] : places) {
        const DVObjectPtr object = getFrameForUUID(uuid);
        // An identifier that is no longer in the layout is skipped. One named twice is found once,
        // since the object has already been taken out.
        if (object && m_frames.removeOne(object))
            moving.append({object, place});
    }
    // Inserting from the lowest place up makes each place final. With A and D left, B for 1 and C
    // for 2, it gives A B D and then A B C D; starting with C would end in A B D C.
    std::stable_sort(moving.begin(), moving.end(),
                     [](const auto &a, const auto &b) { return a.second < b.second; });
    // A place beyond the end, possible when the stack has become shorter, puts the object on top.
    for (const auto &[object, place] : moving)
        m_frames.insert(std::clamp<qsizetype>(place, 0, m_frames.size()), object);
    // The stacking is the list's order now; the layout frames follow their image frames.
    for (qsizetype i = 0; i < m_frames.size(); ++i)
        m_frames.at(i)->setIndex(i);
    sortFramesByIndex();
}

// Applies a reading order to image frames and layout frames together. Everything is checked first,
// so on false both lists are as before. Index values are not changed, so a later sort by index
// would restore the stacking order.
bool DVTemplateLayout::sortFramesWithRearrange(const RearrangementResult &rearrange)
{
    QList<DVFramePtr> imageFrames;
    for (const DVObjectPtr &object : m_frames) {
        if (const DVFramePtr frame = asImageFrame(object))
            imageFrames.append(frame);
    }
    const QList<LayoutFramePtr> &layoutFrames = arrayFrames();
    // Position i names the i-th image frame and the i-th layout frame: both lists must
    // correspond one to one, and the moves must take every position to a new one.
    bool corresponds = imageFrames.size() == layoutFrames.size();
    for (qsizetype i = 0; corresponds && i < imageFrames.size(); ++i)
        corresponds = imageFrames.at(i)->originalLayoutFramePtr() == layoutFrames.at(i);
    // A position missing or named twice would drop one frame and duplicate another, and unmatched
    // lists would pair images with foreign layout frames.
    if (!corresponds || !DVRearrangement::namesEveryPositionOnce(rearrange, imageFrames.size())) {
        const QString text = QStringLiteral("Failed rearrange custom template frames, arrays are "
                                            "corrupted: Sorted array - %1, dvFrames - %2")
                                 .arg(rearrangementDescription(rearrange), layoutObjectsDescription(m_frames));
        FV_LOG(text);
        FV_REPORT(QStringLiteral("error"), text);
        return false;
    }

    QList<ImageMove> sorted = rearrange.rearrages;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const ImageMove &a, const ImageMove &b) { return a.newIndex < b.newIndex; });
    QList<LayoutFramePtr> newLayoutFrames;
    QList<DVFramePtr> newImageFrames;
    for (const ImageMove &move : sorted) {
        newLayoutFrames.append(layoutFrames.at(move.index));
        newImageFrames.append(imageFrames.at(move.index));
    }
    // Image frames are refilled into the slots that image frames held, so text frames stay where
    // they are. From I0 T I1 I2 with the moves 0 to 2, 1 to 0 and 2 to 1 comes I1 T I2 I0.
    qsizetype next = 0;
    for (DVObjectPtr &object : m_frames) {
        if (object->objectProperties() == DVObjectTypeImageFrame)
            object = newImageFrames.at(next++);
    }
    // Set last, because `layoutFrames` refers to the list that this call replaces.
    setArrayFrames(newLayoutFrames);
    return true;
}

// Rebuilds the layout frame list in the order of the image frames, the correspondence that
// sortFramesWithRearrange demands. For objects wrapping b and then a, the list a, x, b becomes b,
// a, x.
void DVTemplateLayout::alignLayoutFramesWithImageFrames()
{
    QList<LayoutFramePtr> ordered;
    ordered.reserve(arrayFrames().size());
    QSet<const LayoutFrame *> placed;
    for (const DVObjectPtr &object : m_frames) {
        const DVFramePtr frame = asImageFrame(object);
        const LayoutFramePtr layoutFrame = frame ? frame->originalLayoutFramePtr() : nullptr;
        if (layoutFrame && !placed.contains(layoutFrame.get())) {
            placed.insert(layoutFrame.get());
            ordered.append(layoutFrame);
        }
    }
    // Layout frames that no image frame wraps go to the end in their old order, so none is lost.
    for (const LayoutFramePtr &layoutFrame : arrayFrames()) {
        if (!placed.contains(layoutFrame.get()))
            ordered.append(layoutFrame);
    }
    setArrayFrames(ordered);
}

// Gives image frames new layout frames by matching the frame's index with the layout frame's
// order. Both must be numbered alike before the call; an image frame without a match keeps its old
// layout frame.
void DVTemplateLayout::updateTranslatedFramesAndNotifyDelegate(bool notifyDelegate)
{
    for (const LayoutFramePtr &layoutFrame : arrayFrames()) {
        for (const DVObjectPtr &object : m_frames) {
            const DVFramePtr frame = asImageFrame(object);
            if (frame && frame->index() == layoutFrame->layoutOrder())
                frame->setNewLayoutFrame(layoutFrame);
        }
    }
    if (notifyDelegate && m_delegate)
        m_delegate->designerLayoutShouldUpdateAllFrames(this);
}

// Derives the full-spread flag from the frames: one that crosses the middle is enough, and a
// layout without frames is not full-spread.
void DVTemplateLayout::updateTemplateParameters()
{
    const double middle = spreadSize().width() / 2.0;
    bool crossesMiddle = false;
    for (const LayoutFramePtr &frame : arrayFrames()) {
        const QRectF rect = frame->frame();
        // Both comparisons are strict, so touching the middle is not crossing it. On a spread 20
        // wide, a frame from 0 to 10 does not cross, one from 8 to 12 does.
        if (rect.x() < middle && middle < rect.x() + rect.width()) {
            crossesMiddle = true;
            break;
        }
    }
    setFullSpreadLayout(crossesMiddle);
}

// Appends to the guides already there, so a second call with the same list would double them.
void DVTemplateLayout::createStaticGuidesWithJsonObjects(const QList<TemplateGuide> &guides)
{
    for (const TemplateGuide &guide : guides)
        m_staticGuides.append(std::make_shared<DVStaticGuide>(guide));
}

QList<TemplateGuide> DVTemplateLayout::staticGuidesJsonObjects() const
{
    QList<TemplateGuide> guides;
    guides.reserve(m_staticGuides.size());
    for (const DVStaticGuidePtr &guide : m_staticGuides)
        guides.append(guide->templateGuide());
    return guides;
}

// Runs from the class itself up to the root, the order in which a keyed archive lists an object's
// classes.
QStringList DVTemplateLayout::archiveClassHierarchy() const
{
    return {QString::fromLatin1(kArchiveClassName),
            QString::fromLatin1(TemplateLayout::kArchiveClassName), QStringLiteral("NSObject")};
}

// Writes the template part and then the two lists that the decoding constructor reads; the key
// strings must stay the same in both. Delegate and safe zone guides are not written. The raw
// pointers are borrowed, with m_frames and m_staticGuides keeping the objects alive during the
// call.
void DVTemplateLayout::encodeWithCoder(KeyedArchiver &coder) const
{
    TemplateLayout::encodeWithCoder(coder);
    QList<const Archivable *> frames;
    frames.reserve(m_frames.size());
    for (const DVObjectPtr &object : m_frames)
        frames.append(object.get());
    coder.encodeObjectList(QStringLiteral("designerFrames"), frames);
    QList<const Archivable *> guides;
    guides.reserve(m_staticGuides.size());
    for (const DVStaticGuidePtr &guide : m_staticGuides)
        guides.append(guide.get());
    coder.encodeObjectList(QStringLiteral("designerStaticGuides"), guides);
}

ArchiveFactory DVTemplateLayout::archiveFactory()
{
    return [](KeyedUnarchiver &coder) -> ArchivablePtr {
        return std::make_shared<DVTemplateLayout>(coder);
    };
}

// Joins the classes of the designer objects, those of the base template and this class, since an
// archived layout contains all three kinds.
ArchiveClassList DVTemplateLayout::archiveClassList()
{
    ArchiveClassList classes = DVObject::archiveClassList();
    classes.insert(TemplateLayout::archiveClassList());
    classes.insert(QString::fromLatin1(kArchiveClassName), archiveFactory());
    return classes;
}
