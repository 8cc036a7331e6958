#pragma once
#include <platform/IndexSet.h>

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <Qt>

#include <optional>

class QDropEvent;
class QMimeData;
class QObject;

/// Where a drop onto a spread goes: the whole spread, or one page of a page-based layout.
enum class DropPageSide : qint32 { WholeSpread = 0, RightPage = 1, LeftPage = 2 };

/// The pure rules of drops onto the spreads list: which frame orientations take which images,
/// which page a point falls on, the modifier state that decides, and the program's own drag
/// payloads. Main thread or any; no state.
namespace SpreadDropRules {

/// Frame types as the layouts give them.
inline constexpr qint32 kHorizontalFrame = 0;
inline constexpr qint32 kVerticalFrame = 1;
inline constexpr qint32 kSquareFrame = 2;

/// Whether an image of frame type `source` may go into a frame of type `destination`: a swap
/// (two-way) also looks at the two images' orientations; Command allows every case that is
/// not allowed outright.
bool isSupportedSourceLayoutType(qint32 source, qint32 destination, bool oneWayDrop,
                                 bool sourceImageLandscape, bool destinationImageLandscape,
                                 bool commandPressed);

/// The central fifth of a spread's width, over its whole height (y-up bounds).
QRectF middleDropRect(const QRectF &bounds);
/// The page side of a point of a page-based spread (y-up, in `bounds`' coordinates).
DropPageSide pageSideAtPoint(const QPointF &point, const QRectF &bounds);

/// Option as the drop reads it: the keyboard's Option, inverted when the setting
/// `optionKeyAction` is 1.
bool optionInEffect(Qt::KeyboardModifiers modifiers, qint64 optionKeyAction);

// Payloads. Each kind lives under a private type, so no other program's drag carries it.
/// Timeline positions: non-negative integers joined by ",". The same text is the
/// "public.data" of the named board "indexes_pasteboard".
inline constexpr const char *kTimelineIndexesMimeType = "application/x-folvara-timeline-indexes";
/// Longest payload text read, and most entries taken.
inline constexpr qsizetype kMaxPayloadBytes = 4 * 1024 * 1024;
inline constexpr qsizetype kMaxPayloadEntries = 100000;

QByteArray encodeIndexes(const IndexSet &indexes);
/// std::nullopt unless the bytes are a list of non-negative integers; indexes at or past
/// `limit` are left out.
std::optional<IndexSet> decodeIndexes(const QByteArray &bytes, qint64 limit);

/// The image identifiers of a drag ("/"-joined under the program's drag type).
QStringList identifiersOfDrag(const QMimeData *mimeData);
std::optional<IndexSet> timelineIndexesOfDrag(const QMimeData *mimeData, qint64 limit);
/// The timeline positions on "indexes_pasteboard" (the first item), or std::nullopt.
std::optional<IndexSet> timelineIndexesOnNamedBoard(qint64 limit);

/// The drag's source as the drop handlers read it: the event's (null for other programs), or
/// the widget a test's simulated drag comes from (synthetic events carry no source).
const QObject *sourceOfDrag(const QDropEvent *event);

/// While it lives, drags without a source of their own count as coming from `source`.
class SimulatedDragSource
{
public:
    explicit SimulatedDragSource(const QObject *source);
    ~SimulatedDragSource();
    SimulatedDragSource(const SimulatedDragSource &) = delete;
    SimulatedDragSource &operator=(const SimulatedDragSource &) = delete;

private:
    const QObject *m_previous;
};

} // namespace SpreadDropRules
