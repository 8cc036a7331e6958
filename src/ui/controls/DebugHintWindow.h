#pragma once
#include <QPointer>
#include <QWidget>

#include <functional>

class HintPopupViewController;
class QAbstractButton;
class QAction;
class QMenu;

/// A window with one button per hint type that shows any hint on demand (debug mode only).
/// Each button's tag is the hint type and the key of the action name it is shown under.
class DebugHintWindow final : public QWidget
{
    Q_OBJECT
public:
    explicit DebugHintWindow(QWidget *parent = nullptr);
    ~DebugHintWindow() override;

    /// The hint shown last; replaced at every button press.
    HintPopupViewController *currentHintController() const;
    /// The buttons in tag order.
    QList<QAbstractButton *> hintButtons() const { return m_buttons; }

    /// The action name of a tag: the names of the hint table; the empty text for 0, 14 and any
    /// tag outside 1 to 15.
    static QString actionNameForTag(int tag);

    /// Inserts "Show Hint Window" at index 7 (or last, in a shorter menu) of the second-to-last
    /// of the main menu's top-level menus; choosing it calls `showHintsDebugWindow`.
    QAction *createMenuItem(const QList<QMenu *> &mainMenu,
                            const std::function<void()> &showHintsDebugWindow);
    /// Closes an open hint, then shows the hint of the button's tag above the button.
    void showHintButtonPressed(QAbstractButton *button);

    /// A new window from the interface "DebugWindow", its menu item inserted (every call adds
    /// one); null, logged and reported, when the interface cannot be loaded.
    static DebugHintWindow *loadDebugHintWindow(const QList<QMenu *> &mainMenu,
                                                const std::function<void()> &showHintsDebugWindow);

private:
    QPointer<HintPopupViewController> m_currentHintController; // owned (child)
    QList<QAbstractButton *> m_buttons;
};
