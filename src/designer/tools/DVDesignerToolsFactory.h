#pragma once
#include <designer/model/DVTools.h>

/// The factory the program hands to `DVManager::create`: the real selection, frame and text
/// tools, guides manager and frame-ratio manager of a visit.
DVToolsFactory designerToolsFactory();
