#pragma once
#include <QList>

#include <algorithm>

/// The positions as an index set: ascending, each once.
inline QList<qint64> ascendingIndexSet(const QList<qint64> &indexes)
{
    QList<qint64> sorted = indexes;
    std::sort(sorted.begin(), sorted.end());
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    return sorted;
}
