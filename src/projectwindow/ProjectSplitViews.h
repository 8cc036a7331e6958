#pragma once
#include <ui/controls/CustomSplitView.h>

#include <QHash>
#include <QList>
#include <QRect>
#include <QRectF>

#include <optional>

class FVProjectWindow;
class QResizeEvent;
class QWidget;

/// The rules of a project window's three split views (the inspector beside the main area, the
/// image browser under the spreads and the timeline, the timeline under the spreads): the limits
/// of each divider, which panes take a share when a split changes size, the frames hidden panes
/// keep for when they are shown again, and the divider drags, drawn as a line on the window's
/// overlay while the spreads and the timeline hold still. Owned by the window. Main thread.
class ProjectSplitViews final : public CustomSplitViewDelegate, public SplitViewLimitsDelegate
{
public:
    explicit ProjectSplitViews(FVProjectWindow &window);

    qreal splitViewConstrainMaxCoordinate(CustomSplitView *splitView, qreal proposedMaximum,
                                          qint64 dividerIndex) override;
    qreal splitViewConstrainMinCoordinate(CustomSplitView *splitView, qreal proposedMinimum,
                                          qint64 dividerIndex) override;
    /// Whether the pane takes a share when the split view changes size.
    bool splitViewShouldAdjustSizeOfSubview(CustomSplitView *splitView, QWidget *subview) const;
    void splitViewDidResizeSubviews(CustomSplitView *splitView);
    void splitViewDidSelectDivider(CustomSplitView *splitView, qint64 dividerIndex,
                                   const QPointF &point) override;
    void splitViewDidChangeDivider(CustomSplitView *splitView, qint64 dividerIndex,
                                   const QPointF &point) override;
    void splitViewDidReleaseDivider(CustomSplitView *splitView, qint64 dividerIndex,
                                    const QPointF &point) override;
    std::optional<bool> splitViewAllowSplitterResizeAtIndex(CustomSplitView *splitView,
                                                            qint64 dividerIndex) override;
    void splitViewAllowSplitterResizeCursor(CustomSplitView *splitView, bool show) override;

    /// A split view's resize under the window's rules of which panes take a share.
    bool resizeSplitWithItsRules(CustomSplitView *split, QResizeEvent *event);
    /// The frames of a split view's panes, hidden ones at their last frame.
    QList<QRectF> subviewFrames(const CustomSplitView *split) const;
    /// A pane's frame; a hidden one keeps the frame it had (the split view folds it to nothing).
    QRect paneFrame(const QWidget *pane) const;
    void setPaneHidden(QWidget *pane, bool hidden);
    /// Gives the panes these frames: hidden ones keep them, shown ones share the split's length
    /// as the frames say, the first shown pane taking what does not add up.
    void setSubviewFrames(CustomSplitView *split, const QList<QRectF> &frames);
    /// Lengths along the split: shown panes take their sizes, the first shown one the rest.
    void applySubviewLengths(CustomSplitView *split, const QList<int> &lengths);
    /// Keeps the image browser within its height limits and inside the window.
    void checkIfIBframeCorrect();

private:
    FVProjectWindow &m_window;
    QHash<const CustomSplitView *, bool> m_resizeCursorShown;
    QHash<const QWidget *, QRect> m_hiddenPaneFrames;
};
