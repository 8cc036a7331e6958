/*
 * Runs one stored callback from a single-shot QTimer; starting again replaces the callback and
 * restarts the delay, while stopping keeps it unused.
 */
#include "ControlTimer.h"

QtControlTimer::QtControlTimer()
{
    m_timer.setSingleShot(true);
    QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [this] {
        if (m_timeout)
            m_timeout();
    });
}

void QtControlTimer::start(int milliseconds, std::function<void()> timeout)
{
    m_timeout = std::move(timeout);
    m_timer.start(milliseconds);
}

void QtControlTimer::stop()
{
    m_timer.stop();
}

bool QtControlTimer::isActive() const
{
    return m_timer.isActive();
}
