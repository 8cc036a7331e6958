#pragma once
#include <ui/collection/AnimatedTableScrollView.h>

#include <QPointer>

class AnimatedTableView;
class QPropertyAnimation;
class SmallButton;

/// The category bar's scroll view, with the left and right arrows at its right end; they show
/// only while some tab is out of sight and scroll by whole tabs. Main thread.
class CategoriesScrollView final : public AnimatedTableScrollView
{
    Q_OBJECT
public:
    static constexpr int kArrowWidth = 26;
    static constexpr int kArrowHeight = 30;

    explicit CategoriesScrollView(QWidget *parent = nullptr);

    void customInit() override;
    SmallButton *leftArrowButton() const { return m_leftArrowButton; }
    SmallButton *rightArrowButton() const { return m_rightArrowButton; }
    void recalucateArrowPositions();
    void showHideArrows();
    /// The scroll position a press of the arrow moves to.
    int scrollTargetForArrow(bool left) const;
    void arrowButtonPressed(bool left);
    QPropertyAnimation *scrollAnimation() const { return m_scrollAnimation; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    AnimatedTableView *strip() const;
    SmallButton *makeArrowButton(const QString &imageName);

    SmallButton *m_leftArrowButton = nullptr;  // child
    SmallButton *m_rightArrowButton = nullptr; // child
    QPointer<QPropertyAnimation> m_scrollAnimation;
};
