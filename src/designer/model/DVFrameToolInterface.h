#pragma once
#include <designer/objects/DVFrame.h>

class DesignerPasteboardItem;

/// What the designer model asks of the frame tool (the tools implement it).
class DVFrameToolInterface
{
public:
    virtual ~DVFrameToolInterface() = default;
    /// A new selected image frame from a copied one: the item's rectangle and connections, its
    /// border, opacity and (unless it was empty) its image placement, stacked at `index`, grown
    /// into the bleed and added to the layout. Records no undo. Null when none was made.
    virtual DVFramePtr createFrameWithPasteboardItem(const DesignerPasteboardItem &item,
                                                     qint64 index) = 0;
};
