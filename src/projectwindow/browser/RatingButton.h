/*
 * Declares a star widget and the target interface it calls on a click; the owner numbers the stars
 * by tag and sets their state.
 */
#pragma once
#include <QPixmap>
#include <QWidget>

class RatingButton;

class RatingButtonTarget
{
public:
    virtual ~RatingButtonTarget() = default;
    // The button's state is still the one from before the click; RatingView needs that to clear a
    // rating.
    virtual void onBtnRating(RatingButton *button) = 0;
};

/// One star of the rating filter: lit (state 1) or not (state 0). Main thread.
class RatingButton final : public QWidget
{
    Q_OBJECT
public:
    explicit RatingButton(QWidget *parent = nullptr);

    void customInit() {}
    qint64 state() const { return m_state; }
    // Asks for a repaint even when the value is unchanged.
    void setState(qint64 state);
    qint64 tag() const { return m_tag; }
    void setTag(qint64 tag) { m_tag = tag; }
    void setTarget(RatingButtonTarget *target) { m_target = target; } // not owned

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    QPixmap m_imgDisabled;
    QPixmap m_imgEnabled;
    qint64 m_state = 0;
    qint64 m_tag = 0;
    RatingButtonTarget *m_target = nullptr; // not owned
};
