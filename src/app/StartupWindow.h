#pragma once
#include <ui/controls/CustomWindow.h>

/// The start window itself; it adds nothing to its base.
class StartupWindow final : public CustomWindow
{
    Q_OBJECT
public:
    using CustomWindow::CustomWindow;
};
