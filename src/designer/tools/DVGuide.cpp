/*
 * Compares two guides exactly, their own fields first and then the child guides pairwise and
 * recursively, so the same children in another order count as different.
 */
#include "DVGuide.h"

#include "DVToolsGeometry_p.h"

bool DVGuide::isSameGuide(const DVGuide &other) const
{
    if (dispaly != other.dispaly || type != other.type || position != other.position
        || gap != other.gap || !DVToolsGeometry::sameRect(frame, other.frame)
        || childGuides.size() != other.childGuides.size())
        return false;
    for (std::size_t i = 0; i < childGuides.size(); ++i) {
        if (!childGuides[i].isSameGuide(other.childGuides[i]))
            return false;
    }
    return true;
}
