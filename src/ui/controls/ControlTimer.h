#pragma once
#include <QTimer>

#include <functional>

/// A restartable single-shot delay. The controls schedule their delayed work (a scroller's
/// fade) through it, so tests can hand in a timer they advance by hand.
class ControlTimer
{
public:
    virtual ~ControlTimer() = default;
    /// Starts (or restarts) the delay; `timeout` runs once when it ends.
    virtual void start(int milliseconds, std::function<void()> timeout) = 0;
    virtual void stop() = 0;
    virtual bool isActive() const = 0;
};

/// The program's timer: a single-shot QTimer on the main thread.
class QtControlTimer final : public ControlTimer
{
public:
    QtControlTimer();
    void start(int milliseconds, std::function<void()> timeout) override;
    void stop() override;
    bool isActive() const override;

private:
    QTimer m_timer;
    std::function<void()> m_timeout;
};
