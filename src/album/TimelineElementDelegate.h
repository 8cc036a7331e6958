#pragma once
#include <QList>
#include <QtGlobal>

/// The timeline cell that shows a placed image. The element never sends these itself; the
/// spread cell sends the second to the cells of the elements whose order changed.
class TimelineElementDelegate
{
public:
    virtual ~TimelineElementDelegate() = default;
    virtual void observedTimelineElementDidChangeItself() = 0;
    virtual void observedSpreadElementDidChangeTimelineOrder(const QList<qint64> &order) = 0;
};
