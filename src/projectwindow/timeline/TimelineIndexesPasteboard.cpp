/*
 * Carries the dragged cells' timeline positions through a named pasteboard: writeIndexes archives
 * them as one data item, readIndexes decodes and checks them, and both reach the same board
 * through one helper.
 */
#include "TimelineIndexesPasteboard.h"

#include <clipboard/NamedPasteboard.h>
#include <platform/KeyedArchive.h>

#include <QVariantList>

namespace {

NamedPasteboard *timelineIndexesBoard()
{
    return NamedPasteboard::pasteboardWithName(
        QString::fromLatin1(NamedPasteboard::kIndexesPasteboardName));
}

} // namespace

namespace TimelineIndexesPasteboard {

bool writeIndexes(const IndexSet &indexes)
{
    // An empty set leaves the board as it was, earlier contents included, and so does a failed
    // archive below.
    if (indexes.isEmpty())
        return false;
    QVariantList list;
    for (qint64 index : indexes)
        list.append(QVariant::fromValue<qint64>(index));
    const QByteArray data = KeyedArchiver::archivedDataWithVariant(QVariant(list));
    if (data.isEmpty())
        return false;
    PasteboardItem item;
    item.setData(QString::fromLatin1(NamedPasteboard::kPublicData), data);
    NamedPasteboard *board = timelineIndexesBoard();
    board->clearContents();
    return board->writeObjects({item});
}

IndexSet readIndexes(qint64 timelineCount)
{
    const QList<PasteboardItem> items = timelineIndexesBoard()->pasteboardItems();
    if (items.size() != 1)
        return {};
    const QByteArray data = items.first().data(QString::fromLatin1(NamedPasteboard::kPublicData));
    if (data.isEmpty())
        return {};
    const QVariant root = KeyedUnarchiver::unarchivedVariant(data);
    // One bad entry rejects the whole list, so a partial drag is never returned.
    if (root.typeId() != QMetaType::QVariantList)
        return {};
    IndexSet indexes;
    qint64 previous = -1;
    for (const QVariant &value : root.toList()) {
        const QMetaType::Type type = QMetaType::Type(value.typeId());
        // The type is checked first because toLongLong would also convert a string such as "3".
        if (type != QMetaType::LongLong && type != QMetaType::Int && type != QMetaType::UInt
            && type != QMetaType::ULongLong)
            return {};
        bool ok = false;
        const qint64 index = value.toLongLong(&ok);
        // Starting from -1 rules out negative indexes too. With a count of 5, [1, 3] passes, while
        // [3, 1], [2, 2] and [1, 5] fail.
        if (!ok || index <= previous || index >= timelineCount)
            return {};
        indexes.addIndex(index);
        previous = index;
    }
    return indexes;
}

void clear()
{
    timelineIndexesBoard()->clearContents();
}

} // namespace TimelineIndexesPasteboard
