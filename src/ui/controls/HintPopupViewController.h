#pragma once
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class HintPopupView;
class HintPopupViewControllerDelegate;
class Popover;
class QKeyEvent;
class QWidget;

/// Shows one hint popover next to a view or at a point inside it, closes it, and shows it again
/// when asked while it is open (once the open one has closed). An owner makes a controller per
/// hint it shows (`instance`), keeps it while it is shown and drops it, with deleteLater(), once
/// told that it closed.
class HintPopupViewController final : public QObject
{
    Q_OBJECT
public:
    /// The popover never closes by itself (behaviour 0), animated, pointing at the whole view.
    explicit HintPopupViewController(QObject *parent = nullptr);
    ~HintPopupViewController() override;

    /// A new controller for every call; `parent` (may be null) owns it.
    static HintPopupViewController *instance(QObject *parent = nullptr);

    HintPopupView *view() const { return m_view; }
    Popover *popover() const { return m_popover.get(); }

    /// Shows the hint of the type set before, for `actionName`, pointing at `view` (or at the
    /// 1-by-1 point `popupPosition` inside it when both its coordinates are above 0) from the
    /// preferred edge (3, the top edge, for most hints). An open hint closes first.
    void showHintForActionName(const QString &actionName, QWidget *view, int preferredEdge);
    /// Behaviour 0 application-defined, 1 transient, 2 semi-transient; applied at once.
    void setPopoverBehavior(int behavior);
    int popoverBehavior() const { return m_popoverBehavior; }
    void setHintPopupType(qint32 type);
    qint32 hintPopupType() const;
    /// Closes the hint, animated.
    void closePopover();
    bool popoverIsOpened() const;
    /// True while the hint shown is the one of that action.
    bool popoverIsOpenedForAction(const QString &actionName) const;
    /// The action of the hint being shown; none when no hint is shown.
    std::optional<QString> currentActionName() const { return m_currentActionName; }

    void setDelegate(HintPopupViewControllerDelegate *delegate) { m_delegate = delegate; }
    HintPopupViewControllerDelegate *delegate() const { return m_delegate; }
    /// Where inside the view the next hint points; the zero point means the whole view. Taken
    /// at the next show and back to zero once a hint has closed.
    void setPopupPosition(const QPointF &position) { m_popupPosition = position; }
    QPointF popupPosition() const { return m_popupPosition; }
    /// The invisible anchor of a hint shown at a point.
    QWidget *popupPositionView() const { return m_popupPositionView; }

    void keyDown(QKeyEvent *event);
    void mouseDown();

private:
    void popoverWillShow();
    void popoverDidShow();
    void popoverWillClose();
    void popoverDidClose();

    HintPopupView *m_view = nullptr; // owned by the popover
    std::unique_ptr<Popover> m_popover;
    std::optional<QString> m_currentActionName;
    QPointer<QWidget> m_popupPositionView;
    /// The anchor made for the pending re-show; it becomes the shown one when that shows.
    QPointer<QWidget> m_pendingPositionView;
    std::function<void()> m_closingPopoverCompletionBlock;
    HintPopupViewControllerDelegate *m_delegate = nullptr; // not owned
    int m_popoverBehavior = 0;
    QPointF m_popupPosition;
};
