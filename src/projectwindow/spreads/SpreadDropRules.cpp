/*
 * Answers the questions a drop onto a spread raises: whether an image fits a frame, which page a
 * point means, whether Option counts, and what the drag carries. Index lists travel as
 * comma-separated digits written by encodeIndexes and read by decodeIndexes, which serves both the
 * drag payload and the named board. One file-wide pointer, set by SimulatedDragSource, stands in
 * when an event has no source.
 */
#include "SpreadDropRules.h"

#include <clipboard/NamedPasteboard.h>
#include <ui/collection/DragPasteboard.h>

#include <QDropEvent>
#include <QMimeData>

namespace {

const QObject *s_simulatedDragSource = nullptr;

// Digits only, at most 15 of them (below 2^53), so the number fits and a long run is refused.
std::optional<qint64> spreadDropNumber(QByteArrayView text)
{
    if (text.isEmpty() || text.size() > 15)
        return std::nullopt;
    qint64 value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

} // namespace

namespace SpreadDropRules {

// The images' orientations matter only in a swap where exactly one frame is square. One way,
// horizontal 0 into square 2 is allowed, but 2 into 0 needs Command; 0 into 1 needs Command either
// way.
bool isSupportedSourceLayoutType(qint32 source, qint32 destination, bool oneWayDrop,
                                 bool sourceImageLandscape, bool destinationImageLandscape,
                                 bool commandPressed)
{
    const bool sourceSquare = source == kSquareFrame;
    const bool destinationSquare = destination == kSquareFrame;
    bool allowed = false;
    if (sourceSquare && destinationSquare)
        allowed = true;
    else if (sourceSquare != destinationSquare)
        allowed = oneWayDrop ? !sourceSquare
                             : sourceImageLandscape == destinationImageLandscape;
    else
        allowed = source == destination;
    return allowed || commandPressed;
}

// Only the width places the strip, so bounds are expected to start at x = 0. A width of 200 gives
// w = 40 and a strip from 80 to 120.
QRectF middleDropRect(const QRectF &bounds)
{
    const double w = bounds.width() * 0.2;
    // The height is the origin's y plus the height, as the cells always measure it from 0.
    return QRectF(bounds.width() / 2 - w / 2, bounds.y(), w, bounds.y() + bounds.height());
}

// With a width of 200, x = 80 means the whole spread, while x = 120 is already the right page. A
// point above or below the strip at exactly x = 100 counts as left.
DropPageSide pageSideAtPoint(const QPointF &point, const QRectF &bounds)
{
    const QRectF middle = middleDropRect(bounds);
    // Left and bottom edges inside, right and top edges outside.
    const bool inMiddle = point.x() >= middle.left() && point.x() < middle.right()
                          && point.y() >= middle.top() && point.y() < middle.bottom();
    if (inMiddle)
        return DropPageSide::WholeSpread;
    return point.x() > bounds.width() / 2 ? DropPageSide::RightPage : DropPageSide::LeftPage;
}

bool optionInEffect(Qt::KeyboardModifiers modifiers, qint64 optionKeyAction)
{
    const bool option = modifiers & Qt::AltModifier;
    return optionKeyAction == 1 ? !option : option;
}

QByteArray encodeIndexes(const IndexSet &indexes)
{
    QByteArray bytes;
    for (qint64 index : indexes) {
        if (!bytes.isEmpty())
            bytes.append(',');
        bytes.append(QByteArray::number(index));
    }
    return bytes;
}

// One malformed entry refuses the whole list, so "3,,5" and "3," give std::nullopt. Empty bytes
// are a valid empty set, matching what encodeIndexes writes for one. With limit 6, "2,5,9" gives 2
// and 5.
std::optional<IndexSet> decodeIndexes(const QByteArray &bytes, qint64 limit)
{
    if (bytes.size() > kMaxPayloadBytes)
        return std::nullopt;
    IndexSet indexes;
    if (bytes.isEmpty())
        return indexes;
    qsizetype entries = 0;
    for (const QByteArray &entry : bytes.split(',')) {
        // Counts every entry, including those later left out for reaching the limit, so the work
        // stays bounded.
        if (++entries > kMaxPayloadEntries)
            return std::nullopt;
        const std::optional<qint64> index = spreadDropNumber(entry);
        if (!index)
            return std::nullopt;
        if (*index < limit)
            indexes.addIndex(*index);
    }
    return indexes;
}

QStringList identifiersOfDrag(const QMimeData *mimeData)
{
    const std::optional<QString> text = DragPasteboard::dragText(mimeData);
    if (!text || text->isEmpty())
        return {};
    QStringList uuids = text->split(QLatin1Char('/'), Qt::SkipEmptyParts);
    // Too many identifiers give an empty list, the same answer as a drag without text, rather than
    // a shortened one.
    if (uuids.size() > kMaxPayloadEntries)
        return {};
    return uuids;
}

// std::nullopt means no readable timeline payload, which callers can tell apart from a payload
// holding no indexes.
std::optional<IndexSet> timelineIndexesOfDrag(const QMimeData *mimeData, qint64 limit)
{
    const QString type = QString::fromLatin1(kTimelineIndexesMimeType);
    if (!mimeData || !mimeData->hasFormat(type))
        return std::nullopt;
    return decodeIndexes(mimeData->data(type), limit);
}

std::optional<IndexSet> timelineIndexesOnNamedBoard(qint64 limit)
{
    const NamedPasteboard *board = NamedPasteboard::pasteboardWithName(
        QString::fromLatin1(NamedPasteboard::kIndexesPasteboardName));
    const QList<PasteboardItem> items = board->pasteboardItems();
    if (items.isEmpty())
        return std::nullopt;
    return decodeIndexes(items.first().data(QString::fromLatin1(NamedPasteboard::kPublicData)),
                         limit);
}

const QObject *sourceOfDrag(const QDropEvent *event)
{
    const QObject *source = event ? event->source() : nullptr;
    // A real source wins over the simulated one; a null event also falls through to the simulated
    // one.
    return source ? source : s_simulatedDragSource;
}

// The earlier source is saved before it is replaced, so these objects can nest if destroyed in
// reverse order. The source is not owned and must stay alive meanwhile.
SimulatedDragSource::SimulatedDragSource(const QObject *source)
    : m_previous(s_simulatedDragSource)
{
    s_simulatedDragSource = source;
}

SimulatedDragSource::~SimulatedDragSource()
{
    s_simulatedDragSource = m_previous;
}

} // namespace SpreadDropRules
