#pragma once
#include <QPolygonF>
#include <QRect>
#include <QWidget>

class SemiTransparentButton;

class SemiTransparentButtonDelegate
{
public:
    virtual ~SemiTransparentButtonDelegate() = default;
    virtual void semiTransparentButtonDidClick(SemiTransparentButton *button) = 0;
};

/// A translucent black square, optionally with a white triangle, that brightens (opacity 0.5
/// to 0.8) while the pointer is over it and reports a click on mouse-down. Its hover area
/// keeps the size the button had when it was made.
class SemiTransparentButton : public QWidget
{
    Q_OBJECT
public:
    explicit SemiTransparentButton(const QRect &frame, QWidget *parent = nullptr);

    bool isArrow() const { return m_isArrow; }
    void setIsArrow(bool isArrow)
    {
        m_isArrow = isArrow;
        update();
    }
    bool leftArrow() const { return m_leftArrow; }
    void setLeftArrow(bool left)
    {
        m_leftArrow = left;
        update();
    }
    float transparency() const { return m_transparency; }
    SemiTransparentButtonDelegate *delegate() const { return m_delegate; }
    void setDelegate(SemiTransparentButtonDelegate *delegate)
    {
        m_delegate = delegate;
    } // not owned

    QPolygonF triangle() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void setHovered(bool hovered);

    QRect m_trackingRect;
    float m_transparency = 0.5f;
    bool m_isArrow = false;
    bool m_leftArrow = false;
    bool m_hovered = false;
    SemiTransparentButtonDelegate *m_delegate = nullptr;
};
