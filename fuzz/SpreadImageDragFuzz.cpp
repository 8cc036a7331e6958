// The payload of images dragged out of spreads, as a drop target reads it: a binary property
// list of selected-image records. What reads must write and read back to the same records.
#include "FuzzSupport.h"

#include <projectwindow/spreads/SpreadImageRecords.h>

#include <QMimeData>

void folvaraFuzzSeeds(FuzzSeeds &seeds)
{
    seeds.add(QStringLiteral("one-record"),
              SpreadImageRecords::payloadFromRecords(
                  {{.spreadIndex = 2, .imageIndex = 0, .timelineIndex = 7}}));
    // The middle record has a timelineIndex of -1, which the target accepts; only the other two
    // indexes must not be negative.
    seeds.add(QStringLiteral("three-records"),
              SpreadImageRecords::payloadFromRecords(
                  {{.spreadIndex = 0, .imageIndex = 1, .timelineIndex = 1},
                   {.spreadIndex = 4, .imageIndex = 2, .timelineIndex = -1},
                   {.spreadIndex = 9, .imageIndex = 0, .timelineIndex = 30}}));
    seeds.add(QStringLiteral("empty-list"), SpreadImageRecords::payloadFromRecords({}));
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = Fuzz::bytes(data, size);
    QMimeData mime;
    mime.setData(QString::fromLatin1(SpreadImageRecords::kDraggedItemsMimeType), bytes);
    const std::optional<SelectedImageRecords> records = SpreadImageRecords::recordsFromMimeData(&mime);
    // Compares optionals: two failed reads are equal and pass, while a failure on one side only is
    // reported, as are differing records.
    if (records != SpreadImageRecords::recordsFromPayload(bytes))
        Fuzz::fail("the payload reads differently from its drag");
    if (records) {
        for (const SelectedImageRecord &record : *records) {
            if (record.spreadIndex < 0 || record.imageIndex < 0)
                Fuzz::fail("a record that indexes below zero");
        }
        // The comparison is of records, not bytes: the input may encode the same list in another
        // way than our writer does, so again need not equal bytes. What must hold is that reading,
        // writing and reading once more ends at the records of the first read.
        const QByteArray again = SpreadImageRecords::payloadFromRecords(*records);
        if (SpreadImageRecords::recordsFromPayload(again) != records)
            Fuzz::fail("records do not read back from their own payload");
    }
    return 0;
}
