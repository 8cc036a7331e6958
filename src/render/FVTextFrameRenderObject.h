#pragma once
#include "FVRenderObject.h"

#include <designer/objects/DVTextFrame.h>

/// A text frame of the spread; its layer order is the text frame's own index.
class FVTextFrameRenderObject final : public FVRenderObject
{
public:
    explicit FVTextFrameRenderObject(DVTextFramePtr textFrame)
        : FVRenderObject(textFrame ? textFrame->index() : 0)
        , m_textFrame(std::move(textFrame))
    {
    }

    const DVTextFramePtr &textFrame() const { return m_textFrame; }

private:
    DVTextFramePtr m_textFrame;
};
