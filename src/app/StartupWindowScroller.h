#pragma once
#include <ui/controls/CustomScroller.h>

/// The scroller of the start window's recent-projects list: it draws as the platform's
/// standard scroller while keeping its base's other behaviour.
class StartupWindowScroller final : public CustomScroller
{
    Q_OBJECT
public:
    explicit StartupWindowScroller(Qt::Orientation orientation, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};
