/*
 * Turns a scroll bar change of one strip into an active spread, marks it in both panels and moves
 * the other strip to match. The change reaches timelineViewDidScroll or spreadsViewDidScroll,
 * which picks a cell from the reaction area, stores m_activeSpreadIndex and hands a target
 * position down to scrollClipView, where the bars are moved. Two guards keep the strips from
 * driving each other in circles: m_isSyncronizing covers changes made while a handler runs,
 * m_followingAnimations covers animation steps that arrive after it has returned. Scrolls are
 * followed only once both panels are registered.
 */
#include "ScrollSyncHandler.h"

#include "FVProjectWindow.h"
#include "ScrollSyncStrip.h"
#include "TimelineSyncStrip.h"
#include "spreads/SpreadsViewInterface.h"
#include "timeline/TimelineViewInterface.h"

#include <album/AlbumManager.h>
#include <album/SpreadElement.h>
#include <document/FVProjectDocument.h>

#include <QEasingCurve>
#include <QPropertyAnimation>
#include <QScrollBar>
#include <QWidget>

#include <cmath>

namespace {

/// Rounds as the platform's single-precision rounding does: halfway cases away from zero.
double roundedSingle(double value)
{
    // 2.5 gives 3 and -2.5 gives -3. The narrowing to float comes first, so above 16777216 not
    // every whole number can be kept.
    return double(std::round(float(value)));
}

} // namespace

ScrollSyncHandler::ScrollSyncHandler(QObject *parent)
    : QObject(parent)
{
}

ScrollSyncHandler::~ScrollSyncHandler()
{
    // Finished animations delete themselves, so their entries read null here.
    for (const QPointer<QPropertyAnimation> &animation : std::as_const(m_animations)) {
        if (animation)
            animation->stop();
    }
}

TimelineSyncStrip *ScrollSyncHandler::timelineStrip() const
{
    return m_timelineView ? m_timelineView->syncStrip() : nullptr;
}

ScrollSyncStrip *ScrollSyncHandler::spreadsStrip() const
{
    return m_spreadsView ? m_spreadsView->syncStrip() : nullptr;
}

void ScrollSyncHandler::connectStrip(ScrollSyncStrip *strip, void (ScrollSyncHandler::*handler)())
{
    if (!strip || !strip->syncScrollBar())
        return;
    QScrollBar *bar = strip->syncScrollBar();
    // The handler object is the connection's context, so the connection ends with it. A step of a
    // following animation is dropped here; by then m_isSyncronizing is already false again and
    // would not stop it.
    connect(bar, &QScrollBar::valueChanged, this, [this, bar, handler] {
        const QPointer<QPropertyAnimation> following = m_followingAnimations.value(bar);
        if (following && following->state() == QAbstractAnimation::Running)
            return;
        (this->*handler)();
    });
}

// Each call adds connections and removes none: registering the same strips twice would run the
// handlers twice for one change.
void ScrollSyncHandler::registerForScrollSyncTimelineView(TimelineViewInterface *timelineView,
                                                          SpreadsViewInterface *spreadsView)
{
    m_timelineView = timelineView;
    m_spreadsView = spreadsView;
    // The positions are recorded before connecting, so the first scroll is judged forward or
    // backward from where the bar stands, not from 0.
    if (ScrollSyncStrip *timeline = timelineStrip(); timeline && timeline->syncScrollBar())
        m_timelineViewPointX = timeline->syncScrollBar()->value();
    if (ScrollSyncStrip *spreads = spreadsStrip(); spreads && spreads->syncScrollBar())
        m_spreadsViewPointX = spreads->syncScrollBar()->value();
    connectStrip(timelineStrip(), &ScrollSyncHandler::timelineViewDidScroll);
    connectStrip(spreadsStrip(), &ScrollSyncHandler::spreadsViewDidScroll);
}

bool ScrollSyncHandler::isStopped() const
{
    return m_isSyncronizing || m_disallowNextSync
           || (m_window && m_window->isBackTransitionInDesigner());
}

// A missing timeline counts as collapsed. timelineViewDidScroll relies on this and uses the strip
// afterwards without a null check of its own.
bool ScrollSyncHandler::isTimelineCollapsed() const
{
    const TimelineSyncStrip *timeline = timelineStrip();
    if (!timeline || timeline->syncVisibleSize().height() <= 0)
        return true;
    // A hidden panel shows nothing of its strip, whatever the strip reports.
    QWidget *panel = m_timelineView->panelWidget();
    return panel && panel->isHidden();
}

// At scroll value 1000 with 500 visible, the band is 100 wide and runs from 1200 to 1300, around
// the centre 1250.
QRectF ScrollSyncHandler::calculateReactionAreaForView(const ScrollSyncStrip &strip)
{
    const QSizeF size = strip.syncVisibleSize();
    const double x = strip.syncScrollBar() ? strip.syncScrollBar()->value() : 0;
    const double width = 0.2 * size.width();
    return QRectF(x + size.width() / 2 - width / 2, 0, width, size.height());
}

// Needs a registered timeline. Without an element it returns 0, which is also the index of the
// first spread, so only hasElement tells the two apart.
qint64 ScrollSyncHandler::spreadIndexOfTimelineCell(qint64 cellIndex, bool *hasElement) const
{
    const auto *timeline = timelineStrip();
    const TimelineElementPtr element = timeline->syncTimelineElementOfShownCell(cellIndex);
    if (hasElement)
        *hasElement = element != nullptr;
    return element ? element->spreadIndex() : 0;
}

// Runs on changes of the timeline's bar and is also called directly after navigation. It narrows
// the cells in the band to one spread, makes that the active one and sends the spreads list there.
void ScrollSyncHandler::timelineViewDidScroll()
{
    if (isStopped() || isTimelineCollapsed())
        return;
    auto *timeline = timelineStrip();
    // Moving the other bar at once emits valueChanged before setValue returns. With this flag up,
    // the other handler leaves through isStopped; without it, it would answer by scrolling this
    // strip.
    m_isSyncronizing = true;
    // scrollClipView compares its strip with this one to decide whether a new animation leads or
    // follows.
    m_leadingStrip = timeline;
    m_reactionAreaRect = calculateReactionAreaForView(*timeline);
    const double visibleX = timeline->syncScrollBar()->value();
    const bool forward = visibleX > m_timelineViewPointX;
    m_timelineViewPointX = visibleX;

    QList<qint64> indexes = timeline->syncIndexesOfCellsInRect(m_reactionAreaRect);
    // Drops the outermost cells at both ends, at most twice and only while more than two remain: 7
    // cells become 3, 6 become 2, and 3 become 1. Larger sets keep more than two, and then only
    // their first and last count.
    for (int pass = 0; pass < 2 && indexes.size() > 2; ++pass) {
        indexes.removeFirst();
        indexes.removeLast();
    }
    const double left = m_reactionAreaRect.left();
    const double right = m_reactionAreaRect.right();
    const QPointF centre = m_reactionAreaRect.center();
    qint64 result = -1;
    if (indexes.size() >= 2) {
        const qint64 first = indexes.first();
        const qint64 last = indexes.last();
        bool firstHasElement = false;
        bool lastHasElement = false;
        const qint64 firstSpread = spreadIndexOfTimelineCell(first, &firstHasElement);
        const qint64 lastSpread = spreadIndexOfTimelineCell(last, &lastHasElement);
        if (!firstHasElement && !lastHasElement) {
            // The active spread stays as it was. The flag must come down on this early way out
            // too, or isStopped would hold back every later scroll.
            m_isSyncronizing = false;
            m_leadingStrip = nullptr;
            return;
        }
        const QRectF firstFrame = timeline->syncRectForCellAtIndex(first);
        const QRectF lastFrame = timeline->syncRectForCellAtIndex(last);
        const double firstMiddle = firstFrame.center().x();
        const double lastMiddle = lastFrame.center().x();
        enum class Choice { None, First, Last } choice = Choice::None;
        // With both middles inside the band, the cell over the band's centre wins. The last cell
        // is tested first, so it also wins on an edge that both cells share, since
        // QRectF::contains includes edges.
        if (firstMiddle > left && lastMiddle < right) {
            if (lastFrame.contains(centre)) {
                choice = Choice::Last;
            } else if (firstFrame.contains(centre)) {
                choice = Choice::First;
            } else {
                // Left edges, not middles, are compared; a tie chooses neither.
                const double firstDistance = std::abs(firstFrame.x() - centre.x());
                // With the centre at 1250 in a gap between cells starting at 1190 and 1260, the
                // distances are 60 and 10, so the last cell is chosen.
                const double lastDistance = std::abs(lastFrame.x() - centre.x());
                if (lastDistance > firstDistance)
                    choice = Choice::First;
                else if (lastDistance < firstDistance)
                    choice = Choice::Last;
            }
        } else if (forward) {
            // The cell being scrolled towards is preferred once its middle is in the band. For a
            // band from 1200 to 1300 moving forward, a last middle at 1280 chooses the last cell,
            // while 1310 still keeps the first.
            choice = lastMiddle < right ? Choice::Last : Choice::First;
        } else {
            choice = firstMiddle > left ? Choice::First : Choice::Last;
        }
        if (choice == Choice::First)
            result = firstSpread;
        else if (choice == Choice::Last)
            result = lastSpread;
    } else if (indexes.size() == 1) {
        // This asks the data source rather than a shown cell, so it works for a cell that is not
        // shown at the moment. No element gives spread 0.
        const TimelineElementPtr element = timeline->syncTimelineElementAtIndex(indexes.first());
        result = element ? element->spreadIndex() : 0;
    }
    // While a template is picked the timeline cannot change the active spread: the previous index
    // is put back, and the spreads list is sent to that one.
    if (m_window && m_window->isPickingTemplateMode())
        result = m_activeSpreadIndex;
    m_activeSpreadIndex = result;
    updateActiveArea();
    // Set by scrollOnlyTimelineToGhostSpread, whose move of the timeline must not carry the
    // spreads list along. The active spread has been updated by then all the same.
    if (!m_isDisableSpreadTableScroll)
        scrollToSpreadIndex(result);
    m_isSyncronizing = false;
    m_leadingStrip = nullptr;
}

// The counterpart for the spreads list. It does not ask whether the timeline is collapsed, so the
// active spread goes on following the list while the timeline is hidden.
void ScrollSyncHandler::spreadsViewDidScroll()
{
    ScrollSyncStrip *spreads = spreadsStrip();
    if (isStopped() || !spreads)
        return;
    m_isSyncronizing = true;
    m_leadingStrip = spreads;
    m_reactionAreaRect = calculateReactionAreaForView(*spreads);
    const double visibleX = spreads->syncScrollBar()->value();
    const bool forward = visibleX > m_spreadsViewPointX;
    m_spreadsViewPointX = visibleX;
    const QList<qint64> indexes = spreads->syncIndexesOfCellsInRect(m_reactionAreaRect);
    // A list with no cell in its middle (not laid out yet, or emptied for a reload) says nothing
    // about the active spread: taken as the ghost spread, it sent both strips to the album's end.
    if (indexes.isEmpty() && spreads->syncCellsCount() > 0) {
        m_isSyncronizing = false;
        m_leadingStrip = nullptr;
        return;
    }
    // Of several cells in the band, the one in the direction of travel is taken: the last when
    // moving forward, the first when moving back or when the position has not changed.
    std::optional<qint64> candidate;
    if (indexes.size() >= 2)
        candidate = forward ? indexes.last() : indexes.first();
    else if (indexes.size() == 1)
        candidate = indexes.first();
    std::optional<qint64> cell;
    // A candidate without a shown cell is not accepted; the active index then becomes -1.
    if (candidate && spreads->syncIsCellShownAtIndex(*candidate))
        cell = candidate;
    m_activeSpreadIndex = cell ? *cell : -1;
    updateActiveArea();
    scrollToTimelineWithSpreadCell(cell);
    m_isSyncronizing = false;
    m_leadingStrip = nullptr;
}

void ScrollSyncHandler::scrollToTimelineWithSpreadCell(std::optional<qint64> spreadCellIndex)
{
    if (!spreadCellIndex) {
        scrollSpreadsViewToGhostSpread();
        return;
    }
    ScrollSyncStrip *timeline = timelineStrip();
    AlbumManager *album = m_document ? m_document->albumManager() : nullptr;
    if (!timeline || !album)
        return;
    // The cell index of the spreads list is used directly as the album's spread index.
    const SpreadElementPtr spread = album->spreadAtIndex(*spreadCellIndex);
    if (!spread || spread->timelineElements().isEmpty())
        return;
    const QList<TimelineElementPtr> &elements = spread->timelineElements();
    const QRectF lastFrame = timeline->syncRectForCellAtIndex(elements.last()->index());
    const QRectF firstFrame = timeline->syncRectForCellAtIndex(elements.first()->index());
    // The span reaches from the left edge of the spread's first image to the right edge of its
    // last. With images at 400 and 600, each 100 wide, and 800 visible, the span is 300 and x is
    // 700 - 400 - 150 = 150, which puts the span's middle, 550, in the middle of the view.
    const double span = elements.size() == 1 ? lastFrame.width()
                                             : lastFrame.x() + lastFrame.width() - firstFrame.x();
    const double x = roundedSingle(lastFrame.x() + lastFrame.width()
                                   - timeline->syncVisibleSize().width() / 2 - span / 2);
    scrollClipView(timeline, QPointF(x, 0));
}

void ScrollSyncHandler::scrollSpreadsViewToGhostSpread()
{
    // During a synchronisation this returns at once, so a call without a cell from within a scroll
    // handler leaves the timeline where it is.
    if (m_isSyncronizing || m_disallowNextSync)
        return;
    ScrollSyncStrip *timeline = timelineStrip();
    AlbumManager *album = m_document ? m_document->albumManager() : nullptr;
    const SpreadElementPtr ghost = album ? album->ghostSpread() : nullptr;
    if (!timeline || !ghost || ghost->timelineElements().isEmpty())
        return;
    const QRectF frame = timeline->syncRectForCellAtIndex(ghost->timelineElements().first()->index());
    const double x =
        roundedSingle(frame.x() + frame.width() - timeline->syncVisibleSize().width() / 2);
    scrollClipView(timeline, QPointF(x, 0));
}

void ScrollSyncHandler::scrollOnlyTimelineToGhostSpread()
{
    auto *timeline = timelineStrip();
    ScrollSyncStrip *spreads = spreadsStrip();
    if (!timeline || !spreads || timeline->syncCellsCount() == 0)
        return;
    const TimelineElementPtr element =
        timeline->syncTimelineElementOfShownCell(timeline->syncCellsCount() - 1);
    std::optional<qint64> cell;
    if (element && element->spreadIndex() >= 0
        && spreads->syncIsCellShownAtIndex(element->spreadIndex()))
        cell = element->spreadIndex();
    // Both switches must be set before the scroll. Without animation the bar moves inside the
    // call, so the timeline's handler runs while the spreads list is still held.
    m_isDisableSpreadTableScroll = true;
    m_useAnimation = false;
    scrollToTimelineWithSpreadCell(cell);
    m_useAnimation = true;
    m_isDisableSpreadTableScroll = false;
}

void ScrollSyncHandler::scrollToSpreadIndex(qint64 spreadIndex)
{
    ScrollSyncStrip *spreads = spreadsStrip();
    if (!spreads)
        return;
    // The cell count is one past the last index, so -1 leads to the position behind the last
    // spread; the scroll bar limits the value to its own range.
    const qint64 index = spreadIndex == -1 ? spreads->syncCellsCount() : spreadIndex;
    double x = double(float(spreads->syncTotalCellWidth() * double(index) + 2));
    // In fit mode a shown cell is centred: at x 1210 and 280 wide, with 1000 visible, the result
    // is 1210 - 360 = 850. A cell that is not shown keeps the position computed from the pitch.
    if (m_window && m_window->isFitModeActivated() && spreads->syncIsCellShownAtIndex(index)) {
        const QRectF cell = spreads->syncRectForCellAtIndex(index);
        x = roundedSingle(cell.x() - (spreads->syncVisibleSize().width() - cell.width()) / 2);
    }
    scrollClipView(spreads, QPointF(x, 0));
}

// Moves the bar at once or by animation. There is one entry per bar in m_animations, and an old
// animation is stopped before a new move, so two never pull at the same bar.
void ScrollSyncHandler::scrollClipView(ScrollSyncStrip *strip, const QPointF &point)
{
    QScrollBar *bar = strip ? strip->syncScrollBar() : nullptr;
    if (!bar)
        return;
    const int target = int(std::lround(point.x()));
    QPointer<QPropertyAnimation> &running = m_animations[bar];
    if (!(m_useAnimation && m_useNextSyncAnimation)) {
        // Stopped before the value is set, or its next step would overwrite it. If it was a
        // following one, the connected lambda would also ignore this change.
        if (running)
            running->stop();
        bar->setValue(target);
        return;
    }
    // A scroll already heading for the same place goes on; another one starts afresh.
    if (running && running->state() == QAbstractAnimation::Running
        && running->endValue().toInt() == target)
        return;
    if (running)
        running->stop();
    auto *animation = new QPropertyAnimation(bar, "value", this);
    animation->setDuration(kAnimationMilliseconds);
    animation->setEasingCurve(QEasingCurve::InOutQuad);
    // Starting from the bar's present value lets a redirected scroll go on from where it is,
    // without a jump.
    animation->setStartValue(bar->value());
    animation->setEndValue(target);
    // running refers to the entry in m_animations, so this also stores the new animation for
    // runningAnimation and the destructor.
    running = animation;
    // Moved while the other strip leads: this one only follows.
    m_followingAnimations.insert(bar, m_leadingStrip && m_leadingStrip != strip ? animation : nullptr);
    // Started only after both tables are filled, so that its steps are classified correctly. It
    // deletes itself when stopped, but not immediately, which is why the other methods check the
    // state as well as the pointer.
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

QPropertyAnimation *ScrollSyncHandler::runningAnimation(const ScrollSyncStrip *strip) const
{
    if (!strip || !strip->syncScrollBar())
        return nullptr;
    const QPointer<QPropertyAnimation> animation = m_animations.value(strip->syncScrollBar());
    return animation && animation->state() == QAbstractAnimation::Running ? animation.data()
                                                                           : nullptr;
}

// The flag keeps the bar's own change from being handled halfway, and the handler is then called
// once by hand. The animated choice covers only the spreads list: the switch is back to true
// before the timeline is moved.
void ScrollSyncHandler::scrollSpreadsViewToSpreadIndex(qint64 spreadIndex, bool animated)
{
    if (m_isSyncronizing || m_disallowNextSync || spreadIndex == kNotFound)
        return;
    m_isSyncronizing = true;
    m_useNextSyncAnimation = animated;
    scrollToSpreadIndex(spreadIndex);
    m_isSyncronizing = false;
    m_useNextSyncAnimation = true;
    spreadsViewDidScroll();
}

void ScrollSyncHandler::scrollTimelineViewToElementIndex(qint64 elementIndex, bool animated)
{
    if (m_isSyncronizing || m_disallowNextSync || elementIndex == kNotFound)
        return;
    auto *timeline = timelineStrip();
    ScrollSyncStrip *spreads = spreadsStrip();
    m_useNextSyncAnimation = animated;
    m_isSyncronizing = true;
    std::optional<qint64> cell;
    if (timeline && spreads) {
        const TimelineElementPtr element = timeline->syncTimelineElementOfShownCell(elementIndex);
        // Both the element's cell and its spread's cell must be shown, and the spread index must
        // not be negative; otherwise no cell is passed on.
        if (element && element->spreadIndex() >= 0
            && spreads->syncIsCellShownAtIndex(element->spreadIndex()))
            cell = element->spreadIndex();
    }
    scrollToTimelineWithSpreadCell(cell);
    m_isSyncronizing = false;
    m_useNextSyncAnimation = true;
    timelineViewDidScroll();
}

// The timeline's handler runs first and the spreads list's second, so when both complete, the
// spreads list decides the active spread. The animation choice holds for these two calls only.
void ScrollSyncHandler::updateSynchronizationAnimated(bool animated)
{
    m_useNextSyncAnimation = animated;
    timelineViewDidScroll();
    spreadsViewDidScroll();
    m_useNextSyncAnimation = true;
}

void ScrollSyncHandler::updateSpreadsViewSyncAnimated(bool animated)
{
    m_useNextSyncAnimation = animated;
    timelineViewDidScroll();
    m_useNextSyncAnimation = true;
}

void ScrollSyncHandler::updateTimelineViewSyncAnimated(bool animated)
{
    m_useNextSyncAnimation = animated;
    spreadsViewDidScroll();
    m_useNextSyncAnimation = true;
}

void ScrollSyncHandler::updateActiveArea()
{
    if (m_spreadsView)
        m_spreadsView->activateSpreadAtIndex(m_activeSpreadIndex);
    if (m_timelineView)
        m_timelineView->activateTimelineElementsWithSpreadIndex(m_activeSpreadIndex);
}

void ScrollSyncHandler::makeSpreadsCollectionViewFirstResponder()
{
    if (m_window && m_spreadsView)
        m_window->makeFirstResponder(m_spreadsView->collectionView());
}
