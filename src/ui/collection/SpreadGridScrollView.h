#pragma once
#include <QScrollArea>

class SpreadGridScrollWheelDelegate;

/// The scroll area around the spread grid. It never scrolls by the wheel itself: the wheel
/// goes on to the enclosing panel, then to the delegate. Main thread only.
class SpreadGridScrollView : public QScrollArea
{
    Q_OBJECT
public:
    explicit SpreadGridScrollView(QWidget *parent = nullptr);

    SpreadGridScrollWheelDelegate *delegate() const { return m_delegate; }
    void setDelegate(SpreadGridScrollWheelDelegate *delegate) { m_delegate = delegate; } // not owned

protected:
    void wheelEvent(QWheelEvent *event) override;

private:
    SpreadGridScrollWheelDelegate *m_delegate = nullptr; // not owned
};
