#pragma once
#include <designer/objects/DVTextFrame.h>

class TextPasteboardItem;

/// What the designer model asks of the text tool (the tools implement it).
class DVTextToolInterface
{
public:
    virtual ~DVTextToolInterface() = default;
    /// A new selected text frame with the copied one's rectangle, text and attributes, its font
    /// size divided by `fontSizeScaleCoeficient`, stacked at `index` and added to the layout.
    /// Records no undo. Null when none was made.
    virtual DVTextFramePtr createNewTextFrameWithPasteboarItem(const TextPasteboardItem &item,
                                                               qint64 index,
                                                               double fontSizeScaleCoeficient) = 0;
};
