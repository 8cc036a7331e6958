#pragma once
#include "CustomScroller.h"

/// A CustomScroller whose fraction value is held between `minValue` and `maxValue` (both in
/// the 0 to 1 fraction of `setFloatValue`) when both are 0 or greater; -1 means no limit.
class CustomMinMaxScroller : public CustomScroller
{
    Q_OBJECT
public:
    explicit CustomMinMaxScroller(Qt::Orientation orientation, QWidget *parent = nullptr);

    void setFloatValue(double fraction) override;
    double minValue() const { return m_minValue; }
    void setMinValue(double value) { m_minValue = value; }
    double maxValue() const { return m_maxValue; }
    void setMaxValue(double value) { m_maxValue = value; }
    /// The value `setFloatValue` passes on for `fraction`.
    double clampedValue(double fraction) const;

private:
    double m_minValue = -1;
    double m_maxValue = -1;
};
