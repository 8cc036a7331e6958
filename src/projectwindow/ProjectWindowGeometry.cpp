/*
 * Computes the window's layout from plain numbers and rectangles, without touching a widget or
 * keeping state, so the results depend on the arguments alone. The first functions give the range
 * of each divider and the fit of the right panel; the next share out a resize and repair stored
 * frames. The last ones place the picker and new windows. Divider positions count from the top or
 * left of the split, so the least position gives the pane behind the divider its greatest size.
 */
#include "ProjectWindowGeometry.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace ProjectWindowGeometry {

// The two limits cross at a window height of about 788. At 800 the results are 327 and 320, so 320
// holds; at 700 they are 227 and 280, so 227 holds; at 400 the first is -73 and the result is 0.
qreal maxImageBrowserHeight(qreal windowHeight)
{
    return std::max<qreal>(
        0, std::min(windowHeight - 240 - kTimelineMaxHeight, 0.4 * windowHeight));
}

// With a split 700 high, a window 800 high and a least browser height of 200, the divider moves
// between 380 and 500. For a hidden browser the upper end is 700, the split's very edge, which
// leaves the pane no height.
DividerLimits imageBrowserDividerLimits(qreal splitHeight, qreal windowHeight, bool browserHidden,
                                        qreal minBrowserHeight)
{
    return {.least = splitHeight - maxImageBrowserHeight(windowHeight),
            .greatest = browserHidden ? splitHeight : splitHeight - minBrowserHeight};
}

// A split 1200 wide gives 800 to 880, or 800 to 1200 while the panel is hidden.
DividerLimits rightPanelDividerLimits(qreal splitWidth, bool panelHidden)
{
    return {.least = splitWidth - kRightPanelMaxWidth,
            .greatest = panelHidden ? splitWidth : splitWidth - kRightPanelMinWidth};
}

// A split 600 high gives 367 to 437. Unlike the other two there is no hidden case, so the range
// does not reach the split's edge.
DividerLimits timelineDividerLimits(qreal splitHeight)
{
    return {.least = splitHeight - kTimelineMaxHeight,
            .greatest = splitHeight - kTimelineMinHeight};
}

QRectF dividerDrawingRect(bool sideBySide, const QPointF &point, const QRectF &splitFrame)
{
    if (sideBySide)
        return QRectF(point.x(), splitFrame.y(), kDividerLineThickness, splitFrame.height());
    return QRectF(0, point.y(), splitFrame.width(), kDividerLineThickness);
}

// moveLeft keeps the width and setWidth keeps the left edge, so position and width are limited one
// after the other. In a window 1200 wide, a frame at x 900 and 300 wide becomes x 880 and 320
// wide.
QRectF fittedRightPanelFrame(const QRectF &frame, qreal windowWidth)
{
    QRectF fitted = frame;
    if (fitted.x() > windowWidth - kRightPanelMinWidth)
        fitted.moveLeft(windowWidth - kRightPanelMinWidth);
    else if (fitted.x() < windowWidth - kRightPanelMaxWidth)
        fitted.moveLeft(windowWidth - kRightPanelMaxWidth);
    if (fitted.width() > kRightPanelMaxWidth)
        fitted.setWidth(kRightPanelMaxWidth);
    else if (fitted.width() < kRightPanelMinWidth)
        fitted.setWidth(kRightPanelMinWidth);
    return fitted;
}

// A panel already at its least width has nothing to give. A wider one shares while it is lower
// than 400: 360 by 380 adjusts, 360 by 400 does not.
bool rightPanelAdjustsSize(const QSizeF &panelSize)
{
    if (panelSize.width() <= kRightPanelMinWidth)
        return false;
    return panelSize.height() < kRightPanelFixedWidthHeight;
}

QList<int> adjustedSubviewSizes(const QList<int> &sizes, int newTotal,
                                const QList<bool> &adjustable)
{
    QList<int> result = sizes;
    if (result.isEmpty())
        return result;
    const int delta = newTotal - std::accumulate(sizes.begin(), sizes.end(), 0);
    if (delta == 0)
        return result;
    QList<qsizetype> sharing;
    qint64 sharedLength = 0;
    for (qsizetype i = 0; i < sizes.size(); ++i) {
        // A list of flags shorter than the sizes counts the remaining panes as not adjustable.
        if (adjustable.value(i, false)) {
            sharing.append(i);
            sharedLength += sizes.at(i);
        }
    }
    if (sharing.isEmpty())
        sharing.append(0);
    int given = 0;
    for (qsizetype k = 0; k < sharing.size(); ++k) {
        const qsizetype i = sharing.at(k);
        int share = 0;
        // The last sharing pane takes what rounding left over, so the shares add up to the change
        // exactly. Sizes 100 and 300 going to 350 have -50 to share: the first gets floor(-12.5) =
        // -13, the last -37, giving 87 and 263.
        if (k + 1 == sharing.size())
            share = delta - given;
        else if (sharedLength > 0)
            share = int(std::floor(double(delta) * sizes.at(i) / double(sharedLength)));
        else
            share = delta / int(sharing.size());
        result[i] += share;
        given += share;
    }
    // A pane that cannot shrink further hands the rest to the first pane that still can.
    int overdraft = 0;
    // Sizes 50 and 300 with just the first adjustable, going to 250, come here as -50 and 300. The
    // first is set to 0 and the missing -50 is collected.
    for (int &size : result) {
        if (size < 0) {
            overdraft += size;
            size = 0;
        }
    }
    for (int &size : result) {
        if (overdraft == 0)
            break;
        // Both values are 0 or negative, so the larger one is the smaller cut and no pane drops
        // below 0. Fixed panes are drawn on here too: in that example the 300 becomes 250 and the
        // total is right again.
        const int taken = std::max(overdraft, -size);
        size += taken;
        overdraft -= taken;
    }
    return result;
}

QRectF validatedFrame(const QRectF &frame, StoredSubview subview, qreal mainSplitWidth)
{
    QRectF result = frame;
    if (subview == StoredSubview::ImageBrowser && frame.height() < kImageBrowserMinHeight)
        result.setHeight(kImageBrowserMinHeight);
    else if (subview == StoredSubview::RightPanel)
        result.moveLeft(mainSplitWidth - frame.width());
    return result;
}

BrowserSplitFrames correctedImageBrowserFrames(BrowserSplitFrames frames, qreal splitHeight,
                                               qreal maxBrowserHeight, qreal mainSplitHeight)
{
    if (frames.imageBrowser.height() > maxBrowserHeight) {
        frames.imageBrowser.setHeight(maxBrowserHeight);
        frames.upperArea.setHeight(splitHeight - maxBrowserHeight);
    }
    // Runs after the upper limit, so where the two conflict the least height wins: a limit of 127
    // still yields a browser 200 high.
    if (frames.imageBrowser.height() < kImageBrowserMinHeight)
        frames.imageBrowser.setHeight(kImageBrowserMinHeight);
    const qreal bottom = frames.imageBrowser.y() + frames.imageBrowser.height();
    // A browser at y 550 and 200 high in a main split of 700 ends 50 too low; it moves up to 500
    // and the upper area loses the same 50.
    if (bottom > mainSplitHeight) {
        const qreal excess = bottom - mainSplitHeight;
        frames.imageBrowser.moveTop(frames.imageBrowser.y() - excess);
        frames.upperArea.setHeight(frames.upperArea.height() - excess);
    }
    return frames;
}

TimelineSplitFrames restoredTimelineFrames(TimelineSplitFrames frames, qreal splitHeight,
                                           bool timelineHidden)
{
    // Exactly 0 is the mark of a collapsed timeline. A visible one with a small height other than
    // 0 falls to the check below instead: 100 in a split of 700 becomes 163, leaving the spreads
    // 537.
    if (!timelineHidden && frames.timeline.height() == 0) {
        frames.timeline.setHeight(kTimelineMaxHeight);
        frames.spreads.setHeight(frames.spreads.height() - kTimelineMaxHeight);
    } else if (timelineHidden) {
        frames.spreads.setHeight(splitHeight);
    }
    if (frames.timeline.height() < kTimelineMinHeight) {
        frames.timeline.setHeight(kTimelineMinHeight);
        frames.spreads.setHeight(splitHeight - kTimelineMinHeight);
    }
    return frames;
}

// A stack top of 290 and a browser 250 high give y 40 and a height of 261, so the bottom at 301
// reaches 11 into the stack. With a browser height of 0 just the strip of the margin remains.
QRectF pickerFrame(qreal panelStackTop, qreal spreadsWidth, qreal browserHeight)
{
    return QRectF(0, panelStackTop - browserHeight, spreadsWidth, browserHeight + kPickerMargin);
}

QRect cascadedFrame(const QRect &zoomed, const QList<QRect> &others, int offset)
{
    return cascadedFrame(zoomed, others, zoomed, offset);
}

QRect cascadedFrame(const QRect &start, const QList<QRect> &others, const QRect &bounds,
                    int offset)
{
    // Windows a few points apart (a frame's width) stand at the same place.
    const auto taken = [&others, offset](const QPoint &corner) {
        return std::any_of(others.begin(), others.end(), [&corner, offset](const QRect &other) {
            return (other.topLeft() - corner).manhattanLength() <= offset / 2;
        });
    };
    QRect frame = start;
    // Each step is counted from the start frame, so cuts at the edges do not add up. With offset
    // 22 and windows at the start and at 22, the new one lands at 44. The offset has to be above
    // 0, since the growing shift is what ends the loop.
    for (int step = 1; taken(frame.topLeft()); ++step) {
        const int shift = step * offset;
        // Past half the screen the windows start again at their first place.
        if (shift * 2 > std::min(bounds.width(), bounds.height()))
            return start;
        frame = QRect(start.topLeft() + QPoint(shift, shift), start.size()).intersected(bounds);
    }
    return frame;
}

QRect openingFrame(const QRect &stored, const QRect &available)
{
    if (!stored.isValid() || available.isEmpty())
        return available;
    // Cutting the size first also guarantees that the clamp ranges below are not reversed, which
    // std::clamp requires.
    QRect frame(stored.topLeft(), stored.size().boundedTo(available.size()));
    // A frame of which less than a quarter would show there belongs to another screen.
    const QRect shown = frame.intersected(available);
    // Compares areas in 64 bits and without dividing. Of a frame 1000 by 800, a visible strip 200
    // wide gives 640000 against 800000 and the frame moves to the area's corner; a strip 250 wide
    // is exactly a quarter and stays.
    if (qint64(shown.width()) * shown.height() * 4 < qint64(frame.width()) * frame.height())
        frame.moveTopLeft(available.topLeft());
    // The furthest top-left corner at which the frame still fits. QRect's bottomRight lies one
    // pixel inside the edge, hence the added point: for 1920 by 1080 at the origin and a frame of
    // 1000 by 800 it is 920, 280.
    const QPoint last = available.bottomRight() - QPoint(frame.width(), frame.height())
                      + QPoint(1, 1);
    frame.moveTopLeft(QPoint(std::clamp(frame.left(), available.left(), last.x()),
                             std::clamp(frame.top(), available.top(), last.y())));
    return frame;
}

QRect contentRectForFrame(const QRect &frame, const QMargins &margins)
{
    return frame.marginsRemoved(margins);
}

} // namespace ProjectWindowGeometry
