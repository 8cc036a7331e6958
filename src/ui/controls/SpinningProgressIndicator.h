#pragma once
#include <QWidget>

class QTimer;

/// The small spinning activity indicator that cells show while their picture is being made:
/// twelve spokes turning once a second. Hidden and still until `startAnimation()`. Main thread
/// only.
class SpinningProgressIndicator : public QWidget
{
    Q_OBJECT
public:
    /// The size the indicator fits itself to ("small control size").
    static constexpr int kSmallSize = 16;

    explicit SpinningProgressIndicator(QWidget *parent = nullptr);

    void startAnimation();
    void stopAnimation();
    bool isAnimating() const;
    /// Sizes the indicator to kSmallSize square, keeping its origin.
    void sizeToFit();
    QSize sizeHint() const override { return {kSmallSize, kSmallSize}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QTimer *m_timer = nullptr;
    int m_step = 0;
};
