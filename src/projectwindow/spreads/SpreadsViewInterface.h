#pragma once
#include <QImage>
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>

class CustomSplitView;
class IndexSet;
class DVTextFrame;
class FVProjectWindow;
class QWidget;
class ScrollSyncStrip;
class TimelineViewInterface;
struct XMLElement;

/// The spreads list as its project window drives it: set-up, layout, focus, selection and the
/// spread edits the window's commands start. The window owns the panel's widget. Main thread.
class SpreadsViewInterface
{
public:
    virtual ~SpreadsViewInterface() = default;

    /// The panel's widget, subview 0 of the spreads and timeline split.
    virtual QWidget *panelWidget() = 0;
    /// The strip of spread cells that the scroll synchroniser keeps in step with the timeline;
    /// null while the panel has none.
    virtual ScrollSyncStrip *syncStrip() = 0;

    // Set-up, in the window's order: parent window, customInit, grips, then the timeline.
    virtual void setParentWindow(FVProjectWindow *window) = 0; // not owned
    virtual void customInit() = 0;
    /// The split view that the panel's bottom grip drives.
    virtual void setDelegateForSplitters(CustomSplitView *splitView) = 0;
    virtual void setTimelineView(TimelineViewInterface *timelineView) = 0; // not owned

    // Layout
    /// Lays the cells out again for the list's zoom.
    virtual void adjustImagesTableForCurrentZoom() = 0;
    /// Scrolls the list so that the cell of the spread stands in the middle; nothing without one.
    virtual void centerCellForFitMode(qint64 spreadIndex) = 0;
    /// Scrolls the list so that what stood in the middle of its view before it was laid out
    /// again (a spread, and how far across it) stands there again: a centred spread stays
    /// centred, and a place the user scrolled to stays in view. Without such a place the active
    /// spread is centred.
    virtual void keepViewMiddleForFitMode() = 0;
    /// Hides the active-spread marker under the list (the timeline is hidden).
    virtual void setIsHideArrow(bool hide) = 0;
    /// While set the list does not update.
    virtual void setDisableUpdate(bool disable) = 0;
    /// Hides the list's overlay and gives every visible cell its normal look.
    virtual void restoreCellsState() = 0;
    /// Marks the spread's cell as the active one (-1: none).
    virtual void activateSpreadAtIndex(qint64 spreadIndex) = 0;

    // Focus
    /// One of the views that take the list's keys: the list or a spread bar.
    virtual bool isFirstResponderView(const QWidget *view) const = 0;
    /// The list itself, to give the keyboard focus to.
    virtual QWidget *collectionView() = 0;
    virtual void setResponderToSpreadCollection() = 0;

    // Selection
    /// Deselects the images of every spread cell; with `deselectTimelineElement` the timeline's
    /// cells too, telling its delegate when `notifySelectionChange` is set.
    virtual void deselectAllImagesAndShouldDeselectTimelineElement(bool deselectTimelineElement,
                                                                  bool notifySelectionChange) = 0;
    virtual void deselectAllSpreads() = 0;
    virtual void selectSpreadAtIndex(qint64 spreadIndex) = 0;
    virtual void selectAllSpreads() = 0;
    /// The selected spread indexes, ascending.
    virtual QList<qint64> selectedSpreadIndexes() const = 0;
    /// Selects the image at a position of a spread's cell and, when asked, its timeline cell.
    virtual void selectImageAtIndex(qint64 indexInSpread, qint64 spreadIndex,
                                    bool selectTimelineElement) = 0;

    // Edits
    /// Switches the spread to its next (or previous) template candidate; false, after the hint
    /// of the template button, when the spread has no images or no layout.
    virtual bool setNewTemplateForSpreadIndex(qint64 spreadIndex, bool nextTemplate) = 0;
    /// As a click on the cell's delete button, then deselects every image and spread.
    virtual void removeSpreadAtIndex(qint64 spreadIndex) = 0;
    /// Drops the images onto the spread as a drop on its cell; without a cell, at the end of the
    /// list, which makes a new spread.
    virtual void addImageUUIDs(const QStringList &uuids, qint64 spreadIndex) = 0;
    /// The inspector's spread grid commands, by their codes.
    enum SpreadOperation : qint32 {
        SpreadOperationCut = 0,
        SpreadOperationCopy = 1,
        SpreadOperationPaste = 2,
        SpreadOperationDelete = 3,
    };
    virtual void runSpreadCRUDOperation(qint32 operation, const QList<qint64> &spreadIndexes) = 0;
    /// The size, in template units, a pasted text frame needs for its text.
    virtual QSizeF sizeForTextFrameFromPasteboard(const DVTextFrame &textFrame) const = 0;

    // The older project form
    /// "<spreads_view>...</spreads_view>".
    /// Template switching is refused for the next seconds (after the switching hint).
    virtual void disableTemplateSwitchingWithDelay(double) {}
    /// Hides (or shows again) the selection frames of the images at those timeline indexes.
    virtual void hideSelectionForImagesWithTimelineIndexes(bool hide, const IndexSet &timelineIndexes,
                                                           bool animated)
    {
        (void)hide, (void)timelineIndexes, (void)animated;
    }

    // The designer's transitions
    /// A still image of the spread's cell; null for -1 or without a cell.
    virtual QImage getCachedViewImageFroActiveSpreadWithIndex(qint64 index)
    {
        (void)index;
        return {};
    }
    /// The content frame of the spread's cell (else the ghost slot's) in `view`'s coordinates.
    virtual QRectF getActiveCellFrameWithIndex(qint64 index, QWidget *view)
    {
        (void)index, (void)view;
        return {};
    }
    /// Selects the image of the timeline element on its spread's cell.
    virtual void selectImageRelatedToTimelineUUID(const QString &uuid) { (void)uuid; }
    /// Puts the bottom grip where the panel's height says again.
    virtual void recalculateSpliterResizerPosition() {}

    virtual QString asXMLString() const = 0;
    virtual void fromXMLElement(const XMLElement &element) = 0;
};
