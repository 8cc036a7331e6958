/*
 * Takes undo snapshots of spreads cheaply by sharing one archive for as long as a spread's content
 * compares equal. snapshotOf collects the content, compares it with that of the archive cached on
 * the spread, and writes new bytes when they differ or nothing is cached; a spread with text
 * frames is archived each time. Album positions stay out of the comparison and travel beside the
 * archive. To go back, a caller can ask isUnchanged whether the live object still fits and place
 * it again, or have decodedCopy build a new one.
 */
#include "AlbumSnapshot_p.h"

#include <platform/Assert.h>
#include <platform/Log.h>

namespace {

// A missing layout gives -1. The type is compared beside the layout pointer because it can change
// within the same layout object.
qint32 typeOf(const TemplateLayoutPtr &layout)
{
    return layout ? layout->type() : -1;
}

TimelineElementFields fieldsOf(const TimelineElementPtr &element)
{
    TimelineElementFields fields;
    if (!element)
        return fields;
    fields.uuid = element->uuid();
    fields.realIndexInSpread = element->realIndexInSpread();
    fields.imageUUID = element->imageUUID();
    fields.layout = element->layout();
    fields.layoutType = typeOf(fields.layout);
    fields.isLandscape = element->storedIsLandscape();
    fields.hasForcedOrientation = element->hasForcedOrientation();
    fields.isCustom = element->isCustom();
    fields.isPriority = element->isPriority();
    fields.hasDivider = element->hasDivider();
    fields.customSpreadImageUUID = element->customSpreadImageUUID();
    fields.originX = element->originOffset().x();
    fields.originY = element->originOffset().y();
    fields.zoomScale = element->zoomScale();
    fields.squareOriginX = element->originOffsetForSquare().x();
    fields.squareOriginY = element->originOffsetForSquare().y();
    fields.zoomScaleForSquare = element->zoomScaleForSquare();
    fields.rotateAngle = element->rotateAngle();
    fields.flipType = element->flipType();
    fields.strokeColor = element->strokeColor();
    fields.strokeType = element->strokeType();
    fields.strokeWidth = element->strokeWidth();
    fields.storedUnitType = element->storedUnitType();
    fields.uniqueKeyInTimeline = element->uniqueKeyInTimeline();
    fields.opacity = element->opacity();
    return fields;
}

// Relies on the element counting its own changes: with the same identifier, layout type and
// revision, two contents of one element compare equal without a look at its other fields.
TimelineElementContent contentOf(const TimelineElementPtr &element)
{
    TimelineElementContent content;
    content.element = element;
    if (!element)
        return content;
    content.revision = element->contentRevision();
    content.uuid = element->uuid();
    content.layoutType = typeOf(element->layout());
    return content;
}

// Archives written while this is off carry no fields, so turning it on later checks only archives
// written from then on.
bool s_checksElementRevisions = false;

QList<TimelineElementFields> fieldsOfElements(const SpreadElement &spread)
{
    QList<TimelineElementFields> fields;
    fields.reserve(spread.timelineElements().size());
    for (const TimelineElementPtr &element : spread.timelineElements())
        fields.append(fieldsOf(element));
    return fields;
}

// The elements of a spread whose revisions say they are unchanged hold the fields they held.
void checkElementRevisions(const SpreadElement &spread, const SpreadArchive &archive)
{
    if (!archive.checkedFields)
        return;
    FV_ASSERT(fieldsOfElements(spread) == *archive.checkedFields,
              "A timeline element changed what it archives without counting the change.");
}

// Flattens the places into pairs, with -1, -1 for a null element, so that element i sits at 2 * i
// and 2 * i + 1. Elements with indexes 4 and 5 in spread 2 give 4, 2, 5, 2.
QList<qint64> elementPlacesOf(const SpreadElement &spread)
{
    QList<qint64> places;
    places.reserve(2 * spread.timelineElements().size());
    for (const TimelineElementPtr &element : spread.timelineElements()) {
        places.append(element ? element->index() : -1);
        places.append(element ? element->spreadIndex() : -1);
    }
    return places;
}

} // namespace

namespace AlbumSnapshots {

void setChecksElementRevisions(bool checks)
{
    s_checksElementRevisions = checks;
}

SpreadContent contentOf(const SpreadElement &spread)
{
    SpreadContent content;
    content.uuid = spread.uuid();
    content.originalLayout = spread.originalLayout();
    content.originalLayoutType = typeOf(content.originalLayout);
    content.layout = spread.layout();
    content.layoutBleed = spread.layoutBleed();
    content.uuids = spread.listOfUniqueIds();
    content.pageOrientation = spread.pageOrientation();
    content.updatesLayout = spread.updatesLayout();
    content.isCustom = spread.isCustom();
    content.leftPageColor = spread.leftPageColor();
    content.rightPageColor = spread.rightPageColor();
    content.pageSide = spread.pageSide();
    content.templateLayoutGapDistance = spread.templateLayoutGapDistance();
    content.templateLayoutGapUnitType = spread.templateLayoutGapUnitType();
    content.originalNonOriginalUUIDs = spread.originalNonOriginalUUIDs();
    content.templatePickedFilterMode = spread.templatePickedFilterMode();
    content.backgroundFrameAlignment = spread.backgroundFrameAlignment();
    content.contentExpended = spread.contentExpended();
    content.elements.reserve(spread.timelineElements().size());
    // The leading :: is needed: inside this namespace the plain name finds the overload for
    // spreads, which hides the one for elements.
    for (const TimelineElementPtr &element : spread.timelineElements())
        content.elements.append(::contentOf(element));
    return content;
}

// The spread must not be null. Index and places are read anew even when the archive is reused: a
// spread archived at index 3 and now at 5 keeps its bytes, and the entry says 5.
SnapshotSpread snapshotOf(const SpreadElementPtr &spread)
{
    SnapshotSpread entry;
    entry.spread = spread;
    entry.index = spread->index();
    entry.elementPlaces = elementPlacesOf(*spread);
    entry.reusable = spread->textFrames().isEmpty();
    if (!entry.reusable) {
        // The content stays default, as nothing compares it: isUnchanged stops at reusable, and
        // this archive is not cached.
        entry.archive = std::make_shared<SpreadArchive>(
            SpreadArchive{SpreadContent(), KeyedArchiver::archivedData(*spread), std::nullopt});
        // Drops an archive from before the text frames came, so that the next snapshot without
        // frames writes a new one.
        spread->setCachedArchive(nullptr);
        return entry;
    }
    SpreadContent content = contentOf(*spread);
    const std::shared_ptr<const SpreadArchive> &cached = spread->cachedArchive();
    if (cached && cached->content == content) {
        if (s_checksElementRevisions)
            checkElementRevisions(*spread, *cached);
        entry.archive = cached;
        return entry;
    }
    QByteArray bytes = KeyedArchiver::archivedData(*spread);
    entry.archive = std::make_shared<SpreadArchive>(SpreadArchive{
        std::move(content), std::move(bytes),
        s_checksElementRevisions ? std::optional(fieldsOfElements(*spread)) : std::nullopt});
    spread->setCachedArchive(entry.archive);
    return entry;
}

bool isUnchanged(const SnapshotSpread &entry)
{
    // The text frames are tested again because some may have been added since the snapshot was
    // taken.
    const bool unchanged = entry.reusable && entry.spread && entry.spread->textFrames().isEmpty()
                           && contentOf(*entry.spread) == entry.archive->content;
    if (unchanged && s_checksElementRevisions)
        checkElementRevisions(*entry.spread, *entry.archive);
    return unchanged;
}

void placeAsInSnapshot(SpreadElement &spread, const SnapshotSpread &entry)
{
    spread.updateIndex(entry.index);
    const QList<TimelineElementPtr> &elements = spread.timelineElements();
    // With another number of elements the pairs can no longer be matched to them, so only the
    // spread's own index is set.
    if (entry.elementPlaces.size() != 2 * elements.size()) {
        FV_LOG(QStringLiteral("A snapshot spread holds %1 places for %2 elements.")
                   .arg(entry.elementPlaces.size() / 2)
                   .arg(elements.size()));
        return;
    }
    for (qsizetype i = 0; i < elements.size(); ++i) {
        if (!elements.at(i))
            continue;
        elements.at(i)->setIndex(entry.elementPlaces.at(2 * i));
        elements.at(i)->setSpreadIndex(entry.elementPlaces.at(2 * i + 1));
    }
}

SpreadElementPtr decodedCopy(const SnapshotSpread &entry, const ArchiveClassList &classes)
{
    FVError error;
    const ArchivablePtr object =
        KeyedUnarchiver::unarchivedObject(entry.archive->bytes, classes, &error);
    // The cast gives null both when nothing was decoded and when the object is of another class,
    // so one test covers both.
    SpreadElementPtr spread = std::dynamic_pointer_cast<SpreadElement>(object);
    if (!spread) {
        FV_LOG(QStringLiteral("A spread of an album snapshot does not decode: ") + error.message);
        return nullptr;
    }
    // The bytes may carry older places than this snapshot, since the archive can have been written
    // for an earlier one.
    placeAsInSnapshot(*spread, entry);
    return spread;
}

} // namespace AlbumSnapshots
