#pragma once
#include "SemiTransparentButton.h"

#include <QPointer>
#include <QScrollArea>

class QPropertyAnimation;

/// A scroll area with two semi-transparent arrow buttons at its left and right edges that step
/// the document (the area's widget) sideways by 50 points. The arrows exist only after
/// `customInit()`; they hide when the pointer leaves or the area is resized. Main thread only.
class CustomScrollView : public QScrollArea, public SemiTransparentButtonDelegate
{
    Q_OBJECT
public:
    static constexpr int kArrowWidth = 15;
    static constexpr int kArrowHeight = 30;
    static constexpr qreal kStep = 50;
    static constexpr int kAnimationMilliseconds = 250;

    explicit CustomScrollView(QWidget *parent = nullptr);

    void customInit();
    void initArrowButtons();
    void showArrowsAnimated(bool animated);
    void hideArrowsAnimated(bool animated);
    void semiTransparentButtonDidClick(SemiTransparentButton *button) override;

    SemiTransparentButton *leftArrowButton() const { return m_btnArrowLeft; }
    SemiTransparentButton *rightArrowButton() const { return m_btnArrowRight; }
    /// The document's origin x after a step from `x` (document width `documentWidth`, visible
    /// width `visibleWidth`).
    static qreal steppedOriginX(qreal x, qreal documentWidth, qreal visibleWidth, bool left);
    /// The running (or last) step animation of the document; null before the first step.
    QPropertyAnimation *stepAnimation() const;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void placeArrows(bool shown, bool animated);
    void moveButton(QWidget *button, const QPoint &to, bool animated);

    QPointer<SemiTransparentButton> m_btnArrowLeft;
    QPointer<SemiTransparentButton> m_btnArrowRight;
    QPointer<QPropertyAnimation> m_stepAnimation;
};
