#pragma once
#include "FVRenderObject.h"

#include <templates/LayoutFrame.h>

/// An image frame of the page: its frame already translated to the page, and its index in the
/// spread template (also the index of its placed image in the spread).
class FVLayoutFrameRenderObject final : public FVRenderObject
{
public:
    FVLayoutFrameRenderObject(LayoutFramePtr layoutFrame, qint64 index)
        : FVRenderObject(layoutFrame ? layoutFrame->layoutOrder() : 0)
        , m_layoutFrame(std::move(layoutFrame))
        , m_index(index)
    {
    }

    const LayoutFramePtr &layoutFrame() const { return m_layoutFrame; }
    qint64 index() const { return m_index; }

private:
    LayoutFramePtr m_layoutFrame;
    qint64 m_index = 0;
};
