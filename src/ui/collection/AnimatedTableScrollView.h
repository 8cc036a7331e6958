#pragma once
#include <QScrollArea>

class DefaultsCenter;

/// The scroll area that holds an AnimatedTableView as its widget. Its scrollers take no room:
/// they are hidden or float over the content (overlay scrollers). The wheel scrolls along the
/// one direction the strip allows, unless the settings say the pointing device scrolls
/// sideways by itself. Inert until `customInit()`. Main thread only.
class AnimatedTableScrollView : public QScrollArea
{
    Q_OBJECT
public:
    explicit AnimatedTableScrollView(QWidget *parent = nullptr);

    /// Horizontal wheel scrolling on, vertical off, both scrollers hidden. Owners and subclasses
    /// change the flags they need afterwards.
    virtual void customInit();
    /// Nothing to turn off here (the platform's layer backing).
    void awakeFromNib() {}

    bool allowHorizontalScroll() const { return m_allowHorizontalScroll; }
    void setAllowHorizontalScroll(bool allow) { m_allowHorizontalScroll = allow; }
    bool allowVerticalScroll() const { return m_allowVerticalScroll; }
    void setAllowVerticalScroll(bool allow) { m_allowVerticalScroll = allow; }
    bool hiddenHorizontalScrolles() const { return m_hiddenHorizontalScrolles; }
    void setHiddenHorizontalScrolles(bool hidden);
    bool hiddenVerticalScroller() const { return m_hiddenVerticalScroller; }
    void setHiddenVerticalScroller(bool hidden);

    /// True when the pointing device scrolls sideways by itself: the setting `mouseScrolling`
    /// 0 (automatic) follows `horizontalScrolling`, 2 says yes, any other value no.
    bool isHorizontallScrolling() const;
    /// Lays the viewport over the whole area and the scrollers over its edges, then hides or
    /// shows each scroller by its flag.
    void tile();
    /// Hooks of the spreads and timeline panels; nothing here.
    virtual void addReactionArea() {}
    virtual void drawReactionAreaInRect(const QRectF &rect) { (void)rect; }

    /// The settings read by the wheel (the program's own when null).
    void setDefaultsCenter(DefaultsCenter *defaults) { m_defaults = defaults; } // not owned

    /// The new visible origin after a wheel movement of `deltaY` (in wheel units) from `origin`.
    QPointF originAfterWheel(const QPointF &origin, double deltaY) const;

protected:
    bool event(QEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    /// Keys go on to the panel and the window (they move selections, not the strip).
    void keyPressEvent(QKeyEvent *event) override;

private:
    void applyScrollerPolicies();

    bool m_allowHorizontalScroll = true;
    bool m_allowVerticalScroll = false;
    bool m_hiddenHorizontalScrolles = true;
    bool m_hiddenVerticalScroller = true;
    bool m_tiling = false;
    DefaultsCenter *m_defaults = nullptr; // not owned
};
