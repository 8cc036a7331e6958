#pragma once
#include <functional>

/// The system beep with which controls refuse input. Tests (and a muted build) replace the
/// sound by a handler of their own. Main thread only.
namespace SystemBeep {
void beep();
/// Replaces the sound; an empty function restores it.
void setBeepHandler(std::function<void()> handler);
} // namespace SystemBeep
