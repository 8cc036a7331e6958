#pragma once
#include "CustomButton.h"

/// A check box drawn in code: a rounded square box (side = height) at the left or right end,
/// a tick when on, the title 3 points beside the box. A click on an enabled box switches its
/// state (1 on, 0 off; a mixed value becomes 1) before the delegate hears of it; it always
/// reports on mouse-up. Space toggles it as well.
class CustomCheckButton : public CustomButton
{
    Q_OBJECT
public:
    explicit CustomCheckButton(QWidget *parent = nullptr);

    int state() const { return m_state; }
    void setState(int state);

    int checkMarkPosition() const { return m_checkMarkPosition; }
    void setCheckMarkPosition(int position) { m_checkMarkPosition = position; }
    QColor colorCheckMark() const { return m_colorCheckMark; }
    void setColorCheckMark(const QColor &color) { m_colorCheckMark = color; }

    void checkTitleBounds() override;
    /// Ignored: the check box always reports on mouse-up.
    void setReactsOnMouseDown(bool reacts) override;

    QRectF boxRect() const;
    /// The tick's three points inside the box.
    QList<QPointF> tickPoints() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void pressUp() override;
    void nextCheckState() override;

private:
    int m_state = 0;
    int m_checkMarkPosition = 0;
    QColor m_colorCheckMark = Qt::white;
};
