#pragma once
#include <QAbstractButton>

class DVHotCornerGroup;

/// An invisible 14 x 14 square over a corner of the text frame being edited. It does nothing
/// itself: the mouse events it receives go on, unchanged but for their place, to its parent
/// (the canvas's content view), so that a press and drag there resizes the frame instead of
/// reaching the text field below. Main thread only.
class DVHotCornerButton : public QAbstractButton
{
    Q_OBJECT
public:
    static constexpr int kSize = 14;

    explicit DVHotCornerButton(QWidget *parent = nullptr);
    DVHotCornerGroup *hotCornerGroup() const { return m_hotCornerGroup; }
    void setHotCornerGroup(DVHotCornerGroup *group) { m_hotCornerGroup = group; } // not owned

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void forward(QMouseEvent *event);

    DVHotCornerGroup *m_hotCornerGroup = nullptr;
};
