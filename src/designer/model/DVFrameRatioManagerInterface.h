#pragma once

/// The frame-ratio manager of the tools, owned by the designer manager. The model calls
/// nothing of it; the tools reach it through the manager.
class DVFrameRatioManagerInterface
{
public:
    virtual ~DVFrameRatioManagerInterface() = default;
};
