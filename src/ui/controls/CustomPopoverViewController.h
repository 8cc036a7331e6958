#pragma once
#include <QWidget>

/// Plain content of a popover (the toolbar's progress view shows it in a transient popover).
class CustomPopoverViewController : public QWidget
{
    Q_OBJECT
public:
    using QWidget::QWidget;
};
