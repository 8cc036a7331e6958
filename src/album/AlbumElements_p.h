#pragma once
#include "SpreadElement.h"
#include "TimelineElement.h"

#include <QList>

/// Makes the spread the album parent of each of the elements.
inline void adoptElements(const QList<TimelineElementPtr> &elements, const SpreadElementPtr &parent)
{
    for (const TimelineElementPtr &element : elements)
        element->setParentAlbumObject(parent);
}
