/*
 * Lays out a comparison toggle and numbered stars, and turns clicks into a rating for the
 * delegate. Call setHasFlag and setHasEqual before setMaxRating, because the rebuild reads both.
 * After that m_currentRating and m_currentState together decide which stars are lit, through
 * adjustRatingButtonsForState.
 */
#include "RatingView.h"

#include <ui/controls/SkinImages.h>

RatingView::RatingView(QWidget *parent)
    : QWidget(parent)
{
    setFocusPolicy(Qt::NoFocus);
}

void RatingView::setMaxRating(qint64 maxRating)
{
    m_maxRating = maxRating;
    createRatingButtonsForMaxRating(maxRating);
}

void RatingView::setHasFlag(bool hasFlag)
{
    m_hasFlag = hasFlag;
    // Refreshes the stars' states only; their places change at the next rebuild.
    adjustRatingButtonsForState(m_currentState, false);
}

void RatingView::setOriginalFrame(const QRect &frame)
{
    m_originalFrame = frame;
    // Only the left edge moves: a frame at x 100, 200 wide, becomes x 123, 177 wide.
    setGeometry(m_hasFlag ? frame : frame.adjusted(kFlagSlotWidth, 0, 0, 0));
}

void RatingView::createRatingButtonsForMaxRating(qint64 maxRating)
{
    qDeleteAll(m_arrayRatingButtons);
    m_arrayRatingButtons.clear();
    delete m_equalButton;
    m_equalButton = nullptr;
    m_currentState = 0;
    int x = 0;
    // The first rebuild takes the present geometry when no owner has given a frame; later rebuilds
    // reuse it, so the 23 pixels are not added twice.
    if (!m_originalFrame)
        m_originalFrame = geometry();
    // Without a flag the row itself starts where the flag would have ended.
    setOriginalFrame(*m_originalFrame);
    if (m_hasFlag)
        x += kFlagSlotWidth;
    if (m_hasEqual) {
        m_equalButtonCurrentState = 2;
        m_equalButton = new EqualButton(this);
        m_equalButton->setObjectName(QStringLiteral("ratingComparison"));
        m_equalButton->setGeometry(x, 1, 16, 18);
        m_equalButton->setOrderedImages({SkinImages::imageNamed(QStringLiteral("less_equal_normal"), 2),
                                         SkinImages::imageNamed(QStringLiteral("equal_normal"), 2),
                                         SkinImages::imageNamed(QStringLiteral("greater_equal_normal"), 2)});
        m_equalButton->setDelegate(this);
        m_equalButton->show();
        x += kEqualPitch;
    }
    // Tags start at 1. With the toggle and no flag the stars stand at x 21, 41, 61 and so on.
    for (qint64 i = 1; i <= maxRating; ++i) {
        auto *star = new RatingButton(this);
        star->setObjectName(QStringLiteral("ratingStar%1").arg(i));
        star->setGeometry(x, 1, 16, 18);
        star->customInit();
        star->setState(m_currentState);
        star->setTag(i);
        star->setTarget(this);
        star->show();
        m_arrayRatingButtons.append(star);
        x += kStarPitch;
    }
    adjustRatingButtonsForState(m_currentState, false);
}

void RatingView::adjustRatingButtonsForState(qint64 state, bool)
{
    // With rating 3 and state 1, stars 1 to 3 light up and the rest get 0.
    for (RatingButton *star : m_arrayRatingButtons)
        star->setState(star->tag() > m_currentRating ? 0 : state);
    update();
}

void RatingView::onBtnRating(RatingButton *button)
{
    if (!button)
        return;
    // A second click on the star that set the rating clears it to 0; a lower lit star lowers the
    // rating instead.
    if (button->state() == 1 && button->tag() == m_currentRating) {
        m_currentRating = 0;
        m_currentState = 0;
    } else {
        m_currentRating = button->tag();
        m_currentState = 1;
    }
    adjustRatingButtonsForState(m_currentState, false);
    repaint();
    if (m_delegate)
        m_delegate->ratingDidChangeToRating(m_currentRating);
}

void RatingView::equalButtonDidChangeState(qint32 state)
{
    m_equalButtonCurrentState = state;
    if (m_delegate)
        m_delegate->equalStateDidChangedToState(state);
}

void RatingView::resetRating()
{
    m_currentRating = 0;
    m_currentState = 0;
    adjustRatingButtonsForState(m_currentState, false);
}

void RatingView::setRating(qint64 rating)
{
    m_currentRating = rating;
    // State 1 works for rating 0 too: the tags start at 1, so every star is above the rating and
    // gets 0.
    m_currentState = 1;
    adjustRatingButtonsForState(m_currentState, false);
}
