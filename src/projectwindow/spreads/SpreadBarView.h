#pragma once
#include <ui/controls/HintPopupViewController.h>
#include <ui/controls/HintPopupViewControllerDelegate.h>

#include <QAbstractButton>
#include <QLabel>
#include <QPixmap>
#include <QPointer>
#include <QWidget>
#include <functional>

class IconButton;

/// What the spread bar asks of its cell.
class SpreadBarViewDelegate
{
public:
    virtual ~SpreadBarViewDelegate() = default;
    virtual void nextSpreadButtonPressed() = 0;
    virtual void previousSpreadButtonPressed() = 0;
    virtual void templatePickerButtonPressed() = 0;
    virtual void deleteSpreadButtonPressed() = 0;
    /// The bar's `isDragging` just changed.
    virtual void canMoveSpreadElement() = 0;
};

/// A small self-drawn orange glyph: 0 a triangle pointing left, 1 an ellipse, 2 a triangle
/// pointing right, anything else nothing.
class SpreadOptionButton final : public QAbstractButton
{
    Q_OBJECT
public:
    explicit SpreadOptionButton(QWidget *parent = nullptr);
    qint32 type() const { return m_type; }
    /// Does not repaint by itself.
    void setType(qint32 type) { m_type = type; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    qint32 m_type = -1;
};

/// The bar along the top of a spread cell: previous layout, template picker, next layout, delete,
/// the spread's number and the handle to drag the spread by. It starts hidden.
class SpreadBarView final : public QWidget, public HintPopupViewControllerDelegate
{
    Q_OBJECT
public:
    static constexpr int kBarHeight = 24;
    /// Hint buttons: 0 previous layout, 1 template picker, 2 next layout.
    static constexpr const char *kHintActionNames[3] = {"PreviousTemplate", "TemplatePicker",
                                                        "NextTemplate"};

    explicit SpreadBarView(QWidget *parent = nullptr);
    ~SpreadBarView() override;

    void setDelegate(SpreadBarViewDelegate *delegate) { m_delegate = delegate; } // not owned
    /// Registers and forgets hint controllers with the window (both may be empty).
    void setHintRegistry(std::function<void(HintPopupViewController *)> add,
                         std::function<void(HintPopupViewController *)> remove);

    QLabel *spreadNumberTextField() const { return m_spreadNumberTextField; }
    QWidget *moveSpreadImageView() const { return m_moveSpreadImageView; }
    IconButton *leftSwitchTemplateButton() const { return m_leftButton; }
    IconButton *centerButton() const { return m_centerButton; }
    IconButton *rightSwitchTemplateButton() const { return m_rightButton; }
    IconButton *deleteButton() const { return m_deleteButton; }
    bool isDragging() const { return m_isDragging; }
    void setIsDragging(bool dragging) { m_isDragging = dragging; }
    bool shouldDrawBackground() const { return m_shouldDrawBackground; }
    QAbstractButton *pressedButton() const { return m_pressedButton; }
    HintPopupViewController *hintViewController() const { return m_hintViewController; }

    /// Hides or shows the bar; while only the pressed button shows, the whole bar comes back once
    /// the pointer is off that button.
    void setBarHidden(bool hidden);
    void showHintRelatedToButton(qint32 button);
    void hideHintView();
    void shouldHideSubviews(QAbstractButton *button);
    void shouldDisplaySubviews();

    void hintPopupViewControllerDidHandledKeyDownEvent(QKeyEvent *event) override;
    void hintPopupViewControllerDidClose(HintPopupViewController *controller) override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    IconButton *makeButton(const char *imageName, const QSize &size);
    void layOutButtons();

    SpreadBarViewDelegate *m_delegate = nullptr; // not owned
    IconButton *m_centerButton = nullptr;
    IconButton *m_leftButton = nullptr;
    IconButton *m_rightButton = nullptr;
    IconButton *m_deleteButton = nullptr;
    QLabel *m_spreadNumberTextField = nullptr;
    QLabel *m_moveSpreadImageView = nullptr;
    QPixmap m_backgroundImageLeft;
    QPixmap m_backgroundImageCenter;
    QPixmap m_backgroundImageRight;
    bool m_shouldDrawBackground = true;
    QPointer<QAbstractButton> m_pressedButton;
    QPointer<HintPopupViewController> m_hintViewController;
    bool m_isDragging = false;
    std::function<void(HintPopupViewController *)> m_addHint;
    std::function<void(HintPopupViewController *)> m_removeHint;
};
