#pragma once
#include "TrackingEventViewDelegate.h"

#include <ui/controls/HintPopupViewControllerDelegate.h>

#include <QList>
#include <QPointer>
#include <QString>

#include <functional>

class FVProjectWindow;
class HintPopupViewController;
class QTimer;
class QWidget;

/// The first-use hints of one project window: the open hint popovers (the window hears their
/// closing and hands their keys on), the short block of input while one appears, the clicks of
/// the overlay outside the template picker, and the user-action log that decides when a hint is
/// due. Owned by the window, which forwards the panels' reports here. Topic files:
/// ProjectHints.cpp (the popovers and the block), ProjectHints+Log.cpp (the log and its hints).
/// Main thread.
class ProjectHints final : public TrackingEventViewDelegate, public HintPopupViewControllerDelegate
{
public:
    /// How long input stays blocked after a hint appears.
    static constexpr double kHintBlockingSeconds = 1.5;

    explicit ProjectHints(FVProjectWindow &window);
    ~ProjectHints() override;

    // The overlay over the window while the template picker is up
    void didClickOutsideActiveArea(TrackingEventView *view) override;

    // Hint popovers
    void hintPopupViewControllerDidHandledKeyDownEvent(QKeyEvent *event) override;
    void hintPopupViewControllerWillShowPopup(HintPopupViewController *controller) override;
    void hintPopupViewControllerDidShowPopup(HintPopupViewController *controller) override;
    void hintPopupViewControllerDidClose(HintPopupViewController *controller) override;
    /// Closes the first open hint of the action and then runs `completion`; nothing when none
    /// of that action is open.
    void hideHintsPopoverForAction(const QString &actionName,
                                   const std::function<void()> &completion = {});
    /// Closes every open hint without hearing of it.
    void closeAllHints();
    void blockAllEventsWithDelay(double seconds);
    void enableAllEvents();
    void cancelDisablingEvents();
    bool shouldBlockUIActions() const { return m_shouldBlockUIActions; }
    const QList<QPointer<HintPopupViewController>> &hintsPopupViewControllers() const
    {
        return m_hintsPopupViewControllers;
    }
    /// A hint the window shows from now on (the window keeps it and hears its closing).
    void addHintPopupViewController(HintPopupViewController *controller);
    void removeHintPopupViewController(HintPopupViewController *controller);
    /// Forgets the open hints (a new document).
    void forgetHints() { m_hintsPopupViewControllers.clear(); }

    // User-action log (ProjectHints+Log.cpp)
    void registerLoggedActions();
    /// Runs the decision only while the setting "showApplicationHints" is on.
    void performRecordUserAction(const std::function<void()> &decision);
    void logHandToolSelectedAction();
    void logImportingImagesActionAndShowHintRelativeToView(QWidget *view);
    void logSwitchingTemplatesActiondAndShowHintRelativeToView(QWidget *view);
    void logDraggingSpreadActionAndShowHintRelativeToView(QWidget *view);
    void logDraggingSpreadAction();
    void logShowingBleedSafeZoneActionAndShowHintRelativeToView(QWidget *view);
    void logSelectingSpreadsAndShowHintRelativeToView(QWidget *view);
    void logMakingCutInTimeline();
    void logSelectingTimelineElementAndShowHintRelativeToView(QWidget *view);
    void logMissedResourceSelectedAndShowHintRelativeToView(QWidget *view,
                                                            const QString &componentName);
    void logShowingInsidePrintTrimZoneActionAndShowHintRelativeToView(QWidget *view);
    void logTemplateWithBackgroundFrameAndShowHintRelativeToView(QWidget *view);
    void showHandToolHint();

private:
    /// A new hint of the type for the action, pointing at the anchor from the edge, kept by
    /// the window; shown at once unless `deferShow`.
    HintPopupViewController *showHint(qint32 type, const char *actionName, QWidget *anchor,
                                      int edge, bool deferShow = false);

    FVProjectWindow &m_window;
    QList<QPointer<HintPopupViewController>> m_hintsPopupViewControllers;
    QList<QTimer *> m_enableEventsTimers; // children of the window
    bool m_shouldBlockUIActions = false;
};
