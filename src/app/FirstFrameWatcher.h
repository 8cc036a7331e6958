#pragma once
#include <QObject>
#include <QPointer>

#include <functional>

class QWidget;
class QWindow;

/// Calls `drawn` once, at the next turn of the event loop after the window's first exposure,
/// once a frame of the window has been painted and sent to the screen (an exposed window need
/// not be painted yet), or after a second at the latest; then goes. Owned by the window: a
/// window that goes first takes the call with it.
class FirstFrameWatcher final : public QObject
{
public:
    FirstFrameWatcher(QWidget *window, std::function<void()> drawn);
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    static constexpr int kLongestWaitMilliseconds = 1000;
    void done();

    QPointer<QWidget> m_widget;
    QPointer<QWindow> m_window;
    std::function<void()> m_drawn;
};
