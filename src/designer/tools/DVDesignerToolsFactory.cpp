/*
 * Each call of the returned function builds a new set of the five designer tools, all constructed
 * with the manager it is given, and hands the set over to the caller.
 */
#include "DVDesignerToolsFactory.h"

#include "DVFrameRatioManager.h"
#include "DVFrameTool.h"
#include "DVGuidesManager.h"
#include "DVSelectionTool.h"
#include "DVTextTool.h"

DVToolsFactory designerToolsFactory()
{
    return [](DVManager &manager) {
        DVTools tools;
        tools.selectionTool = std::make_unique<DVSelectionTool>(manager);
        tools.frameTool = std::make_unique<DVFrameTool>(manager);
        tools.textTool = std::make_unique<DVTextTool>(manager);
        tools.guidesManager = std::make_unique<DVGuidesManager>(manager);
        tools.ratioManager = std::make_unique<DVFrameRatioManager>(manager);
        return tools;
    };
}
