/*
 * Creates its MainWindow on construction and owns it; the pointer window() returns dies with the
 * controller.
 */
#include "PlainStartupWindowController.h"

#include "MainWindow.h"

PlainStartupWindowController::PlainStartupWindowController()
    : m_window(std::make_unique<MainWindow>())
{
}

PlainStartupWindowController::~PlainStartupWindowController() = default;

QWidget *PlainStartupWindowController::window()
{
    return m_window.get();
}
