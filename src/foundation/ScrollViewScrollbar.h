#pragma once
#include <functional>

class QAbstractScrollArea;
class QEvent;

/// Scrollers that float over a scroll area's content.
namespace ScrollViewScrollbar {

/// Runs the tiling step (the area's own layout; by default a re-layout of the area), then
/// lays the viewport over the whole area (viewport margins are not kept) and puts the vertical scroller at (W - w, 0, w, H)
/// and the horizontal one at (0, H - w, W, w) on top of it, W x H being the area inside its
/// frame and w the scroller width its style reports. Areas that float their scrollers call it
/// whenever they lay out (resize, layout request, style change). Main thread only.
void tileCustomScroller(QAbstractScrollArea *scrollView,
                        const std::function<void()> &tilingStep = {});

/// Whether an area that floats its scrollers lays itself out again after the event: a resize,
/// a layout request, a style change or its showing.
bool isTilingEvent(const QEvent *event);

} // namespace ScrollViewScrollbar
