#pragma once
#include <librarydb/TemplatePickingUtilities.h>

#include <QList>

/// The check shared by the two places that apply a rearrangement (the designer layout's
/// frames and a template's frames).
namespace DVRearrangement {

/// True when the moves take each of `count` positions once, and to each of them once.
inline bool namesEveryPositionOnce(const RearrangementResult &rearrange, qsizetype count)
{
    if (rearrange.rearrages.size() != count)
        return false;
    QList<bool> fromSeen(count, false);
    QList<bool> toSeen(count, false);
    for (const ImageMove &move : rearrange.rearrages) {
        if (move.index < 0 || move.index >= count || move.newIndex < 0 || move.newIndex >= count
            || fromSeen.at(move.index) || toSeen.at(move.newIndex))
            return false;
        fromSeen[move.index] = true;
        toSeen[move.newIndex] = true;
    }
    return true;
}

} // namespace DVRearrangement
