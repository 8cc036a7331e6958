#pragma once
#include <templates/PageSide.h>

#include <QtGlobal>

/// What a layout request asks of the search, passed by value. The album model fills it: page
/// side and background alignment from the spread element, the five flags from the album.
struct TemplatePickingParams
{
    /// Both: a whole spread; otherwise the spread is shown as a single page and this is its side.
    PageSide pageSide = PageSide::Both;
    /// Off: templates flagged as full-spread layouts are left out.
    bool isSupportFullSpreadLayout = false;
    /// On: only templates flagged 3:2 (or the full-bleed alternatives).
    bool useTemplatesWith3to2FramesRatio = false;
    /// On: square frames are restricted.
    bool useTemplatesWithoutSquareFrames = false;
    /// On: full-bleed templates are admitted as alternatives to the two flags above.
    bool useFullBleedTemplates = false;
    /// On: a spread of more than one image gets no full-spread template.
    bool innerBleedIsNonZero = false;
    /// 0: only templates without a background frame; otherwise only templates with one.
    qint32 backgroundFrameAlignment = 0;

    friend bool operator==(const TemplatePickingParams &, const TemplatePickingParams &) = default;
};
