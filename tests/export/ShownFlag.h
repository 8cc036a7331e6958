#pragma once

#include <QEvent>
#include <QObject>
#include <QWidget>

/// Raises `flag` when `widget` is shown, so that a window that appears and closes between two
/// polls still counts as shown. Owned by the widget.
class ShownFlag final : public QObject
{
public:
    ShownFlag(QWidget *widget, bool &flag)
        : QObject(widget)
        , m_flag(flag)
    {
        widget->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Show)
            m_flag = true;
        return false;
    }

private:
    bool &m_flag;
};
