#pragma once
#include "ZoomSliderCell.h"

#include <QSlider>

class ZoomSlider;

/// Hears that the user let go of a slider, to record the final change as one undo step.
class ZoomSliderDelegate
{
public:
    virtual ~ZoomSliderDelegate() = default;
    virtual void zoomSliderDidReleaseKnob(ZoomSlider *slider) = 0;
};

/// The skinned horizontal slider (a QSlider: range, value, tracking and keys are Qt's), drawn
/// by its ZoomSliderCell. The knob follows the pointer across the whole width; every press
/// ends in one `zoomSliderDidReleaseKnob`, and so does each keyboard change once its key is
/// released. The owner calls `customInit()` once.
class ZoomSlider : public QSlider
{
    Q_OBJECT
public:
    explicit ZoomSlider(QWidget *parent = nullptr);

    virtual void customInit();

    ZoomSliderDelegate *delegate() const { return m_delegate; }
    void setDelegate(ZoomSliderDelegate *delegate) { m_delegate = delegate; } // not owned
    ZoomSliderCell *cell() { return &m_cell; }
    const ZoomSliderCell *cell() const { return &m_cell; }

    /// The slider value under x (in the slider's coordinates), the knob centred on it.
    int valueAtPosition(qreal x) const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;

    ZoomSliderCell m_cell;

private:
    void reportRelease();

    ZoomSliderDelegate *m_delegate = nullptr;
    bool m_tracking = false;
    bool m_keyChanged = false;
};
