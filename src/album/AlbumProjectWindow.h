#pragma once
#include <QSizeF>
#include <QtGlobal>

class DVTextFrame;

/// What the album asks of its project's window: refreshes, the active spread and the designer
/// state. The project window implements it; an album without a window skips these calls.
class AlbumProjectWindow
{
public:
    virtual ~AlbumProjectWindow() = default;
    /// Refreshes the status queue and the project information.
    virtual void updateStatusArea() = 0;
    /// Lays the timeline's cells out again.
    virtual void updateTimelineView() = 0;
    /// Lays the spreads list's cells out again.
    virtual void updateSpreadsView() = 0;
    /// Clears the timeline's selection; true when nothing was selected.
    virtual bool deselectAllTimelineElements() = 0;
    /// Position of the spread kept in view in both the spreads list and the timeline.
    virtual qint64 activeSpreadIndex() const = 0;
    virtual void scrollSpreadsViewToSpreadIndex(qint64 spreadIndex, bool animated) = 0;
    /// The designer is open in the window.
    virtual bool isDesignerViewMode() const = 0;
    /// The designer is open on a new spread begun from the ghost cell.
    virtual bool isUserCustomiseGhostSpread() const = 0;
    /// The size, in template units, a pasted text frame needs for its text in this album.
    virtual QSizeF sizeForPasteboardTextFrame(const DVTextFrame &textFrame) const = 0;
};
