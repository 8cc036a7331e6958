/*
 * Limits the fraction in setFloatValue before the base scroller turns it into a slider position.
 */
#include "CustomMinMaxScroller.h"

CustomMinMaxScroller::CustomMinMaxScroller(Qt::Orientation orientation, QWidget *parent)
    : CustomScroller(orientation, parent)
{
}

double CustomMinMaxScroller::clampedValue(double fraction) const
{
    double value = double(float(fraction));
    // One negative limit turns off both: with -1 and 0.8, 0.9 passes unchanged.
    if (m_minValue < 0 || m_maxValue < 0)
        return value;
    if (value < m_minValue)
        value = m_minValue;
    if (value > m_maxValue)
        value = m_maxValue;
    return double(float(value));
}

void CustomMinMaxScroller::setFloatValue(double fraction)
{
    CustomScroller::setFloatValue(clampedValue(fraction));
}
