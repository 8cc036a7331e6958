#pragma once

class QWidget;

/// Where the shell's windows appear.
namespace WindowPlacement {
/// Centres the window on its screen (the primary screen while it has none).
void centreOnScreen(QWidget *window);
/// Shows the window in front and gives it the focus.
void bringToFront(QWidget *window);
} // namespace WindowPlacement
