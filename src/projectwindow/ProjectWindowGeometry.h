#pragma once
#include <QList>
#include <QMargins>
#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QSizeF>

/// The project window's layout rules as plain functions over rectangles: divider limits, the
/// repairs of a stored layout, the resizing of split views, the template picker's place and the
/// cascade of new windows. Rectangles are in Qt's coordinates (y grows downward) of the split
/// view or window content they belong to.
namespace ProjectWindowGeometry {

inline constexpr qreal kRightPanelMinWidth = 320;
inline constexpr qreal kRightPanelMaxWidth = 400;
/// From this height on the right panel keeps its width when the window is resized.
inline constexpr qreal kRightPanelFixedWidthHeight = 400;
/// A right panel narrower than this is shown again this wide.
inline constexpr qreal kRightPanelShownMinWidth = 150;
inline constexpr qreal kTimelineMinHeight = 163;
inline constexpr qreal kTimelineMaxHeight = 233;
inline constexpr qreal kImageBrowserMinHeight = 200;
inline constexpr qreal kDividerLineThickness = 2;
/// The template picker is this much taller than the image browser, overlapping the panels.
inline constexpr qreal kPickerMargin = 11;
/// A new window's offset from one already open at the same place.
inline constexpr int kCascadeOffset = 22;

struct DividerLimits
{
    qreal least = 0;
    qreal greatest = 0;
    friend bool operator==(const DividerLimits &, const DividerLimits &) = default;
};

/// The smaller of (window height - 240 - 233) and 0.4 of it; never below 0.
qreal maxImageBrowserHeight(qreal windowHeight);

/// Positions of the divider above the image browser.
DividerLimits imageBrowserDividerLimits(qreal splitHeight, qreal windowHeight, bool browserHidden,
                                        qreal minBrowserHeight);
/// Positions of the divider left of the right panel.
DividerLimits rightPanelDividerLimits(qreal splitWidth, bool panelHidden);
/// Positions of the divider between the spreads list and the timeline.
DividerLimits timelineDividerLimits(qreal splitHeight);

/// The line drawn while a divider is dragged, in the overlay's coordinates: for side-by-side
/// panes a two-point-wide line at the point's x over the split's height, otherwise a
/// two-point-high line at its y over the split's width.
QRectF dividerDrawingRect(bool sideBySide, const QPointF &point, const QRectF &splitFrame);

/// The right panel's frame kept within its width limits and at the window's right edge.
QRectF fittedRightPanelFrame(const QRectF &frame, qreal windowWidth);
/// Whether the right panel takes a share of a window resize.
bool rightPanelAdjustsSize(const QSizeF &panelSize);

/// Sizes of a split view's panes after the split's length changed to `newTotal`: the change is
/// shared by the adjustable panes in proportion to their sizes (the first pane takes it when none
/// adjusts); no pane goes below 0.
QList<int> adjustedSubviewSizes(const QList<int> &sizes, int newTotal,
                                const QList<bool> &adjustable);

enum class StoredSubview { ImageBrowser, RightPanel, Other };
/// The frame a stored frame gives the subview: an image browser at least 200 high, the right
/// panel against the right edge of the main split.
QRectF validatedFrame(const QRectF &frame, StoredSubview subview, qreal mainSplitWidth);

struct BrowserSplitFrames
{
    QRectF upperArea;
    QRectF imageBrowser;
    friend bool operator==(const BrowserSplitFrames &, const BrowserSplitFrames &) = default;
};
/// The image browser kept within its height limits and inside the main split.
BrowserSplitFrames correctedImageBrowserFrames(BrowserSplitFrames frames, qreal splitHeight,
                                               qreal maxBrowserHeight, qreal mainSplitHeight);

struct TimelineSplitFrames
{
    QRectF spreads;
    QRectF timeline;
    friend bool operator==(const TimelineSplitFrames &, const TimelineSplitFrames &) = default;
};
/// A restored timeline: a visible one stored 0 high gets its greatest height, a hidden one
/// leaves the spreads list the split, and none stays below its least height.
TimelineSplitFrames restoredTimelineFrames(TimelineSplitFrames frames, qreal splitHeight,
                                           bool timelineHidden);

/// The template picker's frame in the window content: as wide as the spreads list, the image
/// browser's height plus the margin, reaching from above the panel stack's top down into it.
QRectF pickerFrame(qreal panelStackTop, qreal spreadsWidth, qreal browserHeight);

/// Where a new window goes: the zoomed frame, moved down and right (and shrunk to stay within
/// it) past every other window that already stands at the same place (within half an offset).
QRect cascadedFrame(const QRect &zoomed, const QList<QRect> &others,
                    int offset = kCascadeOffset);
/// The same for a window of any frame `start` on a screen whose usable area is `bounds`: each
/// step moves it down and right and cuts what would pass the area's edges.
QRect cascadedFrame(const QRect &start, const QList<QRect> &others, const QRect &bounds,
                    int offset = kCascadeOffset);

/// The frame a window opens with on a screen whose usable area is `available`: a stored frame
/// moved and cut into that area, or the whole area when none is stored or too little of the
/// stored one would show there.
QRect openingFrame(const QRect &stored, const QRect &available);

/// The content rectangle of a window whose frame, with these margins, is `frame`.
QRect contentRectForFrame(const QRect &frame, const QMargins &margins);

} // namespace ProjectWindowGeometry
