#pragma once
#include <QPointer>
#include <QPropertyAnimation>
#include <QRect>

class FVProjectWindow;
class QWidget;

/// A project window's template picker as it opens and closes: the panel stack slides down to
/// uncover the picker above it and back up over it, the overlay keeps input to the picker while
/// it is open, and the picker's frame follows the window's. Owned by the window. Main thread.
class ProjectTemplatePicker final
{
public:
    /// The picker's slide, ease-in-ease-out.
    static constexpr int kSlideMilliseconds = 200;

    explicit ProjectTemplatePicker(FVProjectWindow &window);

    void showTemplatePickerView();
    void hideTemplatePickerView();
    void updatePickerViewFrame();
    bool isTemplatePickerViewVisible() const;
    /// Slides the view to the end frame; its frame is the end frame at once.
    void addMoveAnimationForViewWithEndFrame(QWidget *view, const QRect &endFrame);
    /// A slide ended, finished or not.
    void animationDidStop(bool finished);
    /// The running slide, or null (tests step it by hand).
    QPropertyAnimation *slideAnimation() const { return m_slideAnimation; }

private:
    FVProjectWindow &m_window;
    QPointer<QPropertyAnimation> m_slideAnimation;
};
