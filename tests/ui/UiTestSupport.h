#pragma once
#include <ui/controls/ControlTimer.h>

#include <QColor>
#include <QImage>
#include <QSize>
#include <QString>
#include <QTemporaryDir>

#include <functional>

class QWidget;

/// A ControlTimer advanced by hand.
class ManualControlTimer final : public ControlTimer
{
public:
    void start(int milliseconds, std::function<void()> timeout) override;
    void stop() override { m_active = false; }
    bool isActive() const override { return m_active; }
    /// Lets `milliseconds` pass; the timeout runs when the delay ends within them.
    void advance(int milliseconds);
    int remaining() const { return m_remaining; }

private:
    bool m_active = false;
    int m_remaining = 0;
    std::function<void()> m_timeout;
};

/// A resource folder of the test's own images for the rest of its scope.
class ScopedImageResources
{
public:
    ScopedImageResources();
    ~ScopedImageResources();
    /// Writes "Images/<name>.png", `size` points of one colour (and the 2x file when asked).
    void writeImage(const QString &name, QSize size, const QColor &color, bool withDense = false);
    /// The nine parts of a three-part skin; part colours from `colorOf(state, part)`.
    void writeSkin(const QString &baseName, QSize capSize,
                   const std::function<QColor(const QString &state, const QString &part)> &colorOf);

private:
    QTemporaryDir m_dir;
    QString m_previous;
};

/// Counts the system beeps while it lives (no sound).
class BeepCounter
{
public:
    BeepCounter();
    ~BeepCounter();
    int count() const { return *m_count; }

private:
    std::shared_ptr<int> m_count;
};

/// The widget drawn offscreen at its size.
QImage renderWidget(QWidget *widget, qreal devicePixelRatio = 1.0);
/// Whether every pixel of the image is the same.
bool isUniform(const QImage &image);
/// Sends real enter and leave events, as the window system does when the pointer crosses.
void sendEnter(QWidget *widget, QPointF at = {1, 1});
void sendLeave(QWidget *widget);
