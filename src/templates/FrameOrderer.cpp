/*
 * Puts each template's frames into reading order from the geometry of their rectangles alone.
 * fixOrder calls findOrderGroups for each template, which takes a first group with
 * nextFramesForGroup, carries on to its right with matchGroupAtRight, and moves frames from a
 * shrinking list to the ordered one. Both build rows and columns with horizontalGroupForFrame and
 * verticalGroupForFrame. Throughout, t is the tolerance for aligned edges and equal sizes, and t2,
 * twice as large, the one for the gap between neighbours. The frames are plain pointers owned
 * elsewhere, and their rectangles are only read.
 */
#include "FrameOrderer.h"
#include "Frame.h"
#include "Template.h"

#include <platform/Log.h>

#include <algorithm>
#include <cmath>

namespace LayerOrdering {

namespace {

// The ranges are closed and compared without tolerance: a frame from y 0 to 100 and one from 100
// to 200 overlap, one starting at 100.5 does not.
bool overlapsVertically(const Frame *a, const Frame *b)
{
    return a->y() <= b->frameHeightPos() && b->y() <= a->frameHeightPos();
}

bool overlapsHorizontally(const Frame *a, const Frame *b)
{
    return a->x() <= b->frameWidthPos() && b->x() <= a->frameWidthPos();
}

// Columns and rows collected as sets are listed in reading order: a column top to bottom, a
// row left to right, ties in input order.
QList<Frame *> sortedTopToBottom(QList<Frame *> frames)
{
    // Compares exact coordinates. Equality within a tolerance would not be transitive and so could
    // not serve as a sort order.
    std::stable_sort(frames.begin(), frames.end(), [](const Frame *a, const Frame *b) {
        return a->y() < b->y() || (a->y() == b->y() && a->id() < b->id());
    });
    return frames;
}

QList<Frame *> sortedLeftToRight(QList<Frame *> frames)
{
    std::stable_sort(frames.begin(), frames.end(), [](const Frame *a, const Frame *b) {
        return a->x() < b->x() || (a->x() == b->x() && a->id() < b->id());
    });
    return frames;
}

void removeFrames(QList<Frame *> &from, const QList<Frame *> &frames)
{
    for (Frame *frame : frames)
        from.removeAll(frame);
}

QString idList(const QList<Frame *> &frames)
{
    QStringList ids;
    for (const Frame *frame : frames)
        ids.append(QString::number(frame->id()));
    return ids.join(QLatin1Char(' '));
}

} // namespace

FrameOrderer::FrameOrderer(double tolerance, bool renumberUnset)
    : m_tolerance(tolerance)
    , m_renumberUnset(renumberUnset)
{
}

void FrameOrderer::trace(const QString &line) const
{
    if (m_isDebug)
        FV_LOG(line);
}

void FrameOrderer::traceFrames(const char *title, const QList<Frame *> &frames) const
{
    if (!m_isDebug)
        return;
    FV_LOG(QString::fromLatin1(title));
    FV_LOG(idList(frames));
}

// Neighbour tests. A frame in the list counts as its own neighbour only when it is at most
// `distance` wide or high, which the edge differences below give without a special case.

bool FrameOrderer::frameAtLeft(const Frame *frame, const QList<Frame *> &frames, double distance)
{
    // The absolute difference lets the edges overlap as well as leave a gap. For a frame at x 100
    // and a distance of 20.48, a right edge anywhere from 79.52 to 120.48 counts as touching.
    return std::any_of(frames.cbegin(), frames.cend(), [&](const Frame *other) {
        return overlapsVertically(frame, other)
               && std::fabs(other->frameWidthPos() - frame->x()) <= distance;
    });
}

bool FrameOrderer::frameAtRight(const Frame *frame, const QList<Frame *> &frames, double distance)
{
    return std::any_of(frames.cbegin(), frames.cend(), [&](const Frame *other) {
        return overlapsVertically(frame, other)
               && std::fabs(other->x() - frame->frameWidthPos()) <= distance;
    });
}

bool FrameOrderer::frameAtTop(const Frame *frame, const QList<Frame *> &frames, double distance)
{
    return std::any_of(frames.cbegin(), frames.cend(), [&](const Frame *other) {
        return overlapsHorizontally(frame, other)
               && std::fabs(other->frameHeightPos() - frame->y()) <= distance;
    });
}

bool FrameOrderer::frameAtBottom(const Frame *frame, const QList<Frame *> &frames, double distance)
{
    return std::any_of(frames.cbegin(), frames.cend(), [&](const Frame *other) {
        return overlapsHorizontally(frame, other)
               && std::fabs(other->y() - frame->frameHeightPos()) <= distance;
    });
}

// Grows a row from the given frame, one neighbour at a time, first to the left and then to the
// right. A neighbour has to match the current end of the row in top edge and height within t and
// meet it within t2. With checkTop, neighbours that have a frame above them are refused; the
// starting frame is not tested and need not be in the list. A frame without neighbours is no row
// and gives an empty list.
QList<Frame *> FrameOrderer::horizontalGroupForFrame(Frame *frame, const QList<Frame *> &frames,
                                                     double t, double t2, bool checkTop)
{
    if (frames.isEmpty())
        return {};
    QList<Frame *> row{frame};
    const auto topIsFree = [&](const Frame *candidate) {
        return !checkTop || !frameAtTop(candidate, frames, t2);
    };
    for (qsizetype pass = 0; pass < frames.size(); ++pass) {
        const Frame *first = row.first();
        // Each candidate is compared with the end of the row, not with the starting frame, so
        // small offsets may add up: at a tolerance of 10.24, tops of 0, 10 and 20 form one row.
        // The strict test on x makes each step move outwards, so no frame is taken twice.
        const auto it = std::find_if(frames.cbegin(), frames.cend(), [&](const Frame *x) {
            return x->x() < first->x() && std::fabs(x->y() - first->y()) <= t
                   && std::fabs(first->x() - x->frameWidthPos()) <= t2
                   && std::fabs(x->height() - first->height()) <= t && topIsFree(x);
        });
        if (it == frames.cend())
            break;
        row.prepend(*it);
    }
    for (qsizetype pass = 0; pass < frames.size(); ++pass) {
        const Frame *last = row.last();
        const auto it = std::find_if(frames.cbegin(), frames.cend(), [&](const Frame *x) {
            return x->x() > last->x() && std::fabs(x->y() - last->y()) <= t
                   && std::fabs(x->x() - last->frameWidthPos()) <= t2
                   && std::fabs(x->height() - last->height()) <= t && topIsFree(x);
        });
        if (it == frames.cend())
            break;
        row.append(*it);
    }
    if (row.size() == 1)
        return {};
    return row;
}

// The counterpart of the row search: it grows upwards and then downwards over frames of about the
// same left edge and width. With checkLeft, neighbours that have a frame at their left are
// refused. With keepSingle the result is never empty, as it holds at least the starting frame.
QList<Frame *> FrameOrderer::verticalGroupForFrame(Frame *frame, const QList<Frame *> &frames,
                                                   double t, double t2, bool checkLeft,
                                                   bool keepSingle)
{
    QList<Frame *> column{frame};
    const auto leftIsFree = [&](const Frame *candidate) {
        return !checkLeft || !frameAtLeft(candidate, frames, t2);
    };
    for (qsizetype pass = 0; pass < frames.size(); ++pass) {
        const Frame *first = column.first();
        const auto it = std::find_if(frames.cbegin(), frames.cend(), [&](const Frame *x) {
            return x->y() < first->y() && std::fabs(x->x() - first->x()) <= t
                   && std::fabs(x->frameHeightPos() - first->y()) <= t2
                   && std::fabs(x->width() - first->width()) <= t && leftIsFree(x);
        });
        if (it == frames.cend())
            break;
        column.prepend(*it);
    }
    for (qsizetype pass = 0; pass < frames.size(); ++pass) {
        const Frame *last = column.last();
        const auto it = std::find_if(frames.cbegin(), frames.cend(), [&](const Frame *x) {
            return x->y() > last->y() && std::fabs(x->x() - last->x()) <= t
                   && std::fabs(x->y() - last->frameHeightPos()) <= t2
                   && std::fabs(x->width() - last->width()) <= t && leftIsFree(x);
        });
        if (it == frames.cend())
            break;
        column.append(*it);
    }
    if (column.size() == 1 && !keepSingle)
        return {};
    return column;
}

// Looks for a row of two or more frames that starts where the group's first frame ends and shares
// some of the group's width. The result runs from left to right and is empty when there is no such
// row.
QList<Frame *> FrameOrderer::groupAtBottom(const QList<Frame *> &group,
                                           const QList<Frame *> &frames, double t, double t2)
{
    if (group.isEmpty())
        return {};
    const Frame *a = group.first();
    const Frame *z = group.last();
    trace(QStringLiteral(" * group_at_bottom check"));

    QList<Frame *> below;
    for (Frame *x : frames) {
        if (x->y() > a->y() && std::fabs(x->y() - a->frameHeightPos()) <= t2)
            below.append(x);
    }
    trace(QStringLiteral("     * at_bottom frames: %1").arg(below.size()));

    QList<Frame *> candidates;
    // The row is first sought among all frames, to find possible starting frames further left. The
    // first row that reaches under the group's span ends the search.
    for (Frame *x : std::as_const(below)) {
        const QList<Frame *> row = horizontalGroupForFrame(x, frames, t, t2, false);
        if (!row.isEmpty() && row.first()->x() <= z->frameWidthPos()
            && row.last()->frameWidthPos() >= a->x()) {
            candidates = sortedLeftToRight(row);
            break;
        }
    }
    trace(QStringLiteral("     * top_left_gr frames: %1").arg(candidates.size()));

    while (!candidates.isEmpty()) {
        Frame *first = candidates.first();
        const QList<Frame *> row = horizontalGroupForFrame(first, below, t, t2, false);
        if (row.isEmpty()) {
            // No row through this candidate among the frames below: it cannot start one.
            candidates.removeFirst();
            continue;
        }
        // The row contains its own starting frame, so this shortens the candidates just as
        // removeFirst does above, and the loop must end.
        removeFrames(candidates, row);
        if (a->x() <= row.last()->frameWidthPos() && row.first()->x() <= z->frameWidthPos()
            && std::fabs(a->frameHeightPos() - row.first()->y()) <= t2) {
            return sortedLeftToRight(row);
        }
    }
    return {};
}

// Chooses the group to read first among the given frames, without removing it from the list. Each
// frame proposes a group: its row, itself when it heads a row beneath, its column, or else itself
// alone. Rows with a frame above them and columns with a frame at their left are dropped, since
// that frame has to be read earlier. The remaining proposals are compared by position, and the
// best so far is kept in result.
QList<Frame *> FrameOrderer::nextFramesForGroup(const QList<Frame *> &frames, double t, double t2)
{
    QList<Frame *> result;
    if (frames.isEmpty())
        return result;
    // The first frame of the list lends its scratch flags to the whole search, whichever frame is
    // being looked at. They are reset in each iteration, so nothing carries over from the one
    // before.
    Frame *flags = frames.first();
    if (m_isDebug) {
        const QString line(30, QLatin1Char('='));
        FV_LOG(QStringLiteral("preparing for search:"));
        FV_LOG(line);
        traceFrames("list:", frames);
        FV_LOG(line);
    }

    int iteration = 0;
    for (Frame *frame : frames) {
        trace(QStringLiteral(" ----- iteration %1").arg(iteration++));
        trace(QStringLiteral("taking frame %1").arg(frame->id()));
        flags->setGroupHasFramesAtLeft(false);
        flags->setGroupHasFramesAtTop(false);
        flags->setBottomGroupForColumn(false);

        QList<Frame *> candidate = horizontalGroupForFrame(frame, frames, t, t2, false);
        if (!candidate.isEmpty()) {
            const bool framesAtTop =
                std::any_of(candidate.cbegin(), candidate.cend(),
                            [&](const Frame *member) { return frameAtTop(member, frames, t2); });
            if (framesAtTop)
                flags->setGroupHasFramesAtTop(true);
        } else {
            // A frame with nothing at its right and a row beneath it stands alone, so that it is
            // read before the row. An example is a frame 400 wide above two frames of 200.
            if (!frameAtRight(frame, frames, t2)
                && groupAtBottom({frame}, frames, t, t2).size() >= 2) {
                // With a frame above it, it cannot stand alone. The flag makes the column search
                // below refuse members that have a frame at their left.
                if (frameAtTop(frame, frames, t2))
                    flags->setBottomGroupForColumn(true);
                else
                    candidate = {frame};
            }
            if (candidate.isEmpty()) {
                candidate = sortedTopToBottom(verticalGroupForFrame(
                    frame, frames, t, t2, flags->bottomGroupForColumn(), false));
                const bool framesAtLeft =
                    std::any_of(candidate.cbegin(), candidate.cend(), [&](const Frame *member) {
                        return frameAtLeft(member, frames, t2);
                    });
                if (framesAtLeft)
                    flags->setGroupHasFramesAtLeft(true);
            }
        }
        traceFrames("group:", candidate);
        if (flags->groupHasFramesAtLeft() || flags->groupHasFramesAtTop()) {
            trace(QStringLiteral("group has frames at left: %1, at top: %2")
                      .arg(flags->groupHasFramesAtLeft())
                      .arg(flags->groupHasFramesAtTop()));
            continue;
        }
        // Neither a row nor a column came of this frame, so it takes part as a group of one.
        if (candidate.isEmpty())
            candidate = {frame};
        if (result.isEmpty()) {
            result = candidate;
            continue;
        }
        // Groups are compared by their first frames: the leftmost of a row, the topmost of a
        // column.
        const Frame *a = candidate.first();
        const Frame *b = result.first();
        bool replace = false;
        // The near-equal cases come first, so that a difference within t is not taken for a real
        // one: left edges of 100 and 105 count as one column, where the higher group wins instead
        // of the one further left.
        if (std::fabs(a->x() - b->x()) <= t) {
            replace = a->y() < b->y();
            if (replace)
                trace(QStringLiteral("same column, higher"));
        } else if (std::fabs(a->y() - b->y()) <= t) {
            replace = a->x() < b->x();
            if (replace)
                trace(QStringLiteral("same row, further left"));
        } else if (a->x() < b->x()) {
            // Outside a shared row or column the group further left wins, even when it lies lower.
            replace = true;
            trace(QStringLiteral("further left"));
        } else if (a->x() > b->x() && a->y() < b->y()) {
            // A group further right and higher wins only if it does not reach past the current
            // one. With a result from x 0 to 400 at y 200, a group at y 0 from 100 to 300 replaces
            // it; one from 100 to 500 does not.
            replace = candidate.last()->frameWidthPos() <= result.last()->frameWidthPos();
            if (replace)
                trace(QStringLiteral("higher, within the group's width"));
        }
        if (replace)
            result = candidate;
    }
    if (m_isDebug && !result.isEmpty()) {
        const Template *parent = result.first()->parent();
        FV_LOG(QStringLiteral("RESULT: template %1, frame %2")
                            .arg(parent ? parent->id() : -1)
                            .arg(result.first()->id()));
    }
    return result;
}

// Finds the frames that continue the group at its right, removes them from frames and returns them
// in reading order. The list is left untouched when the result is empty. The group itself must
// already be out of the list, or its members would count as frames at the left of each candidate.
QList<Frame *> FrameOrderer::matchGroupAtRight(const QList<Frame *> &group, QList<Frame *> &frames,
                                               double t, double t2)
{
    if (group.isEmpty())
        return {};
    // The first member gives the group's top edge, the last one its right and bottom edges.
    const Frame *a = group.first();
    const Frame *z = group.last();

    QList<Frame *> candidates;
    for (Frame *x : std::as_const(frames)) {
        if (std::fabs(z->frameWidthPos() - x->x()) > t2 || frameAtLeft(x, frames, t2))
            continue;
        const bool topAligned = std::fabs(x->y() - a->y()) <= t;
        const bool bottomAligned = std::fabs(x->frameHeightPos() - z->frameHeightPos()) <= t;
        // Beside a group from y 0 to 400, a frame from 0 to 200 lies within it and one from -50 to
        // 450 spans it; one from 100 to 500 does neither and is refused.
        const bool within = (x->y() >= a->y() || topAligned)
                            && (x->frameHeightPos() <= z->frameHeightPos() || bottomAligned);
        const bool spanning = (x->y() <= a->y() || topAligned)
                              && (x->frameHeightPos() >= z->frameHeightPos() || bottomAligned);
        if (within || spanning)
            candidates.append(x);
    }

    const QList<Frame *> next = nextFramesForGroup(candidates, t, t2);
    if (next.isEmpty())
        return {};

    // The column search runs over all remaining frames, not just the candidates, and keepSingle
    // guarantees the first and last members read next.
    const QList<Frame *> column = verticalGroupForFrame(next.first(), frames, t, t2, true, true);
    // The column as a whole has to begin and end level with the group. Beside a group from y 0 to
    // 400, frames from 0 to 195 and from 205 to 400 fit together, though neither would alone.
    // Nothing may lie above the column, as that would have to be read before it.
    if (std::fabs(column.last()->frameHeightPos() - z->frameHeightPos()) > t
        || std::fabs(column.first()->y() - a->y()) > t || frameAtTop(column.first(), frames, t2)) {
        return {};
    }

    QList<Frame *> result;
    for (Frame *member : next) {
        // An earlier member's row may already have taken this one.
        if (!frames.contains(member))
            continue;
        // Each member brings along the row it belongs to. With A above B, C at the right of A and
        // D at the right of B, the order becomes A, C, B, D: D is free at the top only because C
        // has been removed by then.
        const QList<Frame *> row = horizontalGroupForFrame(member, frames, t, t2, true);
        const QList<Frame *> taken = row.isEmpty() ? QList<Frame *>{member} : row;
        for (Frame *frame : taken) {
            if (frames.removeAll(frame) > 0)
                result.append(frame);
        }
    }
    trace(QStringLiteral("MATCHED!!!"));
    return result;
}

// Takes the list by value, since it is emptied on the way while the template's own list stays as
// it is. Each frame passed in comes back exactly once.
QList<Frame *> FrameOrderer::findOrderGroups(QList<Frame *> frames, bool hasBackgroundFrame)
{
    QList<Frame *> ordered;
    if (frames.isEmpty())
        return ordered;
    trace(QString(62, QLatin1Char('*')));
    // The list's first frame is taken as the background and kept out of the grouping, where a
    // rectangle behind the others would disturb the neighbour tests.
    if (hasBackgroundFrame)
        ordered.append(frames.takeFirst());

    const double t = m_tolerance;
    // With the checker's tolerance of 10.24, edges align within 10.24 units and neighbours may be
    // 20.48 apart.
    const double t2 = 2 * m_tolerance;
    QList<Frame *> group;
    bool removedAny = true;
    while (!frames.isEmpty()) {
        if (!removedAny) {
            FV_LOG(QStringLiteral("WARNING: Frame ordering algorithm does not find any "
                                           "frames on previous iteration!"));
            FV_LOG(QStringLiteral("         Stopping frame ordering for current template "
                                           "to prevent infinite loop..."));
            ordered.append(frames);
            break;
        }
        const qsizetype before = frames.size();
        if (group.isEmpty()) {
            group = nextFramesForGroup(frames, t, t2);
            // nextFramesForGroup leaves the list alone, so its group is removed here;
            // matchGroupAtRight removes its frames itself.
            removeFrames(frames, group);
        } else {
            group = matchGroupAtRight(group, frames, t, t2);
        }
        if (m_isDebug) {
            FV_LOG(QStringLiteral("removing:"));
            for (const Frame *frame : std::as_const(group))
                FV_LOG(QStringLiteral("-%1").arg(frame->id()));
        }
        ordered.append(group);
        removedAny = frames.size() < before;
    }
    return ordered;
}

void FrameOrderer::fixOrder(const QList<Template *> &templates)
{
    // The count and the list describe one call only, so both start empty.
    m_layersChanged = 0;
    m_orderedTemplates.clear();
    for (Template *layout : templates) {
        const QList<Frame *> ordered =
            findOrderGroups(layout->frames(), layout->hasBackgroundFrame());
        // Only a template without frames gets here with an empty order, and it is left out of the
        // result list.
        if (ordered.isEmpty())
            continue;
        bool renumbered = false;
        for (qsizetype i = 0; i < ordered.size(); ++i) {
            Frame *frame = ordered.at(i);
            // A frame's new number is its place in the order. If the ordered frames carry 0, 2 and
            // 1, the second and third are renumbered and marked, and the count rises by 2.
            if (frame->orderNumber() != int(i)) {
                frame->setOrderNumber(int(i));
                frame->setOrderFixed(true);
                ++m_layersChanged;
                renumbered = true;
            }
        }
        // The template has its new order and numbers before its strings are generated. When no
        // number changed, that step is skipped.
        layout->setFrames(ordered);
        if (renumbered)
            layout->generateContentsStrings();
        m_orderedTemplates.append(layout);
    }
}

} // namespace LayerOrdering
