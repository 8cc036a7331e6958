#pragma once
#include <platform/IndexSet.h>

/// "indexes_pasteboard": the timeline positions of the cells being dragged out of the timeline,
/// as an archived list of integers, for the spreads list to read on release. It stays in the
/// process; what is read is checked (ascending, inside the timeline) and anything else counts
/// as an empty drag. Main thread.
namespace TimelineIndexesPasteboard {

/// Writes the indexes as the board's only item; false for an empty set.
bool writeIndexes(const IndexSet &indexes);
/// The indexes on the board when every one lies in [0, `timelineCount`) and they ascend
/// without repeats; otherwise the empty set.
IndexSet readIndexes(qint64 timelineCount);
/// Empties the board.
void clear();

} // namespace TimelineIndexesPasteboard
