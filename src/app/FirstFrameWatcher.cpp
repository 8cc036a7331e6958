/*
 * Waits for a window's first exposure through an event filter, with a timer as fallback; both
 * routes end in done(), which repaints an exposed window before running the callback.
 */
#include "FirstFrameWatcher.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <QWindow>

FirstFrameWatcher::FirstFrameWatcher(QWidget *window, std::function<void()> drawn)
    : QObject(window)
    , m_widget(window)
    , m_drawn(std::move(drawn))
{
    // Forces the native window to be created, since windowHandle() may be null before that.
    window->winId();
    m_window = window->windowHandle();
    if (m_window)
        m_window->installEventFilter(this);
    QTimer::singleShot(kLongestWaitMilliseconds, this, [this] { done(); });
    if (!m_window || m_window->isExposed())
        QTimer::singleShot(0, this, [this] { done(); });
}

bool FirstFrameWatcher::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window && event->type() == QEvent::Expose && m_window->isExposed())
        QTimer::singleShot(0, this, [this] { done(); });
    return false;
}

void FirstFrameWatcher::done()
{
    // Several queued timers can reach this point; the emptied callback turns later calls away.
    if (!m_drawn)
        return;
    if (m_window)
        m_window->removeEventFilter(this);
    const std::function<void()> drawn = std::move(m_drawn);
    m_drawn = nullptr;
    // Painted and flushed now, before whatever comes next holds the event loop.
    if (m_widget && m_window && m_window->isExposed())
        m_widget->repaint();
    drawn();
    deleteLater();
}
