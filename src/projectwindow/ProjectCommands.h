#pragma once
#include <QEvent>
#include <QList>
#include <QPoint>
#include <QString>

#include <memory>
#include <optional>

class DebugWindow;
class FVProjectWindow;
class IndexSet;
class QAction;
class QKeyEvent;
class QObject;

/// A project window's keys, its event filter and the main-menu actions it carries: validation,
/// the View menu's check marks, the template filter mode, album versions and the debug windows.
/// Owned by the window. Main thread.
class ProjectCommands final
{
public:
    explicit ProjectCommands(FVProjectWindow &window);
    ~ProjectCommands();

    /// True when the event must not reach the window: input while blocked, Control+Tab. A mouse
    /// press that passes closes every open hint first.
    bool filterWindowEvent(QObject *watched, QEvent *event);
    /// The key handler at the end of the window's chain; true when the key was used.
    bool handleKeyDown(QKeyEvent *event);
    /// The last input was Option alone, or a left-button release (an item chosen with the mouse).
    bool isOnlyAltPressed() const;
    /// Enabled state of an item whose action the window implements; none for other items.
    std::optional<bool> validateMenuItem(QAction *item);
    /// Runs the item's action; false when the window does not implement it.
    bool performMenuAction(QAction *item);
    void removeUnusedSeparator(QAction *item);
    // Timeline images dragged out of the timeline (window coordinates)
    void timelineViewDidDragCellsInside();
    void timelineViewDidDragCellsOutsideToPoint(const QPoint &windowPoint);
    void timelineViewDidDropCellsOutsideAtPoint(const QPoint &windowPoint, bool withCommand);
    void hideSelectionInSpreadView(bool hide, const IndexSet &timelineIndexes, bool animated);
    /// The timeline's preview panel over the images selected on the spreads (their timeline
    /// indexes), or closes it.
    void openTimelineQuickLook(const QList<qint64> &timelineIndexes);
    bool isShouldShowProofingMenuItemEnabled() const;
    void setProofingNumberHidden(bool hidden);
    qint64 currentProjectFilterMode() const;
    void templatesFilteringModeChanged(QAction *sender);
    void updateFilterModeWithFilterTag(qint64 mode);
    static QString convertCurrentTemplateIndexIntoString(qint64 mode);
    void onMenuItemSelectAllSpreads();
    void onMenuItemShowHideImageBrowser();
    void onMenuItemShowHideContexView();
    void onMenuItemShowHideTimeline();
    void onMenuItemFitView(QAction *sender);
    void onMenuItemShouldShowProofingImageNumbers();
    void onMenuItemManageCloudProofingAlbum();
    void onMenuItemPreviewCloudProofingAlbum();
    void selectAllSpreads();
    void addAlbumVersion();
    // The debug windows, loaded only in the debug mode
    void loadDebugWindows();
    DebugWindow *debugWindow() const { return m_debugWindow.get(); }
    DebugWindow *albumSpecificationsDebugWindow() const
    {
        return m_albumSpecificationsDebugWindow.get();
    }
    void showDebugWindow();
    void showAlbumSpecificationDebugWindow();
    void displayInDebugWindowInfo(const QString &text);

    /// The main menu follows the window's state.
    void updateMainMenu();
    /// The last input the program saw was a key press.
    bool lastInputWasKeyPress() const;

private:
    /// The list commands go to the timeline or the image grid while one of them has the focus,
    /// else to the spreads list.
    bool isTimelineOrImageGridMenuResponder() const;
    std::optional<bool> validateListMenuItem(QAction *item);
    bool performListMenuAction(QAction *item);
    /// The spreads list's main-menu commands while the list holds the focus (disabled
    /// otherwise); none for other items.
    std::optional<bool> validateSpreadsListMenuItem(QAction *item);
    bool performSpreadsListMenuAction(QAction *item);

    FVProjectWindow &m_window;
    QEvent::Type m_lastInputType = QEvent::None;
    Qt::KeyboardModifiers m_lastInputModifiers;
    Qt::MouseButton m_lastInputButton = Qt::NoButton;
    std::unique_ptr<DebugWindow> m_debugWindow;
    std::unique_ptr<DebugWindow> m_albumSpecificationsDebugWindow;
};
