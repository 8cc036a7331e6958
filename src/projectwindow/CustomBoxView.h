#pragma once
#include <QFrame>

class CustomBoxViewDelegate;

/// A box that tells its delegate of every press on it, after its own handling.
class CustomBoxView : public QFrame
{
    Q_OBJECT
public:
    explicit CustomBoxView(QWidget *parent = nullptr);

    CustomBoxViewDelegate *delegate() const { return m_delegate; }
    void setDelegate(CustomBoxViewDelegate *delegate) { m_delegate = delegate; } // not owned

protected:
    void mousePressEvent(QMouseEvent *event) override;

private:
    CustomBoxViewDelegate *m_delegate = nullptr;
};
