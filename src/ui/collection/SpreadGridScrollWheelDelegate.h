#pragma once

class QWheelEvent;

/// Told when the wheel turns over the spread grid (the owner hides the spread numbers).
class SpreadGridScrollWheelDelegate
{
public:
    virtual ~SpreadGridScrollWheelDelegate() = default;
    virtual void scrollWheelDidChange(QWheelEvent *event) = 0;
};
