#pragma once
#include "ShellWindowController.h"

#include <memory>

class MainWindow;

/// The start window's place until the start window exists: the plain program window.
class PlainStartupWindowController final : public ShellWindowController
{
public:
    PlainStartupWindowController();
    ~PlainStartupWindowController() override;
    QWidget *window() override;

private:
    std::unique_ptr<MainWindow> m_window;
};
