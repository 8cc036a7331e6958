#pragma once
#include <QString>
#include <QStringList>

class CustomSplitView;
class FVProjectWindow;
class QWidget;
class SpreadsViewInterface;
class TimelineSyncStrip;
struct XMLElement;

/// The timeline as its project window drives it. The window owns the panel's widget.
/// Main thread.
class TimelineViewInterface
{
public:
    virtual ~TimelineViewInterface() = default;

    /// The panel's widget, subview 1 of the spreads and timeline split.
    virtual QWidget *panelWidget() = 0;
    /// The strip of timeline cells the scroll synchroniser keeps in step with the spreads list;
    /// null while the panel has none.
    virtual TimelineSyncStrip *syncStrip() = 0;

    // Set-up
    virtual void setParentWindow(FVProjectWindow *window) = 0; // not owned
    virtual void customInit() = 0;
    /// The split view its top and bottom grips drive.
    virtual void setDelegateForSplitters(CustomSplitView *splitView) = 0;
    virtual void setSpreadsView(SpreadsViewInterface *spreadsView) = 0; // not owned

    // Layout
    virtual void adjustImagesTableForCurrentZoom() = 0;
    /// Highlights the cells of the spread's images (-1 clears the highlight).
    virtual void activateTimelineElementsWithSpreadIndex(qint64 spreadIndex) = 0;
    /// Hides or shows the horizontal scroller (hidden while the template picker is up).
    virtual void setHorizontalScrollerHidden(bool hidden) = 0;

    // Focus
    /// The timeline's list, the one view that takes its keys.
    virtual bool isFirstResponderView(const QWidget *view) const = 0;
    virtual QWidget *collectionView() = 0;
    virtual void setResponderTimelineCollection() = 0;

    // Selection and edits
    /// Deselects every cell and reports the change.
    virtual void deselectAllCells() = 0;
    /// Deselects the selected cells, telling the delegate when `notify` is set.
    virtual void deselectAllCellsAndNotifySelectionChange(bool notify) = 0;
    /// True when cells were selected (they are deselected now).
    virtual bool deselectTimelineElements() = 0;
    /// The identifier of the first selected element; empty without a selection.
    virtual QString selectedTimelineElementUUID() const { return QString(); }
    /// Deletes the selected cells as its delete command does; false when none was selected.
    virtual bool removeSelectedTimelineElementsInSpreadWithIndex(qint64 spreadIndex) = 0;

    // Drags of timeline cells
    /// True while the strip drags its own cells.
    virtual bool isDragingTimeLineElements() const { return false; }
    /// Ends such a drag without moving anything (the window's Escape).
    virtual void cancelDraging() {}
    /// Pastes the program's pasteboard into the timeline (the spreads list's paste); with
    /// `autoSelect` the pasted elements are selected afterwards.
    virtual void shouldPasteElementsFromLocalPasteboardAndAutoSelectCells(bool autoSelect)
    {
        (void)autoSelect;
    }

    // While the designer opens and closes
    /// While set the timeline does not update.
    virtual void setDisableUpdates(bool disable) { (void)disable; }
    /// Puts the grips where the panel's height says again.
    virtual void recalculateSpliterResizerPosition() {}
    /// Tells the inspector which cells are selected.
    virtual void sendNotificationAboutSelectionUpdate() {}
    /// The question before images already placed are placed again; true to go on.
    virtual bool allowDroppingWithUUIDS(const QStringList &uuids)
    {
        (void)uuids;
        return true;
    }

    // The older project form
    /// "<timeline>...</timeline>".

    virtual QString asXMLString() const = 0;
    virtual void fromXMLElement(const XMLElement &element) = 0;
};
