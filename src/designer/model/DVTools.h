#pragma once
#include "DVFrameRatioManagerInterface.h"
#include "DVFrameToolInterface.h"
#include "DVGuidesManagerInterface.h"
#include "DVSelectionToolInterface.h"
#include "DVTextToolInterface.h"

#include <functional>
#include <memory>

class DVManager;

/// The tools and managers of the tool layer that a designer manager owns for its visit. Any of
/// them may be absent: the model then skips what it would have asked of it.
struct DVTools
{
    std::unique_ptr<DVSelectionToolInterface> selectionTool;
    std::unique_ptr<DVFrameToolInterface> frameTool;
    std::unique_ptr<DVTextToolInterface> textTool;
    std::unique_ptr<DVGuidesManagerInterface> guidesManager;
    std::unique_ptr<DVFrameRatioManagerInterface> ratioManager;
};

/// Makes the tools for a new manager, each keeping the manager as a non-owning reference. It
/// runs inside the manager's creation, once the spread has been converted.
using DVToolsFactory = std::function<DVTools(DVManager &manager)>;
