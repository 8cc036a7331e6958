/*
 * Provides a clickable colour swatch and the interface through which it reports a click to its
 * target. The owner sets tag, colours and target, then reads tag() and state() in onBtnLabel and
 * decides the new state itself. LabelsView works this way: it keeps the set of chosen tags and
 * pushes 0 or 1 back through setState.
 */
#pragma once
#include <QColor>
#include <QPixmap>
#include <QWidget>

class LabelButton;

/// Hears a click on a colour swatch.
class LabelButtonDelegate
{
public:
    virtual ~LabelButtonDelegate() = default;
    // The button still holds its state from before the click here, which lets the target tell
    // switching on from switching off.
    virtual void onBtnLabel(LabelButton *button) = 0;
};

/// One colour swatch: a flat colour or a gradient, or a reset cross, with an optional overlay
/// picture, border and selection frame. It never changes its own state; its target does.
/// Main thread.
class LabelButton : public QWidget
{
    Q_OBJECT
public:
    explicit LabelButton(QWidget *parent = nullptr);

    void customInit() {}

    qint64 tag() const { return m_tag; }
    void setTag(qint64 tag) { m_tag = tag; }
    qint64 state() const { return m_state; }
    void setState(qint64 state);
    bool isResetButton() const { return m_isResetButton; }
    void setIsResetButton(bool reset) { m_isResetButton = reset; }
    bool drawsGradient() const { return m_drawsGradient; }
    void setDrawsGradient(bool gradient) { m_drawsGradient = gradient; }
    bool drawOverlay() const { return m_drawOverlay; }
    void setDrawOverlay(bool draw);
    bool drawBorder() const { return m_drawBorder; }
    void setDrawBorder(bool draw);
    QColor selectionColor() const { return m_selectionColor; }
    void setSelectionColor(const QColor &color) { m_selectionColor = color; }
    QColor color() const { return m_color; }
    // Only stores the colour and asks for no repaint, as do the other inline setters here;
    // LabelsView sets them before show().
    void setColor(const QColor &color) { m_color = color; }
    QColor upColor() const { return m_upColor; }
    void setUpColor(const QColor &color) { m_upColor = color; }
    QColor downColor() const { return m_downColor; }
    void setDownColor(const QColor &color) { m_downColor = color; }
    QColor borderColor() const { return m_borderColor; }
    void setBorderColor(const QColor &color);
    bool mouseInside() const { return m_mouseInside; }
    bool isMouseDown() const { return m_mouseDown; }
    LabelButtonDelegate *target() const { return m_target; }
    void setTarget(LabelButtonDelegate *target) { m_target = target; } // not owned

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    // Means no tag given yet. LabelsView assigns the label type and treats tag 0 as the one that
    // clears the selection.
    qint64 m_tag = -1;
    // Neither off (0) nor on (1). LabelsView counts a nonzero state as on, so it sets 0 on a new
    // swatch.
    qint64 m_state = -1;
    bool m_isResetButton = false;
    bool m_drawsGradient = false;
    bool m_drawOverlay = false;
    bool m_drawBorder = false;
    bool m_mouseInside = false;
    bool m_mouseDown = false;
    QColor m_selectionColor;
    QColor m_color;
    QColor m_upColor;
    QColor m_downColor;
    QColor m_borderColor;
    QPixmap m_whiteOverlayImage;
    QPixmap m_blackOverlayImage;
    LabelButtonDelegate *m_target = nullptr; // not owned
};
