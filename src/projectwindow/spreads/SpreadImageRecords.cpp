/*
 * Turns images selected on spreads into a drag payload and back, and looks up image frames in
 * spread cells. Going out, each record becomes a variant map, the list of maps a property list,
 * and that its binary form. Coming in, the same steps run backwards with a check at each one, and
 * a payload is taken whole or refused whole. The remaining functions read cells: they collect
 * records, find the frame under a point and give a frame's position. Nothing here keeps state
 * between calls.
 */
#include "SpreadImageRecords.h"

#include "SpreadContentView.h"
#include "SpreadImageView.h"
#include "SpreadView.h"

#include <album/SpreadElement.h>
#include <album/TimelineElement.h>
#include <platform/PlistSupport.h>

#include <QMimeData>

#include <algorithm>

QVariantMap SelectedImageRecord::toVariantMap() const
{
    return {{QString::fromLatin1(kSpreadIndexKey), spreadIndex},
            {QString::fromLatin1(kImageIndexKey), imageIndex},
            {QString::fromLatin1(kTimelineIndexKey), timelineIndex}};
}

std::optional<SelectedImageRecord> SelectedImageRecord::fromVariant(const QVariant &value)
{
    const QVariantMap map = value.toMap();
    const auto number = [&map](const char *key) -> std::optional<qint64> {
        const QVariant v = map.value(QString::fromLatin1(key));
        // A string "3" or a real 3.0 is refused here, although toLongLong would convert both. A
        // missing key, or a value that was no map to begin with, gives an invalid variant and
        // fails the same test.
        if (v.typeId() != QMetaType::LongLong && v.typeId() != QMetaType::Int)
            return std::nullopt;
        return v.toLongLong();
    };
    const auto spread = number(kSpreadIndexKey);
    const auto image = number(kImageIndexKey);
    const auto timeline = number(kTimelineIndexKey);
    // A negative timeline index passes, as it stands for an unknown one; users of the record test
    // hasTimelineIndex first.
    if (!spread || !image || !timeline || *spread < 0 || *image < 0)
        return std::nullopt;
    return SelectedImageRecord{.spreadIndex = *spread, .imageIndex = *image, .timelineIndex = *timeline};
}

namespace SpreadImageRecords {

QByteArray payloadFromRecords(const SelectedImageRecords &records)
{
    QVariantList list;
    for (const SelectedImageRecord &record : records)
        list.append(record.toVariantMap());
    const PlistSupport::NodePtr node = PlistSupport::fromVariant(list);
    // A failed conversion yields an empty payload, which recordsFromPayload refuses.
    return node ? PlistSupport::toBinary(node.get()) : QByteArray();
}

std::optional<SelectedImageRecords> recordsFromPayload(const QByteArray &payload)
{
    if (payload.isEmpty() || payload.size() > kMaxPayloadBytes)
        return std::nullopt;
    QString problem;
    const PlistSupport::NodePtr node = PlistSupport::parse(payload, kMaxPayloadDepth, &problem);
    if (!node)
        return std::nullopt;
    const QVariant root = PlistSupport::toVariant(node.get());
    if (root.typeId() != QMetaType::QVariantList)
        return std::nullopt;
    SelectedImageRecords records;
    for (const QVariant &item : root.toList()) {
        const std::optional<SelectedImageRecord> record = SelectedImageRecord::fromVariant(item);
        if (!record)
            return std::nullopt;
        records.append(*record);
    }
    // An empty list gives an optional that holds no records, so callers must test for emptiness as
    // well as for a value.
    return records;
}

std::optional<SelectedImageRecords> recordsFromMimeData(const QMimeData *mimeData)
{
    const QString type = QString::fromLatin1(kDraggedItemsMimeType);
    if (!mimeData || !mimeData->hasFormat(type))
        return std::nullopt;
    return recordsFromPayload(mimeData->data(type));
}

SelectedImageRecords recordsOfAllImages(const QList<SpreadView *> &cells)
{
    QList<SpreadView *> ordered = cells;
    std::sort(ordered.begin(), ordered.end(),
              [](const SpreadView *a, const SpreadView *b) { return a->index() < b->index(); });
    SelectedImageRecords records;
    for (const SpreadView *cell : ordered) {
        const SpreadElementPtr spread = cell->spreadElement();
        if (!spread)
            continue;
        const QList<TimelineElementPtr> &elements = spread->timelineElements();
        // j also counts the empty entries it skips, so imageIndex stays the frame position:
        // elements A, null, C give 0 and 2.
        for (qint64 j = 0; j < elements.size(); ++j) {
            if (!elements.at(j))
                continue;
            records.append({.spreadIndex = cell->index(),
                            .imageIndex = j,
                            .timelineIndex = elements.at(j)->index()});
        }
    }
    return records;
}

SpreadImageView *imageViewAtPoint(const SpreadView *cell, const QPointF &pointInCell)
{
    if (!cell || !cell->isAllImagesAviable())
        return nullptr;
    const QList<SpreadImageView *> &stack = cell->zArraySpreadImageViews();
    // The z list runs bottom to top.
    for (auto it = stack.crbegin(); it != stack.crend(); ++it) {
        SpreadImageView *view = *it;
        if (!view->isVisibleTo(cell))
            continue;
        const QPointF local = view->mapFrom(cell, pointInCell);
        // The point is rounded to whole pixels first: in a frame 10 wide, whose last column is 9,
        // x 9.4 hits and 9.6 misses.
        if (view->rect().contains(local.toPoint()))
            return view;
    }
    return nullptr;
}

qint64 indexOfImageView(const SpreadView *cell, const SpreadImageView *view)
{
    if (!cell || !view)
        return -1;
    return cell->arrayImageViews().indexOf(const_cast<SpreadImageView *>(view));
}

} // namespace SpreadImageRecords
