#pragma once

class CustomBadge;

/// Told about clicks on a count badge (the spread grid).
class CustomBadgeDelegate
{
public:
    virtual ~CustomBadgeDelegate() = default;
    virtual void onCustomBadgeMouseDown(CustomBadge *badge) = 0;
};
