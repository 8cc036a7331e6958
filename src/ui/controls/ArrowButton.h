#pragma once
#include <QAbstractButton>

class ArrowButton;

class ArrowButtonDelegate
{
public:
    virtual ~ArrowButtonDelegate() = default;
    virtual void onArrowBtn(ArrowButton *button) = 0;
};

/// A tag-shaped push button (a rectangle with one end pointed, half the height deep) filled
/// with a vertical gradient and titled in the middle. It reacts only while its state is 1 and
/// reports clicks to its delegate on mouse-up (or Space).
class ArrowButton : public QAbstractButton
{
    Q_OBJECT
public:
    explicit ArrowButton(QWidget *parent = nullptr);

    bool leftSideArrow() const { return m_leftSideArrow; }
    void setLeftSideArrow(bool left)
    {
        m_leftSideArrow = left;
        update();
    }
    /// The platform state: 1 on (reacts), 0 off (ignores the mouse).
    int state() const { return m_state; }
    void setState(int state) { m_state = state; }
    bool isPushed() const { return m_pushed; }
    ArrowButtonDelegate *delegate() const { return m_delegate; }
    void setDelegate(ArrowButtonDelegate *delegate) { m_delegate = delegate; } // not owned

    /// The outline in the button's coordinates.
    QPolygonF outline() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;

private:
    void pressDown();
    void pressUp();

    bool m_leftSideArrow = false;
    bool m_pushed = false;
    int m_state = 1;
    ArrowButtonDelegate *m_delegate = nullptr;
};
