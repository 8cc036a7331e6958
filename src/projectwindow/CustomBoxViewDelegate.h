#pragma once

class CustomBoxView;

/// Told of a click on a clickable box.
class CustomBoxViewDelegate
{
public:
    virtual ~CustomBoxViewDelegate() = default;
    virtual void onCustomBox(CustomBoxView *box) = 0;
};
