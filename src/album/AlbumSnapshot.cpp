#include "AlbumSnapshot_p.h"

#include <platform/Log.h>

namespace {

qint32 typeOf(const TemplateLayoutPtr &layout)
{
    return layout ? layout->type() : -1;
}

TimelineElementContent contentOf(const TimelineElementPtr &element)
{
    TimelineElementContent content;
    content.element = element;
    if (!element)
        return content;
    content.uuid = element->uuid();
    content.realIndexInSpread = element->realIndexInSpread();
    content.imageUUID = element->imageUUID();
    content.layout = element->layout();
    content.layoutType = typeOf(content.layout);
    content.isLandscape = element->storedIsLandscape();
    content.hasForcedOrientation = element->hasForcedOrientation();
    content.isCustom = element->isCustom();
    content.isPriority = element->isPriority();
    content.hasDivider = element->hasDivider();
    content.customSpreadImageUUID = element->customSpreadImageUUID();
    content.originX = element->originOffset().x();
    content.originY = element->originOffset().y();
    content.zoomScale = element->zoomScale();
    content.squareOriginX = element->originOffsetForSquare().x();
    content.squareOriginY = element->originOffsetForSquare().y();
    content.zoomScaleForSquare = element->zoomScaleForSquare();
    content.rotateAngle = element->rotateAngle();
    content.flipType = element->flipType();
    content.strokeColor = element->strokeColor();
    content.strokeType = element->strokeType();
    content.strokeWidth = element->strokeWidth();
    content.storedUnitType = element->storedUnitType();
    content.uniqueKeyInTimeline = element->uniqueKeyInTimeline();
    content.opacity = element->opacity();
    return content;
}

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
    for (const TimelineElementPtr &element : spread.timelineElements())
        content.elements.append(::contentOf(element));
    return content;
}

SnapshotSpread snapshotOf(const SpreadElementPtr &spread)
{
    SnapshotSpread entry;
    entry.spread = spread;
    entry.index = spread->index();
    entry.elementPlaces = elementPlacesOf(*spread);
    entry.reusable = spread->textFrames().isEmpty();
    if (!entry.reusable) {
        entry.archive = std::make_shared<SpreadArchive>(
            SpreadArchive{SpreadContent(), KeyedArchiver::archivedData(*spread)});
        spread->setCachedArchive(nullptr);
        return entry;
    }
    SpreadContent content = contentOf(*spread);
    const std::shared_ptr<const SpreadArchive> &cached = spread->cachedArchive();
    if (cached && cached->content == content) {
        entry.archive = cached;
        return entry;
    }
    QByteArray bytes = KeyedArchiver::archivedData(*spread);
    entry.archive =
        std::make_shared<SpreadArchive>(SpreadArchive{std::move(content), std::move(bytes)});
    spread->setCachedArchive(entry.archive);
    return entry;
}

bool isUnchanged(const SnapshotSpread &entry)
{
    return entry.reusable && entry.spread && entry.spread->textFrames().isEmpty()
           && contentOf(*entry.spread) == entry.archive->content;
}

void placeAsInSnapshot(SpreadElement &spread, const SnapshotSpread &entry)
{
    spread.updateIndex(entry.index);
    const QList<TimelineElementPtr> &elements = spread.timelineElements();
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
    SpreadElementPtr spread = std::dynamic_pointer_cast<SpreadElement>(object);
    if (!spread) {
        FV_LOG(QStringLiteral("A spread of an album snapshot does not decode: ") + error.message);
        return nullptr;
    }
    placeAsInSnapshot(*spread, entry);
    return spread;
}

} // namespace AlbumSnapshots
