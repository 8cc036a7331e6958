#pragma once
#include <QHash>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QRectF>

#include <limits>
#include <optional>

class FVProjectDocument;
class FVProjectWindow;
class QPropertyAnimation;
class QScrollBar;
class ScrollSyncStrip;
class SpreadsViewInterface;
class TimelineSyncStrip;
class TimelineViewInterface;

/// Keeps the spreads list and the timeline on the same spread. When the user scrolls either
/// strip, the spread in the middle fifth of that strip becomes the active spread of both and the
/// other strip scrolls to it; the window's navigation moves the strips through here. The active
/// spread index is the one the whole window reads (-1: the ghost spread, or nothing in the
/// middle). While `disallowNextSync` is set nothing synchronises or scrolls. Animated scrolls move
/// the scroll bars' values; each step of an animation is a scroll of its own, so the other strip
/// follows it. Main thread.
class ScrollSyncHandler final : public QObject
{
    Q_OBJECT
public:
    /// The platform's default animation length.
    static constexpr int kAnimationMilliseconds = 250;
    /// The platform's not-found index: no scroll.
    static constexpr qint64 kNotFound = std::numeric_limits<qint64>::max();

    explicit ScrollSyncHandler(QObject *parent = nullptr);
    ~ScrollSyncHandler() override;

    void customInit() {}
    FVProjectDocument *document() const { return m_document; }
    void setDocument(FVProjectDocument *document) { m_document = document; } // not owned
    /// The window whose modes the synchroniser follows (not owned).
    void setParentWindow(FVProjectWindow *window) { m_window = window; }

    /// Stores both panels, records their scroll positions and starts following their scrolls.
    void registerForScrollSyncTimelineView(TimelineViewInterface *timelineView,
                                           SpreadsViewInterface *spreadsView);

    void updateSynchronizationAnimated(bool animated);
    /// The spreads list follows the timeline.
    void updateSpreadsViewSyncAnimated(bool animated);
    /// The timeline follows the spreads list.
    void updateTimelineViewSyncAnimated(bool animated);
    void scrollSpreadsViewToSpreadIndex(qint64 spreadIndex, bool animated);
    void scrollTimelineViewToElementIndex(qint64 elementIndex, bool animated);
    /// Puts the right edge of the first image not yet placed in the middle of the timeline.
    void scrollSpreadsViewToGhostSpread();
    /// Only the timeline, at once, to the spread of its last element.
    void scrollOnlyTimelineToGhostSpread();

    void timelineViewDidScroll();
    void spreadsViewDidScroll();
    /// Centres the cell's spread in the timeline; without a cell, the ghost spread.
    void scrollToTimelineWithSpreadCell(std::optional<qint64> spreadCellIndex);
    /// -1 stands for the place after the last spread.
    void scrollToSpreadIndex(qint64 spreadIndex);
    /// Moves the strip's visible part to the point's x, animated when both switches say so.
    void scrollClipView(ScrollSyncStrip *strip, const QPointF &point);
    /// Both strips mark the active spread.
    void updateActiveArea();
    void makeSpreadsCollectionViewFirstResponder();

    /// The band over the middle fifth of the strip's visible part, in its cell coordinates.
    static QRectF calculateReactionAreaForView(const ScrollSyncStrip &strip);

    bool disallowNextSync() const { return m_disallowNextSync; }
    void setDisallowNextSync(bool disallow) { m_disallowNextSync = disallow; }
    bool useAnimation() const { return m_useAnimation; }
    void setUseAnimation(bool use) { m_useAnimation = use; }
    qint64 activeSpreadIndex() const { return m_activeSpreadIndex; }
    void setActiveSpreadIndex(qint64 index) { m_activeSpreadIndex = index; }
    QRectF reactionAreaRect() const { return m_reactionAreaRect; }
    bool isSyncronizing() const { return m_isSyncronizing; }
    /// The running scroll animation of the strip, or null.
    QPropertyAnimation *runningAnimation(const ScrollSyncStrip *strip) const;

private:
    TimelineSyncStrip *timelineStrip() const;
    ScrollSyncStrip *spreadsStrip() const;
    bool isStopped() const;
    bool isTimelineCollapsed() const;
    qint64 spreadIndexOfTimelineCell(qint64 cellIndex, bool *hasElement) const;
    void connectStrip(ScrollSyncStrip *strip, void (ScrollSyncHandler::*handler)());

    TimelineViewInterface *m_timelineView = nullptr; // not owned
    SpreadsViewInterface *m_spreadsView = nullptr;   // not owned
    FVProjectDocument *m_document = nullptr;         // not owned
    FVProjectWindow *m_window = nullptr;             // not owned
    double m_timelineViewPointX = 0;
    double m_spreadsViewPointX = 0;
    QRectF m_reactionAreaRect;
    bool m_isSyncronizing = false;
    bool m_disallowNextSync = false;
    bool m_useNextSyncAnimation = true;
    bool m_isDisableSpreadTableScroll = false;
    bool m_useAnimation = true;
    qint64 m_activeSpreadIndex = 0;
    QHash<const QScrollBar *, QPointer<QPropertyAnimation>> m_animations;
    /// Animations that carry a strip along after the other one: their steps are no scrolls of
    /// their own (they would pull the leading strip back).
    QHash<const QScrollBar *, QPointer<QPropertyAnimation>> m_followingAnimations;
    const ScrollSyncStrip *m_leadingStrip = nullptr;
};
