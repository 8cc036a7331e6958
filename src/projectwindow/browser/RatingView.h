#pragma once
#include "EqualButton.h"
#include "RatingButton.h"

#include <QList>
#include <QRect>
#include <QWidget>

#include <optional>

class RatingViewDelegate
{
public:
    virtual ~RatingViewDelegate() = default;
    virtual void ratingDidChangeToRating(qint64 rating) = 0;
    virtual void equalStateDidChangedToState(qint32 state) = 0;
    virtual void flagStateDidChangedToFlagState(bool flagged) { (void)flagged; }
};

/// The rating filter: the comparison toggle and a row of stars. The browser offers no flag
/// filter, so the row keeps the flag's place free instead of drawing a toggle. Main thread.
class RatingView final : public QWidget, public RatingButtonTarget, public EqualButtonDelegate
{
    Q_OBJECT
public:
    /// The flag toggle's place in front of the row.
    static constexpr int kFlagSlotWidth = 23;
    static constexpr int kEqualPitch = 21;
    static constexpr int kStarPitch = 20;

    explicit RatingView(QWidget *parent = nullptr);

    void customInit() {}
    void createRatingButtonsForMaxRating(qint64 maxRating);
    void adjustRatingButtonsForState(qint64 state, bool updateFrame);
    /// Neither tells the delegate.
    void resetRating();
    void setRating(qint64 rating);
    void setMaxRating(qint64 maxRating);
    void setHasFlag(bool hasFlag);
    void setHasEqual(bool hasEqual) { m_hasEqual = hasEqual; }
    /// The row's frame as its owner lays it out; without a flag the row starts where the flag
    /// would end, counted from this frame every time.
    void setOriginalFrame(const QRect &frame);

    void onBtnRating(RatingButton *button) override;
    void equalButtonDidChangeState(qint32 state) override;

    qint64 maxRating() const { return m_maxRating; }
    qint64 currentRating() const { return m_currentRating; }
    bool flagged() const { return m_flagged; }
    bool hasFlag() const { return m_hasFlag; }
    bool hasEqual() const { return m_hasEqual; }
    qint32 equalButtonCurrentState() const { return m_equalButtonCurrentState; }
    const QList<RatingButton *> &ratingButtons() const { return m_arrayRatingButtons; }
    EqualButton *equalButton() const { return m_equalButton; }
    RatingViewDelegate *delegate() const { return m_delegate; }
    void setDelegate(RatingViewDelegate *delegate) { m_delegate = delegate; } // not owned

private:
    qint64 m_maxRating = 0;
    QList<RatingButton *> m_arrayRatingButtons; // children
    qint64 m_currentRating = 0;
    bool m_hasFlag = false;
    bool m_flagged = false;
    qint64 m_currentState = 0;
    bool m_hasEqual = false;
    qint32 m_equalButtonCurrentState = 2;
    EqualButton *m_equalButton = nullptr; // child
    /// The frame before the first rebuild: the flag's offset is taken from it every time.
    std::optional<QRect> m_originalFrame;
    RatingViewDelegate *m_delegate = nullptr; // not owned
};
