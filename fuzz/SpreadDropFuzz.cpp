// What a drop onto the spreads list decodes: timeline positions under their private type, and
// the same positions on the in-process board (spread images have their own target).
#include "FuzzSupport.h"

#include <projectwindow/spreads/SpreadDropRules.h>

#include <QMimeData>

void folvaraFuzzSeeds(FuzzSeeds &seeds)
{
    seeds.add(QStringLiteral("indexes"), SpreadDropRules::encodeIndexes(IndexSet{0, 2, 3, 40}));
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = Fuzz::bytes(data, size);
    constexpr qint64 kLimit = 1000;
    if (const auto indexes = SpreadDropRules::decodeIndexes(bytes, kLimit)) {
        if (!indexes->isEmpty() && (indexes->firstIndex() < 0 || indexes->lastIndex() >= kLimit))
            Fuzz::fail("a position outside the timeline");
        if (SpreadDropRules::decodeIndexes(SpreadDropRules::encodeIndexes(*indexes), kLimit)
            != indexes)
            Fuzz::fail("positions do not read back");
    }
    QMimeData mime;
    mime.setData(QString::fromLatin1(SpreadDropRules::kTimelineIndexesMimeType), bytes);
    (void)SpreadDropRules::timelineIndexesOfDrag(&mime, kLimit);
    return 0;
}
