// What a drop onto the spreads list decodes: spread-image records and timeline positions under
// their private types, and the same positions on the in-process board.
#include "FuzzSupport.h"

#include <projectwindow/spreads/SpreadDropRules.h>

#include <QMimeData>

void folvaraFuzzSeeds(FuzzSeeds &seeds)
{
    seeds.add(QStringLiteral("records"), SpreadDropRules::encodeSpreadImageRecords(
                                             {{0, 1, 7}, {3, 0, IndexSet::kNotFound}}));
    seeds.add(QStringLiteral("indexes"), SpreadDropRules::encodeIndexes(IndexSet{0, 2, 3, 40}));
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = Fuzz::bytes(data, size);
    if (const auto records = SpreadDropRules::decodeSpreadImageRecords(bytes)) {
        if (records->isEmpty() || records->size() > SpreadDropRules::kMaxPayloadEntries)
            Fuzz::fail("a record list outside its bounds");
        for (const SpreadImageRecord &record : *records) {
            if (record.spreadIndex < 0 || record.frameIndex < 0 || record.timelineIndex < 0)
                Fuzz::fail("a negative record value");
        }
        if (SpreadDropRules::decodeSpreadImageRecords(
                SpreadDropRules::encodeSpreadImageRecords(*records))
            != records)
            Fuzz::fail("records do not read back");
    }
    constexpr qint64 kLimit = 1000;
    if (const auto indexes = SpreadDropRules::decodeIndexes(bytes, kLimit)) {
        if (!indexes->isEmpty() && (indexes->firstIndex() < 0 || indexes->lastIndex() >= kLimit))
            Fuzz::fail("a position outside the timeline");
        if (SpreadDropRules::decodeIndexes(SpreadDropRules::encodeIndexes(*indexes), kLimit)
            != indexes)
            Fuzz::fail("positions do not read back");
    }
    QMimeData mime;
    mime.setData(QString::fromLatin1(SpreadDropRules::kSpreadImagesMimeType), bytes);
    mime.setData(QString::fromLatin1(SpreadDropRules::kTimelineIndexesMimeType), bytes);
    (void)SpreadDropRules::spreadImagesOfDrag(&mime);
    (void)SpreadDropRules::timelineIndexesOfDrag(&mime, kLimit);
    return 0;
}
