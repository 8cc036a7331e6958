#pragma once
#include <QWidget>

/// The content view of the layouts popover window: it paints nothing of its own and leaves its
/// mouse presses and releases to the plain view's handling.
class LayoutsPopoverView final : public QWidget
{
    Q_OBJECT
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *event) override;
};
