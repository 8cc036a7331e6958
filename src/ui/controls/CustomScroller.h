#pragma once
#include <QPointer>
#include <QScrollBar>

#include <memory>

class ControlTimer;
class QPropertyAnimation;

/// Posted on the default notification centre, with no object, when a CustomScroller is
/// pressed.
extern const QString MOUSE_DOWN_ON_SCROLLER_NOTIFICATION;

/// A thin overlay scroller that draws only its knob, shows itself while its value changes or
/// the pointer is over it, and fades out 1.5 s after the last change (0.3 s fade) or at once
/// when the pointer leaves. The fade delay runs on an injectable ControlTimer. Its opacity is
/// `alphaValue`, animated. Main thread only.
class CustomScroller : public QScrollBar
{
    Q_OBJECT
    Q_PROPERTY(qreal alphaValue READ alphaValue WRITE setAlphaValue)
public:
    static constexpr int kFadeDelayMilliseconds = 1500;
    static constexpr int kFadeOutMilliseconds = 300;
    static constexpr int kFadeInMilliseconds = 100;
    /// The platform's implicit animation, used when a value change shows the scroller.
    static constexpr int kShowMilliseconds = 250;

    explicit CustomScroller(Qt::Orientation orientation, QWidget *parent = nullptr);
    ~CustomScroller() override;

    /// The knob position as a fraction of the range, 0 to 1.
    double floatValue() const;
    virtual void setFloatValue(double fraction);

    void fadeOut();
    qreal alphaValue() const { return m_alphaValue; }
    void setAlphaValue(qreal alpha);

    void setFadeTimer(std::unique_ptr<ControlTimer> timer);
    ControlTimer *fadeTimer() const { return m_fadeTimer.get(); }
    /// The running (or last) opacity animation; null before the first.
    QPropertyAnimation *alphaAnimation() const;

    static bool isCompatibleWithOverlayScrollers() { return true; }
    static qreal zeroWidth() { return 0.0; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void sliderChange(SliderChange change) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    void animateAlpha(qreal target, int milliseconds);
    void stopAlphaAnimation();

    std::unique_ptr<ControlTimer> m_fadeTimer;
    QPointer<QPropertyAnimation> m_alphaAnimation;
    qreal m_alphaValue = 1.0;
};
